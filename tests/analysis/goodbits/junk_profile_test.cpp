/*
 * Checks how a recording is measured into a JunkProfile, how a reason for calling a memo junk is
 * drawn from it, and how a heard file is later found changed or not. Samples at 11025 a second
 * become figures for quiet, centroid, stable and held sound, and reason weighs these with the
 * memo's duration and labels. A stage's run returns a step that hands the profile to the callback,
 * so nothing is kept until the test calls that step. The closing test gathers reasons over several
 * memos and songs.
 */
#include "analysis/goodbits/good_bit_stages.h"
#include "analysis/listening/junk_profile.h"
#include "analysis/goodbits/junk_reasons.h"
#include "analysis/listening/heard_file_check.h"
#include "analysis/listening/listener_job.h"

#include "fixtures/audio_fixtures.h"
#include "fixtures/musical_fixtures.h"
#include "fixtures/tool_runner.h"
#include "platform/audio/audio_file.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <cmath>
#include <numbers>

namespace vellory {
namespace {

// Leaving held out gives a profile in which held sound was never measured, which the rules treat
// differently from a measured zero.
JunkProfile profile(double quiet, double centroid, double stable, double analysed, std::optional<double> held = {})
{
    return JunkProfile{quiet, centroid, stable, analysed, held, {}, {}, {}};
}

TEST(JunkProfile, BuiltInExamplesHold) { EXPECT_TRUE(JunkProfile::examplesHold()); }

TEST(JunkProfile, MeasuresShortAndSilentInputAsQuietWithNothingHeard)
{
    struct Case { std::size_t samples; double analysed; };
    // 110250 samples at 11025 a second are 10 seconds. The 500-sample and empty inputs must also
    // give a quiet fraction of 1, with no division by zero.
    for (const Case c : {Case{110250, 10}, Case{500, 500 / 11025.0}, Case{0, 0}}) {
        const JunkProfile p = JunkProfile::measure(std::vector<float>(c.samples, 0.0f));
        EXPECT_EQ(p.quietFraction, 1) << c.samples;
        EXPECT_EQ(p.centroid, 0);
        EXPECT_EQ(p.stableSeconds, 0);
        // Zero and not empty: the samples were measured and no held sound was found.
        EXPECT_EQ(p.heldSeconds, 0.0);
        EXPECT_DOUBLE_EQ(p.analysedSeconds, c.analysed);
        EXPECT_FALSE(p.unreadable);
    }
    // About 0.37 seconds of clear tone, still too short for the pitch measures, which stay at
    // zero.
    const std::vector<float> tone = fixtures::sineCount(220, 4096, 11025);
    const JunkProfile shortTone = JunkProfile::measure(tone);
    EXPECT_EQ(shortTone.centroid, 0);
    EXPECT_EQ(shortTone.stableSeconds, 0);
}

TEST(JunkProfile, MeasuresQuietOverEverythingButPitchOverThirtySeconds)
{
    // The last 10 of 40 seconds are silenced. Quiet is taken over all 40, giving 10 / 40 = 0.25;
    // over the first 30 alone it would be near zero, while the tone there is unbroken and so held
    // and stable nearly throughout.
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
    // Carried on from step to step, so the wave changes frequency without a jump that would itself
    // disturb the pitch reading.
    double phase = 0;
    for (int step = 0; step < 60; ++step) {
        // The pitch climbs 0, 30, 60, 90, 120, 150 cents and starts over. Measured from its start,
        // a run takes in 30 and ends at 60, about 8 hops. Were each pitch compared with the one
        // before it, a run would last all six steps, 24 hops, and pass the 22 needed for held
        // sound.
        const double f = 220 * std::pow(2.0, (step % 6) * 30 / 1200.0);
        for (int i = 0; i < 4 * 256; ++i) {
            phase += 2 * std::numbers::pi * f / 11025;
            samples.push_back(float(0.4 * std::sin(phase)));
        }
    }
    const auto [centroid, stable, held] = JunkProfile::centroidAndSteadiness(samples.data(), samples.size());
    // Runs too short to be held can still add to the stable time.
    EXPECT_GT(stable, 0);
    EXPECT_EQ(held, 0); // no run reaches 22 hops
}

TEST(JunkProfile, DescribesAFileWithoutAudioBySizeAndDate)
{
    // A path with nothing behind it still gives a profile: fully quiet and marked unreadable, with
    // size and date left empty so that they cannot pass for real values.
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
    // The four measured figures are required, as the decode without analysedSeconds shows; the
    // rest stay empty when their keys are absent.
    const Result<JunkProfile> bare =
        decodeStateJson<JunkProfile>(R"({"quietFraction":0.1,"centroid":800,"stableSeconds":3,"analysedSeconds":30})");
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->heldSeconds || bare->unreadable || bare->fileSize || bare->fileDate);
    EXPECT_FALSE(decodeStateJson<JunkProfile>(R"({"quietFraction":0.1,"centroid":800,"stableSeconds":3})"));

