/*
 * Checks the two drawings of a recording, the layered peaks and the fixed overview of 2000
 * columns, from the numbers through to their cache files. Both are built from decoded audio, saved
 * under a name made from the memo's id, and read back on later loads if the file is well formed
 * and still fits the recording. The stores do this work in the background and report through
 * callbacks that arrive while the test thread processes events. Cache files outlive a test, so
 * cases remove or overwrite the ones they depend on.
 */
#include "fixtures/audio_fixtures.h"
#include "platform/work_pool.h"
#include "playback/memo_cache_name.h"
#include "playback/peaks.h"
#include "playback/waveform_overview.h"
#include "support/pipe_in_place.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QThreadPool>
#include <QtEndian>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <limits>

using namespace vellory;

namespace {
// 30 minutes: 360,000 values of 0.05, with 200 loud values from 900 s.
Peaks halfHourPeaks()
{
    // 360,000 values over 1800 s make 200 a second, 5 ms each. The loud ones from index 180000
    // therefore cover exactly the second from 900 to 901.
    std::vector<float> level0(360000, 0.05f);
    for (int i = 180000; i < 180200; ++i)
        level0[size_t(i)] = 0.8f;
    return makePeakLevels(level0, 1800);
}

// Lets queued results of background jobs arrive; gives up after 20 s.
bool waitFor(const bool &flag)
{
    // The flag is taken by reference because a callback sets it while events are processed here; a
    // copy would never change.
    QElapsedTimer timer;
    timer.start();
    while (!flag && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return flag;
}

// True only if all bytes were accepted: a short write or an error result of -1 differs from the
// size. Truncating matters when a shorter file replaces a longer one.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
} // namespace

TEST(Peaks, HalfHourMemoBuildsEightLevelsScaledAgainstItsReferenceLevel)
{
    const Peaks peaks = halfHourPeaks();
    // A level has a quarter of the values of the one before, rounded up: 5625 / 4 gives 1407 and
    // 1407 / 4 gives 352. Dividing stops once a level has 64 values or fewer.
    const std::vector<qsizetype> sizes{360000, 90000, 22500, 5625, 1407, 352, 88, 22};
    ASSERT_EQ(peaks.levels.size(), sizes.size());
    for (size_t k = 0; k < sizes.size(); ++k)
        EXPECT_EQ(peaks.levels[k].size(), sizes[k]);
    // Levels hold bytes in a QByteArray, whose char may be signed, so they are read as quint8 to
    // keep values above 127 positive.
    EXPECT_EQ(quint8(peaks.levels[0][0]), 68);
    EXPECT_EQ(quint8(peaks.levels[7][0]), 68);

    const std::vector<float> whole = peaks.columns(400, 0, 1800);
    ASSERT_EQ(whole.size(), 400u);
    std::vector<int> loud;
    for (int i = 0; i < 400; ++i)
        if (whole[size_t(i)] > 0.5f)
            loud.push_back(i);
    // A column spans 1800 / 400 = 4.5 s, so the loud second falls in column 200 alone. It fills
    // less than a quarter of that column and still shows above 0.5; an average of the raw values
    // would be only about 0.22.
    EXPECT_EQ(loud, std::vector<int>{200});
    // The stored byte is squared on the way out: 68 / 255 is about 0.267, and the column about
    // 0.071.
    EXPECT_NEAR(whole[0], (68.0 / 255) * (68.0 / 255), 1e-6);

    // Here a column is 5 s / 400 = 12.5 ms, so one loud second fills 80 columns. One more or less
    // is allowed for where the edges fall.
    const std::vector<float> close = peaks.columns(400, 899, 5);
    const long n = std::count_if(close.begin(), close.end(), [](float v) { return v > 0.5f; });
    EXPECT_GE(n, 79);
    EXPECT_LE(n, 81);
    EXPECT_LT(close[0], 0.2f);
    EXPECT_TRUE(peaks.columns(0, 0, 10).empty());
    EXPECT_TRUE(peaks.columns(10, 0, 0).empty());
}

TEST(Peaks, TheExamplesListHolds)
{
    EXPECT_TRUE(waveformPeaksExamplesHold());
}

TEST(Peaks, LevelCountFollowsLevelZeroLength)
{
    // 64 values need no coarser level; the 65th adds a second one of 65 / 4 = 17 values, rounded
    // up.
    EXPECT_EQ(makePeakLevels(std::vector<float>(64, 0.1f), 0.32).levels.size(), 1u);
    const Peaks two = makePeakLevels(std::vector<float>(65, 0.1f), 0.325);
    ASSERT_EQ(two.levels.size(), 2u);
    EXPECT_EQ(two.levels[1].size(), 17);
    // Silence must stay at byte 0 and not be lifted by the scaling.
    const Peaks silent = makePeakLevels(std::vector<float>(100, 0.0f), 0.5);
    EXPECT_EQ(silent.levels[0].count('\0'), 100);
}

TEST(Peaks, FileDecodesOnlyWhenExactlyWellFormed)
{
    const Peaks peaks = makePeakLevels(std::vector<float>(300, 0.2f), 1.5);
    const QByteArray good = encodePeaks(peaks);
    ASSERT_EQ(decodePeaks(good), peaks);

    // Writes a 32-bit little-endian number over a copy of the good bytes. Offset 4 holds the
    // version and offset 16 the number of levels, so a case breaks just one field.
    auto with = [&](int offset, quint32 value) {
        QByteArray b = good;
        qToLittleEndian(value, b.data() + offset);
        return b;
    };
    // The duration is a little-endian double at offset 8.
    auto withDuration = [&](double seconds) {
        QByteArray b = good;
        qToLittleEndian(seconds, b.data() + 8);
        return b;
    };
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // The size has to match exactly, so a single byte too many or too few is refused. A duration
    // must be finite, not negative and of a believable size: 1e300 is finite but still refused.
    const Case bad[] = {
        {"version 2", with(4, 2)},
        {"no levels", with(16, 0)},
        {"17 levels", with(16, 17)},
        {"a byte more", good + QByteArray(1, '\0')},
        {"a byte less", good.left(good.size() - 1)},
        {"nope", QByteArray("nope")},
        {"a NaN duration", withDuration(std::nan(""))},
        {"an endless duration", withDuration(std::numeric_limits<double>::infinity())},
        {"a negative duration", withDuration(-1)},
        {"a duration of 1e300 s", withDuration(1e300)},
    };
    for (const Case &c : bad)
        EXPECT_FALSE(decodePeaks(c.bytes)) << c.name;

    // Columns asked of far-off or unreal ranges are empty or silent, never a wild index.
    EXPECT_TRUE(peaks.columns(4, 0, std::nan("")).empty());
    // A start or span that is not finite gives no columns at all. Finite values outside the
    // recording give the number of columns asked for, all zero.
    EXPECT_TRUE(peaks.columns(4, std::numeric_limits<double>::infinity(), 1).empty());
    EXPECT_EQ(peaks.columns(4, 1e300, 1e300), std::vector<float>(4, 0.0f));
    EXPECT_EQ(peaks.columns(4, -1e300, 1), std::vector<float>(4, 0.0f));
}

TEST(MemoCacheName, PlainIdsStayAndEveryOtherIdIsHashedSoNoTwoShareAFile)
{
    EXPECT_EQ(memoCacheName("20240101-101010.m4a"), "20240101-101010.m4a");
    // These ids hold a slash, a space or a colon, are a folder's own dot names, are empty, or are
    // one character over the limit of 200. The name made for them has 64 characters whatever the
    // length of the id.
    const QString hashed[] = {"a/b", "a_b c", "a:b", "import:1234:song.wav", "..", ".", "", QString(201, 'x')};
    for (const QString &id : hashed) {
        const QString name = memoCacheName(id);
        EXPECT_EQ(name.size(), 64) << id.toStdString();
        EXPECT_FALSE(name.contains('/'));
    }
    EXPECT_NE(memoCacheName("a/b"), memoCacheName("a:b"));
    // Merely replacing the slash with an underscore would give these two ids the same file.
    EXPECT_NE(memoCacheName("a/b"), memoCacheName("a_b"));
    EXPECT_EQ(memoCacheName(QString(200, 'x')), QString(200, 'x'));
    EXPECT_TRUE(peaksFilePath("a/b").endsWith("/peaks/" + memoCacheName("a/b") + ".bin"));
}

// Both caches are read on a background job that a pipe would hold for ever.
TEST(CacheFiles, APipeInPlaceOfACacheReadsAsNoCache)
{
    // Starts out filled, so that an empty value afterwards proves the read ran to its end and
    // found no cache.
    std::optional<Peaks> peaks = Peaks{};
    EXPECT_TRUE(test::readEndsWithPipeAt(peaksFilePath("pipe"), [&] { peaks = readPeaks("pipe"); }));
    EXPECT_FALSE(peaks);
    std::optional<Waveform> waveform = Waveform{};
    EXPECT_TRUE(test::readEndsWithPipeAt(waveformFilePath("pipe"), [&] { waveform = readWaveformFile("pipe"); }));
    EXPECT_FALSE(waveform);
    // Whatever still stands at the cache paths is removed, so that no later read meets it.
    QFile::remove(peaksFilePath("pipe"));
    QFile::remove(waveformFilePath("pipe"));
}

TEST(WaveformFile, OnlyExactly8000BytesReadAndOlderThanTheRecordingIsStale)
{
    const QString folder = fixtures::freshFolder();
    const QString recording = folder + "/memo.wav";
    ASSERT_TRUE(fixtures::writeTone(recording, 440, 1.0, 8000));
    // The file is 2000 floats of 4 bytes with no header, so its size is the only sign of a whole
    // file.
    for (int size : {7999, 8000, 8001}) {
        ASSERT_TRUE(writeBytes(waveformFilePath("size"), QByteArray(size, '\0')));
        EXPECT_EQ(readWaveformFile("size").has_value(), size == 8000) << size;
    }
    Waveform values(2000, 0.5f);
    writeWaveformFile(values, "dated");
    EXPECT_EQ(readWaveformFile("dated"), values);
    const QDateTime recorded = QFileInfo(recording).lastModified();
    auto setDate = [](const QString &path, const QDateTime &date) {
        // Opened for reading and writing because setting a file time needs an open file, and this
        // mode does not truncate the contents.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(date, QFileDevice::FileModificationTime));
    };
    setDate(waveformFilePath("dated"), recorded);
    EXPECT_FALSE(waveformFileIsStale("dated", recording)) << "an equal date is fresh";
    setDate(waveformFilePath("dated"), recorded.addSecs(-1));
    EXPECT_TRUE(waveformFileIsStale("dated", recording));
    // With no cache file there is nothing to be out of date; a missing file is a separate case
    // from a stale one.
    EXPECT_FALSE(waveformFileIsStale("missing", recording));
}

TEST(Peaks, ALengthNoRecordingHasSizesNothingAndTheDecodedAudioCounts)
{
    const QString tone = fixtures::freshFolder() + "/tone.wav";
    ASSERT_TRUE(fixtures::writeTone(tone, 440, 2.0, 8000));
    // At 5 ms a value, 1e12 s would ask for 2e14 values, so the stored length must not decide how
    // much memory is taken. The result carries the 2 s that were decoded.
    for (const double stored : {1e12, 1e17, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(stored);
        const std::optional<Peaks> built = buildPeaks(tone, stored, nullptr);
        ASSERT_TRUE(built);
        EXPECT_NEAR(built->duration, 2.0, 0.01);
        // An infinite duration taken over from the memo would be refused by the decoder, and the
        // peaks would be rebuilt on each load.
        EXPECT_TRUE(decodePeaks(encodePeaks(*built))) << "what is built reads back";
    }
}

TEST(WaveformBuild, ColumnsFollowTheGivenLengthAndTheLoudestIsOne)
{
    const QString folder = fixtures::freshFolder();
    const QString tone = folder + "/tone.wav";
    ASSERT_TRUE(fixtures::writeTone(tone, 440, 2.0, 8000));
    // The recording lasts 2 s but 4 s are given, so a column is 2 ms and sound ends at column
    // 1000. Column 500 lies at 1 s, inside the tone, and column 1500 at 3 s, after it.
    auto built = buildWaveform(tone, 4.0);
    ASSERT_TRUE(built);
    ASSERT_EQ(built->size(), 2000u);
    EXPECT_FLOAT_EQ(*std::max_element(built->begin(), built->end()), 1.0f);
    EXPECT_GT((*built)[500], 0.9f);
    EXPECT_EQ((*built)[1500], 0.0f) << "a recording shorter than its length leaves the last columns empty";
    EXPECT_FALSE(buildWaveform(folder + "/nothing.wav", 1.0));

    const QString silence = folder + "/silence.wav";
    ASSERT_TRUE(fixtures::writeSilence(silence, 1.0, 8000));
    auto flat = buildWaveform(silence, 1.0);
    ASSERT_TRUE(flat);
    // Scaling to the loudest column has no loudest to divide by here. A NaN would not equal 0 and
    // would lower the count.
    EXPECT_EQ(std::count(flat->begin(), flat->end(), 0.0f), 2000);
}

// A first look reads short stretches spread along the memo: a quiet first half and a loud
// second half read so, in the overview's scale, and a recording that cannot be read gives none.
TEST(WaveformBuild, AFirstLookReadsStretchesSpreadAlongTheMemo)
{
    const QString folder = fixtures::freshFolder();
    const QString halves = folder + "/halves.wav";
    constexpr int rate = 8000;
    std::vector<float> samples(size_t(60 * rate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float((i < samples.size() / 2 ? 0.05 : 0.5) * std::sin(2 * M_PI * 440.0 * double(i) / rate));
    ASSERT_TRUE(fixtures::writeSamples(halves, samples, rate));
    // Thirty stretches over 60 s stand 2 s apart, so the first 15 lie in the quiet half. They read
    // 0.05 / 0.5 = 0.1 against the loud half's 1.
    const auto look = sketchWaveform(halves, 60, 30);
    ASSERT_TRUE(look);
    ASSERT_EQ(look->size(), 30u);
    for (int i = 0; i < 30; ++i)
        EXPECT_NEAR((*look)[size_t(i)], i < 15 ? 0.1 : 1.0, 0.02) << "stretch " << i;
    EXPECT_FALSE(sketchWaveform(folder + "/nothing.wav", 60, 30));
    EXPECT_FALSE(sketchWaveform(halves, 0, 30)) << "no length, no places to read";
}

TEST(PeakStore, ReadsAGoodFileAndRebuildsABadOrStaleOne)
{
    const QString folder = fixtures::freshFolder();
    Memo memo;
    memo.id = "peaks-memo";
    memo.url = folder + "/m.wav";
    memo.duration = 2.0;
    ASSERT_TRUE(fixtures::writeTone(memo.url, 440, 2.0, 16000));

    struct Case
    {
        const char *name;
        std::optional<Peaks> onDisk;
        bool rebuilt;
    };
    // The memo says 2.0 s. Stored peaks of 2.5 s are off by exactly the 0.5 s still accepted,
    // those of 2.6 s by more.
    const Peaks fresh = makePeakLevels(std::vector<float>(100, 0.3f), 2.5);
    const Peaks stale = makePeakLevels(std::vector<float>(100, 0.3f), 2.6);
    Peaks endless = fresh;
    // A NaN needs its own case because comparisons with it are false, so a plain check for a
    // difference over 0.5 would let it pass.
    endless.duration = std::nan("");
    const Case cases[] = {{"within 0.5 s", fresh, false},
                          {"0.6 s off", stale, true},
                          {"no file", std::nullopt, true},
                          {"a NaN duration", endless, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left its own saved build under the same id, which would hide a
        // missing file.
        QFile::remove(peaksFilePath(memo.id));
        if (c.onDisk)
            savePeaks(memo.id, *c.onDisk);
        PeakStore store;
        bool done = false;
        store.load(memo, [&] { done = true; });
        // It passes no callback, and the first load's callback must still arrive.
        store.load(memo); // a second load while the first runs does nothing
        EXPECT_TRUE(store.isBuilding(memo.id));
        ASSERT_TRUE(waitFor(done));
        ASSERT_TRUE(store.ready().contains(memo.id));
        const Peaks got = store.ready().value(memo.id);
        // Peaks taken from disk keep their 2.5 s, while rebuilt ones carry the recording's own
        // length of about 2 s. The build time is set only when a build took place.
        EXPECT_EQ(got.duration != fresh.duration, c.rebuilt);
        EXPECT_EQ(store.lastBuildSeconds().has_value(), c.rebuilt);
        EXPECT_EQ(readPeaks(memo.id), got) << "a build is saved";
    }
}

// A memo's levels are built on our own pool. Qt's global one stays free for the painting that
// borrows it: a frame drawn while a recording is decoded does not wait for the decode.
TEST(PeakStore, BuildsLeaveThePoolThatPaintingBorrowsFree)
{
    const QString folder = fixtures::freshFolder();
    Memo memo;
    memo.id = "pool-memo";
    memo.url = folder + "/long.wav";
    memo.duration = 60.0;
    // A minute of audio keeps the job going long enough to be seen running on the work pool right
    // after the load.
    ASSERT_TRUE(fixtures::writeTone(memo.url, 220, 60.0, 16000));
    // Both caches are removed so that the peaks and the overview really have to be built from the
    // recording.
    QFile::remove(peaksFilePath(memo.id));
    QFile::remove(waveformFilePath(memo.id));
    QThreadPool &painting = *QThreadPool::globalInstance();
    // Jobs left by earlier tests would count as active threads below, so the global pool is
    // emptied first.
    ASSERT_TRUE(painting.waitForDone(20000));
    PeakStore store;
    bool peaksDone = false;
    store.load(memo, [&] { peaksDone = true; });
    // Read straight after the load returns, before events are processed or the build is waited
    // for.
    EXPECT_EQ(painting.activeThreadCount(), 0) << "the peaks are built on the pool painting borrows";
    EXPECT_GE(workPool().activeThreadCount(), 1);
    ASSERT_TRUE(waitFor(peaksDone));
    WaveformOverviews overviews;
    bool overviewDone = false;
    overviews.loadWaveform(memo, false, {}, [&] { overviewDone = true; });
    EXPECT_EQ(painting.activeThreadCount(), 0) << "the overview is read on the pool painting borrows";
    // The overview first looks for its file and builds only afterwards, so one check after the
    // load is not enough. The loop watches the pool while events bring the steps on, and stops as
    // soon as a thread there is busy.
    while (!overviewDone && !painting.activeThreadCount())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    EXPECT_EQ(painting.activeThreadCount(), 0) << "the overview is built on the pool painting borrows";
    ASSERT_TRUE(waitFor(overviewDone));
    EXPECT_TRUE(overviews.waveforms().contains(memo.id));
    EXPECT_TRUE(store.ready().contains(memo.id));
}

// A waveform's height tells how loud a memo is only down to silence: room tone or hiss is drawn
// flat, a quiet memo lower than a loud one, a loud memo to the top; the overview and the
// timeline's peaks agree.
TEST(WaveformScale, SilenceIsDrawnFlatAndSoundToTheTop)
{
    struct Case
    {
        const char *name;
        // Chooses between the two fixture writers and the matching factor from rms to amplitude.
        bool tone;       // a sine, else room tone (white noise)
        double rmsDb;    // its level, dBFS
        float atMostTop; // the highest column, at most
        float atLeastTop;
    };
    // The limits enclose the highest column. Up to the silence line it stays near the bottom, at
    // -35 dBFS it lies between 0.2 and 0.4, and from -20 dBFS on it must reach 1, as both limits
    // are 1.
    const Case cases[] = {
        {"room tone at -60 dBFS", false, -60, 0.05f, 0.0f},
        {"hiss at the silence line, -45 dBFS", false, -45, 0.14f, 0.05f},
        {"a soft tone at -35 dBFS", true, -35, 0.4f, 0.2f},
        {"a tone at -20 dBFS", true, -20, 1.0f, 1.0f},
        {"a loud tone at -6 dBFS", true, -6, 1.0f, 1.0f},
    };
    const QString folder = fixtures::freshFolder();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + "/" + QString::number(int(&c - cases)) + ".wav";
        // Decibels to a linear level: -20 gives 0.1, and a sine of that rms has an amplitude of
        // about 0.141.
        const double rms = std::pow(10.0, c.rmsDb / 20.0);
        // A sine's amplitude is its rms times the square root of 2, uniform noise's times that of 3.
        const bool written = c.tone ? fixtures::writeTone(path, 220, 21, 8000, 1, rms * std::sqrt(2.0))
                                    : fixtures::writeNoise(path, 21, 8000, 1, rms * std::sqrt(3.0), 7);
        ASSERT_TRUE(written);
        const std::optional<Waveform> overview = buildWaveform(path, 21);
        ASSERT_TRUE(overview);
        const float overviewTop = *std::max_element(overview->begin(), overview->end());
        EXPECT_LE(overviewTop, c.atMostTop + 1e-4f);
        EXPECT_GE(overviewTop, c.atLeastTop - 1e-4f);
        const std::optional<Peaks> peaks = buildPeaks(path, 21, nullptr);
        ASSERT_TRUE(peaks);
        const std::vector<float> columns = peaks->columns(400, 0, 21);
        const float peaksTop = *std::max_element(columns.begin(), columns.end());
        // The allowance is wider than for the overview because peaks are stored in bytes: one step
        // below the top, 254 / 255 squared, is already 0.992.
        EXPECT_LE(peaksTop, c.atMostTop + 0.01f);
        EXPECT_GE(peaksTop, c.atLeastTop - 0.01f);
    }
}
