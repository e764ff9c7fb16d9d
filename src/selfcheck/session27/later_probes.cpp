/*
 * Answers yes-or-no questions about the app's state, builds texts from help-finish ideas and menu
 * rows, and changes or puts back what a check has disturbed. The questions read the model, the
 * shared frame marks, or both, and give the answer for the moment of the call, so a caller can ask
 * again until it turns true. The state they share is the mark set and the flag that decides
 * whether marks are forgotten when their view goes; both put-back functions switch that flag off.
 */
#include "selfcheck/session27/later_probes.h"

#include "model/app_model.h"
#include "model/parts/parts_model.h"
#include "model/connections/connections_model.h"
#include "model/finish/finish_model.h"
#include "model/navigation/navigation_model.h"
#include "model/relations/relations_model.h"
#include "model/study/study_actions.h"
#include "platform/defaults.h"
#include "songs/songs_model.h"
#include "study/memo_study.h"
#include "study/pick_to_finish.h"
#include "ui/design/environment/film_director.h"

namespace vellory {
namespace {

// An unknown memo still gives a text instead of being skipped, so ideaLines and ideaTitles keep
// one entry per idea and stay in step with each other.
QString ideaMemoTitle(const HelpFinish::Idea &idea, const QHash<QString, Memo> &memos)
{
    const auto memo = memos.constFind(idea.memoID);
    return memo == memos.constEnd() ? QStringLiteral("?") : memo->title;
}

} // namespace

QString ideaLine(const HelpFinish::Idea &idea, const QHash<QString, Memo> &memos)
{
    // A memo titled "Rain" with the reason "same key" and `from` set reads "Rain [From · same
    // key]".
    return ideaMemoTitle(idea, memos) + QStringLiteral(" [") +
           (idea.from ? QStringLiteral("From") : QStringLiteral("Loose")) + QStringLiteral(" \u00b7 ") + idea.reason +
           QStringLiteral("]");
}

QStringList ideaLines(const QList<HelpFinish::Idea> &ideas, const QHash<QString, Memo> &memos)
{
    QStringList lines;
    for (const HelpFinish::Idea &idea : ideas)
        lines << ideaLine(idea, memos);
    return lines;
}

QStringList ideaTitles(const QList<HelpFinish::Idea> &ideas, const QHash<QString, Memo> &memos)
{
    QStringList titles;
    for (const HelpFinish::Idea &idea : ideas)
        titles << ideaMemoTitle(idea, memos);
    return titles;
}

QStringList pickFromQueue(int &counter, QStringList &queue)
{
    // Counted before the queue is looked at, so an ask that gets nothing counts too: two queued
    // folders and three asks give the first, the second, an empty list, and a counter up by 3.
    ++counter;
    if (queue.isEmpty())
        return {};
    return {queue.takeFirst()};
}

bool helpFinishPanelOpen(const AppModel &model, const QUuid &song)
{
    // While marks stay, the heading's mark can be left from a panel shown earlier, so the detail
    // has to name this song as well.
    return model.detail() == Detail::helpFinish(song) &&
           FrameMarks::shared().contains(QStringLiteral("helpfinish:heading"));
}

bool helpFinishOnSongPage(const AppModel &model, const QUuid &song, const SongsModel &songs)
{
    return model.detail() == Detail::helpFinish(song) && model.showingSongPage() &&
           songs.selectedSongID() == std::optional<QUuid>(song);
}

bool memoNotOffered(AppModel &model, const QUuid &song, const QString &memoID)
{
    // The first hit settles it. A song with no sections, or with empty ones only, counts as not
    // offering the memo.
    for (const HelpFinishIdeas::Section &section : model.finish().helpFinishIdeas(song).parts)
        for (const HelpFinish::Idea &idea : section.ideas)
            if (idea.memoID == memoID)
                return false;
    return true;
}

bool moreRowShown(const QString &memoID)
{
    return FrameMarks::shared().contains(QStringLiteral("helpfinish:row:more:") + memoID);
}

bool nothingMarksShown(const QList<HelpFinishIdeas::Section> &sections)
{
    for (const HelpFinishIdeas::Section &section : sections)
        if (!FrameMarks::shared().contains(QStringLiteral("helpfinish:nothing:") + section.part))
            return false;
    return true;
}

bool hasWhatFitsItem(const BrandMenuItems &items)
{
    return std::any_of(items.begin(), items.end(),
                       [](const BrandMenuItem &item) { return item.title.startsWith(QStringLiteral("What fits")); });
}

bool playerHasMemo(const AppModel &model, const QString &memoID)
{
    return model.player().currentID() == std::optional<QString>(memoID);
}

bool noDetailPanel(const AppModel &model) { return !model.detail().has_value(); }

bool songPageOpen(const AppModel &model, const std::optional<QUuid> &song)
{
    // With no song given, the answer is yes only if the page shows while no song is selected.
    return model.showingSongPage() && model.songs().selectedSongID() == song;
}

bool pickUpTouched(const QUuid &song, const PickUpStore &store) { return store.touched().contains(song); }

bool newRowsShown(const QString &memoID, const QList<Memo> &memos)
{
    const QString row = QStringLiteral("home:new:row:");
    // Asked apart from the list, because all_of is true for an empty list and would say yes with
    // no row on screen.
    if (!FrameMarks::shared().contains(row + memoID))
        return false;
    return std::all_of(memos.begin(), memos.end(),
                       [&](const Memo &memo) { return FrameMarks::shared().contains(row + memo.id); });
}

bool editingAtFlag(const MemoStudy &study, const QUuid &note)
{
    // The row's field must be unmarked, so this needs marks that are forgotten with their view; a
    // mark left from an earlier row edit would keep the answer false.
    return study.editingNote() == std::optional<QUuid>(note) && study.editingAtFlag() &&
           FrameMarks::shared().contains(QStringLiteral("note:flagfield")) &&
           !FrameMarks::shared().contains(QStringLiteral("note:field"));
}

bool editingInRow(const MemoStudy &study, const QUuid &note)
{
    // The mirror of editingAtFlag: at most one of the two is true at a time, and both are false
    // while both fields are marked or neither is.
    return study.editingNote() == std::optional<QUuid>(note) && !study.editingAtFlag() &&
           FrameMarks::shared().contains(QStringLiteral("note:field")) &&
           !FrameMarks::shared().contains(QStringLiteral("note:flagfield"));
}

bool noNoteEditing(const MemoStudy &study) { return !study.editingNote().has_value(); }

QStringList menuItemTitles(const BrandMenuItems &items)
{
    QStringList titles;
    for (const BrandMenuItem &item : items)
        titles << item.title;
    return titles;
}

std::optional<BrandMenuItem> firstEditItem(const BrandMenuItems &items)
{
    for (const BrandMenuItem &item : items)
        if (item.title == QStringLiteral("Edit"))
            return item;
    return std::nullopt;
}

QStringList needsMarkIDs(const QStringList &markNames)
{
    QStringList found;
    for (const QString &name : markNames)
        if (name.startsWith(QStringLiteral("needs:")))
            found << name;
    return found;
}

QList<HelpFinishIdeas::Section> sectionsWithoutIdeas(const QList<HelpFinishIdeas::Section> &sections)
{
    QList<HelpFinishIdeas::Section> empty;
    for (const HelpFinishIdeas::Section &section : sections)
        if (section.ideas.isEmpty())
            empty << section;
    return empty;
}

void plantPairScore(const QString &a, const QString &b, AppModel &model, double score)
{
    ConnectionsModel &connections = model.relations().connections();
    // The table is copied, changed and stored whole, so other pairs keep their scores. A caller
    // that wants to undo this must take the scores first and hand them to undoHelpFinishSetup.
    PairTable table = connections.pairScores();
    ConnectionEngine::PairScore planted;
    planted.score = score;
    planted.melody = score;
    table.insert(MemoPair::of(a, b), planted);
    connections.setPairScores(table);
}

void undoHelpFinishSetup(AppModel &model, const QMap<QString, QString> &parts, const PairTable &pairScores)
{
    model.songParts().setPartOverrides(parts);
    // Saving takes no argument and writes what the model holds, so the old overrides have to be
    // set first.
    model.songParts().savePartOverrides();
    // Counted up, not set back to its old value, so whoever remembers the number from during the
    // check sees a change.
    model.setNamingRevision(model.namingRevision() + 1);
    model.relations().connections().setPairScores(pairScores);
    model.finish().dropHelpFinishCache();
    hoverHolds().forgetMarksOnDisappear = false;
    model.setDetail(std::nullopt);
    model.navigation().showTab(AppTab::home);
}

void restoreHideMarkers(Defaults &defaults, std::optional<bool> hideMarkers, AppModel &model)
{
    hoverHolds().forgetMarksOnDisappear = false;
    // Three cases are kept apart: true, false and not set. Writing false for a value that was not
    // set would leave an entry where there was none.
    if (hideMarkers)
        defaults.setValue(QStringLiteral("hideMarkers"), *hideMarkers);
    else
        defaults.remove(QStringLiteral("hideMarkers"));
    if (model.showingBigPlayer()) {
        model.setShowingBigPlayer(false);
        model.study().closeMemoStudy();
    }
}

} // namespace vellory
