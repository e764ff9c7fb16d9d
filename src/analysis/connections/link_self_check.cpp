// The built-in examples of the link rules, run at launch when the self-test switch is on.
#include "analysis/connections/link_rules.h"
#include "platform/logger.h"
#include "songs/sort_edits.h"
#include "store/json_codec.h"

namespace vellory {

namespace {

// A small sort that each block below creates afresh, so no case sees another's changes. V holds
// three memos and W one by default, which makes V the larger song when a link spans both; l1 to l3
// are loose.
struct Sample
{
    QUuid v = QUuid::createUuid();
    QUuid w = QUuid::createUuid();
    SortState sort;

    explicit Sample(const QStringList &wMemos = {QStringLiteral("w1")})
    {
        sort.songs = {Song{v, QStringLiteral("Velvet Sky"), {QStringLiteral("better")},
                           {QStringLiteral("b1"), QStringLiteral("b2"), QStringLiteral("b3")}, std::nullopt},
                      Song{w, QStringLiteral("Other Song"), {QStringLiteral("other")}, wMemos, std::nullopt}};
        sort.looseIDs = {QStringLiteral("l1"), QStringLiteral("l2"), QStringLiteral("l3")};
    }
    // Each call passes a fresh song id, which only a newSong plan uses.
    LinkChange apply(const LinkPlan &plan, const QStringList &ids, const QString &name = {})
    {
        return applyLink(plan, ids, QUuid::createUuid(), name, sort);
    }
    // Treats each id given as a present memo.
    LinkButton button(const QStringList &ids) const { return linkButton(planLink(ids, sort), sort, ids.size()); }
    // The pointer goes into sort.songs, so fetch it again after a step that may add or remove
    // songs.
    const Song *song(const QUuid &id) const
    {
        for (const Song &s : sort.songs)
            if (s.id == id)
                return &s;
        return nullptr;
    }
};

// Undo appends to the loose list, so l1, l2, l3 comes back as l3, l1, l2 once l1 and l2 have been
// taken and returned. Comparing sets ignores that order.
QSet<QString> setOf(const QStringList &ids) { return QSet<QString>(ids.cbegin(), ids.cend()); }

QString message(LinkChange::Kind kind, const QString &name) { return LinkOutcome{kind, name, std::nullopt}.message(); }

const QStringList kB = {QStringLiteral("b1"), QStringLiteral("b2"), QStringLiteral("b3")};

} // namespace

bool linkRulesSelfCheck()
{
    bool all = true;
    // A failure is logged and remembered but doesn't stop the run, so one launch reports each
    // failing case.
    auto check = [&](const char *name, bool holds) {
        if (!holds) {
            all = false;
            appLogger().error("Link example failed: %{public}s", name);
        }
    };
    using K = LinkChange::Kind;
    const QString l1 = QStringLiteral("l1"), l2 = QStringLiteral("l2"), l3 = QStringLiteral("l3");
    const QString b1 = QStringLiteral("b1"), b2 = QStringLiteral("b2"), w1 = QStringLiteral("w1"),
                  w2 = QStringLiteral("w2"), w3 = QStringLiteral("w3");

    // Declared outside the block because the summary line at the end logs it.
    QString newName;
    {
        Sample s;
        const Sample start = s;
        check("plan new song", planLink({l1, l2}, s.sort) == LinkPlan::newSong());
        newName = newSongName({QStringLiteral("Paper Fox Go"), QStringLiteral("Paper Fox Go 2")});
        check("new song name", newName == QLatin1String("Paper Fox Go"));
        // These titles share no name, so the first title's cleaned words are expected.
        check("new song name fallback",
              newSongName({QStringLiteral("car park melody"), QStringLiteral("walk home chorus")})
                  == QLatin1String("Car Park Melody"));
        // Reaching the last fallback takes titles whose cleaning leaves no words, as is expected
        // of these two.
        check("new song name blank",
              newSongName({QStringLiteral("New Recording 12"), QStringLiteral("New Recording 31")})
                  == QLatin1String("New song"));
        const LinkChange c = s.apply(LinkPlan::newSong(), {l1, l2}, QStringLiteral("Paper Fox Go"));
        check("new song made", c.kind == K::newSong && s.sort.songs.size() == 3
                                   && s.sort.songs.last().memoIDs == QStringList({l1, l2})
                                   && s.sort.looseIDs == QStringList({l3}));
        check("new song message", message(K::newSong, QStringLiteral("Paper Fox Go")) == QLatin1String("New song: Paper Fox Go."));
        undoLinkChange(c, std::nullopt, s.sort);
        // Undo takes both memos out of the new song but leaves the empty song listed. It has to be
        // dropped before the songs can equal the starting ones.
        SortEdits::dropEmptySongs(s.sort);
        check("new song undone", s.sort.songs == start.sort.songs && setOf(s.sort.looseIDs) == setOf(start.sort.looseIDs));
    }
    {
        Sample s;
        const Sample start = s;
        const LinkPlan plan = planLink({l1, b1}, s.sort);
        check("plan join", plan == LinkPlan::join(s.v));
        const LinkChange c = s.apply(plan, {l1, b1});
        check("joined", s.song(s.v)->memoIDs == kB + QStringList{l1} && !s.sort.looseIDs.contains(l1));
        check("joined message", message(c.kind, QStringLiteral("Velvet Sky")) == QLatin1String("Added to Velvet Sky."));
        undoLinkChange(c, std::nullopt, s.sort);
        // No empty song to drop here: V keeps its own three memos, and removing l1 restores their
        // exact order.
        check("join undone", s.sort.songs == start.sort.songs && setOf(s.sort.looseIDs) == setOf(start.sort.looseIDs));
    }
    QString acrossPlan;
    {
        Sample s;
        const LinkPlan plan = planLink({w1, b1}, s.sort);
        acrossPlan = plan.text();
        // w1 comes first in the link, yet V wins with three memos against one.
        check("plan across songs", plan == LinkPlan::join(s.v));
        const LinkChange c = s.apply(plan, {w1, b1});
        // W loses its only memo and is dropped. The check below also shows that a join, unlike a
        // merge, brings none of W's keys along.
        SortEdits::dropEmptySongs(s.sort);
        check("moved across", c.kind == K::joined && s.sort.songs.size() == 1 && s.sort.songs[0].id == s.v
                                  && s.sort.songs[0].memoIDs == kB + QStringList{w1}
                                  && s.sort.songs[0].keys == QStringList{QStringLiteral("better")});
        check("moved message", message(c.kind, QStringLiteral("Velvet Sky")) == QLatin1String("Added to Velvet Sky."));
    }
    {
        Sample s({w1, w2, w3});
        const LinkPlan plan = planLink({w2, b1}, s.sort);
        // Both songs hold three memos, so either target is accepted. The join is then applied to V
        // by name, which keeps the next check independent of how the tie falls.
        check("plan one of three", plan == LinkPlan::join(s.v) || plan == LinkPlan::join(s.w));
        s.apply(LinkPlan::join(s.v), {w2, b1});
        check("only the chosen memo moved",
              s.song(s.v)->memoIDs == kB + QStringList{w2} && s.song(s.w)->memoIDs == QStringList({w1, w3}));
    }
    {
        Sample s;
        // planLink() doesn't give a merge, so the plan is built by hand to exercise applying and
        // undoing one. w1 arrives as part of W, not from the loose list.
        const LinkChange c = s.apply(LinkPlan::merge({s.w}, s.v), {w1, b1});
        check("merged", s.sort.songs.size() == 1 && s.sort.songs[0].memoIDs == kB + QStringList{w1}
                            && s.sort.songs[0].keys == QStringList({QStringLiteral("better"), QStringLiteral("other")}));
        undoLinkChange(c, std::nullopt, s.sort);
        // W comes back at the end of the list, so the ids are compared without regard to order.
        QSet<QUuid> ids;
        for (const Song &song : s.sort.songs)
            ids.insert(song.id);
        check("merge undone", ids == QSet<QUuid>({s.v, s.w}) && s.song(s.w)->memoIDs == QStringList{w1}
                                  && s.song(s.v)->keys == QStringList{QStringLiteral("better")});
    }
    {
        Sample s;
        const SortState before = s.sort;
        const LinkPlan plan = planLink({b1, b2}, s.sort);
        check("plan same song", plan == LinkPlan::linkOnly());
        const LinkChange c = s.apply(plan, {b1, b2});
        // The record still names V, the one song that holds both memos, though the sort is
        // untouched.
        check("same song", c.kind == K::linked && c.song == s.v && s.sort == before);
        check("already message", message(c.kind, QStringLiteral("Velvet Sky")) == QLatin1String("Together in Velvet Sky."));
        const LinkButton make{QStringLiteral("Make a Song"), true};
        const LinkButton addTo{QStringLiteral("Add to Velvet Sky"), true};
        check("words loose", s.button({l1, l2}) == make);
        check("words join", s.button({l1, l2, b1}) == addTo);
        check("words across songs", s.button({w1, b1}) == addTo);
        check("words across songs with loose", s.button({l3, w1, b2}) == addTo);
        // A merge names its target just as a join does, so the two buttons must be equal.
        const LinkButton merge = linkButton(LinkPlan::merge({s.w}, s.v), s.sort, 2);
        check("never merge", merge == addTo && !merge.words.contains(QLatin1String("Merge")));
        check("words same song", !s.button({b1, b2}).enabled);
    }
    {
        Sample s;
        const LinkChange c = s.apply(LinkPlan::join(s.v), {l1, l2, b1});
        // The link moved l1 and l2, but only l2 is to go back: V ends as b1, b2, b3, l1.
        undoLinkChange(c, QSet<QString>{l2}, s.sort);
        check("unlink one", s.song(s.v)->memoIDs == kB + QStringList{l1} && s.sort.looseIDs.contains(l2));
    }
    {
        // A group without "changes" and with its date as a plain number must still load. The
        // missing member has to read as absent, not as an empty list.
        const QByteArray old = R"({"version": 1, "groups": [{"id": "6F1B2C3D-0000-4000-8000-000000000001",
            "memos": ["x", "y"], "date": 700000000}]})";
        const Result<LinksFile> file = decodeStateJson<LinksFile>(old);
        check("old links.json loads", file && file->groups.size() == 1 && !file->groups[0].changes
                                          && linkedPairKeys(file->groups) == QSet<QString>{QStringLiteral("x|y")});
    }
    // Logged whether or not the checks held; the plan's text carries the song id made for this
    // run.
    appLogger().log("Link examples: new song %{public}s, across songs %{public}s", newName, acrossPlan);
    return all;
}

} // namespace vellory
