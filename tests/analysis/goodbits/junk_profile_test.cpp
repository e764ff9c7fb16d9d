#include "analysis/goodbits/good_bit_stages.h"
#include "analysis/listening/junk_profile.h"
#include "analysis/goodbits/junk_reasons.h"
#include "analysis/listening/listener_job.h"

#include "fixtures/audio_fixtures.h"
#include "fixtures/musical_fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <cmath>
#include <numbers>

namespace vellory {
namespace {

JunkProfile profile(double quiet, double centroid, double stable, double analysed, std::optional<double> held = {})
{
    return JunkProfile{quiet, centroid, stable, analysed, held, {}, {}, {}};
}

TEST(JunkProfile, BuiltInExamplesHold) { EXPECT_TRUE(JunkProfile::examplesHold()); }

TEST(JunkProfile, MeasuresShortAndSilentInputAsQuietWithNothingHeard)
{
    struct Case { std::size_t samples; double analysed; };
    for (const Case c : {Case{110250, 10}, Case{500, 500 / 11025.0}, Case{0, 0}}) {
        const JunkProfile p = JunkProfile::measure(std::vector<float>(c.samples, 0.0f));
        EXPECT_EQ(p.quietFraction, 1) << c.samples;
        EXPECT_EQ(p.centroid, 0);
        EXPECT_EQ(p.stableSeconds, 0);
        EXPECT_EQ(p.heldSeconds, 0.0);
        EXPECT_DOUBLE_EQ(p.analysedSeconds, c.analysed);
        EXPECT_FALSE(p.unreadable);
    }
    const std::vector<float> tone = fixtures::sineCount(220, 4096, 11025);
    const JunkProfile shortTone = JunkProfile::measure(tone);
    EXPECT_EQ(shortTone.centroid, 0);
    EXPECT_EQ(shortTone.stableSeconds, 0);
}

TEST(JunkProfile, MeasuresQuietOverEverythingButPitchOverThirtySeconds)
{
    std::vector<float> samples = fixtures::sineSamples(220, 40, 11025, 0.4);
    std::fill(samples.begin() + 30 * 11025, samples.end(), 0.0f);
    const JunkProfile p = JunkProfile::measure(samples);
    EXPECT_EQ(p.analysedSeconds, 30);
    EXPECT_NEAR(p.quietFraction, 0.25, 0.01);
    EXPECT_GT(*p.heldSeconds, 25);
    EXPECT_GT(p.stableSeconds, 25);
    EXPECT_NEAR(p.centroid, 220, 60);
}

TEST(JunkProfile, EndsARunAtTheFirstPitchFiftyCentsFromItsStart)
{
    // Steps of 30 cents every 4 hops: each step is small, but the third is 90 cents out.
    std::vector<float> samples;
    double phase = 0;
    for (int step = 0; step < 60; ++step) {
        const double f = 220 * std::pow(2.0, (step % 6) * 30 / 1200.0);
        for (int i = 0; i < 4 * 256; ++i) {
            phase += 2 * std::numbers::pi * f / 11025;
            samples.push_back(float(0.4 * std::sin(phase)));
        }
    }
    const auto [centroid, stable, held] = JunkProfile::centroidAndSteadiness(samples.data(), samples.size());
    EXPECT_GT(stable, 0);
    EXPECT_EQ(held, 0); // no run reaches 22 hops
}

TEST(JunkProfile, DescribesAFileWithoutAudioBySizeAndDate)
{
    const JunkProfile missing = fileSizeAndDate("/nowhere/at/all.m4a");
    EXPECT_EQ(missing.quietFraction, 1);
    EXPECT_EQ(missing.unreadable, true);
    EXPECT_FALSE(missing.fileSize);
    EXPECT_FALSE(missing.fileDate);
    EXPECT_FALSE(missing.heldSeconds);

    const QString folder = fixtures::freshFolder();
    ASSERT_TRUE(fixtures::writeTextFile(folder + "/text.m4a", "abc"));
    const JunkProfile text = fileSizeAndDate(folder + "/text.m4a");
    EXPECT_EQ(text.fileSize, 3);
    EXPECT_TRUE(text.fileDate);
}

TEST(JunkProfile, DecodesOptionalKeysAndLoadsOtherVersionsWithOnlyKept)
{
    const Result<JunkProfile> bare =
        decodeStateJson<JunkProfile>(R"({"quietFraction":0.1,"centroid":800,"stableSeconds":3,"analysedSeconds":30})");
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->heldSeconds || bare->unreadable || bare->fileSize || bare->fileDate);
    EXPECT_FALSE(decodeStateJson<JunkProfile>(R"({"quietFraction":0.1,"centroid":800,"stableSeconds":3})"));

    const Result<JunkFile> noFailed = decodeStateJson<JunkFile>(R"({"version":1,"profiles":{},"kept":["a"]})");
    ASSERT_TRUE(noFailed);
    EXPECT_FALSE(noFailed->failedReads);
    EXPECT_FALSE(decodeStateJson<JunkFile>(R"({"version":1,"profiles":{}})"));

