#pragma once
// Links made by hand in the app: the kept groups (links.json), the link button's words, the
// link itself (songs changed as one undoable step, the group recorded, the card's connection
// taken off, the user told with an Undo toast) and what the undo of a link puts back.
// Main thread only.
#include "analysis/connections/connection.h"
#include "analysis/connections/link_records.h"
#include "platform/observable.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace vellory {

class AppModel;

class LinksModel : public QObject
{
    Q_OBJECT
public:
    // Reads links.json: missing or unreadable gives version 1 with no groups; a file that
    // does not decode is set aside by the shared load and gives the same.
    explicit LinksModel(AppModel &app, QObject *parent = nullptr);

    VELLORY_OBSERVED(LinksFile, links, setLinks)

public:
    // A connection removed by a link: its place in the stored list and the connection.
    using Removed = std::pair<int, Connection>;

    // The present memos of the set, oldest first, planned against the current sort.
    LinkButton linkPlanLabel(const QSet<QString> &memoIDs) const;
    // Links the present memos of the set; nothing for fewer than two or memos that already
    // share one song. `connection` is the card the link was made from.
    void linkMemos(const QSet<QString> &memoIDs, const std::optional<Connection> &connection);
    // Clears a pending merge question and, when agreed, merges its songs.
    void answerMergeQuestion(bool agreed);
    LinkOutcome applyLinkPlan(const LinkPlan &plan, const QStringList &memoIDs,
                              const std::optional<Connection> &connection);
    // Run by the songs model's undo of a link, after the sort is back.
    void restoreAfterLinkUndo(const LinksFile &links, const std::optional<Removed> &removed);
    // Some group lists one of the memos.
    bool linksHoldAny(const QSet<QString> &memoIDs) const;

private:
    QStringList presentOldestFirst(const QSet<QString> &memoIDs) const;
    void saveLinks() const;

    AppModel &m_app;
};

} // namespace vellory
