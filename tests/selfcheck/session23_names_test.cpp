// The names check's judging: failure lists cut at four, the audit file's marks, the notes a
// style's two audits give, the wild-names page and the tidy example names left alone.
#include "selfcheck/session23/names_check.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

using namespace Session23Tests;

// The row starts out settled: the final name equals the settled one, and a test that needs them to
// differ changes it afterwards. Without a song the field stays empty, which is not the same as an
// empty title.
NameAuditRow auditRow(const char *id, const char *title, const char *settled, std::optional<WildNames::Kind> kind,
                      bool offered, std::optional<QString> song = std::nullopt)
{
    NameAuditRow row;
    row.id = QString::fromLatin1(id);
    row.input.title = QString::fromUtf8(title);
    row.input.song = std::move(song);
    row.settled = QString::fromUtf8(settled);
    row.final = row.settled;
    row.kind = kind;
    row.offered = offered;
    return row;
}

Memo namedMemo(const char *id, const char *title)
{
    Memo memo;
    memo.id = QString::fromLatin1(id);
    memo.title = QString::fromUtf8(title);
    return memo;
}

// The list brings its own leading space and brackets, so it can be added straight to a sentence,
// and with no failures it adds nothing. Six entries give the first four, with no sign that more
// were cut.
TEST(NamesCheck, AFailureListShowsAtMostFourLines)
{
    EXPECT_EQ(failureList({}), "");
    EXPECT_EQ(failureList({"a"}), " (a)");
    EXPECT_EQ(failureList({"a", "b", "c", "d", "e", "f"}), " (a | b | c | d)");
}

