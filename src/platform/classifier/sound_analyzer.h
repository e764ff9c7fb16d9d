#pragma once
#include "platform/classifier/sound_classifier.h"
#include "platform/result.h"

#include <atomic>
#include <memory>
#include <span>

namespace vellory {

// Receives the results of one analysis, on the thread that runs it.
class SoundResultsObserver
{
public:
    virtual ~SoundResultsObserver() = default;
    // Once per window, in order.
    virtual void didProduce(const SoundClassifierWindow &window) = 0;
    // The analysis ended early because its input could not be read further.
    virtual void didFail(const QString &reason) = 0;
    // The analysis reached its end (or was stopped).
    virtual void didComplete() = 0;
};

// Classifies decoded sound handed over in pieces: mono float samples at a fixed rate,
// in order. Windows are reported as soon as they are whole; completing the analysis
// reports the rest, the last one padded with silence. One analyzer serves one thread.
class SoundStreamAnalyzer
{
public:
    // `stop`, when given, is looked at between windows; once it is set no further
    // window is reported.
    SoundStreamAnalyzer(int sampleRate, SoundResultsObserver *observer, const std::atomic<bool> *stop = nullptr,
                        SoundSource source = SoundSource::Recording);
    ~SoundStreamAnalyzer();
    SoundStreamAnalyzer(const SoundStreamAnalyzer &) = delete;
    SoundStreamAnalyzer &operator=(const SoundStreamAnalyzer &) = delete;

    void analyze(std::span<const float> samples);
    // Reports the remaining windows, then didComplete. Further samples are ignored.
    void completeAnalysis();

    bool stopped() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Classifies an audio file, decoding it itself.
class SoundFileAnalyzer
{
public:
    // Fails when the file cannot be opened as audio.
    static Result<std::unique_ptr<SoundFileAnalyzer>> open(const QString &path, const std::atomic<bool> *stop = nullptr,
                                                           SoundSource source = SoundSource::Recording);
    ~SoundFileAnalyzer();

    // Runs the whole analysis on the calling thread: every window to the observer, then
    // didComplete, or didFail when the file stops being readable part-way.
    void analyze(SoundResultsObserver &observer);

private:
    struct State;
    explicit SoundFileAnalyzer(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

namespace SoundClassifier {

// The windows of samples at `sampleRate` (a convenience over SoundStreamAnalyzer).
QList<SoundClassifierWindow> classify(std::span<const float> samples, int sampleRate,
                                      const std::atomic<bool> *stop = nullptr);

} // namespace SoundClassifier

} // namespace vellory
