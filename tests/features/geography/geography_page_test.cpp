// The region picker against the loopback server: drilling down, the
// breadcrumb strip, the result it hands to its opener, and overlapping fetches.
#include "features/auth/auth_fixture.h"
#include "features/geography/geography_controller.h"
#include "models/region.h"
#include "route_names.h"
#include "support/model_check.h"

#include <QJsonArray>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Matches the children request of any division; the handler reads the code from the path.
const QString kChildren = QStringLiteral("/geography/administrativeDivisions/:code/children");

// The path of one division's children, for giving that division its own answer or counting its
// requests.
QString childrenOf(const QString& code)
{
    return "/geography/administrativeDivisions/" + code + "/children";
}

/// A tree in which every division has two children named after their code,
/// down to `depth` levels below the top; "-leaf" divisions have none.
Reply treeReply(const RecordedRequest& r, int depth = 6)
{
    // The level is 0 for the top, otherwise the number of dots plus one: R1 is level 1 and
    // R2.1.2.1.1 is level 5. With a depth of 6, level 5 still has children and level 6 has none.
    const QString code = r.params.value("code");
    const int level = code == "AS156-810000" ? 0 : int(code.count('.')) + 1;
    if (code.endsWith("-leaf") || level >= depth) return envelope(QJsonArray{});
    // Below the top a dot joins the parts, so R1 gives R1.1 and R1.2. The top gives R1 and R2.
    const QString base = code == "AS156-810000" ? QStringLiteral("R") : code + ".";
    QJsonArray out;
    for (const QString& suffix : {QStringLiteral("1"), QStringLiteral("2")}) {
        out.append(QJsonObject{{"code", base + suffix}, {"name", "地区" + base + suffix}});
    }
    // A third division at the top level alone. It looks like its neighbours until it is tapped and
    // turns out to have no children.
    if (level == 0) out.append(QJsonObject{{"code", "R3-leaf"}, {"name", "离岛"}});
    return envelope(out);
}

// Fixture that opens the picker as another page would and keeps what it hands back. Tests drill by
// code and compare the drawn rows, the chosen path and the requests.
class GeographyPageTest : public AppPagesTest
{
protected:
    // The requests are cleared last, so that a test can compare the full list of divisions the
    // picker asked for.
    void SetUp() override
    {
        serveSignIn();
        server.on("GET", kChildren, [](const RecordedRequest& r) { return treeReply(r); });
        launch(QStringLiteral("/dashboard"));
        awaitTask(session().initializeSession("7", userToken("signed-in")));
        server.clearRequests();
    }

    /// Opens the picker as an opener does and keeps the wait for its result.
    void openPicker()
    {
        // A new holder for each opening, so closed() starts false again when a test opens the
        // picker more than once. The outer optional says whether the picker has returned, the
        // inner value what it returned.
        result = std::make_shared<std::optional<QVariant>>();
        opener = waitForResult(result);
        ASSERT_TRUE(
            waitUntil([] { return Router::instance().currentRoute() == "/geography-selection"; }, 3s));
        settle();
    }
    // The holder is passed by value: the coroutine keeps its own share of it while suspended and
    // needs nothing from the fixture.
    static QCoro::Task<> waitForResult(std::shared_ptr<std::optional<QVariant>> out)
    {
        *out = co_await Router::instance().toNamed(Routes::geographySelection());
    }
    // Waits for loading to end, however it ends: rows, an empty list and an error all count. The
    // caller checks which one it was.
    bool waitForList()
    {
        const bool done = waitUntil([&] { return !isShown("firstPageSpinner"); }, 5s);
        settle();
        return done;
    }
    // True as soon as the picker has returned, even when it handed back a null value.
    bool closed() const { return result->has_value(); }
    bool waitClosed()
    {
        return waitUntil([&] { return closed(); }, 3s);
    }
    /// The code of the region handed back; "-" without a region.
    QString returned() const
    {
        // A picker still open and one that returned nothing both read as "-", so wait for it to
        // close before asking.
        if (!result->has_value() || !(*result)->canConvert<Region>()) return QStringLiteral("-");
        return (*result)->value<Region>().code;
    }

