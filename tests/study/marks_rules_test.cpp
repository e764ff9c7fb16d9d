// The pure rules of marks: chapters added to a list, snippets cut to their memo, names.
#include "study/marks_rules.h"
#include "study/memo_marks.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

Chapter ch(double start, const char *label) { return Chapter{start, QString::fromUtf8(label), std::nullopt}; }

TEST(AddingChapter, SplitsTheChapterItFallsInAndKeepsClearOfEndsAndNeighbours)
{
    const QList<Chapter> two{ch(0, "Guitar"), ch(60, "Talking")};
    // Out of order on purpose: a refused addition must hand the list back untouched, while an
    // accepted one returns it sorted by start.
    const QList<Chapter> unsorted{ch(60, "Talking"), ch(0, "Guitar")};
    struct Case
    {
        const char *name;
        double at;
        QList<Chapter> list;
        // This is used only when the list is empty; otherwise the new chapter takes the label of
        // the chapter it splits.
        QString label;
        double length;
        QList<Chapter> expected;
    };
    // At 30 the Guitar chapter is split, so Guitar appears twice. Times too near a neighbour or
    // either end change nothing, with exactly 0.5 s from the start still refused, as is a time
    // that is not a number. An empty list gains a chapter at 0 as well as the new one, whose time
    // is rounded to hundredths: 12.345 becomes 12.35.
    const Case cases[] = {
        {"inside the first", 30, two, {}, 120, {ch(0, "Guitar"), ch(30, "Guitar"), ch(60, "Talking")}},
        {"after the last", 70, two, {}, 120, {ch(0, "Guitar"), ch(60, "Talking"), ch(70, "Talking")}},
        {"near a chapter", 60.2, two, {}, 120, two},
        {"near the start", 0.3, two, {}, 120, two},
        {"at half a second", 0.5, two, {}, 120, two},
        {"near the end", 119.8, two, {}, 120, two},
        {"not a number", std::nan(""), two, {}, 120, two},
        {"refused keeps given order", 60.3, unsorted, {}, 120, unsorted},
        {"sorted when added", 30, unsorted, {}, 120, {ch(0, "Guitar"), ch(30, "Guitar"), ch(60, "Talking")}},
        {"empty list takes the label", 12.345, {}, QStringLiteral("Music"), 40, {ch(0, "Music"), ch(12.35, "Music")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(addingChapter(c.at, c.list, c.label, c.length), c.expected) << c.name;
}

TEST(SnippetCut, KeepsShortensOrDropsBySnippetStartAgainstTheMemoLength)
{
    Snippet s;
    s.memoID = QStringLiteral("a");
    s.start = 30;
    s.end = 35;
    s.name = QStringLiteral("Idea 0:30");
    struct Case
    {
        std::optional<double> length;
        std::optional<double> end; // none: left out
    };
    // A length of 33 pulls the end back from 35 to 33. Lengths of 30.05 and 30.1 would leave 0.1 s
    // or less after the start at 30, so the snippet is dropped. No length, zero and a negative
    // length all count as unknown and leave the snippet as it is.
    const Case cases[] = {{120.0, 35}, {33.0, 33}, {30.05, std::nullopt}, {30.1, std::nullopt},
                          {std::nullopt, 35}, {0.0, 35}, {-4.0, 35}};
    for (const Case &c : cases) {
        const std::optional<Snippet> cut = cutToLength(s, c.length);
        // The -99 only labels a row with no length in a failure message. Stopping here on a
        // mismatch lets the next check read the expected end.
        ASSERT_EQ(cut.has_value(), c.end.has_value()) << c.length.value_or(-99);
        if (cut) {
            EXPECT_EQ(cut->end, *c.end);
        }
    }
}

TEST(MarkNames, AreTrimmedAndCutToUserPerceivedCharacters)
{
    EXPECT_EQ(defaultSnippetName(QStringLiteral("Velvet Sky"), 30), QStringLiteral("Velvet Sky 0:30"));
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds; the hour appears only once it is reached.
    EXPECT_EQ(defaultSnippetName(QStringLiteral("Long"), 3725), QStringLiteral("Long 1:02:05"));
    // The limit of 60 applies after the time is added, so a long title pushes the time out
    // altogether.
    EXPECT_EQ(defaultSnippetName(QString(70, QLatin1Char('x')), 0), QString(60, QLatin1Char('x')));
    // A name that is blank after trimming falls back to the second argument. A blank note has no
    // such fallback and becomes empty.
    EXPECT_EQ(cleanedSnippetName(QStringLiteral("   "), QStringLiteral("Idea 0:30")), QStringLiteral("Idea 0:30"));
    EXPECT_EQ(cleanedSnippetName(QStringLiteral(" Hook "), QStringLiteral("x")), QStringLiteral("Hook"));
    EXPECT_EQ(cleanedNoteText(QString(600, QLatin1Char('a'))), QString(500, QLatin1Char('a')));
    EXPECT_EQ(cleanedNoteText(QStringLiteral("  louder here \n")), QStringLiteral("louder here"));
    EXPECT_EQ(cleanedNoteText(QStringLiteral(" \n\t ")), QString());

    // A flag is two code points, an accented letter may be two: each counts once.
    QString flags;
    for (int i = 0; i < 70; ++i)
        flags += QString::fromUtf8("\U0001F1E9\U0001F1EA");
    EXPECT_EQ(characterCount(cleanedSnippetName(flags, {})), 60);
    // Each flag takes four UTF-16 units, two for each code point, so 60 characters are 240 units.
    // A cut counted in units would leave 15 flags.
    EXPECT_EQ(cleanedSnippetName(flags, {}).size(), 60 * 4);
    // The accented letter is the 60th character but ends at unit 61. Cutting at 60 units would
    // strip its accent; counting characters keeps it and drops only the "zz".
    const QString accented = QString(59, QLatin1Char('a')) + QString::fromUtf8("e\u0301") + QStringLiteral("zz");
    EXPECT_EQ(cleanedSnippetName(accented, {}), QString(59, QLatin1Char('a')) + QString::fromUtf8("e\u0301"));
}

TEST(MarkExamples, Hold) { EXPECT_TRUE(memoMarksExamples()); }

} // namespace
} // namespace vellory
