// Reporting a content item through the type dialog and the reason prompt.
#include "features/content/content_report.h"

#include "platform/feedback/feedback.h"
#include "platform/i18n/translations.h"

#include "support/async.h"
#include "support/content_services.h"

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Each test starts the report as a task and then plays the user: it answers the list and then the
// prompt as they open, and awaits the task before it looks at what the server received. Feedback
// is one instance shared by all tests, so its snackbar history is cleared before each test and
// open overlays are dismissed after it.
struct ReportFixture : ::testing::Test, ContentServices
{
    void SetUp() override
    {
        Feedback::instance().clearHistory();
        server.on("POST", "/contents/:id/report", envelope());
    }
    void TearDown() override { Feedback::instance().dismissAll(); }

    /// Answers the next open overlay, which must be of `kind`.
    static void answer(Feedback::Kind kind, const QVariant& value)
    {
        // The overlay opens while the task runs, so its request has to be waited for before
        // front() can be read.
        ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }));
        const Feedback::Request open = Feedback::instance().openRequests().front();
        ASSERT_EQ(open.kind, kind);
        Feedback::instance().answer(open.id, value);
    }
};

TEST_F(ReportFixture, TheChosenTypeAndTheReasonWhenOneIsGiven)
{
    // An empty reason still sends the report but leaves the "content" key out of the body; it is
    // not sent as an empty string.
    const std::pair<QString, QJsonObject> cases[] = {
        {QStringLiteral("太吵"), QJsonObject{{"type", "INSULT"}, {"content", "太吵"}}},
        {QString(), QJsonObject{{"type", "INSULT"}}},
    };
    for (const auto& [reason, body] : cases) {
        server.clearRequests();
        auto task = contentreport::run(&contents, 42);
        // The answer to the list is a row index; row 1 becomes "INSULT" in the body.
        answer(Feedback::Kind::List, 1);
        answer(Feedback::Kind::Prompt, reason);
        awaitTask(std::move(task));
        ASSERT_EQ(server.requestCount(), 1);
        EXPECT_EQ(server.last().path, "/contents/42/report");
        EXPECT_EQ(server.last().json().toObject(), body);
    }
    EXPECT_EQ(Feedback::instance().snackbarHistory().back().first, tr_(QStringLiteral("report_successful")));
}

TEST_F(ReportFixture, ACancelAtEitherStepSendsNothing)
{
    auto atType = contentreport::run(&contents, 42);
    answer(Feedback::Kind::List, -1);
    awaitTask(std::move(atType));
    auto atReason = contentreport::run(&contents, 42);
    answer(Feedback::Kind::List, 0);
    // An invalid QVariant is a cancel, unlike the empty string of the test above, which counts as
    // an answer and sends the report.
    answer(Feedback::Kind::Prompt, QVariant());
    awaitTask(std::move(atReason));
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(Feedback::instance().snackbarHistory().isEmpty());
}

} // namespace
