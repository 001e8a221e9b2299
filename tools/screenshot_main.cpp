// Renders one route to a PNG: nestvale_screenshot ROUTE FILE.png [--arg JSON] [--locale xx_YY]
// [--size WxH] [--wait MS] [--sign-in ACCOUNT:PASSWORD[:ORGANISATION]] [--tab KEY]
// [--tap NAME | --key KEY | --type TEXT]... Runs the normal start-up
// against a throw-away data directory; with --sign-in (an emulator build, the development
// server running) it signs in before any page opens and, given an organisation's name, makes that
// account current. An unknown route or a failed sign-in ends it with status 1 and no PNG.
// "/feed-detail" takes either {"contentId": n} or a content item's JSON, which it opens with.
#include "features/auth/account_rules.h"
#include "features/dashboard/dashboard_controller.h"
#include "models/activity/activity_model.h"
#include "models/chat/conversation.h"
#include "models/content/feed_item.h"
#include "models/tenant.h"
#include "models/user_profile.h"
#include "my_app.h"
#include "route_names.h"
#include "routes.h"
#include "platform/http/dev_trust.h"
#include "services/auth_service.h"
#include "platform/navigation/router.h"
#include "platform/player/video_view.h"
#include "platform/registry/service_registry.h"
#include "startup.h"

#include <QCommandLineParser>
#include <QCoroTask>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Signs in by e-mail address or mobile number and password and, when named, switches to the
// organisation account; throws when either step fails.
QCoro::Task<> signIn(QString credentials)
{
    using namespace nestvale;
    const QStringList parts = credentials.split(u':');
    if (parts.size() < 2)
        throw std::runtime_error("--sign-in wants account:password[:organisation]");
    // Some sample accounts have only a mobile number ("+85260000004").
    const QString channel = AccountRules::isValidEmail(parts[0]) ? QStringLiteral("EMAIL") : QStringLiteral("MOBILE");
    AuthService& auth = *ServiceRegistry::instance().find<AuthService>();
    const SignInResult result = co_await auth.signIn(parts[0], channel, AccountRules::encodeSecret(parts[1]));
    if (result.outcome == SignInResult::Outcome::RestoreOffered)
        throw std::runtime_error("sign-in failed: the account's deletion is pending");
    if (result.outcome != SignInResult::Outcome::SignedIn)
        throw std::runtime_error(
            ("sign-in failed: " + (result.failureText.isEmpty() ? QStringLiteral("no reason given") : result.failureText))
                .toStdString());
    if (parts.size() < 3)
        co_return;
    for (const Account& account : auth.accounts()) {
        if (account.name == parts[2]) {
            if (!co_await auth.switchAccount(account))
                throw std::runtime_error("could not switch to the organisation");
            co_return;
        }
    }
    throw std::runtime_error(("no account named " + parts[2]).toStdString());
}

// The current account's conversation with {"chatTargetId", "nickname", "avatarUri"}.
nestvale::Conversation chatWith(const QJsonObject& json)
{
    using namespace nestvale;
    Conversation c;
    c.chatTargetId = json.value(QStringLiteral("chatTargetId")).toString();
    c.nickname = json.value(QStringLiteral("nickname")).toString();
    c.username = c.nickname;
    if (json.contains(QStringLiteral("avatarUri")))
        c.avatarUri = json.value(QStringLiteral("avatarUri")).toString();
    if (const std::optional<Account> account =
            ServiceRegistry::instance().find<AuthService>()->currentLocalAccount()) {
        c.ownerId = account->accountId;
        c.ownerType = account->type;
    }
    return c;
}

/// The first visible item of that object name, popups included.
QQuickItem* findShown(QQuickItem* root, const QString& name)
{
    if (!root) return nullptr;
    if (root->objectName() == name && root->isVisible()) return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findShown(child, name)) return found;
    return nullptr;
}

/// A real click in the middle of the named item, as a person would make it.
bool tapItem(QQuickWindow* window, const QString& name)
{
    QQuickItem* item = findShown(window->contentItem(), name);
    if (!item) return false;
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, window->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &event);
    }
    return true;
}

/// A tap, a key press or a typed text, done after the wait in the order given.
struct Step
{
    enum Kind { Tap, Key, Type } kind;
    QString value;
};

/// The --tap, --key and --type options in the order the command line gives them.
QList<Step> stepsInOrder(const QStringList& arguments)
{
    QList<Step> steps;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        for (const auto& [name, kind] : {std::pair{QStringLiteral("--tap"), Step::Tap},
                                         std::pair{QStringLiteral("--key"), Step::Key},
                                         std::pair{QStringLiteral("--type"), Step::Type}}) {
            if (a == name && i + 1 < arguments.size())
                steps.append({kind, arguments[++i]});
            else if (a.startsWith(name + u'='))
                steps.append({kind, a.mid(name.size() + 1)});
        }
    }
    return steps;
}

