#pragma once

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <memory>
#include <optional>

#include "platform/async/pending_answer.h"

namespace nestvale {

/// Snackbars, confirmation dialogs and bottom sheets for the whole app,
/// usable from C++ without a page. The QML overlay layer shows what this
/// class asks for and reports the answers back through answer().
class Feedback : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString snackbarTitle READ snackbarTitle NOTIFY snackbarChanged)
    Q_PROPERTY(QString snackbarMessage READ snackbarMessage NOTIFY snackbarChanged)
    Q_PROPERTY(bool snackbarVisible READ snackbarVisible NOTIFY snackbarChanged)
    Q_PROPERTY(SnackbarPlace snackbarPlace READ snackbarPlace NOTIFY snackbarChanged)
    Q_PROPERTY(SnackbarStyle snackbarStyle READ snackbarStyle NOTIFY snackbarChanged)

public:
    enum class Kind { Dialog, Sheet, Prompt, List };
    Q_ENUM(Kind)
    /// Where a snackbar shows: at the top of the window unless a page asks
    /// for the bottom.
    enum class SnackbarPlace { Top, Bottom };
    Q_ENUM(SnackbarPlace)
    /// Plain: light text on the dark surface; Error: white text on red.
    enum class SnackbarStyle { Plain, Error };
    Q_ENUM(SnackbarStyle)
    /// How a dialog draws its confirm action: in the usual colour, in red
    /// when it destroys something, in orange when it hides something.
    enum class ConfirmTone { Neutral, Destructive, Caution };
    Q_ENUM(ConfirmTone)

    /// An open dialog or sheet, as the overlay (or a test) sees it.
    struct Request
    {
        int id = 0;
        Kind kind = Kind::Dialog;
        QString title;
        QString message;
        QString cancelText;
        QString confirmText;
        QStringList entries;
        /// A tap beside the dialog dismisses it (as a cancel).
        bool dismissible = true;
        /// The colour of the confirm action.
        ConfirmTone tone = ConfirmTone::Neutral;
        /// The confirm action is a raised button rather than a text button.
        bool raisedConfirm = false;
        /// What the confirm action does cannot be undone: the dialog opens
        /// on its cancel action, as one that destroys something does.
        bool irreversible = false;
        /// A prompt's hint in its empty field.
        QString hint = {};
        /// A sheet's icon names (of the icon font), one per entry, or none.
        QStringList icons = {};
        /// A sheet on the window's canvas colour rather than the card colour.
        bool onCanvas = false;
        /// A prompt of one line, whose Enter confirms it (else a growing area).
        bool singleLine = false;
        /// A prompt confirmed empty stays open and shows this snackbar
        /// (title, text); none: an empty text is answered like any other.
        QString emptyTitle = {};
        QString emptyText = {};
    };

    /// How a prompt looks and what it takes; the defaults are the plain
    /// prompt's: a growing area, dismissed by a tap beside it, empty allowed.
    struct PromptStyle
    {
        bool singleLine = false;
        bool dismissible = true;
        QString emptyTitle = {};
        QString emptyText = {};
    };

    static Feedback& instance();
    static Feedback* create(QQmlEngine*, QJSEngine*);

    // No default argument: QML must use create(), i.e. the one C++ instance.
    explicit Feedback(QObject* parent);

    /// Shows a snackbar with a short title and a text for a few seconds.
    Q_INVOKABLE void showSnackbar(const QString& title, const QString& message,
                                  SnackbarPlace place = SnackbarPlace::Top,
                                  SnackbarStyle style = SnackbarStyle::Plain);
    Q_INVOKABLE void hideSnackbar();

    /// How a confirmation dialog looks and where the keyboard starts in it.
    struct ConfirmStyle
    {
        /// Tapped beside, it closes as cancelled; else it stays open.
        bool dismissible = true;
        ConfirmTone tone = ConfirmTone::Neutral;
        /// The confirm action is a raised button.
        bool raisedConfirm = false;
        /// The act cannot be undone: Enter at once takes the cancel action.
        bool irreversible = false;
    };

    /// A confirmation dialog; true when the confirm action was taken. A
    /// dialog that is not `dismissible` stays open when tapped beside;
    /// `tone` colours its confirm action.
    QCoro::Task<bool> confirm(QString title, QString message, QString cancelText, QString confirmText,
                              bool dismissible = true, ConfirmTone tone = ConfirmTone::Neutral);
    QCoro::Task<bool> confirm(QString title, QString message, QString cancelText, QString confirmText,
                              ConfirmStyle style);
    /// A dialog of two actions where a dismissal (Escape, or a tap beside a
    /// `dismissible` one) takes neither: true for the confirm action, false
    /// for the cancel action, none when dismissed.
    QCoro::Task<std::optional<bool>> choose(QString title, QString message, QString cancelText,
                                            QString confirmText, bool dismissible = true);
    /// A bottom sheet of entries, each after its icon when `icons` names
    /// one, on the card colour or (`onCanvas`) the canvas colour; the chosen
    /// index, or -1 when dismissed.
    QCoro::Task<int> bottomSheet(QString title, QStringList entries, QStringList icons = {}, bool onCanvas = false);
    /// A dialog listing `entries` with one cancel action: the chosen index,
    /// or -1 when cancelled or dismissed.
    QCoro::Task<int> listDialog(QString title, QStringList entries, QString cancelText);
    /// A dialog with a multi-line text field: the text as typed when the
    /// confirm action was taken, none when cancelled or dismissed.
    QCoro::Task<std::optional<QString>> prompt(QString title, QString hint, QString cancelText,
                                               QString confirmText, bool destructive = false);
    /// The same, drawn and checked as `style` says.
    QCoro::Task<std::optional<QString>> prompt(QString title, QString hint, QString cancelText,
                                               QString confirmText, bool destructive, PromptStyle style);

    /// The overlay reports an answer: a bool for a dialog's action (anything
    /// else dismisses it), an int for sheets, the text for a confirmed prompt
    /// (anything else cancels it).
    Q_INVOKABLE void answer(int id, const QVariant& value);
    /// Closes every open overlay as if dismissed.
    Q_INVOKABLE void dismissAll();

    QString snackbarTitle() const { return _snackbarTitle; }
    QString snackbarMessage() const { return _snackbarMessage; }
    bool snackbarVisible() const { return _snackbarVisible; }
    SnackbarPlace snackbarPlace() const { return _snackbarPlace; }
    SnackbarStyle snackbarStyle() const { return _snackbarStyle; }
    /// Every snackbar shown so far as (title, message): handy in tests.
    const QList<QPair<QString, QString>>& snackbarHistory() const { return _history; }
    void clearHistory() { _history.clear(); }

    /// The overlays open now, oldest first.
    std::vector<Request> openRequests() const;
    /// Sends the overlays open now, oldest first, again: for a layer that
    /// joins after they were asked for.
    Q_INVOKABLE void announceOpenRequests();

