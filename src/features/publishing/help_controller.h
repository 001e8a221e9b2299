#pragma once

#include "models/help/help_category_model.h"
#include "models/region.h"
#include "models/tenant.h"
#include "platform/controller/controller.h"
#include "features/tenant_search/tenant_list_core.h"
#include "platform/list/paged_list_model.h"
#include "platform/navigation/route_argument.h"

#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>


namespace nestvale {

class ContentRepository;
class FileRepository;
class TenantRepository;

/// "/create-help": a help request with pictures (the first one in is the
/// cover), a category, tags, contact, region and the designated service
/// providers. Its second half is the provider list of "/tenant-selection",
/// which works on this same instance while the form is open.
class HelpController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the route's binding")
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(QString tagsText READ tagsText WRITE setTagsText NOTIFY tagsTextChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY phoneChanged)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged)
    /// The field checks' messages, shown under their fields after a publish attempt.
    Q_PROPERTY(QString contentError READ contentError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString phoneError READ phoneError NOTIFY fieldErrorsChanged)
    /// The pictures as file addresses, in display order.
    Q_PROPERTY(QStringList selectedImages READ selectedImageUrls NOTIFY selectedImagesChanged)
    /// The cover's position among them; -1 without pictures.
    Q_PROPERTY(int coverIndex READ coverIndex NOTIFY selectedImagesChanged)
    /// Maps with code and name, in server order.
    Q_PROPERTY(QVariantList helpCategories READ categoryRows NOTIFY helpCategoriesChanged)
    Q_PROPERTY(QString selectedCategoryCode READ selectedCategoryCode NOTIFY selectedCategoryChanged)
    Q_PROPERTY(bool isLoadingCategories READ isLoadingCategories NOTIFY isLoadingCategoriesChanged)
    /// The chosen region's name; empty while none is chosen.
    Q_PROPERTY(QString regionName READ regionName NOTIFY selectedRegionChanged)
    /// The chosen providers' names joined by ", "; empty while none is chosen.
    Q_PROPERTY(QString designatedTenantNames READ designatedTenantNames NOTIFY designatedTenantsChanged)
    Q_PROPERTY(bool publiclyAccessible READ publiclyAccessible NOTIFY publiclyAccessibleChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)

    // --- the provider picker's list ---
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
    Q_PROPERTY(int tabIndex READ tabIndex WRITE setTabIndex NOTIFY tabIndexChanged)
    /// The tab on view has no list yet ("功能即将推出").
    Q_PROPERTY(bool tabComingSoon READ tabComingSoon NOTIFY tabIndexChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    /// The providers of the tab and search; roles tenantId, name, summary and
    /// avatar (an address, or empty).
    Q_PROPERTY(nestvale::ListModelBase* tenantList READ tenantList CONSTANT)

public:
    static constexpr int kSearchDelayMs = TenantListCore::kSearchDelayMs;

    HelpController(ContentRepository& contents, TenantRepository& tenants, FileRepository& files,
                   QObject* parent = nullptr);
    ~HelpController() override;

    QString content() const { return _content; }
    void setContent(const QString& text);
    QString tagsText() const { return _tagsText; }
    void setTagsText(const QString& text);
    QString phone() const { return _phone; }
    void setPhone(const QString& text);
    QString address() const { return _address; }
    void setAddress(const QString& text);
    QString contentError() const { return _contentError; }
    QString phoneError() const { return _phoneError; }
    const QStringList& selectedImages() const { return _images; }
    QStringList selectedImageUrls() const;
    const std::optional<QString>& coverImage() const { return _cover; }
    int coverIndex() const;
    const QList<HelpCategoryModel>& helpCategories() const { return _categories; }
    QVariantList categoryRows() const;
    QString selectedCategoryCode() const { return _category ? _category->code : QString(); }
    bool isLoadingCategories() const { return _loadingCategories; }
    const std::optional<Region>& selectedRegion() const { return _region; }
    QString regionName() const { return _region ? _region->name : QString(); }
    const QList<Tenant>& designatedTenants() const { return _designated; }
    QString designatedTenantNames() const;
    bool publiclyAccessible() const { return _public; }
    bool isSubmitting() const { return _submitting.isOn(); }

    // The picker's list is the shared organisation list; these pass through to it.
    QStringList tabs() const { return _tenantList->tabs(); }
    int tabIndex() const { return _tenantList->tabIndex(); }
    void setTabIndex(int index) { _tenantList->setTabIndex(index); }
    bool tabComingSoon() const { return _tenantList->tabComingSoon(); }
    Q_INVOKABLE bool tabComingSoonAt(int index) const { return _tenantList->comingSoonAt(index); }
    QString searchText() const { return _tenantList->searchText(); }
    void setSearchText(const QString& text) { _tenantList->setSearchText(text); }
    ListModelBase* tenantList() const { return _tenantList->list(); }
    const QList<Tenant>& tenants() const { return _tenantList->tenants(); }

    /// Splits the tags text at commas (ASCII or full-width) and white space.
    static QStringList splitTags(const QString& text);

    Q_INVOKABLE void pickImages();
    Q_INVOKABLE void removeImage(int index);
    /// A category of the list, by its position.
    Q_INVOKABLE void selectHelpCategory(int index);
    Q_INVOKABLE void selectHelpRegion();
    /// Opens the provider picker; not while a publication runs, whose body
    /// holds the providers that were checked.
    Q_INVOKABLE void selectDesignatedTenants();
    Q_INVOKABLE void togglePubliclyAccessible(bool value);
    Q_INVOKABLE void submitHelp();

    /// Empties the provider list and loads its first page for the tab and search.
    void reloadTenants();

signals:
    void contentChanged();
    void tagsTextChanged();
    void phoneChanged();
    void addressChanged();
    void fieldErrorsChanged();
    void selectedImagesChanged();
    void helpCategoriesChanged();
    void selectedCategoryChanged();
    void isLoadingCategoriesChanged();
    void selectedRegionChanged();
    void designatedTenantsChanged();
    void publiclyAccessibleChanged();
    void isSubmittingChanged();
    void tabIndexChanged();
    void searchTextChanged();

protected:
    void onInit() override;

private:
    /// What passed the checks; the body is built from it alone.
    struct Checked
    {
        HelpCategoryModel category;
        Region region;
        QList<Tenant> tenants;
        QString content;
        QString tags;
        QString phone;
        QString address;
        QStringList images;
        std::optional<QString> cover;
        bool publiclyAccessible = true;
    };

    QCoro::Task<> loadCategories(Live live);
    QCoro::Task<> choosePictures(Live live);
    QCoro::Task<> chooseRegion(Live live);
    QCoro::Task<> chooseTenants(Live live);
    QCoro::Task<> send(Live live, Checked form);

    ContentRepository& _contents;
    FileRepository& _files;

    QString _content;
    QString _tagsText;
    QString _phone;
    QString _address;
    QString _contentError;
    QString _phoneError;
    QStringList _images;
    std::optional<QString> _cover;
    QList<HelpCategoryModel> _categories;
    std::optional<HelpCategoryModel> _category;
    bool _loadingCategories = true;
    std::optional<Region> _region;
    QList<Tenant> _designated;
    bool _public = true;
    BusyFlag _submitting;
    BusyFlag _picking;
    /// Raised while the region page or the provider picker is open.
    BusyFlag _navigating;
    LatestSlot _regionSlot;
    LatestSlot _tenantPickSlot;

    TenantListCore* _tenantList;
};

/// "/tenant-selection": the ticks over the form's provider list. They start
/// from the providers the form passed and end with the page.
class TenantSelectionController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the route's binding")
    Q_PROPERTY(nestvale::HelpController* help READ help CONSTANT)
    /// The ticked providers' ids (decimal text, as the list's rows give
    /// them), in tick order.
    Q_PROPERTY(QStringList tickedIds READ tickedIds NOTIFY selectionChanged)

public:
    /// `argument`: the route's argument, a list of Tenant (anything else is none).
    TenantSelectionController(HelpController& help, const QVariant& argument, QObject* parent = nullptr);

    HelpController* help() const { return &_help; }
    const QList<Tenant>& selectedTenants() const { return _selected; }
    QStringList tickedIds() const;

    /// Ticks or unticks the listed provider with this id.
    void toggle(qint64 id);
    Q_INVOKABLE void toggle(const QString& id)
    {
        if (const std::optional<qint64> parsed = routeargument::idFromQml(id)) toggle(*parsed);
    }
    /// Closes the page with the ticked providers.
    Q_INVOKABLE void confirm();

signals:
    void selectionChanged();

protected:
    void onInit() override;

private:
    HelpController& _help;
    QList<Tenant> _selected;
};

} // namespace nestvale