    // A missing failedReads is accepted, but kept is required.
    const Result<JunkFile> noFailed = decodeStateJson<JunkFile>(R"({"version":1,"profiles":{},"kept":["a"]})");
    ASSERT_TRUE(noFailed);
    EXPECT_FALSE(noFailed->failedReads);
    EXPECT_FALSE(decodeStateJson<JunkFile>(R"({"version":1,"profiles":{}})"));

    const Result<JunkFile> two = decodeStateJson<JunkFile>(
        R"({"version":2,"profiles":{"a":{"quietFraction":1,"centroid":0,"stableSeconds":0,"analysedSeconds":0}},"kept":["k"],"failedReads":{}})");
    ASSERT_TRUE(two);
    // Decoding accepts version 2, and fromDecoded then drops its profiles and failed reads and
    // sets the version to 1. The kept list is carried over, so the user's choices outlast a change
    // of version while the measurements have to be made again.
    const JunkFile held = JunkFile::fromDecoded(*two);
    EXPECT_EQ(held.version, 1);
    EXPECT_TRUE(held.profiles.isEmpty());
    EXPECT_FALSE(held.failedReads);
    EXPECT_EQ(held.kept, QStringList{"k"});
    // A file that gave nothing to decode becomes an empty default.
    EXPECT_EQ(JunkFile::fromDecoded(std::nullopt), JunkFile{});
}

TEST(JunkProfile, ReasonsFollowTheirRulesInOrder)
{
    struct Case
    {
        const char *name;
        // Empty for a memo not yet measured, which can then be judged by its duration alone.
        std::optional<JunkProfile> profile;
        std::optional<double> duration;
        QStringList labels;
        // The expected reason, empty when the memo is not to be called junk.
        std::optional<QString> reason;
    };
    // Quiet counts from 0.9 inclusive, yet an unreadable file, whose quiet fraction is 1, is not
    // called silent. With a centroid of 250, stable sound for 1.5 of 30 seconds (0.05) is pocket
    // noise, but 3 of 30 (0.1) is not, and a centroid of 0 never is. Talking needs to be the sole
    // label and held sound to be low: 1.2 of 30 (0.04) passes, 6 of 30 (0.2) is a singer. Without
    // a held figure there is no verdict, unless nothing was analysed at all.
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
    // Decodes as the stage does and then measures. A failed decode is reported with the file's
    // name and measured as empty, so the remaining recordings are still checked.
    auto measured = [&](const QString &name) {
        const Result<std::vector<float>> samples = NothingCheckStage::decodeStart(folder + "/" + name, go);
        EXPECT_TRUE(samples) << name.toStdString();
        return JunkProfile::measure(samples ? *samples : std::vector<float>{});
    };
    EXPECT_EQ(JunkProfile::reason(measured("silence.wav"), 10.0, {"Not sure"}), "Silent");
    const JunkProfile held = measured("held.wav");
    EXPECT_GT(*held.heldSeconds / held.analysedSeconds, 0.5);
    // A tone held for over half the time outweighs the Talking label.
    EXPECT_FALSE(JunkProfile::reason(held, 10.0, {"Talking"}));
    const JunkProfile noise = measured("noise.wav");
    EXPECT_LT(noise.quietFraction, 0.1);
    // Noise is as unsteady as pocket rumble, so its high centroid is what tells the two apart.
    EXPECT_LT(noise.stableSeconds / noise.analysedSeconds, 0.08);
    EXPECT_GT(noise.centroid, 1000); // white noise is bright, not pocket rumble

    fixtures::SpeechSpec spec;
    spec.text = "So this is just me talking about the song, nothing to play yet, just some thoughts about it";
    // Speech may not be available on the machine; its checks are then skipped and the test still
    // passes.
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
    // Called from the step that run returns, not from run itself, so the order of kept follows the
    // keep() calls below.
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
    // A file that opens but has no samples is told apart from one that cannot be opened: it heard
    // nothing, yet is not unreadable.
    EXPECT_FALSE(empty.unreadable);
    EXPECT_TRUE(empty.heardNothing());
    ASSERT_TRUE(empty.fileSize);
    ASSERT_TRUE(empty.fileDate);

    // It is measured again only once the file changes.
    EXPECT_FALSE(fileChangedSince(empty, fileSizeAndDate(folder + "/empty.wav")));
    ASSERT_TRUE(fixtures::writeTone(folder + "/empty.wav", 440, 1, 11025));
    EXPECT_TRUE(fileChangedSince(empty, fileSizeAndDate(folder + "/empty.wav")));
    // A missing file has no size or date to compare, so it does not count as changed.
    EXPECT_FALSE(fileChangedSince(empty, fileSizeAndDate(folder + "/gone.wav")));
    EXPECT_FALSE(fileChangedSince(JunkProfile::measure(fixtures::sineSamples(440, 5, 11025)),
                                  fileSizeAndDate(folder + "/empty.wav")))
        << "a measured profile kept without the file's size";
}

// A file heard with audio keeps its size, date and a fingerprint of its bytes, so a change of
// what it holds after it was heard (a take truncated, zeroed, cut shorter) shows, while one
// only written again with a new date does not; one away for now is unreadable, not changed. A
// profile kept before fingerprints is taken as heard once its file reads at the length heard.
TEST(NothingCheckStage, AHeardFileIsHeardAgainOnlyOnceWhatItHoldsChanges)
{
    using Verdict = SinceHeard::Verdict;
    const QString folder = fixtures::freshFolder();
    enum class Change { none, redated, zeroed, middleZeroed, truncated, away, cutShorter, dataCut };
    // How much of the heard profile is left for the check: all of it, neither size, date nor
    // fingerprint, or size and date without the fingerprint.
    enum class Kept { asHeard, lastVersion, sizeAndDateOnly };
    const struct
    {
        const char *what;
        double seconds;
        Kept kept;
        Change change;
        // Whether the check is told the recording's length; if not, it gets an empty value.
        bool lengthNow;
        Verdict verdict;
    } cases[] = {
        {"as heard", 5, Kept::asHeard, Change::none, true, Verdict::asHeard},
        {"written again with a later date", 5, Kept::asHeard, Change::redated, true, Verdict::asHeard},
        {"a long take written again with a later date", 30, Kept::asHeard, Change::redated, true, Verdict::asHeard},
        {"zeroed, a later date", 5, Kept::asHeard, Change::zeroed, true, Verdict::changed},
        {"a long take, its middle zeroed", 30, Kept::asHeard, Change::middleZeroed, true, Verdict::changed},
        {"truncated", 5, Kept::asHeard, Change::truncated, true, Verdict::changed},
        {"away: a link whose recording is unmounted", 5, Kept::asHeard, Change::away, false, Verdict::unreadableNow},
        {"the last version's, as heard", 5, Kept::lastVersion, Change::none, true, Verdict::asHeard},
        {"the last version's, written again", 5, Kept::lastVersion, Change::redated, true, Verdict::asHeard},
        {"the last version's, zeroed", 5, Kept::lastVersion, Change::zeroed, true, Verdict::unreadableNow},
        {"the last version's, away", 5, Kept::lastVersion, Change::away, false, Verdict::unreadableNow},
        {"the last version's, cut shorter", 5, Kept::lastVersion, Change::cutShorter, true, Verdict::changed},
        {"the last version's, no length now", 5, Kept::lastVersion, Change::none, false, Verdict::changed},
        {"kept with a size and date only, written again", 5, Kept::sizeAndDateOnly, Change::redated, true, Verdict::asHeard},
        // Its index up front still tells the length heard; the end is read to know it plays.
        {"the last version's M4A, its data cut", 5, Kept::lastVersion, Change::dataCut, true, Verdict::unreadableNow},
    };
    const std::atomic<bool> go{false};
    // Gives each case its own file, so one that was renamed or damaged cannot affect the next.
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString wav = folder + "/take" + QString::number(n++) + ".wav";
        ASSERT_TRUE(fixtures::writeTone(wav, 440, c.seconds, 11025));
        const QString path = c.change == Change::dataCut ? QString(wav).replace(".wav", ".m4a") : wav;
        // The faststart option puts the index ahead of the sound data, so cutting off the end
        // later leaves the duration readable.
        if (path != wav)
            ASSERT_TRUE(fixtures::runTool("ffmpeg", {"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i", wav, "-c:a",
                                                     "aac", "-b:a", "96k", "-movflags", "+faststart", path}));
        std::optional<JunkProfile> heard;
        NothingCheckStage stage([&](const QString &, const JunkProfile &p) { heard = p; });
        ListenerJob job;
        job.memo.id = "take";
        job.memo.url = path;
        const ListeningStage::KeepStep keep = stage.run(job, go);
        ASSERT_TRUE(keep);
        keep();
        ASSERT_TRUE(heard);
        ASSERT_GT(heard->analysedSeconds, 0);
        ASSERT_EQ(heard->fileSize, QFileInfo(path).size());
        ASSERT_TRUE(heard->fileDate && heard->fileFingerprint);
        JunkProfile kept = *heard;
        // Built from the real profile by removing fields, so the measured figures still belong to
        // this file.
        if (c.kept != Kept::asHeard)
            kept.fileFingerprint.reset();
        if (c.kept == Kept::lastVersion)
            kept.fileSize = kept.fileDate = std::nullopt;

        QFile file(path);
        // An ASSERT here leaves just the lambda, so the callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to end the test as well.
        const auto rewrite = [&](const QByteArray &bytes, int secondsLater) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(bytes), bytes.size());
            // The date is moved on explicitly, because a rewrite moments later could otherwise
            // carry the same time. The file has to be open for its time to be set.
            ASSERT_TRUE(file.setFileTime(QFileInfo(path).lastModified().addSecs(secondsLater), QFileDevice::FileModificationTime));
            file.close();
        };
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        switch (c.change) {
        case Change::none:
            break;
        case Change::redated:
            ASSERT_NO_FATAL_FAILURE(rewrite(bytes, 3600));
            break;
        case Change::zeroed:
            // The size stays the same, so size and a later date alone would look like the redated
            // case; the bytes have to tell them apart.
            ASSERT_NO_FATAL_FAILURE(rewrite(QByteArray(bytes.size(), '\0'), 60));
            break;
        case Change::middleZeroed:
            // Replaces 64 KiB with as many zeros, keeping the size and both ends, so the
            // fingerprint has to notice damage in the middle of a long take.
            bytes.replace(bytes.size() / 2, 64 * 1024, QByteArray(64 * 1024, '\0'));
            ASSERT_NO_FATAL_FAILURE(rewrite(bytes, 60));
            break;
        case Change::truncated:
            ASSERT_NO_FATAL_FAILURE(rewrite(bytes.left(bytes.size() / 2), 60));
            break;
        case Change::away:
            ASSERT_TRUE(QFile::rename(path, path + ".away"));
            break;
        case Change::cutShorter:
            // Writes 3 seconds where 5 were heard. The check below is still given 5 as the length,
            // so the verdict has to come from the file itself.
            ASSERT_TRUE(fixtures::writeTone(path, 440, c.seconds - 2, 11025));
            break;
        case Change::dataCut:
            ASSERT_NO_FATAL_FAILURE(rewrite(bytes.left(bytes.size() * 2 / 3), 60));
            // Makes sure the cut spared the index; otherwise the case would fail on its length and
            // not on its missing end.
            ASSERT_NEAR(audio::probe(path)->duration, c.seconds, 0.1) << "its index tells the length heard";
            break;
        }

        const SinceHeard since = checkSinceHeard(kept, c.lengthNow ? std::optional<double>(c.seconds) : std::nullopt, path);
        EXPECT_EQ(since.verdict, c.verdict);
        // An unchanged file gives back the old profile brought up to date: the present size and
        // date, and a fingerprint even where the kept profile had none, so a later check can
        // compare bytes.
        if (since.verdict == Verdict::asHeard) {
            const JunkProfile present = fileSizeAndDate(path);
            EXPECT_EQ(since.profile.fileSize, present.fileSize) << "its size noted";
            EXPECT_EQ(since.profile.fileDate, present.fileDate) << "its date noted";
            EXPECT_EQ(since.profile.fileFingerprint, heard->fileFingerprint) << "the bytes heard";
            EXPECT_EQ(since.profile.analysedSeconds, heard->analysedSeconds) << "what was heard kept";
        }
    }
}

