/*
 * Checks how the listening still to do is worked out from a list of memos and what is already kept
 * about them. The tests fill a PlanInputs by hand, call makeListenerPlan and reduce the plan to
 * where one memo landed, so a table row can state the whole outcome. The main table starts from a
 * state with everything kept; each row takes something away or alters it, and its expected work
 * follows from that change. The memos are plain values with invented paths, and what a split has
 * left behind is answered by a function in the inputs.
 */
#include "analysis/listening/listener_plan.h"

#include "analysis/stems/stem_model.h"

#include <gtest/gtest.h>

using namespace vellory;

namespace {

// The length is optional because a memo whose file gave none is a case of its own. An unset length
// and 0.0 are different values here, though the tests expect the same plan for both.
Memo memo(const QString &id, std::optional<double> seconds)
{
    Memo m;
    m.id = id;
    m.url = QStringLiteral("/recordings/") + id + QStringLiteral(".m4a");
    m.duration = seconds;
    return m;
}

// The defaults describe a split that worked and whose stems were heard under the current rules, so
// a record calls for work only when a row says so. On success the failed flag stays unset and is
// not set to false.
StemRecord record(const char *model, bool failed = false, std::optional<QString> system = std::nullopt,
                  std::optional<qint64> heard = kStemsHeardVersion)
{
    StemRecord r;
    r.model = QString::fromLatin1(model);
    r.seconds = failed ? 0 : 60;
    if (failed)
        r.failed = true;
    r.system = system;
    r.heard = heard;
    return r;
}

// Keeps the order of the list, which the last test needs to show that the plan follows the order
// of the memos.
QStringList ids(const QList<Memo> &memos)
{
    QStringList out;
    for (const Memo &m : memos)
        out.append(m.id);
    return out;
}

// Where one memo lands in a plan, in a form a table can state.
struct Placed
{
    // The rows fill these four by position: {false, false, true, false, {}} is a memo with quick
    // work and nothing else.
    bool unlabelled = false, chapters = false, quick = false, heavy = false;
    QStringList sets; // the heavy sets it is in, in a fixed order
    // Compares every field, so a row also fails when the plan holds work that the row does not
    // name.
    bool operator==(const Placed &) const = default;
};

Placed placed(const ListenerPlan &plan, const QString &id)
{
    Placed p;
    p.unlabelled = ids(plan.unlabelled).contains(id);
    p.chapters = ids(plan.needChapters).contains(id);
    p.quick = ids(plan.needQuick).contains(id);
    p.heavy = ids(plan.heavy).contains(id);
    // Sets have no order of their own, so the names are gathered in the order of this table.
    // Expected lists have to follow it: a done split that lacks its melody reads splitDone, then
    // melody.
    const std::pair<const char *, const QSet<QString> *> sets[] = {
        {"split", &plan.split},   {"splitDone", &plan.splitDone}, {"heard", &plan.heard}, {"features", &plan.features},
        {"melody", &plan.melody}, {"chords", &plan.chords},       {"lyrics", &plan.lyrics}, {"takes", &plan.takes},
        {"bits", &plan.bits},     {"junk", &plan.junk}};
    for (const auto &[name, set] : sets)
        if (set->contains(id))
            p.sets.append(QString::fromLatin1(name));
    return p;
}

// Everything kept for memo "m", so a row only states what it changes.
PlanInputs allKept()
{
    PlanInputs in;
    const QString id = QStringLiteral("m");
    in.labels[id] = QStringList{QStringLiteral("Vocals")};
    in.chapters.insert(id);
    in.withOriginal.insert(id);
    in.stems.memos[id] = record(kStemModelID);
    for (QSet<QString> *set : {&in.melody, &in.chords, &in.lyrics, &in.takes, &in.features})
        set->insert(id);
    // Version 1 counts as current; the row that puts 2 here expects the good bits to be looked for
    // again.
    in.goodBitVersions[id] = 1;
    // True means that the kept profile has its held seconds. False is a profile without them,
    // which asks for a new one when Talking is the memo's one label.
    in.junkHeld[id] = true;
    in.stemModelAtHand = true;
    // The plan is told separately whether a split is done, so rows that remove or replace the stem
    // record also make this return false.
    in.splitIsDone = [](const Memo &m) { return m.id == QStringLiteral("m"); };
    return in;
}

const QStringList kStemsStages{QStringLiteral("heard"), QStringLiteral("melody"), QStringLiteral("chords"),
                               QStringLiteral("lyrics"), QStringLiteral("takes")};

} // namespace

