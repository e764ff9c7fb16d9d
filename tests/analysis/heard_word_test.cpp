// Heard words become lines; lyricWord is the one normaliser of sung words.
#include "analysis/listening/heard_word.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

// The default confidence lies well above the cut, so a case names one only where it matters.
HeardWord word(const char *text, double start, double end, double confidence = 0.9)
{
    return {QString::fromUtf8(text), start, end, confidence};
}

QStringList lineTexts(const QList<HeardLine> &lines)
{
    QStringList texts;
    for (const HeardLine &line : lines)
        texts.append(line.text());
    return texts;
}

TEST(HeardLine, LinesKeepConfidentWordsAndBreakAtPausesOverOneSecond)
{
    struct Case
    {
        const char *name;
        QList<QList<HeardWord>> lists;
        QStringList lines;
    };
    // Gaps run from the end of the last kept word to the start of the next kept one. "still" ends
    // at 0.5 and "together" starts at 1.4, a gap of 0.9, so they share a line. "apart" to "again"
    // is 1.1 and breaks, although the dropped "uh" ends only 0.3 before "again".
    const Case cases[] = {
        {"confidence exactly at the cut stays, just under it goes",
         {{word("hold", 0, 0.4, 0.35), word("me", 0.5, 0.8, 0.34), word("close", 0.9, 1.2, 0.6)}},
         {"hold close"}},
        {"a gap of exactly one second keeps one line", {{word("one", 0.0, 0.5), word("line", 1.5, 2.0)}}, {"one line"}},
        {"a gap just over one second starts a new line",
         {{word("two", 0.0, 0.5), word("lines", 1.51, 2.0)}},
         {"two", "lines"}},
        {"a dropped word does not split a line; the gap counts from the last kept word",
         {{word("still", 0.0, 0.5), word("um", 0.8, 1.0, 0.1), word("together", 1.4, 1.9)}},
         {"still together"}},
        {"a dropped word does not bridge a long gap either",
         {{word("apart", 0.0, 0.5), word("uh", 0.9, 1.3, 0.1), word("again", 1.6, 2.0)}},
         {"apart", "again"}},
        {"lines never join words of two lists",
         {{word("first", 0.0, 0.4)}, {word("second", 0.5, 0.9)}},
         {"first", "second"}},
        {"empty lists and lists of doubtful words give no line",
         {{}, {word("maybe", 0.0, 0.4, 0.2)}, {word("sure", 3.0, 3.4)}},
         {"sure"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<HeardLine> lines = HeardLine::lines(c.lists);
        EXPECT_EQ(lineTexts(lines), c.lines);
        // Holds for all cases: a list whose words were all dropped must not leave an empty line
        // behind.
        for (const HeardLine &line : lines) {
            EXPECT_FALSE(line.words.isEmpty());
            for (const HeardWord &w : line.words)
                EXPECT_GE(w.confidence, HeardLine::kMinimumConfidence);
        }
    }
}

TEST(HeardLine, TextJoinsTheWordsUnchanged)
{
    const HeardLine line{{word("hold", 0, 0.3), word("on,", 0.4, 0.7)}};
    EXPECT_EQ(line.text(), "hold on,");
    EXPECT_EQ(HeardLine{}.text(), "");
    // The join adds one blank between words and keeps the blanks they bring along.
    EXPECT_EQ((HeardLine{{word(" Oh", 0, 0.3), word("YEAH ", 0.4, 0.7)}}.text()), " Oh YEAH ") << "no trimming, no case change";
}

TEST(HeardLine, ExamplesAreTimedEveryFourTenths)
{
    const HeardLine line = HeardLine::example("holding on to you,", 2.0);
    ASSERT_EQ(line.words.size(), 4);
    // Word 3 starts at 2.0 + 3 × 0.4 = 3.2 and lasts 0.3, leaving a tenth before the next start.
    EXPECT_EQ(line.words[3], word("you,", 3.2, 3.5, 0.8));
    EXPECT_EQ(line.text(), "holding on to you,");
}

TEST(LyricWord, LowerCasesAndKeepsOnlyLettersAndApostrophes)
{
    struct Case
    {
        const char *in;
        const char *out;
    };
    // Blanks inside the text go too, so a phrase collapses into one word. Text without letters
    // gives an empty string, which callers must expect. A combining mark shares the fate of the
    // character before it: kept after a letter, dropped after the digit 1.
    const Case cases[] = {
        {"Don't!", "don't"},      {"CAFÉ", "café"},     {"rock 'n' roll", "rock'n'roll"},
        {"24/7", ""},             {"  ", ""},           {"Ça-va?", "çava"},
        {"Привет", "привет"},     {"you,", "you"},      {"2nite", "nite"},
        {"Cafe\u0301!", "cafe\u0301"}, // an accent typed as a mark after its letter stays
        {"हिंदी", "हिंदी"},         // vowel signs belong to their letters
        {"1\u0301", ""},
    };
    // Both sides are decoded from UTF-8, so the comparison is between characters and not bytes.
    for (const Case &c : cases)
        EXPECT_EQ(lyricWord(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

} // namespace
} // namespace vellory