bool runStep(QQuickWindow* window, const Step& step)
{
    if (step.kind == Step::Tap)
        return tapItem(window, step.value);
    if (step.kind == Step::Type) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, step.value);
        QCoreApplication::sendEvent(window, &press);
        return true;
    }
    const QKeySequence sequence(step.value);
    if (sequence.isEmpty()) return false;
    const QKeyCombination combination = sequence[0];
    // As a keyboard sends Shift+Tab.
    const Qt::Key key = combination.key() == Qt::Key_Tab && (combination.keyboardModifiers() & Qt::ShiftModifier)
                            ? Qt::Key_Backtab
                            : combination.key();
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, combination.keyboardModifiers());
        QCoreApplication::sendEvent(window, &event);
    }
    return true;
}

bool isRoute(const QString& path)
{
    const std::vector<nestvale::RouteDefinition>& routes = nestvale::AppRoutes::routes();
    return std::any_of(routes.begin(), routes.end(),
                       [&](const nestvale::RouteDefinition& def) { return nestvale::matchRoute(def.name, path).has_value(); });
}

} // namespace

int main(int argc, char* argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    nestvale::VideoView::preferOpenGL();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("nestvale-screenshot"));
    QGuiApplication::setOrganizationName(QStringLiteral("nestvale"));

    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("route"), QStringLiteral("route to open"));
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("PNG file to write"));
    QCommandLineOption argOption(QStringLiteral("arg"), QStringLiteral("route argument as JSON"), QStringLiteral("json"));
    QCommandLineOption localeOption(QStringLiteral("locale"), QStringLiteral("locale, e.g. en_US"), QStringLiteral("locale"));
    QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("window size WxH"), QStringLiteral("size"),
                                  QStringLiteral("420x820"));
    QCommandLineOption waitOption(QStringLiteral("wait"), QStringLiteral("ms to wait after opening"), QStringLiteral("ms"),
                                  QStringLiteral("800"));
    QCommandLineOption signInOption(QStringLiteral("sign-in"),
                                    QStringLiteral("sign in first: email or mobile:password[:organisation name]"),
                                    QStringLiteral("credentials"));
    QCommandLineOption tabOption(QStringLiteral("tab"), QStringLiteral("on the dashboard, show this tab (home, profile, ...)"),
                                 QStringLiteral("key"));
    QCommandLineOption keyOption(QStringLiteral("key"),
                                 QStringLiteral("after the wait, press this key (Tab, Shift+Tab, Return, ...), then wait again"),
                                 QStringLiteral("key"));
    QCommandLineOption typeOption(QStringLiteral("type"),
                                  QStringLiteral("after the wait, type this text into the focused item, then wait again"),
                                  QStringLiteral("text"));
    QCommandLineOption tapOption(QStringLiteral("tap"),
                                 QStringLiteral("after the wait, click the item of this object name (repeatable)"),
                                 QStringLiteral("name"));
    parser.addOptions({argOption, localeOption, sizeOption, waitOption, signInOption, tabOption, tapOption, keyOption,
                       typeOption});
    parser.addHelpOption();
    parser.process(app);
    const QStringList pos = parser.positionalArguments();
    if (pos.size() != 2) {
        parser.showHelp(2);
    }
    const QString route = pos[0];
    const QString file = pos[1];
    // Otherwise the router would leave the window on whatever it showed, and the PNG would look like a page.
    if (!isRoute(route)) {
        std::fprintf(stderr, "unknown route: %s\nthe routes are:\n", qPrintable(route));
        for (const nestvale::RouteDefinition& def : nestvale::AppRoutes::routes())
            std::fprintf(stderr, "  %s\n", qPrintable(def.name));
        return 1;
    }
    QVariant argument;
    if (parser.isSet(argOption)) {
        // Wrapped in an array, so that a bare text or number reads as well.
        const QJsonArray parsed = QJsonDocument::fromJson("[" + parser.value(argOption).toUtf8() + "]").array();
        if (!parsed.isEmpty()) argument = parsed.first().toVariant();
    }
    // Routes that take a record get it read from the JSON.
    if (route == nestvale::Routes::profileEdit() && argument.isValid())
        argument = QVariant::fromValue(nestvale::UserProfile::fromJson(QJsonValue::fromVariant(argument)));
    const QJsonObject json = QJsonDocument::fromJson(parser.value(argOption).toUtf8()).object();
    // The organiser's page of one activity takes the activity's record.
    if (route == nestvale::Routes::workActivityDetailManagement() && json.contains(QStringLiteral("id"))) {
        try {
            argument = QVariant::fromValue(nestvale::ActivityModel::fromJson(json));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "--arg is no activity: %s\n", e.what());
            return 2;
        }
    }
    // A content item given in full (not as {"contentId": n}) is passed as the item itself.
    if (route == nestvale::Routes::feedDetail() && json.contains(QStringLiteral("id"))) {
        try {
            argument = QVariant::fromValue(nestvale::FeedItem::fromJson(json));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "--arg is no content item: %s\n", e.what());
            return 2;
        }
    }
    if (route == nestvale::Routes::customerService() && argument.isValid())
        argument = QVariantMap{
            {QStringLiteral("tenantId"), json.value(QStringLiteral("tenantId")).toInteger()},
            {QStringLiteral("tenant"),
             QVariant::fromValue(nestvale::Tenant::fromJson(json.value(QStringLiteral("tenant"))))}};
    const QStringList size = parser.value(sizeOption).split(u'x');

    // As the app: an emulator build also trusts the development CA.
    nestvale::trustDevelopmentCa();

    std::unique_ptr<nestvale::MyApp> myApp;
    int exitCode = 0;
    auto run = [&]() -> QCoro::Task<> {
        try {
            auto result = co_await nestvale::startUp(nestvale::ServiceRegistry::instance());
            std::optional<QLocale> locale = result.savedLocale;
            if (parser.isSet(localeOption))
                locale = QLocale(parser.value(localeOption));
            // Signed in before the first page, so that it never loads as a guest.
            if (parser.isSet(signInOption))
                co_await signIn(parser.value(signInOption));
            // A chat belongs to the account signed in just now.
            if (route == nestvale::Routes::chat() && argument.isValid())
                argument = QVariant::fromValue(chatWith(json));
            // Open the route directly (no splash hop); the work pages open over
            // the dashboard, whose binding registers what they use.
            const bool overDashboard = route.startsWith(QStringLiteral("/work/"));
            myApp = std::make_unique<nestvale::MyApp>(overDashboard ? nestvale::Routes::dashboard() : route, locale);
            nestvale::Router::instance().setAnimationsEnabled(false);
            myApp->build();
            if (overDashboard)
                nestvale::Router::instance().push(route, argument);
            else if (argument.isValid())
                nestvale::Router::instance().offAll(route, argument);
            if (nestvale::Router::instance().currentRoute() != route)
                throw std::runtime_error(("the route did not open (the window shows \""
                                          + nestvale::Router::instance().currentRoute() + "\")")
                                             .toStdString());
            if (parser.isSet(tabOption)) {
                auto* dashboard = nestvale::ServiceRegistry::instance().find<nestvale::DashboardController>();
                const QVariantList tabs = dashboard->tabs();
                for (int i = 0; i < tabs.size(); ++i) {
                    if (tabs[i].toMap().value(QStringLiteral("key")).toString() == parser.value(tabOption))
                        dashboard->changeIndex(i);
                }
            }
            myApp->window()->resize(size.value(0).toInt(), size.value(1).toInt());
            const int wait = parser.value(waitOption).toInt();
            // Each step after the wait, then the wait again for what it opens.
            const QList<Step> steps = stepsInOrder(QCoreApplication::arguments());
            for (int i = 0; i < steps.size(); ++i) {
                QTimer::singleShot(wait * (i + 1), [&, step = steps[i]]() {
                    if (!runStep(myApp->window(), step)) {
                        std::fprintf(stderr, "%s\n", qPrintable(step.kind == Step::Tap
                                                                    ? "nothing shown is named " + step.value
                                                                    : "no such key: " + step.value));
                        exitCode = 1;
                        QCoreApplication::exit(1);
                    }
                });
            }
            QTimer::singleShot(wait * (steps.size() + 1), [&]() {
                if (exitCode) return;
                const QImage image = myApp->window()->grabWindow();
                if (!image.save(file)) {
                    std::fprintf(stderr, "could not write %s\n", qPrintable(file));
                    exitCode = 1;
                }
                QCoreApplication::exit(exitCode);
            });
        } catch (const std::exception& e) {
            std::fprintf(stderr, "screenshot failed: %s\n", e.what());
            exitCode = 1;
            // Queued: the failure may come before the event loop runs.
            QTimer::singleShot(0, [] { QCoreApplication::exit(1); });
        }
    };
    auto task = run();
    const int rc = app.exec();
    myApp.reset();
    nestvale::ServiceRegistry::instance().clear();
    return exitCode ? exitCode : rc;
}
