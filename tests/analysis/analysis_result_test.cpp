/*
 * Pins down how a heard key and tempo become the ones shown, and how results are kept on disk. The
 * first tests cover the thresholds, the summary text and settle(), which merges what was heard in
 * the original and in the stems. The later ones take results through JSON and the state file,
 * including input that must be refused. The launch arguments and the data folder are shared by the
 * whole process, so the tests that change them put them back or clear them at the end.
 */
#include "analysis/features/analysis_result.h"

#include "platform/app_identity.h"
#include "platform/defaults.h"
#include "platform/logger.h"
#include "store/state_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <gtest/gtest.h>

using vellory::AnalysisResult;
using vellory::HeardAnalysis;
namespace AA = vellory::AudioAnalysis;

namespace {

// The default key numbers lie above the show rule's limits, so a key given here is shown unless a
// test lowers them. The two strengths are fixed, which lets a test change one and see where it
// ends up.
HeardAnalysis heard(std::optional<double> bpm, double tempoConfidence, std::optional<QString> key,
                    double keyConfidence = 0.1, double keyClarity = 0.5)
{
    HeardAnalysis h;
    h.bpm = bpm;
    h.tempoConfidence = tempoConfidence;
    h.strengthHalf = 0.3;
    h.strengthDouble = 0.7;
    h.key = key;
    h.keyConfidence = keyConfidence;
    h.keyClarity = keyClarity;
    return h;
}


} // namespace

TEST(AnalysisResult, ShowRuleHasItsThresholds)
{
    struct Case
    {
        const char *name;
        AA::Estimate estimate;
        std::optional<int> bpm;
        std::optional<QString> key;
    };
    auto est = [](std::optional<double> bpm, double tc, std::optional<vellory::MusicalKey> key, double kc, double clarity) {
        AA::Estimate e;
        e.bpm = bpm;
        e.tempoConfidence = tc;
        e.key = key;
        e.keyConfidence = kc;
        e.keyClarity = clarity;
        return e;
    };
    // Pitch class 9 counts semitones up from C, which makes this A minor.
    const vellory::MusicalKey am{9, true};
    // The limits belong to the shown side: a tempo needs confidence 1.6 or more, a key needs
    // confidence 0.04 and clarity 0.25 or more. Each has a case just below it, and 119.5 shown as
    // 120 against 97.2 as 97 fixes the rounding.
    const Case cases[] = {
        {"sure tempo rounds half up", est(119.5, 1.6, {}, 0, 0), 120, {}},
        {"unsure tempo", est(119.5, 1.59, {}, 0, 0), {}, {}},
        {"sure key at both edges", est({}, 0, am, 0.04, 0.25), {}, QStringLiteral("A minor")},
        {"unclear key", est({}, 0, am, 0.04, 0.2499), {}, {}},
        {"unconfident key", est({}, 0, am, 0.0399, 0.9), {}, {}},
        {"both", est(97.2, 3.0, am, 0.2, 1.0), 97, QStringLiteral("A minor")},
    };
    for (const Case &c : cases) {
        const AnalysisResult r = AnalysisResult::fromEstimate(c.estimate);
        EXPECT_EQ(r.bpm, c.bpm) << c.name;
        EXPECT_EQ(r.key, c.key) << c.name;
        ASSERT_TRUE(r.heard) << c.name;
        // Even when nothing is shown, the raw numbers are kept in `heard`.
        EXPECT_EQ(*r.heard, HeardAnalysis::fromEstimate(c.estimate)) << "heard keeps the estimate as it was";
        EXPECT_FALSE(r.original || r.stems || r.tempoWaitsForStems) << c.name;
    }
}

TEST(AnalysisResult, SummaryJoinsWhatIsShown)
{
    AnalysisResult both;
    both.key = QStringLiteral("A minor");
    both.bpm = 120;
    EXPECT_EQ(both.summary(), QStringLiteral("A minor, 120 bpm"));
    AnalysisResult tempoOnly;
    tempoOnly.bpm = 98;
    EXPECT_EQ(tempoOnly.summary(), QStringLiteral("98 bpm"));
    AnalysisResult keyOnly;
    keyOnly.key = QStringLiteral("Eb major");
    EXPECT_EQ(keyOnly.summary(), QStringLiteral("Eb major"));
    // With neither key nor tempo there is no summary at all, rather than an empty text.
    EXPECT_FALSE(AnalysisResult{}.summary());
}

TEST(AnalysisResult, SettlingWithoutEstimatesChangesNothing)
{
    AnalysisResult r;
    r.key = QStringLiteral("D minor");
    r.bpm = 100;
    r.heard = heard(100, 2, QStringLiteral("D minor"));
    // settle(false) clears this flag when there is a source to settle from, so finding it still
    // set shows that the call left early.
    r.tempoWaitsForStems = true;
    const AnalysisResult before = r;
    r.settle(false);
    EXPECT_EQ(r, before);
}

