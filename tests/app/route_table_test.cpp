// The route table against its rows, written out here as test data: every
// registered route matches its row (page, bindings, transition, controller),
// opens with an argument as its callers pass it and with a bad one, and
// leaves nothing behind; and every route a page opens is registered.
#include "app_fixture.h"
#include "models/chat/conversation.h"
#include "models/content/feed_item.h"
#include "models/activity/activity_model.h"
#include "models/tenant.h"
#include "models/user_profile.h"
#include "platform/controller/controller.h"
#include "platform/feedback/feedback.h"
#include "platform/i18n/translations.h"
#include "platform/navigation/router.h"
#include "route_names.h"
#include "routes.h"
#include "support/async.h"
#include "support/qml_warnings.h"
#include "features/account_selection/account_selection_binding.h"
#include "features/partner/my_partner_applications_controller.h"
#include "features/partner/partner_application_controller.h"
#include "features/partner/partner_binding.h"
#include "features/partner/partner_selection_binding.h"
#include "features/partner/partner_selection_controller.h"
#include "features/partner/partner_tenant_selection_controller.h"
#include "features/partner/supplementary_materials_binding.h"
#include "features/partner/supplementary_materials_controller.h"
#include "features/activity/activity_list_binding.h"
#include "features/activity/activity_list_controller.h"
#include "features/activity/my_activities_binding.h"
#include "features/activity/my_activities_controller.h"
#include "features/activity/activity_detail_binding.h"
#include "features/activity/activity_detail_controller.h"
#include "features/activity/scanner_binding.h"
#include "features/activity/scanner_controller.h"
#include "features/account_selection/account_selection_controller.h"
#include "features/account_selection/service_account_selection_controller.h"
#include "features/auth/auth_binding.h"
#include "features/blocking/blocking_list_binding.h"
#include "features/blocking/blocking_list_controller.h"
#include "features/chat/chat_binding.h"
#include "features/chat/chat_controller.h"
#include "features/chat/customer_service_binding.h"
#include "features/chat/customer_service_controller.h"
#include "features/chat/notification_binding.h"
#include "features/chat/notification_controller.h"
#include "features/chat/session_list_binding.h"
#include "features/chat/session_list_controller.h"
#include "features/feed_detail/feed_detail_binding.h"
#include "features/feed_detail/feed_detail_controller.h"
#include "features/content_search_results/content_search_results_binding.h"
#include "features/content_search_results/content_search_results_controller.h"
#include "features/dashboard/dashboard_binding.h"
#include "features/dashboard/dashboard_controller.h"
#include "features/auth/forgot_password_binding.h"
#include "features/auth/forgot_password_controller.h"
#include "features/auth/login_controller.h"
#include "features/auth/register_controller.h"
#include "features/help/help_detail_binding.h"
#include "features/help/help_detail_controller.h"
#include "features/my_help_requests/my_help_requests_binding.h"
#include "features/my_help_requests/my_help_requests_controller.h"
#include "features/profile/profile_binding.h"
#include "features/questionnaire/questionnaire_binding.h"
#include "features/questionnaire/questionnaire_creation_controller.h"
#include "features/questionnaire/questionnaire_detail_controller.h"
#include "features/questionnaire/questionnaire_list_controller.h"
#include "features/questionnaire/questionnaire_statistics_controller.h"
#include "features/publish_tab/post_detail_binding.h"
#include "features/publishing/help_controller.h"
#include "features/publishing/post_form_controller.h"
#include "features/publishing/publishing_binding.h"
#include "features/profile/profile_edit_controller.h"
#include "features/geography/geography_binding.h"
#include "features/geography/geography_controller.h"
#include "features/language_setting/language_setting_binding.h"
#include "features/language_setting/language_setting_controller.h"
#include "features/registration/registration_binding.h"
#include "features/registration/service_account_registrations.h"
#include "features/splash/splash_binding.h"
#include "features/splash/splash_controller.h"
#include "features/terms/terms_binding.h"
#include "features/terms/terms_controller.h"
#include "features/video_player/video_player_binding.h"
#include "features/video_player/video_player_controller.h"
#include "features/case_list/case_list_binding.h"
#include "features/case_list/case_list_controller.h"
#include "features/custom_navigation/custom_navigation_binding.h"
#include "features/custom_navigation/custom_navigation_controller.h"
#include "features/info_management/info_management_binding.h"
#include "features/info_management/info_management_controller.h"
#include "features/work_hub/work_hub_binding.h"
#include "features/work_hub/work_hub_cards.h"
#include "features/work_activity/activity_creation_binding.h"
#include "features/work_activity/activity_creation_controller.h"
#include "features/work_activity/activity_detail_management_binding.h"
#include "features/work_activity/activity_detail_management_controller.h"
#include "features/work_activity/activity_management_binding.h"
#include "features/work_activity/activity_management_controller.h"
#include "features/tenant_profile/tenant_profile_binding.h"
#include "features/tenant_profile/tenant_profile_controller.h"
#include "features/tenant_profile/tenant_profile_edit_binding.h"
#include "features/tenant_profile/tenant_profile_edit_controller.h"
#include "features/tenant_search/generic_tenant_selection_binding.h"
#include "features/tenant_search/generic_tenant_selection_controller.h"
#include "features/tenant_search/tenant_search_binding.h"
#include "features/tenant_search/tenant_search_controller.h"
#include "features/verification/verification_binding.h"
#include "features/help_management/help_management_binding.h"
#include "features/help_management/help_management_controller.h"
#include "features/neighborhood_certification/neighborhood_certification_approval_controller.h"
#include "features/neighborhood_certification/neighborhood_certification_binding.h"
#include "features/neighborhood_certification/neighborhood_certification_controller.h"
// Staff and join applications.
#include "features/application_management/application_management_binding.h"
#include "features/application_management/staff_management_controller.h"
#include "features/position_management/position_management_binding.h"
#include "features/position_management/position_management_controller.h"
#include "features/tenant_verification/tenant_verification_binding.h"
#include "features/tenant_verification/tenant_verification_controller.h"
#include "features/help_processing/work_in_progress_detail_binding.h"
#include "features/help_processing/work_in_progress_detail_controller.h"
#include "features/signature/signature_binding.h"
#include "features/signature/signature_controller.h"
#include "models/help/help_item_model.h"
#include "models/help/signature_task.h"
#include "features/verification/verification_controller.h"
#include "features/appointment/appointment_bindings.h"
#include "features/appointment/appointment_personnel_controller.h"
#include "features/appointment/create_schedule_controller.h"
#include "features/appointment/my_appointments_controller.h"
#include "features/appointment/my_schedules_controller.h"
#include "features/appointment/schedule_selection_controller.h"
#include "models/appointment/appointment_personnel.h"
#include "features/partner/partner_binding.h"
#include "features/partner_review/partner_application_detail_controller.h"
#include "features/partner_review/partner_review_binding.h"
#include "features/partner_review/platform_partner_applications_controller.h"
#include "features/partner_review/platform_regional_partner_controller.h"

