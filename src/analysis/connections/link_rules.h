#pragma once
// The rules of linking memos by hand, as pure functions over the sort: the linked pairs of
// the groups, which song holds each memo, the name of a song a link makes, what a link
// plans and what carrying it out does, and the reversal of a recorded link.
#include "analysis/connections/connection.h"
#include "analysis/connections/link_records.h"
#include "songs/sort_state.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace vellory {

// Every two memos of every group, each pair once. Typed, since memo ids may hold "|".
QSet<MemoPair> linkedPairs(const QList<LinkGroup> &groups);
// The same as the texts written where a pair is stored or logged ("a|b", lesser id first).
QSet<QString> linkedPairKeys(const QList<LinkGroup> &groups);

// Memo id to the song holding it; a memo listed by two songs maps to the later one.
QHash<QString, QUuid> songIDsByMemo(const QList<Song> &songs);

// The name of a song made of memos with these titles, in the order given: the name they
// share, else the first title's words, else "New song".
QString newSongName(const QStringList &titles);

// What linking the memos (in the order given) does to this sort. Never a merge.
LinkPlan planLink(const QStringList &memoIDs, const SortState &sort);
// The same with the memo-to-song map already made (id to song id and name).
LinkPlan planLink(const QStringList &memoIDs, const SortState &sort,
                  const QHash<QString, std::pair<QUuid, QString>> &songByMemo);

// The link button: "Add to " and the song's name for a join or a merge ("Loose ideas" for
// its page, empty for a song that is gone), else "Make a Song"; on only with at least two
// present memos and a plan that changes something.
LinkButton linkButton(const LinkPlan &plan, const SortState &sort, qsizetype presentMemos);

// Carries the plan out on `sort` and says what it did. A join or merge whose song is gone,
// or a new song with fewer than two memos from "Loose ideas", changes nothing (kind linked).
// The caller drops the songs left without memos.
LinkChange applyLink(const LinkPlan &plan, const QStringList &memoIDs, const QUuid &newSongID,
                     const QString &newSongName, SortState &sort);

// Reverses a recorded link on `sort`: the memos it took from "Loose ideas" go back (only
// those of `only` when given), and a merge's songs and keys come back.
void undoLinkChange(const LinkChange &change, const std::optional<QSet<QString>> &only, SortState &sort);

// The link rules on a sample sort in memory; logs each case that fails and a summary line.
bool linkRulesSelfCheck();

} // namespace vellory
