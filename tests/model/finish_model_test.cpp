// Finishing songs on the app model: finished marks with milestones and undo, the progress
// cache, the help-finish ideas taken into a song, the pick-to-finish prompt and the summary.
#include "model/notes/notes_model.h"
#include "model/finish/finish_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/connections/connections_model.h"
#include "model/navigation/navigation_model.h"
#include "model/parts/parts_model.h"
#include "study/pick_to_finish.h"

#include "model_fixture.h"
#include "support/fake_listener.h"
#include "model/songspage/songs_page_model.h"

namespace vellory::testing {
namespace {

// Each test builds its library through make() and then checks the live model, the progress.json on
// disk and the toast history side by side. A mark that reaches only one of them fails the test.
class FinishModelTest : public ModelTest
{
protected:
    void TearDown() override
    {
        ModelTest::TearDown();
    }

    // A fixture library of twelve songs of two memos each and two loose memos.
    AppModel &library()
    {
        QList<Memo> memos;
        QList<Song> songs;
        // Twelve songs run past the ten-song milestone and stay within the letters A to L. The a
        // memos use offsets 0 to 11, the b memos 20 to 31 and the loose ones 40 and 41, so no two
        // share an offset.
        for (int i = 0; i < 12; ++i) {
            const QString a = QStringLiteral("a%1").arg(i);
            const QString b = QStringLiteral("b%1").arg(i);
            memos << memo(a, QStringLiteral("Idea %1").arg(i), i) << memo(b, QStringLiteral("Take %1").arg(i), i + 20);
            songs << song(QStringLiteral("Song %1").arg(QChar(u'A' + i)), {a, b});
        }
        memos << memo("l1", "Chorus idea", 40) << memo("l2", "Loose two", 41);
        return make(memos, sortOf(songs, {"l1", "l2"}));
    }
    // The ID is worked out from the title library() gives the song, so both must build the title
    // the same way. nth(5) is Song F. The model is not asked, so a rename does not change the
    // result.
    static QUuid nth(int i) { return songID(QStringLiteral("Song %1").arg(QChar(u'A' + i))); }
    // Reads the file afresh on each call, so it shows what was written, not what the model holds.
    // The decoded value is dereferenced unchecked: call it only once a readable progress.json
    // exists.
    ProgressFile saved() { return *decodeStateJson<ProgressFile>(readData(QStringLiteral("progress.json"))); }
    // Counts exact matches over the whole history, so a toast shown twice counts as two even after
    // later toasts have replaced it.
    int toastsOf(const AppModel &m, const char *text) { return int(m.cornerCards().toastHistory().count(QString::fromUtf8(text))); }
};

TEST_F(FinishModelTest, MarkingShowsTheMilestoneOnceAndUndoTakesTheMarkBack)
{
    AppModel &m = library();
    FinishModel &f = m.finish();
    f.markFinished(nth(0));
    EXPECT_TRUE(m.finish().isFinished(nth(0)));
    EXPECT_EQ(m.cornerCards().toast(), QStringLiteral("First song finished. Nice."));
    EXPECT_EQ(saved().finished.size(), 1);
    EXPECT_TRUE(f.goldToShine().contains(nth(0)));

    // Undo takes back the mark in memory and on disk but leaves the milestone and the gold shine.
    // Keeping the milestone is what stops the toast from showing again when the song is marked a
    // second time below.
    m.songs().undo(); // Ctrl+Z
    EXPECT_FALSE(m.finish().isFinished(nth(0)));
    EXPECT_TRUE(saved().finished.isEmpty());
    EXPECT_EQ(saved().milestones, QStringList{"First song finished. Nice."}); // kept
    EXPECT_TRUE(f.goldToShine().contains(nth(0)));

    f.markFinished(nth(0));
    EXPECT_EQ(toastsOf(m, "First song finished. Nice."), 1);

    // Marking again changes nothing: no record, no undo step.
    const qsizetype steps = m.songs().undoStack().size();
    f.markFinished(nth(0));
    EXPECT_EQ(m.progress().finished.size(), 1);
    EXPECT_EQ(m.songs().undoStack().size(), steps);
}

TEST_F(FinishModelTest, MilestonesAtOneFiveAndTenEachOnce)
{
    AppModel &m = library();
    // The count passes 1, 5 and 10 on the way up, falls back to zero, then passes them all again.
    // The second climb must add no toast.
    for (int i = 0; i < 12; ++i)
        m.finish().markFinished(nth(i));
    for (int i = 0; i < 12; ++i)
        m.finish().markNotFinished(nth(i));
    for (int i = 0; i < 12; ++i)
        m.finish().markFinished(nth(i));
    EXPECT_EQ(toastsOf(m, "First song finished. Nice."), 1);
    EXPECT_EQ(toastsOf(m, "Five finished songs. Keep going."), 1);
    EXPECT_EQ(toastsOf(m, "Ten finished songs. Absolute weapon."), 1);
    // A milestone is stored as its own toast text, in the order reached, so changing the wording
    // of a toast also changes what the file has to match.
    EXPECT_EQ(m.progress().milestones,
              (QStringList{"First song finished. Nice.", "Five finished songs. Keep going.",
                           "Ten finished songs. Absolute weapon."}));
}

TEST_F(FinishModelTest, UnmarkWithUndoAndNothingToUnmark)
{
    AppModel &m = library();
    FinishModel &f = m.finish();
    const qsizetype steps = m.songs().undoStack().size();
    // Song D was not finished, so this call must add no undo step and must not even create the
    // progress file.
    f.markNotFinished(nth(3));
    EXPECT_EQ(m.songs().undoStack().size(), steps);
    EXPECT_FALSE(dataExists(QStringLiteral("progress.json")));

    f.markFinished(nth(3));
    f.markNotFinished(nth(3));
    EXPECT_FALSE(m.finish().isFinished(nth(3)));
    // Unmarking clears the gold shine, unlike undoing a mark, which leaves it.
    EXPECT_FALSE(f.goldToShine().contains(nth(3)));
    // The latest step is the unmark, so one undo brings the finished mark back rather than
    // removing it.
    m.songs().undo();
    EXPECT_TRUE(m.finish().isFinished(nth(3)));
    EXPECT_EQ(saved().finished.size(), 1);
}

TEST_F(FinishModelTest, AnotherVersionOfTheFileIsSetAsideNotOverwritten)
{
    const QByteArray v2 = R"({"version": 2, "finished": [], "milestones": ["x"]})";
    // Written before the model is built, so the model meets it on loading. The file is well-formed
    // JSON and differs in its version number.
    writeData(QStringLiteral("progress.json"), v2);
    AppModel &m = library();
    EXPECT_EQ(m.progress(), ProgressFile{});
    // The model starts from empty progress, and this first save writes a version 1 file under the
    // usual name. The old file must survive beside it byte for byte.
    m.finish().markFinished(nth(1));
    EXPECT_EQ(saved().version, 1);
    // The end of the set-aside name varies, so the file is found by wildcard. Exactly one is
    // expected, even though the model has both loaded and saved.
    const QStringList aside = QDir(dataFolder()).entryList({QStringLiteral("progress.json.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readData(aside.first()), v2);
}

TEST_F(FinishModelTest, ProgressIsCachedUntilACounterMoves)
{
    AppModel &m = library();
    FinishModel &f = m.finish();
    const FinishLine::Progress first = f.finishProgress(nth(0));
    EXPECT_FALSE(first.hasLyrics);
    f.finishProgress(nth(0));
    EXPECT_EQ(f.progressComputes(), 1);
    m.memoListArea().setSearch(QStringLiteral("blue")); // not one of the counters
    m.navigation().setShowingWrapped(true);
    f.finishProgress(nth(0));
    EXPECT_EQ(f.progressComputes(), 1);
    m.notes().setSongLyrics(QStringLiteral("Holding on"), nth(0)); // raises the naming revision
    EXPECT_TRUE(f.finishProgress(nth(0)).hasLyrics);
    EXPECT_EQ(f.progressComputes(), 2);
    // Another song is renamed, yet Song A is computed again: the cache goes by revision counters
    // for the whole model, not by what changed in the song asked about.
    m.songs().renameSong(nth(1), QStringLiteral("Renamed")); // the songs model's revision
    f.finishProgress(nth(0));
    EXPECT_EQ(f.progressComputes(), 3);
}

TEST_F(FinishModelTest, TakingAnIdeaSetsThePartAndMovesTheMemoInOneUndo)
{
    AppModel &m = library();
    FinishModel &f = m.finish();
    struct Case
    {
        const char *name;
        HelpFinish::Idea idea;
        const char *toast;
        // Memo IDs of Song A afterwards, in order: the memo taken in goes to the end.
        QStringList songAfter;
        // The part override expected for the memo, where nullopt means none may be written.
        std::optional<QString> part;
    };
    // In the first case the idea says "chorus" and the override is stored as "Chorus". In the
    // second the title "Chorus idea" already names the part, so no override is needed. In the
    // third a5 leaves Song F, and the toast names the song it came from.
    const Case cases[] = {
        {"loose memo for the chorus", {"l2", QStringLiteral("chorus"), std::nullopt, "Same key"}, "Added to Song A.",
         {"a0", "b0", "l2"}, QStringLiteral("Chorus")},
        {"a title that names the part writes no part", {"l1", QStringLiteral("Chorus"), std::nullopt, "Named chorus"},
         "Added to Song A.", {"a0", "b0", "l1"}, std::nullopt},
        {"memo of another song, no part", {"a5", std::nullopt, nth(5), "Sounds like this song"}, "Moved from Song F.",
         {"a0", "b0", "a5"}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The undo at the end of each pass must restore exactly this state, which also gives the
        // next case an untouched library.
        const SortState before = m.songs().state();
        f.applyHelpFinishIdea(c.idea, nth(0));
        EXPECT_EQ(m.cornerCards().toast(), QString::fromUtf8(c.toast));
        EXPECT_EQ(m.songs().state().songs.first().memoIDs, c.songAfter);
        EXPECT_FALSE(m.songs().state().looseIDs.contains(c.idea.memoID));
        EXPECT_EQ(m.songParts().partOverrides().contains(c.idea.memoID) ? std::optional<QString>(m.songParts().partOverrides().value(c.idea.memoID))
                                                            : std::nullopt,
                  c.part);
        // Undoes through the token on the toast, as its button would. This single step must revert
        // both the move and the part override.
        m.cornerCards().undoFromToast(*m.connectionsUI().toastAction()->token);
        EXPECT_EQ(m.songs().state(), before);
        EXPECT_FALSE(m.songParts().partOverrides().contains(c.idea.memoID));
    }
    // A memo or song that is not there: nothing at all.
    const qsizetype steps = m.songs().undoStack().size();
    f.applyHelpFinishIdea({"gone", QStringLiteral("Verse"), std::nullopt, "x"}, nth(0));
    f.applyHelpFinishIdea({"l1", QStringLiteral("Verse"), std::nullopt, "x"}, QUuid::createUuid());
    EXPECT_EQ(m.songs().undoStack().size(), steps);
}

TEST_F(FinishModelTest, NotThisOneRemovesTheCandidate)
{
    AppModel &m = library();
    FinishModel &f = m.finish();
    // Each call goes through helpFinishIdeas(), so calling it twice in a row also tests the cache:
    // two calls, one search.
    const auto chorusIdeas = [&] {
        QStringList ids;
        for (const auto &s : f.helpFinishIdeas(nth(0)).parts)
            if (s.part == QLatin1String("Chorus"))
                for (const auto &i : s.ideas)
                    ids.append(i.memoID);
        return ids;
    };
    EXPECT_EQ(chorusIdeas(), QStringList{"l1"}); // the loose memo its title names a chorus
    chorusIdeas();
    EXPECT_EQ(f.searches(), 1);
    // The reason text is left empty and the idea still goes away. Refusing also makes the next
    // call search again, and it is an undo step of its own.
    f.refuseIdea({"l1", QStringLiteral("Chorus"), std::nullopt, {}}, nth(0));
    EXPECT_TRUE(chorusIdeas().isEmpty());
    EXPECT_EQ(f.searches(), 2);
    m.songs().undo();
    EXPECT_EQ(chorusIdeas(), QStringList{"l1"});
    // A finished song gets no ideas, and neither does an ID that belongs to no song.
    m.finish().markFinished(nth(0));
    EXPECT_TRUE(f.helpFinishIdeas(nth(0)).isEmpty());
    EXPECT_TRUE(f.helpFinishIdeas(QUuid::createUuid()).isEmpty());
}

// A song of many unnamed takes in one key and tempo: its own takes fit it best, yet they are
// never offered to it, so they must not crowd the loose memo named for the part out.
TEST_F(FinishModelTest, ASongsOwnTakesDoNotCrowdOutTheLooseIdeaForAPart)
{
    QList<Memo> memos;
    QStringList takes;
    for (int i = 0; i < 6; ++i) {
        const QString id = QStringLiteral("t%1").arg(i);
        memos << memo(id, QStringLiteral("Take %1").arg(i), i);
        takes << id;
    }
    memos << memo("other1", "Other 1", 10) << memo("other2", "Other 2", 11) << memo("l1", "Verse idea", 20);
    AppModel &m = make(memos, sortOf({song("Porch", takes), song("Blue", {"other1", "other2"})}, {"l1"}));
    // Only the six takes get a key and tempo, all the same, which makes them the closest match to
    // their own song Porch.
    for (const QString &id : takes) {
        AnalysisResult analysis;
        analysis.key = QStringLiteral("G major");
        analysis.bpm = 96;
        test::fake(m.listener()).keptAnalysis().insert(id, analysis);
    }
    // The analyses were put straight into the fake, so the revision is raised by hand and the
    // cache dropped before ideas are asked for.
    ++test::fake(m.listener()).analysisRevision();
    m.finish().dropHelpFinishCache();
    QStringList verse;
    for (const auto &section : m.finish().helpFinishIdeas(songID("Porch")).parts)
        if (section.part == QLatin1String("Verse"))
            for (const auto &idea : section.ideas)
                verse << idea.memoID;
    EXPECT_EQ(verse, QStringList{"l1"});
}

TEST_F(FinishModelTest, PickToFinishIsOwedOnceAndSettled)
{
    AppModel &m = library();
    FinishModel &f = m.finish();
    Defaults &d = Defaults::shared();
    m.setScreen(Screen::songs);
    EXPECT_FALSE(f.pickToFinishDue()); // before the first full listen
    f.firstListenFinished();
    EXPECT_TRUE(d.boolValue(QString::fromLatin1(kPickToFinishDueKey)));
    // While the year in review is showing the prompt is held back but not used up: the done flag
    // stays false, and the prompt is due again once the review closes.
    m.navigation().setShowingWrapped(true);
    EXPECT_FALSE(f.pickToFinishDue());
    EXPECT_FALSE(d.boolValue(QString::fromLatin1(kPickToFinishDoneKey)));
    m.navigation().setShowingWrapped(false);
    EXPECT_TRUE(f.pickToFinishDue());
    // Showing the prompt settles it at once, before any song is picked, so it is not due again
    // even if no choice is made.
    f.showPickToFinishIfDue();
    EXPECT_TRUE(f.pickToFinish().showing());
    EXPECT_TRUE(d.boolValue(QString::fromLatin1(kPickToFinishDoneKey)));
    EXPECT_FALSE(f.pickToFinishDue());
    // One pick closes the prompt, puts the song in the strip, selects it and records it in the
    // pick-up store.
    f.pickSongToFinish(nth(2));
    EXPECT_FALSE(f.pickToFinish().showing());
    EXPECT_EQ(f.pickToFinish().stripSong(), nth(2));
    EXPECT_EQ(m.songs().selectedSongID(), nth(2));
    EXPECT_EQ(f.pickUpStore().picked(), nth(2));
}

// With a single song there is nothing to choose between, so the prompt is marked done without
// being shown, rather than held for later.
TEST_F(FinishModelTest, PickToFinishGivenUpWithOneSong)
{
    AppModel &m = make({memo("a", "a")}, sortOf({song("Only", {"a"})}));
    m.setScreen(Screen::songs);
    m.finish().firstListenFinished();
    EXPECT_FALSE(m.finish().pickToFinishDue());
    EXPECT_TRUE(Defaults::shared().boolValue(QString::fromLatin1(kPickToFinishDoneKey)));
}

TEST_F(FinishModelTest, LibrarySummaryKeepsNamesOutOfTheLog)
{
    AppModel &m = library();
    m.notes().setSongLyrics(QStringLiteral("secret words"), nth(0));
    m.finish().logLibrarySummary();
    const QStringList lines = log.lines();
    const auto summary = std::find_if(lines.begin(), lines.end(),
                                      [](const QString &l) { return l.startsWith(QLatin1String("Library summary.")); });
    ASSERT_NE(summary, lines.end());
    EXPECT_FALSE(summary->contains(QLatin1String("Song A")));
    EXPECT_TRUE(summary->contains(QLatin1String("hooks: 0")));
    // The all-time year in review follows, card by card, naming no song either.
    const auto wrapped = std::find_if(lines.begin(), lines.end(),
                                      [](const QString &l) { return l.startsWith(QLatin1String("Wrapped: ")); });
    ASSERT_NE(wrapped, lines.end());
    EXPECT_TRUE(wrapped->startsWith(QLatin1String("Wrapped: Your songwriting, wrapped. "))) << wrapped->toStdString();
    // Three separators mean four pieces of text on the one line.
    EXPECT_EQ(wrapped->count(QLatin1String(" | ")), 3);
    EXPECT_FALSE(wrapped->contains(QLatin1String("Song A"))) << wrapped->toStdString();
}

TEST_F(FinishModelTest, WeekCardOncePerIsoWeekAndOnThisDayClosedForTheDay)
{
    const QDateTime monday(QDate(2026, 6, 8), QTime(10, 0));
    // The clock is set before the model is built, so the week and the anniversary are reckoned
    // from this Monday.
    clock.setNow(monday);
    QList<Memo> memos{memo("new1", "Chorus idea"), memo("new2", "Riff"), memo("old", "Late night riff")};
    // The two new memos fall on Sunday and Saturday, in the ISO week before, yet the line counts
    // both: it looks back seven days, while the card itself is due by ISO week. Only new1 is in
    // Blue Sky, hence "1 went straight into".
    memos[0].date = monday.addDays(-1);
    memos[1].date = monday.addDays(-2);
    memos[2].date = monday.addYears(-1);
    AppModel &m = make(memos, sortOf({song("Blue Sky", {"new1"})}, {"new2", "old"}));
    FinishModel &f = m.finish();
    EXPECT_TRUE(m.weekCardDue());
    EXPECT_EQ(f.thisWeekLine(), QStringLiteral("2 new ideas this week. 1 went straight into Blue Sky."));
    f.markWeekShown();
    EXPECT_EQ(saved().weekShown, isoWeekKey(monday));
    ASSERT_TRUE(f.onThisDay());
    EXPECT_EQ(f.onThisDay()->line, QStringLiteral("A year ago today: Late night riff."));
    f.closeOnThisDay();
    EXPECT_FALSE(f.onThisDay());

    // A relaunch later that week: no week card; the next day On this day is back to its rule.
    clock.setNow(monday.addDays(2));
    // A second model over the same data folder learns from the saved weekShown that the card has
    // been shown.
    AppModel &again = make(memos, sortOf({song("Blue Sky", {"new1"})}, {"new2", "old"}));
    EXPECT_FALSE(again.weekCardDue());
    EXPECT_FALSE(again.finish().thisWeekLine());
    // On 15 June a new ISO week makes the card due, but the new memos are now eight and nine days
    // old, so there is no line. The saved key stays at the earlier week because nothing marked
    // this one shown.
    clock.setNow(monday.addDays(7));
    AppModel &nextWeek = make(memos, sortOf({song("Blue Sky", {"new1"})}, {"new2", "old"}));
    EXPECT_TRUE(nextWeek.weekCardDue());
    EXPECT_FALSE(nextWeek.finish().thisWeekLine()) << "no memo in the last seven days";
    EXPECT_EQ(nextWeek.progress().weekShown, isoWeekKey(monday));
}

TEST_F(FinishModelTest, SortingAgainCarriesAMarkOnlyToASongNotFinishedByTheWholeRule)
{
    // The time is fixed so that whole records can be compared: a carried mark must keep its
    // original time as well as its name.
    const auto rec = [](const char *key, const char *name) { return FinishedSong{songKey(songID(key)), name, minute(5)}; };
    struct Case
    {
        const char *name;
        QList<Song> before;
        QList<FinishedSong> finished;
        bool previewNew = false; // the new song counts as finished without a record
        QList<FinishedSong> expected;
    };
    const Song newSong{songID("S2"), "Summer idea", {}, {"a", "b", "c"}, {}};
    // A carry moves the record to the new song's key but keeps the old name, hence rec("S2",
    // "Summer"). The "SUMMER IDEA" record already finishes the new song by name, ignoring case, so
    // nothing moves. With two old songs, One shares a and b and carries first; Two shares c but
    // then finds the new song finished and keeps its own record.
    const Case cases[] = {
        {"a plain carry", {song("Summer", {"a", "b"})}, {rec("Summer", "Summer")}, false, {rec("S2", "Summer")}},
        {"the new song is finished by its name through a gone song's record",
         {song("Summer", {"a", "b"})},
         {rec("Gone", "SUMMER IDEA"), rec("Summer", "Summer")},
         false,
         {rec("Gone", "SUMMER IDEA"), rec("Summer", "Summer")}},
        {"the new song counts as finished without a record", {song("Summer", {"a"})}, {rec("Summer", "Summer")}, true,
         {rec("Summer", "Summer")}},
        {"a second old song finds the new one finished by the first carry",
         {song("One", {"a", "b"}), song("Two", {"c"})},
         {rec("One", "One"), rec("Two", "Two")},
         false,
         {rec("S2", "One"), rec("Two", "Two")}},
        {"no shared memo", {song("Winter", {"z"})}, {rec("Winter", "Winter")}, false, {rec("Winter", "Winter")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgressFile progress;
        progress.finished = c.finished;
        writeState(QStringLiteral("progress.json"), progress);
        AppModel &m = make({memo("a", "a"), memo("b", "b"), memo("c", "c"), memo("z", "z")}, sortOf({newSong}, {"z"}));
        if (c.previewNew)
            m.finish().previewFinished.insert(newSong.id);
        // Takes the songs as they were before sorting; the new song is already in the model. The
        // result must agree in memory and on disk, also where no mark moves.
        m.songsPage().carrySongExtras(c.before);
        EXPECT_EQ(m.progress().finished, c.expected);
        EXPECT_EQ(saved().finished, c.expected);
    }
}

} // namespace
} // namespace vellory::testing