#include <QDirIterator>
#include <QFile>
#include <QMetaProperty>
#include <QPointer>
#include <QQuickItem>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using BindingFn = void (*)(ServiceRegistry&, const RouteContext&);
using test::AppTest;

/// One row of the table: what the route shows and how, and what a caller
/// hands it. `controller` is null for a page that holds none.
struct Row
{
    // The key that ties a row to its route. `rowOf` searches by it and returns the first match, so
    // each name may appear in one row only. The value comes from `Routes`, so a row follows its
    // constant if the route string changes.
    QString name;
    // The page's file name without folder or extension. The comparison appends ".qml", so
    // "SplashScreen" has to match a route whose page file is "SplashScreen.qml". Moving a page to
    // another folder does not affect this check; renaming the file does.
    QString page;
    // Plain function pointers, so that they can be compared by address with what the route stores.
    // Order counts, because the check goes index by index: the supplementary materials row lists
    // `PartnerBinding` first and its own binding second, and swapping them on one side fails. An
    // empty list, as for the contact page, demands a route with no bindings.
    std::vector<BindingFn> bindings;
    // Has no default value, so each row has to state its transition, even when that is
    // `Transition::Default`.
    Transition transition;
    // The least derived class that is accepted: the page's controller may be this class or a
    // subclass of it. Null is a demand too, not a skipped check, since the page must then expose
    // no live object as its `controller` property.
    const QMetaObject* controller;
    // Left out, it is an invalid QVariant, and that is what the router is given for a route whose
    // callers pass nothing.
    QVariant argument = {};
    // A value of the wrong type or with a part missing. Left out, it stays invalid and the second
    // opening of the route is skipped, so a row without one is opened once and a row with one
    // twice.
    QVariant badArgument = {};
};

// These two short names keep a row to a line or two. Other transitions, such as the video player's
// fade, are written out in their row.
constexpr auto RTL = Transition::RightToLeft;
constexpr auto Default = Transition::Default;

// `type` becomes the item's `contentType`: the feed and post detail rows pass "INFO", the help
// detail row "HELP". The id is 41, and the bad arguments of those rows are the same 41 as a bare
// number or string, so what is wrong with them is the type and not the id.
FeedItem sampleItem(const char* type)
{
    // Built through `fromJson`, so the sample takes the same path as an item parsed from JSON,
    // with times as ISO strings, instead of being filled field by field.
    return FeedItem::fromJson(QJsonObject{{"id", 41},
                                          {"createTime", "2026-05-01T10:00:00"},
                                          {"updateTime", "2026-05-01T10:00:00"},
                                          {"pubTime", "2026-05-01T10:00:00"},
                                          {"title", "公园清洁日"},
                                          {"contentType", type}});
}

// The chat row wraps this in a QVariant as a whole `Conversation`. Its bad argument is the string
// "9", equal to `chatTargetId` here, which checks that the page copes with a bare id where it
// expects the object.
Conversation sampleConversation()
{
    Conversation c;
    c.chatTargetId = u"9"_s;
    c.nickname = u"阿明"_s;
    c.ownerId = u"7"_s;
    c.ownerType = u"personal"_s;
    return c;
}

// Shared by three rows in three shapes: inside a `QList<Tenant>` for the tenant selection, under
// the key "tenant" of a map for customer service, and on its own for the profile editor. The bad
// argument in all three is the string "3", this tenant's id.
Tenant sampleTenant()
{
    return Tenant::fromJson(QJsonObject{{"id", 3}, {"tenantName", "栖谷社区中心"}});
}

// Has two different ids: 61 is the help item's own, 41 that of the content it belongs to. The
// work-in-progress row passes the item under the key "helpItem" and uses the bare number 61 as its
// bad argument.
HelpItemModel sampleHelp()
{
    return HelpItemModel::fromJson(QJsonObject{{"id", 61},
                                               {"createTime", "2026-05-01T10:00:00"},
                                               {"updateTime", "2026-05-01T10:00:00"},
                                               {"content", "需要陪同就医"},
                                               {"contentId", 41}});
}

