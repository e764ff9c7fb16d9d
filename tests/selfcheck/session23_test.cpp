// Session 23: which runs a launch starts and how each ends, the break's record and its JSON,
// the repair verdict's notes, the shared pieces, the finish check's busy rule and old-way
// readings, the how-it-works check's put-back, the drop box notes and the examples lists.
#include "model/app_model.h"
#include "platform/app_identity.h"
#include "platform/defaults.h"
#include "selfcheck/examples/session23_examples.h"
#include "selfcheck/session23/broken_library.h"
#include "selfcheck/session23/drop_box_check.h"
#include "selfcheck/session23/finish_check.h"
#include "selfcheck/session23/how_it_works_check.h"
#include "selfcheck/session23/names_break.h"
#include "selfcheck/session23/names_repair_check.h"
#include "selfcheck/session23/session23.h"
#include "selfcheck/session23/session23_pieces.h"
#include "selfcheck/session23/sort_screen_check.h"
#include "self_check_launch_fixture.h"
#include "songs/song.h"
#include "support/fake_listener.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

using namespace Session23Tests;

// ---- the runs a launch starts ---------------------------------------------------------------

class Session23Starter : public SelfCheckLaunchTest
{
protected:
    // The session's table by name, every entry a recorder that holds.
    SessionTable table(const QString &name)
    {
        // Each table is taken by value, so swapping its entries changes this copy alone, and the
        // copy is what the caller gets.
        for (SessionTable t : session23Tables()) {
            if (t.name != name)
                continue;
            for (SessionRow &row : t.rows) {
                // A row without an entry keeps none, so runSession meets it just as the table has
                // it.
                if (!row.entry)
                    continue;
                // The claim is copied into the closure because the row is a reference into a table
                // that goes out of scope. A QCoro task starts at once and this body never
                // suspends, so the captures are read while the closure in the row is still alive.
                const QString claim = row.claim;
                row.entry = [this, claim](AppModel &) -> QCoro::Task<bool> {
                    ran << claim;
                    co_return true;
                };
            }
            return t;
        }
        // FAIL() can't be used in a function that returns a value, so the failure is added and an
        // empty table goes back. The test carries on, and its own expectations then fail too.
        ADD_FAILURE() << "no table " << name.toStdString();
        return {};
    }
    void run(const SessionTable &t, bool listened = true)
    {
        runSession(*app, t,
                   {[this, listened](AppModel &, double timeout) -> QCoro::Task<bool> {
                        listens << timeout;
                        co_return listened;
                    },
                    [this](QuitKind kind) { quits << kind; }});
    }
    // Held for the whole of each test. Session23Model has no such member, and there the same
    // switches start nothing.
    ActAsSelfCheckBuild selfCheck;
    QStringList ran;
    QList<double> listens;
    QList<QuitKind> quits;
};

// The first case gives the drop box switch before the how-it-works one and still expects
// how-it-works to run first, so the order comes from the table and not from the command line. One
// listen of 900 serves both runs.
TEST_F(Session23Starter, TheTourRunWaitsOnceAndRunsHowItWorksBeforeTheDropBoxAsItsSwitchesAsk)
{
    struct Case
    {
        QStringList switches;
        QStringList ran;
    };
    const Case cases[] = {
        {{"devDropBoxTest", "devHowItWorksTest"}, {kHowItWorksClaim, kDropBoxClaim}},
        {{"devDropBoxTest"}, {kDropBoxClaim}},
        {{"devHowItWorksTest"}, {kHowItWorksClaim}},
    };
    for (const Case &c : cases) {
        // The lists belong to the fixture and outlast a case. Without clearing, the second case
        // would compare one claim with the three gathered so far.
        ran.clear();
        listens.clear();
        quits.clear();
        arguments(c.switches);
        run(table("session23.tour"));
        EXPECT_EQ(ran, c.ran) << c.switches.join(' ').toStdString();
        EXPECT_EQ(listens, QList<double>({900}));
        EXPECT_EQ(quits, QList<QuitKind>({QuitKind::afterFlow})) << "ends the app without devFlowQuit";
    }
    // The log is not cleared between the cases, so each line may come from whichever of them ran
    // that claim.
    for (const QString &claim : {QString(kHowItWorksClaim), QString(kDropBoxClaim)})
        EXPECT_TRUE(log.contains("Self test. " + claim + " hold: true"));
}

