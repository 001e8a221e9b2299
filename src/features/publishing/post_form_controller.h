#pragma once

#include "models/content/info_category.h"
#include "models/custom_content_category.h"
#include "platform/controller/controller.h"

#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

class QTemporaryDir;

namespace nestvale {

class ContentRepository;
class CustomContentCategoryRepository;
class PreferenceStore;
class SessionReader;
class VideoProbe;
class VideoThumbnailer;

/// What the post and case forms work with. The probe and the thumbnailer
/// may be null when no implementation is registered.
struct PostFormServices
{
    ContentRepository& contents;
    CustomContentCategoryRepository& customCategories;
    SessionReader& session;
    PreferenceStore& preferences;
    VideoProbe* probe = nullptr;
    VideoThumbnailer* thumbnailer = nullptr;
    /// How long a picked video may take to reveal its duration.
    std::chrono::milliseconds probeTimeout{std::chrono::seconds(10)};
};

/// The form behind "/create-post" and "/case-publish": a title, a text,
/// pictures or one video, an info category, an organisation's own category,
/// tags and, for posts, the public switch. A case is always private.
class PostFormController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the route's binding")
    /// The private-case form: no public switch, sent as a private case.
    Q_PROPERTY(bool isCase READ isCase CONSTANT)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY contentChanged)
    /// The tag being typed.
    Q_PROPERTY(QString tagText READ tagText WRITE setTagText NOTIFY tagTextChanged)
    /// The chosen pictures as file addresses, in the order chosen.
    Q_PROPERTY(QStringList selectedImages READ selectedImageUrls NOTIFY selectedImagesChanged)
    Q_PROPERTY(bool hasVideo READ hasVideo NOTIFY selectedVideoChanged)
    /// The chosen video's file name (without its folders).
    Q_PROPERTY(QString videoName READ videoName NOTIFY selectedVideoChanged)
    /// The video's still as a file address; empty without one.
    Q_PROPERTY(QString videoThumbnail READ videoThumbnailUrl NOTIFY selectedVideoChanged)
    Q_PROPERTY(QStringList tags READ tags NOTIFY tagsChanged)
    Q_PROPERTY(bool isPicking READ isPicking NOTIFY isPickingChanged)
    Q_PROPERTY(bool publiclyAccessible READ publiclyAccessible NOTIFY publiclyAccessibleChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)
    /// The offered info categories: maps with id (decimal text), name and code.
    Q_PROPERTY(QVariantList categories READ categoryRows NOTIFY categoriesChanged)
    /// The chosen category's position; -1 while none is chosen.
    Q_PROPERTY(int selectedCategoryIndex READ selectedCategoryIndex NOTIFY selectedCategoryChanged)
    Q_PROPERTY(QString selectedCategoryName READ selectedCategoryName NOTIFY selectedCategoryChanged)
    Q_PROPERTY(bool isLoadingCategories READ isLoadingCategories NOTIFY isLoadingCategoriesChanged)
    /// The organisation's own category names, in server order.
    Q_PROPERTY(QStringList customCategoryNames READ customCategoryNames NOTIFY customCategoriesChanged)
    /// The chosen one's position; -1 while none is chosen.
    Q_PROPERTY(
        int selectedCustomCategoryIndex READ selectedCustomCategoryIndex NOTIFY selectedCustomCategoryChanged)
    Q_PROPERTY(
        bool isLoadingCustomCategories READ isLoadingCustomCategories NOTIFY isLoadingCustomCategoriesChanged)
    /// An organisation account with categories of its own.
    Q_PROPERTY(bool showsCustomCategories READ showsCustomCategories NOTIFY customCategoriesChanged)