TEST(JunkReasons, TalkingSongsNeedTitleKeysAndOnlyTalkingMemosNoneKept)
{
    const JunkProfile talk = profile(0.15, 1100, 14, 30, 1.2);
    const QHash<QString, JunkInputs> memos{{"a", {talk, 60.0, {"Talking"}}}, {"b", {talk, 60.0, {"Talking"}}},
                                           {"d", {talk, 60.0, {"Keys"}}}};
    // An unknown id gives an empty result, not an empty JunkInputs, so a memo that cannot be found
    // stays apart from one with no reason.
    const JunkLookup lookup = [&](const QString &id) -> std::optional<JunkInputs> {
        const auto it = memos.constFind(id);
        return it == memos.cend() ? std::nullopt : std::optional(*it);
    };
    const Song talking{QUuid::createUuid(), "Lecture", {"lecture"}, {"a", "b"}, {}};
    const Song mixed{QUuid::createUuid(), "Mixed", {"mixed"}, {"a", "d"}, {}};
    const Song unknown{QUuid::createUuid(), "Gone", {"gone"}, {"a", "zzz"}, {}};
    const Song empty{QUuid::createUuid(), "Empty", {"empty"}, {}, {}};
    // Mixed fails because "d" is labelled Keys, Gone because "zzz" cannot be looked up, and Empty
    // because it has no memos to be talking.
    EXPECT_EQ(talkingSongs({talking, mixed, unknown, empty}, {}, lookup), QList<QUuid>{talking.id});
    // Keeping one memo is enough to take the whole song off the list.
    EXPECT_TRUE(talkingSongs({talking}, {"b"}, lookup).isEmpty());
    // "b" is left out because it is kept and "d" because it has no reason, so neither appears as
    // an empty entry.
    EXPECT_EQ(junkReasonsOf({"a", "b", "d"}, {"b"}, lookup), (QHash<QString, QString>{{"a", "Just talking"}}));
}

} // namespace
} // namespace vellory