// A name that was offered is marked WILD whether or not it has a kind; without one the kind is
// left blank and the space before the tab stays. When nothing was offered, a kind gives "wild but
// nothing better", and the shape of the name decides between tidy and plain.
TEST(NamesCheck, TheAuditFileMarksEachRow)
{
    using WildNames::Kind;
    struct Case
    {
        NameAuditRow row;
        const char *line;
    };
    const Case cases[] = {
        {auditRow("1", "New Recording 4", "Porch_Light_Verse", Kind::plain, true, QStringLiteral("Porch Light")),
         "WILD plain\tNew Recording 4\tPorch_Light_Verse\t[song Porch Light]"},
        {auditRow("2", "Sketch", "Porch_Light", std::nullopt, true), "WILD \tSketch\tPorch_Light\t[song ]"},
        {auditRow("3", "Orla_VocalMelody", "Orla_VocalMelody", std::nullopt, false), "tidy\tOrla_VocalMelody\tOrla_VocalMelody\t[song ]"},
        {auditRow("4", "velvet sky", "velvet sky", std::nullopt, false), "plain\tvelvet sky\tvelvet sky\t[song ]"},
        {auditRow("5", "Kitchen 1", "Kitchen 1", Kind::place, false),
         "wild (place) but nothing better\tKitchen 1\tKitchen 1\t[song ]"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(auditFileLine(c.row), c.line) << c.row.id.toStdString();
    // The missing kind is written as "none" here and used as the key when rows are grouped,
    // although the file's line leaves it blank. Of the three rows passed below only the second has
    // no kind.
    EXPECT_EQ(auditKindText(std::nullopt), "none");
    EXPECT_EQ(auditRowsByKind({cases[0].row, cases[1].row, cases[4].row}).value("none").size(), 1);
}

TEST(NamesCheck, AStylesNotesReportItsFiguresAndCatchOfferedNamesWithoutAKind)
{
    using WildNames::Kind;
    // The third row is the one to catch: a new name was offered for it without any kind to say
    // why. It still counts among the two wild ones, as "1 none".
    const QList<NameAuditRow> first{
        auditRow("a", "New Recording 4", "Porch_Light", Kind::plain, true, QStringLiteral("Porch Light")),
        auditRow("b", "Orla_VocalMelody", "Orla_VocalMelody", std::nullopt, false),
        auditRow("c", "velvet sky", "Velvet_Sky_Chorus", std::nullopt, true),
    };
    // The same rows are passed as both audits, so nothing can differ between the two passes. The
    // count is asserted next because the notes are read by position up to the ninth.
    const StyleJudgement judged = judgeStyle(NamingScheme::songPartKeyBPM, first, first);
    ASSERT_EQ(judged.notes.size(), 9);
    EXPECT_EQ(judged.notes[0].text, "Song_Part_Key_BPM: 3 memos, 2 wild with a better name (1 none, 1 plain), 1 already "
                                    "tidy and none of them offered one, 1 kept exactly as they are");
    EXPECT_TRUE(judged.notes[0].holds);
    EXPECT_TRUE(judged.notes[5].holds) << "the figures of names not offered only report";
    EXPECT_FALSE(judged.notes[8].holds);
    EXPECT_TRUE(judged.notes[8].text.endsWith(" (velvet sky -> Velvet_Sky_Chorus)")) << judged.notes[8].text.toStdString();
    EXPECT_TRUE(judged.notes[4].text.contains("(the whole pass twice: true;")) << judged.notes[4].text.toStdString();
    EXPECT_EQ(judged.auditLines.first(), "## Song_Part_Key_BPM");
    // One heading and one line for each of the three rows.
    EXPECT_EQ(judged.auditLines.size(), 4);
    EXPECT_EQ(judged.examples.last(), "Orla_VocalMelody (left alone)");

    // Only the final name of one row changes and its settled name doesn't, so the comparison of
    // the two audits has to look at the final names.
    QList<NameAuditRow> second = first;
    second[1].final = QStringLiteral("Orla_VocalMelody_2");
    const StyleJudgement differs = judgeStyle(NamingScheme::songPartKeyBPM, first, second);
    EXPECT_FALSE(differs.notes[4].holds) << "a name that changes between two audits";
    EXPECT_TRUE(differs.notes[4].text.contains("(the whole pass twice: false;"));
    // The two rows left are identical to the first two, so it is the difference in length that has
    // to be noticed.
    EXPECT_FALSE(judgeStyle(NamingScheme::plainWords, first, first.mid(0, 2)).notes[4].holds) << "a row fewer";
}

// A wild memo needs a score of at least 10 and an example needs a tidy name that differs from its
// title. Each failing call breaks one of these: a score of 9, a memo with no score, and "Kitchen
// 2" tidied to itself despite its score of 20.
TEST(NamesCheck, TheWildPageAndTheTidyNamesLeftAlone)
{
    const Memo a = namedMemo("a", "New Recording 4"), b = namedMemo("b", "Kitchen 2");
    const QHash<QString, QString> tidy{{"a", "Porch_Light_Verse"}, {"b", "Kitchen 2"}};
    const NamesNote good = wildPageNote({a}, {a}, {{"a", 12}}, tidy);
    EXPECT_TRUE(good.holds);
    EXPECT_EQ(good.text, "the page: 1 wild and 1 examples with a clearly better name, so 1 pages; examples "
                         "[\"New Recording 4 -> Porch_Light_Verse\"]");
    EXPECT_FALSE(wildPageNote({a}, {a}, {{"a", 9}}, tidy).holds) << "a score under 10";
    EXPECT_FALSE(wildPageNote({a, b}, {a}, {{"a", 12}}, tidy).holds) << "a wild memo without a score";
    EXPECT_FALSE(wildPageNote({b}, {b}, {{"b", 20}}, tidy).holds) << "a tidy name that is the title";
    // With nothing wild the note holds, and the page count stays at 1 instead of dropping to 0.
    EXPECT_TRUE(wildPageNote({}, {}, {}, {}).holds);
    EXPECT_TRUE(wildPageNote({}, {}, {}, {}).text.endsWith("so 1 pages; examples []"));

    struct Case
    {
        const char *name;
        bool wild;
        bool scored;
        const char *ending;
        bool holds;
    };
    // The name may stay as it is or gain something at its end, but its own parts must keep their
    // order, so the swapped one fails. The last two rows have the unchanged name and still fail,
    // as being called wild or given a score is enough.
    const Case cases[] = {
        {"Casimir70s_Talking", false, false, "(unchanged)", true},
        {"Casimir70s_Talking_Bmin_105", false, false, "(with only _Bmin_105 added)", true},
        {"Talking_Casimir70s", false, false, ")", false},
        {"Casimir70s_Talking", true, false, "(unchanged)", false},
        {"Casimir70s_Talking", false, true, "(unchanged)", false},
    };
    for (const Case &c : cases) {
        const NamesNote note = leftAloneNote(QStringLiteral("Casimir70s_Talking"), QString::fromLatin1(c.name), c.wild, c.scored);
        EXPECT_EQ(note.holds, c.holds) << c.name;
        EXPECT_TRUE(note.text.endsWith(QString::fromLatin1(c.ending))) << note.text.toStdString();
    }
}

} // namespace
} // namespace vellory::testing
