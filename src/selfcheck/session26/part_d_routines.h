#pragma once
// What the Part D, your-parts and live checks share: picks from the library, readers and
// predicates over found right-click menus, page and mark probes, tool tips, and the study
// sound read from the controls, the units and the memory. Read only but for forgetMarks.
// Main thread.
#include "library/memo.h"
#include "playback/study_sound.h"
#include "selfcheck/session26/menu_readers.h"
#include "songs/song.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

class AppModel;
class Player;
class SongsModel;

// ---- picks ------------------------------------------------------------------------------
// The first song, in the order given, with more than two memos.
std::optional<Song> songWithThreeMemos(const QList<Song> &songs, const SongsModel &model);
// The first memo in no song, asking the model afresh for each.
std::optional<Memo> firstMemoInNoSong(const QList<Memo> &memos, const SongsModel &songs);
// In no song, or in a song other than `song`.
bool memoOutsideSong(const Memo &memo, const SongsModel &songs, const QUuid &song);

// ---- menus ------------------------------------------------------------------------------
// The rows' titles, dividers left out.
QStringList menuTitles(const BrandMenuItems &items);
QStringList menuTitles(const CatcherEntry &entry);
QList<QStringList> menuTitleLists(const QList<CatcherEntry> &found);
// The root rows of the app menu open now, dividers left out; empty with none open.
QStringList openMenuTitles();
// Every menu has two rows or more, the last titled `title` and the one before it "Info".
bool menusEndInfoThenRemove(const QList<QStringList> &menus, const QString &title);
// Exactly "Edit", "Colour", "Delete", dividers left out.
bool menuIsEditColourDelete(const CatcherEntry &entry);
QList<CatcherEntry> editColourDeleteMenus(const QList<CatcherEntry> &found);
// The entry whose view is narrowest; the earliest of equals.
std::optional<CatcherEntry> narrowestCatcher(const QList<CatcherEntry> &found);
std::optional<CatcherEntry> firstCatcher(const QList<CatcherEntry> &found,
                                         const std::function<bool(const CatcherEntry &, const QString &)> &where,
                                         const QString &title);
// A row titled `title`, and one titled "Info" (or none), anywhere in the menu.
bool menuHasRowAndInfo(const CatcherEntry &entry, const QString &title);
bool menuHasRowWithoutInfo(const CatcherEntry &entry, const QString &title);
QList<QStringList> menusWithRowAndInfo(const QList<QStringList> &menus, const QString &title);
// The rows under the memo's "Part" row of its menu as the list of `song` builds it; empty
// when there is no such row or it is not a sub-menu.
BrandMenuItems partMenuRows(const Memo &memo, const QUuid &song, AppModel &model);
BrandMenuItems partRowsOf(const BrandMenuItems &memoMenu);

// ---- pages ------------------------------------------------------------------------------
bool songPageShows(const AppModel &app, const SongsModel &songs, const QUuid &song);
bool allPageShows(const AppModel &app);
bool memoFlashes(const AppModel &app, const QString &memoID);
bool exportAsksPlace(AppModel &app, const QUuid &song);

// ---- marks ------------------------------------------------------------------------------
// Takes each id out of the registry; unknown ids are passed over.
void forgetMarks(const QStringList &ids);
// A look at once, then every 50 ms, and a last look at the limit.
QCoro::Task<bool> markShowsWithin(const QString &id, double seconds);
QCoro::Task<bool> markGoneWithin(const QString &id, double seconds);

// ---- tool tips --------------------------------------------------------------------------
// Tool tip to the class name of the view holding it, the view first, then its children in
// depth-first order; a later view with the same tip replaces the earlier.
void collectToolTips(const QWidget *view, QHash<QString, QString> &into);
// Holds "offline" in any letter case.
bool mentionsOffline(const QString &toolTip);
QHash<QString, QString> offlineToolTips(const QHash<QString, QString> &tips);

// ---- the study sound --------------------------------------------------------------------
// "StudySound(speed: 1.0, pitch: 0.0, varispeed: 1.0)".
QString soundText(const StudySound &sound);

struct SoundReading
{
    StudySound controls;
    StudySound units;
    std::optional<StudySound> remembered;
    std::optional<QString> currentID;
};
SoundReading readSound(const Player &player, const QString &memoID);

// Counts the look; when the controls, the units and the memory do not all hold exactly
// the expected sound for `memoID` loaded now, adds a line naming both sounds.
void checkStudySound(const QString &label, int &count, const SoundReading &reading, const QString &memoID,
                     QStringList &misses, const StudySound &expected);
void checkStudySound(const QString &label, int &count, const Player &player, const QString &memoID,
                     QStringList &misses, float speed, float pitch, float varispeed);
bool soundIsNormal(const StudySound &controls, const StudySound &units);
bool soundIsNormal(const Player &player);

} // namespace vellory
