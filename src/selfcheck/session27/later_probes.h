#pragma once
// Probes the later checks of session 27 share: the lines of Help me finish's ideas and the
// import sheet's picker stand-in that hands out queued folders one per ask. Main thread.
#include "analysis/connections/pair_table.h"
#include "library/memo.h"
#include "study/help_finish.h"
#include "ui/menus/brand_menu_item.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace vellory {

class AppModel;
class Defaults;
class MemoStudy;
class PickUpStore;
class SongsModel;

// "<memo title> [Loose · <reason>]", or "[From · …]" for an idea from another song; "?" for a
// memo the library does not know.
QString ideaLine(const HelpFinish::Idea &idea, const QHash<QString, Memo> &memos);
QStringList ideaLines(const QList<HelpFinish::Idea> &ideas, const QHash<QString, Memo> &memos);
// The title of each idea's memo, "?" for one the library does not know.
QStringList ideaTitles(const QList<HelpFinish::Idea> &ideas, const QHash<QString, Memo> &memos);

// The picker answer: counts the ask, then gives the first queued folder (taken off the
// queue) or nothing chosen when the queue is empty.
QStringList pickFromQueue(int &counter, QStringList &queue);

// ---- what the later checks wait for ----------------------------------------------------------

// The side panel is the song's help-finish panel and its heading is marked.
bool helpFinishPanelOpen(const AppModel &model, const QUuid &song);
// The side panel is the song's help-finish panel, on that song's page.
bool helpFinishOnSongPage(const AppModel &model, const QUuid &song, const SongsModel &songs);
// No part section of the song's ideas offers the memo (the more list is not looked at).
bool memoNotOffered(AppModel &model, const QUuid &song, const QString &memoID);
// The Show me more row of the memo is marked.
bool moreRowShown(const QString &memoID);
// Each section's "nothing yet" line is marked; true for none.
bool nothingMarksShown(const QList<HelpFinishIdeas::Section> &sections);
// Some row's title begins "What fits".
bool hasWhatFitsItem(const BrandMenuItems &items);
// The player has that memo loaded.
bool playerHasMemo(const AppModel &model, const QString &memoID);
bool noDetailPanel(const AppModel &model);
// The song page shows, for that song.
bool songPageOpen(const AppModel &model, const std::optional<QUuid> &song);
// The pick-up store holds a date for the song.
bool pickUpTouched(const QUuid &song, const PickUpStore &store);
// The new memos column marks a row for the id and for each of the memos.
bool newRowsShown(const QString &memoID, const QList<Memo> &memos);
// The note is edited in the field at its flag (and not in its row)…
bool editingAtFlag(const MemoStudy &study, const QUuid &note);
// …or in its row of the Notes tab (and not at its flag).
bool editingInRow(const MemoStudy &study, const QUuid &note);
bool noNoteEditing(const MemoStudy &study);

// ---- texts of the notes -------------------------------------------------------------------------

// The rows' titles in order (a divider's is empty).
QStringList menuItemTitles(const BrandMenuItems &items);
// The first row titled "Edit", or none.
std::optional<BrandMenuItem> firstEditItem(const BrandMenuItems &items);
// The names that begin "needs:", in the order given.
QStringList needsMarkIDs(const QStringList &markNames);
// The sections with no idea, in order.
QList<HelpFinishIdeas::Section> sectionsWithoutIdeas(const QList<HelpFinishIdeas::Section> &sections);

// ---- changes and their put-backs ------------------------------------------------------------------

// Stores a pair score for the two memos (in either order: one key), score and melody as
// given, nothing else alike; the pair scores' revision goes up.
void plantPairScore(const QString &a, const QString &b, AppModel &model, double score);
// Puts the part overrides (saved to "parts.json") and pair scores back, each revision
// raised; drops the help-finish cache; marks stay again; closes the side panel; shows Home.
void undoHelpFinishSetup(AppModel &model, const QMap<QString, QString> &parts, const PairTable &pairScores);
// Marks stay again, "hideMarkers" back as it was (taken out again when it was not set), and
// the memo screen closed when it shows.
void restoreHideMarkers(Defaults &defaults, std::optional<bool> hideMarkers, AppModel &model);

} // namespace vellory
