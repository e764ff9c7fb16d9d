/*
 * Turns a stream of mono samples into frame features, groups those into 3-second windows that
 * start every 1.5 seconds, and hands each window's scores to an observer. Samples are resampled
 * when their rate differs, then pass through two buffers, one of samples and one of features, both
 * trimmed from the front as windows are finished. Completion has to come after the last piece,
 * because it pads the end with silence and reports what is still open. The file analyzer feeds
 * decoded runs through the same stream analyzer, and classify() does so with a single block. A
 * stop flag is polled on the way.
 */
#include "platform/classifier/sound_analyzer.h"

#include "platform/audio/mono_decoder.h"
#include "platform/audio/mono_resampler.h"
#include "platform/classifier/class_scores.h"
#include "platform/classifier/frame_features.h"
#include "platform/classifier/window_features.h"

#include <algorithm>
#include <limits>
#include <cmath>
#include <vector>

namespace vellory {

// An identifier that is not in the list gives 0, the same as a known sound that was not heard.
double SoundClassifierWindow::confidence(const QString &identifier) const
{
    for (const SoundClassification &c : classifications) {
        if (c.identifier == identifier)
            return c.confidence;
    }
    return 0;
}

namespace SoundClassifier {

const QStringList &knownClassifications() { return classifier::soundIdentifiers(); }

qint64 windowCount(qint64 samples)
{
    if (samples <= 0)
        return 0;
    if (samples <= kWindowSamples)
        return 1;
    // Rounds up, so a started hop gets its own window: 72000 samples give 1 + 47999 / 24000 = 2,
    // and 72001 give 1 + 48000 / 24000 = 3.
    return 1 + (samples - kWindowSamples + kHopSamples - 1) / kHopSamples;
}

} // namespace SoundClassifier

namespace {

using classifier::kFrameHop;
using classifier::kFrameSize;

// The hop has to be a whole number of frames, since reportWindows() finds a window's first frame
// by multiplying.
constexpr qint64 kFramesPerHop = SoundClassifier::kHopSamples / kFrameHop;       // 75
constexpr qint64 kFramesPerWindow = SoundClassifier::kWindowSamples / kFrameHop; // 150
// measureWindow() looks back three frames at most from the frame it examines, so four cover a
// window's first frame.
constexpr qint64 kLeadFrames = 4; // frames before a window that its onsets are measured against
constexpr qint64 kHalfFrame = kFrameSize / 2;

} // namespace

struct SoundStreamAnalyzer::State
{
    int rate = SoundClassifier::kSampleRate;
    SoundResultsObserver *observer = nullptr;
    const std::atomic<bool> *stop = nullptr;
    SoundSource source = SoundSource::Recording;
    std::unique_ptr<audio::MonoResampler> resampler;
    classifier::FrameAnalyzer frames;

    // Samples at the classifier's rate; samples[0] is at `sampleBase`, which starts half a
    // frame before time 0 so that frame k is centred on sample k · hop.
    std::vector<float> samples = std::vector<float>(size_t(kHalfFrame), 0.0f);
    // Buffer index plus this is the position in the stream; it grows by as much as makeFrames()
    // erases.
    qint64 sampleBase = -kHalfFrame;
    // Counted after resampling and without the padding at either end, because completeAnalysis()
    // derives the number of windows from it.
    qint64 received = 0; // samples of real sound

    std::vector<classifier::FrameFeatures> features; // features[0] is frame `frameBase`
    qint64 frameBase = 0;
    qint64 nextWindow = 0;
    bool completed = false;
    bool stopped = false;

    std::vector<float> converted;

    // Latches the flag, so an analysis once stopped stays stopped even if the caller clears the
    // flag again. stopped() reads only this latch.
    bool stopRequested()
    {
        if (!stopped && stop && stop->load(std::memory_order_relaxed))
            stopped = true;
        return stopped;
    }

    void take(std::span<const float> in)
    {
        received += qint64(in.size());
        samples.insert(samples.end(), in.begin(), in.end());
    }

    qint64 framesMade() const { return frameBase + qint64(features.size()); }

