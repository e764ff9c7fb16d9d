// The old computer check's pieces: the made-up heard lines, the memo it plays, and its notes
// for the lifted moment, the memo screen, the building stages, the summary and Settings.
#include "selfcheck/session24/old_computer_check.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Only the id and the length are set, as these are what the choice of a memo to play looks at. The
// length may be empty, for a memo whose duration isn't known.
Memo lengthMemo(const char *id, std::optional<double> duration)
{
    Memo memo;
    memo.id = QString::fromLatin1(id);
    memo.duration = duration;
    return memo;
}

// Words start 0.4 s apart and last 0.35 s. In the first line, word 9 starts at 2.0 + 3.6 = 5.6 s
// and ends at 5.95 s, so the second line starts 1.2 s later, at 7.15 s.
TEST(OldComputerCheck, TheMadeUpLinesFollowEachOther)
{
    const QList<HeardLine> lines = oldComputerHeardLines();
    // ASSERT stops the test here, because the lines below index into the list and would read past
    // its end if it were shorter.
    ASSERT_EQ(lines.size(), 5);
    ASSERT_EQ(lines[0].words.size(), 10);
    EXPECT_EQ(lines[0].words[1].text, "the");
    EXPECT_DOUBLE_EQ(lines[0].words[0].start, 2.0);
    EXPECT_DOUBLE_EQ(lines[0].words[9].start, 2.0 + 0.4 * 9);
    EXPECT_DOUBLE_EQ(lines[0].words[9].end, 2.0 + 0.4 * 9 + 0.35);
    EXPECT_DOUBLE_EQ(lines[1].words[0].start, lines[0].words[9].end + 1.2);
    EXPECT_DOUBLE_EQ(lines[1].words[0].confidence, 0.9);
    // The third line repeats the words of the first. Its times must still run on from the second
    // line, so a repeat can't simply be a copy with the old times.
    EXPECT_EQ(lines[2].words.size(), lines[0].words.size());
    EXPECT_EQ(lines[2].words[0].text, lines[0].words[0].text);
    EXPECT_GT(lines[2].words[0].start, lines[1].words.last().end) << "a repeated line comes later, not at 2 s";
    EXPECT_EQ(lines[3].words.last().text, "long");
}

TEST(OldComputerCheck, ThePlayedMemoHasBothStemFilesAndMoreThanFourSeconds)
{
    // The order and values are chosen so that each memo before "split" fails for one reason:
    // exactly 4.0 s is not more than four, an unknown length doesn't count, and "bare" has no stem
    // files. "later" would do as well but comes after.
    const QList<Memo> memos{lengthMemo("short", 4.0), lengthMemo("unknown", std::nullopt), lengthMemo("bare", 30),
                            lengthMemo("split", 12), lengthMemo("later", 40)};
    const auto hasFiles = [](const QString &id) { return id != "bare"; };
    const std::optional<Memo> played = firstMemoWithStemsOnDisk(memos, hasFiles);
    ASSERT_TRUE(played);
    EXPECT_EQ(played->id, "split");
    // The first three memos alone leave nothing to play, and the answer is then empty rather than
    // the closest match.
    EXPECT_FALSE(firstMemoWithStemsOnDisk(memos.mid(0, 3), hasFiles));
}