public:
    enum class Kind
    {
        Post,
        Case
    };

    static constexpr int kTitleMaxLength = 50;
    static constexpr int kContentMaxLength = 1000;
    static constexpr int kMaxTags = 9;
    static const QString kLastCategoryKey;

    PostFormController(Kind kind, PostFormServices services, QObject* parent = nullptr);
    ~PostFormController() override;

    bool isCase() const { return _kind == Kind::Case; }
    QString title() const { return _title; }
    void setTitle(const QString& title);
    QString content() const { return _content; }
    void setContent(const QString& content);
    QString tagText() const { return _tagText; }
    void setTagText(const QString& text);
    const QStringList& selectedImages() const { return _images; }
    QStringList selectedImageUrls() const;
    const std::optional<QString>& selectedVideo() const { return _video; }
    const std::optional<QString>& thumbnailFile() const { return _thumbnail; }
    bool hasVideo() const { return _video.has_value(); }
    QString videoName() const;
    QString videoThumbnailUrl() const;
    const QStringList& tags() const { return _tags; }
    bool isPicking() const { return _picking.isOn(); }
    bool publiclyAccessible() const { return _public; }
    bool isSubmitting() const { return _submitting.isOn(); }
    const QList<InfoCategory>& categories() const { return _categories; }
    QVariantList categoryRows() const;
    const std::optional<InfoCategory>& selectedCategory() const { return _category; }
    int selectedCategoryIndex() const;
    QString selectedCategoryName() const { return _category ? _category->name : QString(); }
    bool isLoadingCategories() const { return _loadingCategories.isOn(); }
    const QList<CustomContentCategory>& customCategories() const { return _customCategories; }
    QStringList customCategoryNames() const;
    int selectedCustomCategoryIndex() const;
    bool isLoadingCustomCategories() const { return _loadingCustomCategories.isOn(); }
    bool showsCustomCategories() const;
    /// Where the video stills of this page go; empty before the first one.
    QString thumbnailDirectory() const;

    /// Loads the info categories once (again only while the list is empty).
    Q_INVOKABLE void fetchCategories();
    Q_INVOKABLE void fetchCustomCategories();
    /// A category of the list, by its position.
    Q_INVOKABLE void onCategorySelected(int index);
    /// An organisation category, by its position; once chosen it stays chosen.
    Q_INVOKABLE void onCustomCategorySelected(int index);
    Q_INVOKABLE void pickImages();
    Q_INVOKABLE void pickVideo();
    Q_INVOKABLE void removeImage(int index);
    Q_INVOKABLE void removeVideo();
    Q_INVOKABLE void addTag();
    Q_INVOKABLE void removeTag(const QString& tag);
    Q_INVOKABLE void togglePubliclyAccessible(bool value);
    /// Checks the form and publishes it.
    Q_INVOKABLE void publish();
    /// Empties the form for the next one; categories and the switch stay.
    Q_INVOKABLE void resetForm();

signals:
    void titleChanged();
    void contentChanged();
    void tagTextChanged();
    void selectedImagesChanged();
    void selectedVideoChanged();
    void tagsChanged();
    void isPickingChanged();
    void publiclyAccessibleChanged();
    void isSubmittingChanged();
    void categoriesChanged();
    void selectedCategoryChanged();
    void isLoadingCategoriesChanged();
    void customCategoriesChanged();
    void selectedCustomCategoryChanged();
    void isLoadingCustomCategoriesChanged();

protected:
    void onReady() override;
    void onClose() override;

private:
    QCoro::Task<> loadCategories(Live live);
    QCoro::Task<> loadCustomCategories(Live live);
    QCoro::Task<> choosePictures(Live live);
    QCoro::Task<> chooseVideo(Live live);
    QCoro::Task<> send(Live live);
    void setVideo(std::optional<QString> video, std::optional<QString> thumbnail);
    /// Removes a still this page wrote, unless it is the one shown.
    void dropThumbnail(const std::optional<QString>& file);

    Kind _kind;
    PostFormServices _services;
    QString _title;
    QString _content;
    QString _tagText;
    QStringList _images;
    std::optional<QString> _video;
    std::optional<QString> _thumbnail;
    std::unique_ptr<QTemporaryDir> _thumbnails;
    QStringList _tags;
    bool _public = true;
    QList<InfoCategory> _categories;
    std::optional<InfoCategory> _category;
    QList<CustomContentCategory> _customCategories;
    std::optional<CustomContentCategory> _customCategory;
    BusyFlag _picking;
    BusyFlag _submitting;
    BusyFlag _loadingCategories;
    BusyFlag _loadingCustomCategories;
};

/// "/create-post".
class CreatePostController : public nestvale::PostFormController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the route's binding")
public:
    explicit CreatePostController(PostFormServices services, QObject* parent = nullptr)
        : PostFormController(Kind::Post, std::move(services), parent)
    {
    }
};

/// "/case-publish".
class CasePublishController : public nestvale::PostFormController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the route's binding")
public:
    explicit CasePublishController(PostFormServices services, QObject* parent = nullptr)
        : PostFormController(Kind::Case, std::move(services), parent)
    {
    }
};

} // namespace nestvale
