#pragma once
// Small readings of the app for the checks: songs and memos by id, the toasts since a mark,
// the player, a window's editable text inputs. They only read. Main thread.
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

class QWidget;

namespace vellory {

class AppModel;
class Player;
class SongsModel;
struct Memo;

// The first song of that id in the sort lists the memo; false when no song has the id.
bool songContains(const QUuid &songID, const QString &memoID, const SongsModel &songs);
// The memo's title (removed memos too); "nothing" for no id or one not in the table.
QString memoTitle(const std::optional<QString> &memoID, const SongsModel &songs);
// No song name is being edited in place.
bool noSongNameEditing(const SongsModel &songs);
// The player plays that memo.
bool playerPlays(const QString &memoID, const Player &player);

// The listener keeps sound labels for the memo (an empty list counts).
bool listenerHasLabels(const QString &memoID, const AppModel &model);
// The listener keeps more than one chapter for the memo.
bool listenerHasChapters(const QString &memoID, const AppModel &model);
// The titles of the song page's sections in page order, untitled ones left out: empty for
// a plain list.
QStringList sectionTitles(const QUuid &songID, const AppModel &model);
// The memos of `among` whose title is now that of the memo the first fixture title finds
// (by original title); none when it finds none.
QList<Memo> memosTitledLike(const QStringList &fixtureTitles, const QList<Memo> &among, const AppModel &model);

// The window shows one of its sheets and the import sheet's drop box is marked.
bool importSheetShowsDropBox(const QWidget *window);

// The toasts shown since a mark (the history's length read before an action).
QStringList toastsSince(const QStringList &history, qsizetype mark);
bool toastsSayAlreadyHere(const QStringList &toasts);
bool toastsSayAdded(const QStringList &toasts);
// Some toast since the mark is exactly "Added to " + the song's name + ".".
bool toastsSayAddedTo(const QString &songName, const QStringList &history, qsizetype mark);

// The editable, shown text inputs under `root`, the root first, then depth first in order.
void editableTextInputs(QWidget *root, QList<QWidget *> &into);

} // namespace vellory
