/*
 * Gives each page of the app one fixed path, held in a static getter. C++ calls the getter
 * directly, and QML reads it through a constant property of the singleton, so a binding on a route
 * name never needs a change signal. AppRoutes::routes() uses the same getters as the keys of its
 * table, which keeps the path a page is registered under equal to the one callers navigate to. A
 * new route therefore needs three edits that belong together: the property, the getter, and an
 * entry in that table. The two paths with a parameter are patterns for the table; callers use the
 * matching helper to get a real path.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace nestvale {

/// The app's route names, shared by C++ (`Routes::login()`) and QML
/// (`Routes.login`), so that no page spells a route by hand. A name with a
/// ":param" segment has a helper that fills the parameter in.
class Routes : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString splash READ splash CONSTANT)
    Q_PROPERTY(QString dashboard READ dashboard CONSTANT)
    Q_PROPERTY(QString myHelpRequests READ myHelpRequests CONSTANT)
    Q_PROPERTY(QString myActivities READ myActivities CONSTANT)
    Q_PROPERTY(QString work READ work CONSTANT)
    Q_PROPERTY(QString helpManagement READ helpManagement CONSTANT)
    Q_PROPERTY(QString applicationManagement READ applicationManagement CONSTANT)
    Q_PROPERTY(QString infoManagement READ infoManagement CONSTANT)
    Q_PROPERTY(QString workActivityManagement READ workActivityManagement CONSTANT)
    Q_PROPERTY(QString workActivityCreation READ workActivityCreation CONSTANT)
    Q_PROPERTY(QString workActivityDetailManagement READ workActivityDetailManagement CONSTANT)
    Q_PROPERTY(QString activityList READ activityList CONSTANT)
    Q_PROPERTY(QString activityDetail READ activityDetail CONSTANT)
    Q_PROPERTY(QString workInProgressDetail READ workInProgressDetail CONSTANT)
    Q_PROPERTY(QString signature READ signature CONSTANT)
    Q_PROPERTY(QString chat READ chat CONSTANT)
    Q_PROPERTY(QString sessionList READ sessionList CONSTANT)
    Q_PROPERTY(QString accountSelection READ accountSelection CONSTANT)
    Q_PROPERTY(QString selection READ selection CONSTANT)
    Q_PROPERTY(QString feedDetail READ feedDetail CONSTANT)
    Q_PROPERTY(QString helpDetail READ helpDetail CONSTANT)
    Q_PROPERTY(QString login READ login CONSTANT)
    // `register` is a C++ keyword.
    Q_PROPERTY(QString register_ READ register_ CONSTANT)
    Q_PROPERTY(QString forgotPassword READ forgotPassword CONSTANT)
    Q_PROPERTY(QString profileEdit READ profileEdit CONSTANT)
    Q_PROPERTY(QString verification READ verification CONSTANT)
    Q_PROPERTY(QString createPost READ createPost CONSTANT)
    Q_PROPERTY(QString createHelp READ createHelp CONSTANT)
    Q_PROPERTY(QString postDetail READ postDetail CONSTANT)
    Q_PROPERTY(QString videoPlayer READ videoPlayer CONSTANT)
    Q_PROPERTY(QString groupAccountRegister READ groupAccountRegister CONSTANT)
    Q_PROPERTY(QString businessAccountRegister READ businessAccountRegister CONSTANT)
    Q_PROPERTY(QString organizationRegister READ organizationRegister CONSTANT)
    Q_PROPERTY(QString serviceAccountSelection READ serviceAccountSelection CONSTANT)
    Q_PROPERTY(QString geographySelection READ geographySelection CONSTANT)
    Q_PROPERTY(QString tenantSelection READ tenantSelection CONSTANT)
    Q_PROPERTY(QString tenantSearch READ tenantSearch CONSTANT)
    Q_PROPERTY(QString contentSearchResults READ contentSearchResults CONSTANT)
    Q_PROPERTY(QString tenantProfile READ tenantProfile CONSTANT)
    Q_PROPERTY(QString tenantProfileEdit READ tenantProfileEdit CONSTANT)
    Q_PROPERTY(QString scanner READ scanner CONSTANT)
    Q_PROPERTY(QString languageSetting READ languageSetting CONSTANT)
    Q_PROPERTY(QString questionnaireList READ questionnaireList CONSTANT)
    Q_PROPERTY(QString questionnaireCreate READ questionnaireCreate CONSTANT)
    Q_PROPERTY(QString questionnaireDetail READ questionnaireDetail CONSTANT)
    Q_PROPERTY(QString questionnaireStatistics READ questionnaireStatistics CONSTANT)
    Q_PROPERTY(QString myQuestionnaires READ myQuestionnaires CONSTANT)
    Q_PROPERTY(QString tenantVerification READ tenantVerification CONSTANT)
    Q_PROPERTY(QString terms READ terms CONSTANT)
    Q_PROPERTY(QString blocking READ blocking CONSTANT)
    Q_PROPERTY(QString notification READ notification CONSTANT)
    Q_PROPERTY(QString neighborhoodCertification READ neighborhoodCertification CONSTANT)
    Q_PROPERTY(QString genericTenantSelection READ genericTenantSelection CONSTANT)
    Q_PROPERTY(QString neighborhoodCertificationApproval READ neighborhoodCertificationApproval CONSTANT)
    Q_PROPERTY(QString partnerSelection READ partnerSelection CONSTANT)
    Q_PROPERTY(QString partnerRegionalInfo READ partnerRegionalInfo CONSTANT)
    Q_PROPERTY(QString partnerInvestmentInfo READ partnerInvestmentInfo CONSTANT)
    Q_PROPERTY(QString partnerApplyRegional READ partnerApplyRegional CONSTANT)
    Q_PROPERTY(QString partnerApplyInvestment READ partnerApplyInvestment CONSTANT)
    Q_PROPERTY(QString partnerApplications READ partnerApplications CONSTANT)
    Q_PROPERTY(QString partnerApplication READ partnerApplication CONSTANT)
    Q_PROPERTY(QString myPartnerApplications READ myPartnerApplications CONSTANT)
    Q_PROPERTY(QString partnerTenantSelection READ partnerTenantSelection CONSTANT)
    Q_PROPERTY(QString platformPartnerHub READ platformPartnerHub CONSTANT)
    Q_PROPERTY(QString platformRegionalPartnerApplications READ platformRegionalPartnerApplications CONSTANT)
    Q_PROPERTY(QString partnerSupplementaryMaterials READ partnerSupplementaryMaterials CONSTANT)
    Q_PROPERTY(QString casePublish READ casePublish CONSTANT)
    Q_PROPERTY(QString caseList READ caseList CONSTANT)
    Q_PROPERTY(QString customNavigation READ customNavigation CONSTANT)
    Q_PROPERTY(QString contactUs READ contactUs CONSTANT)
    Q_PROPERTY(QString customerService READ customerService CONSTANT)
    Q_PROPERTY(QString positionManagement READ positionManagement CONSTANT)
    Q_PROPERTY(QString mySchedules READ mySchedules CONSTANT)
    Q_PROPERTY(QString createSchedule READ createSchedule CONSTANT)
    Q_PROPERTY(QString appointmentPersonnel READ appointmentPersonnel CONSTANT)
    Q_PROPERTY(QString scheduleSelection READ scheduleSelection CONSTANT)
    Q_PROPERTY(QString myAppointments READ myAppointments CONSTANT)

public:
    using QObject::QObject;

    // QStringLiteral stores the text in the program's read-only data, so calling these getters
    // often does not allocate.
    static QString splash() { return QStringLiteral("/splash"); }
    // The table fills this page's properties through DashboardBinding, not through a single
    // controller type.
    static QString dashboard() { return QStringLiteral("/dashboard"); }
    // The user's own requests; helpManagement is a separate page with its own controller.
    static QString myHelpRequests() { return QStringLiteral("/my-help-requests"); }
    static QString myActivities() { return QStringLiteral("/my-activities"); }
    // The three activity pages below begin with the same "/work", but each has its own table entry
    // and its own binding.
    static QString work() { return QStringLiteral("/work"); }
    static QString helpManagement() { return QStringLiteral("/help-management"); }
    // One page for both staff and join applications; its binding supplies the controllers of both
    // tabs.
    static QString applicationManagement() { return QStringLiteral("/application-management"); }
    // Grouped with the work hub's tools in the table, yet without a "/work" prefix. The grouping
    // there says nothing about the path, so take the path from here.
    static QString infoManagement() { return QStringLiteral("/info-management"); }
    static QString workActivityManagement() { return QStringLiteral("/work/activity-management"); }
    static QString workActivityCreation() { return QStringLiteral("/work/activity-creation"); }
    // The organiser's counterpart of activityDetail, with a different page and controller.
    static QString workActivityDetailManagement() { return QStringLiteral("/work/activity-detail-management"); }
    static QString activityList() { return QStringLiteral("/activity-list"); }
    // No ":param" segment, so the path alone does not say which activity to show; the caller has
    // to pass that separately.
    static QString activityDetail() { return QStringLiteral("/activity-detail"); }
    // Its page and controller live under features/help_processing, not with the activity pages.
    static QString workInProgressDetail() { return QStringLiteral("/work-in-progress-detail"); }
    static QString signature() { return QStringLiteral("/signature"); }
    // One conversation; the list of conversations is sessionList.
    static QString chat() { return QStringLiteral("/chat"); }
    static QString sessionList() { return QStringLiteral("/session-list"); }
    // Not the same page as selection or serviceAccountSelection; the three have different QML
    // files.
    static QString accountSelection() { return QStringLiteral("/account-selection"); }
    // Belongs to the sign-in pages: it opens SelectionScreen.qml with the LoginController that the
    // login route also uses.
    static QString selection() { return QStringLiteral("/selection"); }
    static QString feedDetail() { return QStringLiteral("/feed-detail"); }
    static QString helpDetail() { return QStringLiteral("/help-detail"); }
    static QString login() { return QStringLiteral("/login"); }
    // The underscore exists in the C++ and QML name; the path itself is "/register".
    static QString register_() { return QStringLiteral("/register"); }
    static QString forgotPassword() { return QStringLiteral("/forgot-password"); }
    static QString profileEdit() { return QStringLiteral("/profile-edit"); }
    // Verification of a person; tenantVerification is the organisation's, with its own controller.
    static QString verification() { return QStringLiteral("/verification"); }
    static QString createPost() { return QStringLiteral("/create-post"); }
    // Shares HelpBinding with tenantSelection, so a change to that binding affects both pages.
    static QString createHelp() { return QStringLiteral("/create-help"); }
    // Its table entry leaves the page properties empty, so the route hands this page no controller
    // property.
    static QString postDetail() { return QStringLiteral("/post-detail"); }
    static QString videoPlayer() { return QStringLiteral("/video-player"); }
    static QString groupAccountRegister() { return QStringLiteral("/group-account-register"); }
    // The name says account while the page and controller behind it say tenant
    // (BusinessTenantRegisterScreen.qml).
    static QString businessAccountRegister() { return QStringLiteral("/business-account-register"); }
    static QString organizationRegister() { return QStringLiteral("/organization-register"); }
    static QString serviceAccountSelection() { return QStringLiteral("/service-account-selection"); }
    // Opens the page in features/geography, whose files do not carry the word selection.
    static QString geographySelection() { return QStringLiteral("/geography-selection"); }
    // The organisation picker in the publishing feature. genericTenantSelection and
    // partnerTenantSelection are pickers with controllers of their own, so the three names are not
    // interchangeable.
    static QString tenantSelection() { return QStringLiteral("/tenant-selection"); }
    static QString tenantSearch() { return QStringLiteral("/tenant-search"); }
    static QString contentSearchResults() { return QStringLiteral("/content-search-results"); }
    // Shows an organisation; editing it is the separate route tenantProfileEdit.
    static QString tenantProfile() { return QStringLiteral("/tenant-profile"); }
    static QString tenantProfileEdit() { return QStringLiteral("/tenant-profile-edit"); }
    // Its page sits with the activity pages in features/activity.
    static QString scanner() { return QStringLiteral("/scanner"); }
    static QString languageSetting() { return QStringLiteral("/language-setting"); }
    static QString questionnaireList() { return QStringLiteral("/questionnaire-list"); }
    // The page and controller behind this say "creation", while the route says "create".
    static QString questionnaireCreate() { return QStringLiteral("/questionnaire-create"); }
    static QString questionnaireDetail() { return QStringLiteral("/questionnaire-detail"); }
    static QString questionnaireStatistics() { return QStringLiteral("/questionnaire-statistics"); }
    // Has a controller separate from questionnaireList, though the two share a feature folder.
    static QString myQuestionnaires() { return QStringLiteral("/my-questionnaires"); }
    static QString tenantVerification() { return QStringLiteral("/tenant-verification"); }
    static QString terms() { return QStringLiteral("/terms"); }
    // The block list page.
    static QString blocking() { return QStringLiteral("/blocking"); }
    static QString notification() { return QStringLiteral("/notification"); }
    // The certification page itself; handling other people's applications is the route with the
    // Approval suffix, which has its own binding.
    static QString neighborhoodCertification() { return QStringLiteral("/neighborhood-certification"); }
    static QString genericTenantSelection() { return QStringLiteral("/generic-tenant-selection"); }
    static QString neighborhoodCertificationApproval() { return QStringLiteral("/neighborhood-certification-approval"); }
    static QString partnerSelection() { return QStringLiteral("/partner-selection"); }
    // This path and the next spell their last word with an underscore, where the other paths use
    // hyphens. Keep the spelling as it is when a path has to be written outside C++ or QML.
    static QString partnerRegionalInfo() { return QStringLiteral("/partner/regional_info"); }
    static QString partnerInvestmentInfo() { return QStringLiteral("/partner/investment_info"); }
    // A pattern, not a place to go to: ":tenantId" stands for an organisation id. Navigate with
    // partnerApplyRegionalFor. If the fixed part changes here, the same text in that helper must
    // change too.
    static QString partnerApplyRegional() { return QStringLiteral("/partner/apply/regional/:tenantId"); }
    // Opens the same page and controller as partnerApplyRegional, but its path has no organisation
    // id.
    static QString partnerApplyInvestment() { return QStringLiteral("/partner/apply/investment"); }
    // The platform operator's list of applications. It differs from partnerApplication by one
    // letter, and an applicant's own list is myPartnerApplications.
    static QString partnerApplications() { return QStringLiteral("/partner/applications"); }
    // A pattern like partnerApplyRegional; navigate with partnerApplicationFor, whose fixed part
    // must match this one.
    static QString partnerApplication() { return QStringLiteral("/partner/application/:id"); }
    static QString myPartnerApplications() { return QStringLiteral("/my-partner-applications"); }
    static QString partnerTenantSelection() { return QStringLiteral("/partner/tenant-selection"); }
    // The operator's entry page. Its table entry passes no page properties, unlike the application
    // lists, which name a controller.
    static QString platformPartnerHub() { return QStringLiteral("/platform/partner-hub"); }
    static QString platformRegionalPartnerApplications() { return QStringLiteral("/platform/regional-partner-applications"); }
    // The page needs an application id, though the path has no segment for it. Without one it
    // still opens, with a null controller.
    static QString partnerSupplementaryMaterials() { return QStringLiteral("/partner/supplementary-materials"); }
    // Lives in the publishing feature, apart from caseList, which is one of the organisation's
    // tools.
    static QString casePublish() { return QStringLiteral("/case-publish"); }
    static QString caseList() { return QStringLiteral("/case-list"); }
    static QString customNavigation() { return QStringLiteral("/custom-navigation"); }
    // The one route in the table without a binding; its page gets a contact number directly.
    static QString contactUs() { return QStringLiteral("/contact-us"); }
    // Belongs to the chat feature and has its own controller, separate from chat.
    static QString customerService() { return QStringLiteral("/customer-service"); }
    static QString positionManagement() { return QStringLiteral("/position-management"); }
    static QString mySchedules() { return QStringLiteral("/my-schedules"); }
    static QString createSchedule() { return QStringLiteral("/create-schedule"); }
    static QString appointmentPersonnel() { return QStringLiteral("/appointment-personnel"); }
    // Picks a schedule; mySchedules and createSchedule are separate pages with separate
    // controllers.
    static QString scheduleSelection() { return QStringLiteral("/schedule-selection"); }
    static QString myAppointments() { return QStringLiteral("/my-appointments"); }

    /// "/partner/apply/regional/" + the organisation id.
    Q_INVOKABLE static QString partnerApplyRegionalFor(const QString& tenantId)
    {
        // The id is appended as given: "17" gives "/partner/apply/regional/17", and an empty id
        // leaves the path ending in a slash.
        return QStringLiteral("/partner/apply/regional/") + tenantId;
    }
    /// "/partner/application/" + the application id.
    Q_INVOKABLE static QString partnerApplicationFor(const QString& id)
    {
        // The id takes the place of ":id" as given, so "305" gives "/partner/application/305".
        return QStringLiteral("/partner/application/") + id;
    }
};

} // namespace nestvale