// Built by assigning fields, unlike the samples made from JSON. The signature row passes it under
// the key "task", and its bad argument is the string "81", the task's id without the map or the
// task around it.
SignatureTask sampleTask()
{
    SignatureTask task;
    task.id = 81;
    task.signIdType = u"PUBLISHER"_s;
    task.signUserId = 7;
    task.mine = true;
    return task;
}

// The single source of expected values for the tests below. A newly registered route needs a row
// here, or both the matching test and the opening test stop at it; a row whose route is no longer
// registered fails the matching test.
const std::vector<Row>& table()
{
    // A local static, so the rows, with their JSON samples and QVariants, are built on the first
    // call and not during static initialisation. Fields are filled by position: name, page,
    // bindings, transition, controller, argument, bad argument. To give a bad argument, a row must
    // therefore give an argument as well. The partner application ids are written as `qint64`
    // because they are around 1.79e18, far above 2^53, where a double could no longer hold each
    // integer exactly.
    static const std::vector<Row> rows{
        {Routes::splash(), "SplashScreen", {SplashBinding::dependencies}, Default, &SplashController::staticMetaObject},
        {Routes::dashboard(), "DashboardScreen", {DashboardBinding::dependencies}, Default,
         &DashboardController::staticMetaObject},
        {Routes::myHelpRequests(), "MyHelpRequestsScreen", {MyHelpRequestsBinding::dependencies}, RTL,
         &MyHelpRequestsController::staticMetaObject},
        {Routes::myActivities(), "MyActivitiesView", {MyActivitiesBinding::dependencies}, RTL,
         &MyActivitiesController::staticMetaObject},
        // The hub's controller is its card table, which reads the session and the router.
        {Routes::work(), "WorkHubScreen", {WorkHubBinding::dependencies}, Default, &WorkHubCards::staticMetaObject},
        {Routes::infoManagement(), "InfoManagementScreen", {InfoManagementBinding::dependencies}, RTL,
         &InfoManagementController::staticMetaObject},
        {Routes::caseList(), "CaseListScreen", {CaseListBinding::dependencies}, RTL,
         &CaseListController::staticMetaObject},
        {Routes::customNavigation(), "CustomNavigationScreen", {CustomNavigationBinding::dependencies}, RTL,
         &CustomNavigationController::staticMetaObject},
        {Routes::workActivityManagement(), "ActivityManagementView", {ActivityManagementBinding::dependencies}, RTL,
         &ActivityManagementController::staticMetaObject},
        {Routes::workActivityCreation(), "ActivityCreationView", {ActivityCreationBinding::dependencies}, RTL,
         &ActivityCreationController::staticMetaObject},
        {Routes::workActivityDetailManagement(), "ActivityDetailManagementView",
         {ActivityDetailManagementBinding::dependencies}, RTL, &ActivityDetailManagementController::staticMetaObject,
         QVariant::fromValue(ActivityModel::fromJson(QJsonObject{{"id", 12}, {"title", "手工坊"}})), u"12"_s},
        {Routes::activityList(), "ActivityListView", {ActivityListBinding::dependencies}, RTL,
         &ActivityListController::staticMetaObject},
        {Routes::activityDetail(), "ActivityDetailView", {ActivityDetailBinding::dependencies}, RTL,
         &ActivityDetailController::staticMetaObject, qint64(12), u"十二"_s},
        {Routes::chat(), "ChatScreen", {ChatBinding::dependencies}, RTL, &ChatController::staticMetaObject,
         QVariant::fromValue(sampleConversation()), u"9"_s},
        {Routes::sessionList(), "SessionListScreen", {SessionListBinding::dependencies}, RTL,
         &SessionListController::staticMetaObject},
        {Routes::accountSelection(), "AccountSelectionScreen", {AccountSelectionBinding::dependencies}, Default,
         &AccountSelectionController::staticMetaObject},
        {Routes::selection(), "SelectionScreen", {AuthBinding::dependencies}, Default,
         &LoginController::staticMetaObject},
        {Routes::feedDetail(), "FeedDetailScreen", {FeedDetailBinding::dependencies}, RTL,
         &FeedDetailController::staticMetaObject, QVariant::fromValue(sampleItem("INFO")), qint64(41)},
        {Routes::helpDetail(), "HelpDetailScreen", {HelpDetailBinding::dependencies}, RTL,
         &HelpDetailController::staticMetaObject, QVariant::fromValue(sampleItem("HELP")), u"41"_s},
        {Routes::login(), "LoginScreen", {AuthBinding::dependencies}, Default, &LoginController::staticMetaObject},
        {Routes::register_(), "RegisterScreen", {AuthBinding::dependencies}, Default,
         &RegisterController::staticMetaObject},
        {Routes::forgotPassword(), "ForgotPasswordScreen", {ForgotPasswordBinding::dependencies}, Default,
         &ForgotPasswordController::staticMetaObject},
        {Routes::profileEdit(), "ProfileEditScreen", {ProfileBinding::dependencies}, Default,
         &ProfileEditController::staticMetaObject, QVariant::fromValue(UserProfile::empty()), u"7"_s},
        {Routes::verification(), "VerificationScreen", {VerificationBinding::dependencies}, Default,
         &VerificationController::staticMetaObject},
        {Routes::createPost(), "CreatePostPage", {CreatePostBinding::dependencies}, Default,
         &CreatePostController::staticMetaObject},
        {Routes::createHelp(), "CreateHelpScreen", {HelpBinding::dependencies}, Default,
         &HelpController::staticMetaObject},
        {Routes::postDetail(), "PostDetailScreen", {PostDetailBinding::dependencies}, RTL, nullptr,
         QVariant::fromValue(sampleItem("INFO")), u"41"_s},
        {Routes::videoPlayer(), "VideoPlayerScreen", {VideoPlayerBinding::dependencies}, Transition::Fade,
         &VideoPlayerController::staticMetaObject, u"https://example.invalid/clip.mp4"_s, qint64(5)},
        {Routes::groupAccountRegister(), "GroupAccountRegisterScreen", {GroupAccountRegisterBinding::dependencies},
         Default, &GroupAccountRegisterController::staticMetaObject},
        {Routes::businessAccountRegister(), "BusinessTenantRegisterScreen",
         {BusinessTenantRegisterBinding::dependencies}, Default, &BusinessTenantRegisterController::staticMetaObject},
        {Routes::organizationRegister(), "OrganizationRegisterScreen", {OrganizationRegisterBinding::dependencies},
         Default, &OrganizationRegisterController::staticMetaObject},
        {Routes::serviceAccountSelection(), "ServiceAccountSelectionScreen",
         {ServiceAccountSelectionBinding::dependencies}, Default,
         &ServiceAccountSelectionController::staticMetaObject},
        {Routes::geographySelection(), "GeographyScreen", {GeographyBinding::dependencies}, Default,
         &GeographyController::staticMetaObject},
        {Routes::tenantSelection(), "TenantSelectionScreen", {HelpBinding::dependencies}, Default,
         &TenantSelectionController::staticMetaObject, QVariant::fromValue(QList<Tenant>{sampleTenant()}),
         u"3"_s},
        {Routes::contentSearchResults(), "ContentSearchResultsScreen", {ContentSearchResultsBinding::dependencies},
         RTL, &ContentSearchResultsController::staticMetaObject, QVariantMap{{"keyword", u"社区"_s}}, qint64(7)},
        {Routes::scanner(), "ScannerView", {ScannerBinding::dependencies}, Default,
         &ScannerController::staticMetaObject},
        {Routes::languageSetting(), "LanguageSettingScreen", {LanguageSettingBinding::dependencies}, RTL,
         &LanguageSettingController::staticMetaObject},
        {Routes::questionnaireList(), "QuestionnaireListView", {QuestionnaireListBinding::dependencies}, RTL,
         &QuestionnaireListController::staticMetaObject, QVariantMap{{"tenantId", 3}}, u"社区"_s},
        {Routes::questionnaireCreate(), "QuestionnaireCreationView", {QuestionnaireCreationBinding::dependencies},
         RTL, &QuestionnaireCreationController::staticMetaObject},
        {Routes::questionnaireDetail(), "QuestionnaireDetailView", {QuestionnaireDetailBinding::dependencies}, RTL,
         &QuestionnaireDetailController::staticMetaObject, qint64(5), u"五"_s},
        {Routes::questionnaireStatistics(), "QuestionnaireStatisticsView",
         {QuestionnaireStatisticsBinding::dependencies}, RTL, &QuestionnaireStatisticsController::staticMetaObject,
         qint64(5), QVariantMap{}},
        {Routes::myQuestionnaires(), "MyQuestionnairesView", {MyQuestionnairesBinding::dependencies}, RTL,
         &MyQuestionnairesController::staticMetaObject},
        {Routes::terms(), "TermsScreen", {TermsBinding::dependencies}, RTL, &TermsController::staticMetaObject},
        {Routes::blocking(), "BlockingScreen", {BlockingListBinding::dependencies}, RTL,
         &BlockingListController::staticMetaObject},
        {Routes::notification(), "NotificationScreen", {NotificationBinding::dependencies}, RTL,
         &NotificationController::staticMetaObject},
        {Routes::casePublish(), "CasePublishScreen", {CasePublishBinding::dependencies}, RTL,
         &CasePublishController::staticMetaObject},
        {Routes::contactUs(), "ContactUsScreen", {}, RTL, nullptr},
        {Routes::customerService(), "CustomerServiceScreen", {CustomerServiceBinding::dependencies}, RTL,
         &CustomerServiceController::staticMetaObject,
         QVariantMap{{"tenantId", 3}, {"tenant", QVariant::fromValue(sampleTenant())}}, u"3"_s},
        {Routes::helpManagement(), "HelpManagementScreen", {HelpManagementBinding::dependencies}, RTL,
         &HelpManagementController::staticMetaObject},
        {Routes::workInProgressDetail(), "WorkInProgressDetailScreen", {WorkInProgressDetailBinding::dependencies},
         RTL, &WorkInProgressDetailController::staticMetaObject,
         QVariantMap{{"helpItem", QVariant::fromValue(sampleHelp())}}, qint64(61)},
        {Routes::signature(), "SignatureScreen", {SignatureBinding::dependencies}, RTL,
         &SignatureController::staticMetaObject, QVariantMap{{"task", QVariant::fromValue(sampleTask())}},
         u"81"_s},
        // The organisation directory and profile.
        {Routes::tenantSearch(), "TenantSearchScreen", {TenantSearchBinding::dependencies}, Default,
         &TenantSearchController::staticMetaObject, QVariantMap{{"keyword", u"街坊"_s}}, qint64(5)},
        {Routes::genericTenantSelection(), "GenericTenantSelectionScreen",
         {GenericTenantSelectionBinding::dependencies}, RTL, &GenericTenantSelectionController::staticMetaObject},
        {Routes::tenantProfile(), "TenantProfileScreen", {TenantProfileBinding::dependencies}, Default,
         &TenantProfileController::staticMetaObject, qint64(3), u"三"_s},
        {Routes::tenantProfileEdit(), "TenantProfileEditScreen", {TenantProfileEditBinding::dependencies}, Default,
         &TenantProfileEditController::staticMetaObject, QVariant::fromValue(sampleTenant()), u"3"_s},
        // Organisation verification, positions and neighbourhood certification.
        {Routes::tenantVerification(), "TenantVerificationScreen", {TenantVerificationBinding::dependencies}, RTL,
         &TenantVerificationController::staticMetaObject},
        {Routes::positionManagement(), "PositionManagementScreen", {PositionManagementBinding::dependencies}, RTL,
         &PositionManagementController::staticMetaObject},
        {Routes::neighborhoodCertification(), "NeighborhoodCertificationScreen",
         {NeighborhoodCertificationBinding::dependencies}, RTL, &NeighborhoodCertificationController::staticMetaObject},
        {Routes::neighborhoodCertificationApproval(), "NeighborhoodCertificationApprovalScreen",
         {NeighborhoodCertificationApprovalBinding::dependencies}, RTL,
         &NeighborhoodCertificationApprovalController::staticMetaObject},
        // Appointments and schedules.
        {Routes::appointmentPersonnel(), "AppointmentPersonnelScreen", {AppointmentPersonnelBinding::dependencies},
         RTL, &AppointmentPersonnelController::staticMetaObject, qint64(3), u"3"_s},
        {Routes::scheduleSelection(), "ScheduleSelectionScreen", {ScheduleSelectionBinding::dependencies}, RTL,
         &ScheduleSelectionController::staticMetaObject,
         QVariantMap{{"tenantId", qint64(3)}, {"personnel", QVariant::fromValue(AppointmentPersonnel{})}},
         QVariantMap{{"tenantId", qint64(3)}}},
        {Routes::myAppointments(), "MyAppointmentsScreen", {MyAppointmentsBinding::dependencies}, RTL,
         &MyAppointmentsController::staticMetaObject},
        {Routes::mySchedules(), "MySchedulesScreen", {MySchedulesBinding::dependencies}, RTL,
         &MySchedulesController::staticMetaObject},
        {Routes::createSchedule(), "CreateScheduleScreen", {CreateScheduleBinding::dependencies}, RTL,
         &CreateScheduleController::staticMetaObject},
        // The platform operator's partner review.
        {Routes::platformPartnerHub(), "PlatformPartnerHubScreen", {PlatformPartnerHubBinding::dependencies}, RTL,
         nullptr},
        {Routes::partnerApplications(), "PlatformPartnerApplicationsScreen", {PartnerBinding::dependencies}, RTL,
         &PlatformPartnerApplicationsController::staticMetaObject},
        {Routes::platformRegionalPartnerApplications(), "PlatformRegionalPartnerScreen",
         {PartnerBinding::dependencies, PlatformRegionalPartnerBinding::dependencies}, RTL,
         &PlatformRegionalPartnerController::staticMetaObject},
        {Routes::partnerApplication(), "PartnerApplicationDetailScreen", {PartnerApplicationDetailBinding::dependencies},
         RTL, &PartnerApplicationDetailController::staticMetaObject,
         QVariantMap{{"id", qint64(1790000000000040001)}, {"type", u"INVESTMENT"_s}}, u"四十"_s},
        // Staff and join applications.
        {Routes::applicationManagement(), "ApplicationManagementScreen", {ApplicationManagementBinding::dependencies},
         RTL, &StaffManagementController::staticMetaObject},
        // The partner programmes, the applicant's side.
        {Routes::partnerSelection(), "PartnerSelectionScreen", {PartnerSelectionBinding::dependencies}, RTL,
         &PartnerSelectionController::staticMetaObject},
        {Routes::partnerInvestmentInfo(), "InvestmentPartnerInfoScreen", {InvestmentPartnerInfoBinding::dependencies},
         RTL, nullptr},
        {Routes::partnerRegionalInfo(), "RegionalPartnerInfoScreen", {RegionalPartnerInfoBinding::dependencies}, RTL,
         nullptr},
        {Routes::partnerApplyInvestment(), "PartnerApplicationScreen", {PartnerBinding::dependencies}, RTL,
         &PartnerApplicationController::staticMetaObject},
        {Routes::partnerApplyRegional(), "PartnerApplicationScreen", {PartnerBinding::dependencies}, RTL,
         &PartnerApplicationController::staticMetaObject},
        {Routes::partnerTenantSelection(), "PartnerTenantSelectionScreen", {PartnerBinding::dependencies}, RTL,
         &PartnerTenantSelectionController::staticMetaObject},
        {Routes::myPartnerApplications(), "MyPartnerApplicationsScreen", {PartnerBinding::dependencies}, RTL,
         &MyPartnerApplicationsController::staticMetaObject},
        {Routes::partnerSupplementaryMaterials(), "SupplementaryMaterialsScreen",
         {PartnerBinding::dependencies, SupplementaryMaterialsBinding::dependencies}, RTL,
         &SupplementaryMaterialsController::staticMetaObject,
         QVariantMap{{"id", qint64(1790000000000040007)}, {"type", u"INVESTMENT"_s}}, QVariantMap{{"type", u"REGIONAL"_s}}},
    };
    // The vector is never changed after it is built and lives until the program ends, so the
    // pointers that `rowOf` hands out stay valid throughout the tests.
    return rows;
}

