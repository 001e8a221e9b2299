// The STOMP client against the loopback STOMP-over-WebSocket server: the
// frames it writes header by header, heart-beats both ways, receipts,
// ERROR, the reconnection and the time-outs. Timings are shortened; the
// defaults are checked once.
#include "platform/stomp/stomp_client.h"

#include "support/async.h"
#include "support/stomp_server.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace nestvale;
using namespace nestvale::test;
using namespace std::chrono_literals;

namespace {

StompClient::Config configFor(const StompServer& server)
{
    StompClient::Config c;
    c.url = QUrl(server.url());
    c.connectHeaders = {{"client-id", "test-7"}, {"Authorization", "Bearer t0ken"}};
    c.outgoingHeartBeat = 0ms;
    c.incomingHeartBeat = 0ms;
    c.reconnectDelay = 300ms;
    c.connectTimeout = 2000ms;
    c.receiptTimeout = 300ms;
    return c;
}

class StompClientTest : public ::testing::Test
{
protected:
    /// A client that is connected to the server, with `config` as given.
    void connectWith(StompClient::Config config)
    {
        client = std::make_unique<StompClient>(std::move(config));
        QObject::connect(client.get(), &StompClient::beforeConnect, [this] { events << "attempt"; });
        QObject::connect(client.get(), &StompClient::connected, [this] { events << "connected"; });
        QObject::connect(client.get(), &StompClient::socketClosed, [this] { events << "closed"; });
        QObject::connect(client.get(), &StompClient::stopped, [this] { events << "stopped"; });
        QObject::connect(client.get(), &StompClient::webSocketError, [this] { events << "socket error"; });
        QObject::connect(client.get(), &StompClient::protocolError, [this] { events << "protocol error"; });
        QObject::connect(client.get(), &StompClient::failed, [this] { events << "failed"; });
        client->activate();
    }
    bool waitConnected()
    {
        return waitUntil([this] { return client->isConnected(); });
    }

    /// Subscribes and collects the bodies (and frames) delivered.
    void subscribeAll()
    {
        const QByteArray id =
            client->subscribe("/user/queue/private", {}, [this](const StompFrame& f) { received << f; });
        ASSERT_EQ(id, "sub-0");
        ASSERT_TRUE(server.waitForSubscription(server.lastPeer(), "/user/queue/private"));
    }

