/*
 * Loads a help request in stages and turns it into maps for QML. The request comes first; its
 * address is then resolved as a separate action, while the handling steps and their signature
 * tasks load in sequence. Pending tasks are kept by step id, and opening one leads to the
 * signature page, whose "refresh" result starts the whole load again. A content id of -1 stops
 * every load before a request is made.
 */
#include "help_detail_controller.h"

#include "features/content/feed_card_presenter.h"
#include "models/content/feed_item.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/navigation/route_argument.h"
#include "platform/navigation/router.h"
#include "repositories/content_repository.h"
#include "repositories/geography_repository.h"
#include "route_names.h"
#include "models/support/oss_address.h"

#include <QStringList>
#include <QUrl>

namespace nestvale {

namespace {

const QString kMissingArgument = QStringLiteral("无法加载求助详情：缺少必要的参数。");

/// The content id an argument names; -1 for any other argument.
qint64 contentIdOf(const QVariant& argument)
{
    if (argument.metaType() == QMetaType::fromType<FeedItem>()) return argument.value<FeedItem>().id;
    return routeargument::integer(argument, QStringLiteral("contentId")).value_or(-1);
}

// An unknown type is returned unchanged, so the label still shows something.
QString roleName(const QString& signIdType)
{
    if (signIdType == QLatin1String("TAKER")) return QStringLiteral("求助接取人");
    if (signIdType == QLatin1String("PUBLISHER")) return QStringLiteral("求助发布人");
    if (signIdType == QLatin1String("PROCESSOR")) return QStringLiteral("求助处理人");
    return signIdType;
}

QString minutes(const QDateTime& time)
{
    // As received: the zone the server wrote is kept.
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

/// The name of the child `childCode` among the children of `parentCode`;
/// empty when either code is empty or no child has that code.
QCoro::Task<QString> partName(GeographyRepository* geography, QString parentCode, QString childCode)
{
    // The codes are by-value parameters, so they stay valid across the wait. An empty one ends the
    // lookup without a request.
    if (parentCode.isEmpty() || childCode.isEmpty()) co_return QString();
    const QList<Region> children = co_await geography->getChildrenForCode(parentCode);
    for (const Region& region : children) {
        if (region.code == childCode) co_return region.name;
    }
    co_return QString();
}

} // namespace

HelpDetailController::HelpDetailController(ContentRepository& contents, GeographyRepository& geography,
                                           QString objectStoreBase, const QVariant& argument, QObject* parent)
    : Controller(parent), _contents(contents), _geography(geography),
      _objectStoreBase(std::move(objectStoreBase)), _contentId(contentIdOf(argument))
{
}

QString HelpDetailController::addressOf(const QString& uri) const
{
    return oss::mediaAddress(uri, _objectStoreBase);
}

QVariantMap HelpDetailController::detailMap() const
{
    if (!_detail) return {};
    return {{"helpId", QString::number(_detail->id)},
            {"publisherName", feedcard::publisherName(_detail->pubUser)},
            {"avatarUrl", feedcard::avatarAddress(_detail->pubUser, _objectStoreBase)},
            {"createTime", minutes(_detail->createTime)},
            {"content", _detail->content},
            {"contact", _detail->pubUserContact},
            // The divider after the media block stays when signatures were all it had.
            {"hasResources", !_detail->resources.isEmpty()},
            {"statusLine",
             QStringLiteral("状态: ") + _detail->status + QStringLiteral(" / 阶段: ") + _detail->stage}};
}

QVariantList HelpDetailController::media() const
{
    QVariantList out;
    // Before the first successful load there is no request, and the list is empty.
    if (!_detail) return out;
    for (const Resource& r : _detail->resources) {
        if (r.uri.contains(QLatin1String("/sign/"))) continue; // a signature, shown with its step
        out.append(QVariantMap{{"url", addressOf(r.uri)}, {"isVideo", r.type == QLatin1String("VIDEO")}});
    }
    return out;
}

QVariantList HelpDetailController::processItemsList() const
{
    QVariantList out;
    for (const ProcessInstanceItemModel& step : _processItems) {
        QVariantList pending;
        // A step without an entry in the hash yields an empty list, so both keys are present for
        // every step.
        for (const SignatureTask& t : _pending.value(step.id))
            pending.append(QVariantMap{
                {"taskId", QString::number(t.id)},
                {"label", QStringLiteral("以 [") + roleName(t.signIdType) + QStringLiteral("] 身份签字")}});
        QVariantList completed;
        // A TAKER signature by user 42 reads "签名人: [求助接取人] (用户ID: 42)".
        for (const SignatureTask& t : _completed.value(step.id))
            completed.append(QVariantMap{
                {"label",
                 QStringLiteral("签名人: [%1] (用户ID: %2)").arg(roleName(t.signIdType)).arg(t.signUserId)},
                {"url", t.signResource ? addressOf(t.signResource->uri) : QString()}});
        out.append(QVariantMap{{"id", QString::number(step.id)},
                               {"type", step.type},
                               {"createTime", minutes(step.createTime)},
                               {"content", step.content.value_or(QStringLiteral("无"))},
                               {"status", step.status},
                               {"pending", pending},
                               {"completed", completed}});
    }
    return out;
}

void HelpDetailController::onInit()
{
    if (_contentId == -1) {
        setErrorMessage(kMissingArgument);
        Feedback::instance().showSnackbar(QStringLiteral("错误"), kMissingArgument);
        return;
    }
    refreshDetails();
}

void HelpDetailController::refreshDetails()
{
    if (_contentId == -1) {
        // There is no request to ask for: the argument's error stays.
        setErrorMessage(kMissingArgument);
        return;
    }
    runAction(
        QStringLiteral("Help detail"), [this](Live live) { return fetchAllDetails(live); });
}

// Two levels of error handling: the inner one gives a missing request its own message, the outer
// one reports everything else in the page and a snackbar. Failures of the steps reach neither, as
// fetchProcessItems handles them itself.
QCoro::Task<> HelpDetailController::fetchAllDetails(Live live)
{
    setErrorMessage({});
    // Until the steps are loaded again, navigateToSignaturePage finds no task, so one from the
    // previous load cannot be opened meanwhile.
    _pending.clear();
    try {
        bool found = true;
        try {
            HelpItemDetailModel detail = co_await live(_contents.getHelpDetailFromContent(_contentId));
            _detail = detail;
            emit detailChanged();
            // Not awaited: the steps load without waiting for the address. The local copy is moved
            // from here, since _detail already holds the request.
            fetchFullAddress(std::move(detail));
        } catch (const std::exception& e) {
            // A missing request is recognised by its error text alone; a change of that wording
            // would send it to the general handler.
            if (!errorText(e).contains(QStringLiteral("未找到ID为"))) throw;
            setErrorMessage(QStringLiteral("该求助信息不存在或已被删除。"));
            found = false;
        }
        // _detail can still hold an earlier load's request after a "not found" answer, so found is
        // checked as well.
        if (found && _detail) co_await fetchProcessItems(live);
    } catch (const std::exception& e) {
        const QString text = QStringLiteral("加载求助详情失败: ") + errorText(e);
        setErrorMessage(text);
        Feedback::instance().showSnackbar(QStringLiteral("加载失败"), text);
    }
    // Emitted after handled failures too, because _pending was cleared above.
    emit processChanged();
}

// Needs _detail to be set. The first process instance alone is shown, with its steps requested in
// the PUBLISHER role.
QCoro::Task<> HelpDetailController::fetchProcessItems(Live live)
{
    // Copied before the waits, so both requests name the same help request even if _detail
    // changes.
    const qint64 helpId = _detail->id;
    try {
        const QList<ProcessInstanceModel> instances = co_await live(_contents.getProcessInstances(helpId));
        if (instances.isEmpty()) {
            _processItems.clear();
            co_return;
        }
        _processItems = co_await live(
            _contents.getProcessInstanceItems(helpId, instances.first().id, QStringLiteral("PUBLISHER")));
        // Collected locally and stored after the last request, so a failure halfway never leaves
        // the members partly filled.
        QHash<qint64, QList<SignatureTask>> pending;
        QHash<qint64, QList<SignatureTask>> completed;
        // Iterates over a copy: the loop suspends for each request, and another load may replace
        // _processItems in the meantime.
        for (const ProcessInstanceItemModel& step : QList(_processItems)) {
            // Tasks are requested for a step that is ACCEPTED or already signed; other steps
            // appear without signatures.
            if (step.status != QLatin1String("ACCEPTED") && !step.signed_) continue;
            const QList<SignatureTask> tasks = co_await live(_contents.getSignatureTasks(step.id));
            QList<SignatureTask> mine;
            QList<SignatureTask> given;
            for (const SignatureTask& t : tasks) {
                // A task goes to the user's pending list while unsigned, and to the given ones
                // once signed with a picture. An unsigned task of someone else, or a signed one
                // without a picture, lands in neither.
                if (t.mine && !t.signed_) mine.append(t);
                if (t.signed_ && t.signResource) given.append(t);
            }
            if (!mine.isEmpty()) pending.insert(step.id, mine);
            if (!given.isEmpty()) completed.insert(step.id, given);
        }
        _pending = pending;
        _completed = completed;
    } catch (const std::exception&) {
        // Without steps, processItemsList gives an empty list whatever the signature hashes hold;
        // the request itself stays on the page.
        _processItems.clear();
    }
}

void HelpDetailController::setFullAddress(const QString& text)
{
    if (_fullAddress == text) return;
    _fullAddress = text;
    emit fullAddressChanged();
}

void HelpDetailController::fetchFullAddress(HelpItemDetailModel detail)
{
    // The detail address shows at once and is replaced when the region names arrive.
    setFullAddress(detail.contactDetailAddress);
    ActionOptions options;
    options.flag = &_addressBusy;
    runLatest(
        _addressSlot, QStringLiteral("Help address"),
        [this, detail = std::move(detail)](Live live) -> QCoro::Task<> {
            GeographyRepository* geography = &_geography;
            QStringList parts;
            try {
                // Each level's code is the parent of the next lookup: country to province,
                // province to city, city to district, district to community.
                parts << co_await live(
                    partName(geography, detail.contactAddrCountry, detail.contactAddrProvince));
                parts << co_await live(
                    partName(geography, detail.contactAddrProvince, detail.contactAddrCity));
                parts << co_await live(
                    partName(geography, detail.contactAddrCity, detail.contactAddrDistrict));
                parts << co_await live(
                    partName(geography, detail.contactAddrDistrict, detail.contactAddrCommunity));
            } catch (const std::exception&) {
                co_return; // the detail address stays
            }
            parts << detail.contactDetailAddress;
            // Without a district code both the district and community lookups give empty names;
            // dropping them leaves province, city and detail address joined by single spaces.
            parts.removeAll(QString());
            setFullAddress(parts.join(QLatin1Char(' ')));
        },
        options);
}

void HelpDetailController::navigateToSignaturePage(const QString& taskId)
{
    const std::optional<qint64> parsed = routeargument::idFromQml(taskId);
    if (!parsed) return;
    const qint64 id = *parsed;
    // The task is copied out of _pending, which a reload can clear while the signature page is
    // open.
    std::optional<SignatureTask> task;
    for (const QList<SignatureTask>& tasks : std::as_const(_pending)) {
        for (const SignatureTask& t : tasks)
            if (t.id == id) task = t;
    }
    // An id that is no longer pending is ignored.
    if (!task) return;
    ActionOptions options;
    options.flag = &_signing;
    const QVariantMap argument{{QStringLiteral("task"), QVariant::fromValue(*task)}};
    runAction(
        QStringLiteral("Help signature"),
        [this, argument](Live live) -> QCoro::Task<> {
            const QVariant result = co_await live(Router::instance().toNamed(Routes::signature(), argument));
            // Another result, or none, leaves the page as it is.
            if (result.toString() == QLatin1String("refresh")) refreshDetails();
        },
        options);
}

void HelpDetailController::playVideo(const QString& url)
{
    // The address comes from media() already absolute, and no result is awaited.
    Router::instance().push(Routes::videoPlayer(), url);
}

} // namespace nestvale
