/*
 * Checks how a take's notes, onsets, closing samples and stem record are reduced to one measure,
 * and how such measures are stored beside the picks and stars. The tuning, timing and loudness
 * helpers are tried alone first, with inputs on either side of their limits, before
 * makeTakeMeasure joins them. The BestTakeFile tests go through the real state file location, so
 * each writes its own bytes there before loading.
 */
#include "analysis/listening/best_take_file.h"
#include "analysis/takes/take_measure.h"
#include "store/state_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>

namespace vellory {
namespace {

// One-second notes starting 0, 1, 2 and so on seconds in, so they weigh the same in the tuning
// average until a test changes a length.
std::vector<PitchNote> notesAt(const std::vector<double> &pitches)
{
    std::vector<PitchNote> notes;
    for (size_t i = 0; i < pitches.size(); ++i)
        notes.push_back({double(i), 1, pitches[i], 0.8});
    return notes;
}

TEST(TakeTuning, DeviatesFromTheKeysScaleOrTheNearestSemitone)
{
    const std::optional<MusicalKey> cMajor = MusicalKey{0, false};
    struct Case { const char *name; double pitch; std::optional<MusicalKey> key; double cents; };
    // 61.5 is half a semitone from D, the nearest note of C major, hence 50 cents; 61 is a whole
    // semitone from both C and D, hence 100. -0.96 is 4 cents above -1, a B: a remainder of a
    // negative number is negative in C++, so the pitch class must be wrapped into 0 to 11.
    const Case cases[] = {
        {"near C", 60.04, cMajor, 4},
        {"between C# and D, D nearest in the scale", 61.5, cMajor, 50},
        {"exactly C#, a neighbour a semitone off", 61, cMajor, 100},
        {"no key rounds up from a half", 61.5, std::nullopt, 50},
        {"no key, another half", 60.5, std::nullopt, 50},
        {"below zero still finds its class", -0.96, cMajor, 4},
    };
    // An empty result becomes -1, which no row expects, so a missing value fails the row.
    for (const Case &c : cases)
        EXPECT_NEAR(takeTuningCents(notesAt(std::vector<double>(6, c.pitch)), c.key).value_or(-1), c.cents, 1e-9)
            << c.name;
    EXPECT_FALSE(takeTuningCents(notesAt(std::vector<double>(5, 60)), cMajor)) << "five notes are too few";
    std::vector<PitchNote> silent = notesAt(std::vector<double>(6, 60));
    for (PitchNote &n : silent)
        n.length = 0;
    EXPECT_FALSE(takeTuningCents(silent, cMajor)) << "no length to weigh by";

    std::vector<PitchNote> weighed = notesAt({60, 60, 60, 60, 60, 60.3});
    weighed.back().length = 5; // 30 cents over 5 of 10 seconds
    EXPECT_NEAR(*takeTuningCents(weighed, cMajor), 15, 1e-9);
}

TEST(TakeTiming, MeasuresOnsetsAgainstTheBestEighthNoteGrid)
{
    // At 100 beats a minute an eighth note lasts 60 / 100 / 2 = 0.3 s, the spacing used here.
    // `even` and `odd` push alternate onsets apart, which no single shift of the grid can undo.
    const auto grid = [](double shift, double even, double odd) {
        std::vector<double> onsets;
        for (int i = 0; i < 8; ++i)
            onsets.push_back(0.3 * i + shift + (i % 2 == 0 ? even : odd));
        return onsets;
    };
    EXPECT_NEAR(*takeTiming(grid(0, 0, 0), 100), 1, 1e-9);
    EXPECT_NEAR(*takeTiming(grid(3 * 0.0125, 0, 0), 100), 1, 1e-9) << "a shift the phases cover changes nothing";
    // Onsets alternately 10 ms late and 7 ms early are 8.5 ms off on average, giving 1 - 0.017 /
    // 0.3, about 0.943.
    EXPECT_NEAR(*takeTiming(grid(0, 0.01, -0.007), 100), 1 - 2 * 0.0085 / 0.3, 1e-3);
    std::vector<double> seven = grid(0, 0, 0);
    seven.pop_back();
    EXPECT_FALSE(takeTiming(seven, 100)) << "seven onsets are too few";
    EXPECT_FALSE(takeTiming(grid(0, 0, 0), 0));
}

TEST(TakeMeasure, EndLevelAndCutOffFollowTheRecordsLoudness)
{
    // A hundred samples are too few for a level; 101 silent ones give the floor of -100, not minus
    // infinity.
    EXPECT_FALSE(endLevel(std::vector<float>(100, 0.5f)));
    EXPECT_EQ(endLevel(std::vector<float>(101, 0.0f)), -100);
    // A steady 0.1 has a mean square of 0.01, or -20 dB, and the expected level sits 0.691 under
    // that. Counting the 1103 leading zeros as well would lower it by about another 0.8 dB.
    std::vector<float> loudEnd(6615, 0.0f);
    std::fill(loudEnd.end() - 5512, loudEnd.end(), 0.1f);
    EXPECT_NEAR(*endLevel(loudEnd), -20.691, 1e-4) << "only the last 5512 samples count";

    StemRecord noLoudness;
    StemRecord loud;
    loud.loudness = -20;
    struct Case { std::optional<double> end; const StemRecord *record; bool cut; };
    // Without a loudness an end at -38 still passes; a record at -20 moves the limit up, so -28
    // passes and -27 is cut. An end that could not be read never counts as cut off.
    const Case cases[] = {
        {-38, &noLoudness, false}, {-37.9, &noLoudness, true}, {std::nullopt, &noLoudness, false},
        {-28, &loud, false},       {-27, &loud, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isCutOff(c.end, *c.record), c.cut) << c.end.value_or(0);
    EXPECT_FALSE(endLoudness("/nowhere/at/all.m4a", 1)) << "a second or less is never read";
    EXPECT_FALSE(endLoudness("/nowhere/at/all.m4a", 20));
}

TEST(TakeMeasure, ComesOnlyWithAStemRecordAndFallsBackOnWhatItLacks)
{
    EXPECT_FALSE(makeTakeMeasure({}, std::nullopt, 100, std::nullopt, "/nowhere.m4a"));
    StemRecord record;
    // One second keeps the audio from being read, so cutOff stays false. The eight notes are
    // enough for timing, which leaves the absent tempo as the only reason it is empty.
    record.seconds = 1;
    const auto bare = makeTakeMeasure(notesAt({60, 62, 64, 65, 67, 69, 71, 72}), std::nullopt, std::nullopt, record,
                                      "/nowhere.m4a");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->tuningCents, 0);
    EXPECT_FALSE(bare->timing) << "no tempo, no timing";
    EXPECT_EQ(bare->clipped, 0);
    EXPECT_EQ(bare->noiseFloor, -60);
    EXPECT_FALSE(bare->cutOff);
    EXPECT_EQ(bare->seconds, 1);
}

// Returns void because ASSERT_TRUE needs it; a failure leaves only this helper, not the calling
// test. The file closes on return, so the bytes are written out before the caller loads them.
void writeBestTakes(const QByteArray &bytes)
{
    const QString location = stateFileLocation(BestTakeFile::kFileName);
    QDir().mkpath(QFileInfo(location).path());
    QFile file(location);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST(BestTakeFile, AnotherVersionKeepsPicksAndStarsAndIsCarriedAsVersionOne)
{
    writeBestTakes(R"({"version": 2, "measures": {"a": {"clipped": 0, "noiseFloor": -50, "cutOff": false, "seconds": 9}},
                   "picks": {"velvet sky|Chorus": ""}, "starred": ["b"], "removed": ["c"], "later": 1})");

    BestTakeFile loaded = BestTakeFile::load();
    // The version has to change on load: were it saved as 2 again, the next load would drop the
    // new measures too.
    EXPECT_EQ(loaded.version, 1);
    EXPECT_TRUE(loaded.measures.isEmpty());
    EXPECT_EQ(loaded.picks.value("velvet sky|Chorus"), "");
    EXPECT_EQ(loaded.starred, QStringList{"b"});
    EXPECT_EQ(loaded.removed, QStringList{"c"});

    // Measures kept after the migration survive the next launch.
    loaded.measures.insert("a", TakeMeasure{std::nullopt, std::nullopt, 0, -50, false, 9});
    ASSERT_TRUE(saveStateFile(loaded, BestTakeFile::kFileName));
    EXPECT_EQ(BestTakeFile::load(), loaded);

    // Comparing loaded objects cannot show how an empty value was written, so the raw JSON is read
    // to see that the key is left out, not stored as null.
    QFile file(stateFileLocation(BestTakeFile::kFileName));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject measure = QJsonDocument::fromJson(file.readAll()).object()["measures"].toObject()["a"].toObject();
    EXPECT_FALSE(measure.contains("tuningCents"));
    EXPECT_FALSE(measure.contains("timing"));
}

TEST(BestTakeFile, GarbageOrAMissingRequiredKeyGivesAnEmptyFile)
{
    // The second lacks `picks` and the third has an incomplete measure. One bad measure empties
    // the whole result, even with valid picks beside it.
    for (const char *bytes : {"not json at all", R"({"version": 1, "measures": {}})",
                              R"({"version": 1, "picks": {}, "measures": {"a": {"clipped": 0}}})"}) {
        writeBestTakes(bytes);
        EXPECT_EQ(BestTakeFile::load(), BestTakeFile()) << bytes;
    }
}

} // namespace
} // namespace vellory