// The quit list is not cleared between the two runs. The first must leave it empty, so the single
// entry found at the end can only come from the second.
TEST_F(Session23Starter, TheNamesFlowEndsTheAppOnlyWithTheQuitSwitch)
{
    arguments({"devNamesTest"});
    run(table("session23.names"));
    EXPECT_EQ(listens, QList<double>({2400}));
    EXPECT_TRUE(quits.isEmpty()) << "the app stays open";
    EXPECT_EQ(ran, QStringList{kNamesClaim});

    arguments({"devNamesTest", "devFlowQuit"});
    run(table("session23.names"));
    EXPECT_EQ(quits, QList<QuitKind>({QuitKind::afterFlow}));
}

// All the switches are on, devFlowQuit too, so the failed listen is the one thing that can hold
// back the entries and the quit. The timeouts gather in call order: 2400 for the names, then 900
// for the tour and 900 for the break.
TEST_F(Session23Starter, AListenThatDoesNotFinishEndsTheRunsThatWaitForIt)
{
    arguments({"devNamesTest", "devFlowQuit", "devHowItWorksTest", "devNamesBreak"});
    run(table("session23.names"), false);
    run(table("session23.tour"), false);
    run(table("session23.namesbreak"), false);
    EXPECT_EQ(listens, QList<double>({2400, 900, 900}));
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(quits.isEmpty());
    EXPECT_EQ(log.lines().count("Names test: the listen didn't finish"), 1) << "only the names flow notes it";
}

// devFlowQuit is left out on purpose of the arguments: these three runs must end the app without
// it. The order of the claims follows the order of the calls in the loop, and quits is checked by
// number, one for each run.
TEST_F(Session23Starter, TheRunsWithoutAListenGoAtOnceAndAlwaysEndTheApp)
{
    arguments({"devSortScreenTest", "devFinishHiddenTest", "devNamesRepairTest"});
    for (const QString name : {"session23.sortscreen", "session23.finish", "session23.namesrepair"})
        run(table(name));
    EXPECT_TRUE(listens.isEmpty());
    EXPECT_EQ(ran, QStringList({kSortScreenClaim, kFinishClaim, kNamesRepairClaim}));
    EXPECT_EQ(quits.size(), 3);
}

// The four cases are all the pairs the two flags can make. With both set the unwired claim wins,
// so the wait flag matters only when unwired is false.
TEST_F(Session23Starter, TheFinishClaimIsChosenAfterTheRunAndTheFirstOldWayWins)
{
    struct Case
    {
        bool unwired;
        bool wait;
        const char *claim;
    };
    const Case cases[] = {
        {true, true, kFinishUnwiredClaim},
        {true, false, kFinishUnwiredClaim},
        {false, true, kFinishWaitClaim},
        {false, false, kFinishClaim},
    };
    for (const Case &c : cases)
        EXPECT_EQ(finishClaimFor(c.unwired, c.wait), QString(c.claim));

    // The entry here is the recorder, which answers nothing but true, so the unwired claim in the
    // log can't come from what the entry did. It has to follow from the switch.
    arguments({"devFinishHiddenTest", "devOldFinishUnwired"});
    run(table("session23.finish"));
    EXPECT_TRUE(log.contains(QStringLiteral("Self test. ") + kFinishUnwiredClaim + " hold: true"));
}

// ---- the break's record ----------------------------------------------------------------------

BrokenLibrary fullRecord()
{
    // Gives all nine members a value, both optional ids included, so one that is lost in writing
    // or reading makes the comparison with a fresh fullRecord() fail.
    BrokenLibrary r;
    r.songs = {{"4F0C8A5E-0000-4000-8000-000000000001", {"m1", "m2"}}};
    r.loose = {"m3"};
    r.typedID = "m4";
    r.typedName = "My own name for this";
    r.bad = {{"m1", "Casimir_70sTalking"}};
    r.fine = {{"m2", "FernSt_Keys"}};
    r.doubledID = "m5";
    r.oldSongID = "m6";
    r.oldSongNames = {{"4F0C8A5E-0000-4000-8000-000000000001", "Orla Vocal Melody Upbeat"}};
    return r;
}