TEST(AnalysisResult, OnlyTheSelfCheckBuildTakesKeysFromStemsFirst)
{
    vellory::Defaults::shared().setLaunchArguments({"vellory", "-analysisSource", "stems"});
    EXPECT_TRUE(vellory::preferOriginalAnalysis()) << "the switch is not read outside the self-check build";
    // The arguments are shared, so they are emptied again for the tests that follow.
    vellory::Defaults::shared().setLaunchArguments({});
}

// Tempo and key are settled apart. Once stems are there they alone decide the tempo, even when
// they have none: 120 from the original is then dropped, not used instead. The key comes from the
// preferred source, and the other one fills in only when that has no key.
TEST(AnalysisResult, SettlingPicksSourcesForKeyAndTempo)
{
    struct Case
    {
        const char *name;
        bool preferOriginal;
        std::optional<HeardAnalysis> original;
        std::optional<HeardAnalysis> stems;
        bool stemsExpected;
        std::optional<int> bpm;
        std::optional<QString> key;
        // True only while stems are expected and have not come; otherwise none, not false. That is
        // why the case with stems already there expects none although stemsExpected is true.
        std::optional<bool> waits;
    };
    const auto C = QStringLiteral("C major"), G = QStringLiteral("G major");
    const Case cases[] = {
        {"original alone, waiting for stems", true, heard(120, 2, C), {}, true, 120, C, true},
        {"original alone, no stems coming", true, heard(120, 2, C), {}, false, 120, C, {}},
        {"tempo-less stems decide the tempo", true, heard(120, 2, C), heard({}, 0, G), false, {}, C, {}},
        {"stems' tempo wins", true, heard(120, 2, C), heard(90, 2.5, G), true, 90, C, {}},
        {"key from stems when original has none", true, heard(120, 2, {}), heard(90, 2.5, G), false, 90, G, {}},
        {"stems first when preferred", false, heard(120, 2, C), heard(90, 2.5, G), false, 90, G, {}},
        {"original key when stems have none", false, heard(120, 2, C), heard(90, 2.5, {}), false, 90, C, {}},
        {"unsure tempo kept but not shown", true, heard(120, 1.2, C), {}, false, {}, C, {}},
    };
    for (const Case &c : cases) {
        AnalysisResult r;
        r.original = c.original;
        r.stems = c.stems;
        r.settle(c.stemsExpected, c.preferOriginal);
        EXPECT_EQ(r.bpm, c.bpm) << c.name;
        EXPECT_EQ(r.key, c.key) << c.name;
        EXPECT_EQ(r.tempoWaitsForStems, c.waits) << c.name;
        ASSERT_TRUE(r.heard) << c.name;
        // `heard` follows the chosen source, so its key has to agree with the one shown.
        EXPECT_EQ(r.heard->key, c.key) << c.name;
    }
}

// The numbers travel with the value they describe. The stems have a tempo but no key, so tempo 90
// brings their 2.5 and 1.25, while the key numbers are the original's 0.11 and 0.6, not the stems'
// 0.3 and 0.9.
TEST(AnalysisResult, SettledHeardTakesTempoAndKeyFieldsFromTheirSources)
{
    AnalysisResult r;
    r.original = heard(120, 2, QStringLiteral("C major"), 0.11, 0.6);
    r.stems = heard(90, 2.5, {}, 0.3, 0.9);
    r.stems->strengthHalf = 1.25;
    r.settle(false);
    ASSERT_TRUE(r.heard);
    EXPECT_EQ(r.heard->bpm, 90);
    EXPECT_EQ(r.heard->tempoConfidence, 2.5);
    EXPECT_EQ(r.heard->strengthHalf, 1.25);
    EXPECT_EQ(r.heard->keyConfidence, 0.11);
    EXPECT_EQ(r.heard->keyClarity, 0.6);

    AnalysisResult none;
    // A source with neither tempo nor key lends nothing, so its 0.5s and its strengths do not
    // reach the settled result.
    none.original = heard({}, 0, {}, 0.5, 0.5);
    none.settle(false);
    EXPECT_EQ(none.heard, HeardAnalysis{}) << "no sources: every number 0";
}

