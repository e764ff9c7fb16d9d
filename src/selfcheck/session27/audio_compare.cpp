/*
 * Decodes whole audio files to mono samples on a pool thread and measures how far two runs of
 * samples lie apart. compareAudio awaits the two reads in turn and hands both to sampleDifference,
 * and a step without a result makes the whole comparison none. It also puts memos in id order.
 */
#include "selfcheck/session27/audio_compare.h"

#include "analysis/stems/mono_reader.h"
#include "library/memo.h"

#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <qcoro/qcorofuture.h>

namespace vellory {
namespace {

std::optional<std::vector<float>> readWholeMono(const QString &file)
{
    Result<std::unique_ptr<MonoReader>> reader = MonoReader::open(file, 44100);
    if (!reader)
        return std::nullopt;
    std::vector<float> samples;
    for (;;) {
        Result<std::optional<std::vector<float>>> chunk = (*reader)->read();
        // A failed read and the end of the audio leave the loop the same way, so the samples alone
        // don't tell which it was.
        if (!chunk || !*chunk)
            break;
        samples.insert(samples.end(), (*chunk)->begin(), (*chunk)->end());
    }
    return samples;
}

} // namespace

QCoro::Task<std::optional<std::vector<float>>> readMonoSamples(QString file)
{
    // The path is captured by value, so the pool thread works on its own copy.
    QFuture<std::optional<std::vector<float>>> job = QtConcurrent::run([file] { return readWholeMono(file); });
    co_return co_await job;
}

std::optional<AudioDifference> sampleDifference(const std::vector<float> &a, const std::vector<float> &b)
{
    if (a.size() != b.size() || a.empty())
        return std::nullopt;
    float peak = 0;
    // Summed wide so that minutes of samples lose nothing; the result is single precision.
    double sumSquares = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const float d = b[i] - a[i];
        peak = std::max(peak, std::abs(d));
        sumSquares += double(d) * double(d);
    }
    // For a = {0, 0} and b = {3, 4} the squares sum to 25, the mean is 12.5, the rms about 3.54
    // and the peak 4.
    const float rms = float(std::sqrt(sumSquares / double(a.size())));
    return AudioDifference{double(rms), double(peak)};
}

QCoro::Task<std::optional<AudioDifference>> compareAudio(QString a, QString b)
{
    const std::optional<std::vector<float>> first = co_await readMonoSamples(a);
    if (!first)
        co_return std::nullopt;
    const std::optional<std::vector<float>> second = co_await readMonoSamples(b);
    if (!second)
        co_return std::nullopt;
    co_return sampleDifference(*first, *second);
}

void sortMemosByID(QList<Memo> &memos)
{
    std::sort(memos.begin(), memos.end(), [](const Memo &x, const Memo &y) { return x.id < y.id; });
}

} // namespace vellory