/// Routes that pages already offer and whose pages are still to be built.
/// Each leaves this list when its page is registered; until then the router
/// tells the user the feature is coming instead of doing nothing.
const QStringList& stillToBuild()
{
    // While this list is empty, no route is excused: each one that a page opens must be
    // registered. A name added here is excused from that check, but must then be unregistered and
    // must produce the "coming soon" message, so an entry cannot outlive the building of its page.
    static const QStringList names{
    };
    return names;
}

// Returns a pointer into the static table, which the caller must not delete. Null means that no
// row has this name; the callers assert on it before they read the row.
const Row* rowOf(const QString& name)
{
    // A linear search is enough for a table of this size, and it leaves the rows free to be
    // grouped by feature instead of sorted by name.
    for (const Row& row : table())
        if (row.name == name) return &row;
    return nullptr;
}

/// Routes whose page moves on by itself once it is shown.
bool leavesByItself(const QString& name)
{
    // `openAndClose` asks this twice. For such a route, finding another page on top is not taken
    // for a refusal, and the test does not go back by hand but waits for the page to leave. A
    // further page that moves on by itself has to be added here, or its opening with a good
    // argument may be reported as a page that closed itself.
    return name == Routes::splash();
}

// Compares in both directions: each registered route is looked up in the table, then each row
// among the registered names. A route without a row, or with the wrong number of bindings, ends
// the test at once, while a wrong page or transition is recorded and the loop goes on.
TEST(RouteTableTest, EveryRegisteredRouteMatchesItsRowAndEveryRowIsRegistered)
{
    // Keeps the names in the order of registration, repeats included, because the reverse lookup
    // and the duplicate check after the loop both need them.
    QStringList registered;
    for (const RouteDefinition& route : AppRoutes::routes()) {
        // Adds the route's name to each failure in this pass of the loop. Without it, a message
        // about a transition or a binding would not say which route it belongs to.
        SCOPED_TRACE(route.name.toStdString());
        registered << route.name;
        const Row* row = rowOf(route.name);
        // Has to be an ASSERT, since the lines below read through the pointer.
        ASSERT_NE(row, nullptr) << "a registered route has no row in this table";
        EXPECT_EQ(route.page.fileName(), row->page + u".qml"_s);
        EXPECT_EQ(route.transition, row->transition);
        // Equal sizes are asserted before the loop, which uses one index for both vectors; with a
        // shorter row, `row->bindings[i]` would read past its end.
        ASSERT_EQ(route.bindings.size(), row->bindings.size());
        for (size_t i = 0; i < route.bindings.size(); ++i) {
            // `target` gives a pointer to the stored function only if the stored type is exactly
            // `BindingFn`, and null for anything else, such as a lambda. Bindings therefore have
            // to be registered as plain functions, because a lambda that calls the right one could
            // not be compared.
            const BindingFn* fn = route.bindings[i].target<BindingFn>();
            ASSERT_NE(fn, nullptr) << "binding " << i << " is not a plain binding function";
            // Compares function addresses, so it proves that this very binding is registered at
            // this position, not merely one that behaves alike.
            EXPECT_EQ(*fn, row->bindings[i]) << "binding " << i;
        }
    }
    // The opposite direction: it finds rows left behind after their route was removed or renamed.
    // It does not stop at the first, so one run reports them all.
    for (const Row& row : table())
        EXPECT_TRUE(registered.contains(row.name)) << row.name.toStdString() << " is not registered";
    // `removeDuplicates` returns how many entries it took out, so zero means that no name was
    // registered twice. The names a, b, a would give 1.
    EXPECT_EQ(registered.removeDuplicates(), 0);
}

