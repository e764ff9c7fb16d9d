/*
 * Drives the link rules over small hand-built sort states and compares the whole state after each
 * step. The main path is planLink, which picks what a set of linked memos should do, then
 * linkButton for its wording, then applyLink, which edits the SortState in place and returns a
 * LinkChange. That record is what undoLinkChange later works from, so the two are tested as a
 * pair. Tests build their own Sample, so no state passes from one to another. Further tests cover
 * song names, the pairs a group stands for, and the JSON form of the links file.
 */
#include "analysis/connections/link_rules.h"
#include "platform/clock.h"
#include "platform/logger.h"
#include "songs/sort_edits.h"
#include "store/json_codec.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

// "Velvet Sky" b1-b3 (key "better"), a second song W, and l1-l3 in Loose ideas.
struct Sample
{
    // Ids are random on each run, so expectations go through v and w or through song names, not
    // through literal ids.
    QUuid v = QUuid::createUuid();
    QUuid w = QUuid::createUuid();
    SortState sort;

    // The memos of W decide which song is bigger. The default single memo makes Velvet Sky win
    // with three; passing three memos makes the two songs equal.
    explicit Sample(const QStringList &wMemos = {"w1"})
    {
        sort.songs = {Song{v, "Velvet Sky", {"better"}, {"b1", "b2", "b3"}, std::nullopt},
                      Song{w, "Other Song", {"other"}, wMemos, std::nullopt}};
        sort.looseIDs = {"l1", "l2", "l3"};
    }
    // No id, or an id that no song has, gives an empty string instead of failing. The expected
    // message "Together in ." depends on that.
    QString nameOf(const std::optional<QUuid> &id) const
    {
        for (const Song &s : sort.songs)
            if (id && s.id == *id)
                return s.name;
        return {};
    }
};

using Songs = QList<std::pair<QString, QStringList>>;

// Leaves out the random ids and the keys so that expected songs can be written as literals. The
// order of songs and of memos within a song still counts.
Songs songsOf(const SortState &sort)
{
    Songs out;
    for (const Song &s : sort.songs)
        out.append({s.name, s.memoIDs});
    return out;
}

// Undo puts memos back at the end of the loose list, so loose memos are compared as a set wherever
// their old order may be lost.
QSet<QString> setOf(const QStringList &ids) { return QSet<QString>(ids.cbegin(), ids.cend()); }

