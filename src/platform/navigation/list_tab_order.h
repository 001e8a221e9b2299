#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace nestvale {

/// Tab and Shift+Tab through the rows of a list or grid in their order.
///
/// Qt's own chain visits a view's rows in the order they were made, skips
/// those not made yet, and wraps around to whatever was made first, so a
/// scrolled list is left in a jumble. Installed on the window, this takes
/// the key while the focus is in a row or about to enter one: the next stop
/// within the row as usual, then the first stop of the next row (scrolled
/// into view and made if need be), after the last row the view's footer and
/// then what follows the view; backwards the same. Entering a list from
/// outside lands on the first row on view (the last, backwards).
class ListTabOrder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)

public:
    explicit ListTabOrder(QObject* parent = nullptr);

    QQuickWindow* window() const { return _window; }
    void setWindow(QQuickWindow* window);

    /// Moves the focus as Tab (`forward`) or Shift+Tab would from the
    /// window's focused item; answers false when Qt's own chain should.
    bool move(bool forward);

signals:
    void windowChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QQuickWindow> _window;
};

} // namespace nestvale