/// Every route name that a page or controller uses, from the sources:
/// `Routes::name()` in C++ and `Routes.name` in QML.
QStringList routesUsedByPages()
{
    // An instance is needed because the route strings are read as properties through the meta
    // object, and reading a property takes an object.
    Routes names;
    const QMetaObject* meta = names.metaObject();
    // Captures the member name after `Routes::` or `Routes.`, so both `Routes::feedDetail()` and
    // `Routes.feedDetail` give "feedDetail". The underscore is in the set for names such as
    // `register_`. This is a search in plain text, not a parser: a mention inside a comment counts
    // as a use, and `AppRoutes::routes` matches as well, which is why the captured name is looked
    // up below before it is trusted.
    static const QRegularExpression use(uR"(Routes(?:::|\.)([A-Za-z_]+)\b)"_s);
    QStringList used;
    // Walks all levels below src/features in the source tree, whose place is compiled in through
    // `NESTVALE_SOURCE_DIR`. The test therefore needs the sources present when it runs, and a
    // route opened from code outside that folder is not seen here.
    QDirIterator it(QStringLiteral(NESTVALE_SOURCE_DIR "/src/features"), {u"*.cpp"_s, u"*.h"_s, u"*.qml"_s},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // A file that cannot be read is passed over without a failure. If that happened to the
        // whole tree the list would come back empty, which the calling test guards against by
        // asking for a route it knows to be in use.
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& m : use.globalMatch(text)) {
            // `indexOfProperty` takes a C string. The temporary byte array behind `constData()`
            // lives until the end of this statement, which is long enough for the call; keeping
            // the pointer in a variable for later would leave it dangling.
            const int index = meta->indexOfProperty(m.captured(1).toLatin1().constData());
            if (index < 0) continue; // a helper that fills a ":param" in
            // Turns the member's name into the route string it stands for, because the router
            // knows routes by that string and not by the C++ or QML name.
            const QString route = meta->property(index).read(&names).toString();
            // A route opened from several pages is kept once, so a missing one appears once in the
            // failure message.
            if (!used.contains(route)) used << route;
        }
    }
    return used;
}

