/*
 * Runs the sound classifier over a recording and reduces what it hears to labels, a style profile
 * and chapters. Classifier callbacks land in a WindowCollector, whose lock guards the windows,
 * sums, hits and error. Its semaphore marks the end of a run, and classifyByReading waits on it
 * after completing the analysis. listen lets the classifier open the file itself, falls back to
 * feeding it decoded runs, and derives its outcome from the windows of whichever route worked.
 */
#include "analysis/listening/sound_labeler.h"

#include "analysis/listening/sound_class_map.h"
#include "analysis/listening/sound_label_rules.h"
#include "analysis/listening/window_collector.h"
#include "analysis/stems/chapters.h"
#include "platform/audio/audio_file.h"
#include "platform/audio/mono_decoder.h"
#include "platform/logger.h"

#include <algorithm>
#include <cmath>

namespace vellory {

void WindowCollector::didProduce(const SoundClassifierWindow &window) { SoundLabeler::keepWindow(window, *this); }

// The error is stored before the semaphore is released, so a thread woken by it finds the reason.
// The inner scope gives up the lock first, since that thread takes the same lock next.
void WindowCollector::didFail(const QString &reason)
{
    {
        std::lock_guard guard(lock);
        storedError = reason;
    }
    done.release();
}

void WindowCollector::didComplete() { done.release(); }

namespace SoundLabeler {

namespace {

constexpr int kReadingRate = 44100;
constexpr int kQuietRate = 11025;
constexpr int kQuietBlock = 551;
constexpr double kQuietDb = -45;
constexpr int kCompletionWaitMs = 5000;

Failure stopped() { return Failure::of(ErrorKind::cancelled, QStringLiteral("stopped")); }

bool isStopped(const std::atomic<bool> *stop) { return stop && stop->load(); }

// The collector's windows and profile, or its stored error.
Result<Classification> collected(WindowCollector &collector)
{
    // The wait in classifyByReading can time out, so callbacks may still be adding windows during
    // this copy.
    std::lock_guard guard(collector.lock);
    // An error outranks windows that arrived before it: a partial run counts as failed.
    if (collector.storedError)
        return Failure{*collector.storedError};
    Classification result;
    result.windows = collector.storedWindows;
    // The divisor counts windows without a tracked sound too, so means and shares cover the whole
    // memo.
    result.style = StyleSound::make(collector.styleSums, collector.styleHits, int(collector.storedWindows.size()));
    return result;
}

} // namespace

const QMap<QString, QString> &labelTable() { return soundClassMap(); }

void keepWindow(const SoundClassifierWindow &result, WindowCollector &collector)
{
    Window window;
    // A start or length that is not finite, or a negative length, becomes 0; the window still
    // counts.
    window.start = std::isfinite(result.start) ? result.start : 0.0;
    window.length = std::isfinite(result.duration) && result.duration >= 0 ? result.duration : 0.0;
    QList<SoundClassification> tracked;
    const QMap<QString, QString> &table = labelTable();
    for (const SoundClassification &c : result.classifications) {
        if (c.confidence >= 0.02 && StyleSound::trackedIdentifiers().contains(c.identifier))
            tracked.append(c);
        const auto label = table.constFind(c.identifier);
        // Identifiers that share a label keep the strongest score, not a sum: 0.3 and 0.5 give
        // 0.5.
        if (label != table.cend())
            window.scores[label.value()] = std::max(window.scores.value(label.value(), 0.0), c.confidence);
    }
    // The window and its sums go in under one lock, so a reader cannot count a window whose
    // confidences are not yet added.
    std::lock_guard guard(collector.lock);
    collector.storedWindows.append(window);
    for (const SoundClassification &c : tracked) {
        collector.styleSums[c.identifier] += c.confidence;
        if (c.confidence >= 0.3)
            ++collector.styleHits[c.identifier];
    }
}

Result<Classification> classifyFile(const QString &path, const std::atomic<bool> *stop, SoundSource source)
{
    auto analyzer = SoundFileAnalyzer::open(path, stop, source);
    if (!analyzer)
        return analyzer.failure();
    WindowCollector collector;
    (*analyzer)->analyze(collector);
    // Checked before the collector is read, so windows from a run cut short do not pass for the
    // whole memo.
    if (isStopped(stop))
        return stopped();
    return collected(collector);
}

Result<Classification> classifyByReading(const QString &path, const std::atomic<bool> *stop, SoundSource source)
{
    audio::DecodeRequest request;
    request.sampleRate = kReadingRate;
    request.stop = stop;
    auto decoder = audio::MonoDecoder::open(path, request);
    if (!decoder)
        return decoder.failure();
    // Declared before the analyzer, which is given a pointer to it, so that it is destroyed after
    // the analyzer.
    WindowCollector collector;
    SoundStreamAnalyzer analyzer(kReadingRate, &collector, stop, source);
    while (true) {
        auto piece = (*decoder)->readRun();
        if (!piece)
            return piece.failure();
        if (piece->empty())
            break;
        analyzer.analyze(*piece);
    }
    // Leaving here also spares a stopped caller the wait of up to 5 seconds below.
    if (isStopped(stop))
        return stopped();
    analyzer.completeAnalysis();
    // Whatever arrived by then is used, even without the completion signal.
    collector.done.tryAcquire(1, kCompletionWaitMs);
    return collected(collector);
}

std::optional<QList<bool>> quietBlocks(const QString &path, const std::atomic<bool> *stop)
{
    audio::DecodeRequest request;
    request.sampleRate = kQuietRate;
    request.stop = stop;
    auto decoder = audio::MonoDecoder::open(path, request);
    if (!decoder)
        return std::nullopt;
    QList<bool> flags;
    // Each full block is judged by its root mean square. Samples after the last full block get no
    // flag: 1200 samples give two flags and leave 98 unused.
    double squares = 0;
    int inBlock = 0;
    while (true) {
        auto piece = (*decoder)->readRun();
        if (!piece)
            return std::nullopt;
        if (piece->empty())
            break;
        for (const float x : *piece) {
            squares += double(x) * x;
            if (++inBlock < kQuietBlock)
                continue;
            const double r = std::sqrt(squares / kQuietBlock);
            // Digital silence would make the logarithm infinite, so tiny levels are pinned at -180
            // dB. The -45 dB limit is a root mean square of about 0.0056.
            const double level = r <= 1e-9 ? 20.0 * -9.0 : 20.0 * std::log10(r);
            flags.append(level < kQuietDb);
            squares = 0;
            inBlock = 0;
        }
    }
    if (isStopped(stop))
        return std::nullopt;
    return flags;
}

std::optional<Outcome> listen(const QString &path, std::optional<double> duration, const std::atomic<bool> *stop)
{
    Outcome outcome;
    Result<Classification> heard = classifyFile(path, stop);
    // A stop makes the first route fail as well, and must not start the second.
    if (!heard && !isStopped(stop)) {
        heard = classifyByReading(path, stop);
        outcome.usedFallback = heard.ok();
    }
    if (isStopped(stop))
        return std::nullopt;
    if (!heard) {
        appLogger().error("Could not listen to a memo: %{public}s", heard.error());
        return std::nullopt;
    }
    const QList<Window> &windows = heard->windows;

    if (duration && *duration >= kChapterSeconds) {
        // The quiet blocks only matter where nothing was heard clearly.
        const bool someUnclear = std::any_of(windows.cbegin(), windows.cend(), [](const Window &w) {
            return std::none_of(w.scores.cbegin(), w.scores.cend(), [](double score) { return score >= 0.4; });
        });
        // This decodes the file again, so it is skipped when every window has a score of 0.4 or
        // more. If it fails, the chapters are still made, without flags.
        const std::optional<QList<bool>> quiet = someUnclear ? quietBlocks(path, stop) : std::nullopt;
        const ChapterScores::Memo packed = ChapterScores::Memo::fromWindows(windows, quiet);
        outcome.chapters = Chapters::fromScores(std::nullopt, *duration, packed);
        outcome.windows = packed;
    }

    outcome.labels = topLabels(windows);
    StyleSound style = heard->style;
    // Empty text records that nothing was heard even faintly; styleFallbackLabel treats that
    // differently from no value.
    if (outcome.labels == QStringList{notSure()})
        style.faint = faintLabel(windows).value_or(QString());
    outcome.style = style;
    return outcome;
}

} // namespace SoundLabeler

} // namespace vellory
