// The playback, output and thread watchers: dropped and late blocks, underflows only where a
// device can run short, and the busiest threads of a stretch, worded for a report.
#include "platform/audio/audio_output.h"
#include "selfcheck/kit/watchers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vellory {
namespace {

TEST(KitPlaybackWatch, BlocksOutOfPlaceAreDroppedAndLateOnesLate)
{
    {
        PlaybackWatch watch;
        // Block i starts where the one before it ended, at frame i * 1024, and comes exactly when
        // that one has played out, so neither check has anything to count.
        for (int i = 0; i < 5; ++i)
            watch.note(1024, qint64(i) * 1024, 10.0 + i * 1024 / 44100.0, 44100);
        EXPECT_EQ(watch.counts().dropped, 0);
        EXPECT_EQ(watch.counts().late, 0);
        EXPECT_EQ(watch.counts().buffers, 5);
        EXPECT_EQ(watch.counts().frames, 5 * 1024);
    }
    // The second block overlaps the first by 512 frames or leaves a gap of 512. The third follows
    // directly on the shifted second, so the break counts once: each block is compared with the
    // end of the one before it, not with a plan made at the start.
    for (qint64 offset : {-512, 512}) {
        PlaybackWatch watch;
        watch.note(1024, 0, std::nullopt, 44100);
        watch.note(1024, 1024 + offset, std::nullopt, 44100);
        watch.note(1024, 2048 + offset, std::nullopt, 44100);
        EXPECT_EQ(watch.counts().dropped, 1) << offset;
    }
    struct Case
    {
        double apart;
        int late;
    };
    // A block of 1024 frames lasts 23.2 ms. Blocks 80 ms apart are 56.8 ms behind and count as
    // late, 60 ms apart are 36.8 ms behind and do not. The worst delay is kept in both cases, also
    // when it is too small to count.
    for (const Case &c : {Case{0.080, 1}, Case{0.060, 0}}) {
        PlaybackWatch watch;
        watch.note(1024, 0, 1.0, 44100);
        watch.note(1024, 1024, 1.0 + c.apart, 44100);
        EXPECT_EQ(watch.counts().late, c.late) << c.apart;
        EXPECT_NEAR(watch.counts().worstLate, c.apart - 1024 / 44100.0, 1e-9);
    }
    // Missing times skip their checks; the next block is compared with the last known one.
    PlaybackWatch watch;
    watch.note(1024, 0, 1.0, 48000);
    // This block tells neither its place nor its time, but its frames still count towards the
    // seconds.
    watch.note(1024, std::nullopt, std::nullopt, 48000);
    watch.note(1024, 1024, 1.5, 48000);
    EXPECT_EQ(watch.counts().dropped, 0);
    // Measured from the first block's time: half a second has passed, far more than the blocks in
    // between last.
    EXPECT_EQ(watch.counts().late, 1);
    EXPECT_DOUBLE_EQ(watch.counts().seconds(), 3 * 1024 / 48000.0);
}

TEST(KitOutputOverloads, AnOutputWithoutADeviceTakesNoCount)
{
    audio::NullOutput null;
    OutputOverloads overloads;
    // A refused start leaves the count at 0, and a stop after it changes nothing.
    EXPECT_FALSE(overloads.start(null));
    EXPECT_EQ(overloads.value(), 0);
    audio::OfflineOutput offline;
    EXPECT_FALSE(overloads.start(offline));
    overloads.stop();
    EXPECT_EQ(overloads.value(), 0);
}

// An output with a device behind it whose underflows the test sets.
class ShortRunningOutput : public audio::AudioOutput
{
public:
    bool start() override { return true; }
    void pause() override {}
    bool isRunning() const override { return true; }
    double outputLatency() const override { return 0; }
    std::optional<qint64> underflows() const override { return count; }
    // Starts at 5 and not at 0, so that a count which forgets to subtract the underflows from
    // before the start is noticed.
    qint64 count = 5;
};

TEST(KitOutputOverloads, UnderflowsAreCountedFromStartUntilStop)
{
    ShortRunningOutput device;
    OutputOverloads overloads;
    ASSERT_TRUE(overloads.start(device));
    EXPECT_EQ(overloads.value(), 0) << "the ones before the start are not this measure's";
    device.count = 8;
    // 8 now less the 5 noted at the start.
    EXPECT_EQ(overloads.value(), 3);
    overloads.stop();
    device.count = 20;
    EXPECT_EQ(overloads.value(), 3) << "after the stop the count stays";
    // The device stands at 20 by now. The new start takes that as its base, so neither the 3 from
    // before nor the 12 in between are counted.
    ASSERT_TRUE(overloads.start(device));
    EXPECT_EQ(overloads.value(), 0) << "a new start counts afresh";
}

ThreadCensus::Thread thread(const char *name, int priority, double seconds)
{
    return {QString::fromLatin1(name), priority, seconds};
}

TEST(KitThreadCensus, TheBusiestThreadsAreThoseOverTwoPercent)
{
    ThreadCensus::Snapshot before{{1, thread("quiet", 31, 1.0)}, {2, thread("busy", 37, 1.0)}};
    // Over 6 s, "quiet" used 0.1 s, or 1.7 %, and is left out. "busy" used 0.2 s, or 3.3 %, and
    // thread 3 used 0.5 s, or 8.3 %. Thread 3 is not in the first snapshot, so its time counts
    // from zero.
    ThreadCensus::Snapshot after{{1, thread("quiet", 31, 1.1)}, {2, thread("busy", 37, 1.2)}, {3, thread("", 20, 0.5)}};
    const QList<ThreadCensus::Busy> busy = ThreadCensus::busiest(before, after, 8, 6.0);
    ASSERT_EQ(busy.size(), 2) << "0.1 s of 6 s is under 2 %";
    EXPECT_EQ(busy[0].name, "unnamed") << "born in between: all its time";
    EXPECT_EQ(busyThreadLine(busy[0]), "unnamed at 20 (utility) 8%");
    EXPECT_EQ(busyThreadLine(busy[1]), "busy at 37 (user initiated) 3%");

    ThreadCensus::Snapshot many;
    // Shares over 10 s run from 0.05 to 0.14 in steps of 0.01. All are above 2 %, so only the
    // limit of 8 rows cuts the list, and it ends at 0.07.
    for (int i = 0; i < 10; ++i)
        many.insert(quint64(i), thread("worker", 31, 0.5 + i * 0.1));
    const QList<ThreadCensus::Busy> top = ThreadCensus::busiest({}, many, 8, 10.0);
    ASSERT_EQ(top.size(), 8);
    EXPECT_DOUBLE_EQ(top.first().share, 0.14);
    EXPECT_DOUBLE_EQ(top.last().share, 0.07) << "the two smallest are left out";
}

TEST(KitThreadCensus, RowsAreSortedLargestShareFirstKeepingTiesInOrder)
{
    // z and w have the same share and must stay in this order, so the sort has to be a stable one.
    QList<ThreadCensus::Busy> rows{{"x", 1, 1.0, 1}, {"y", 2, 3.0, 2}, {"z", 3, 2.0, 3}, {"w", 4, 2.0, 4}};
    sortCensusRows(rows);
    QStringList names;
    for (const ThreadCensus::Busy &row : rows)
        names << row.name;
    EXPECT_EQ(names, (QStringList{"y", "z", "w", "x"}));
}

TEST(KitThreadCensus, PrioritiesAreWordedByTheirClass)
{
    struct Case
    {
        int priority;
        const char *words;
    };
    // The rows try both sides of each border: up to 9 is background, 10 to 25 utility, 26 to 33
    // default, 34 to 43 user initiated, and interface from 44. The share of 0.125 is 12.5 % and is
    // rounded up to 13.
    for (const Case &c : {Case{31, "default"}, Case{37, "user initiated"}, Case{47, "interface"}, Case{4, "background"},
                          Case{20, "utility"}, Case{9, "background"}, Case{10, "utility"}, Case{25, "utility"},
                          Case{26, "default"}, Case{33, "default"}, Case{34, "user initiated"}, Case{43, "user initiated"},
                          Case{44, "interface"}})
        EXPECT_EQ(busyThreadLine({QStringLiteral("t"), c.priority, 0.125}),
                  QStringLiteral("t at %1 (%2) 13%").arg(c.priority).arg(QLatin1String(c.words)));
}

TEST(KitThreadCensus, ASnapshotReadsEveryThreadOfATaskFolder)
{
    QTemporaryDir dir;
    // Lays out one thread as Linux does under /proc: a folder named by its number with the files
    // stat and comm in it. A failed ASSERT only leaves this lambda, not the test.
    auto write = [&](const QString &tid, const QByteArray &stat, const QByteArray &comm) {
        QDir().mkpath(dir.filePath(tid));
        QFile s(dir.filePath(tid + QStringLiteral("/stat")));
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write(stat);
        QFile c(dir.filePath(tid + QStringLiteral("/comm")));
        ASSERT_TRUE(c.open(QIODevice::WriteOnly));
        c.write(comm);
    };
    // CPU times in stat are in clock ticks, so the sample is built from this machine's rate: 2 s
    // of user time and 1 s of system time make the 3.0 expected below on any machine.
    const long ticks = sysconf(_SC_CLK_TCK);
    // utime and stime in ticks, priority, nice; a name with spaces and a parenthesis.
    write(QStringLiteral("101"),
          QByteArray("101 (odd (name) x) S 1 1 1 0 -1 0 0 0 0 0 ") + QByteArray::number(ticks * 2) + " " +
              QByteArray::number(ticks) + " 0 0 20 0 1 0 0 0 0",
          "odd (name) x\n");
    // The kernel gives realtime threads a negative priority in this field. Here it is -11, which
    // is read as 47, while the ordinary 20 with nice 0 above becomes 31.
    write(QStringLiteral("102"), "102 (rt) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 -11 0 1 0 0 0 0", "rt\n");
    write(QStringLiteral("103"), "broken", "");
    QDir().mkpath(dir.filePath(QStringLiteral("notanumber")));
    const ThreadCensus::Snapshot snap = ThreadCensus::snapshotOf(dir.path());
    // The thread whose stat cannot be read and the folder whose name is no number are passed over
    // without spoiling the other two.
    ASSERT_EQ(snap.size(), 2);
    EXPECT_EQ(snap.value(101).name, "odd (name) x");
    EXPECT_DOUBLE_EQ(snap.value(101).seconds, 3.0);
    EXPECT_EQ(snap.value(101).priority, 31);
    EXPECT_EQ(snap.value(102).priority, 47) << "a realtime thread";

    const ThreadCensus::Snapshot self = ThreadCensus::snapshot();
    EXPECT_TRUE(self.contains(quint64(syscall(SYS_gettid)))) << "this very thread";
    // A folder that does not exist gives an empty snapshot, not an error.
    EXPECT_TRUE(ThreadCensus::snapshotOf(dir.filePath(QStringLiteral("missing"))).isEmpty());
}

} // namespace
} // namespace vellory
