// The local development server: the app's REST API over the sample data, on
// 127.0.0.1 over TLS, for an emulator build of the app (scripts/run).
//
// Ports of the emulator build: 443 for the user and the organisation API
// (one address), 8080 for the chat WebSocket and 8081 for the chat's HTTP
// base.
#include "dev_api.h"
#include "dev_chat.h"
#include "server_tls.h"

#include "support/rest_server.h"
#include "support/stomp_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

#include <cstdio>
#include <optional>

using namespace nestvale;

namespace {

void printLine(const QString& line)
{
    std::printf("%s %s\n", qPrintable(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss"))),
                qPrintable(line));
    std::fflush(stdout);
}

int fail(const QString& message)
{
    std::fprintf(stderr, "nestvale_devserver: %s\n", qPrintable(message));
    return 1;
}

} // namespace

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
    const QCommandLineOption chatPort(QStringLiteral("chat-port"),
                                      QStringLiteral("Chat WebSocket port (default 8080)."),
                                      QStringLiteral("port"), QStringLiteral("8080"));
    const QCommandLineOption chatHttpPort(QStringLiteral("chat-http-port"),
                                          QStringLiteral("Chat HTTP port (default 8081)."),
                                          QStringLiteral("port"), QStringLiteral("8081"));
    parser.addOptions({port, cert, key, tokenKey, chatPort, chatHttpPort});
    parser.process(app);

    if (!parser.isSet(cert) || !parser.isSet(key))
        return fail(QStringLiteral("--cert and --key are required (scripts/dev-ca makes them)"));
    QString error;
    const std::optional<QSslConfiguration> tls =
        devserver::serverTls(parser.value(cert), parser.value(key), &error);
    if (!tls) return fail(error);

    auto portOf = [&parser](const QCommandLineOption& option) -> std::optional<quint16> {
        bool ok = false;
        const uint number = parser.value(option).toUInt(&ok);
        if (!ok || number == 0 || number > 65535) return std::nullopt;
        return quint16(number);
    };
    for (const QCommandLineOption* option : {&port, &chatPort, &chatHttpPort})
        if (!portOf(*option)) return fail(QStringLiteral("invalid port %1").arg(parser.value(*option)));
    const quint16 portNumber = *portOf(port);

    QByteArray signingKey;
    if (parser.isSet(tokenKey)) {
        QFile file(parser.value(tokenKey));
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
        signingKey = file.readAll().trimmed();
        if (signingKey.isEmpty()) return fail(QStringLiteral("%1 is empty").arg(file.fileName()));
    }

    devserver::DevApi api(devserver::SampleData::standard(), devserver::TokenIssuer(signingKey));
    api.log = printLine;
    test::RestServer server(test::RestServer::Listen{portNumber, tls});
    if (!server.isListening())
        return fail(QStringLiteral("cannot listen on 127.0.0.1:%1: %2 (a port below 1024 needs root or "
                                   "the capability cap_net_bind_service)")
                        .arg(portNumber)
                        .arg(server.errorString()));
    server.setRecording(false);
    api.install(server);

    devserver::DevChat chat(
        [&api](const QByteArray& authorization) { return api.signedInClaims(authorization); });
    chat.log = printLine;
    test::StompServer chatServer(test::StompServer::Listen{*portOf(chatPort), tls});
    if (!chatServer.isListening())
        return fail(QStringLiteral("cannot listen on 127.0.0.1:%1 (chat WebSocket): %2")
                        .arg(*portOf(chatPort))
                        .arg(chatServer.errorString()));
    test::RestServer chatHttp(test::RestServer::Listen{*portOf(chatHttpPort), tls});
    if (!chatHttp.isListening())
        return fail(QStringLiteral("cannot listen on 127.0.0.1:%1 (chat HTTP): %2")
                        .arg(*portOf(chatHttpPort))
                        .arg(chatHttp.errorString()));
    chatServer.setRecording(false);
    chatHttp.setRecording(false);
    chat.install(chatServer, chatHttp);

    printLine(QStringLiteral("REST API on https://127.0.0.1:%1").arg(server.port()));
    printLine(QStringLiteral("chat on wss://127.0.0.1:%1, its HTTP base on https://127.0.0.1:%2")
                  .arg(chatServer.port())
                  .arg(chatHttp.port()));
    return app.exec();
}