    StompServer server;
    std::unique_ptr<StompClient> client;
    QStringList events;
    QList<StompFrame> received;
};

TEST(StompClientDefaults, AreTheChatServersValues)
{
    const StompClient::Config c;
    EXPECT_EQ(c.outgoingHeartBeat, 10s);
    EXPECT_EQ(c.incomingHeartBeat, 30s);
    EXPECT_EQ(c.reconnectDelay, 5s);
    EXPECT_EQ(c.connectTimeout, 20s);
    EXPECT_EQ(c.receiptTimeout, 5s);
    EXPECT_EQ(c.acceptVersion, "1.0,1.1,1.2");
}

TEST_F(StompClientTest, FramesGoOutHeaderByHeader)
{
    StompClient::Config config = configFor(server);
    config.outgoingHeartBeat = 10s;
    config.incomingHeartBeat = 30s;
    connectWith(config);
    ASSERT_TRUE(waitConnected());
    EXPECT_EQ(events, (QStringList{"attempt", "connected"}));

    const ClientFrame connect = server.framesOf("CONNECT").value(0);
    EXPECT_EQ(connect.headerNames(),
              (QList<QByteArray>{"client-id", "Authorization", "accept-version", "heart-beat"}));
    EXPECT_EQ(connect.header("client-id"), "test-7");
    EXPECT_EQ(connect.header("Authorization"), "Bearer t0ken");
    EXPECT_EQ(connect.header("accept-version"), "1.0,1.1,1.2");
    EXPECT_EQ(connect.header("heart-beat"), "10000,30000");
    EXPECT_TRUE(connect.body.isEmpty());

    EXPECT_EQ(client->subscribe("/user/queue/private", {{"Authorization", "Bearer t0ken"}}, {}), "sub-0");
    ASSERT_TRUE(server.waitForFrames("SUBSCRIBE", 1));
    const ClientFrame subscribe = server.framesOf("SUBSCRIBE").value(0);
    EXPECT_EQ(subscribe.headerNames(), (QList<QByteArray>{"Authorization", "destination", "id"}));
    EXPECT_EQ(subscribe.header("destination"), "/user/queue/private");
    EXPECT_EQ(subscribe.header("id"), "sub-0");

    client->send("/app/chat/private", "{\"text\":\"你好\"}");
    ASSERT_TRUE(server.waitForFrames("SEND", 1));
    const ClientFrame send = server.framesOf("SEND").value(0);
    EXPECT_EQ(send.headerNames(), (QList<QByteArray>{"destination", "content-length"}));
    EXPECT_EQ(send.header("content-length"), "17");
    EXPECT_EQ(send.body, "{\"text\":\"你好\"}");

    client->deactivate();
    ASSERT_TRUE(waitUntil([this] { return events.contains("stopped"); }));
    const ClientFrame disconnect = server.framesOf("DISCONNECT").value(0);
    EXPECT_EQ(disconnect.headerNames(), QList<QByteArray>{"receipt"});
    EXPECT_EQ(disconnect.header("receipt"), "disconnect-0");
    EXPECT_EQ(events, (QStringList{"attempt", "connected", "closed", "stopped"}));
    spin(400ms); // no new attempt after the end
    EXPECT_EQ(server.peers().size(), 1);
}

TEST_F(StompClientTest, FramesSplitJoinedEscapedTextOrBinaryAllArrive)
{
    connectWith(configFor(server));
    ASSERT_TRUE(waitConnected());
    subscribeAll();
    const int peer = server.lastPeer();
    const QByteArray one = StompServer::messageFrame("sub-0", "/user/queue/private", "one");
    const QByteArray two =
        StompServer::messageFrame("sub-0", "/user/queue/private", "two", {{"note", "a:b\nc"}});
    const QByteArray three =
        StompServer::messageFrame("sub-0", "/user/queue/private", QByteArray("th\0ree", 6));

    server.sendRaw(peer, one + "\n" + two);                                   // joined, a beat between
    server.sendPieces(peer, {three.left(5), three.mid(5, 9), three.mid(14)}); // split
    server.sendRaw(peer, "\n\n" + one, StompServer::Encoding::Binary);
    server.sendRaw(peer, StompServer::messageFrame("sub-9", "/other", "not ours"));
    ASSERT_TRUE(waitUntil([this] { return received.size() >= 4; }));
    spin(100ms);
    ASSERT_EQ(received.size(), 4);
    EXPECT_EQ(received[0].body, "one");
    EXPECT_EQ(received[1].body, "two");
    EXPECT_EQ(received[1].header("note"), "a:b\nc");
    EXPECT_EQ(received[2].body, QByteArray("th\0ree", 6));
    EXPECT_EQ(received[3].body, "one");
    EXPECT_TRUE(client->isConnected());
}

TEST_F(StompClientTest, HeartBeatsAreAgreedBothWays)
{
    struct Case
    {
        QByteArray serverHeartBeat;
        QByteArray version;
        qint64 sendingEvery, expectingEvery;
    };
    // Ours: a beat every 100 ms offered, one every 150 ms asked for.
    const QList<Case> cases = {
        {"0,0", "1.2", 0, 0},        {"0,50", "1.2", 100, 0},  {"200,300", "1.2", 300, 200},
        {"40,40", "1.1", 100, 150},  {"200,300", "1.0", 0, 0}, {"", "1.2", 0, 0},
        {"soon,often", "1.2", 0, 0},
    };
    server.setBeatEvery(50ms); // keeps every connection alive
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serverHeartBeat.toStdString() + " " + c.version.toStdString());
        server.heartBeat = c.serverHeartBeat;
        server.version = c.version;
        StompClient::Config config = configFor(server);
        config.outgoingHeartBeat = 100ms;
        config.incomingHeartBeat = 150ms;
        connectWith(config);
        ASSERT_TRUE(waitConnected());
        EXPECT_EQ(client->sendingEvery().count(), c.sendingEvery);
        EXPECT_EQ(client->expectingEvery().count(), c.expectingEvery);
        if (c.sendingEvery > 0) {
            const int peer = server.lastPeer();
            EXPECT_TRUE(waitUntil([&] { return server.heartBeatsFrom(peer) >= 2; }, 3s));
        }
        client.reset();
    }
}

TEST_F(StompClientTest, ServerBeatsKeepItOpenAndSilenceClosesItAfterTwoPeriods)
{
    server.heartBeat = "100,0";
    server.setBeatEvery(50ms);
    StompClient::Config config = configFor(server);
    config.incomingHeartBeat = 100ms;
    config.reconnectDelay = 10s;
    connectWith(config);
    ASSERT_TRUE(waitConnected());
    spin(600ms); // beats keep coming: nothing closes
    EXPECT_TRUE(client->isConnected());

    QElapsedTimer silent;
    server.setSilent(true);
    silent.start();
    ASSERT_TRUE(waitUntil([this] { return events.contains("closed"); }, 5s));
    // Twice the period after the last beat, which came up to one beat
    // interval (50 ms) before the silence began.
    EXPECT_GE(silent.elapsed(), 150);
    EXPECT_LT(silent.elapsed(), 2000);
    EXPECT_EQ(client->state(), StompClient::State::Waiting);
}

