/*
 * Maps each route name to the page it opens. An entry holds the path, the QML file, the binding
 * functions that register what the page needs, the transition, and the properties handed to the
 * page. Most entries go through pageRoute, which names the page's controller type; the others
 * spell out the fields, either because the page has no single controller or because its properties
 * need a function. The paths come from Routes, so this table and the code that navigates share one
 * spelling. The table is built once and then read through a const reference.
 */
#include "routes.h"

#include "config/app_config.h"
#include "platform/navigation/router.h"
#include "features/account_selection/account_selection_binding.h"
#include "features/activity/activity_list_binding.h"
#include "features/activity/activity_list_controller.h"
#include "features/activity/my_activities_binding.h"
#include "features/activity/my_activities_controller.h"
#include "features/activity/activity_detail_binding.h"
#include "features/activity/activity_detail_controller.h"
#include "features/activity/scanner_binding.h"
#include "features/activity/scanner_controller.h"
#include "features/work_activity/activity_creation_binding.h"
#include "features/work_activity/activity_creation_controller.h"
#include "features/work_activity/activity_detail_management_binding.h"
#include "features/work_activity/activity_detail_management_controller.h"
#include "features/work_activity/activity_management_binding.h"
#include "features/work_activity/activity_management_controller.h"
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
#include "features/verification/verification_binding.h"
#include "features/verification/verification_controller.h"
// The work hub and the organisation's tools.
#include "features/case_list/case_list_binding.h"
#include "features/case_list/case_list_controller.h"
#include "features/custom_navigation/custom_navigation_binding.h"
#include "features/custom_navigation/custom_navigation_controller.h"
#include "features/info_management/info_management_binding.h"
#include "features/info_management/info_management_controller.h"
#include "features/work_hub/work_hub_binding.h"
#include "features/work_hub/work_hub_cards.h"
// Help management, processing and signatures.
#include "features/help_management/help_management_binding.h"
#include "features/help_management/help_management_controller.h"
#include "features/neighborhood_certification/neighborhood_certification_approval_controller.h"
#include "features/neighborhood_certification/neighborhood_certification_binding.h"
#include "features/neighborhood_certification/neighborhood_certification_controller.h"
#include "features/position_management/position_management_binding.h"
#include "features/position_management/position_management_controller.h"
#include "features/tenant_verification/tenant_verification_binding.h"
#include "features/tenant_verification/tenant_verification_controller.h"
#include "features/help_processing/work_in_progress_detail_binding.h"
#include "features/help_processing/work_in_progress_detail_controller.h"
#include "features/signature/signature_binding.h"
#include "features/signature/signature_controller.h"
// Staff and join applications.
#include "features/application_management/application_management_binding.h"
// The organisation directory and profile.
#include "features/tenant_profile/tenant_profile_binding.h"
#include "features/tenant_profile/tenant_profile_controller.h"
#include "features/tenant_profile/tenant_profile_edit_binding.h"
#include "features/tenant_profile/tenant_profile_edit_controller.h"
#include "features/tenant_search/generic_tenant_selection_binding.h"
#include "features/tenant_search/generic_tenant_selection_controller.h"
#include "features/tenant_search/tenant_search_binding.h"
#include "features/tenant_search/tenant_search_controller.h"
// Appointments and schedules.
#include "features/appointment/appointment_bindings.h"
#include "features/appointment/appointment_personnel_controller.h"
#include "features/appointment/create_schedule_controller.h"
#include "features/appointment/my_appointments_controller.h"
#include "features/appointment/my_schedules_controller.h"
#include "features/appointment/schedule_selection_controller.h"
// The platform operator's partner review.
#include "features/partner/partner_binding.h"
#include "features/partner_review/partner_application_detail_controller.h"
#include "features/partner_review/partner_review_binding.h"
#include "features/partner_review/platform_partner_applications_controller.h"
#include "features/partner_review/platform_regional_partner_controller.h"
// The partner programmes, the applicant's side.
#include "features/partner/my_partner_applications_controller.h"
#include "features/partner/partner_application_controller.h"
#include "features/partner/partner_selection_binding.h"
#include "features/partner/partner_selection_controller.h"
#include "features/partner/partner_tenant_selection_controller.h"
#include "features/partner/supplementary_materials_binding.h"
#include "features/partner/supplementary_materials_controller.h"

