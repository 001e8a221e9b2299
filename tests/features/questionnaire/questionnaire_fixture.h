#pragma once

#include "features/auth/auth_fixture.h"

#include <QJsonArray>
#include <QJsonObject>

namespace nestvale::test {

/// The questionnaire pages against the loopback server, signed in as the
/// personal account of user 7, and the server's questionnaire records.
class QuestionnairePagesTest : public AppPagesTest
{
protected:
    void SetUp() override
    {
        serveSignIn();
        launch(QStringLiteral("/dashboard"));
        awaitTask(session().initializeSession("7", userToken("signed-in")));
        server.clearRequests();
        // A snackbar an earlier test left would lie over the page's lower rows.
        Feedback::instance().hideSnackbar();
        Feedback::instance().clearHistory();
    }

    static QString iso(const QDateTime& t) { return t.toUTC().toString(Qt::ISODateWithMs); }

    /// An option, a question, a questionnaire as the server sends them.
    static QJsonObject option(qint64 id, const QString& content)
    {
        return {{"id", id}, {"content", content}, {"createTime", kStamp}, {"updateTime", kStamp}};
    }
    static QJsonObject question(qint64 id, const QString& type, const QString& content,
                                const QJsonArray& options = {})
    {
        return {{"id", id},
                {"content", content},
                {"selectType", type},
                {"questionnaireItemOptions", options},
                {"createTime", kStamp},
                {"updateTime", kStamp}};
    }
    QJsonObject questionnaire(qint64 id, const QString& title, const QDateTime& deadline, bool submitted,
                              const std::optional<QJsonArray>& items = std::nullopt) const
    {
        QJsonObject q{{"id", id},
                      {"pubId", QJsonObject{{"idType", "USER"}, {"userId", 8}}},
                      {"title", title},
                      {"content", "请如实填写"},
                      {"deadline", iso(deadline)},
                      {"submitted", submitted},
                      {"finished", false},
                      {"createTime", kStamp},
                      {"updateTime", kStamp}};
        if (items) q.insert("questionnaireItems", *items);
        return q;
    }
    QDateTime now() const { return clock->now(); }

    using Snackbars = QList<QPair<QString, QString>>;
    static Snackbars snackbars() { return Feedback::instance().snackbarHistory(); }

    /// Opens a route and waits for it to be on top.
    void open(const QString& route, const QVariant& argument = {})
    {
        Router::instance().push(route, argument);
        ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == route; }, 3s))
            << currentRoute();
        settle();
    }
    bool waitWhileShown(const QString& name)
    {
        const bool done = waitUntil([&] { return !isShown(name); }, 5s);
        settle();
        return done;
    }

    /// Taps a button at the bottom of the page, where a snackbar may lie over it.
    void tapUnderSnackbar(const QString& name)
    {
        Feedback::instance().hideSnackbar();
        EXPECT_TRUE(
            waitUntil([&] { return !findItem(app->window()->contentItem(), "snackbar")->isVisible(); }, 5s));
        tap(name);
    }
    /// A part of a named item (an option of a question, say).
    QQuickItem* part(const QString& owner, const QString& name) const
    {
        QQuickItem* found = findItem(item(owner), name);
        EXPECT_NE(found, nullptr) << "no " << name.toStdString() << " in " << owner.toStdString();
        return found;
    }
    /// A mouse click in the middle of the item, after scrolling it into view.
    void tapOn(QQuickItem* target)
    {
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(target->isVisible());
        scrollIntoView(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(app->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        settle();
    }

    static inline const QString kStamp = QStringLiteral("2026-01-05T08:00:00Z");
};

} // namespace nestvale::test