signals:
    void snackbarChanged();
    void dialogRequested(int id, const QString& title, const QString& message, const QString& cancelText,
                         const QString& confirmText, bool dismissible, nestvale::Feedback::ConfirmTone tone,
                         bool raisedConfirm, bool irreversible);
    void sheetRequested(int id, const QString& title, const QStringList& entries, const QStringList& icons,
                        bool onCanvas);
    void listRequested(int id, const QString& title, const QStringList& entries, const QString& cancelText);
    void promptRequested(int id, const QString& title, const QString& hint, const QString& cancelText,
                         const QString& confirmText, bool destructive, bool dismissible, bool singleLine,
                         const QString& emptyTitle, const QString& emptyText);
    /// An overlay was answered or dismissed; the QML layer closes it.
    void requestClosed(int id);

private:
    struct Pending
    {
        Request request;
        std::shared_ptr<PendingAnswer> channel;
    };
    std::shared_ptr<PendingAnswer> open(Request request);
    void announce(const Request& request);

    QString _snackbarTitle;
    QString _snackbarMessage;
    bool _snackbarVisible = false;
    SnackbarPlace _snackbarPlace = SnackbarPlace::Top;
    SnackbarStyle _snackbarStyle = SnackbarStyle::Plain;
    int _snackbarSerial = 0;
    QList<QPair<QString, QString>> _history;
    std::map<int, Pending> _pending;
    int _nextId = 1;
};

} // namespace nestvale
