// The local development server: the app's REST API over the sample data, on
// 127.0.0.1 over TLS, for an emulator build of the app (scripts/run).
//
// Ports of the emulator build: 443 for the user and the organisation API
// (one address), 8080 for the chat WebSocket and 8081 for the chat's HTTP
// base, and 8443 for the object store (its bucket as "<bucket>.localhost").
#include "dev_activity_api.h"
#include "dev_api.h"
#include "dev_appointment_api.h"
#include "dev_chat.h"
#include "dev_chat_samples.h"
#include "dev_content_api.h"
#include "dev_geography_api.h"
#include "dev_geolocation_api.h"
#include "dev_object_store.h"
#include "dev_partner_api.h"
#include "dev_publishing_api.h"
#include "dev_questionnaire_api.h"
#include "dev_registration_api.h"
#include "dev_staff_api.h"
#include "dev_user_api.h"
#include "server_tls.h"

#include "support/rest_server.h"
#include "support/stomp_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>
#include <optional>

using namespace nestvale;

namespace {

// Serves as the log hook of both api and chat. Flushing makes each line appear at once when stdout
// goes to a pipe or a file, where it would otherwise wait in a buffer.
void printLine(const QString& line)
{
    std::printf("%s %s\n", qPrintable(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss"))),
                qPrintable(line));
    std::fflush(stdout);
}

// Returns 1 so that main can report a failure and leave in a single return statement.
int fail(const QString& message)
{
    std::fprintf(stderr, "nestvale_devserver: %s\n", qPrintable(message));
    return 1;
}

} // namespace

// Checks the options before opening a port, then brings up the object store, the REST API and the
// chat in that order; a failure on the way ends the process with exit code 1. The servers and
// areas are locals of main, so they live until the event loop returns.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nestvale_devserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Local development server for an emulator build of the app."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("REST API port (default 443)."),
                                  QStringLiteral("port"), QStringLiteral("443"));
    const QCommandLineOption cert(QStringLiteral("cert"), QStringLiteral("Server certificate (PEM)."),
                                  QStringLiteral("file"));
    const QCommandLineOption key(QStringLiteral("key"), QStringLiteral("Server private key (PEM)."),
                                 QStringLiteral("file"));
    const QCommandLineOption tokenKey(
        QStringLiteral("token-key"),
        QStringLiteral("File with the key that signs tokens; without it tokens last as long as the process."),
        QStringLiteral("file"));
    const QCommandLineOption ossPort(QStringLiteral("oss-port"),
                                     QStringLiteral("Object store port (default 8443)."),
                                     QStringLiteral("port"), QStringLiteral("8443"));
    const QCommandLineOption bucket(
        QStringLiteral("bucket"),
        QStringLiteral("Object store bucket, reached as <bucket>.localhost (default nestvale-dev)."),
        QStringLiteral("name"), QStringLiteral("nestvale-dev"));
    const QCommandLineOption host(
        QStringLiteral("host"),
        QStringLiteral("Host name the app reaches this server by, for picture addresses (default localhost)."),
        QStringLiteral("name"), QStringLiteral("localhost"));
    const QCommandLineOption chatPort(QStringLiteral("chat-port"),
                                      QStringLiteral("Chat WebSocket port (default 8080)."),
                                      QStringLiteral("port"), QStringLiteral("8080"));
    const QCommandLineOption chatHttpPort(QStringLiteral("chat-http-port"),
                                          QStringLiteral("Chat HTTP port (default 8081)."),
                                          QStringLiteral("port"), QStringLiteral("8081"));
    parser.addOptions({port, cert, key, tokenKey, ossPort, bucket, host, chatPort, chatHttpPort});
    // Ends the process itself on --help or an unknown option, so the lines below see a parsed
    // command line.
    parser.process(app);

    if (!parser.isSet(cert) || !parser.isSet(key))
        return fail(QStringLiteral("--cert and --key are required (scripts/dev-ca makes them)"));
    QString error;
    // One configuration for all four listeners: object store, REST API, chat WebSocket and chat
    // HTTP.
    const std::optional<QSslConfiguration> tls =
        devserver::serverTls(parser.value(cert), parser.value(key), &error);
    if (!tls) return fail(error);

    // The range check has to come before the cast: 70000 would wrap to 4464 in a quint16. Negative
    // numbers and text that is not a number fail in toUInt, and 0 is refused because it would ask
    // the system for a free port of its choice.
    auto portOf = [&parser](const QCommandLineOption& option) -> std::optional<quint16> {
        bool ok = false;
        const uint number = parser.value(option).toUInt(&ok);
        if (!ok || number == 0 || number > 65535) return std::nullopt;
        return static_cast<quint16>(number);
    };
    const std::optional<quint16> portNumber = portOf(port);
    if (!portNumber) return fail(QStringLiteral("invalid port %1").arg(parser.value(port)));
    const std::optional<quint16> storePort = portOf(ossPort);
    if (!storePort) return fail(QStringLiteral("invalid port %1").arg(parser.value(ossPort)));
    const std::optional<quint16> chatPortNumber = portOf(chatPort);
    if (!chatPortNumber) return fail(QStringLiteral("invalid port %1").arg(parser.value(chatPort)));
    const std::optional<quint16> chatHttpPortNumber = portOf(chatHttpPort);
    if (!chatHttpPortNumber) return fail(QStringLiteral("invalid port %1").arg(parser.value(chatHttpPort)));
    // One character, 1 to 61 in the middle and one at the end make 3 to 63 characters, with no
    // hyphen at either end: nestvale-dev passes, ab and -dev do not. The name becomes a host label
    // before .localhost, and a DNS label holds at most 63 characters.
    static const QRegularExpression bucketName(QStringLiteral("^[a-z0-9][a-z0-9-]{1,61}[a-z0-9]$"));
    if (!bucketName.match(parser.value(bucket)).hasMatch())
        return fail(QStringLiteral("invalid bucket name %1").arg(parser.value(bucket)));

    QByteArray signingKey;
    if (parser.isSet(tokenKey)) {
        QFile file(parser.value(tokenKey));
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
        // Trimming keeps a newline at the end of the file from becoming part of the key, and makes
        // a file of blanks count as empty. White space bytes at either end of a binary key are
        // dropped as well.
        signingKey = file.readAll().trimmed();
        if (signingKey.isEmpty()) return fail(QStringLiteral("%1 is empty").arg(file.fileName()));
    }

    // Declared before the areas that are given it, so it is destroyed after them.
    devserver::DevApi api(devserver::SampleData::standard(), devserver::TokenIssuer(signingKey));
    api.log = printLine;
    // The store and its sample media first: the REST API answers only once all is in place.
    devserver::DevObjectStore store(parser.value(bucket));
    if (!store.listen(tls, *storePort))
        return fail(
            QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(*storePort).arg(store.errorString()));
    printLine(QStringLiteral("Drawing the sample pictures and videos..."));
    devserver::DevContentApi content(api, store);

    test::RestServer server(test::RestServer::Listen{*portNumber, tls});
    // The default 443 falls under this limit; --port with a number from 1024 up avoids it, and
    // publicBase below then carries that port.
    if (!server.isListening())
        return fail(QStringLiteral("cannot listen on 127.0.0.1:%1: %2 (a port below 1024 needs root or "
                                   "the capability cap_net_bind_service)")
                        .arg(*portNumber)
                        .arg(server.errorString()));
    server.setRecording(false);
    // The areas share one server, so the order of the install calls matters where two answer the
    // same path, as with the staff list further down.
    api.install(server);
    store.install(server, api);
    content.install(server);
    devserver::DevActivityApi activities(api);
    activities.install(server);
    devserver::DevAppointmentApi appointments(api);
    appointments.install(server);
    devserver::DevQuestionnaireApi questionnaires(api);
    questionnaires.install(server);
    devserver::DevPartnerApi partners(api);
    partners.install(server);
    devserver::DevGeographyApi geography(api);
    geography.install(server);
    devserver::DevPublishingApi publishing(api);
    publishing.install(server);
    devserver::DevRegistrationApi registrations(api);
    registrations.install(server);
    devserver::DevGeolocationApi geolocation(api);
    geolocation.install(server);
    // Port 443 is the default of https and is left out: the base ends in localhost by default, but
    // in localhost:9443 with --port 9443.
    const QString publicBase = QStringLiteral("https://") + parser.value(host) +
                               (*portNumber == 443 ? QString() : QStringLiteral(":%1").arg(*portNumber));
    devserver::DevUserApi user(api, publicBase);
    user.install(server);
    // Installed after the content area: its staff list, with grants and
    // resignations, takes the place of the content area's.
    devserver::DevStaffApi staff(api, content, user);
    staff.install(server);
    // Set here rather than where appointments is made, because user is constructed later. The
    // lambda holds a reference and asks user on each call, so user has to stay alive as long as
    // the hook can run.
    appointments.holdsPosition = [&user](qint64 tenantId, qint64 userId, qint64 positionId) {
        return user.holdsPosition(tenantId, userId, positionId);
    };

    // The chat resolves an Authorization value through api, so it shares the REST API's view of
    // who is signed in.
    devserver::DevChat chat(
        [&api](const QByteArray& authorization) { return api.signedInClaims(authorization); });
    chat.log = printLine;
    test::StompServer chatServer(test::StompServer::Listen{*chatPortNumber, tls});
    if (!chatServer.isListening())
        return fail(QStringLiteral("cannot listen on 127.0.0.1:%1 (chat WebSocket): %2")
                        .arg(*chatPortNumber)
                        .arg(chatServer.errorString()));
    // The chat takes two listeners, one for WebSocket and one for HTTP; chat.install below ties
    // both to the same DevChat.
    test::RestServer chatHttp(test::RestServer::Listen{*chatHttpPortNumber, tls});
    if (!chatHttp.isListening())
        return fail(QStringLiteral("cannot listen on 127.0.0.1:%1 (chat HTTP): %2")
                        .arg(*chatHttpPortNumber)
                        .arg(chatHttp.errorString()));
    chatServer.setRecording(false);
    chatHttp.setRecording(false);
    chat.install(chatServer, chatHttp);
    devserver::DevChatSamples chatSamples(api);
    // Needs both the chat and the store, so it can come no earlier. The samples' own routes go on
    // the REST server, not on chatHttp.
    chatSamples.keepConversations(chat, store);
    chatSamples.install(server);

    // Printed last, so these lines mean that every listener came up.
    printLine(QStringLiteral("REST API on https://127.0.0.1:%1").arg(server.port()));
    printLine(QStringLiteral("chat on wss://127.0.0.1:%1, its HTTP base on https://127.0.0.1:%2")
                  .arg(chatServer.port())
                  .arg(chatHttp.port()));
    printLine(QStringLiteral("Object store on %1").arg(store.publicBase()));
    // Blocks until the application quits; nothing in main asks it to, so the process normally ends
    // by a signal.
    return app.exec();
}
