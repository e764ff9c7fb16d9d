// The quiet check's findings: the recording's measure, the chapters that must name its silence
// a soft Quiet, the kept scores and tags, and the three remakes; and the recording itself,
// written and measured back as the check does.
#include "selfcheck/session24/quiet_check.h"

#include "analysis/listening/silence_flags.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// `seconds` of flags, true from `silentFrom` to `silentTo`.
std::vector<bool> quietFlags(double seconds, double silentFrom = 120, double silentTo = 210)
{
    // There are 20 flags to a second. Rounding matters because a product such as 329.9 * 20 may
    // land just under the whole number, and a plain cast would then lose a flag.
    std::vector<bool> flags(size_t(std::llround(seconds * 20)), false);
    // Flag i stands for the time i * 0.05 s, and the end is left out. With the defaults, flags
    // 2400 to 4199 are true, which is 120 s up to but not including 210 s.
    for (size_t i = 0; i < flags.size(); ++i)
        flags[i] = double(i) * 0.05 >= silentFrom && double(i) * 0.05 < silentTo;
    return flags;
}

// A chapter that isn't soft gets an empty value rather than false, the same as the old way's
// chapters have.
Chapter quietChapter(double start, const char *label, bool soft = false)
{
    return {start, QString::fromUtf8(label), soft ? std::optional<bool>(true) : std::nullopt};
}