// An absent id must leave no member behind, not even a null one: nine members less the two ids
// gives the seven counted here. The full record is then sent through as well, so that the ids are
// also seen to survive when they are set.
TEST(Session23BrokenLibrary, BothOptionalIdsAbsentAreLeftOutAndReadBack)
{
    BrokenLibrary r = fullRecord();
    r.doubledID.reset();
    r.oldSongID.reset();
    const Result<QByteArray> bytes = encodeBrokenLibrary(r);
    ASSERT_TRUE(bytes);
    // Qt's indented JSON puts line breaks between members, so a single newline would mean the
    // wrong format was used.
    EXPECT_FALSE(bytes->contains('\n')) << "compact";
    const QJsonObject object = QJsonDocument::fromJson(*bytes).object();
    EXPECT_FALSE(object.contains("doubledID"));
    EXPECT_FALSE(object.contains("oldSongID"));
    EXPECT_EQ(object.size(), 7);
    EXPECT_EQ(decodeBrokenLibrary(*bytes), r);

    const Result<QByteArray> full = encodeBrokenLibrary(fullRecord());
    ASSERT_TRUE(full);
    EXPECT_EQ(decodeBrokenLibrary(*full), fullRecord());
}

TEST(Session23BrokenLibrary, ReadingTakesTheRecordWholeOrNotAtAll)
{
    // The six members the first four cases share, without the braces, so that each case can add
    // its own members and close the object itself.
    const QByteArray rest = R"("songs":{},"loose":[],"typedID":"m4","typedName":"t","bad":{},"fine":{})";
    struct Case
    {
        const char *what;
        QByteArray bytes;
        bool decodes;
    };
    // Only the two ids may be missing or null. Any other member that is absent, or of the wrong
    // type like the songs given as an array, sinks the whole record instead of leaving a
    // half-filled one. Member names are matched by case: typedId doesn't stand for typedID.
    const Case cases[] = {
        {"empty collections", "{" + rest + R"(,"oldSongNames":{}})", true},
        {"a null id reads as absent", "{" + rest + R"(,"oldSongNames":{},"doubledID":null})", true},
        {"unknown members are ignored", "{" + rest + R"(,"oldSongNames":{},"extra":[1,2],"more":{"a":1}})", true},
        {"oldSongNames missing", "{" + rest + "}", false},
        {"typedId is not typedID",
         R"({"songs":{},"loose":[],"typedId":"m4","typedName":"t","bad":{},"fine":{},"oldSongNames":{}})", false},
        {"a wrong type", R"({"songs":[],"loose":[],"typedID":"m4","typedName":"t","bad":{},"fine":{},"oldSongNames":{}})",
         false},
        {"junk", "not json at all", false},
        {"another shape", "[1, 2, 3]", false},
        {"nothing", "", false},
    };
    for (const Case &c : cases) {
        const std::optional<BrokenLibrary> r = decodeBrokenLibrary(c.bytes);
        EXPECT_EQ(r.has_value(), c.decodes) << c.what;
        // The null case is found by the start of its label, so rewording that label would silently
        // drop this check.
        if (r && QByteArray(c.what).startsWith("a null")) {
            EXPECT_FALSE(r->doubledID.has_value());
        }
    }
}

TEST(Session23BrokenLibrary, AMissingFileIsNoRecordAndAWrittenOneReadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("names-broken.json");
    // Read before anything is written, while the temporary folder is still empty, so a missing
    // file gives no record rather than an empty one.
    EXPECT_FALSE(readBrokenLibrary(path));
    ASSERT_TRUE(writeBrokenLibrary(fullRecord(), path));
    EXPECT_EQ(readBrokenLibrary(path), fullRecord());
    // The folder in this path doesn't exist. The write must report the failure and not count as
    // done.
    EXPECT_FALSE(writeBrokenLibrary(fullRecord(), dir.filePath("no folder/names-broken.json")));
}

// ---- the break's rules --------------------------------------------------------------------------