TEST_F(StompClientTest, ADroppedConnectionIsTriedAgainAfterTheDelay)
{
    connectWith(configFor(server));
    ASSERT_TRUE(waitConnected());
    QElapsedTimer since;
    server.cut(server.lastPeer());
    since.start();
    ASSERT_TRUE(waitUntil([this] { return events.count("connected") == 2; }, 5s));
    EXPECT_GE(since.elapsed(), 250);
    EXPECT_EQ(events, (QStringList{"attempt", "connected", "closed", "attempt", "connected"}));
    EXPECT_EQ(server.peers().size(), 2);
    // Each connection counts its subscriptions from 0.
    EXPECT_EQ(client->subscribe("/user/queue/private", {}, {}), "sub-0");
}

TEST_F(StompClientTest, AnAttemptWithoutConnectedIsClosedAndTriedAgain)
{
    int connects = 0;
    server.onConnect = [&connects](const ClientFrame&) {
        // The first CONNECT gets no answer at all.
        return ++connects == 1
                   ? StompServer::ConnectDecision{StompServer::ConnectDecision::Kind::Ignore, {}, {}}
                   : StompServer::ConnectDecision{};
    };
    StompClient::Config config = configFor(server);
    config.connectTimeout = 300ms;
    QElapsedTimer since;
    since.start();
    connectWith(config);
    ASSERT_TRUE(waitUntil([this] { return events.contains("closed"); }, 5s));
    EXPECT_GE(since.elapsed(), 250);
    EXPECT_TRUE(waitUntil([this] { return !server.isOpen(server.peers().value(0)); }));
    ASSERT_TRUE(waitConnected());
    EXPECT_EQ(events, (QStringList{"attempt", "closed", "attempt", "connected"}));
}

TEST_F(StompClientTest, NoServerMeansAnErrorAndAttemptsWithoutEnd)
{
    StompClient::Config config = configFor(server);
    config.url = QUrl(QStringLiteral("ws://127.0.0.1:1"));
    config.reconnectDelay = 100ms;
    connectWith(config);
    ASSERT_TRUE(waitUntil([this] { return events.count("attempt") >= 3; }, 5s));
    EXPECT_TRUE(events.contains("socket error"));
    EXPECT_FALSE(events.contains("connected"));
    client->deactivate();
    EXPECT_EQ(client->state(), StompClient::State::Inactive);
    const int attempts = int(events.count("attempt"));
    spin(300ms);
    EXPECT_EQ(events.count("attempt"), attempts);
}

TEST_F(StompClientTest, ErrorFrameIsReportedAndTheConnectionStays)
{
    connectWith(configFor(server));
    ASSERT_TRUE(waitConnected());
    QSignalSpy errors(client.get(), &StompClient::errorFrame);
    server.sendError(server.lastPeer(), "bad destination", "details");
    ASSERT_TRUE(waitUntil([&] { return errors.size() == 1; }));
    const auto frame = errors.at(0).at(0).value<StompFrame>();
    EXPECT_EQ(frame.header("message"), "bad destination");
    EXPECT_EQ(frame.body, "details");
    spin(100ms);
    EXPECT_TRUE(client->isConnected());
}

TEST_F(StompClientTest, AReceiptThatNeverComesClosesTheSocketAnyway)
{
    server.answerReceipts = false;
    connectWith(configFor(server));
    ASSERT_TRUE(waitConnected());
    QElapsedTimer since;
    since.start();
    client->deactivate();
    EXPECT_THROW(client->send("/app/chat/private", "x"), StompSendError);
    ASSERT_TRUE(waitUntil([this] { return events.contains("stopped"); }, 5s));
    EXPECT_GE(since.elapsed(), 250);
    EXPECT_TRUE(waitUntil([this] { return !server.isOpen(server.lastPeer()); }));
}

TEST_F(StompClientTest, MessagesBeforeTheReceiptAreStillDelivered)
{
    server.answerReceipts = false;
    connectWith(configFor(server));
    ASSERT_TRUE(waitConnected());
    subscribeAll();
    client->deactivate();
    ASSERT_TRUE(server.waitForFrames("DISCONNECT", 1));
    const int peer = server.lastPeer();
    server.sendMessage(peer, "/user/queue/private", "late");
    server.sendRaw(peer, "RECEIPT\nreceipt-id:disconnect-0\n\n" + QByteArray(1, '\0'));
    ASSERT_TRUE(waitUntil([this] { return events.contains("stopped"); }));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].body, "late");
}

