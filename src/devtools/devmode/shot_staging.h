#pragma once
// Choosing and staging operations shared by the developer menu and the screenshot run.
#include "library/memo.h"

#include <QList>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// The memo with the most to show: 100 × its shown good bits + its chapters; ties keep the
// first (newest) of `memos`.
struct MemoRichness
{
    Memo memo;
    int shownGoodBits = 0;
    int chapters = 0;
    int score() const { return 100 * shownGoodBits + chapters; }
};
std::optional<Memo> richestOf(const QList<MemoRichness> &memos);
std::optional<Memo> richestMemo(AppModel &app);

// Opens the page of the first song (in stored order) holding the memo, else Loose ideas,
// and selects only that memo.
void showMemoInSong(const Memo &memo, AppModel &app);

// The eight sample lines whose words fillSampleLyrics gives out.
const QStringList &sampleLyricLines();
// Gives the longest memo (the newest of equal ones; an unknown length counts as 0) the
// sample lines as its heard words, from 2.5 s on, replacing what it had. Nothing without memos.
void fillSampleLyrics(AppModel &app);

// Pauses the player 0.4 s from now when it is still playing then.
QCoro::Task<void> pausePlayerSoon(AppModel &app);

void showMemoDetail(AppModel &app);
void showSongDetailInColour(AppModel &app);
void showGoodBitsOnPlaybackBar(AppModel &app);
// Writes `appearance` and applies it at once, without a crossfade.
void applyAppearanceNow(const QString &text);

} // namespace vellory
