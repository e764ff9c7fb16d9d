#pragma once
// The small pieces the first group's checks share: the song finder, the sheet openers and
// tests, the level reader and event recorder of the click-sound check, the snippet remover
// of the demo-press check, the rename test of the Escape presser, and the bounded undo that
// stops at the step that was newest when a check began. Main thread, but for the pure ones.
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>
#include <vector>

namespace vellory {

class AppModel;
class SongsModel;
class UndoFloor;
struct MarksFile;
struct Song;

// The first song of `songs`, in list order, of which the songs model gives two memos or
// more; none when none does.
std::optional<Song> firstSongWithTwoMemos(const QList<Song> &songs, const AppModel &app);

// What the app menu's "So what just happened?" does: the sheet opens as asked for from Help.
void openWhatHappenedSheet(AppModel &app);
bool removeQuestionShowing(const AppModel &app);
// A choosing or finished export sheet goes back to idle; a running export is left alone.
void closeExportSheet(AppModel &app);
bool exportSheetShowing(AppModel &app);

// The largest |sample| from `from` through `through`, both clamped into the samples; 0 for
// an empty range.
float peakLevel(qsizetype from, qsizetype through, const std::vector<float> &samples);

// Appends the time now (seconds of the clock the sound tap stamps its pieces with) and the
// label, so the two lists stay the same length.
void recordEvent(const QString &label, QList<double> &times, QStringList &labels);

// Takes out every snippet of the song: of one of its memos, or on its shelf. The others keep
// their order.
void removeSongSnippets(MarksFile &file, const QUuid &songID, const AppModel &app);

bool noSongBeingRenamed(const SongsModel &songs);

// A check's put-back: undoes while `done` does not hold, at most `most` times, and never
// below `floor` (the step that was newest when the check began), so a step of the check's
// that pushed nothing cannot cost the user one of theirs. Gives how many it undid.
int undoOwnSteps(SongsModel &songs, const UndoFloor &floor, int most, const std::function<bool()> &done);

// The songs' ids in list order.
QList<QUuid> songIDList(const SongsModel &songs);
// The newest undo step's serial; 0 with none.
quint64 newestUndoSerial(const SongsModel &songs);

} // namespace vellory
