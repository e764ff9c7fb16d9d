// The spell memo, the machine's dictionary, and the built-in naming examples run as tests.
#include "fake_speller.h"
#include "platform/defaults.h"
#include "platform/logger.h"
#include "songs/name_builder.h"
#include "songs/naming_examples.h"

#include <QObject>
#include <QTemporaryDir>
#include <thread>

namespace vellory::testing {
namespace {

class SpellMemoTest : public NamingTest
{
};

TEST_F(SpellMemoTest, RemembersEveryAnswerPerWordAsWritten)
{
    EXPECT_FALSE(SpellMemo::cachedFix("rhythm")) << "never asked";
    EXPECT_FALSE(SpellMemo::fix("rhythm"));
    ASSERT_TRUE(SpellMemo::cachedFix("rhythm"));
    EXPECT_FALSE(SpellMemo::cachedFix("rhythm")->value) << "asked, no correction";

    EXPECT_EQ(SpellMemo::fix("rhtyhm"), QString("rhythm"));
    const int asked = speller->correctionsAsked;
    EXPECT_EQ(SpellMemo::fix("rhtyhm"), QString("rhythm"));
    EXPECT_EQ(speller->correctionsAsked, asked) << "the second answer comes from the memo";

    EXPECT_FALSE(SpellMemo::cachedFix("Rhtyhm")) << "a capital makes another entry";
    EXPECT_FALSE(SpellMemo::cachedWordCheck("rhythm"));
    SpellMemo::storeWordCheck("rhythm", true);
    EXPECT_EQ(SpellMemo::cachedWordCheck("rhythm"), true);
}

TEST_F(SpellMemoTest, ThreadsShareOneMemo)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i)
                SpellMemo::fix(QStringLiteral("wrod%1").arg(i));
        });
    for (std::thread &t : threads)
        t.join();
    for (int i = 0; i < 200; ++i)
        EXPECT_TRUE(SpellMemo::cachedFix(QStringLiteral("wrod%1").arg(i)));
    EXPECT_LE(speller->checks, 4 * 200);
    EXPECT_GE(speller->checks, 200);
}

TEST(EnglishDictionary, TheMachinesDictionaryFixesAndKnowsWords)
{
    const std::shared_ptr<SpellChecker> english = makeEnglishSpellChecker();
    EXPECT_TRUE(english->isSpeltRight("rhythm"));
    EXPECT_FALSE(english->isSpeltRight("rhtyhm"));
    EXPECT_EQ(english->correction("rhtyhm"), QString("rhythm"));
    EXPECT_FALSE(english->isSpeltRight(QString("ab") + QChar(0) + "c"));
    EXPECT_FALSE(english->correction(QString("rh") + QChar(0xD800)));

    SpellMemo::useChecker(english);
    NameInput in;
    in.title = "Snappy rhtyhm";
    in.key = MusicalKey{11, true};
    in.bpm = 105;
    EXPECT_EQ(TidyNamer::name(in, NamingScheme::songPartKeyBPM), "SnappyRhythm_Bmin_105");
    EXPECT_TRUE(nameExamplesHold());
    // Only a near spelling corrects a word: words run together keep their letters (the
    // suggestion list made "hoursskyguitar" into "hypopituitarism"), and "dont" is "don't"
    // (names drop the apostrophe), not "font".
    struct Case
    {
        const char *title;
        const char *name;
    } cases[] = {{"hoursskyguitar", "Hoursskyguitar"},
                 {"stormhoursdemo", "Stormhoursdemo"},
                 {"dont stop", "Dont Stop"},
                 {"slow rhtyhm", "Slow Rhythm"}};
    for (const Case &c : cases) {
        in.title = c.title;
        EXPECT_EQ(TidyNamer::name(in, NamingScheme::plainWords), c.name) << c.title;
    }
    SpellMemo::useChecker(nullptr);
}

