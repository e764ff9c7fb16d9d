#pragma once
// The old computer check: in a launch that turns splitting off app-wide (devOldMac), what
// rests on split stems is hidden with no gaps (Voice only and No voice, sung words, best
// takes, hook names, connections that say what was sung), the building screen and the
// what-happened summary leave those out, a star given by hand still works, and Settings says
// so in one line. For a moment it lifts the switch to show the same library does offer them.
// It gives two memos of a song made-up heard words in memory and puts their entries back.
// Main thread.
#include "analysis/listening/heard_word.h"
#include "library/memo.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// Five lines: "hold the line, hold the line, don't let go tonight", "every little light is
// fading out", the first again, "we were never meant to wait this long", the first again;
// word j of a line starts 0.4 j s after the line's start, lasts 0.35 s, confidence 0.9; the
// first line starts at 2.0 s and each next one 1.2 s after the previous line's last word.
QList<HeardLine> oldComputerHeardLines();

// The first memo that has both stem files (`hasStemFiles`) and a known length over 4 s.
std::optional<Memo> firstMemoWithStemsOnDisk(const QList<Memo> &memos,
                                             const std::function<bool(const QString &memoID)> &hasStemFiles);

struct OldComputerNote
{
    QString text;
    bool holds = false;
};
// Lifted for a moment: stems shown, words in both memos of the pair, a hook, best takes.
OldComputerNote oldComputerLiftedNote(int onDisk, int shown, int words, const std::optional<QString> &hook, int picks,
                                      int asked);
// The memo screen of the memo played while splitting is off.
struct OldComputerScreen
{
    QString title;
    bool given = false;    // one of the pair, given made-up words
    QString modeAfterV;    // "normal", "voice" or "music"
    bool soundChoice = false;
    bool wordsTab = false;
    bool chaptersTab = false;
    int chapters = 0;
    bool onWordsTab = false;
    bool heardWords = false;
};
OldComputerNote oldComputerScreenNote(const OldComputerScreen &screen);
// The building screen's stages without splitting, and how many there are with it.
OldComputerNote oldComputerStagesNote(const QStringList &without, int withCount);
// The what-happened labels for the counts.
OldComputerNote oldComputerSummaryNote(const QStringList &labels);
// Settings' one line: there, and under 22 points tall.
OldComputerNote oldComputerSettingsNote(bool there, double height);

// The check; reports "Old computer test". Without devOldMac, or without a window: one line
// and false.
QCoro::Task<bool> session24OldComputerTest(AppModel &app);

} // namespace vellory
