// Recordings the library already has: byte copies and the same sound in another encoding
// are set aside; a louder mix, a shifted copy, silence and very short clips are not.
#include "fixtures/audio_fixtures.h"
#include "model/import/import_duplicates.h"
#include "platform/audio/audio_file.h"
#include "platform/work_pool.h"
#include "support/one_pool_thread.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimeZone>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <unistd.h>

namespace vellory {
namespace {

constexpr int kRate = 44100;

// One second per note, each note its own pitch class: a shift of half a second changes
// what half the frames hold.
std::vector<float> melody(double seconds, double gain = 1.0, double padSeconds = 0)
{
    static const double notes[] = {261.63, 329.63, 392.0, 293.66, 440.0, 349.23, 493.88, 277.18};
    // The pad is silence put before the tune and adds to the length: 20 seconds with a pad of 0.5
    // give 20.5 seconds of samples.
    const auto pad = std::size_t(padSeconds * kRate);
    std::vector<float> out(pad + std::size_t(seconds * kRate), 0.0f);
    for (std::size_t i = 0; i < std::size_t(seconds * kRate); ++i) {
        // Whole-number division: samples 0 to 44099 give 0 and so the first note, 44100 begins the
        // second. After eight seconds the tune starts over.
        const double f = notes[(i / kRate) % 8];
        const double swell = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 0.37 * double(i) / kRate); // loudness moves
        // The peak is 0.3 times the gain. Even 3 dB louder it stays near 0.42, so nothing clips
        // and a louder copy differs in level alone.
        out[pad + i] = float(gain * 0.3 * swell * std::sin(2 * std::numbers::pi * f * double(i) / kRate));
    }
    return out;
}

// The file name serves as the id, which lets the tests name a memo by its file. A file that can't
// be probed keeps the memo's default duration.
Memo memoOf(const QString &path, qint64 secondsSince1970)
{
    Memo memo;
    memo.id = memo.title = QFileInfo(path).fileName();
    memo.url = path;
    memo.date = QDateTime::fromSecsSinceEpoch(secondsSince1970, Qt::UTC);
    if (const Result<audio::AudioInfo> info = audio::probe(path))
        memo.duration = info->duration;
    return memo;
}

// Turns decibels into a factor for the samples: 1 dB gives about 1.12, 3 dB about 1.41.
double dB(double value)
{
    return std::pow(10.0, value / 20.0);
}

TEST(Duplicates, BuiltInExamplesHold)
{
    EXPECT_TRUE(duplicateExamplesHold());
}

TEST(Duplicates, RealFilesAgainstOneTake)
{
    const QString dir = fixtures::freshFolder();
    const QString take = dir + QStringLiteral("/take.wav");
    ASSERT_TRUE(fixtures::writeSamples(take, melody(20), kRate));
    // The gains fix the limit from both sides: 1 dB louder still counts as the same audio, 3 dB
    // louder is another mix and is kept.
    const struct
    {
        const char *name;
        std::function<bool(const QString &)> make;
        std::optional<QString> reason; // none: kept
    } cases[] = {
        {"copy.wav", [&](const QString &p) { return QFile::copy(take, p); }, QStringLiteral("Same file")},
        {"encoded.m4a", [&](const QString &p) { return fixtures::convertAudio(take, p); }, QStringLiteral("Same audio")},
        {"plus1dB.wav", [](const QString &p) { return fixtures::writeSamples(p, melody(20, dB(1)), kRate); },
         QStringLiteral("Same audio")},
        {"plus3dB.wav", [](const QString &p) { return fixtures::writeSamples(p, melody(20, dB(3)), kRate); }, std::nullopt},
        // 20.5 s against 20 s: too far apart in length to be compared at all.
        {"padded.wav", [](const QString &p) { return fixtures::writeSamples(p, melody(20, 1, 0.5), kRate); }, std::nullopt},
        {"other.wav", [](const QString &p) { return fixtures::writeTones(p, {200, 300}, 20); }, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir + QLatin1Char('/') + QString::fromLatin1(c.name);
        ASSERT_TRUE(c.make(path));
        // The new memos come first, then the library's, then the ids the user has called no
        // duplicates.
        const DuplicateResult found = findDuplicates({memoOf(path, 10)}, {memoOf(take, 1)}, {});
        if (c.reason) {
            ASSERT_EQ(found.skipped.size(), 1);
            EXPECT_EQ(found.skipped[0].reason, *c.reason);
            // The kept memo is the library's, so the skipped one points to the take.
            EXPECT_EQ(found.skipped[0].keptID, QStringLiteral("take.wav"));
            EXPECT_EQ(found.skipped[0].sourceName, QString());
            EXPECT_TRUE(found.kept.isEmpty());
        } else {
            EXPECT_TRUE(found.skipped.isEmpty());
            ASSERT_EQ(found.kept.size(), 1);
        }
    }
}

TEST(Duplicates, PaddedCopyOfEqualLengthIsNotShifted)
{
    // Equal lengths (the pad cut from the end): compared frame by frame with no shift tried.
    const QString dir = fixtures::freshFolder();
    const QString take = dir + QStringLiteral("/take.wav"), padded = dir + QStringLiteral("/padded.wav");
    ASSERT_TRUE(fixtures::writeSamples(take, melody(20), kRate));
    // Half a second of silence and 19.5 seconds of tune make 20 seconds, as long as the take. At
    // 1.2 seconds the take is on its second note while this copy, 0.7 seconds into the tune, is
    // still on the first.
    std::vector<float> shifted = melody(19.5, 1, 0.5);
    ASSERT_TRUE(fixtures::writeSamples(padded, shifted, kRate));
    EXPECT_TRUE(findDuplicates({memoOf(padded, 10)}, {memoOf(take, 1)}, {}).skipped.isEmpty());
}

TEST(Duplicates, SilenceAndShortClipsAreNeverTheSameAudio)
{
    const QString dir = fixtures::freshFolder();
    const QString quietA = dir + QStringLiteral("/quiet.wav"), quietB = dir + QStringLiteral("/quiet.flac");
    // Ten seconds, longer than other clips here that do match, so it is the silence and not the
    // length that keeps these two apart.
    ASSERT_TRUE(fixtures::writeSilence(quietA, 10));
    // Another format means other bytes, so the pair can't match as the same file and only the
    // comparison of sound is left.
    ASSERT_TRUE(fixtures::convertAudio(quietA, quietB));
    const QString shortA = dir + QStringLiteral("/short.wav"), shortB = dir + QStringLiteral("/short.m4a");
    ASSERT_TRUE(fixtures::writeSamples(shortA, melody(4), kRate));
    ASSERT_TRUE(fixtures::convertAudio(shortA, shortB));
    const Result<Fingerprint> a = fingerprintFile(quietA), b = fingerprintFile(quietB);
    ASSERT_TRUE(a && b);
    // Two silent files score 0.5 and not 1, though they sound alike: silence is no evidence that
    // two recordings are the same.
    EXPECT_DOUBLE_EQ(Fingerprint::similarity(*a, *b), 0.5);
    EXPECT_TRUE(findDuplicates({memoOf(quietB, 10)}, {memoOf(quietA, 1)}, {}).skipped.isEmpty());
    EXPECT_TRUE(findDuplicates({memoOf(shortB, 10)}, {memoOf(shortA, 1)}, {}).skipped.isEmpty());
}

TEST(Duplicates, OrderAndTheUsersWord)
{
    const QString dir = fixtures::freshFolder();
    const QString early = dir + QStringLiteral("/early.wav"), late = dir + QStringLiteral("/late.wav"),
                  pool = dir + QStringLiteral("/pool.wav");
    ASSERT_TRUE(fixtures::writeSamples(early, melody(8), kRate));
    ASSERT_TRUE(QFile::copy(early, late));
    ASSERT_TRUE(fixtures::writeTones(pool, {200, 300}, 8));
    // Two new byte copies: the older goes on whatever the order given.
    DuplicateResult found = findDuplicates({memoOf(late, 11 * 3600), memoOf(early, 10 * 3600)}, {}, {});
    ASSERT_EQ(found.kept.size(), 1);
    EXPECT_EQ(found.kept[0].id, QStringLiteral("early.wav"));
    ASSERT_EQ(found.skipped.size(), 1);
    EXPECT_EQ(found.skipped[0].keptID, QStringLiteral("early.wav"));
    // What the user called not a duplicate goes on, and later candidates may match it.
    found = findDuplicates({memoOf(early, 10), memoOf(late, 11)}, {}, {QStringLiteral("early.wav")});
    EXPECT_EQ(found.kept.size(), 1);
    EXPECT_EQ(found.skipped.size(), 1);
    // Only new memos are ever returned as kept. With none given the result is empty, whatever the
    // library holds.
    EXPECT_TRUE(findDuplicates({}, {memoOf(pool, 1)}, {}).kept.isEmpty());
}

TEST(Duplicates, DigestsAreMadeOncePerRunAndUnreadableFilesNeverMatch)
{
    const QString dir = fixtures::freshFolder();
    const QString a = dir + QStringLiteral("/a.wav"), b = dir + QStringLiteral("/b.wav"), c = dir + QStringLiteral("/c.wav");
    ASSERT_TRUE(fixtures::writeSamples(a, melody(6), kRate));
    // Same length and format give the same file size, while the gain changes the bytes. Size alone
    // can't tell the three apart, so each has to be hashed.
    ASSERT_TRUE(fixtures::writeSamples(b, melody(6, 0.5), kRate));
    ASSERT_TRUE(fixtures::writeSamples(c, melody(6, 0.25), kRate));
    DigestCache digests;
    findDuplicates({memoOf(b, 10), memoOf(c, 11)}, {memoOf(a, 1)}, {}, &digests);
    EXPECT_EQ(digests.computed(), 3); // equal sizes: each file hashed once, not once per pair
    // The cache is handed in again and already knows all three files, so the second run adds
    // nothing to the count.
    findDuplicates({memoOf(b, 10), memoOf(c, 11)}, {memoOf(a, 1)}, {}, &digests);
    EXPECT_EQ(digests.computed(), 3);

    // The skip ends the test here and marks it skipped, but the digest checks above have run by
    // then.
    if (::geteuid() == 0)
        GTEST_SKIP() << "file modes do not stop root from reading";
    const QString x = dir + QStringLiteral("/x.m4a"), y = dir + QStringLiteral("/y.m4a");
    // Equal sizes but different bytes, so the sizes alone would call for digests. With the
    // permissions gone neither file can be read, and two failed readings must not pass for two
    // equal files.
    ASSERT_TRUE(fixtures::writeRandomBytes(x, 5000, 1));
    ASSERT_TRUE(fixtures::writeRandomBytes(y, 5000, 2));
    QFile::setPermissions(x, {});
    QFile::setPermissions(y, {});
    const DuplicateResult found = findDuplicates({memoOf(y, 10)}, {memoOf(x, 1)}, {});
    EXPECT_TRUE(found.skipped.isEmpty());
}

// A check that runs as a job on our work pool ends when that pool has one thread.
TEST(Duplicates, ACheckOnThePoolsOneThreadEnds)
{
    const QString dir = fixtures::freshFolder();
    const QString take = dir + QStringLiteral("/take.wav"), copy = dir + QStringLiteral("/copy.wav"),
                  louder = dir + QStringLiteral("/louder.wav");
    ASSERT_TRUE(fixtures::writeSamples(take, melody(12), kRate));
    // One byte copy and one louder mix, so that both the file comparison and the sound comparison
    // have to finish on the single thread.
    ASSERT_TRUE(QFile::copy(take, copy));
    ASSERT_TRUE(fixtures::writeSamples(louder, melody(12, dB(1)), kRate));
    const test::OnePoolThread onePoolThread;
    // The check itself takes up the pool's one thread. Work that it queued on the same pool and
    // then waited for would never get its turn.
    QFuture<DuplicateResult> check = QtConcurrent::run(&workPool(), [&] {
        return findDuplicates({memoOf(copy, 10), memoOf(louder, 11)}, {memoOf(take, 1)}, {});
    });
    const QDeadlineTimer deadline(60'000);
    // Polls up to a minute instead of waiting on the future, so a check that hangs fails the test
    // and does not stop the whole program.
    while (!check.isFinished() && !deadline.hasExpired())
        QThread::msleep(10);
    ASSERT_TRUE(check.isFinished()) << "the check waits for work that cannot start";
    const DuplicateResult found = check.result();
    ASSERT_EQ(found.skipped.size(), 2);
    // The results follow the memos' dates: the copy at 10 comes before the louder one at 11.
    EXPECT_EQ(found.skipped[0].reason, QStringLiteral("Same file"));
    EXPECT_EQ(found.skipped[1].reason, QStringLiteral("Same audio"));
}

} // namespace
} // namespace vellory