TEST(RouteTableTest, EveryRouteThatAPageOpensIsRegistered)
{
    // This test has no fixture that starts the app, so it installs the routes itself. Without
    // this, `has` below would answer from whatever routes the router held before.
    Router::instance().setRoutes(AppRoutes::routes());
    const QStringList used = routesUsedByPages();
    // Keeps the test from passing on nothing: with a wrong source path or a broken pattern the
    // list would be empty, no route would be missing, and the check below would succeed.
    ASSERT_TRUE(used.contains(Routes::feedDetail())) << "the source scan found nothing";
    QStringList missing;
    // Gathers the missing routes first and fails once with the whole list, instead of stopping at
    // the first.
    for (const QString& route : used)
        if (!Router::instance().has(route) && !stillToBuild().contains(route)) missing << route;
    EXPECT_TRUE(missing.isEmpty()) << "opened by a page, registered by nobody: "
                                   << missing.join(u", "_s).toStdString();
    for (const QString& route : stillToBuild()) {
        EXPECT_FALSE(Router::instance().has(route)) << route.toStdString() << " is built now: take it off the list";
        // Until it is, a tap on it says so.
        Feedback::instance().clearHistory();
        // Pushing an unknown route must report failure to the caller as well as tell the user. The
        // message history was cleared just before, so the single entry expected below can only
        // come from this push.
        EXPECT_FALSE(Router::instance().push(route));
        // Exactly one message: none would leave the tap without an answer, two would show it
        // twice. The ASSERT also protects the access to element 0 on the next line.
        ASSERT_EQ(Feedback::instance().snackbarHistory().size(), 1);
        // `second` holds the message text. It is compared with the translation of the key and not
        // with a fixed wording, so the check holds in whichever language is active.
        EXPECT_EQ(Feedback::instance().snackbarHistory()[0].second, tr_(u"feature_coming_soon"_s));
    }
}

