#pragma once
#include "analysis/listening/sound_labeler.h"
#include "analysis/stems/chapter.h"
#include "analysis/stems/chapter_scores_store.h"
#include "analysis/stems/chapters.h"
#include "library/memo.h"
#include "platform/clock.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace vellory {

// What remaking chapters uses of the Listener: its kept chapters of a memo, and keeping a
// new list (which notes the chapters kind changed and schedules its save).
class ChapterKeeper
{
public:
    virtual ~ChapterKeeper() = default;
    virtual std::optional<QList<Chapter>> keptChapters(const QString &memoID) const = 0;
    virtual void keepChapters(const QString &memoID, const QList<Chapter> &chapters) = 0;
};

namespace Chapters {

// The labels that may name a memo's chapters (none: any label).
using LabelFilterFor = std::function<LabelFilter(const QString &memoID)>;
// Hears one memo again: its file and length.
using Hear = std::function<std::optional<SoundLabeler::Outcome>(const QString &url, double length)>;

// A list holds a hard "Quiet" chapter: one labelled "Quiet" that is not soft.
bool hasHardQuiet(const QList<Chapter> &chapters);

// Makes the chapters of every memo of 300 seconds or more again from its kept window
// scores, limited to the labels the memo is known to hold. Main thread; returns when done.
void refreshLongMemos(const QList<Memo> &memos, ChapterKeeper &listener, const LabelFilterFor &labels,
                      ChapterScoresStore &store = ChapterScoresStore::shared());

// Replaces chapter lists that hold a hard "Quiet" chapter: from kept scores at once, else
// by hearing the memo again, one at a time in the background and never while `busy`
// says listening is busy. Returns at once; does nothing while a remake runs. The keeper
// and the store must outlive the remake (cancelRemake() ends it).
void remakeQuiet(const QList<Memo> &memos, ChapterKeeper &listener, LabelFilterFor labels, std::function<bool()> busy,
                 Clock &clock, ChapterScoresStore &store = ChapterScoresStore::shared(),
                 Hear hear = {});

// Whether a remake runs, and what the remakes since launch did.
bool remaking();
long remadeFromScores();
long heardAgain();

// Ends a running remake before its next memo (what was remade stays; the scores are written
// and the log line says so).
void cancelRemake();

} // namespace Chapters

} // namespace vellory