TEST(ListenerPlan, MemosOfAtLeastOneSecondOrOfNoLengthAreListenedTo)
{
    // A memo of no length is one whose file gave none (it may not open at all, or be empty):
    // only reading it tells whether it is damaged.
    const QList<Memo> memos{memo("a", 1.0), memo("b", 0.99), memo("c", std::nullopt), memo("d", 400), memo("e", 0.0)};
    // Just under a second, 0.99, is left out and 1.0 stays. The length 0.0 stays too, because it
    // counts as no length and not as a very short one.
    EXPECT_EQ(ids(memosToListenTo(memos)), (QStringList{"a", "c", "d", "e"}));
    EXPECT_TRUE(memosToListenTo({}).isEmpty());
}

TEST(ListenerPlan, AMemoOfNoLengthIsReadForItsLabelsOnly)
{
    struct Case
    {
        const char *name;
        std::optional<double> seconds;
        bool labelled;
        Placed expected;
    };
    const Case cases[] = {
        {"no length, nothing kept: the labels' read", std::nullopt, false, {true, false, false, false, {}}},
        {"a length of 0, nothing kept: the labels' read", 0.0, false, {true, false, false, false, {}}},
        {"no length, read before: nothing", std::nullopt, true, {false, false, false, false, {}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlanInputs in;
        in.stemModelAtHand = true;
        if (c.labelled)
            in.labels[QStringLiteral("m")] = QStringList{QStringLiteral("Not sure")};
        const ListenerPlan plan = makeListenerPlan({memo("m", c.seconds)}, in);
        EXPECT_EQ(placed(plan, QStringLiteral("m")), c.expected);
    }
}

TEST(ListenerPlan, EachStepPlacesTheMemo)
{
    const QString id = QStringLiteral("m");
    struct Case
    {
        const char *name;
        double seconds;
        std::function<void(PlanInputs &)> change;
        Placed expected;
    };
    // A new split is heard; stages whose results are kept are not redone.
    const QStringList splitAndStems{QStringLiteral("split"), QStringLiteral("heard")};
    // The limits are tried from both sides: 300 and 299.9 seconds for chapters, 180 and 179 for
    // good bits, 5 and 4.9 for features, 3 and 2.9 for the junk profile. A memo exactly at the
    // limit gets the work.
    const Case cases[] = {
        {"everything kept: nothing to do", 400, [](PlanInputs &) {}, {false, false, false, false, {"splitDone"}}},
        {"no labels: labels pass, never the chapters pass", 400, [&](PlanInputs &in) { in.labels.remove(id); },
         {true, false, false, false, {"splitDone"}}},
        {"labelled, exactly 300 s, no chapters", 300, [&](PlanInputs &in) { in.chapters.remove(id); },
         {false, true, false, false, {"splitDone"}}},
        {"labelled, 299.9 s, no chapters", 299.9, [&](PlanInputs &in) { in.chapters.remove(id); },
         {false, false, false, false, {"splitDone"}}},
        {"no estimate from the recording", 400, [&](PlanInputs &in) { in.withOriginal.remove(id); },
         {false, false, true, false, {"splitDone"}}},
        {"a heavy-listen skip plans quick work only", 400,
         [&](PlanInputs &in) {
             in = PlanInputs{};
             // The inputs were just emptied, so labels and quick work are due. The skip keeps the
             // heavy work out although a stem model is at hand.
             in.stemModelAtHand = true;
             in.skips[id] = QStringList{QStringLiteral("melody"), QStringLiteral("heavy listen")};
         },
         {true, false, true, false, {}}},
        {"no stems yet: split and every stems stage", 400,
         [&](PlanInputs &in) {
             in.stems.memos.remove(id);
             in.splitIsDone = [](const Memo &) { return false; };
         },
         {false, false, false, true, splitAndStems}},
        {"stems of another model are split again", 400,
         [&](PlanInputs &in) {
             in.stems.memos[id] = record("htdemucs-955717e8-1");
             in.splitIsDone = [](const Memo &) { return false; };
         },
         {false, false, false, true, splitAndStems}},
        {"without the stem model no split is planned", 400,
         [&](PlanInputs &in) {
             in.stems.memos.remove(id);
             in.splitIsDone = [](const Memo &) { return false; };
             in.stemModelAtHand = false;
         },
         {false, false, false, false, {}}},
        {"without the stem model a done split still gets its stages", 400,
         [&](PlanInputs &in) {
             // The model is needed to split, not to read stems that are already there, so the
             // missing melody is planned without it.
             in.stemModelAtHand = false;
             in.melody.remove(id);
         },
         {false, false, false, true, {"splitDone", "melody"}}},
        {"a split that failed on this system stays failed", 400,
         [&](PlanInputs &in) {
             // The system named in a failed record is compared with the one running now. While
             // they match the failure stands, so a hopeless split is not repeated at each launch;
             // the row with another system gets a new try.
             in.stems.memos[id] = record(kStemModelID, true, runningSystemVersion());
             in.splitIsDone = [](const Memo &) { return false; };
         },
         {false, false, false, false, {}}},
        {"a split that failed with no system named stays failed", 400,
         [&](PlanInputs &in) {
             in.stems.memos[id] = record(kStemModelID, true);
             in.splitIsDone = [](const Memo &) { return false; };
         },
         {false, false, false, false, {}}},
        {"a split that failed on another system is tried again", 400,
         [&](PlanInputs &in) {
             in.stems.memos[id] = record(kStemModelID, true, QStringLiteral("an older system"));
             in.splitIsDone = [](const Memo &) { return false; };
         },
         {false, false, false, true, splitAndStems}},
        {"a split that found no room this run waits", 400,
         [&](PlanInputs &in) {
             in.stems.memos.remove(id);
             in.splitIsDone = [](const Memo &) { return false; };
             in.noRoomThisRun.insert(id);
         },
         {false, false, false, false, {}}},
        {"stems heard under older rules are heard again", 400,
         [&](PlanInputs &in) { in.stems.memos[id].heard = 2; }, {false, false, false, true, {"splitDone", "heard"}}},
        {"stems never heard are heard", 400, [&](PlanInputs &in) { in.stems.memos[id].heard.reset(); },
         {false, false, false, true, {"splitDone", "heard"}}},
        {"the self-check switch hears stems again", 400, [&](PlanInputs &in) { in.hearStemsAgain = true; },
         {false, false, false, true, {"splitDone", "heard"}}},
        {"a new split with nothing kept plans every stems stage", 400,
         [&](PlanInputs &in) {
             in.stems.memos.remove(id);
             in.splitIsDone = [](const Memo &) { return false; };
             for (QSet<QString> *set : {&in.melody, &in.chords, &in.lyrics, &in.takes})
                 set->clear();
         },
         {false, false, false, true, QStringList{QStringLiteral("split")} + kStemsStages}},
        {"missing chords, words and takes", 400,
         [&](PlanInputs &in) {
             in.chords.remove(id);
             in.lyrics.remove(id);
             in.takes.remove(id);
         },
         {false, false, false, true, {"splitDone", "chords", "lyrics", "takes"}}},
        {"a done split needs no features", 400, [&](PlanInputs &in) { in.features.remove(id); },
         {false, false, false, false, {"splitDone"}}},
        {"features of a memo without a split", 5,
         [&](PlanInputs &in) {
             // The model and the split go together with the features. A done split needs none, as
             // the row above shows, and with a model at hand the memo would be split.
             in.features.remove(id);
             in.stemModelAtHand = false;
             in.splitIsDone = [](const Memo &) { return false; };
         },
         {false, false, false, true, {"features"}}},
        {"no features under 5 s", 4.9,
         [&](PlanInputs &in) {
             in.features.remove(id);
             in.stemModelAtHand = false;
             in.splitIsDone = [](const Memo &) { return false; };
         },
         {false, false, false, false, {}}},
        {"good bits of a 180 s memo", 180, [&](PlanInputs &in) { in.goodBitVersions.remove(id); },
         {false, false, false, true, {"splitDone", "bits"}}},
        {"no good bits under 180 s", 179, [&](PlanInputs &in) { in.goodBitVersions.remove(id); },
         {false, false, false, false, {"splitDone"}}},
        {"good bits of another version are redone", 180, [&](PlanInputs &in) { in.goodBitVersions[id] = 2; },
         {false, false, false, true, {"splitDone", "bits"}}},
        {"no junk profile", 3, [&](PlanInputs &in) { in.junkHeld.remove(id); },
         {false, false, false, true, {"splitDone", "junk"}}},
        {"no junk stage under 3 s", 2.9, [&](PlanInputs &in) { in.junkHeld.remove(id); },
         {false, false, false, false, {"splitDone"}}},
        {"talking without held seconds is profiled again", 60,
         [&](PlanInputs &in) {
             in.junkHeld[id] = false;
             in.labels[id] = QStringList{QStringLiteral("Talking")};
         },
         {false, false, false, true, {"splitDone", "junk"}}},
        {"other sounds without held seconds are not", 60,
         [&](PlanInputs &in) {
             in.junkHeld[id] = false;
             in.labels[id] = QStringList{QStringLiteral("Talking"), QStringLiteral("Guitar")};
         },
         {false, false, false, false, {"splitDone"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlanInputs in = allKept();
        c.change(in);
        const ListenerPlan plan = makeListenerPlan({memo(id, c.seconds)}, in);
        // The sets are compared on their own first, so a failure there can be told from one in the
        // four flags.
        EXPECT_EQ(placed(plan, id).sets, c.expected.sets);
        EXPECT_EQ(placed(plan, id), c.expected);
    }
}

TEST(ListenerPlan, ListsKeepTheOrderOfTheMemosAndTheLogLineCountsThem)
{
    PlanInputs in;
    in.stemModelAtHand = true;
    in.splitIsDone = [](const Memo &) { return false; };
    in.labels[QStringLiteral("b")] = QStringList{QStringLiteral("Talking")};
    // Memo "b" is labelled and 350 seconds long, so it needs chapters. Memo "a" is longer but has
    // no labels yet, so it is listed for labels alone.
    const QList<Memo> memos{memo("c", 10), memo("a", 400), memo("b", 350)};
    const ListenerPlan plan = makeListenerPlan(memos, in);
    EXPECT_EQ(ids(plan.memos), (QStringList{"c", "a", "b"}));
    EXPECT_EQ(ids(plan.unlabelled), (QStringList{"c", "a"}));
    EXPECT_EQ(ids(plan.needChapters), (QStringList{"b"}));
    EXPECT_EQ(ids(plan.heavy), (QStringList{"c", "a", "b"}));
    // The first argument is the number of labels loaded and the last two are the widths; the
    // figures between are the lengths of the plan's lists. None of the three memos has stems,
    // hence 3 to split.
    EXPECT_EQ(planLogLine(1, plan, 6, 5),
              QStringLiteral("Labels loaded: 1 to listen to: 2 chapters to find: 1 keys and tempos to find: 3 "
                             "to split: 3 heavy listens: 3 at once: 6 quick, 5 heavy"));
    EXPECT_EQ(planLogLine(0, makeListenerPlan({}, in), 1, 1),
              QStringLiteral("Labels loaded: 0 to listen to: 0 chapters to find: 0 keys and tempos to find: 0 "
                             "to split: 0 heavy listens: 0 at once: 1 quick, 1 heavy"));
}
