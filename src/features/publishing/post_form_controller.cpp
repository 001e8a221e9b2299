/*
 * Runs the form that publishes a post or a private case: it holds the entered text, pictures or
 * one video, tags and categories, and turns them into one publish request. The loads, picks and
 * publication run as coroutines started through runAction, each given a busy flag whose change is
 * signalled to QML. Pictures and a video exclude each other, which choosePictures() and
 * chooseVideo() check before opening a picker. publish() validates the fields and send() relies on
 * those checks when it builds the request. Video stills live in a temporary directory owned by the
 * page, and setVideo() and dropThumbnail() together keep it free of replaced ones.
 */
#include "post_form_controller.h"

#include "platform/feedback/feedback.h"
#include "platform/media/media_limits.h"
#include "platform/media/media_picker.h"
#include "platform/media/video_tools.h"
#include "platform/preferences/preference_store.h"
#include "repositories/content_repository.h"
#include "repositories/custom_content_category_repository.h"
#include "repositories/session_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantMap>

namespace nestvale {

// Preference key shared by send(), which stores the published category's code, and
// loadCategories(), which reads it back to preselect that category.
const QString PostFormController::kLastCategoryKey = QStringLiteral("last_used_category");

namespace {

const QString kVideoFailed = QStringLiteral("处理视频失败，请稍后重试");
const QString kBothKinds = QStringLiteral("不能同时选择图片和视频");

void snackbar(const QString& title, const QString& text)
{
    Feedback::instance().showSnackbar(title, text);
}

QString fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(path).toString();
}

} // namespace

// Each busy flag gets a callback that emits the matching property's signal, so code that switches
// a flag need not emit anything itself.
PostFormController::PostFormController(Kind kind, PostFormServices services, QObject* parent)
    : Controller(parent), _kind(kind), _services(std::move(services)),
      _picking([this] { emit isPickingChanged(); }), _submitting([this] { emit isSubmittingChanged(); }),
      _loadingCategories([this] { emit isLoadingCategoriesChanged(); }),
      _loadingCustomCategories([this] { emit isLoadingCustomCategoriesChanged(); })
{
}

// Defined here, not in the header, because the header only forward-declares QTemporaryDir and
// destroying the unique_ptr needs the complete type.
PostFormController::~PostFormController() = default;

void PostFormController::onReady()
{
    // A missing account is only reported; both loads below are still started.
    if (!_services.session.currentAccount())
        snackbar(QStringLiteral("错误"), QStringLiteral("无法获取当前用户信息"));
    fetchCategories();
    fetchCustomCategories();
}

// Destroying the QTemporaryDir deletes the directory with its contents. Afterwards
// thumbnailDirectory() is empty and dropThumbnail() does nothing.
void PostFormController::onClose()
{
    // The stills of this page's videos go with it.
    _thumbnails.reset();
}

// --- fields ----------------------------------------------------------------------

void PostFormController::setTitle(const QString& title)
{
    // The cut comes before the comparison: if the title already holds 50 UTF-16 units, setting the
    // same text with one more character appended changes nothing and emits nothing.
    const QString value = title.left(kTitleMaxLength);
    if (value == _title) return;
    _title = value;
    emit titleChanged();
}

void PostFormController::setContent(const QString& content)
{
    const QString value = content.left(kContentMaxLength);
    if (value == _content) return;
    _content = value;
    emit contentChanged();
}

void PostFormController::setTagText(const QString& text)
{
    if (text == _tagText) return;
    _tagText = text;
    emit tagTextChanged();
}

QStringList PostFormController::selectedImageUrls() const
{
    QStringList out;
    for (const QString& path : _images)
        out << fileUrl(path);
    return out;
}

QString PostFormController::videoName() const
{
    return _video ? QFileInfo(*_video).fileName() : QString();
}

QString PostFormController::videoThumbnailUrl() const
{
    return _thumbnail ? fileUrl(*_thumbnail) : QString();
}

QString PostFormController::thumbnailDirectory() const
{
    return _thumbnails ? _thumbnails->path() : QString();
}

// --- categories --------------------------------------------------------------------

QVariantList PostFormController::categoryRows() const
{
    QVariantList out;
    for (const InfoCategory& c : _categories)
        out.append(QVariantMap{{QStringLiteral("id"), QString::number(c.id)},
                               {QStringLiteral("name"), c.name},
                               {QStringLiteral("code"), c.code}});
    return out;
}

QStringList PostFormController::customCategoryNames() const
{
    QStringList out;
    for (const CustomContentCategory& c : _customCategories)
        out << c.customCategory;
    return out;
}