// Each failing case changes one value of the good row, so a failure points straight at the
// condition that was lost.
TEST(OldComputerCheck, LiftedItNeedsWordsInBothMemosOfThePair)
{
    struct Case
    {
        const char *name;
        int onDisk, shown, words;
        std::optional<QString> hook;
        int picks;
        bool holds;
    };
    const Case cases[] = {
        {"all there", 28, 28, 2, QString("Hold The Line"), 4, true},
        {"words in one memo", 28, 28, 1, QString("Hold The Line"), 4, false},
        {"no stems on disk", 0, 28, 2, QString("Hold The Line"), 4, false},
        {"no hook", 28, 28, 2, std::nullopt, 4, false},
        {"no best take", 28, 28, 2, QString("Hold The Line"), 0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(oldComputerLiftedNote(c.onDisk, c.shown, c.words, c.hook, c.picks, 3).holds, c.holds) << c.name;
    // The numbers differ from each other where they can, so two swapped arguments would show in
    // the text. The wording doesn't adapt to the count, hence "1 songs".
    EXPECT_EQ(oldComputerLiftedNote(2, 3, 2, QString("Hold The Line"), 4, 1).text,
              "lifted for a moment, this computer shows 3 memos with Voice only and No voice, words in 2 of 2, the "
              "hook name \"Hold The Line\", 4 best takes picked, and 1 songs asked for one");
    // With no hook the text says none without quotation marks, which keeps it apart from a hook
    // that is really called "none".
    EXPECT_TRUE(oldComputerLiftedNote(1, 1, 0, std::nullopt, 0, 0).text.contains("the hook name none,"));
}

TEST(OldComputerCheck, TheMemoScreenShowsNothingThatNeedsStems)
{
    // The three values are the memo's name, whether a memo was given words, and the mode after V
    // was pressed. The other fields keep their defaults, which describe a screen with nothing on
    // it that needs stems.
    OldComputerScreen plain{QStringLiteral("Porch Light 2"), true, QStringLiteral("normal")};
    EXPECT_TRUE(oldComputerScreenNote(plain).holds);
    EXPECT_EQ(oldComputerScreenNote(plain).text,
              "playing Porch Light 2, one given words,: V changes nothing (normal), and the memo screen has no Sound "
              "choice (none) and no Words tab (none; its Chapters tab is missing, as it should be for a memo with 0 "
              "chapters)");
    // The Chapters tab has to agree with the chapter count. With 0 chapters its absence is right,
    // with 3 it is a failure, and turning the tab on makes the same screen pass.
    OldComputerScreen chapters = plain;
    chapters.chapters = 3;
    EXPECT_FALSE(oldComputerScreenNote(chapters).holds) << "chapters without their tab";
    chapters.chaptersTab = true;
    EXPECT_TRUE(oldComputerScreenNote(chapters).holds);
    // These are pointers to bool members, so one loop can switch on each field in turn. Every
    // round starts from a new copy of the plain screen, otherwise an earlier fault would hide
    // whether the next one is noticed.
    for (auto broken : {&OldComputerScreen::soundChoice, &OldComputerScreen::wordsTab, &OldComputerScreen::onWordsTab,
                        &OldComputerScreen::heardWords}) {
        OldComputerScreen screen = plain;
        screen.*broken = true;
        EXPECT_FALSE(oldComputerScreenNote(screen).holds);
    }
    OldComputerScreen voice = plain;
    // V must do nothing here, so any mode other than normal after the key press fails.
    voice.modeAfterV = QStringLiteral("voice");
    EXPECT_FALSE(oldComputerScreenNote(voice).holds);
}

TEST(OldComputerCheck, StagesSummaryAndTheSettingsLine)
{
    // Both the names and the number beside them count: a fifth stage about splitting fails with
    // the right number, and the right four names fail with 4 in place of 5.
    const QStringList four{"Reading your memos", "Sorting into songs", "Hearing keys and tempos", "Finding connections"};
    EXPECT_TRUE(oldComputerStagesNote(four, 5).holds);
    EXPECT_FALSE(oldComputerStagesNote(four + QStringList{"Splitting voice from music"}, 5).holds);
    EXPECT_FALSE(oldComputerStagesNote(four, 4).holds);
    // The summary may list only what this computer can do without stems, so one line about lyrics
    // or best takes fails it, even next to a good line.
    EXPECT_TRUE(oldComputerSummaryNote({"memos found", "songs made"}).holds);
    EXPECT_FALSE(oldComputerSummaryNote({"memos found", "lyrics heard"}).holds);
    EXPECT_FALSE(oldComputerSummaryNote({"best takes picked"}).holds);
    EXPECT_TRUE(oldComputerSettingsNote(true, 17.6).holds);
    // The height is cut to whole points, not rounded: 17.6 gives 17. The check itself passes 17.6
    // and refuses 22.
    EXPECT_TRUE(oldComputerSettingsNote(true, 17.6).text.endsWith("(there: true, 17 points tall)"));
    EXPECT_FALSE(oldComputerSettingsNote(true, 22).holds);
    EXPECT_FALSE(oldComputerSettingsNote(false, 0).holds);
    EXPECT_TRUE(oldComputerSettingsNote(false, 0).text.endsWith("(there: false, 0 points tall)"));
}

} // namespace
} // namespace vellory::testing