    GeographyController& controller() const
    {
        return *ServiceRegistry::instance().find<GeographyController>();
    }
    // Goes through the controller's regions in order but reads each name from its visible row. A
    // region without a row on screen is missing from the result.
    QStringList rowNames() const
    {
        QStringList out;
        for (const Region& r : controller().regions()) {
            QQuickItem* row = findItem(page(), "region_" + r.code);
            if (row && row->isVisible()) out << findItem(row, "regionName")->property("text").toString();
        }
        return out;
    }
    QStringList pathCodes() const
    {
        QStringList out;
        for (const Region& r : controller().selectedPath())
            out << r.code;
        return out;
    }
    // Taps a division and waits for its children. It also serves where they fail or are empty, as
    // just the spinner is waited for.
    void drill(const QString& code)
    {
        tap("region_" + code);
        ASSERT_TRUE(waitForList());
    }

    // Starts with an empty holder, not a null pointer, so closed() can be asked before the first
    // opening.
    std::shared_ptr<std::optional<QVariant>> result = std::make_shared<std::optional<QVariant>>();
    std::optional<QCoro::Task<>> opener;
};

// Walks through all levels of the tree once and checks both the screen and the exact order of the
// requests.
TEST_F(GeographyPageTest, DrillsDownToTheDeepestLevelAndReturnsTheTappedRegion)
{
    openPicker();
    // Created before the first list arrives, so it is attached for the changes that follow.
    ModelCheck check(controller().regionList());
    EXPECT_EQ(textOf("pageTitle"), QString::fromUtf8("选择地区"));
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(rowNames(), (QStringList{"地区R1", "地区R2", "离岛"}));
    EXPECT_TRUE(isShown("choosePrompt"));
    EXPECT_FALSE(isShown("breadcrumb_0"));

    // One choice for each of levels 1 to 5. After the last, the rows on screen are level 6, the
    // deepest of the tree.
    const QStringList chain{"R2", "R2.1", "R2.1.2", "R2.1.2.1", "R2.1.2.1.1"};
    for (const QString& code : chain) {
        // Checked before each tap: a division that can still be opened has an arrow, and those of
        // the final level have none.
        EXPECT_TRUE(findItem(item("region_" + code), "regionArrow")->isVisible()) << code.toStdString();
        drill(code);
    }
    EXPECT_EQ(pathCodes(), chain);
    EXPECT_TRUE(controller().isDisplayingFinalLevel());
    EXPECT_EQ(rowNames(), (QStringList{"地区R2.1.2.1.1.1", "地区R2.1.2.1.1.2"}));
    EXPECT_FALSE(findItem(item("region_R2.1.2.1.1.2"), "regionArrow")->isVisible());
    // Breadcrumbs count from 0, so number 4 is the fifth and last choice.
    EXPECT_EQ(textOf("breadcrumb_4"), QString::fromUtf8("地区R2.1.2.1.1"));

    tap("region_R2.1.2.1.1.2");
    ASSERT_TRUE(waitClosed());
    EXPECT_EQ(returned(), "R2.1.2.1.1.2") << "the tapped region is returned, not appended";

    QStringList fetched;
    for (const RecordedRequest& r : server.requests())
        if (r.path.startsWith("/geography/")) fetched << r.params.value("code");
    // The top and the five choices, each asked once. The region tapped at the final level causes
    // no request.
    EXPECT_EQ(fetched, (QStringList{"AS156-810000"} + chain));
}