TEST(Session23Break, EachMemoTakesTheFirstRuleThatApplies)
{
    // The two flags tell the rule whether the old-song name and the doubled name have already been
    // given out. The entry lists, in order, whether the name is fine, the name itself, and whether
    // this memo takes the old-song or the doubled part.
    struct Case
    {
        const char *what;
        BreakMemo memo;
        bool haveOldSong;
        bool haveDoubled;
        BreakEntry entry;
    };
    // Shared by two cases that differ only in haveOldSong. While it is false the memo gets
    // Orla_Bmin_105 and is marked as the old song; once it is true the memo keeps its tidy name
    // Orla_Verse and counts as fine.
    const BreakMemo wildOrla{"New Recording 7", "Orla", true, "Orla_Verse", true};
    // The order of the rules matters where two could apply: Casimir70s_Talking has an underscore,
    // yet takes the Casimir name. The underscore rule puts something in front: the song's joined
    // name if there is one, else the title's own first piece, so A_B becomes A_A_B. The doubled
    // rule adds its word at the end, turning FernSt_Keys into FernSt_Keys_FernSt. A memo no rule
    // touches keeps its title.
    const Case cases[] = {
        {"the Casimir title before the underscore rule", {"Casimir70s_Talking", "Casimir", true, "Casimir70s_Talking"}, false,
         false, {false, "Casimir_70sTalking"}},
        {"an underscore title in no song repeats its first piece", {"A_B", "", false, std::nullopt}, false, false,
         {false, "A_A_B"}},
        {"an underscore title in a song starts with the song", {"Orla_VocalMelody_Upbeat", "OrlaVocalMelodyUpbeat"}, false,
         false, {false, "OrlaVocalMelodyUpbeat_Orla_VocalMelody_Upbeat"}},
        {"the first wild memo of Orla", wildOrla, false, false, {false, "Orla_Bmin_105", true}},
        {"a later wild memo of Orla", wildOrla, true, false, {true, "Orla_Verse"}},
        {"the first wild Fern St memo", {"Fern St 3", "", true, "FernSt_Keys"}, false, false,
         {false, "FernSt_Keys_FernSt", false, true}},
        {"a second wild Fern St memo", {"Fern St 4", "", true, "FernSt_Keys_2"}, false, true, {true, "FernSt_Keys_2"}},
        {"never wild, its tidy name its own title", {"Porch Light 1", "PorchLight", false, "Porch Light 1"}, false, false,
         {false, "Porch Light 1"}},
        {"no tidy name", {"Voice note", "", false, std::nullopt}, false, false, {false, "Voice note"}},
    };
    for (const Case &c : cases) {
        const BreakEntry e = breakEntryFor(c.memo, c.haveOldSong, c.haveDoubled);
        EXPECT_EQ(e.fine, c.entry.fine) << c.what;
        EXPECT_EQ(e.name, c.entry.name) << c.what;
        EXPECT_EQ(e.oldSong, c.entry.oldSong) << c.what;
        EXPECT_EQ(e.doubled, c.entry.doubled) << c.what;
    }
}

TEST(Session23Break, TheNoteCountsTheEntriesAndSortsTheOldNames)
{
    // The old names go in with Porch first and come out with Orla first, so the note doesn't
    // depend on the order they were gathered in. The 4 and the 2 are passed in, while the one
    // typed by hand is not an argument.
    EXPECT_EQ(namesBrokenNote(4, 2, {"Porch Light Verse", "Orla Vocal Melody Upbeat"},
                              {"Casimir70s_Talking -> Casimir_70sTalking"}),
              "Names broken as the old build left them: 4 bad names, 2 wild ones named well, 1 typed by hand; songs under "
              "the old rules [\"Orla Vocal Melody Upbeat\", \"Porch Light Verse\"]; Casimir70s_Talking -> Casimir_70sTalking");
    // Each word gets a capital and the apostrophe goes, so don't ends up as Dont.
    EXPECT_EQ(joinedAsPiece({"orla", "vocal", "don't"}), "OrlaVocalDont");
    // A key already in the target keeps its value and only new keys are added: a stays kept, b
    // comes in.
    QHash<QString, QString> into{{"a", "kept"}};
    mergeKeepingExisting({{"a", "other"}, {"b", "new"}}, into);
    EXPECT_EQ(into, (QHash<QString, QString>{{"a", "kept"}, {"b", "new"}}));
}

// ---- the repair verdict ------------------------------------------------------------------------

class Session23Repair : public SelfCheckLaunchTest
{
protected:
    // Gives the first report in the log, so a test that runs the check twice must clear the log in
    // between or it reads the old line again. With no report it gives an empty string, in which
    // every search fails.
    QString reportLine() const
    {
        for (const QString &line : log.lines())
            if (line.startsWith("Names repair test: "))
                return line;
        return {};
    }
};

TEST_F(Session23Repair, NoRecordIsTheOneLineAndAFailure)
{
    // Called without a record and with none to be found, the check answers false. A missing record
    // must not pass for names that were all mended.
    EXPECT_FALSE(namesRepairHolds(*app));
    EXPECT_TRUE(log.contains(kNoBrokenLibraryLine));
}