TEST(LinkRules, PlanApplyTellAndUndo)
{
    // The table is built before any Sample exists, so a row cannot hold a LinkPlan with a song's
    // id. This enum stands for the plan and is turned into one inside the loop.
    enum class Plan { newSong, joinV, joinW, linkOnly };
    using K = LinkChange::Kind;
    struct Case
    {
        const char *name;
        QStringList wMemos;
        QStringList ids; // in link order (oldest first)
        Plan plan;
        LinkButton button;
        Songs songsAfter; // after dropping the songs left empty
        QStringList looseAfter;
        K kind;
        QStringList movedFromLoose;
        QString message;
        // The rows that say false move a memo out of another song. Such a move does not appear in
        // movedFromLoose: when w1 goes from Other Song to Velvet Sky that list stays empty.
        bool undoRestores; // reversing the change gives back the songs and the loose set
    };
    const Songs start = {{"Velvet Sky", {"b1", "b2", "b3"}}, {"Other Song", {"w1"}}};
    // In the row with l3, w1 and b2, Velvet Sky has three memos and Other Song one, so Velvet Sky
    // is joined. b2 keeps its place, l3 and w1 are appended in link order, and Other Song, now
    // empty, is dropped. Only l3 is recorded as moved from loose.
    const Case cases[] = {
        {"two loose memos make a song", {"w1"}, {"l1", "l2"}, Plan::newSong, {"Make a Song", true},
         start + Songs{{"Paper Fox Go", {"l1", "l2"}}}, {"l3"}, K::newSong, {"l1", "l2"}, "New song: Paper Fox Go.", true},
        {"a loose memo joins the song", {"w1"}, {"l1", "b1"}, Plan::joinV, {"Add to Velvet Sky", true},
         {{"Velvet Sky", {"b1", "b2", "b3", "l1"}}, {"Other Song", {"w1"}}}, {"l2", "l3"}, K::joined, {"l1"},
         "Added to Velvet Sky.", true},
        {"a song's only memo moves and leaves it empty", {"w1"}, {"w1", "b1"}, Plan::joinV, {"Add to Velvet Sky", true},
         {{"Velvet Sky", {"b1", "b2", "b3", "w1"}}}, {"l1", "l2", "l3"}, K::joined, {}, "Added to Velvet Sky.", false},
        {"equal songs: the one touched first wins, only the other memo moves", {"w1", "w2", "w3"}, {"w2", "b1"},
         Plan::joinW, {"Add to Other Song", true}, {{"Velvet Sky", {"b2", "b3"}}, {"Other Song", {"w1", "w2", "w3", "b1"}}},
         {"l1", "l2", "l3"}, K::joined, {}, "Added to Other Song.", false},
        {"loose and two songs join the biggest", {"w1"}, {"l3", "w1", "b2"}, Plan::joinV, {"Add to Velvet Sky", true},
         {{"Velvet Sky", {"b1", "b2", "b3", "l3", "w1"}}}, {"l1", "l2"}, K::joined, {"l3"}, "Added to Velvet Sky.", false},
        {"memos of one song only link", {"w1"}, {"b1", "b2"}, Plan::linkOnly, {"Make a Song", false}, start,
         {"l1", "l2", "l3"}, K::linked, {}, "Together in Velvet Sky.", true},
        {"one memo makes nothing", {"w1"}, {"l1"}, Plan::newSong, {"Make a Song", false}, start, {"l1", "l2", "l3"},
         K::linked, {}, "Together in .", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Sample s(c.wMemos);
        const SortState before = s.sort;
        const LinkPlan expected = c.plan == Plan::newSong ? LinkPlan::newSong()
                                  : c.plan == Plan::joinV ? LinkPlan::join(s.v)
                                  : c.plan == Plan::joinW ? LinkPlan::join(s.w)
                                                          : LinkPlan::linkOnly();
        const LinkPlan plan = planLink(c.ids, s.sort);
        EXPECT_EQ(plan, expected) << plan.text().toStdString();
        EXPECT_EQ(linkButton(plan, s.sort, c.ids.size()), c.button);

        // The new id and name are passed for every row, but just the new-song row expects to find
        // them in the state. This shows that the other plans ignore them.
        const QUuid newID = QUuid::createUuid();
        const LinkChange change = applyLink(plan, c.ids, newID, "Paper Fox Go", s.sort);
        // LinkOutcome takes the name beside the id, so the name is looked up in the changed state.
        const QString songName = s.nameOf(change.song);
        SortEdits::dropEmptySongs(s.sort);
        EXPECT_EQ(songsOf(s.sort), c.songsAfter);
        EXPECT_EQ(s.sort.looseIDs, c.looseAfter);
        EXPECT_EQ(change.kind, c.kind);
        EXPECT_EQ(change.movedFromLoose, c.movedFromLoose);
        // No row merges songs, so the two fields that a merge fills must stay empty.
        EXPECT_TRUE(change.mergedSongs.isEmpty());
        EXPECT_FALSE(change.keysBefore);
        if (c.kind == K::newSong) {
            EXPECT_EQ(change.song, newID);
        }
        EXPECT_EQ((LinkOutcome{change.kind, songName, change.song}.message()), c.message);

        // std::nullopt reverses the change for all its memos; a set of ids would limit it to
        // those.
        undoLinkChange(change, std::nullopt, s.sort);
        // Undoing a new song sends l1 and l2 back to loose. Dropping empty songs here keeps a song
        // with no memos from spoiling the comparison with the state before.
        SortEdits::dropEmptySongs(s.sort);
        if (c.undoRestores) {
            EXPECT_EQ(s.sort.songs, before.songs);
            EXPECT_EQ(setOf(s.sort.looseIDs), setOf(before.looseIDs));
        }
    }
}

TEST(LinkRules, LinkOnlyLeavesTheWholeStateAlone)
{
    Sample s;
    // Gives the state a non-empty notThis, so the full comparison below also covers that map.
    s.sort.notThis = QMap<QString, QList<QUuid>>{{"l1", {s.v}}};
    const SortState before = s.sort;
    const LinkChange change = applyLink(LinkPlan::linkOnly(), {"b1", "b2"}, QUuid::createUuid(), "x", s.sort);
    EXPECT_EQ(s.sort, before);
    // The change names a song though nothing moved, because b1 and b2 both already belong to
    // Velvet Sky.
    EXPECT_EQ(change.song, s.v);
    // Memos of two songs, or of none, share no song.
    EXPECT_FALSE(applyLink(LinkPlan::linkOnly(), {"b1", "w1"}, {}, {}, s.sort).song);
    EXPECT_FALSE(applyLink(LinkPlan::linkOnly(), {"l1", "l2"}, {}, {}, s.sort).song);
}

TEST(LinkRules, ATargetThatIsGoneChangesNothing)
{
    Sample s;
    const SortState before = s.sort;
    const QUuid gone = QUuid::createUuid();
    const LinkChange join = applyLink(LinkPlan::join(gone), {"l1", "b1"}, {}, {}, s.sort);
    EXPECT_EQ(join.kind, LinkChange::Kind::linked);
    // A join keeps the id it was asked for even when no song has it, while a merge into a missing
    // song reports none. Both fall back to the kind linked.
    EXPECT_EQ(join.song, gone);
    const LinkChange merge = applyLink(LinkPlan::merge({s.w}, gone), {"l1", "w1"}, {}, {}, s.sort);
    EXPECT_EQ(merge.kind, LinkChange::Kind::linked);
    EXPECT_FALSE(merge.song);
    EXPECT_EQ(s.sort, before);
    // The missing song has no name to show, so the wording ends after "Add to ".
    EXPECT_EQ(linkButton(LinkPlan::join(gone), s.sort, 2).words, "Add to ");
}

TEST(LinkRules, MergeFoldsSongsAndItsUndoBringsThemBack)
{
    Sample s;
    const Song wBefore = s.sort.songs[1];
    const LinkChange change = applyLink(LinkPlan::merge({s.w}, s.v), {"l2", "w1", "b1"}, {}, {}, s.sort);
    EXPECT_EQ(change.kind, LinkChange::Kind::merged);
    // The merged song's memos come first and the loose one last, although l2 leads the link order:
    // b1 to b3, then w1, then l2.
    EXPECT_EQ(songsOf(s.sort), (Songs{{"Velvet Sky", {"b1", "b2", "b3", "w1", "l2"}}}));
    // The target's own keys stay in front and the merged song's key follows.
    EXPECT_EQ(s.sort.songs[0].keys, (QStringList{"better", "other"}));
    EXPECT_EQ(s.sort.looseIDs, (QStringList{"l1", "l3"}));
    ASSERT_EQ(change.mergedSongs.size(), 1);
    // The folded song is kept whole in the change, and keysBefore holds the target's keys from
    // before the merge. Undo needs both, since the merged state no longer shows which memos and
    // keys came from where.
    EXPECT_EQ(change.mergedSongs[0], wBefore);
    EXPECT_EQ(change.keysBefore, QStringList{"better"});

    undoLinkChange(change, std::nullopt, s.sort);
    EXPECT_EQ(songsOf(s.sort), (Songs{{"Velvet Sky", {"b1", "b2", "b3"}}, {"Other Song", {"w1"}}}));
    EXPECT_EQ(s.sort.songs[0].keys, QStringList{"better"});
    EXPECT_EQ(setOf(s.sort.looseIDs), setOf({"l1", "l2", "l3"}));
}

TEST(LinkRules, ASongNeverMergesIntoItself)
{
    Sample s;
    // The target is also listed among the songs to fold in. It has to be skipped there, or its
    // memos would be added twice or the song itself removed.
    applyLink(LinkPlan::merge({s.v, s.w}, s.v), {"w1", "b1"}, {}, {}, s.sort);
    EXPECT_EQ(songsOf(s.sort), (Songs{{"Velvet Sky", {"b1", "b2", "b3", "w1"}}}));
}

TEST(LinkRules, UndoForSomeMemosOnly)
{
    Sample s;
    const LinkChange change = applyLink(LinkPlan::join(s.v), {"l1", "l2", "b1"}, {}, {}, s.sort);
    // Only l2 is reversed, so l1 stays in the song. l2 returns behind l3 and not to its old place
    // before it.
    undoLinkChange(change, QSet<QString>{"l2"}, s.sort);
    EXPECT_EQ(songsOf(s.sort)[0].second, (QStringList{"b1", "b2", "b3", "l1"}));
    EXPECT_EQ(s.sort.looseIDs, (QStringList{"l3", "l2"}));
}

TEST(LinkRules, NewSongNames)
{
    // A part word at the end is kept or trimmed depending on the other titles. Two worded titles
    // give "Car Park Melody" in full, while "walk home chorus" beside a plain recording name loses
    // "chorus".
    const struct
    {
        QStringList titles;
        QString name;
    } cases[] = {
        {{"Paper Fox Go", "Paper Fox Go 2"}, "Paper Fox Go"},
        {{"car park melody", "walk home chorus"}, "Car Park Melody"},
        {{"New Recording 12", "New Recording 31"}, "New song"},
        // One title with words: the name it gives alone, trailing part words trimmed.
        {{"New Recording 12", "walk home chorus"}, "Walk Home"},
        {{"SpareKey_Instrumental_V1", "SpareKey_Instrumental_V2"}, "Spare Key"},
        {{}, "New song"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(newSongName(c.titles), c.name) << c.titles.join(", ").toStdString();
}

TEST(LinkRules, PairsOfGroups)
{
    auto group = [](const QStringList &memos) { return LinkGroup{QUuid::createUuid(), memos, {}, std::nullopt}; };
    EXPECT_EQ(linkedPairKeys({group({"x", "y"})}), QSet<QString>{"x|y"});
    EXPECT_EQ(linkedPairKeys({group({"y", "x"})}), QSet<QString>{"x|y"});
    // Three memos make 3 * 2 / 2 = 3 pairs.
    EXPECT_EQ(linkedPairKeys({group({"a", "b", "c"})}).size(), 3);
    EXPECT_EQ(linkedPairKeys({group({"x", "x"})}), QSet<QString>{"x|x"});
    // The same pair in two groups, in either order, gives one key, and a group of one memo gives
    // none.
    EXPECT_EQ(linkedPairKeys({group({"x", "y"}), group({"y", "x"}), group({"z"})}).size(), 1);
    // This counts pairs per group without removing repeats: 1 + 3 + 6 + 0 = 10, with a and b
    // counted in three groups.
    EXPECT_EQ(linkedPairCount({group({"a", "b"}), group({"a", "b", "c"}), group({"a", "b", "c", "d"}), group({"e"})}), 10);

    // Ids holding "|" stay two memos: "a|b" with "c" is not "a" with "b|c".
    const QSet<MemoPair> pairs = linkedPairs({group({"a|b", "c"})});
    // MemoPair::of takes its two ids in either order and gives the same pair.
    EXPECT_TRUE(pairs.contains(MemoPair::of("c", "a|b")));
    EXPECT_FALSE(pairs.contains(MemoPair::of("a", "b|c")));
}

TEST(LinkRules, SongOfAMemoListedTwiceIsTheLater)
{
    const QUuid first = QUuid::createUuid(), second = QUuid::createUuid();
    const QHash<QString, QUuid> map = songIDsByMemo({Song{first, "A", {}, {"m", "n"}, std::nullopt},
                                                     Song{second, "B", {}, {"m"}, std::nullopt}});
    EXPECT_EQ(map.value("m"), second);
    EXPECT_EQ(map.value("n"), first);
}

TEST(LinkRules, BuiltInExamplesHold)
{
    // The capture has to exist before the self check runs, as the line it looks for is logged
    // during that call.
    LogCapture log;
    EXPECT_TRUE(linkRulesSelfCheck());
    const QStringList lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [](const QString &l) {
        return l.startsWith("Link examples: new song Paper Fox Go, across songs join(");
    })) << lines.join("\n").toStdString();
}

TEST(LinksFile, Decoding)
{
    // The closing brace is left off on purpose, so that a row can either close the group or first
    // append a "changes" key.
    const QByteArray group = R"({"id": "6F1B2C3D-0000-4000-8000-000000000001", "memos": ["x", "y"], "date": 700000000)";
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool decodes;
    };
    const Case cases[] = {
        {"old group without changes", R"({"version": 1, "groups": [)" + group + "}]}", true},
        {"another version", R"({"version": 2, "groups": []})", true},
        {"a change without the optional keys",
         R"({"version": 1, "groups": [)" + group + R"(, "changes": [{"kind": "linked", "movedFromLoose": [], "mergedSongs": []}]}]})",
         true},
        {"unknown keys", R"({"version": 1, "groups": [], "extra": 3})", true},
        {"unknown kind",
         R"({"version": 1, "groups": [)" + group + R"(, "changes": [{"kind": "split", "movedFromLoose": [], "mergedSongs": []}]}]})",
         false},
        {"change without mergedSongs", R"({"version": 1, "groups": [)" + group + R"(, "changes": [{"kind": "linked", "movedFromLoose": []}]}]})",
         false},
        {"group without date", R"({"version": 1, "groups": [{"id": "6F1B2C3D-0000-4000-8000-000000000001", "memos": []}]})", false},
        {"no groups", R"({"version": 1})", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bool(decodeStateJson<LinksFile>(c.bytes)), c.decodes) << c.name;

    const Result<LinksFile> old = decodeStateJson<LinksFile>(R"({"version": 1, "groups": [)" + group + "}]}");
    // Stops the test here if decoding failed, because the lines below read through the result.
    ASSERT_TRUE(old);
    EXPECT_FALSE(old->groups[0].changes);
    EXPECT_EQ(old->groups[0].pairs(), QList<MemoPair>{MemoPair::of("x", "y")});
    EXPECT_EQ(toReferenceSeconds(old->groups[0].date), 700000000.0);
}

TEST(LinksFile, WritesBackItsVersionAndLeavesOutAbsentKeys)
{
    LinksFile file;
    file.version = 2;
    LinkChange change; // linked, no song, no keys before
    file.groups = {LinkGroup{QUuid::createUuid(), {"a", "b"}, fromReferenceSeconds(1), std::nullopt},
                   LinkGroup{QUuid::createUuid(), {"c", "d"}, fromReferenceSeconds(2), QList<LinkChange>{change}}};
    const QByteArray bytes = *encodeStateJson(file);
    EXPECT_TRUE(bytes.contains("\"version\": 2"));
    // Of the two groups only the second has changes, so the key may be written once; the first
    // must leave it out and not write null.
    EXPECT_EQ(bytes.count("\"changes\""), 1);
    EXPECT_FALSE(bytes.contains("\"song\""));
    EXPECT_FALSE(bytes.contains("\"keysBefore\""));
    EXPECT_EQ(decodeStateJson<LinksFile>(bytes).value(), file);
}

} // namespace
} // namespace vellory