namespace nestvale {

// Turns a path below the QML module's resource root into a full URL:
// "features/terms/TermsScreen.qml" gives "qrc:/Nestvale/features/terms/TermsScreen.qml". Pass the
// path without a leading slash, since the prefix already ends in one. The compiler does not check
// that the file exists, so when a QML file is moved or renamed, its string in the table must
// follow; otherwise the mistake shows up when the page is loaded.
QUrl AppRoutes::page(const char* relativePath)
{
    // The text is parsed as a URL, so characters with a meaning there, such as "#", "?" or "%",
    // would not be taken as part of a file name. Keep QML file names to plain letters and digits.
    return QUrl(QStringLiteral("qrc:/Nestvale/") + QString::fromUtf8(relativePath));
}

// Returns the same table on every call, by reference and without a copy. It lives until the
// program ends, so callers may keep references to its entries. Nothing can be added after the
// first call: a new page needs a Routes name, the includes for its binding and controller, and an
// entry here.
const std::vector<RouteDefinition>& AppRoutes::routes()
{
    // Being local to the function, the table is built on the first call, and C++ guarantees that
    // this happens once even with several threads. Nothing depends on the initialisation order of
    // globals in other files. Entries in braces give path, page URL, bindings, transition and page
    // properties in that order; an empty {} at the end means no page properties. A page may list
    // two bindings, as the regional partner review does, and one binding or controller may serve
    // several routes: both partner application forms use PartnerApplicationController. The
    // initialiser list copies its entries into the vector, so RouteDefinition has to stay
    // copyable.
    static const std::vector<RouteDefinition> table{
        pageRoute<SplashController>(Routes::splash(), "features/splash/SplashScreen.qml", {SplashBinding::dependencies}),
        {Routes::dashboard(), page("features/dashboard/DashboardScreen.qml"), {DashboardBinding::dependencies},
         Transition::Default, DashboardBinding::pageProperties},
        pageRoute<AccountSelectionController>(Routes::accountSelection(),
                                              "features/account_selection/AccountSelectionScreen.qml",
                                              {AccountSelectionBinding::dependencies}),
        pageRoute<LoginController>(Routes::selection(), "features/auth/SelectionScreen.qml",
                                   {AuthBinding::dependencies}),
        pageRoute<LoginController>(Routes::login(), "features/auth/LoginScreen.qml", {AuthBinding::dependencies}),
        pageRoute<RegisterController>(Routes::register_(), "features/auth/RegisterScreen.qml",
                                      {AuthBinding::dependencies}),
        pageRoute<ForgotPasswordController>(Routes::forgotPassword(), "features/auth/ForgotPasswordScreen.qml",
                                            {ForgotPasswordBinding::dependencies}),
        pageRoute<ProfileEditController>(Routes::profileEdit(), "features/profile/ProfileEditScreen.qml",
                                         {ProfileBinding::dependencies}),
        pageRoute<ServiceAccountSelectionController>(
            Routes::serviceAccountSelection(), "features/account_selection/ServiceAccountSelectionScreen.qml",
            {ServiceAccountSelectionBinding::dependencies}),
        pageRoute<LanguageSettingController>(Routes::languageSetting(),
                                             "features/language_setting/LanguageSettingScreen.qml",
                                             {LanguageSettingBinding::dependencies}, Transition::RightToLeft),
        pageRoute<TermsController>(Routes::terms(), "features/terms/TermsScreen.qml", {TermsBinding::dependencies},
                                   Transition::RightToLeft),
        pageRoute<BlockingListController>(Routes::blocking(), "features/blocking/BlockingScreen.qml",
                                          {BlockingListBinding::dependencies}, Transition::RightToLeft),
        pageRoute<VideoPlayerController>(Routes::videoPlayer(), "features/video_player/VideoPlayerScreen.qml",
                                         {VideoPlayerBinding::dependencies}, Transition::Fade),
        pageRoute<ChatController>(Routes::chat(), "features/chat/ChatScreen.qml", {ChatBinding::dependencies}, Transition::RightToLeft),
        pageRoute<NotificationController>(Routes::notification(), "features/chat/NotificationScreen.qml",
                                          {NotificationBinding::dependencies}, Transition::RightToLeft),
        pageRoute<CustomerServiceController>(Routes::customerService(), "features/chat/CustomerServiceScreen.qml",
                                             {CustomerServiceBinding::dependencies}, Transition::RightToLeft),
        pageRoute<SessionListController>(Routes::sessionList(), "features/chat/SessionListScreen.qml",
                                         {SessionListBinding::dependencies}, Transition::RightToLeft),
        pageRoute<FeedDetailController>(Routes::feedDetail(), "features/feed_detail/FeedDetailScreen.qml",
                                           {FeedDetailBinding::dependencies}, Transition::RightToLeft),
        pageRoute<GeographyController>(Routes::geographySelection(), "features/geography/GeographyScreen.qml",
                                       {GeographyBinding::dependencies}),
        pageRoute<QuestionnaireDetailController>(Routes::questionnaireDetail(),
                                                 "features/questionnaire/QuestionnaireDetailView.qml",
                                                 {QuestionnaireDetailBinding::dependencies}, Transition::RightToLeft),
        pageRoute<QuestionnaireCreationController>(Routes::questionnaireCreate(),
                                                   "features/questionnaire/QuestionnaireCreationView.qml",
                                                   {QuestionnaireCreationBinding::dependencies}, Transition::RightToLeft),
        pageRoute<QuestionnaireListController>(Routes::questionnaireList(),
                                               "features/questionnaire/QuestionnaireListView.qml",
                                               {QuestionnaireListBinding::dependencies}, Transition::RightToLeft),
        pageRoute<MyQuestionnairesController>(Routes::myQuestionnaires(),
                                              "features/questionnaire/MyQuestionnairesView.qml",
                                              {MyQuestionnairesBinding::dependencies}, Transition::RightToLeft),
        pageRoute<QuestionnaireStatisticsController>(Routes::questionnaireStatistics(),
                                                     "features/questionnaire/QuestionnaireStatisticsView.qml",
                                                     {QuestionnaireStatisticsBinding::dependencies},
                                                     Transition::RightToLeft),
        pageRoute<HelpDetailController>(Routes::helpDetail(), "features/help/HelpDetailScreen.qml",
                                        {HelpDetailBinding::dependencies}, Transition::RightToLeft),
        pageRoute<MyHelpRequestsController>(Routes::myHelpRequests(),
                                            "features/my_help_requests/MyHelpRequestsScreen.qml",
                                            {MyHelpRequestsBinding::dependencies}, Transition::RightToLeft),
        pageRoute<CreatePostController>(Routes::createPost(), "features/publishing/CreatePostPage.qml",
                                        {CreatePostBinding::dependencies}),
        pageRoute<CasePublishController>(Routes::casePublish(), "features/publishing/CasePublishScreen.qml",
                                         {CasePublishBinding::dependencies}, Transition::RightToLeft),
        pageRoute<HelpController>(Routes::createHelp(), "features/publishing/CreateHelpScreen.qml",
                                  {HelpBinding::dependencies}),
        pageRoute<TenantSelectionController>(Routes::tenantSelection(),
                                             "features/publishing/TenantSelectionScreen.qml",
                                             {HelpBinding::dependencies}),
        pageRoute<VerificationController>(Routes::verification(), "features/verification/VerificationScreen.qml",
                                          {VerificationBinding::dependencies}),
        pageRoute<GroupAccountRegisterController>(Routes::groupAccountRegister(),
                                                  "features/registration/GroupAccountRegisterScreen.qml",
                                                  {GroupAccountRegisterBinding::dependencies}),
        pageRoute<BusinessTenantRegisterController>(Routes::businessAccountRegister(),
                                                    "features/registration/BusinessTenantRegisterScreen.qml",
                                                    {BusinessTenantRegisterBinding::dependencies}),
        pageRoute<OrganizationRegisterController>(Routes::organizationRegister(),
                                                  "features/registration/OrganizationRegisterScreen.qml",
                                                  {OrganizationRegisterBinding::dependencies}),
        pageRoute<ContentSearchResultsController>(
            Routes::contentSearchResults(), "features/content_search_results/ContentSearchResultsScreen.qml",
            {ContentSearchResultsBinding::dependencies}, Transition::RightToLeft),
        pageRoute<ActivityListController>(Routes::activityList(), "features/activity/ActivityListView.qml",
                                          {ActivityListBinding::dependencies}, Transition::RightToLeft),
        pageRoute<MyActivitiesController>(Routes::myActivities(), "features/activity/MyActivitiesView.qml",
                                          {MyActivitiesBinding::dependencies}, Transition::RightToLeft),
        pageRoute<ActivityDetailController>(Routes::activityDetail(), "features/activity/ActivityDetailView.qml",
                                            {ActivityDetailBinding::dependencies}, Transition::RightToLeft),
        pageRoute<ScannerController>(Routes::scanner(), "features/activity/ScannerView.qml",
                                     {ScannerBinding::dependencies}),
        {Routes::postDetail(), page("features/publish_tab/PostDetailScreen.qml"), {PostDetailBinding::dependencies},
         Transition::RightToLeft, {}},
        // The organiser's activity pages.
        pageRoute<ActivityManagementController>(Routes::workActivityManagement(),
                                                "features/work_activity/ActivityManagementView.qml",
                                                {ActivityManagementBinding::dependencies}, Transition::RightToLeft),
        pageRoute<ActivityCreationController>(Routes::workActivityCreation(),
                                              "features/work_activity/ActivityCreationView.qml",
                                              {ActivityCreationBinding::dependencies}, Transition::RightToLeft),
        pageRoute<ActivityDetailManagementController>(
            Routes::workActivityDetailManagement(), "features/work_activity/ActivityDetailManagementView.qml",
            {ActivityDetailManagementBinding::dependencies}, Transition::RightToLeft),
        // The work hub and the organisation's tools.
        pageRoute<WorkHubCards>(Routes::work(), "features/work_hub/WorkHubScreen.qml", {WorkHubBinding::dependencies}),
        pageRoute<CaseListController>(Routes::caseList(), "features/case_list/CaseListScreen.qml",
                                      {CaseListBinding::dependencies}, Transition::RightToLeft),
        pageRoute<InfoManagementController>(Routes::infoManagement(),
                                            "features/info_management/InfoManagementScreen.qml",
                                            {InfoManagementBinding::dependencies}, Transition::RightToLeft),
        pageRoute<CustomNavigationController>(Routes::customNavigation(),
                                              "features/custom_navigation/CustomNavigationScreen.qml",
                                              {CustomNavigationBinding::dependencies}, Transition::RightToLeft),
        // Help management, processing and signatures.
        pageRoute<HelpManagementController>(Routes::helpManagement(),
                                            "features/help_management/HelpManagementScreen.qml",
                                            {HelpManagementBinding::dependencies}, Transition::RightToLeft),
        pageRoute<WorkInProgressDetailController>(Routes::workInProgressDetail(),
                                                  "features/help_processing/WorkInProgressDetailScreen.qml",
                                                  {WorkInProgressDetailBinding::dependencies},
                                                  Transition::RightToLeft),
        pageRoute<SignatureController>(Routes::signature(), "features/signature/SignatureScreen.qml",
                                       {SignatureBinding::dependencies}, Transition::RightToLeft),
        // The organisation directory and profile.
        pageRoute<TenantSearchController>(Routes::tenantSearch(), "features/tenant_search/TenantSearchScreen.qml",
                                          {TenantSearchBinding::dependencies}),
        pageRoute<GenericTenantSelectionController>(Routes::genericTenantSelection(),
                                                    "features/tenant_search/GenericTenantSelectionScreen.qml",
                                                    {GenericTenantSelectionBinding::dependencies},
                                                    Transition::RightToLeft),
        pageRoute<TenantProfileController>(Routes::tenantProfile(), "features/tenant_profile/TenantProfileScreen.qml",
                                           {TenantProfileBinding::dependencies}),
        pageRoute<TenantProfileEditController>(Routes::tenantProfileEdit(),
                                               "features/tenant_profile/TenantProfileEditScreen.qml",
                                               {TenantProfileEditBinding::dependencies}),
        // Organisation verification, positions and neighbourhood certification.
        pageRoute<TenantVerificationController>(Routes::tenantVerification(),
                                                "features/tenant_verification/TenantVerificationScreen.qml",
                                                {TenantVerificationBinding::dependencies}, Transition::RightToLeft),
        pageRoute<PositionManagementController>(Routes::positionManagement(),
                                                "features/position_management/PositionManagementScreen.qml",
                                                {PositionManagementBinding::dependencies}, Transition::RightToLeft),
        pageRoute<NeighborhoodCertificationController>(
            Routes::neighborhoodCertification(), "features/neighborhood_certification/NeighborhoodCertificationScreen.qml",
            {NeighborhoodCertificationBinding::dependencies}, Transition::RightToLeft),
        pageRoute<NeighborhoodCertificationApprovalController>(
            Routes::neighborhoodCertificationApproval(),
            "features/neighborhood_certification/NeighborhoodCertificationApprovalScreen.qml",
            {NeighborhoodCertificationApprovalBinding::dependencies}, Transition::RightToLeft),
        // Appointments and schedules.
        pageRoute<AppointmentPersonnelController>(Routes::appointmentPersonnel(),
                                                  "features/appointment/AppointmentPersonnelScreen.qml",
                                                  {AppointmentPersonnelBinding::dependencies}, Transition::RightToLeft),
        pageRoute<ScheduleSelectionController>(Routes::scheduleSelection(),
                                               "features/appointment/ScheduleSelectionScreen.qml",
                                               {ScheduleSelectionBinding::dependencies}, Transition::RightToLeft),
        pageRoute<MyAppointmentsController>(Routes::myAppointments(), "features/appointment/MyAppointmentsScreen.qml",
                                            {MyAppointmentsBinding::dependencies}, Transition::RightToLeft),
        pageRoute<MySchedulesController>(Routes::mySchedules(), "features/appointment/MySchedulesScreen.qml",
                                         {MySchedulesBinding::dependencies}, Transition::RightToLeft),
        pageRoute<CreateScheduleController>(Routes::createSchedule(), "features/appointment/CreateScheduleScreen.qml",
                                            {CreateScheduleBinding::dependencies}, Transition::RightToLeft),
        // The platform operator's partner review.
        {Routes::platformPartnerHub(), page("features/partner_review/PlatformPartnerHubScreen.qml"),
         {PlatformPartnerHubBinding::dependencies}, Transition::RightToLeft, {}},
        pageRoute<PlatformPartnerApplicationsController>(Routes::partnerApplications(),
                                                         "features/partner_review/PlatformPartnerApplicationsScreen.qml",
                                                         {PartnerBinding::dependencies}, Transition::RightToLeft),
        pageRoute<PlatformRegionalPartnerController>(
            Routes::platformRegionalPartnerApplications(), "features/partner_review/PlatformRegionalPartnerScreen.qml",
            {PartnerBinding::dependencies, PlatformRegionalPartnerBinding::dependencies}, Transition::RightToLeft),
        pageRoute<PartnerApplicationDetailController>(Routes::partnerApplication(),
                                                      "features/partner_review/PartnerApplicationDetailScreen.qml",
                                                      {PartnerApplicationDetailBinding::dependencies},
                                                      Transition::RightToLeft),
        // Staff and join applications: the page gets both tabs' controllers.
        {Routes::applicationManagement(), page("features/application_management/ApplicationManagementScreen.qml"),
         {ApplicationManagementBinding::dependencies}, Transition::RightToLeft,
         ApplicationManagementBinding::pageProperties},
        // No binding: the page's only input is the build's contact number.
        {Routes::contactUs(), page("features/contact_us/ContactUsScreen.qml"), {}, Transition::RightToLeft,
         [](ServiceRegistry&, const RouteContext&) {
             // Read when the function is called, not when the table is built, and neither argument
             // is needed. The key must match the property name the QML page declares, because the
             // compiler cannot check that link.
             return QVariantMap{{QStringLiteral("contactNumber"), AppConfig::contactNumber()}};
         }},
        // The partner programmes, the applicant's side.
        pageRoute<PartnerSelectionController>(Routes::partnerSelection(), "features/partner/PartnerSelectionScreen.qml",
                                              {PartnerSelectionBinding::dependencies}, Transition::RightToLeft),
        {Routes::partnerInvestmentInfo(), page("features/partner/InvestmentPartnerInfoScreen.qml"),
         {InvestmentPartnerInfoBinding::dependencies}, Transition::RightToLeft, {}},
        {Routes::partnerRegionalInfo(), page("features/partner/RegionalPartnerInfoScreen.qml"),
         {RegionalPartnerInfoBinding::dependencies}, Transition::RightToLeft, {}},
        pageRoute<PartnerApplicationController>(Routes::partnerApplyInvestment(),
                                                "features/partner/PartnerApplicationScreen.qml",
                                                {PartnerBinding::dependencies}, Transition::RightToLeft),
        pageRoute<PartnerApplicationController>(Routes::partnerApplyRegional(),
                                                "features/partner/PartnerApplicationScreen.qml",
                                                {PartnerBinding::dependencies}, Transition::RightToLeft),
        pageRoute<PartnerTenantSelectionController>(Routes::partnerTenantSelection(),
                                                    "features/partner/PartnerTenantSelectionScreen.qml",
                                                    {PartnerBinding::dependencies}, Transition::RightToLeft),
        pageRoute<MyPartnerApplicationsController>(Routes::myPartnerApplications(),
                                                   "features/partner/MyPartnerApplicationsScreen.qml",
                                                   {PartnerBinding::dependencies}, Transition::RightToLeft),
        // Without an application id the binding registers no controller and
        // the page says so.
        {Routes::partnerSupplementaryMaterials(), page("features/partner/SupplementaryMaterialsScreen.qml"),
         {PartnerBinding::dependencies, SupplementaryMaterialsBinding::dependencies}, Transition::RightToLeft,
         [](ServiceRegistry& registry, const RouteContext&) {
             // Written by hand because the controller may be missing: tryFind gives a null pointer
             // when the binding registered none, and the page then still receives the "controller"
             // key, holding null. The cast to QObject* fixes the type stored in the QVariant, so
             // QML sees an ordinary object or null in both cases. It also needs the full
             // definition of SupplementaryMaterialsController, so its header must stay included
             // above. Neither lambda in this table captures anything, so they can be kept and
             // called for as long as the table exists.
             return QVariantMap{{QStringLiteral("controller"),
                                 QVariant::fromValue(static_cast<QObject*>(
                                     registry.tryFind<SupplementaryMaterialsController>()))}};
         }},
    };
    // Static storage is what makes it valid to return this by reference; an ordinary local would
    // be gone by the time the caller used it.
    return table;
}

} // namespace nestvale
