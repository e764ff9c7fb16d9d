#pragma once
// The spoken test: after a real first listen of a library of 12 memos of plain talking and
// 6 musical ones (titles beginning "music test"), the talking lands in "Probably nothing" as
// "Just talking" and nowhere else, and nothing musical is set aside.
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

struct SpokenMemo
{
    QString id;
    QString originalTitle;
    std::optional<QString> reason; // its "Probably nothing" reason
    QStringList labels;
    bool profiled = false;         // it has a junk profile
    std::optional<double> held;    // the profile's held seconds
    double analysed = 0;
};

struct SpokenInputs
{
    QList<SpokenMemo> memos;                    // the library, newest first
    QStringList songMemoIDs;                    // every song's memo list, one after another
    QList<QPair<QString, QString>> connections; // memo A and memo B of each shown one
    QSet<QString> messyIDs;
    qint64 wrappedMemos = 0;                    // the all-time year review's memo count
};

struct SpokenOutcome
{
    QStringList notes; // the NOT binned lines, the musical lines, the summary
    bool holds = false;
};
SpokenOutcome spokenOutcome(const SpokenInputs &in);

// Musical: the recording's own title begins "music test" (case counts).
bool isMusicTest(const SpokenMemo &memo);

// Waits (900 s at most) for the first listen, then notes and judges what the app made of
// the talking and the music.
QCoro::Task<bool> spokenTest(AppModel &app);

} // namespace vellory
