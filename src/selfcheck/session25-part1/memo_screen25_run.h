#pragma once
// The memo screen check's run state and the steps its stages share. Main thread.
#include "library/memo.h"
#include "model/app_enums.h"
#include "selfcheck/examples/checks.h"
#include "songs/song.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;
class MemoStudy;
class PlayerSeam;

struct MemoScreen25Run
{
    AppModel &model;
    QPointer<QWidget> window;
    Session24Tests::Checks checks;
    MemoStudy &study;
    PlayerSeam &player;
    Song song;
    Memo memo;
    double memoDuration = 0;
    std::optional<Memo> chaptersMemo;
};

// Opens the memo on the memo screen as a user would: from the page, or from the song's page.
QCoro::Task<> openMemoScreen(MemoScreen25Run &run, AppTab from, bool viaSongPage);
// A mark point (top-left origin) as the checks' window point.
QPointF screen25WindowPoint(QPointF markPoint, const QWidget *window);
// The player's time as heard (the real player's live time when there is one).
double screen25LiveTime(AppModel &app);
// Plays the memo from `from` and waits up to 2 s for it to play.
QCoro::Task<> playAndWait(MemoScreen25Run &run, double from);

// Stages 5 to 8, then 9 to 11 and the report.
QCoro::Task<> memoScreen25MarkStages(MemoScreen25Run &run);
QCoro::Task<bool> memoScreen25HintStagesAndReport(MemoScreen25Run &run);

} // namespace vellory
