/*
 * Turns a set of memos into a hand-made link and can take that link back. linkMemos and an agreed
 * merge question both end in applyLinkPlan, which changes the songs as one undoable step, folds
 * overlapping groups into a new one, and takes the card's connection off the stored list. The
 * groups and connections are saved as they change, and the user gets a toast tied to the undo
 * token. Undoing the step calls restoreAfterLinkUndo with the groups and connection captured
 * before the link.
 */
#include "model/connections/links_model.h"
#include "model/connections/connections_ui.h"

#include "analysis/connections/link_rules.h"
#include "model/app_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/app_model_areas.h"
#include "model/connections/connections_model.h"
#include "model/tidy/tidy_model.h"
#include "platform/assert_main_thread.h"
#include "platform/clock.h"
#include "platform/logger.h"
#include "songs/songs_model.h"
#include "songs/text_order.h"
#include "store/state_file.h"

#include <QPointer>
#include <algorithm>

namespace vellory {

namespace {
const QString kLinksFile = QStringLiteral("links.json");
const QString kConnectionsFile = QStringLiteral("connections.json");
} // namespace

LinksModel::LinksModel(AppModel &app, QObject *parent) : QObject(parent), m_app(app)
{
    m_links = loadStateFile<LinksFile>(kLinksFile).value_or(LinksFile{});
}

void LinksModel::saveLinks() const { saveStateFile(m_links, kLinksFile); }

// Looked up by id: every connection card asks this, so it must not list the whole library.
QStringList LinksModel::presentOldestFirst(const QSet<QString> &memoIDs) const
{
    const SongsModel &songs = m_app.songs();
    QList<const Memo *> present;
    for (const QString &id : memoIDs) {
        const auto it = songs.memos().constFind(id);
        // An id can still be found among the memos after its removal, so both checks are needed.
        if (it != songs.memos().cend() && !songs.removedIDs().contains(id))
            present << &*it;
    }
    // Oldest first by recording date; memos of one date in text order of their ids.
    std::sort(present.begin(), present.end(), [](const Memo *a, const Memo *b) {
        // The tie on ids makes the order complete: the same set gives the same list however the
        // set happens to iterate.
        return a->date != b->date ? a->date < b->date : textLess(a->id, b->id);
    });
    QStringList ids;
    for (const Memo *m : present)
        ids << m->id;
    return ids;
}

LinkButton LinksModel::linkPlanLabel(const QSet<QString> &memoIDs) const
{
    const QStringList ids = presentOldestFirst(memoIDs);
    const SortState &sort = m_app.songs().state();
    // The count is of present memos, so three ids of which one is removed are worded as two.
    return linkButton(planLink(ids, sort, m_app.songs().songByMemo()), sort, ids.size());
}

void LinksModel::linkMemos(const QSet<QString> &memoIDs, const std::optional<Connection> &connection)
{
    assertMainThread();
    if (memoIDs.size() < 2)
        return;
    const QStringList ids = presentOldestFirst(memoIDs);
    // Checked again because removed memos have dropped out: three ids with two removed leave one,
    // which cannot be linked.
    if (ids.size() < 2)
        return;
    const LinkPlan plan = planLink(ids, m_app.songs().state());
    // Stopping here means no group is recorded and links.json stays as it was.
    if (plan.isLinkOnly())
        return;
    applyLinkPlan(plan, ids, connection);
}

void LinksModel::answerMergeQuestion(bool agreed)
{
    assertMainThread();
    // Copied, because the question is cleared before its contents are used. Clearing first also
    // means a second answer finds nothing to apply.
    const std::optional<MergeQuestion> question = m_app.connectionsUI().mergeQuestion();
    if (!question)
        return;
    m_app.connectionsUI().setMergeQuestion(std::nullopt);
    if (agreed)
        applyLinkPlan(LinkPlan::merge(question->sources, question->target), question->ids, question->connection);
}

LinkOutcome LinksModel::applyLinkPlan(const LinkPlan &plan, const QStringList &memoIDs,
                                      const std::optional<Connection> &connection)
{
    assertMainThread();
    SongsModel &songs = m_app.songs();
    // The groups as they were before the link, held whole by the undo step below.
    const LinksFile linksBefore = m_links;
    std::optional<Removed> removed;
    int shownIndex = 0;
    if (connection) {
        // Two positions are needed, as the shown list can differ from the stored one: the stored
        // index tells undo where to insert, the shown index tells the leaving card where to stand.
        // Both are read before the connection is removed further down. A connection that is not
        // shown keeps index 0.
        const QList<Connection> &stored = connectionsFileOf(m_app).connections;
        for (int i = 0; i < stored.size(); ++i)
            if (stored[i].id == connection->id) {
                removed = Removed{i, stored[i]};
                break;
            }
        const QList<Connection> shown = shownConnectionsOf(m_app);
        for (int i = 0; i < shown.size(); ++i)
            if (shown[i].id == connection->id) {
                shownIndex = i;
                break;
            }
    }

    QStringList titles;
    for (const QString &id : memoIDs)
        if (const auto memo = songs.memos().constFind(id); memo != songs.memos().cend())
            titles << memo->originalTitle;
    const QString name = newSongName(titles);
    const QUuid newID = QUuid::createUuid();

    LinkChange change; // linked, no song, when the change does not run
    // The undo step can outlive this model, so it holds a weak pointer and does nothing once the
    // model is gone. The change itself captures locals by reference and therefore has to run
    // inside applyUndoable; `change` is read right afterwards.
    QPointer<LinksModel> weak(this);
    const QUuid token = songs.applyUndoable(
        [weak, linksBefore, removed] {
            if (weak)
                weak->restoreAfterLinkUndo(linksBefore, removed);
        },
        [&](SortState &sort) { change = applyLink(plan, memoIDs, newID, name, sort); });

    m_app.memoListArea().clearTicks();

    // The new group absorbs every group that shares a memo with the link.
    QSet<QString> together(memoIDs.cbegin(), memoIDs.cend());
    // Groups are compared with this fixed set, not with the growing one. Linking a and b with
    // groups {b, c} and {d, e} gives {a, b, c} and keeps {d, e}; a group that shares a memo only
    // with an absorbed group is kept too.
    const QSet<QString> listed = together;
    QList<LinkChange> changes;
    QList<LinkGroup> kept;
    for (const LinkGroup &group : m_links.groups) {
        const bool absorbed =
            std::any_of(group.memos.cbegin(), group.memos.cend(), [&](const QString &id) { return listed.contains(id); });
        if (!absorbed) {
            kept << group;
            continue;
        }
        together.unite(QSet<QString>(group.memos.cbegin(), group.memos.cend()));
        // Song changes of absorbed groups are carried over ahead of this link's own, so the new
        // group still tells what the earlier links did.
        if (group.changes)
            changes << *group.changes;
    }
    if (change.kind != LinkChange::Kind::linked)
        changes << change;
    // Absorbed groups may list memos that have since been removed; going through
    // presentOldestFirst leaves those out of the new group.
    LinkGroup group{QUuid::createUuid(), presentOldestFirst(together), m_app.clock().now(), std::nullopt};
    if (!changes.isEmpty())
        group.changes = changes;
    LinksFile links = m_links;
    links.groups = kept << group;
    setLinks(links);
    saveLinks();

    if (connection) {
        ConnectionsFile file = connectionsFileOf(m_app);
        file.connections.removeIf([&](const Connection &c) { return c.id == connection->id; });
        setConnectionsFileOf(m_app, file);
        saveStateFile(connectionsFileOf(m_app), kConnectionsFile);
    }

    // The name is looked up after the change, so a song made by this link is already there to be
    // named.
    LinkOutcome outcome{change.kind, change.song ? songs.songName(*change.song) : QString(), change.song};
    const QString message = outcome.message();
    // Uses the index noted earlier, since the connection has left the stored list by now.
    if (connection)
        m_app.connectionsUI().addLeavingCard(connection->id, connection, std::nullopt, shownIndex, message);

    // Both ways of telling the user pass on the same token, which ties the Undo to this link's
    // step.
    if (change.kind == LinkChange::Kind::merged)
        m_app.tidyModel().tellBigChange(QStringLiteral("Songs combined."), token);
    else
        m_app.cornerCards().showActionToast(message, token, outcome.songID);

    appLogger().log("Joined %{public}ld memos: %{public}s. Pairs kept: %{public}ld", qint64(memoIDs.size()),
                    LinkChange::kindText(change.kind), qint64(linkedPairCount(m_links.groups)));
    return outcome;
}

void LinksModel::restoreAfterLinkUndo(const LinksFile &links, const std::optional<Removed> &removed)
{
    assertMainThread();
    // Puts the whole earlier list back, which removes the new group and returns the absorbed ones
    // in one go.
    setLinks(links);
    saveLinks();
    if (removed) {
        const auto &[position, connection] = *removed;
        ConnectionsFile file = connectionsFileOf(m_app);
        const bool answered = file.notTheSame.contains(connection.id);
        const bool present = std::any_of(file.connections.cbegin(), file.connections.cend(),
                                         [&](const Connection &c) { return c.id == connection.id; });
        // The connection returns only if it was not answered "not the same" in the meantime and is
        // not already in the list, so undo neither overrides that answer nor makes a duplicate.
        if (!answered && !present) {
            // The list may have shrunk since the link: position 5 in a list of 3 becomes 3, which
            // appends.
            file.connections.insert(std::min<qsizetype>(position, file.connections.size()), connection);
            setConnectionsFileOf(m_app, file);
            saveStateFile(connectionsFileOf(m_app), kConnectionsFile);
        }
    }
    // Clears all leaving cards, not just this link's. Steps still scheduled for them find no card
    // and end.
    m_app.connectionsUI().setLeaving({});
}

bool LinksModel::linksHoldAny(const QSet<QString> &memoIDs) const
{
    // One shared memo is enough; an empty set or no groups gives false.
    return std::any_of(m_links.groups.cbegin(), m_links.groups.cend(), [&](const LinkGroup &g) {
        return std::any_of(g.memos.cbegin(), g.memos.cend(), [&](const QString &id) { return memoIDs.contains(id); });
    });
}

} // namespace vellory