// Opens routes over one running dashboard. The router and the service registry are singletons that
// carry their state from one opening to the next, so each opening has to end back on the
// dashboard; otherwise the next one would start from a different stack and its depth comparison
// would mean something else.
class RouteOpeningTest : public AppTest
{
protected:
    /// Opens `path` with `argument` over the dashboard and checks the page,
    /// its controller and that closing it leaves nothing alive.
    void openAndClose(const Row& row, const QVariant& argument, bool expectController)
    {
        Router& router = Router::instance();
        ServiceRegistry& registry = ServiceRegistry::instance();
        // Taken before the push and used as the measure of "closed": the stack must return to this
        // depth, whether the test goes back or the page leaves by itself.
        const int depthBefore = router.depth();
        // An ASSERT in a helper leaves only the helper. A route that cannot be pushed is recorded
        // as a failure, and the caller's loop still goes on to the next route.
        ASSERT_TRUE(router.push(row.name, argument));
        // Read before any event is processed. After the spin below the page may have closed
        // itself, and the top id would then belong to the page underneath. The id also tells two
        // openings of the same route apart, which the name could not do.
        const ServiceRegistry::RouteId id = router.topRouteId();
        test::spin(50ms);
        // Shared by the early return and the normal end, so that both report QML warnings and both
        // leave the dashboard on top. `offAll` is skipped when the dashboard is already showing,
        // which keeps the existing one instead of building it again for each route.
        const auto backToTheDashboard = [&] {
            EXPECT_TRUE(test::qmlWarnings().isEmpty()) << test::qmlWarnings().join(u'\n').toStdString();
            if (router.currentRoute() != Routes::dashboard()) router.offAll(Routes::dashboard());
            test::spin(30ms);
        };
        // On a loaded machine a page that refuses a bad argument may have
        // closed itself already: there is nothing of it left to look at.
        if (!leavesByItself(row.name) && router.topRouteId() != id) {
            // The same early closing is judged by the argument: with a bad one it is an accepted
            // answer, with the one that callers really pass it is a failure.
            EXPECT_FALSE(expectController) << "the page closed itself with its callers' argument";
            // A page that refused its argument must have removed just itself: the depth is back
            // where it was, and the registry holds nothing more under its route id.
            EXPECT_EQ(router.depth(), depthBefore);
            EXPECT_TRUE(registry.instancesOwnedBy(id).empty());
            backToTheDashboard();
            return;
        }
        QQuickItem* page = router.currentPage();
        ASSERT_NE(page, nullptr);
        // A page that failed to build can still leave an item on top, so a non-null page is not
        // enough; the error view is recognised by its object name. This applies to bad arguments
        // too: a page may close or show something else, but it must not fail to build.
        EXPECT_NE(page->objectName(), u"errorView"_s) << "the page did not build";

        // Kept as a QVariant because two outcomes have to be told apart: an invalid value means
        // that the page has no `controller` property at all, while a valid one may still hold a
        // null object. For a page without a controller, either is accepted below.
        const QVariant held = page->property("controller");
        // A QPointer turns null when its object is destroyed, so reading it after the events
        // processed below cannot reach a deleted controller.
        QPointer<QObject> controller = held.value<QObject*>();
        // Copied while the page is open. Once the route is closed the registry should list nothing
        // for this id, and there would be no way left to learn which objects have to be gone.
        const std::vector<ServiceRegistry::OwnedInstance> owned = registry.instancesOwnedBy(id);
        // There are three cases. A row with a controller, opened properly, must have a live one of
        // the right class. A row without one must show none. A row with a controller but a bad
        // argument falls through both branches, because the page is then free to have a controller
        // or not.
        if (row.controller && expectController) {
            ASSERT_NE(controller, nullptr) << "the page holds no live controller";
            // `inherits` is true for the class itself and for its subclasses, so a page may use a
            // more specialised controller than its row names.
            EXPECT_TRUE(controller->metaObject()->inherits(row.controller))
                << controller->metaObject()->className() << " in place of " << row.controller->className();
        } else if (!row.controller) {
            EXPECT_TRUE(!held.isValid() || controller.isNull()) << "the table gives this page no controller";
        }
        // Whatever the registry's owner, the page that holds the controller is the route it closes.
        if (auto* own = qobject_cast<Controller*>(controller.data())) {
            // A controller that closes its page by route id needs the id of this opening. With
            // another one it could close the wrong page or none.
            EXPECT_EQ(own->ownRoute(), id) << "the controller does not know its page's route";
        }
        const bool ownedByRoute =
            std::any_of(owned.begin(), owned.end(), [&](const auto& o) { return o.object == controller; });
        // Watches each object the route owned without keeping it alive; a pointer that shares
        // ownership would itself prevent the deletion that is being checked. Entries without a
        // QObject are left out, since there is nothing to watch.
        std::vector<QPointer<QObject>> built;
        for (const auto& o : owned)
            if (o.object) built.emplace_back(o.object);

        // A page may close itself on a bad argument; otherwise the user goes back.
        test::spin(200ms);
        // Goes back only while this opening is still on top. If the page closed itself during the
        // spin, the dashboard is on top, and another `back()` would act on that instead.
        if (!leavesByItself(row.name) && router.topRouteId() == id) router.back();
        // Polls for up to two seconds instead of checking at once, because closing may take
        // several turns of the event loop and the splash page leaves in its own time.
        EXPECT_TRUE(test::waitUntil([&] { return router.depth() == depthBefore; }, 2s));
        EXPECT_TRUE(registry.instancesOwnedBy(id).empty());
        // An empty registry shows only that the objects were let go of, not that they were
        // destroyed. This waits until each watched pointer is null. A route that owned no object
        // passes at the first look, as `all_of` is true for an empty vector.
        EXPECT_TRUE(test::waitUntil(
            [&] {
                // Objects released with `deleteLater` are destroyed only when their deferred
                // delete event is handled, so those events are run on each poll before the
                // pointers are read.
                test::runDeferredDeletes();
                return std::all_of(built.begin(), built.end(), [](const auto& p) { return p.isNull(); });
            },
            2s))
            << "an instance of the closed route is still alive";
        if (controller && !ownedByRoute) {
            EXPECT_FALSE(controller.isNull()) << "a controller of the whole run went with one route";
        }
        backToTheDashboard();
    }
};