// Seven memos are shown under a name that isn't their title. The typed one is left out of the
// list, which leaves six problems, and the report then cuts those to five.
TEST_F(Session23Repair, TheNeverWildNotesShowAtMostFiveProblemsAndLeaveTheTypedMemoOut)
{
    QList<Memo> memos;
    QHash<QString, QString> renamed;
    for (const char *title : {"Alpha_One", "Bravo_Two", "Charlie_Three", "Delta_Four", "Echo_Five", "Foxtrot_Six", "Golf_Seven"}) {
        const QString id = QString(title).toLower();
        // The size is read before the memo is appended, so the third argument runs from 0 to 6.
        memos << memo(id, title, int(memos.size()));
        renamed.insert(id, QString(title) + "_Bmin");
    }
    make(memos);
    app->songs().applyNames(renamed);
    const QStringList problems = neverWildProblems(app->songs().allMemos(), "golf_seven");
    EXPECT_EQ(problems.size(), 6) << "the typed memo is never one";
    EXPECT_FALSE(problems.join(' ').contains("Golf_Seven"));

    BrokenLibrary r;
    r.typedID = "golf_seven";
    namesRepairHolds(*app, r);
    const QString line = reportLine();
    const qsizetype from = line.indexOf("every name that was never wild is back (");
    // Has to stop the test here: with -1 as the start, the cut below would take the wrong part of
    // the line.
    ASSERT_NE(from, -1) << line.toStdString();
    // Cuts out just this note, up to its closing bracket, so that the word counted next can't be
    // picked up from another note in the same report.
    const QString note = line.mid(from, line.indexOf(") FAILED", from) - from);
    EXPECT_EQ(note.count(" shows "), 5);
}

TEST_F(Session23Repair, TheDoubledAndOldSongNotesComeOnlyWithTheirIdsAndOrlaMustBeThere)
{
    // Made afresh, so no song in the library has this id and the note has to print ? for its real
    // name. It is upper case without braces, the same form the song ids in fullRecord() have.
    const QString orla = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    make({memo("m1", "Fern St 2", 1)});
    BrokenLibrary r;
    r.typedID = "m1";
    r.oldSongNames = {{orla, "Orla Vocal Melody Upbeat"}};
    namesRepairHolds(*app, r);
    QString line = reportLine();
    EXPECT_FALSE(line.contains("said a word twice")) << line.toStdString();
    EXPECT_FALSE(line.contains("began with its song's old name"));
    EXPECT_TRUE(line.contains("songs with the old rules' names have their real names: [\"Orla Vocal Melody Upbeat is ?\"] "
                              "FAILED"))
        << line.toStdString();
    EXPECT_TRUE(line.endsWith(". Holds: false"));

    // reportLine() returns the first report it finds, so the one from the run above has to go
    // first.
    log.clear();
    // Both ids name a memo that has no broken name in the record and no display name now. Both
    // sides of the word is come out blank, which is why the expected texts have two spaces there,
    // and the notes fail instead of being left out.
    r.doubledID = "m1";
    r.oldSongID = "m1";
    namesRepairHolds(*app, r);
    line = reportLine();
    EXPECT_TRUE(line.contains("a wild name that said a word twice is mended:  is  FAILED")) << line.toStdString();
    EXPECT_TRUE(line.contains("a wild name that began with its song's old name begins with the real one:  is  FAILED"));
}

TEST(Session23RepairText, TheReportReadsItsFiveCountsInOrder)
{
    // The count called waiting is the one printed as gone, and declined adds no words to the text.
    TidyModel::NamesRepairReport report;
    report.back = 3;
    report.mended = 1;
    report.kept = 2;
    report.typedByHand = 1;
    report.waiting = 0;
    report.declined = true;
    EXPECT_EQ(repairReportText(report), "3 back to their own name, 1 mended, 2 kept, 1 typed and untouched, 0 gone");
}

// ---- shared pieces -----------------------------------------------------------------------------

TEST(Session23Pieces, SizesAreCutTowardZero)
{
    // Only the size is printed, not the origin, and it is cut rather than rounded: 640.9 gives 640
    // where rounding would give 641.
    EXPECT_EQ(sizeText(QRectF(3, 4, 640.9, 188.2)), "640 by 188");
    EXPECT_EQ(sizeText(QRectF(0, 0, 412.7, 180.2)), "412 by 180");
}