    // Frames whose samples are all here.
    void makeFrames()
    {
        while (true) {
            const qint64 k = framesMade();
            const qint64 from = k * kFrameHop - kHalfFrame - sampleBase;
            if (from < 0 || from + kFrameSize > qint64(samples.size()))
                break;
            features.push_back(frames.analyze(std::span<const float>(samples.data() + from, kFrameSize)));
        }
        // Let go of samples no later frame needs.
        const qint64 keepFrom = framesMade() * kFrameHop - kHalfFrame - sampleBase;
        // Erasing shifts everything behind it, so it waits until a large block can go at once.
        // sampleBase moves by the same amount, which keeps the indices of later frames right.
        if (keepFrom > 65536) {
            samples.erase(samples.begin(), samples.begin() + keepFrom);
            sampleBase += keepFrom;
        }
    }

    // Reports the windows whose frames are all made; up to `lastNeeded` (exclusive) when
    // the end is known.
    void reportWindows(qint64 lastNeeded)
    {
        while (nextWindow < lastNeeded && !stopRequested()) {
            const qint64 first = nextWindow * kFramesPerHop;
            const qint64 end = first + kFramesPerWindow;
            // Frames come in order, so when this window is not whole no later one is either; it is
            // tried again after more frames are made.
            if (end > framesMade())
                break;
            const qint64 leadFrom = std::max<qint64>(0, first - kLeadFrames);
            const std::span<const classifier::FrameFeatures> span(features.data() + (leadFrom - frameBase),
                                                                   size_t(end - leadFrom));
            // Window 2 begins at frame 150 and gets frames 146 to 299 with a lead of 4; window 0
            // has nothing before it and gets a lead of 0.
            const classifier::SoundScores scores =
                classifier::scoreWindow(classifier::measureWindow(span, size_t(first - leadFrom)), source);
            SoundClassifierWindow window;
            window.start = double(nextWindow) * SoundClassifier::kHopSeconds;
            window.duration = SoundClassifier::kWindowSeconds;
            const QStringList &ids = classifier::soundIdentifiers();
            window.classifications.reserve(ids.size());
            // Scores are matched to identifiers by index alone, so both must keep the same order.
            for (int i = 0; i < ids.size(); ++i)
                window.classifications.append({ids[i], double(scores[size_t(i)])});
            ++nextWindow;
            if (observer)
                observer->didProduce(window);
            // Frames before the next window's lead are no longer needed.
            const qint64 keep = std::max<qint64>(0, nextWindow * kFramesPerHop - kLeadFrames);
            // The first trim comes when nextWindow reaches 55: keep is 55 · 75 − 4 = 4121, which
            // is exactly where that window's lead starts.
            if (keep - frameBase > 4096) {
                features.erase(features.begin(), features.begin() + (keep - frameBase));
                frameBase = keep;
            }
        }
    }
};

SoundStreamAnalyzer::SoundStreamAnalyzer(int sampleRate, SoundResultsObserver *observer, const std::atomic<bool> *stop,
                                         SoundSource source)
    : m_state(std::make_unique<State>())
{
    m_state->rate = sampleRate;
    m_state->observer = observer;
    m_state->stop = stop;
    m_state->source = source;
    // Without a resampler the samples are taken as they come; the other methods test the pointer
    // for this.
    if (sampleRate != SoundClassifier::kSampleRate)
        m_state->resampler = std::make_unique<audio::MonoResampler>(sampleRate, SoundClassifier::kSampleRate);
}

SoundStreamAnalyzer::~SoundStreamAnalyzer() = default;

bool SoundStreamAnalyzer::stopped() const { return m_state->stopped; }

void SoundStreamAnalyzer::analyze(std::span<const float> samples)
{
    State &s = *m_state;
    // An empty piece must not get through to the resampler, where an empty input is how
    // completeAnalysis() ends the stream.
    if (s.completed || s.stopRequested() || samples.empty())
        return;
    // Large pieces go through a window's worth at a time, so a stop is seen between windows.
    const size_t piece = size_t(std::max(1, s.rate * 3 / 2));
    for (size_t at = 0; at < samples.size() && !s.stopRequested(); at += piece) {
        const auto part = samples.subspan(at, std::min(piece, samples.size() - at));
        if (s.resampler) {
            s.converted.clear();
            s.resampler->convert(part, s.converted);
            s.take(s.converted);
        } else {
            s.take(part);
        }
        s.makeFrames();
        // No upper limit is needed while the end is unknown, as only windows with all their frames
        // are reported.
        s.reportWindows(std::numeric_limits<qint64>::max());
    }
}

void SoundStreamAnalyzer::completeAnalysis()
{
    State &s = *m_state;
    if (s.completed)
        return;
    // Set before any window is reported, so a call back into the analyzer from the observer does
    // nothing.
    s.completed = true;
    if (!s.stopRequested()) {
        if (s.resampler) {
            s.converted.clear();
            // The empty input draws out what the resampler still holds, which must be counted
            // before the windows are.
            s.resampler->convert({}, s.converted);
            s.take(s.converted);
        }
        const qint64 count = SoundClassifier::windowCount(s.received);
        if (count > 0) {
            // Silence after the end, enough for the last window's frames.
            const qint64 lastFrameEnd = ((count - 1) * kFramesPerHop + kFramesPerWindow - 1) * kFrameHop + kHalfFrame;
            const qint64 have = s.sampleBase + qint64(s.samples.size());
            if (lastFrameEnd > have)
                s.samples.resize(s.samples.size() + size_t(lastFrameEnd - have), 0.0f);
            s.makeFrames();
            s.reportWindows(count);
        }
    }
    // Also sent after a stop or when no sound came in, so the observer hears of the end exactly
    // once.
    if (s.observer)
        s.observer->didComplete();
}

struct SoundFileAnalyzer::State
{
    std::unique_ptr<audio::MonoDecoder> decoder;
    const std::atomic<bool> *stop = nullptr;
    SoundSource source = SoundSource::Recording;
};

SoundFileAnalyzer::SoundFileAnalyzer(std::unique_ptr<State> state) : m_state(std::move(state)) {}
// Defined here because State is incomplete in the header, where the unique_ptr could not delete
// it.
SoundFileAnalyzer::~SoundFileAnalyzer() = default;

Result<std::unique_ptr<SoundFileAnalyzer>> SoundFileAnalyzer::open(const QString &path, const std::atomic<bool> *stop,
                                                                   SoundSource source)
{
    audio::DecodeRequest request;
    // Decoding straight to the classifier's rate lets analyze() run its stream without a
    // resampler.
    request.sampleRate = SoundClassifier::kSampleRate;
    request.stop = stop;
    auto decoder = audio::MonoDecoder::open(path, request);
    if (!decoder)
        return Failure{decoder.error()};
    auto state = std::make_unique<State>();
    state->decoder = std::move(*decoder);
    state->stop = stop;
    state->source = source;
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<SoundFileAnalyzer>(new SoundFileAnalyzer(std::move(state)));
}

void SoundFileAnalyzer::analyze(SoundResultsObserver &observer)
{
    SoundStreamAnalyzer stream(SoundClassifier::kSampleRate, &observer, m_state->stop, m_state->source);
    while (true) {
        auto piece = m_state->decoder->readRun();
        if (!piece) {
            // Returns without completing the stream, so didFail is not followed by didComplete and
            // the unfinished last window is not reported.
            observer.didFail(piece.error());
            return;
        }
        if (piece->empty())
            break;
        stream.analyze(*piece);
        // Saves decoding the rest of the file after a stop; completeAnalysis() then only sends
        // didComplete.
        if (stream.stopped())
            break;
    }
    stream.completeAnalysis();
}

namespace SoundClassifier {

QList<SoundClassifierWindow> classify(std::span<const float> samples, int sampleRate, const std::atomic<bool> *stop)
{
    struct Collect : SoundResultsObserver
    {
        QList<SoundClassifierWindow> windows;
        void didProduce(const SoundClassifierWindow &window) override { windows.append(window); }
        // The stream analyzer does not call this; only the file analyzer reports failures.
        void didFail(const QString &) override {}
        void didComplete() override {}
    } collect;
    SoundStreamAnalyzer analyzer(sampleRate, &collect, stop);
    analyzer.analyze(samples);
    analyzer.completeAnalysis();
    // After a stop these are just the windows finished until then.
    return collect.windows;
}

} // namespace SoundClassifier

} // namespace vellory
