#pragma once
// What the drop hint check finds while a drag of one file from outside hovers over the main
// window: its four recordings, and its notes on the drop target, the pill, the song card's
// tag and lift, Loose ideas, leaving, the other tabs and the All tab's big effect. Pure.
#include "model/import/import_drop_state.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>
#include <optional>

namespace vellory {

struct DropHintNote
{
    QString text;
    bool holds = false;
};

struct DropHintRecording
{
    QString name;
    double seconds = 0;
    double hertz = 0;
};

// The seed of a run: the whole seconds since 1970, modulo 200.
int dropHintSeed(qint64 secondsSince1970);
// The four recordings of a seed: "Dropped on a card", "… a song page", "… loose ideas" and
// "… the page", each with the seed; 6 to 9 s long at 300 + seed + 37 i Hz.
QList<DropHintRecording> dropHintRecordings(int seed);

// Milliseconds from the pointer reaching the card to the tag showing, cut toward zero; -1
// when the tag never showed.
qint64 dropHintTagDelayMs(std::optional<qint64> tagShownAtMs, qint64 pointerAtMs);
// An effect in plain words: "none", "page", "big" or "song " and its id.
QString dropHintEffectText(const std::optional<OutsideDrop::Effect> &effect);

// `takenBy` is the class name of the widget that took the drag, none when nothing did.
DropHintNote dropHintReachedNote(const std::optional<QString> &takenBy, bool targeted);
DropHintNote dropHintPageNote(const std::optional<OutsideDrop::Effect> &effect, bool showing, bool countWasOne,
                              const QString &pillText);
// The tag's time and the pointer's on the same monotonic clock, in milliseconds.
DropHintNote dropHintCardNote(const QString &songName, const QUuid &song,
                              const std::optional<OutsideDrop::Effect> &effect, std::optional<qint64> tagShownAtMs,
                              qint64 pointerAtMs, bool showing);
DropHintNote dropHintPointerNote(const QPointF &pointer, const QRectF &card);
DropHintNote dropHintLiftNote(const std::optional<QColor> &aboveBefore, const std::optional<QColor> &insideBefore,
                              const std::optional<QColor> &aboveNow, const std::optional<QColor> &insideNow,
                              bool reduceMotion);
DropHintNote dropHintLooseNote(const std::optional<OutsideDrop::Effect> &effect, bool showing);
DropHintNote dropHintLeftNote(const std::optional<OutsideDrop::Effect> &effect, bool targeted, bool showing);
DropHintNote dropHintTabNote(const QString &tab, const std::optional<OutsideDrop::Effect> &effect, bool targeted,
                             bool showing);
DropHintNote dropHintAllTabNote(const QString &pillText, const std::optional<QString> &takenBy,
                                const std::optional<OutsideDrop::Effect> &effect, bool showing, bool targeted);

// What the drops make of their files. `toasts` are the toast texts since the drop's mark;
// `addedToast` is the action toast's text (none without one) and `token` whether it can undo.
DropHintNote dropHintOnCardNote(const QString &songName, bool taken, bool arrived, bool songLists,
                                const std::optional<QString> &addedToast, bool token);
// Empty texts show in the list but don't count.
DropHintNote dropHintOneToastNote(const QString &songName, const QStringList &toasts);
DropHintNote dropHintListenedNote(bool labelsCame, bool songLists);
DropHintNote dropHintOutOfSongNote(bool songLists, bool looseLists);
DropHintNote dropHintSongPageNote(const QString &songName, const QUuid &song,
                                  const std::optional<OutsideDrop::Effect> &effect, bool showing, bool tagShown);
DropHintNote dropHintFiledThereNote(const QString &songName, bool taken, bool arrived, bool songLists);
DropHintNote dropHintOnLooseNote(bool taken, bool arrived, bool looseLists, bool token);
DropHintNote dropHintOutOfAppNote(bool removedLists, bool stillListed);
DropHintNote dropHintLooseAgainNote(bool taken, bool arrived, bool backInApp, const QStringList &toasts);
DropHintNote dropHintOnPageNote(const std::optional<OutsideDrop::Effect> &effectBefore, bool taken, bool arrived,
                                const QStringList &toasts);
// `copies`: the memos whose title is that of the first recording's memo.
DropHintNote dropHintAlreadyInNote(const QString &songName, bool taken, bool arrived, bool token, qsizetype copies,
                                   const QStringList &toasts);
DropHintNote dropHintPutBackNote(bool songLists, bool looseLists);

} // namespace vellory
