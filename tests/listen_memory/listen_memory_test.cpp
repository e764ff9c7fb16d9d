// The listen over a growing made library: the allocator's peak during the listen, and what the
// Listener still holds once it is done, grow by no more than a small fixed amount per memo.
// Its many threads share a few of the allocator's pools, each of which keeps the most it held.
// Short memos of real audio go through the real job loop, the shared decode of each recording,
// the features, and the kept stores and their saves; the quick engines
// and the split are stand-ins (a split that cannot be made here, as on a machine whose stem
// model cannot run), so the run takes seconds.
#include "analysis/listening/deep_pass_gate.h"
#include "analysis/listening/features_stage.h"
#include "analysis/listening/listener.h"
#include "analysis/stems/chapter_scores_store.h"
#include "analysis/stems/stem_model.h"
#include "fixtures/audio_fixtures.h"
#include "fixtures/musical_fixtures.h"
#include "platform/clock.h"
#include "support/heap_count.h"
#include "support/plain_listener_host.h"
#include "support/quiet_machine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <unistd.h>

using namespace vellory;

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

struct Host : test::PlainListenerHost
{
    bool finished = false;
    void onFinished() override { finished = true; }
};

// A stem model that is at hand but cannot split anything.
struct NoSplitter : StemSplitter
{
    QString modelID() const override { return QString::fromLatin1(kStemModelID); }
    WindowEnds windowEnds() const override { return WindowEnds::whole; }
    Result<StemFeatures> predict(const StemFeatures &) override { return Failure::of(ErrorKind::unsupported); }
};

struct Listen
{
    double peak = 0;  // the allocator's most in use during the listen, above what was in use before
    double after = 0; // what the Listener still holds once its results are saved
    int kept = 0;     // memos whose features were kept
};

// `count` memos named after `tag`, each its own path to the same short recording.
QList<Memo> library(const QString &folder, const QString &recording, const QString &tag, int count)
{
    QList<Memo> memos;
    for (int i = 0; i < count; ++i) {
        Memo memo;
        memo.id = QStringLiteral("%1-%2").arg(tag).arg(i);
        memo.title = memo.id;
        memo.url = QStringLiteral("%1/%2.wav").arg(folder, memo.id);
        memo.duration = 5;
        if (::link(recording.toLocal8Bit().constData(), memo.url.toLocal8Bit().constData()) == 0)
            memos.append(memo);
    }
    return memos;
}

Listen listenTo(const QList<Memo> &memos, const QString &folder)
{
    Host host;
    DeepPassGate gate(std::make_unique<test::QuietMachine>());
    ChapterScoresStore scores(Clock::shared());
    test::NoSleepHold sleep;
    Listener *kept = nullptr;
    Listener::Services services;
    services.host = &host;
    services.clock = &Clock::shared();
    services.gate = &gate;
    services.chapterScores = &scores;
    services.sleepHold = &sleep;
    services.engines.label = [](const Memo &, const std::atomic<bool> &) -> std::optional<SoundLabeler::Outcome> {
        SoundLabeler::Outcome outcome;
        outcome.labels = {QStringLiteral("Vocals"), QStringLiteral("Guitar")};
        return outcome;
    };
    services.engines.keyAndTempo = [](const Memo &, double, const std::atomic<bool> &) -> std::optional<AudioAnalysis::Estimate> {
        AudioAnalysis::Estimate estimate;
        estimate.bpm = 96;
        estimate.tempoConfidence = 3;
        return estimate;
    };
    HeavyEngines heavy;
    const auto splitter = std::make_shared<NoSplitter>();
    heavy.stemModelNow = [splitter] { return splitter; };
    heavy.stemModelAwait = [splitter] { return splitter; };
    heavy.split = [](const Memo &, const std::shared_ptr<RecordingAudio> &, const std::function<void(double)> &,
                     const std::atomic<bool> &) -> Result<StemRecord> { return Failure::of(ErrorKind::unsupported); };
    services.heavy = heavy;
    services.stages.features = std::make_shared<FeaturesStage>(
        [&](const QString &id, const MemoFeatures &features) { kept->keepFeatures(features, id); });

    const double before = double(test::heapInUse());
    auto listener = std::make_unique<Listener>(services);
    kept = listener.get();
    test::resetHeapPeak();
    listener->start(memos, folder, std::nullopt);
    QDeadlineTimer deadline(120000);
    while ((!host.finished || listener->running()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    listener->saveAllNow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Listen listen;
    listen.peak = double(test::heapPeak()) - before;
    listen.after = double(test::heapInUse()) - before;
    for (const Memo &memo : memos)
        listen.kept += listener->keptFeatures().memos.contains(memo.id) ? 1 : 0;
    return listen;
}

// The allocator's pools, as it lists them.
int allocatorPools()
{
    char *text = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&text, &size);
    if (!out)
        return -1;
    malloc_info(0, out);
    std::fclose(out);
    const QByteArray listed(text, qsizetype(size));
    std::free(text);
    return int(listed.count("<heap nr="));
}

} // namespace

TEST(ListenMemory, ThePeakAndWhatIsKeptGrowByLittleMorePerMemoThanTheFilesHold)
{
    if (!test::heapCounted())
        GTEST_SKIP() << "the address checker brings its own allocator";
    const QString folder = fixtures::freshFolder();
    const auto sung = fixtures::writeVoiceMelody(folder + "/sung.wav", fixtures::MelodySpec(), fixtures::VoiceStyle::Sung);
    ASSERT_TRUE(sung);
    std::optional<std::vector<float>> samples = fixtures::readFixtureAudio(sung->path);
    ASSERT_TRUE(samples && !samples->empty());
    // Five seconds: long enough for the features.
    std::vector<float> five;
    while (five.size() < size_t(5 * fixtures::kMusicRate))
        five.insert(five.end(), samples->begin(), samples->end());
    five.resize(size_t(5 * fixtures::kMusicRate));
    const QString recording = folder + "/five.wav";
    ASSERT_TRUE(fixtures::writeSamples(recording, five, fixtures::kMusicRate));

    // A first listen loads the engines and fills the process's lasting pieces.
    const QList<Memo> warm = library(folder, recording, QStringLiteral("warm"), 4);
    ASSERT_EQ(listenTo(warm, folder).kept, 4);
    // Each pool keeps the most it once held: the listen's many threads share a few, or the
    // process's memory grows with the length of the listen whatever the allocator counts.
    const int pools = allocatorPools();
    EXPECT_GE(pools, 1);
    EXPECT_LE(pools, 2);
    const QList<Memo> small = library(folder, recording, QStringLiteral("small"), 40);
    const QList<Memo> large = library(folder, recording, QStringLiteral("large"), 160);
    ASSERT_EQ(small.size(), 40);
    ASSERT_EQ(large.size(), 160);
    const Listen few = listenTo(small, folder);
    const Listen many = listenTo(large, folder);
    ASSERT_EQ(few.kept, 40);
    ASSERT_EQ(many.kept, 160);

    const double peakPerMemo = (many.peak - few.peak) / 120 / kMiB;
    const double keptPerMemo = (many.after - few.after) / 120 / kMiB;
    EXPECT_LT(peakPerMemo, 0.2) << "peak at 40 memos: " << few.peak / kMiB << " MiB, at 160: " << many.peak / kMiB << " MiB";
    EXPECT_LT(keptPerMemo, 0.05) << "held after 40 memos: " << few.after / kMiB << " MiB, after 160: " << many.after / kMiB
                                 << " MiB";
    QDir(folder).removeRecursively();
}