TEST(EnglishDictionary, AMissingDictionaryOnlySwitchesSpellingOff)
{
    QTemporaryDir empty;
    LogCapture log;
    const std::shared_ptr<SpellChecker> none = makeEnglishSpellChecker(empty.path());
    EXPECT_EQ(log.lines().size(), 1);
    EXPECT_FALSE(none->isSpeltRight("rhythm"));
    EXPECT_FALSE(none->correction("rhtyhm"));

    SpellMemo::useChecker(none);
    NameInput in;
    in.title = "Snappy rhtyhm";
    EXPECT_EQ(TidyNamer::name(in, NamingScheme::songPartKeyBPM), "SnappyRhtyhm");
    in.title = "sunnydaydemojazzy";
    EXPECT_EQ(TidyNamer::name(in, NamingScheme::plainWords), "Sunny Day Demo Jazzy");
    SpellMemo::useChecker(nullptr);
}

class NamingExamples : public NamingTest
{
};

TEST_F(NamingExamples, EveryExamplesRoutineHolds)
{
    LogCapture log;
    EXPECT_TRUE(styleExamplesHold());
    EXPECT_TRUE(nameStyleExamplesHold());
    EXPECT_TRUE(threeNamingStylesHold()) << styleCheckFailures().join(" | ").toStdString();
    EXPECT_TRUE(styleCheckFailures().isEmpty());
    EXPECT_TRUE(nameExamplesHold());
    EXPECT_TRUE(WildNames::examplesHold()) << WildNames::failedExamples().join(" | ").toStdString();
    for (const LogCapture::Entry &e : log.entries())
        EXPECT_NE(e.level, LogLevel::Error) << e.text.toStdString();
}

TEST_F(NamingExamples, AFailingCheckIsListedAloneAndAPassingRunEmptiesTheList)
{
    bool ok = true;
    styleCheckFailures() = {"stale"};
    EXPECT_TRUE(threeNamingStylesHold());
    EXPECT_TRUE(styleCheckFailures().isEmpty());
    LogCapture log;
    noteStyleCheck("one check", false, ok);
    noteStyleCheck("another", true, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(styleCheckFailures(), QStringList{"one check"});
    EXPECT_TRUE(log.contains("Session 24 style example failed: one check"));
}

TEST_F(NamingExamples, WithoutTheCorrectionTheFirstRenameExampleFailsAndTheOthersStillRun)
{
    speller->corrections.clear();
    LogCapture log;
    EXPECT_FALSE(nameExamplesHold());
    int failures = 0;
    for (const QString &line : log.lines())
        if (line.startsWith("Rename example failed:"))
            ++failures;
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(log.contains("Rename example failed: Snappy rhtyhm gave SnappyRhtyhm_Bmin_105, wanted SnappyRhythm_Bmin_105"));
    bool summary = false;
    for (const QString &line : log.lines())
        summary = summary || line.startsWith("Rename examples: SnappyRhtyhm_Bmin_105, Keys_Idea_Bmin_105");
    EXPECT_TRUE(summary);
}

TEST_F(NamingExamples, TheStyleChecksNeverWriteTheUsersSetting)
{
    Defaults &defaults = Defaults::shared();
    defaults.setValue("namingScheme", "plainWords");
    int changes = 0;
    QObject counting; // the count goes with the test, not on to the next one
    QObject::connect(&defaults, &Defaults::changed, &counting, [&changes] { ++changes; });
    EXPECT_TRUE(threeNamingStylesHold());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(defaults.stringValue("namingScheme"), "plainWords");
    defaults.remove("namingScheme");
    EXPECT_TRUE(threeNamingStylesHold());
    EXPECT_FALSE(defaults.contains("namingScheme"));
}

TEST_F(NamingExamples, TheLaunchReportRunsTheChecksBeforeLogging)
{
    LogCapture log;
    EXPECT_TRUE(reportNamingExamples());
    EXPECT_TRUE(log.contains("Self test. rename examples hold: true"));
    EXPECT_TRUE(log.contains("Self test. naming examples hold: true"));
    bool ranFirst = false;
    for (const QString &line : log.lines()) {
        if (line.startsWith("Rename examples: "))
            ranFirst = true;
        if (line.startsWith("Self test. rename examples hold"))
            break;
    }
    EXPECT_TRUE(ranFirst);
}

} // namespace
} // namespace vellory::testing