// Looks the choice up by id, because _category is a copy and not a position. A choice whose id is
// not in the list gives -1, the same as no choice.
int PostFormController::selectedCategoryIndex() const
{
    if (!_category) return -1;
    for (qsizetype i = 0; i < _categories.size(); ++i)
        if (_categories[i].id == _category->id) return int(i);
    return -1;
}

int PostFormController::selectedCustomCategoryIndex() const
{
    if (!_customCategory) return -1;
    for (qsizetype i = 0; i < _customCategories.size(); ++i)
        if (_customCategories[i].id == _customCategory->id) return int(i);
    return -1;
}

bool PostFormController::showsCustomCategories() const
{
    return _services.session.isTenant() && !_customCategories.isEmpty();
}

void PostFormController::fetchCategories()
{
    // A filled list is kept. After a failed or empty load the list is still empty, so another call
    // tries again.
    if (!_categories.isEmpty()) return;
    ActionOptions options;
    options.show = ActionOptions::Show::Snackbar;
    options.errorPrefix = QStringLiteral("无法加载分类: ");
    options.flag = &_loadingCategories;
    runAction(
        QStringLiteral("Info categories"), [this](Live live) { return loadCategories(live); }, options);
}

QCoro::Task<> PostFormController::loadCategories(Live live)
{
    // Categories without a code are left out, since publish() refuses them and the code is what
    // the request carries.
    QList<InfoCategory> offered;
    for (const InfoCategory& c : co_await live(_services.contents.getInfoCategories()))
        if (!c.code.isEmpty()) offered.append(c);
    if (offered.isEmpty()) {
        snackbar(QStringLiteral("注意"), QStringLiteral("没有可用的内容分类"));
        co_return;
    }
    _categories = offered;
    emit categoriesChanged();
    // The first category is the default and the last used one replaces it if still offered. With
    // codes A, B, C and a stored B, position 1 is chosen; with a stored X, position 0. The signal
    // comes once, after the final choice.
    _category = _categories.first();
    if (_services.preferences.contains(kLastCategoryKey)) {
        const QString last = _services.preferences.getString(kLastCategoryKey);
        for (const InfoCategory& c : _categories) {
            if (c.code == last) {
                _category = c;
                break;
            }
        }
    }
    emit selectedCategoryChanged();
}

void PostFormController::fetchCustomCategories()
{
    if (!_services.session.isTenant()) return;
    ActionOptions options;
    options.flag = &_loadingCustomCategories;
    runAction(
        QStringLiteral("Custom categories"), [this](Live live) { return loadCustomCategories(live); },
        options);
}

QCoro::Task<> PostFormController::loadCustomCategories(Live live)
{
    // Stays empty when there is no account or its id is not a decimal number; the request is then
    // made without a tenant id.
    std::optional<qint64> tenantId;
    if (const auto account = _services.session.currentAccount()) {
        bool ok = false;
        const qint64 id = account->accountId.toLongLong(&ok);
        if (ok) tenantId = id;
    }
    try {
        QList<CustomContentCategory> answer =
            co_await live(_services.customCategories.getCustomContentCategories(tenantId));
        // An empty answer leaves the held list as it was and emits nothing.
        if (answer.isEmpty()) co_return;
        _customCategories = std::move(answer);
        emit customCategoriesChanged();
        // The selected index is computed from the list, so a new list can change it even though
        // _customCategory itself is untouched.
        emit selectedCustomCategoryChanged();
    } catch (const std::exception&) {
        // The row stays away; nothing else depends on it.
    }
}

void PostFormController::onCategorySelected(int index)
{
    // Rejects positions outside the list, including the -1 a view may report for no selection, and
    // so keeps the previous choice.
    if (index < 0 || index >= _categories.size()) return;
    _category = _categories.at(index);
    emit selectedCategoryChanged();
}

void PostFormController::onCustomCategorySelected(int index)
{
    if (index < 0 || index >= _customCategories.size()) return;
    _customCategory = _customCategories.at(index);
    emit selectedCustomCategoryChanged();
}

// --- media -------------------------------------------------------------------------

void PostFormController::pickImages()
{
    ActionOptions options;
    options.flag = &_picking;
    runAction(
        QStringLiteral("Picture pick"), [this](Live live) { return choosePictures(live); }, options);
}

