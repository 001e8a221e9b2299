#pragma once

#include "media_player.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace nestvale {

class MpvPlayer;
class VideoSurface;

/// Shows a player's picture, fitted inside the item and letterboxed in
/// black: `VideoView { player: controller.player }`. Renders through
/// OpenGL only; under any other scene graph it draws nothing, and so does
/// a player that is not on mpv (a test's fake) or one that was released.
/// An mpv player starts loading only once a visible view has drawn its
/// first frame, so keep the view in the scene (cover it while loading).
class VideoView : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(nestvale::MediaPlayer* player READ player WRITE setPlayer NOTIFY playerChanged)

public:
    explicit VideoView(QQuickItem* parent = nullptr);

    /// Asks for the OpenGL scene graph, which the picture needs; call it
    /// before the first window. QT_QUICK_BACKEND=software still wins.
    static void preferOpenGL();

    MediaPlayer* player() const { return _player; }
    void setPlayer(MediaPlayer* player);

    /// The mpv player to draw, read by the renderer while the GUI thread waits.
    MpvPlayer* mpvPlayer() const;
    /// The renderer has a render context for the player: it may load now.
    void renderContextCreated();
    /// Draws the player's latest frame at the next scene-graph frame.
    void redraw();

signals:
    void playerChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    VideoSurface* _surface;
    QPointer<MediaPlayer> _player;
};

} // namespace nestvale