TEST(Session23Pieces, ThePickerCountsEachAskAndAnswersTheSameTwoInOrder)
{
    // The counter is shared, so the test sees what the picker counted. The answer doesn't change
    // with the count: the second ask gets the same file and folder, in that order.
    auto counter = std::make_shared<int>(0);
    EXPECT_EQ(testPickerChoice(counter, "/a/one.m4a", "/a/folder"), QStringList({"/a/one.m4a", "/a/folder"}));
    EXPECT_EQ(testPickerChoice(counter, "/a/one.m4a", "/a/folder"), QStringList({"/a/one.m4a", "/a/folder"}));
    EXPECT_EQ(*counter, 2);
}

// Has nothing but an id. The sorting helpers accept this type declared in the test, so they are
// templates and ask no more of a row than that.
struct AuditRow
{
    QString id;
};

TEST(Session23Pieces, AuditRowsGoByScoreWithTiesKeptInOrder)
{
    // b and c both score 3 and keep the order they came in, and a follows with 1. d has no score
    // and lands last, so a missing score ranks below 1.
    QList<AuditRow> rows{{"a"}, {"b"}, {"c"}, {"d"}};
    sortAuditRows(rows, {{"b", 3}, {"c", 3}, {"a", 1}});
    QStringList ids;
    for (const AuditRow &row : rows)
        ids << row.id;
    EXPECT_EQ(ids, QStringList({"b", "c", "a", "d"}));
    // With no scores the two rows are equal, and a comparison for sorting must then say false.
    // Answering true for equals would break the ordering that the standard sorts rely on.
    EXPECT_FALSE(byScoreDescending(AuditRow{"a"}, AuditRow{"b"}, {}));

    QList<std::pair<QString, int>> pairs{{"plain", 1}, {"date", 2}, {"jumbled", 3}, {"date", 4}};
    sortPairsByText(pairs);
    EXPECT_EQ(pairs, (QList<std::pair<QString, int>>{{"date", 2}, {"date", 4}, {"jumbled", 3}, {"plain", 1}}));
}

// The launch fixture under another name, without the ActAsSelfCheckBuild member that
// Session23Starter has.
class Session23Model : public SelfCheckLaunchTest
{
};

// The switches for the runs are all given, so it is the build and not a missing switch that makes
// sessionWanted say no.
TEST_F(Session23Model, OutsideTheSelfCheckBuildNoRunIsWanted)
{
    arguments({"devSortScreenTest", "devNamesTest", "devFinishHiddenTest", "devHowItWorksTest", "devDropBoxTest",
               "devNamesBreak", "devNamesRepairTest"});
    for (const SessionTable &table : session23Tables())
        EXPECT_FALSE(sessionWanted(table)) << table.name.toStdString();
}

TEST_F(Session23Model, ANameIsStillOnlyWhereTheMemoHasExactlyThatDisplayName)
{
    make({memo("m1", "Porch Light 1", 1), memo("m2", "Porch Light 2", 2)});
    // Only m1 gets a display name. m2 has its title and nothing else, so it doesn't match an empty
    // name, and its own title Porch Light 2 doesn't count as a name still given either.
    app->songs().applyNames({{"m1", "Porch_Light_Verse"}});
    EXPECT_TRUE(nameIsStill("Porch_Light_Verse", "m1", app->songs()));
    EXPECT_FALSE(nameIsStill("Porch_Light", "m1", app->songs()));
    EXPECT_FALSE(nameIsStill("", "m2", app->songs())) << "no display name, even for an empty one";
    EXPECT_EQ(namesStillGiven({{"m1", "Porch_Light_Verse"}, {"m2", "Porch Light 2"}}, *app),
              (QMap<QString, QString>{{"m1", "Porch_Light_Verse"}}));
}

TEST_F(Session23Model, TheBusyRuleAnswersOnceEveryHeavyMemoIsHeard)
{
    // Made once and asked after each change, so the rule has to read the listener's counts at
    // every call and not when it is made.
    const std::function<bool()> rule = finishForcedBusyRule(*app);
    struct Case
    {
        int done;
        int total;
        bool busy;
    };
    // Busy needs a total above zero and a done count that has reached it. Without the first
    // condition 0 of 0 would be busy before anything was heard. The last case follows ones that
    // were busy, which shows that the answer isn't held on to.
    const Case cases[] = {
        {0, 0, false}, {4, 5, false}, {5, 5, true}, {6, 5, true}, {3, -1, false},
        // A new run starts its counts again: not busy until its own last memo.
        {0, 7, false},
    };
    for (const Case &c : cases) {
        test::fake(app->listener()).rawProgress.heavyDone = c.done;
        test::fake(app->listener()).rawProgress.heavyTotal = c.total;
        EXPECT_EQ(rule(), c.busy) << c.done << " of " << c.total;
    }
}