QCoro::Task<> PostFormController::choosePictures(Live live)
{
    // Checked before the picker opens, so the user is not asked to pick pictures that would have
    // to be thrown away.
    if (_video) {
        snackbar(QStringLiteral("操作失败"), kBothKinds);
        co_return;
    }
    if (_images.size() >= MediaLimits::kMaxPictures) {
        snackbar(QStringLiteral("提示"),
                 QStringLiteral("最多只能选择 %1 张图片").arg(MediaLimits::kMaxPictures));
        co_return;
    }
    // The picker is told how many pictures are already held, since the limit applies to the whole
    // form and not to one pick.
    const PicturePick pick =
        co_await live(MediaPicker::instance().pickPictures(QStringLiteral("选择图片"), int(_images.size())));
    if (pick.cancelled) co_return;
    for (const QString& path : pick.tooLarge)
        snackbar(QStringLiteral("提示"), QStringLiteral("图片 ") + QFileInfo(path).fileName() +
                                             QStringLiteral(" 大小超过 5MB，已忽略"));
    if (pick.droppedOverLimit > 0)
        snackbar(QStringLiteral("提示"), QStringLiteral("图片数量已达上限，部分图片未添加"));
    // The messages about skipped pictures come first; with nothing accepted the list stays
    // unchanged and no signal is sent.
    if (pick.accepted.isEmpty()) co_return;
    _images += pick.accepted;
    emit selectedImagesChanged();
}

void PostFormController::pickVideo()
{
    ActionOptions options;
    options.flag = &_picking;
    runAction(
        QStringLiteral("Video pick"), [this](Live live) { return chooseVideo(live); }, options);
}

// Takes a picked file through still, duration check and setVideo(). Cancelling or picking a video
// that is too long keeps the video chosen earlier, while a failure after the picker opens ends in
// the catch block, which removes the earlier one too.
QCoro::Task<> PostFormController::chooseVideo(Live live)
{
    if (!_images.isEmpty()) {
        snackbar(QStringLiteral("操作失败"), kBothKinds);
        co_return;
    }
    if (!_services.probe || !_services.thumbnailer) {
        snackbar(QStringLiteral("错误"), kVideoFailed);
        co_return;
    }
    // Declared outside the try block so that the catch block can still delete a still written
    // before the failure.
    std::optional<QString> thumbnail;
    try {
        const VideoPick pick = co_await live(MediaPicker::instance().pickVideo(QStringLiteral("选择视频")));
        if (pick.cancelled) co_return;
        if (!pick.path) throw PickError("not a video");
        const QString path = *pick.path;

        // Created with the first video and reused for later ones. If it can't be created the
        // pointer is cleared again, so the next pick makes a new attempt.
        if (!_thumbnails) {
            _thumbnails = std::make_unique<QTemporaryDir>();
            if (!_thumbnails->isValid()) _thumbnails.reset();
        }
        if (_thumbnails)
            thumbnail = co_await live(_services.thumbnailer->thumbnail(path, _thumbnails->path()));
        // A missing still is no reason to refuse the video; it is accepted without a cover
        // picture.
        if (!thumbnail) snackbar(QStringLiteral("提示"), QStringLiteral("在Windows上生成视频缩略图时出错"));

        const std::optional<VideoFacts> facts =
            co_await live(_services.probe->probe(path, _services.probeTimeout));
        // An unknown, zero or negative duration counts as a failure, because the length limit
        // could not be checked.
        if (!facts || facts->duration.count() <= 0) throw PickError("no duration");
        if (MediaLimits::videoTooLong(facts->duration.count())) {
            // The new still was never shown, so it is deleted here; the form's current video and
            // still are left alone.
            dropThumbnail(thumbnail);
            snackbar(QStringLiteral("提示"), QStringLiteral("视频时长不能超过3分钟"));
            co_return;
        }
        setVideo(path, thumbnail);
    } catch (const std::exception&) {
        dropThumbnail(thumbnail);
        snackbar(QStringLiteral("错误"), kVideoFailed);
        removeVideo();
    }
}

// Replaces video and still as a pair. The new still must be assigned before the old one is
// dropped, because dropThumbnail() spares the file _thumbnail names: dropped earlier, the old file
// would stay on disk. If both stills have the same path, the file survives.
void PostFormController::setVideo(std::optional<QString> video, std::optional<QString> thumbnail)
{
    const std::optional<QString> previous = _thumbnail;
    _video = std::move(video);
    _thumbnail = std::move(thumbnail);
    dropThumbnail(previous);
    emit selectedVideoChanged();
}

// Compares the file's folder with the page's own directory, so only a file lying directly in it is
// deleted.
void PostFormController::dropThumbnail(const std::optional<QString>& file)
{
    if (!file || file == _thumbnail || !_thumbnails) return;
    // Only stills this page wrote into its own directory.
    if (QFileInfo(*file).absolutePath() == QFileInfo(_thumbnails->path()).absoluteFilePath())
        QFile::remove(*file);
}

void PostFormController::removeImage(int index)
{
    // send() uses the first picture as the cover, so removing position 0 makes the next picture
    // the cover.
    if (index < 0 || index >= _images.size()) return;
    _images.removeAt(index);
    emit selectedImagesChanged();
}

