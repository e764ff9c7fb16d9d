#pragma once
// The leftovers check: a song made of one memo shows its Snippets section and is taken back
// by undo; Loose ideas shows the section only by its own rule; Ctrl+W closes Settings and
// leaves the main window alone; a memo's speed, pitch and varispeed are kept in sound.json,
// read by a player made afresh and taken off again by Reset. Main thread.
#include "library/memo.h"
#include "playback/study_sound.h"

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// The memo for the one-memo song: the oldest of Loose ideas, else the newest of the first
// song (stored order) with 3 or more memos; none without either. Each list oldest first.
std::optional<QString> leftoversMemoChoice(const QList<Memo> &loose, const QList<QList<Memo>> &songs);
// Whether Loose ideas should show its Snippets section: 2 memos or more, or anything on its shelf.
bool looseSectionExpected(qsizetype looseMemos, bool hasSnippets, bool hasDemos);
// The first memo (newest first) known to be longer than 5 s.
std::optional<Memo> sliderMemoChoice(const QList<Memo> &newestFirst);
// "0.75, -2.0, 1.1", each the shortest text that reads back as the same float, or "nothing".
QString soundOnFileText(const std::optional<StudySound> &sound);

// The check: reports "Leftovers test" and gives whether every note held.
QCoro::Task<bool> leftoversCheck(AppModel &app);

} // namespace vellory
