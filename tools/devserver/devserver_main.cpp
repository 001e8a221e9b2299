// The local development server: the app's REST API over the sample data, on
// 127.0.0.1 over TLS, for an emulator build of the app (scripts/run).
//
// Ports of the emulator build: 443 for the user and the organisation API
// (one address), 8080 for the chat WebSocket and 8081 for the chat's HTTP
// base. Only the REST API is served so far; the two chat ports stay free for
// the chat server.
#include "dev_api.h"
#include "dev_user_api.h"
#include "server_tls.h"

#include "support/rest_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

#include <cstdio>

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
    const QCommandLineOption host(
        QStringLiteral("host"),
        QStringLiteral("Host name the app reaches this server by, for picture addresses (default localhost)."),
        QStringLiteral("name"), QStringLiteral("localhost"));
    parser.addOptions({port, cert, key, tokenKey, host});
    parser.process(app);

    if (!parser.isSet(cert) || !parser.isSet(key))
        return fail(QStringLiteral("--cert and --key are required (scripts/dev-ca makes them)"));
    QString error;
    const std::optional<QSslConfiguration> tls =
        devserver::serverTls(parser.value(cert), parser.value(key), &error);
    if (!tls) return fail(error);

    bool portOk = false;
    const uint portNumber = parser.value(port).toUInt(&portOk);
    if (!portOk || portNumber == 0 || portNumber > 65535)
        return fail(QStringLiteral("invalid port %1").arg(parser.value(port)));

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
    test::RestServer server(test::RestServer::Listen{static_cast<quint16>(portNumber), tls});
    if (!server.isListening())
        return fail(QStringLiteral("cannot listen on 127.0.0.1:%1: %2 (a port below 1024 needs root or "
                                   "the capability cap_net_bind_service)")
                        .arg(portNumber)
                        .arg(server.errorString()));
    server.setRecording(false);
    api.install(server);
    const QString publicBase = QStringLiteral("https://") + parser.value(host) +
                               (portNumber == 443 ? QString() : QStringLiteral(":%1").arg(portNumber));
    devserver::DevUserApi user(api, publicBase);
    user.install(server);

    printLine(QStringLiteral("REST API on https://127.0.0.1:%1").arg(server.port()));
    return app.exec();
}