void PostFormController::removeVideo()
{
    if (!_video && !_thumbnail) return;
    setVideo(std::nullopt, std::nullopt);
}

// --- tags and the switch -------------------------------------------------------------

void PostFormController::addTag()
{
    QString tag = _tagText.trimmed();
    if (tag.isEmpty()) return;
    // The limit is tested before duplicates: with nine tags, even a repeated one brings the
    // message and leaves the typed text in place.
    if (_tags.size() >= kMaxTags) {
        snackbar(QStringLiteral("提示"), QStringLiteral("最多只能添加%1个标签").arg(kMaxTags));
        return;
    }
    // The prefix is added before the duplicate test, so "garden" and "#garden" count as the same
    // tag. A duplicate is not added, but the input is still cleared.
    if (!tag.startsWith(u'#')) tag.prepend(u'#');
    if (!_tags.contains(tag)) {
        _tags.append(tag);
        emit tagsChanged();
    }
    setTagText(QString());
}

void PostFormController::removeTag(const QString& tag)
{
    // Needs the stored form of the tag, including its leading #.
    if (_tags.removeAll(tag) > 0) emit tagsChanged();
}

void PostFormController::togglePubliclyAccessible(bool value)
{
    if (isCase() || value == _public) return;
    _public = value;
    emit publiclyAccessibleChanged();
}

// --- publishing ----------------------------------------------------------------------

void PostFormController::publish()
{
    // Ignores a second call while a publication is running. The checks that follow stop at the
    // first failure, so one message is shown at a time.
    if (_submitting.isOn()) return;
    const auto refuse = [](const char* text) { snackbar(QStringLiteral("提示"), QString::fromUtf8(text)); };
    if (!_category || _category->code.isEmpty()) return refuse("请选择一个有效的分类");
    if (_title.trimmed().isEmpty()) return refuse("请输入标题");
    if (_content.trimmed().isEmpty()) return refuse("请输入内容");
    if (_images.isEmpty() && !_video) return refuse("请至少选择一张图片或一个视频");

    ActionOptions options;
    options.show = ActionOptions::Show::Snackbar;
    options.snackbarTitle = QStringLiteral("发布失败");
    options.flag = &_submitting;
    runAction(
        QStringLiteral("Publication"), [this](Live live) { return send(live); }, options);
}

// Relies on publish() for a chosen category and, without a video, at least one picture; otherwise
// *_category and _images.first() would be invalid. The values are copied into args before the
// first wait, so later edits to the form don't alter them.
QCoro::Task<> PostFormController::send(Live live)
{
    PublishInfoArgs args;
    args.categoryCode = _category->code;
    args.content = _content.trimmed();
    args.contentInfoType = _video ? QStringLiteral("VIDEO") : QStringLiteral("ARTICLE");
    // A video's cover is its still, which may be absent; otherwise the first picture serves.
    if (_video)
        args.coverFile = _thumbnail;
    else
        args.coverFile = _images.first();
    if (_customCategory) args.customContentCategoryId = _customCategory->id;
    args.pictureFiles = _images;
    // _public starts as true and a case can't switch it, so the value has to be forced to false
    // here.
    args.publiclyAccessible = isCase() ? false : _public;
    args.tags = _tags;
    args.title = _title.trimmed();
    args.videoFile = _video;
    if (isCase()) args.privateCase = true;

    co_await live(_services.contents.publishInfo(args, &cancelToken()));
    // Reached only after a successful publication. The code comes from args because the selection
    // may have changed during the wait.
    _services.preferences.setString(kLastCategoryKey, args.categoryCode);
    _services.preferences.sync();
    // Lowered before the dialog, which waits for the user's answer although the publication is
    // already done.
    _submitting.set(false);

    const bool back = co_await live(Feedback::instance().confirm(
        QStringLiteral("成功"), isCase() ? QStringLiteral("个案发布成功！") : QStringLiteral("发布成功！"),
        QStringLiteral("再来一篇"), QStringLiteral("返回列表"), /*dismissible=*/false));
    // True closes the page with the result "created"; false stays and clears the form for another
    // entry.
    if (back)
        closeOwnRoute(QStringLiteral("created"));
    else
        resetForm();
}

// The setters and checks signal only fields that really change. The chosen organisation category
// also stays, and removeVideo() deletes the still but keeps the directory for the next video.
void PostFormController::resetForm()
{
    setTitle(QString());
    setContent(QString());
    setTagText(QString());
    if (!_images.isEmpty()) {
        _images.clear();
        emit selectedImagesChanged();
    }
    if (!_tags.isEmpty()) {
        _tags.clear();
        emit tagsChanged();
    }
    removeVideo();
}

} // namespace nestvale