// The confirm button hands back the end of the chosen path, whatever the list below it shows.
TEST_F(GeographyPageTest, ConfirmReturnsTheLastChosenRegionOrNothing)
{
    struct Case
    {
        const char* name;
        QStringList taps;
        QString returned;
        QString stateText;
    };
    const QList<Case> cases{
        {"before any choice", {}, "-", ""},
        {"after two choices", {"R1", "R1.2"}, "R1.2", ""},
        {"a division without children", {"R3-leaf"}, "R3-leaf", "已经是最后一级了"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openPicker();
        ASSERT_TRUE(waitForList());
        for (const QString& code : c.taps)
            drill(code);
        // Just the case without children has a text to show. The division stays chosen although
        // its list is empty.
        if (!c.stateText.isEmpty()) {
            EXPECT_TRUE(isShown("emptyText"));
            EXPECT_EQ(textOf("emptyText"), c.stateText);
        }
        tap("confirmButton");
        ASSERT_TRUE(waitClosed());
        EXPECT_EQ(returned(), c.returned);
        if (c.returned == "-") {
            // Confirming without a choice returns a null value, not an empty region, so the opener
            // can tell the two apart.
            EXPECT_TRUE((*result)->isNull());
        }
        EXPECT_EQ(Router::instance().currentRoute(), "/dashboard");
    }
}

// Three choices deep, a tap on the first breadcrumb cuts the path back to R1 and shows the rows
// that belong to it.
TEST_F(GeographyPageTest, TheBreadcrumbKeepsThePathUpToItAndListsItsChildren)
{
    openPicker();
    ASSERT_TRUE(waitForList());
    for (const QString& code : {QStringLiteral("R1"), QStringLiteral("R1.1"), QStringLiteral("R1.1.2")})
        drill(code);
    EXPECT_EQ(textOf("breadcrumb_2"), QString::fromUtf8("地区R1.1.2"));

    tap("breadcrumb_0");
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(pathCodes(), QStringList{"R1"});
    EXPECT_FALSE(isShown("breadcrumb_1"));
    EXPECT_EQ(rowNames(), (QStringList{"地区R1.1", "地区R1.2"}));
    // Once when drilling into R1 and once for the breadcrumb: going back asks the server again.
    EXPECT_EQ(server.requestsTo("GET", childrenOf("R1")).size(), 2);
}

// An empty top list has its own text, different from the one shown below a chosen division.
TEST_F(GeographyPageTest, TheEmptyRootAndAFailedFetch)
{
    server.on("GET", childrenOf("AS156-810000"), envelope(QJsonArray{}));
    openPicker();
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(textOf("emptyText"), QString::fromUtf8("没有可供选择的地区"));
    tap("backButton");
    ASSERT_TRUE(waitClosed());

    // Takes the place of the empty answer above, so the top lists its divisions again and R2 can
    // be tapped.
    server.on("GET", kChildren, [](const RecordedRequest& r) {
        return r.params.value("code") == "R2" ? businessError(500, "维护中") : treeReply(r);
    });
    openPicker();
    ASSERT_TRUE(waitForList());
    drill("R2");
    EXPECT_TRUE(isShown("errorState"));
    // The text is built up in layers: the page's prefix, the exception, the prefix of the failed
    // call, then the server's own message.
    EXPECT_EQ(textOf("errorText"), QString::fromUtf8("加载地区失败: Exception: 获取地区列表失败: 维护中"));
    EXPECT_FALSE(isShown("emptyText"));
    // The retry asks again for the same division.
    const qsizetype asked = server.requestsTo("GET", childrenOf("R2")).size();
    tap("retryButton");
    ASSERT_TRUE(waitForList());
    // Compared with the count before the tap, so the check holds however many requests came
    // earlier.
    EXPECT_EQ(server.requestsTo("GET", childrenOf("R2")).size(), asked + 1);
    tap("confirmButton");
    ASSERT_TRUE(waitClosed());
    EXPECT_EQ(returned(), "R2") << "the region whose children failed stays chosen";
}

// Two fetches overlap and the one asked first answers last. The rows must belong to the breadcrumb
// tapped last.
TEST_F(GeographyPageTest, OnlyTheAnswerToTheLatestFetchIsShown)
{
    openPicker();
    ModelCheck check(controller().regionList());
    ASSERT_TRUE(waitForList());
    drill("R1");
    drill("R1.1");
    // The children of R1.1.1 are slow; the breadcrumb asks for R1's meanwhile.
    server.on("GET", childrenOf("R1.1"), [](const RecordedRequest& r) { return treeReply(r).after(600ms); });
    tap("breadcrumb_1");
    // This tap comes while the children of R1.1 are still held back for 600 ms. The answer for R1
    // has no delay and overtakes them.
    tap("breadcrumb_0");
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(rowNames(), (QStringList{"地区R1.1", "地区R1.2"}));
    // Longer than the 600 ms delay, so the late answer has arrived before the rows are compared
    // again.
    spin(900ms);
    EXPECT_EQ(rowNames(), (QStringList{"地区R1.1", "地区R1.2"})) << "the slow earlier answer is dropped";
    EXPECT_FALSE(isShown("firstPageSpinner"));
    EXPECT_EQ(pathCodes(), QStringList{"R1"});
}

} // namespace
