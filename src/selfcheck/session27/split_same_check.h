#pragma once
// The split sameness check: the library's memos that a folder of earlier stems holds (the
// first six by id) are split twice again under ids of the check's own, and the new voice and
// music files are compared with the earlier ones and with each other. The earlier files may
// be at most twice as far off as two new splits are from each other, plus 0.00001 a file.
// One "Split same test" report. Main thread.
#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;
struct Memo;

// The memos whose folder inside `oldFolder` holds "voice.m4a", in id order.
QList<Memo> splitSameCandidates(const QList<Memo> &memos, const QString &oldFolder);
// "s27-same-3-a" / "s27-same-3-b".
QString splitSameID(int k, bool second);
// "Porch Light voice.m4a: from the old one 0.00123 (biggest 0.045), between two new ones …".
QString splitSameLine(const QString &title, const QString &file, double oldRms, double oldPeak, double newRms,
                      double newPeak);

struct SplitSameSums
{
    double oldSum = 0;
    double newSum = 0;
    int files = 0;
    int nearer = 0;
    bool sameLengths = true;
};
QString splitSameLastNote(const SplitSameSums &sums);
// Same lengths, at least 8 files, and the old sum at most twice the new one plus 0.00001 a file.
bool splitSameHolds(const SplitSameSums &sums);

// False at once, with nothing noted, without devSplitBefore.
QCoro::Task<bool> splitSameCheck(AppModel &app);

} // namespace vellory
