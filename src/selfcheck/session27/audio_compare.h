#pragma once
// The split checks' audio comparison and their memo order: a whole file as mono samples at
// 44,100 Hz, the root mean square and peak of two files' sample-by-sample difference, memos
// by id. The reading runs on a pool thread; the callers await it on the main thread, one file
// after the other.
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace vellory {

struct Memo;

// None when the file cannot be opened or has no audio; a read that fails part way gives
// what came before the failure.
QCoro::Task<std::optional<std::vector<float>>> readMonoSamples(QString file);

struct AudioDifference
{
    double rms = 0;
    double peak = 0;
};
// The difference of two runs of samples: none when their lengths differ or both are empty.
std::optional<AudioDifference> sampleDifference(const std::vector<float> &a, const std::vector<float> &b);
// Reads a, then (only when a could be read) b, and gives their difference.
QCoro::Task<std::optional<AudioDifference>> compareAudio(QString a, QString b);

void sortMemosByID(QList<Memo> &memos);

} // namespace vellory
