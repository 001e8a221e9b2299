/*
 * Runs the form for publishing a help request and the page that picks its service providers.
 * Setters and choosers fill the fields; submitHelp() checks them, copies them into a Checked form
 * and starts send(), which uploads the pictures before it publishes the post that refers to them.
 * The provider picker works on its own selection, seeded from the route argument, while reading
 * its rows from the HelpController's list. Its confirm() closes the route with that selection,
 * which chooseTenants() awaits and stores.
 */
#include "help_controller.h"

#include "models/help/help_post_model.h"
#include "models/request/resource_put_request.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/i18n/translations.h"
#include "platform/media/media_picker.h"
#include "platform/navigation/router.h"
#include "repositories/content_repository.h"
#include "repositories/file_repository.h"
#include "repositories/tenant_repository.h"
#include "route_names.h"

#include <QRegularExpression>
#include <QUrl>
#include <QVariantMap>

#include <algorithm>

namespace nestvale {


HelpController::HelpController(ContentRepository& contents, TenantRepository& tenants, FileRepository& files,
                               QObject* parent)
    : Controller(parent), _contents(contents), _files(files),
      _submitting([this] { emit isSubmittingChanged(); })
{
    // The texts are functions, so each is translated when the list asks for it and not once at
    // construction.
    TenantListCore::Options options;
    options.unknownName = [] { return tr_("unknown_service_provider"); };
    options.noSummary = [] { return tr_("no_summary"); };
    options.failureTitle = [] { return tr_("error"); };
    options.failurePrefix = [] { return tr_("load_service_providers_failed"); };
    _tenantList = new TenantListCore(tenants, std::move(options), this);
    // Closing the controller stops the list's work, ahead of the list's destruction as a child of
    // this object.
    connect(this, &Controller::closing, _tenantList, &TenantListCore::stop);
    connect(_tenantList, &TenantListCore::tabIndexChanged, this, &HelpController::tabIndexChanged);
    connect(_tenantList, &TenantListCore::searchTextChanged, this, &HelpController::searchTextChanged);
}

HelpController::~HelpController() = default;

void HelpController::onInit()
{
    runAction(
        QStringLiteral("Help categories"), [this](Live live) { return loadCategories(live); });
}

// --- fields ----------------------------------------------------------------------

void HelpController::setContent(const QString& text)
{
    // The limit counts UTF-16 units: of a pasted text of 1200, the first 1000 stay. The comparison
    // uses the cut value, so typing past the limit emits nothing.
    const QString value = text.left(1000);
    if (value == _content) return;
    _content = value;
    emit contentChanged();
}

void HelpController::setTagsText(const QString& text)
{
    if (text == _tagsText) return;
    _tagsText = text;
    emit tagsTextChanged();
}

void HelpController::setPhone(const QString& text)
{
    if (text == _phone) return;
    _phone = text;
    emit phoneChanged();
}

void HelpController::setAddress(const QString& text)
{
    if (text == _address) return;
    _address = text;
    emit addressChanged();
}

QStringList HelpController::selectedImageUrls() const
{
    QStringList out;
    for (const QString& path : _images)
        out << QUrl::fromLocalFile(path).toString();
    return out;
}

int HelpController::coverIndex() const
{
    // The cover is kept as a path and its index worked out on demand. With pictures a, b, c and
    // cover c the index is 2; after a is removed it is 1 with no bookkeeping.
    return _cover ? int(_images.indexOf(*_cover)) : -1;
}

QVariantList HelpController::categoryRows() const
{
    // Rows keep the order of _categories, because selectHelpCategory() takes a row's index back
    // into that list.
    QVariantList out;
    for (const HelpCategoryModel& c : _categories)
        out.append(QVariantMap{{QStringLiteral("code"), c.code}, {QStringLiteral("name"), c.name}});
    return out;
}

QString HelpController::designatedTenantNames() const
{
    QStringList names;
    for (const Tenant& t : _designated)
        names << t.tenantName.value_or(QString());
    return names.join(QStringLiteral(", "));
}

QStringList HelpController::splitTags(const QString& text)
{
    // A run of ASCII commas, full-width commas and white space counts as one separator, and empty
    // parts at the ends are dropped: ",leak， kitchen " gives "leak" and "kitchen".
    static const QRegularExpression separators(QStringLiteral("[,，\\s]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

// --- choices -------------------------------------------------------------------------

QCoro::Task<> HelpController::loadCategories(Live live)
{
    try {
        _categories = co_await live(_contents.getHelpCategories());
        emit helpCategoriesChanged();
    } catch (const std::exception& e) {
        Feedback::instance().showSnackbar(tr_("error"), tr_("cannot_load_help_categories") + errorText(e));
    }
    // Reached after a success and after a caught failure alike, so the loading state ends in both
    // cases.
    _loadingCategories = false;
    emit isLoadingCategoriesChanged();
}

void HelpController::pickImages()
{
    ActionOptions options;
    options.flag = &_picking;
    runAction(
        QStringLiteral("Help pictures"), [this](Live live) { return choosePictures(live); }, options);
}

QCoro::Task<> HelpController::choosePictures(Live live)
{
    const QStringList picked =
        co_await live(MediaPicker::instance().pickPictureFiles(QStringLiteral("选择图片")));
    // An empty result changes nothing; otherwise new pictures join the earlier ones, and an
    // existing cover stays.
    if (picked.isEmpty()) co_return;
    _images += picked;
    if (!_cover) _cover = _images.first();
    emit selectedImagesChanged();
}

void HelpController::removeImage(int index)
{
    if (index < 0 || index >= _images.size()) return;
    const QString removed = _images.takeAt(index);
    // Removing the cover moves it to the first remaining picture: from a, b, c with cover b,
    // removing index 1 makes a the cover. Removing the last picture clears it.
    if (_cover == removed) {
        if (_images.isEmpty())
            _cover.reset();
        else
            _cover = _images.first();
    }
    emit selectedImagesChanged();
}

void HelpController::selectHelpCategory(int index)
{
    if (index < 0 || index >= _categories.size()) return;
    _category = _categories.at(index);
    emit selectedCategoryChanged();
}

void HelpController::selectHelpRegion()
{
    ActionOptions options;
    // The region and provider choosers share this one flag but have separate slots, so either one
    // marks the form as navigating.
    options.flag = &_navigating;
    runLatest(
        _regionSlot, QStringLiteral("Help region"), [this](Live live) { return chooseRegion(live); },
        options);
}

QCoro::Task<> HelpController::chooseRegion(Live live)
{
    const QVariant result = co_await live(Router::instance().toNamed(Routes::geographySelection()));
    // Closing the page without a region gives a result of another type, and the earlier choice
    // stays.
    if (result.metaType() != QMetaType::fromType<Region>()) co_return;
    _region = result.value<Region>();
    emit selectedRegionChanged();
}

void HelpController::selectDesignatedTenants()
{
    if (_submitting.isOn()) return;
    ActionOptions options;
    options.flag = &_navigating;
    runLatest(
        _tenantPickSlot, QStringLiteral("Help providers"), [this](Live live) { return chooseTenants(live); },
        options);
}

QCoro::Task<> HelpController::chooseTenants(Live live)
{
    // The present choice travels along as the argument, so the picker opens with those providers
    // ticked.
    const QVariant result = co_await live(
        Router::instance().toNamed(Routes::tenantSelection(), QVariant::fromValue(_designated)));
    // An empty list still has the right type and clears the choice, whereas any other result type
    // leaves it as it was.
    if (result.metaType() != QMetaType::fromType<QList<Tenant>>()) co_return;
    _designated = result.value<QList<Tenant>>();
    emit designatedTenantsChanged();
}

void HelpController::togglePubliclyAccessible(bool value)
{
    if (value == _public) return;
    _public = value;
    emit publiclyAccessibleChanged();
}

// --- publishing ----------------------------------------------------------------------

void HelpController::submitHelp()
{
    if (_submitting.isOn()) return;
    // Both errors are worked out before returning, so two empty fields are reported together. The
    // signal is also sent when both are filled, which removes messages from an earlier attempt.
    _contentError = _content.isEmpty() ? tr_("please_fill_help_content") : QString();
    _phoneError = _phone.isEmpty() ? tr_("please_fill_contact_phone") : QString();
    emit fieldErrorsChanged();
    if (!_contentError.isEmpty() || !_phoneError.isEmpty()) return;
    // The choices are refused one at a time, in the order type, region, provider, so a single
    // snackbar appears per attempt.
    const auto refuse = [](const char* key) { Feedback::instance().showSnackbar(tr_("tip"), tr_(key)); };
    if (!_category) return refuse("please_select_help_type");
    if (!_region) return refuse("please_select_region");
    if (_designated.isEmpty()) return refuse("please_select_one_service_provider");

    // A copy of the checked values: edits made while the upload runs do not reach the post. The
    // values must follow the order in which Checked takes them.
    Checked form{*_category, *_region, _designated, _content, _tagsText,
                 _phone,     _address, _images,     _cover,   _public};
    ActionOptions options;
    options.show = ActionOptions::Show::Snackbar;
    options.snackbarTitle = tr_("publish_failed");
    options.flag = &_submitting;
    // send() takes the form by value, so its coroutine holds its own copy across every wait.
    runAction(
        QStringLiteral("Help publication"),
        [this, form = std::move(form)](Live live) { return send(live, form); }, options);
}

QCoro::Task<> HelpController::send(Live live, Checked form)
{
    QList<ResourcePutRequest> resources;
    if (!form.images.isEmpty()) {
        const QList<UploadResult> uploads =
            co_await live(_files.uploadFiles(UploadBizType::helpPublish, form.images, &cancelToken()));
        // Results are matched to pictures by position, so uploads must come back in the order of
        // form.images and be no longer than it.
        for (qsizetype i = 0; i < uploads.size(); ++i) {
            ResourcePutRequest entry = ResourcePutRequest::of(uploads[i], uploads[i].resourceType);
            if (!uploads[i].uuid.isEmpty()) entry.uuid = uploads[i].uuid;
            // The comparison is by local path, as the cover was chosen before any upload existed.
            if (form.cover == form.images[i]) entry.isCoverImage = true;
            resources.append(entry);
        }
    }

    HelpPostModel body;
    body.categoryCode = form.category.code;
    body.content = form.content;
    body.resources = resources;
    body.tags = splitTags(form.tags);
    body.publiclyAccessible = form.publiclyAccessible;
    body.setRegion(form.region);
    // submitHelp() has already refused an empty provider list, so a designated post names at least
    // one.
    body.pubType = QStringLiteral("DESIGNATED");
    for (const Tenant& t : form.tenants)
        body.designatedTenants << QString::number(t.id);
    body.pubUserContact = form.phone;
    body.contactDetailAddress = form.address;

    co_await live(_contents.publishHelp(body));
    // Reached once publishing has succeeded; a failure thrown earlier leaves the page open with
    // its fields intact for another attempt.
    closeOwnRoute();
    Feedback::instance().showSnackbar(tr_("success"), tr_("help_published_successfully"));
}

// --- the provider list -------------------------------------------------------------

void HelpController::reloadTenants()
{
    _tenantList->reload();
}

// --- the picker page -----------------------------------------------------------------

TenantSelectionController::TenantSelectionController(HelpController& help, const QVariant& argument,
                                                     QObject* parent)
    : Controller(parent), _help(help)
{
    // An argument of any other type leaves the selection empty.
    if (argument.metaType() == QMetaType::fromType<QList<Tenant>>())
        _selected = argument.value<QList<Tenant>>();
}

void TenantSelectionController::onInit()
{
    // The list belongs to the HelpController, which must outlive this page; every opening loads it
    // afresh.
    _help.reloadTenants();
}

QStringList TenantSelectionController::tickedIds() const
{
    QStringList out;
    for (const Tenant& t : _selected)
        out << QString::number(t.id);
    return out;
}

// Unticking searches the selection itself, so a provider that the current list no longer contains
// can still be removed. Ticking needs the full record from the list, and an id found in neither
// place changes nothing and emits nothing.
void TenantSelectionController::toggle(qint64 id)
{
    const auto sameId = [id](const Tenant& t) { return t.id == id; };
    if (std::any_of(_selected.cbegin(), _selected.cend(), sameId)) {
        _selected.removeIf(sameId);
    } else {
        const QList<Tenant>& listed = _help.tenants();
        const auto found = std::find_if(listed.cbegin(), listed.cend(), sameId);
        if (found == listed.cend()) return;
        _selected.append(*found);
    }
    emit selectionChanged();
}

void TenantSelectionController::confirm()
{
    // The result must stay a QList<Tenant>, the exact type chooseTenants() tests for; anything
    // else would be dropped as no choice.
    closeOwnRoute(QVariant::fromValue(_selected));
}

} // namespace nestvale