// ---- how-it-works ---------------------------------------------------------------------------------

TEST(Session23HowItWorks, TheRowIsPressedRightThenLeftThenInTheMiddle)
{
    // The outer places lie 20 in from the row's ends: 100 + 400 - 20 = 480 and 100 + 20 = 120. All
    // three are at half its height, 300 + 20 = 320.
    const QList<QPointF> places = keepTidyPressPlaces(QRectF(100, 300, 400, 40));
    EXPECT_EQ(places, QList<QPointF>({{480, 320}, {120, 320}, {300, 320}}));
}

TEST_F(Session23Model, TheSavedKeysGoBackAsTheyWereAbsentOnesIncluded)
{
    Defaults &defaults = Defaults::shared();
    // One key is absent and the other is there with the value false. The two states are easily
    // confused when read as a bool, so the end of the test asks contains() for both keys.
    defaults.remove("connectionsBannerHidden");
    defaults.setValue("soundsIntroSeen", false);
    const QList<KeptDefault> kept = keepDefaults(defaults, howItWorksKeptKeys());
    defaults.setValue("connectionsBannerHidden", true);
    defaults.setValue("soundsIntroSeen", true);
    putBackDefaults(defaults, kept);
    EXPECT_FALSE(defaults.contains("connectionsBannerHidden"));
    ASSERT_TRUE(defaults.contains("soundsIntroSeen"));
    EXPECT_FALSE(defaults.boolValue("soundsIntroSeen"));
}

TEST_F(Session23Model, WithoutAWindowThePressMakesNoClickAndFails)
{
    bool done = false;
    // Starts as true so that the false expected below must come from the press itself. In the same
    // way done shows that the coroutine ran to its end without waiting for an event loop.
    bool answer = true;
    // The flags are passed as parameters and not captured. The closure is gone after this
    // statement, while a coroutine keeps its parameters in its own frame.
    [](bool &d, bool &a) -> QCoro::Task<> {
        a = co_await pressKeepTidySwitch(nullptr);
        d = true;
    }(done, answer);
    EXPECT_TRUE(done);
    EXPECT_FALSE(answer);
}

// ---- drop box, sort screen, finish ------------------------------------------------------------

TEST(Session23DropBox, OnlyALibraryWithAnM4aMemoIsChecked)
{
    Memo wav = memo("w", "Take 1");
    wav.url = "/lib/Take 1.wav";
    Memo m4a = memo("m", "Take 2");
    // The ending is in capitals, so the match must ignore case. One such memo is enough, even
    // beside a wav.
    m4a.url = "/lib/Take 2.M4A";
    EXPECT_FALSE(libraryHoldsM4a({wav}));
    EXPECT_TRUE(libraryHoldsM4a({wav, m4a}));
    EXPECT_FALSE(libraryHoldsM4a({}));
}

TEST(Session23DropBox, TheArrivalNoteEndsWithTheLastToastOrNone)
{
    // Of several toasts only the last is told. With none, the note says so in words rather than
    // ending blank.
    EXPECT_TRUE(dropBoxArrivalNote(2, {}).endsWith("the sheet closed, toast none"));
    EXPECT_TRUE(dropBoxArrivalNote(2, {"1 added.", "2 added."}).endsWith("toast 2 added."));
    EXPECT_TRUE(dropBoxKeyboardNote(false).contains("Tab focus is off on this computer"));
}

TEST(Session23SortScreen, AMissingFrameIsMinusOneAndTheEmptyStateMustLieBelowTheCard)
{
    // A frame that wasn't found prints as -1, and the one that was is cut to a whole number, 412.8
    // to 412.
    EXPECT_EQ(homeOrderClaim(std::nullopt, 412.8),
              "the rest of Home is its empty state, under the card (card at -1, No memos yet at 412)");
    EXPECT_EQ(homeOrderClaim(120.6, std::nullopt),
              "the rest of Home is its empty state, under the card (card at 120, No memos yet at -1)");
    // Below means strictly below: 301 against 300 holds, an equal top doesn't. A missing card
    // counts as 9999, so an empty state at 500 is not under it and the check can't pass by
    // accident.
    EXPECT_TRUE(emptyStateBelowCard(300, 301));
    EXPECT_FALSE(emptyStateBelowCard(300, 300));
    EXPECT_FALSE(emptyStateBelowCard(std::nullopt, 500)) << "9999 stands in for a missing card";
}

