/*
 * Draws an mpv player's picture into a framebuffer item that fills the view. Data crosses two
 * threads: synchronize takes the player's core while the GUI thread is held, render makes the
 * render context and draws on the render thread, and a relay posts back to the GUI thread. The
 * first such post tells the player that a context exists, which it waits for before loading; later
 * ones ask for a redraw when mpv has a new frame. A context is freed before the renderer lets go
 * of the core it was made from.
 */
#include "video_view.h"

#include "mpv_player.h"
#include "mpv_runtime.h"

#include <QMetaObject>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickFramebufferObject>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>

namespace nestvale {

namespace {

// Called by mpv to look up OpenGL functions, which needs a current context on the calling thread;
// without one the answer is null.
void* glProcAddress(void*, const char* name)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

/// Hands what the render thread (or mpv's) notices to the view on the GUI
/// thread. It lives on the GUI thread and outlives the render context.
class ViewRelay : public QObject
{
public:
    explicit ViewRelay(VideoView* view) : _view(view) {}
    void post(void (VideoView::*step)())
    {
        // Queued, so the calling thread never waits for the GUI thread. The view is tested when
        // the step runs, not when it is posted, as it may be gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, step] {
                if (_view) (_view.data()->*step)();
            },
            Qt::QueuedConnection);
    }

private:
    QPointer<VideoView> _view;
};

class MpvRenderer : public QQuickFramebufferObject::Renderer
{
public:
    explicit MpvRenderer(VideoView* view) : _relay(new ViewRelay(view))
    {
        // Qt makes the renderer on the render thread, so the relay starts out there and has to be
        // moved from there before queued steps can reach the GUI thread.
        _relay->moveToThread(view->thread());
    }

    ~MpvRenderer() override
    {
        // The context goes first, which ends mpv's update callbacks; only then may the relay they
        // point to be deleted, by its own thread's event loop.
        dropContext();
        _relay->deleteLater();
    }

    QOpenGLFramebufferObject* createFramebufferObject(const QSize& size) override
    {
        return new QOpenGLFramebufferObject(size);
    }

    // Qt holds the GUI thread during this call, so the view and player can be read without a lock.
    // A changed core, or an empty one after release, frees the old context here; a new one is made
    // in render.
    void synchronize(QQuickFramebufferObject* item) override
    {
        auto* view = qobject_cast<VideoView*>(item->parentItem());
        MpvPlayer* player = view ? view->mpvPlayer() : nullptr;
        MpvHandle handle = player ? player->handle() : MpvHandle();
        if (handle != _handle) {
            dropContext();
            _handle = std::move(handle);
        }
    }

    void render() override
    {
        QOpenGLFramebufferObject* target = framebufferObject();
        if (!_context && _handle) createContext();
        if (!_context) {
            // Nothing to show: black.
            QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
            gl->glClearColor(0, 0, 0, 1);
            gl->glClear(GL_COLOR_BUFFER_BIT);
            QQuickOpenGLUtils::resetOpenGLState();
            return;
        }
        mpv::OpenGlFbo fbo{int(target->handle()), target->width(), target->height(), 0};
        int flipY = 0;
        mpv::RenderParam params[] = {{mpv::RenderParamOpenGlFbo, &fbo},
                                     {mpv::RenderParamFlipY, &flipY},
                                     {mpv::RenderParamInvalid, nullptr}};
        mpvApi().render_context_render(_context, params);
        // mpv leaves OpenGL state changed, and the scene graph draws its other items with the same
        // context.
        QQuickOpenGLUtils::resetOpenGLState();
    }

private:
    void createContext()
    {
        // The core exists, so the library is loaded.
        const mpv::Api& api = mpvApi();
        mpv::OpenGlInitParams gl{&glProcAddress, nullptr};
        mpv::RenderParam params[] = {{mpv::RenderParamApiType, const_cast<char*>(mpv::kRenderApiOpenGl)},
                                     {mpv::RenderParamOpenGlInitParams, &gl},
                                     {mpv::RenderParamInvalid, nullptr}};
        if (api.render_context_create(&_context, _handle.get(), params) < 0) {
            _context = nullptr;
            // With the handle empty, the next synchronize sees a difference and takes the player's
            // core again, which leads to another attempt.
            _handle.reset();
            return;
        }
        // mpv may call this from a thread of its own and forbids calling its API from inside, so
        // it does no more than post.
        api.render_context_set_update_callback(
            _context, [](void* relay) { static_cast<ViewRelay*>(relay)->post(&VideoView::redraw); }, _relay);
        _relay->post(&VideoView::renderContextCreated);
    }

    void dropContext()
    {
        // Before the core may go: the handle is kept until the context is freed.
        if (_context) mpvApi().render_context_free(_context);
        _context = nullptr;
        _handle.reset();
    }

    ViewRelay* _relay;
    MpvHandle _handle;
    mpv_render_context* _context = nullptr;
};

} // namespace

/// The framebuffer item inside a VideoView, filling it.
class VideoSurface : public QQuickFramebufferObject
{
public:
    // The view is passed as parent too: synchronize finds it again through parentItem().
    explicit VideoSurface(VideoView* view) : QQuickFramebufferObject(view), _view(view) {}
    Renderer* createRenderer() const override { return new MpvRenderer(_view); }

private:
    VideoView* _view;
};

VideoView::VideoView(QQuickItem* parent) : QQuickItem(parent), _surface(new VideoSurface(this)) {}

void VideoView::renderContextCreated()
{
    if (MpvPlayer* player = mpvPlayer()) player->renderContextAttached();
}

void VideoView::redraw()
{
    _surface->update();
}

void VideoView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The surface has no anchors, so it follows the view's size through this call alone.
    _surface->setSize(newGeometry.size());
}

void VideoView::preferOpenGL()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
}

void VideoView::setPlayer(MediaPlayer* player)
{
    if (_player == player) return;
    if (_player) disconnect(_player, nullptr, this, nullptr);
    _player = player;
    if (auto* mpv = qobject_cast<MpvPlayer*>(player)) {
        // The renderer picks the core up, or drops it, at its next frame.
        connect(mpv, &MpvPlayer::handleStarted, _surface, &QQuickItem::update);
        connect(mpv, &MpvPlayer::handleReleased, _surface, &QQuickItem::update);
    }
    // Forces a synchronize even if the new player's core started earlier and will send no signal
    // for it.
    _surface->update();
    emit playerChanged();
}

// Null for no player, for one already destroyed and for one that is not on mpv.
MpvPlayer* VideoView::mpvPlayer() const
{
    return qobject_cast<MpvPlayer*>(_player.data());
}

} // namespace nestvale