TEST_F(StompClientTest, NotStompClosesTheConnection)
{
    StompClient::Config config = configFor(server);
    config.reconnectDelay = 10s;
    connectWith(config);
    ASSERT_TRUE(waitConnected());
    server.sendRaw(server.lastPeer(), "MESSAGE\nsubscription:sub-0\nbad\\escape:x\n\n" + QByteArray(1, '\0'));
    ASSERT_TRUE(waitUntil([this] { return events.contains("closed"); }));
    EXPECT_EQ(events.mid(2), (QStringList{"protocol error", "closed"}));
    EXPECT_THROW(client->send("/app/chat/private", "x"), StompSendError);
}

TEST_F(StompClientTest, ConnectHeadersThatCannotTravelStopTheClientBeforeASocketOpens)
{
    for (const QByteArray& value :
         {QByteArray("test\r7"), QByteArray("test\n7"), QByteArray("test\0007", 6)}) {
        SCOPED_TRACE(value.toPercentEncoding().toStdString());
        events.clear();
        StompClient::Config config = configFor(server);
        config.connectHeaders = {{"client-id", value}, {"Authorization", "Bearer t0ken"}};
        connectWith(config);
        EXPECT_EQ(client->state(), StompClient::State::Inactive);
        spin(500ms); // past the reconnection delay
        EXPECT_EQ(events, (QStringList{"attempt", "failed", "stopped"}));
        EXPECT_TRUE(server.peers().isEmpty());
    }
    // Headers set while connected are checked by the next attempt.
    connectWith(configFor(server));
    ASSERT_TRUE(waitConnected());
    events.clear();
    client->setConnectHeaders({{"client-id", "test-7"}, {"Authorization", "Bearer t0\nken"}});
    server.cut(server.lastPeer());
    ASSERT_TRUE(waitUntil([this] { return events.contains("stopped"); }, 5s));
    spin(500ms);
    EXPECT_EQ(events, (QStringList{"closed", "attempt", "failed", "stopped"}));
    EXPECT_EQ(server.peers().size(), 1);
}

TEST_F(StompClientTest, AHandlerThatThrowsEndsTheConnectionNotTheProcess)
{
    connectWith(configFor(server));
    ASSERT_TRUE(waitConnected());
    ASSERT_EQ(client->subscribe("/user/queue/private", {},
                                [](const StompFrame&) { throw std::runtime_error("handler broke"); }),
              "sub-0");
    ASSERT_TRUE(server.waitForSubscription(server.lastPeer(), "/user/queue/private"));
    server.sendMessage(server.lastPeer(), "/user/queue/private", "boom");
    ASSERT_TRUE(waitUntil([this] { return events.count("connected") == 2; }, 5s));
    EXPECT_EQ(events, (QStringList{"attempt", "connected", "failed", "closed", "attempt", "connected"}));
}

TEST_F(StompClientTest, DeactivatedDuringItsBeforeConnectItStopsAndStartsAgain)
{
    client = std::make_unique<StompClient>(configFor(server));
    QSignalSpy stopped(client.get(), &StompClient::stopped);
    std::function<void()> onAttempt;
    QObject watcher; // the client outlives this test's locals
    QObject::connect(client.get(), &StompClient::beforeConnect, &watcher, [&] {
        if (auto once = std::exchange(onAttempt, nullptr)) once();
    });

    onAttempt = [&] { client->deactivate(); };
    client->activate();
    EXPECT_EQ(client->state(), StompClient::State::Inactive);
    EXPECT_EQ(stopped.size(), 1);
    spin(500ms);
    EXPECT_TRUE(server.peers().isEmpty());
    client->activate();
    ASSERT_TRUE(waitConnected());

    // Stopped and started again inside the emission: one socket, not two.
    client->deactivate();
    ASSERT_TRUE(waitUntil([&] { return stopped.size() == 2; }));
    onAttempt = [&] {
        client->deactivate();
        client->activate();
    };
    client->activate();
    EXPECT_EQ(stopped.size(), 3);
    ASSERT_TRUE(waitConnected());
    spin(500ms); // past the receipt time of the connection before
    EXPECT_EQ(server.peers().size(), 2);
    EXPECT_EQ(server.openCount(), 1);
    EXPECT_EQ(server.framesOf("CONNECT").size(), 2);

    // Started again while the old socket closes, then stopped: it ends once that socket is gone.
    server.answerReceipts = false;
    client->deactivate();
    client->activate();
    client->deactivate();
    EXPECT_EQ(client->state(), StompClient::State::Closing);
    EXPECT_EQ(stopped.size(), 3);
    ASSERT_TRUE(waitUntil([&] { return stopped.size() == 4; }, 5s));
    EXPECT_EQ(client->state(), StompClient::State::Inactive);
    EXPECT_TRUE(waitUntil([&] { return server.openCount() == 0; }));
    client->activate();
    EXPECT_TRUE(waitConnected());
}

} // namespace