// The measure looks at the length and at three stretches that stay clear of the places where sound
// turns to silence and back. The silent stretch must be nearly all silent and both loud ones
// nearly free of silence.
TEST(QuietCheck, TheRecordingMeasuresLongEnoughWithSilenceOnlyInTheMiddle)
{
    // 80 of 1600 flags cleared leaves 1520, a share of exactly 0.95. That case must fail, so the
    // share has to be above 0.95 and not equal to it.
    std::vector<bool> noisySilence = quietFlags(330);
    for (size_t i = 2500; i < 2580; ++i) // 80 of the 1600 flags from 125 s to 205 s: exactly 0.95 left
        noisySilence[i] = false;
    // 100 of 2000 flags set is a share of exactly 0.05, which must fail as well: a loud stretch
    // has to stay below it.
    std::vector<bool> quietLoud = quietFlags(330);
    for (size_t i = 200; i < 300; ++i) // 100 of 2000 flags from 10 s to 110 s: exactly 0.05
        quietLoud[i] = true;
    // The length limit is counted in flags: 6001 is long enough and 6000 isn't. A recording silent
    // all through has a perfect middle and fails on its loud stretches.
    const struct
    {
        const char *name;
        std::optional<std::vector<bool>> flags;
        bool holds;
    } cases[] = {
        {"as written", quietFlags(330), true},
        {"a few frames short of 330 s", quietFlags(329.9), true},
        {"6001 flags", quietFlags(300.05), true},
        {"6000 flags", quietFlags(300), false},
        {"silence with noise in it", noisySilence, false},
        {"a loud stretch a twentieth silent", quietLoud, false},
        {"silent throughout", quietFlags(330, 0, 330), false},
        {"no measure", std::nullopt, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(quietRecordingNote(c.flags).holds, c.holds) << c.name;
    EXPECT_EQ(quietRecordingNote(quietFlags(330)).text,
              "the recording measures 330 s: silence in 0% of its first loud stretch, 100% of its silence, 0% of its "
              "last loud stretch");
    // With no measure each share is -1, printed as -100%. It can't be mistaken for a real 0%,
    // which would be a good result for the loud stretches.
    EXPECT_EQ(quietRecordingNote(std::nullopt).text,
              "the recording measures 0 s: silence in -100% of its first loud stretch, -100% of its silence, -100% "
              "of its last loud stretch");
    // The note prints 95% and still fails, so the printed figure alone doesn't tell which side of
    // the limit a recording is on.
    EXPECT_EQ(quietRecordingNote(noisySilence).text,
              "the recording measures 330 s: silence in 0% of its first loud stretch, 95% of its silence, 0% of its "
              "last loud stretch");
}

// A chapter runs until the next one starts, and its own start belongs to it: 119.9 s is still the
// first chapter, 120 s is already the second. The last one has no end.
TEST(QuietCheck, TheChapterInForceIsTheLastStartingAtOrBefore)
{
    const QList<Chapter> chapters{quietChapter(0, "Guitar"), quietChapter(120, "Quiet", true),
                                  quietChapter(210, "Guitar")};
    EXPECT_EQ(chapterInForce(chapters, 119.9)->start, 0);
    EXPECT_EQ(chapterInForce(chapters, 120)->start, 120);
    EXPECT_EQ(chapterInForce(chapters, 330)->start, 210);
    // The only chapter starts at 100 s, so nothing is in force at 60 s. The result is empty then,
    // and callers must check it before reading it.
    EXPECT_FALSE(chapterInForce({quietChapter(100, "Quiet", true)}, 60).has_value());
    EXPECT_FALSE(chapterInForce({}, 60).has_value());
}

TEST(QuietCheck, HeardChaptersNameTheSilenceSoftlyQuietAndNothingElse)
{
    const QList<Chapter> good{quietChapter(0, "Guitar"), quietChapter(120, "Quiet", true), quietChapter(210, "Guitar")};
    // The silence needs a chapter called Quiet that is also soft, while the loud stretches must
    // not be called Quiet. A loud moment with no chapter in force is accepted, because nothing
    // names it Quiet. An empty list fails, since the silence has no name then.
    const struct
    {
        const char *name;
        bool heard;
        QList<Chapter> chapters;
        bool holds;
    } cases[] = {
        {"as it should", true, good, true},
        {"not heard in time", false, good, false},
        {"the old way", true, quietOldWayChapters(), false},
        {"a hard Quiet in the silence",
         true,
         {quietChapter(0, "Guitar"), quietChapter(120, "Quiet"), quietChapter(210, "Guitar")},
         false},
        {"nothing in force at 60 s", true, {quietChapter(100, "Quiet", true), quietChapter(210, "Keys")}, true},
        {"Quiet from the start", true, {quietChapter(0, "Quiet", true), quietChapter(210, "Guitar")}, false},
        {"Quiet to the end", true, {quietChapter(0, "Guitar"), quietChapter(120, "Quiet", true)}, false},
        {"no chapters", true, {}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(quietHeardNote(c.heard, c.chapters).holds, c.holds) << c.name;
    // The star after Quiet marks a soft chapter. It is the only sign of softness in the text, so a
    // hard Quiet would read "120 s Quiet".
    EXPECT_EQ(quietHeardNote(true, good).text, "heard, its chapters are: 0 s Guitar, 120 s Quiet*, 210 s Guitar. The "
                                               "silence is Quiet; the loud stretches are not");
}

TEST(QuietCheck, KeptScoresAndHeardTags)
{
    // More than 100 windows are needed, so 100 itself fails. A library with no scores gives 0 and
    // fails the same way.
    EXPECT_FALSE(quietScoresNote(100).holds);
    EXPECT_TRUE(quietScoresNote(101).holds);
    EXPECT_FALSE(quietScoresNote(0).holds);
    EXPECT_EQ(quietScoresNote(660).text, "its windows' scores were kept (660 windows)");

    EXPECT_TRUE(quietTagsNote({"Guitar", "Talking"}).holds);
    EXPECT_FALSE(quietTagsNote({"Guitar", "Quiet"}).holds);
    // An empty list contains no Quiet, yet it must not pass, as it could just mean that nothing
    // was tagged.
    EXPECT_FALSE(quietTagsNote({}).holds) << "no tags at all say nothing";
    EXPECT_EQ(quietTagsNote({"Guitar", "Talking"}).text,
              "its Heard tags are [\"Guitar\", \"Talking\"]: never Quiet for a memo that is mostly loud");
}

// The two remakes are told apart by counters. From kept scores, exactly one remake and no
// listening is right. With the scores gone, exactly one listening is right and the scores must be
// there again afterwards.
TEST(QuietCheck, TheRemakesGiveTheSameChaptersTheRightWay)
{
    const QList<Chapter> first{quietChapter(0, "Guitar"), quietChapter(120, "Quiet", true), quietChapter(210, "Guitar")};
    // Labels and starts equal those of the first result and only the softness differs, so
    // comparing the names alone would let this through.
    const QList<Chapter> hardQuiet{quietChapter(0, "Guitar"), quietChapter(120, "Quiet"), quietChapter(210, "Guitar")};
    // The second case is what stays behind when no remake runs: the old chapters and both counters
    // at 0.
    const struct
    {
        const char *name;
        QList<Chapter> now;
        long fromScores;
        long heardAgain;
        bool holds;
    } fromScores[] = {
        {"once from scores", first, 1, 0, true},
        {"left the old way", quietOldWayChapters(), 0, 0, false},
        {"also heard again", first, 1, 1, false},
        {"twice from scores", first, 2, 0, false},
        {"softness lost", hardQuiet, 1, 0, false},
    };
    for (const auto &c : fromScores)
        EXPECT_EQ(quietFromScoresNote(c.now, first, c.fromScores, c.heardAgain).holds, c.holds) << c.name;
    EXPECT_EQ(quietFromScoresNote(first, first, 1, 0).text,
              "put back the old way and made again from the kept scores, with no listening (1 from scores, 0 heard "
              "again): 0 s Guitar, 120 s Quiet*, 210 s Guitar");

    // A second listening fails even when the chapters come out right, because the work should be
    // done once. Scores that stay gone fail too, as the next remake would have to listen again.
    const struct
    {
        const char *name;
        QList<Chapter> now;
        long heardAgain;
        bool scoresKept;
        bool holds;
    } heardAgain[] = {
        {"heard once, scores back", first, 1, true, true},
        {"not heard", quietOldWayChapters(), 0, false, false},
        {"heard but the scores stay gone", first, 1, false, false},
        {"heard twice", first, 2, true, false},
        {"heard to other chapters", hardQuiet, 1, true, false},
    };
    for (const auto &c : heardAgain)
        EXPECT_EQ(quietHeardAgainNote(12.34, c.now, first, c.heardAgain, c.scoresKept).holds, c.holds) << c.name;
    // The seconds are shown with one decimal, so 12.34 becomes 12.3.
    EXPECT_EQ(quietHeardAgainNote(12.34, first, first, 1, true).text,
              "with no scores kept (a library from before session 24): heard again by the sound classifier alone in "
              "12.3 s, and made again the same: 0 s Guitar, 120 s Quiet*, 210 s Guitar");

    // The first flag says a remake is still running and the second that a counter moved. Either
    // one spoils the claim that nothing was done.
    EXPECT_TRUE(quietAskedAgainNote(false, false).holds);
    EXPECT_FALSE(quietAskedAgainNote(true, false).holds) << "still remaking";
    EXPECT_FALSE(quietAskedAgainNote(false, true).holds) << "a counter moved";
    EXPECT_EQ(quietAskedAgainNote(false, false).text, "asked again, nothing is remade");
}

// The old chapters are put in place before a remake, so they must differ from a right result. A
// hard Quiet up to 300 s covers the first loud stretch as well as the silence.
TEST(QuietCheck, TheOldWayIsAHardQuietThenGuitar)
{
    const QList<Chapter> old = quietOldWayChapters();
    ASSERT_EQ(old.size(), 2);
    EXPECT_EQ(old[0].label, "Quiet");
    EXPECT_FALSE(old[0].soft.has_value());
    EXPECT_EQ(old[1].start, 300);
    EXPECT_EQ(old[1].label, "Guitar");
}

TEST(QuietCheck, BuffersTwelveToTwentyAreExactSilenceAndTheRestLoudWithinFullScale)
{
    // A fixed seed gives the same noise on every run, so a failure can be repeated. The one
    // generator is handed to every buffer in turn.
    std::mt19937 noise(7);
    // The bracket adds up to about 1.593, so the bound is 0.28 * 1.593 + 0.01, roughly 0.456. That
    // is the height reached if all the parts peaked together with the noise on top, well under
    // full scale at 1.0.
    const double peak = 0.28 * (0.5 + 1.0 / 3 + 0.25 + 0.2 + 1.0 / 6 + 1.0 / 7) + 0.01;
    // 11 and 12, then 20 and 21, stand on either side of the two changes, where an error of one
    // buffer would show. The others sample the start, the middle and the end.
    for (int buffer : {0, 11, 12, 16, 20, 21, 32}) {
        const std::vector<float> samples = loudQuietLoudBuffer(buffer, noise);
        ASSERT_EQ(qint64(samples.size()), kQuietBufferFrames) << buffer;
        const bool silent = buffer >= 12 && buffer <= 20;
        double most = 0;
        for (float s : samples)
            most = std::max(most, double(std::abs(s)));
        if (silent) {
            // Silence has to be exactly zero here, so the comparison needs no tolerance.
            EXPECT_EQ(most, 0.0) << buffer;
        } else {
            EXPECT_GT(most, 0.3) << buffer;
            // The samples are floats and the bound is a double, so a tiny margin keeps rounding
            // from failing a correct peak.
            EXPECT_LE(most, peak + 1e-6) << buffer;
            // Every second sample is kept, which halves the rate before the flags are worked out.
            // No flag may be set, so the loud part has no quiet gap that would be taken for
            // silence.
            std::vector<float> halfRate;
            for (size_t i = 0; i < samples.size(); i += 2)
                halfRate.push_back(samples[i]);
            const std::vector<bool> flags = silenceFlagsOfSamples(halfRate);
            EXPECT_EQ(std::count(flags.begin(), flags.end(), true), 0) << buffer;
        }
    }
}

TEST(QuietCheck, TheWrittenRecordingMeasuresAsItShould)
{
    // The folder is deleted with its contents when this object goes out of scope, so the recording
    // is there only while the test runs.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Loud quiet loud 7.m4a");
    ASSERT_TRUE(writeLoudQuietLoud(path));
    // This is the whole path: the file is written, read back into flags and judged by the same
    // note as the made-up flags above. It also shows that encoding to m4a leaves the silence
    // measurable.
    const QuietNote note = quietRecordingNote(silenceFlags(path));
    EXPECT_TRUE(note.holds) << note.text.toStdString();
    EXPECT_TRUE(note.text.startsWith("the recording measures 330 s: ")) << note.text.toStdString();

    // The parent folder doesn't exist, and the writer must report that with false and not create
    // the folder.
    EXPECT_FALSE(writeLoudQuietLoud(dir.filePath("no such folder/Loud quiet loud 8.m4a")));
}

} // namespace
} // namespace vellory::testing
