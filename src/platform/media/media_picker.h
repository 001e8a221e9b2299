#pragma once

#include "media_limits.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace nestvale {

/// A picked file that cannot be used.
struct PickError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

/// Carries the files of one dialog to whoever awaits them.
class MediaPickerAnswer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void answered(const QList<QUrl>& files);
};

/// Picks pictures or a video from the user's files, for any page. The QML
/// layer (MediaPickerLayer in the window) opens the file dialog this class
/// asks for and reports the chosen files through answer(); the caller
/// awaits the result with the limits of MediaLimits applied. One dialog is
/// open at a time: a second request meanwhile ends at once as cancelled.
class MediaPicker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// The dialog is the desktop's own file chooser; without one (no
    /// desktop, CI) the layer draws the app's own.
    Q_PROPERTY(bool desktopChooser READ desktopChooser CONSTANT)
    /// Where the app's own chooser opens first: the user's pictures, or home.
    Q_PROPERTY(QUrl startFolder READ startFolder CONSTANT)

public:
    /// The open dialog, as the layer (or a test) sees it.
    struct Request
    {
        int id = 0;
        QString title;
        QStringList nameFilters;
        bool multiple = false;
    };

    static MediaPicker& instance();
    static MediaPicker* create(QQmlEngine*, QJSEngine*);

    // No default argument: QML must use create(), i.e. the one C++ instance.
    explicit MediaPicker(QObject* parent);

    /// Several pictures, `alreadyChosen` being chosen before; the dialog
    /// does not open when the limit is reached already.
    QCoro::Task<PicturePick> pickPictures(QString title, int alreadyChosen);
    /// Several pictures without the count and size limits, for forms whose
    /// rules differ: the local pictures' paths in the picked order.
    QCoro::Task<QStringList> pickPictureFiles(QString title);
    /// One video.
    QCoro::Task<VideoPick> pickVideo(QString title);
    /// One picture (an avatar): its local path, none when the dialog was
    /// cancelled. Throws PickError for a file that is not a local picture.
    QCoro::Task<std::optional<QString>> pickPicture(QString title);

    /// The layer reports the chosen files; none for a cancelled dialog.
    Q_INVOKABLE void answer(int id, const QList<QUrl>& files);
    /// Closes the open dialog as cancelled.
    Q_INVOKABLE void cancel();

    std::optional<Request> openRequest() const { return _open; }

    bool desktopChooser() const;
    QUrl startFolder() const;

    /// What a path typed into the app's own chooser names: "kind" is
    /// "folder", "file" or "none", "url" the local address. A relative
    /// path counts from `folder`, "~" is the home folder, and an empty one
    /// is `folder` itself. A map in a QVariant, which QML reads as a plain object.
    Q_INVOKABLE QVariant locatePath(const QString& typed, const QUrl& folder) const;

    /// Sizes and locality of picked files, for the limits.
    static QList<PickedFile> describe(const QList<QUrl>& files);

signals:
    void pickRequested(int id, const QString& title, const QStringList& nameFilters, bool multiple);
    /// The request was answered or cancelled; the layer closes its dialog.
    void pickClosed(int id);

private:
    /// The chosen files; none when another dialog is open.
    QCoro::Task<std::optional<QList<QUrl>>> ask(QString title, QStringList nameFilters, bool multiple);

    std::optional<Request> _open;
    std::shared_ptr<MediaPickerAnswer> _channel;
    int _nextId = 1;
};

} // namespace nestvale