TEST(Session23Finish, TheFinishTextAndTheOldWaysReadings)
{
    // The seconds are shown to one decimal, so 0.04 reads as 0.0, while -1 comes through as it is.
    EXPECT_EQ(finishCameText(-1, 0), "the finish came -1.0 s after the last memo was heard, with the computer busy from "
                                     "then on (the wait was asked 0 times)");
    EXPECT_TRUE(finishCameText(0.04, 3).startsWith("the finish came 0.0 s"));
    struct Case
    {
        bool done;
        double fraction;
        bool heard;
        double ring;
        bool stuck;
    };
    // The ring is 100 once done or heard is true, whatever the fraction; otherwise it is the
    // fraction times 100, so 0.995 gives 99.5. Stuck means a full ring while the work isn't done:
    // the first case is full but done, and 99.5 is not yet full.
    const Case cases[] = {
        {true, 0.2, false, 100, false},
        {false, 0.4, true, 100, true},
        {false, 0.995, false, 99.5, false},
        {false, 1.0, false, 100, true},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(oldWayRing(c.done, c.fraction, c.heard), c.ring);
        EXPECT_EQ(oldWayStuck(oldWayRing(c.done, c.fraction, c.heard), c.done), c.stuck);
    }
}

// ---- examples ------------------------------------------------------------------------------------

TEST_F(Session23Model, TheFirstPieceExamplesHoldForTheRealPassAndCatchWrongOnes)
{
    // The real pass goes first. If the examples refused that one too, the refusals below would
    // prove nothing.
    EXPECT_TRUE(firstPieceNameExamplesHold(app->songs()));
    struct Case
    {
        const char *what;
        SongNamingPass pass;
    };
    // Renames the songs that have the old name and notes that name by song id. The note has to be
    // made before the assignment, or it would hold the new name.
    const auto rename = [](QList<Song> &songs, const QString &from, const QString &to, QHash<QUuid, QString> &changed) {
        for (Song &s : songs)
            if (s.name == from) {
                changed.insert(s.id, s.name);
                s.name = to;
            }
    };
    // The first three passes rename the Orla song as they should and then do one thing wrong, so
    // each refusal has a single cause. The second gives the porch song its own name again: nothing
    // changes, yet it is reported as changed. The third gets the names right but takes a memo out
    // of a song.
    const Case cases[] = {
        {"the porch song renamed",
         [rename](QList<Song> &songs, const QHash<QString, QString> &) {
             QHash<QUuid, QString> changed;
             rename(songs, "Orla Vocal Melody Upbeat", "Orla", changed);
             rename(songs, "My porch song", "PorchLight", changed);
             return changed;
         }},
        {"the porch song reported as changed",
         [rename](QList<Song> &songs, const QHash<QString, QString> &) {
             QHash<QUuid, QString> changed;
             rename(songs, "Orla Vocal Melody Upbeat", "Orla", changed);
             rename(songs, "My porch song", "My porch song", changed);
             return changed;
         }},
        {"a memo moved",
         [rename](QList<Song> &songs, const QHash<QString, QString> &) {
             QHash<QUuid, QString> changed;
             rename(songs, "Orla Vocal Melody Upbeat", "Orla", changed);
             songs[1].memoIDs.removeLast();
             return changed;
         }},
        {"nothing renamed", [](QList<Song> &, const QHash<QString, QString> &) { return QHash<QUuid, QString>(); }},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(firstPieceNameExamplesHold(c.pass)) << c.what;
}

TEST_F(Session23Model, TheFiveListsAreReportedInOrder)
{
    runExamples(app->songs());
    QStringList names;
    // The prefix is 11 characters long, which is where the claim's name starts. It runs up to the
    // last hold, so what is left is the name without its result.
    for (const QString &line : log.lines())
        if (line.startsWith("Self test. "))
            names << line.mid(11, line.lastIndexOf(" hold: ") - 11);
    EXPECT_EQ(names, QStringList({"sort screen words examples", "drop box examples", "new recordings asked up front examples",
                                  "wild names examples", "a song takes its name from the first piece examples"}));
    // Goes through the same lines again for the results, since the names above were cut out
    // without them. Other log lines are passed over.
    for (const QString &line : log.lines()) {
        if (line.startsWith("Self test. ")) {
            EXPECT_TRUE(line.endsWith(" hold: true")) << line.toStdString();
        }
    }
}

} // namespace
} // namespace vellory::testing