TEST(AnalysisResult, JsonLeavesOutWhatIsNone)
{
    AnalysisResult r;
    r.bpm = 120;
    r.original = heard(120.25, 2, {}, 0.01, 0.2);
    r.heard = r.original;
    const QJsonObject o = vellory::toJson(r)->toObject();
    // QJsonObject gives its keys sorted, so the expected lists are in alphabetical order.
    EXPECT_EQ(o.keys(), (QStringList{"bpm", "heard", "original"}));
    EXPECT_EQ(o.value("heard").toObject().keys(),
              (QStringList{"bpm", "keyClarity", "keyConfidence", "strengthDouble", "strengthHalf", "tempoConfidence"}));
    // The shown tempo is whole, but 120.25 inside `heard` must come back with its fraction.
    EXPECT_EQ(vellory::fromJson<AnalysisResult>(o).value(), r);

    AnalysisResult settled;
    settled.original = heard(100, 2, {});
    settled.settle(false);
    EXPECT_FALSE(vellory::toJson(settled)->toObject().contains("tempoWaitsForStems")) << "never written as false";
    settled.settle(true);
    EXPECT_EQ(vellory::toJson(settled)->toObject().value("tempoWaitsForStems"), QJsonValue(true));
    EXPECT_EQ(vellory::fromJson<AnalysisResult>(*vellory::toJson(settled)).value(), settled);

    // Every field of a result may be missing, unlike the five numbers inside a heard entry, which
    // the next test requires.
    EXPECT_EQ(vellory::fromJson<AnalysisResult>(QJsonObject{}).value(), AnalysisResult{});
}

TEST(AnalysisResult, DecodingRefusesMissingNumbersAndWrongTypes)
{
    const QJsonObject good = vellory::toJson(heard(100, 2, QStringLiteral("A minor")))->toObject();
    // bpm and key are not in this list because they may be none; each round removes one field from
    // a fresh copy.
    for (const char *field : {"tempoConfidence", "strengthHalf", "strengthDouble", "keyConfidence", "keyClarity"}) {
        QJsonObject h = good;
        h.remove(QLatin1String(field));
        EXPECT_FALSE(vellory::fromJson<HeardAnalysis>(h)) << field;
    }
    struct Case
    {
        const char *name;
        QJsonObject entry;
    };
    // An empty object decodes, so each refusal here comes from the one bad field. A shown bpm of
    // 120.5 is refused, not rounded.
    const Case cases[] = {
        {"bpm as text", {{"bpm", "120"}}},
        {"bpm not whole", {{"bpm", 120.5}}},
        {"key as number", {{"key", 3}}},
        {"waiting as text", {{"tempoWaitsForStems", "true"}}},
        {"heard not an object", {{"heard", 1}}},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(vellory::fromJson<AnalysisResult>(c.entry)) << c.name;

    // The file as the listener reads it back.
    const auto readBack = [](const QByteArray &bytes) {
        const QString path = vellory::stateFileLocation(QStringLiteral("analysis.json"));
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            ADD_FAILURE() << "could not write the file";
        // Closing pushes the buffered bytes to disk before the file is loaded by name.
        file.close();
        return vellory::loadStateFile<AA::KeptMap>(QStringLiteral("analysis.json"));
    };
    QJsonObject lacking = good;
    lacking.remove("keyClarity");
    const QJsonObject file{{"A", QJsonObject{}}, {"B", QJsonObject{{"heard", lacking}}}};
    EXPECT_FALSE(readBack(QJsonDocument(file).toJson())) << "one bad entry makes the whole file unreadable";
    EXPECT_FALSE(readBack("not json"));
    EXPECT_FALSE(readBack("[]"));
    // Entry A loads on its own, which shows that B alone spoiled the file above.
    EXPECT_EQ(readBack(QJsonDocument(QJsonObject{{"A", QJsonObject{}}}).toJson()), (AA::KeptMap{{"A", AnalysisResult{}}}));
    QDir(vellory::dataFolder()).removeRecursively();
}

TEST(AnalysisResult, SaveWritesTheWholeMapAndLogsFailures)
{
    AA::KeptMap map;
    AnalysisResult r;
    r.original = heard(120, 2, QStringLiteral("C major"));
    r.settle(true);
    map.insert(QStringLiteral("/memos/one.m4a"), r);
    map.insert(QStringLiteral("import:7F1C:two.wav"), AnalysisResult{});

    const QString folder = vellory::dataFolder();
    // Starting without the folder makes save() create it.
    QDir(folder).removeRecursively();
    AA::save(map);
    QFile file(QDir(folder).filePath("analysis.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the data folder is made when missing";
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("\n    ")) << "pretty-printed";
    EXPECT_EQ(vellory::loadStateFile<AA::KeptMap>(QStringLiteral("analysis.json")), map) << "read back as the listener reads it";
    file.close();

    // a file where the data folder should be: the save fails and says so
    QDir(folder).removeRecursively();
    // A plain file under the folder's name keeps the folder from being made, whatever rights the
    // test runs with.
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Capturing starts after the good save, so the single entry can only come from the failing
    // one.
    vellory::LogCapture capture;
    AA::save(map);
    ASSERT_EQ(capture.entries().size(), 1);
    EXPECT_EQ(capture.entries()[0].level, vellory::LogLevel::Error);
    EXPECT_TRUE(capture.lines()[0].startsWith("Could not save analysis: ")) << capture.lines()[0].toStdString();
    // The path is a file now, so it is removed as one; left behind, it would block later saves.
    QFile::remove(folder);
}
