// What a questionnaire card shows, derived from its record on a fixed clock.
#include "features/questionnaire/questionnaire_card_presenter.h"

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::questionnairecard;

namespace {

// Checks the texts and flags of a questionnaire card with no page or server involved. Two builders
// make a publisher and a record, a table pairs records with expected results, and one loop passes
// them to the presenter's functions. The moment is handed in as noon local time, so the results do
// not hang on the machine's clock.
const QDateTime kNow(QDate(2026, 5, 1), QTime(12, 0), Qt::LocalTime);

// Empty braces passed here mean an absent name, not an empty one; the fallback cases rely on that.
PubId publisher(std::optional<QString> nickname, std::optional<QString> tenantName)
{
    PubId pub;
    pub.userNickname = std::move(nickname);
    pub.tenantName = std::move(tenantName);
    return pub;
}

Questionnaire questionnaire(std::optional<PubId> pub, QDateTime deadline, bool submitted)
{
    Questionnaire q;
    q.id = 5;
    q.pubId = std::move(pub);
    q.title = QStringLiteral("社区满意度调查");
    q.deadline = std::move(deadline);
    q.submitted = submitted;
    return q;
}

TEST(QuestionnaireCardPresenterTest, DerivedValues)
{
    const auto laterToday = QDateTime(QDate(2026, 5, 1), QTime(23, 30), Qt::LocalTime);
    const auto earlierToday = QDateTime(QDate(2026, 5, 1), QTime(8, 0), Qt::LocalTime);
    const auto nextWeek = QDateTime(QDate(2026, 5, 8), QTime(9, 0), Qt::LocalTime);
    struct Case
    {
        const char* name;
        Questionnaire q;
        bool expired;
        bool dimmed;
        QString chip;
        QString subtitle;
    };
    // A nickname wins over the tenant name, and an answered card says so even when it has also
    // expired. A deadline equal to the clock is still open, so expiry needs a strictly earlier
    // moment.
    const QList<Case> cases{
        {"open, by a user", questionnaire(publisher("阿明", "街坊服务社"), nextWeek, false), false, false, "",
         "发布者: 阿明 | 截止于: 2026-05-08"},
        {"open, by an organisation", questionnaire(publisher({}, "街坊服务社"), nextWeek, false), false,
         false, "", "发布者: 街坊服务社 | 截止于: 2026-05-08"},
        {"publisher without names", questionnaire(publisher({}, {}), nextWeek, false), false, false, "",
         "发布者: 未知用户 | 截止于: 2026-05-08"},
        {"no publisher", questionnaire(std::nullopt, nextWeek, false), false, false, "",
         "发布者: 匿名用户 | 截止于: 2026-05-08"},
        {"deadline later today", questionnaire(std::nullopt, laterToday, false), false, false, "",
         "发布者: 匿名用户 | 截止于: 2026-05-01"},
        {"deadline this very moment", questionnaire(std::nullopt, kNow, false), false, false, "",
         "发布者: 匿名用户 | 截止于: 2026-05-01"},
        {"deadline earlier today", questionnaire(std::nullopt, earlierToday, false), true, true, "已截止",
         "发布者: 匿名用户 | 截止于: 2026-05-01"},
        {"answered, open", questionnaire(std::nullopt, nextWeek, true), false, true, "已完成",
         "发布者: 匿名用户 | 截止于: 2026-05-08"},
        {"answered and expired", questionnaire(std::nullopt, earlierToday, true), true, true, "已完成",
         "发布者: 匿名用户 | 截止于: 2026-05-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isExpired(c.q, kNow), c.expired);
        EXPECT_EQ(isDimmed(c.q, kNow), c.dimmed);
        EXPECT_EQ(chipText(c.q, kNow), c.chip);
        EXPECT_EQ(publisherLine(c.q), c.subtitle);
        // The date is cut from the subtitle: everything after the label, such as "2026-05-08", so
        // both lines must show the same day.
        EXPECT_EQ(deadlineLine(c.q), "截止于: " + c.subtitle.section(QStringLiteral("截止于: "), 1));
    }
}

} // namespace