// Goes through the registered routes in their order, all in one app run, so anything left behind
// by one route can also show up in a later one. Each route is opened with its proper argument
// first and its bad one second.
TEST_F(RouteOpeningTest, EveryRouteOpensWithItsCallersArgumentAndWithABadOne)
{
    // The dashboard is the floor that each route is opened over and returned to. It is also one of
    // the routes in the loop, and is then pushed as a second page on top of itself.
    build(Routes::dashboard());
    test::spin(30ms);
    QStringList failures;
    // Collects build failures that the router reports by signal, including those of a page that is
    // gone again before `openAndClose` can look at it. The lambda holds a reference to the local
    // list, so the connection must not outlive this test.
    QObject::connect(&Router::instance(), &Router::pageFailed, &Router::instance(),
                     [&](const QString& route, const QString& message) { failures << route + u": "_s + message; });
    for (const RouteDefinition& route : AppRoutes::routes()) {
        const Row* row = rowOf(route.name);
        ASSERT_NE(row, nullptr) << route.name.toStdString();
        {
            SCOPED_TRACE(route.name.toStdString() + " as its callers open it");
            // `true` demands a live controller where the row names one, and makes it a failure if
            // the page closes itself.
            openAndClose(*row, row->argument, true);
        }
        // Tests for an invalid QVariant, not for an empty value. The questionnaire statistics row
        // has an empty `QVariantMap` as its bad argument, which is valid and is therefore opened.
        if (row->badArgument.isValid()) {
            SCOPED_TRACE(route.name.toStdString() + " with a bad argument");
            // `false` lifts the demands for a controller and for staying open. The rest still
            // holds: the page must build, raise no QML warnings, and leave no owned instance alive
            // once closed.
            openAndClose(*row, row->badArgument, false);
        }
    }
    // The two nulls stand for any receiver and any slot, so this drops every connection to the
    // router's `pageFailed` signal. The router lives on after the test, while the list that the
    // lambda writes to does not.
    QObject::disconnect(&Router::instance(), &Router::pageFailed, nullptr, nullptr);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u"\n"_s).toStdString();
}

} // namespace
