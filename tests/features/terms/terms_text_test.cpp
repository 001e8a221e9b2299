// The terms text that ships with the app: three documents, each numbered from
// 1 on up to four levels, and a closing signature.
#include "features/terms/terms_binding.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

using namespace nestvale;
using namespace Qt::StringLiterals;

namespace {

struct Document
{
    QString title;
    int topLevelSections = 0;
};

struct Outline
{
    std::vector<Document> documents;
    QStringList faults; ///< lines whose number is malformed or out of sequence
};

// Whether `next` may follow `previous` in one document's numbering: a first
// subsection, or the next number at the same or an enclosing level.
bool follows(const std::vector<int>& previous, const std::vector<int>& next)
{
    if (previous.empty()) return next == std::vector<int>{1};
    std::vector<int> child = previous;
    child.push_back(1);
    if (next == child) return true;
    for (size_t level = 0; level < previous.size(); ++level) {
        std::vector<int> sibling(previous.begin(), previous.begin() + level + 1);
        ++sibling.back();
        if (next == sibling) return true;
    }
    return false;
}

// Every unnumbered, non-blank line opens a document (the last one is the
// signature); numbered lines must run in sequence within their document.
Outline outlineOf(const QStringList& lines)
{
    // "1.", "1.1.", "1.1.1.", "1.1.1.1." then a space; no leading zeros.
    static const QRegularExpression numbered(u"^((?:[1-9][0-9]*\\.){1,4}) \\S"_s);
    static const QRegularExpression startsWithDigit(u"^[0-9]"_s);
    Outline outline;
    std::vector<int> previous;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const QString where = QString::number(i + 1) + u": "_s + line.left(24);
        if (line.trimmed().isEmpty()) continue;
        const auto match = numbered.match(line);
        if (!match.hasMatch()) {
            if (startsWithDigit.match(line).hasMatch()) outline.faults << where;
            outline.documents.push_back({line, 0});
            previous.clear();
            continue;
        }
        std::vector<int> number;
        for (const QString& part : match.captured(1).split(u'.', Qt::SkipEmptyParts))
            number.push_back(part.toInt());
        if (outline.documents.empty() || !follows(previous, number))
            outline.faults << where;
        else if (number.size() == 1)
            ++outline.documents.back().topLevelSections;
        previous = number;
    }
    return outline;
}

TEST(TermsText, HoldsThreeDocumentsNumberedFromOneAndASignature)
{
    const QStringList lines = TermsBinding::termsText().split(u'\n');
    const Outline outline = outlineOf(lines);
    EXPECT_TRUE(outline.faults.isEmpty()) << outline.faults.join(u'\n').toStdString();

    const auto& docs = outline.documents;
    ASSERT_EQ(docs.size(), 4u);
    EXPECT_EQ(docs[0].title, u"栖谷平台用戶協議"_s);
    EXPECT_EQ(docs[0].topLevelSections, 21);
    EXPECT_TRUE(docs[1].title.startsWith(u'《') && docs[1].title.endsWith(u'》'))
        << docs[1].title.toStdString();
    EXPECT_EQ(docs[1].topLevelSections, 15);
    EXPECT_EQ(docs[2].title, u"栖谷隱私政策"_s);
    EXPECT_EQ(docs[2].topLevelSections, 8);
    // The signature closes the text.
    EXPECT_EQ(docs[3].title, u"栖谷平台管理委員會"_s);
    EXPECT_EQ(docs[3].topLevelSections, 0);
    EXPECT_EQ(lines.last(), docs[3].title);
}

// The outline check itself must catch what it is there for.
TEST(TermsText, OutlineCheckFindsBrokenNumbering)
{
    struct Case
    {
        const char* name;
        QStringList lines;
        int faults;
    };
    const Case cases[] = {
        {"in order",
         {u"A"_s, u"1. a"_s, u"1.1. b"_s, u"1.1.1. c"_s, u"1.1.1.1. d"_s, u"2. e"_s, u"B"_s, u"1. f"_s},
         0},
        {"skipped number", {u"A"_s, u"1. a"_s, u"3. b"_s}, 1},
        {"skipped level", {u"A"_s, u"1. a"_s, u"1.1.1. b"_s}, 1},
        {"no restart", {u"A"_s, u"1. a"_s, u"B"_s, u"2. b"_s}, 1},
        {"fifth level",
         {u"A"_s, u"1. a"_s, u"1.1. b"_s, u"1.1.1. c"_s, u"1.1.1.1. d"_s, u"1.1.1.1.1. e"_s},
         1},
        {"no space or dot", {u"A"_s, u"1.a"_s, u"1 b"_s}, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outlineOf(c.lines).faults.size(), c.faults) << c.name;
}

} // namespace