    const Result<JunkFile> two = decodeStateJson<JunkFile>(
        R"({"version":2,"profiles":{"a":{"quietFraction":1,"centroid":0,"stableSeconds":0,"analysedSeconds":0}},"kept":["k"],"failedReads":{}})");
    ASSERT_TRUE(two);
    const JunkFile held = JunkFile::fromDecoded(*two);
    EXPECT_EQ(held.version, 1);
    EXPECT_TRUE(held.profiles.isEmpty());
    EXPECT_FALSE(held.failedReads);
    EXPECT_EQ(held.kept, QStringList{"k"});
    EXPECT_EQ(JunkFile::fromDecoded(std::nullopt), JunkFile{});
}

TEST(JunkProfile, ReasonsFollowTheirRulesInOrder)
{
    struct Case
    {
        const char *name;
        std::optional<JunkProfile> profile;
        std::optional<double> duration;
        QStringList labels;
        std::optional<QString> reason;
    };
    const Case cases[] = {
        {"short without profile", std::nullopt, 2.5, {}, "Under 3 seconds"},
        {"no duration, no profile", std::nullopt, std::nullopt, {}, std::nullopt},
        {"unreadable", fileSizeAndDate("/nowhere.m4a"), 36, {"Not sure"}, std::nullopt},
        {"quiet at the edge", profile(0.9, 800, 0, 30, 0), 40, {"Keys"}, "Silent"},
        {"pocket", profile(0.2, 250, 1.5, 30), 40, {"Keys"}, "Pocket noise"},
        {"steady low", profile(0.2, 250, 3, 30), 40, {"Keys"}, std::nullopt},
        {"no centroid", profile(0.2, 0, 1.5, 30), 40, {"Keys"}, std::nullopt},
        {"talking with nothing analysed", profile(0.2, 0, 0, 0), 40, {"Talking"}, "Just talking"},
        {"talking", profile(0.15, 1100, 14, 30, 1.2), 60, {"Talking"}, "Just talking"},
        {"talking and keys", profile(0.15, 1100, 14, 30, 1.2), 60, {"Talking", "Keys"}, std::nullopt},
        {"old talking profile", profile(0.15, 1100, 14, 30), 60, {"Talking"}, std::nullopt},
        {"singer", profile(0.15, 900, 12, 30, 6.0), 60, {"Talking"}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(JunkProfile::reason(c.profile, c.duration, c.labels), c.reason) << c.name;
}

TEST(JunkProfile, RecordingsSoundAsExpected)
{
    const QString folder = fixtures::freshFolder();
    ASSERT_TRUE(fixtures::writeSilence(folder + "/silence.wav", 10, 11025));
    ASSERT_TRUE(fixtures::writeNoise(folder + "/noise.wav", 10, 11025, 1, 0.05));
    ASSERT_TRUE(fixtures::writeTone(folder + "/held.wav", 330, 10, 11025));
    const std::atomic<bool> go{false};
    auto measured = [&](const QString &name) {
        const Result<std::vector<float>> samples = NothingCheckStage::decodeStart(folder + "/" + name, go);
        EXPECT_TRUE(samples) << name.toStdString();
        return JunkProfile::measure(samples ? *samples : std::vector<float>{});
    };
    EXPECT_EQ(JunkProfile::reason(measured("silence.wav"), 10.0, {"Not sure"}), "Silent");
    const JunkProfile held = measured("held.wav");
    EXPECT_GT(*held.heldSeconds / held.analysedSeconds, 0.5);
    EXPECT_FALSE(JunkProfile::reason(held, 10.0, {"Talking"}));
    const JunkProfile noise = measured("noise.wav");
    EXPECT_LT(noise.quietFraction, 0.1);
    EXPECT_LT(noise.stableSeconds / noise.analysedSeconds, 0.08);
    EXPECT_GT(noise.centroid, 1000); // white noise is bright, not pocket rumble

    fixtures::SpeechSpec spec;
    spec.text = "So this is just me talking about the song, nothing to play yet, just some thoughts about it";
    if (const auto speech = fixtures::writeSpeech(folder + "/speech.wav", spec)) {
        const JunkProfile talk = measured("speech.wav");
        EXPECT_GT(talk.centroid, 300);
        EXPECT_LT(*talk.heldSeconds / talk.analysedSeconds, 0.15);
        EXPECT_EQ(JunkProfile::reason(talk, 10.0, {"Talking"}), "Just talking");
    }
}

TEST(NothingCheckStage, GivesUnreadableAndSoundlessFilesTheirSizeAndDate)
{
    const QString folder = fixtures::freshFolder();
    ASSERT_TRUE(fixtures::writeTextFile(folder + "/text.m4a"));
    ASSERT_TRUE(fixtures::writeWav(folder + "/empty.wav", {}, 11025));
    std::vector<std::pair<QString, JunkProfile>> kept;
    NothingCheckStage stage([&](const QString &id, const JunkProfile &p) { kept.emplace_back(id, p); });
    const std::atomic<bool> go{false};
    for (const QString name : {"text.m4a", "empty.wav"}) {
        ListenerJob job;
        job.memo.id = name;
        job.memo.url = folder + "/" + name;
        const ListeningStage::KeepStep keep = stage.run(job, go);
        ASSERT_TRUE(keep);
        keep();
    }
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].second.unreadable, true);
    EXPECT_TRUE(kept[0].second.fileSize);
    const JunkProfile &empty = kept[1].second;
    EXPECT_FALSE(empty.unreadable);
    EXPECT_TRUE(empty.heardNothing());
    ASSERT_TRUE(empty.fileSize);
    ASSERT_TRUE(empty.fileDate);

    // It is measured again only once the file changes.
    EXPECT_FALSE(fileChangedSince(empty, fileSizeAndDate(folder + "/empty.wav")));
    ASSERT_TRUE(fixtures::writeTone(folder + "/empty.wav", 440, 1, 11025));
    EXPECT_TRUE(fileChangedSince(empty, fileSizeAndDate(folder + "/empty.wav")));
    EXPECT_FALSE(fileChangedSince(empty, fileSizeAndDate(folder + "/gone.wav")));
    EXPECT_FALSE(fileChangedSince(JunkProfile::measure(fixtures::sineSamples(440, 5, 11025)),
                                  fileSizeAndDate(folder + "/empty.wav")))
        << "a measured profile kept without the file's size";
}

// A file heard with audio keeps its size and date too, so a change after it was heard (a
// take truncated, zeroed, replaced, or a link whose recording is away) shows.
TEST(NothingCheckStage, AHeardFileIsMeasuredAgainOnceItChanges)
{
    const QString folder = fixtures::freshFolder();
    ASSERT_TRUE(fixtures::writeTone(folder + "/take.wav", 440, 5, 11025));
    std::optional<JunkProfile> heard;
    NothingCheckStage stage([&](const QString &, const JunkProfile &p) { heard = p; });
    const std::atomic<bool> go{false};
    ListenerJob job;
    job.memo.id = "take";
    job.memo.url = folder + "/take.wav";
    const ListeningStage::KeepStep keep = stage.run(job, go);
    ASSERT_TRUE(keep);
    keep();
    ASSERT_TRUE(heard);
    EXPECT_GT(heard->analysedSeconds, 0);
    EXPECT_EQ(heard->fileSize, QFileInfo(job.memo.url).size());
    ASSERT_TRUE(heard->fileDate);
    EXPECT_FALSE(fileChangedSince(*heard, fileSizeAndDate(job.memo.url))) << "as it was heard";

    JunkProfile truncated = fileSizeAndDate(job.memo.url);
    truncated.fileSize = 0;
    JunkProfile touched = fileSizeAndDate(job.memo.url);
    *touched.fileDate += 10;
    const struct
    {
        const char *what;
        JunkProfile present;
        bool changed;
    } cases[] = {
        {"truncated", truncated, true},
        {"same size, a later date", touched, true},
        {"its size unreadable now: a link whose recording is away", fileSizeAndDate(folder + "/gone.wav"), true},
        {"unchanged", fileSizeAndDate(job.memo.url), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fileChangedSince(*heard, c.present), c.changed) << c.what;
}

TEST(JunkReasons, TalkingSongsNeedTitleKeysAndOnlyTalkingMemosNoneKept)
{
    const JunkProfile talk = profile(0.15, 1100, 14, 30, 1.2);
    const QHash<QString, JunkInputs> memos{{"a", {talk, 60.0, {"Talking"}}}, {"b", {talk, 60.0, {"Talking"}}},
                                           {"d", {talk, 60.0, {"Keys"}}}};
    const JunkLookup lookup = [&](const QString &id) -> std::optional<JunkInputs> {
        const auto it = memos.constFind(id);
        return it == memos.cend() ? std::nullopt : std::optional(*it);
    };
    const Song talking{QUuid::createUuid(), "Lecture", {"lecture"}, {"a", "b"}, {}};
    const Song mixed{QUuid::createUuid(), "Mixed", {"mixed"}, {"a", "d"}, {}};
    const Song unknown{QUuid::createUuid(), "Gone", {"gone"}, {"a", "zzz"}, {}};
    const Song empty{QUuid::createUuid(), "Empty", {"empty"}, {}, {}};
    EXPECT_EQ(talkingSongs({talking, mixed, unknown, empty}, {}, lookup), QList<QUuid>{talking.id});
    EXPECT_TRUE(talkingSongs({talking}, {"b"}, lookup).isEmpty());
    EXPECT_EQ(junkReasonsOf({"a", "b", "d"}, {"b"}, lookup), (QHash<QString, QString>{{"a", "Just talking"}}));
}

} // namespace
} // namespace vellory
