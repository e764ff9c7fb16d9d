// The warning about memos at risk in Voice Memos' Recently Deleted and their rescue: the
// wordings, when the warning is due, what the sheet shows per exporter phase, the timer on
// a hand-driven clock, and copies made through the real exporter into a picked folder.
#include "export/exporter.h"
#include "model/cornercards/corner_cards_model.h"
#include "fixtures/audio_fixtures.h"
#include "model/navigation/navigation_model.h"
#include "model/recentlydeleted/deleted_warning.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "model_fixture.h"
#include "support/fake_deleted_warning_windows.h"
#include "model/playing/playing_model.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

namespace vellory::testing {
namespace {

// A fixed UTC moment keeps the cases with fractions of a day exact, whatever the date and time
// zone of the machine.
const QDateTime kNow(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);

// Days are turned into milliseconds so that fractions count, and a negative number lies in the
// past. The 64-bit cast matters: 29.4 days are 2,540,160,000 ms, more than a 32-bit int holds.
QDateTime daysFromNow(double days) { return kNow.addMSecs(qint64(days * 86400.0 * 1000.0)); }

TEST(DeletedWarningTexts, CountsDaysAndPlaces)
{
    EXPECT_EQ(couldDisappearLine(239), "239 of your memos could disappear.");
    EXPECT_EQ(couldDisappearLine(1), "1 of your memos could disappear.");

    struct DaysCase
    {
        QList<QDateTime> dates;
        std::optional<QString> line;
    };
    // A memo is taken to last 30 days from its deletion, and the oldest date decides. Deleted 24
    // days ago leaves 6, whatever the newer date beside it says. At 29.4 days 0.6 is left, which
    // rounds to a day; at 29.6 days 0.4 is left, which rounds to none, so there is no line. A date
    // 0.49 days ahead rounds to 30 days, while 0.5 ahead would round to 31 and is refused.
    const DaysCase days[] = {
        {{daysFromNow(-24), kNow}, QStringLiteral("The first ones go in about 6 days.")},
        {{daysFromNow(-40)}, std::nullopt},
        {{}, std::nullopt},
        {{daysFromNow(-29)}, QStringLiteral("The first ones go in about a day.")},
        // More than 29.5 days old, or half a day or more ahead: no line.
        {{daysFromNow(-29.4)}, QStringLiteral("The first ones go in about a day.")},
        {{daysFromNow(-29.6)}, std::nullopt},
        {{daysFromNow(0.49)}, QStringLiteral("The first ones go in about 30 days.")},
        {{daysFromNow(0.5)}, std::nullopt},
    };
    // On a mismatch the message gives the seconds from now to the first date. The empty list
    // prints 0 instead, because `first()` may not be called on it.
    for (const DaysCase &c : days)
        EXPECT_EQ(daysLeftLine(c.dates, kNow), c.line) << (c.dates.isEmpty() ? 0 : kNow.secsTo(c.dates.first()));

    EXPECT_EQ(copyingLine(249, "Desktop"), "Copying 249 memos to Desktop. Your originals stay where they are.");
    EXPECT_EQ(copyingLine(1, "Backups"), "Copying 1 memo to Backups. Your originals stay where they are.");
    struct PlaceCase
    {
        qint64 count;
        QString place, line;
    };
    // The place picks the words before it: Desktop takes "on your", Documents and Music take "in
    // your", and a folder such as Backups follows a bare "in". The fallback "your folder" already
    // has its "your" and must not get a second one.
    const PlaceCase places[] = {
        {249, "Desktop", "249 memos are backed up on your Desktop."},
        {1, "Backups", "1 memo is backed up in Backups."},
        {3, "Documents", "3 memos are backed up in your Documents."},
        {2, "Music", "2 memos are backed up in your Music."},
        {2, "your folder", "2 memos are backed up in your folder."},
    };
    for (const PlaceCase &c : places)
        EXPECT_EQ(backedUpLine(c.count, c.place), c.line);
    EXPECT_EQ(notAllCopiedLine(2, 5), "2 of 5 memos were copied. The rest couldn't be. Try again, or pick another folder.");
    EXPECT_TRUE(recentlyDeletedWarningLine().contains("usually after 30 days"));
    // Without a path there is no name to give. With one, it is the folder around "Vellory Songs"
    // that is named, since that is the folder the user picked.
    EXPECT_EQ(copiesPlace(std::nullopt), "your folder");
    EXPECT_EQ(copiesPlace(QStringLiteral("/home/ann/Desktop/Vellory Songs")), "Desktop");

    EXPECT_TRUE(deletedWarningExamplesHold());
    EXPECT_TRUE(rescueTextExamplesHold());
}

TEST(DeletedWarningTexts, DueAfterTenMinutesThenDailyAtMostFourTimes)
{
    struct Case
    {
        const char *what;
        qint64 shown;
        std::optional<double> lastShownDaysAgo;
        double counted;
        bool countedBefore;
        bool due;
    };
    // The first showing needs 600 counted seconds, or 60 when an earlier launch had already begun
    // counting. A reminder needs 60 counted seconds and a full day since the last showing, and
    // after four showings nothing is due. A reminder whose last date is missing stays quiet
    // however much time was counted.
    const Case cases[] = {
        {"first, just short of ten minutes", 0, std::nullopt, 599.75, false, false},
        {"first, at ten minutes", 0, std::nullopt, 600, false, true},
        {"first in a later launch, a minute", 0, std::nullopt, 60, true, true},
        {"first in a later launch, under a minute", 0, std::nullopt, 59.75, true, false},
        {"reminder an hour after", 1, 1.0 / 24, 600, false, false},
        {"reminder exactly a day after", 1, 1, 60, false, true},
        {"reminder a day after, under a minute counted", 2, 1, 59.75, false, false},
        {"reminder with no last showing stored", 3, std::nullopt, 600, false, false},
        {"after four showings", 4, 5, 6000, false, false},
    };
    for (const Case &c : cases) {
        DeletedWarningDue due;
        due.shown = c.shown;
        if (c.lastShownDaysAgo)
            due.lastShown = daysFromNow(-*c.lastShownDaysAgo);
        due.countedSeconds = c.counted;
        due.countedBefore = c.countedBefore;
        due.now = kNow;
        EXPECT_EQ(deletedWarningIsDue(due), c.due) << c.what;
    }
}

// The deletion date may be absent. Such a memo still counts as at risk, but it has nothing to add
// to the line about the days left.
Memo atRisk(const QString &id, std::optional<QDateTime> deletedAt)
{
    Memo m = memo(id, id, 0);
    m.recentlyDeleted = true;
    m.deletedAt = deletedAt;
    return m;
}

TEST(DeletedWarningTexts, TheLookFollowsThePhase)
{
    using Phase = Exporter::Phase;
    RecentlyDeleted::Listing two;
    // The two memos give the heading its 2, while the days line rests on the dated one alone: 30
    // less 24 leaves 6.
    two.notRescued = {atRisk("a", daysFromNow(-24)), atRisk("b", std::nullopt)};
    two.all = two.notRescued;
    RecentlyDeleted::Listing safe;
    safe.rescued = {atRisk("a", std::nullopt), atRisk("b", std::nullopt), atRisk("c", std::nullopt)};
    safe.all = safe.rescued;
    // A skipped memo counts as backed up: 2 written and 1 skipped make 3 of 3. In the partial copy
    // 1 written and 1 skipped make 2 of 3, with one error.
    ExportSummary clean;
    clean.total = 3;
    clean.written = 2;
    clean.skipped = 1;
    ExportSummary partial = clean;
    partial.written = 1;
    partial.errors = 1;
    // No error is counted here, yet 1 written and 1 skipped are 2 of 3. The destination's failure
    // has to keep this summary from passing as a clean copy.
    ExportSummary full = clean;
    full.written = 1;
    full.destinationFailure = ErrorKind::noSpace;
    const std::optional<QString> desktop = QStringLiteral("/home/ann/Desktop/Vellory Songs");
    struct Case
    {
        const char *what;
        Phase phase;
        RecentlyDeleted::Listing memos;
        DeletedWarningLook look;
    };
    // While copying, the numbers come from the exporter's phase and not from the listing: 249 is
    // shown although two memos are listed. Choosing a folder looks the same as the warning, so the
    // sheet does not change behind the panel. With an idle exporter and nothing at risk the count
    // comes from the rescued memos, and "Show in Files" is left out.
    const Case cases[] = {
        {"warning", Phase::idle(), two,
         {true, "2 of your memos could disappear.", recentlyDeletedWarningLine(),
          QStringLiteral("The first ones go in about 6 days."), std::nullopt,
          {"Remind me tomorrow", "Save copies now"}}},
        {"choosing still warns", Phase::choosing(std::nullopt), two,
         {true, "2 of your memos could disappear.", recentlyDeletedWarningLine(),
          QStringLiteral("The first ones go in about 6 days."), std::nullopt,
          {"Remind me tomorrow", "Save copies now"}}},
        {"copying", Phase::running(183, 249), two,
         {false, "Backing these up.", "Copying 249 memos to Desktop. Your originals stay where they are.", std::nullopt,
          QStringLiteral("183 of 249"), {}}},
        {"copying nothing yet", Phase::running(0, 0), two,
         {false, "Backing these up.", "Copying 0 memos to Desktop. Your originals stay where they are.", std::nullopt,
          QStringLiteral("0 of 0"), {}}},
        {"clean copy", Phase::finished(clean), safe,
         {false, "All safe.", "3 memos are backed up on your Desktop.", std::nullopt, std::nullopt,
          {"Show in Files", "Done"}}},
        {"copy with an error", Phase::finished(partial), two,
         {false, "Not all of them.",
          "2 of 3 memos were copied. The rest couldn't be. Try again, or pick another folder.", std::nullopt,
          std::nullopt, {"Show in Files", "Done"}}},
        {"a disk that filled", Phase::finished(full), two,
         {false, "Not all of them.",
          "2 of 3 memos were copied. The rest couldn't be. Try again, or pick another folder.", std::nullopt,
          std::nullopt, {"Show in Files", "Done"}}},
        {"nothing at risk", Phase::idle(), safe,
         {false, "All safe.", "3 memos from Recently Deleted are backed up.", std::nullopt, std::nullopt, {"Done"}}},
    };
    for (const Case &c : cases) {
        // The fields are compared one by one so that a failure names the part of the look that is
        // wrong, together with its case.
        const DeletedWarningLook look = deletedWarningLook(c.phase, desktop, c.memos, kNow);
        EXPECT_EQ(look.warns, c.look.warns) << c.what;
        EXPECT_EQ(look.heading, c.look.heading) << c.what;
        EXPECT_EQ(look.line, c.look.line) << c.what;
        EXPECT_EQ(look.extra, c.look.extra) << c.what;
        EXPECT_EQ(look.progress, c.look.progress) << c.what;
        EXPECT_EQ(look.buttons, c.look.buttons) << c.what;
    }
}

// ---- the timer ---------------------------------------------------------------------------

class DeletedWarningTimerTest : public ModelTest
{
protected:
    // One kept memo and one deleted ten days ago that no rescue file mentions, so exactly one is
    // at risk. The screen is set to the songs because the timer does not count on the others the
    // tests use.
    AppModel &startWithMemoAtRisk()
    {
        AppModel &m = make({memo("m1", "Kept", 0), atRisk("d1", clock.now().addDays(-10))});
        m.setScreen(Screen::songs);
        m.recentlyDeleted().setIncludedDeletedCount(1);
        return m;
    }
    // Fractions are wanted here: 599.75 becomes 599,750 ms, a quarter second short of the ten
    // minutes.
    void seconds(double s) { clock.advance(qint64(s * 1000)); }
    // Read from the stored defaults and not from the model, so the tests check the count that a
    // later launch would find.
    qint64 shown() const { return Defaults::shared().integerValue(QStringLiteral("deletedWarningShown")); }
};

TEST_F(DeletedWarningTimerTest, ComesAfterTenMinutesOnTheMainPagesAndAgainADayLater)
{
    AppModel &m = startWithMemoAtRisk();
    m.recentlyDeleted().startDeletedWarningTimer();
    // Time on another screen does not count.
    m.setScreen(Screen::greeting);
    // Fifteen minutes on the greeting are more than the whole first wait. Had they counted, the
    // warning would be up well before the 599.75 s below have passed.
    seconds(900);
    m.setScreen(Screen::songs);
    seconds(599.75);
    EXPECT_FALSE(m.recentlyDeleted().showingDeletedWarning());
    seconds(0.25);
    ASSERT_TRUE(m.recentlyDeleted().showingDeletedWarning());
    EXPECT_EQ(shown(), 1);
    EXPECT_TRUE(log.contains("Recently Deleted warning: shown (1 of 4)"));
    // This stored flag is what lets a later launch wait one minute instead of ten.
    EXPECT_TRUE(Defaults::shared().boolValue(QStringLiteral("deletedWarningCounting")));

    m.recentlyDeleted().askAgainTomorrow();
    EXPECT_FALSE(m.recentlyDeleted().showingDeletedWarning());
    seconds(3600);
    EXPECT_FALSE(m.recentlyDeleted().showingDeletedWarning()) << "an hour later is too soon";
    // The hour just counted is far more than a reminder's minute, so only the date held the
    // warning back. Moving the date on by a day is enough for the next quarter second to bring it.
    clock.setNow(clock.now().addSecs(86400));
    seconds(0.25);
    EXPECT_TRUE(m.recentlyDeleted().showingDeletedWarning());
    EXPECT_EQ(shown(), 2);

    // A second start in the same process starts nothing more.
    m.recentlyDeleted().askAgainTomorrow();
    // A second timer would leave another call pending on the clock, so an unchanged number shows
    // that the repeated start did nothing.
    const int pending = clock.pendingCount();
    m.recentlyDeleted().startDeletedWarningTimer();
    EXPECT_EQ(clock.pendingCount(), pending);
}

TEST_F(DeletedWarningTimerTest, ALaterLaunchWaitsOneMinuteWhenCountingBeganBefore)
{
    // Stored before the model is made, the way an earlier launch would have left it.
    Defaults::shared().setValue(QStringLiteral("deletedWarningCounting"), true);
    AppModel &m = startWithMemoAtRisk();
    m.recentlyDeleted().startDeletedWarningTimer();
    seconds(59.75);
    EXPECT_FALSE(m.recentlyDeleted().showingDeletedWarning());
    seconds(0.25);
    EXPECT_TRUE(m.recentlyDeleted().showingDeletedWarning());
}

TEST_F(DeletedWarningTimerTest, ADueWarningWaitsForAClearScreen)
{
    Defaults::shared().setValue(QStringLiteral("deletedWarningCounting"), true);
    AppModel &m = startWithMemoAtRisk();
    test::FakeDeletedWarningWindows windows(m.recentlyDeleted());
    // References to the fake's own switches, so that the covers below flip what the model is told
    // and not a copy.
    bool &settingsKey = windows.settingsKey;
    bool &touring = windows.touring;
    m.recentlyDeleted().startDeletedWarningTimer();
    struct Cover
    {
        const char *what;
        std::function<void(bool)> set;
    };
    const Cover covers[] = {
        {"an app menu", [&](bool on) { m.navigation().setMenuOpen(on); }},
        {"an attached sheet", [&](bool on) { m.navigation().setSheetAttached(on); }},
        {"the Settings window is key", [&](bool on) { settingsKey = on; }},
        {"a running tour", [&](bool on) { touring = on; }},
        {"the recap", [&](bool on) { m.navigation().setShowingWhatHappened(on); }},
        {"the connections intro", [&](bool on) { m.navigation().setIntroUp(on); }},
    };
    // Half of the minute that is needed, counted before the first cover goes up.
    seconds(30);
    for (const Cover &c : covers) {
        c.set(true);
        // Read once the cover is up. The number has to rise during the next 60 s, which shows that
        // the warning was due and held back, and not merely still counting.
        const int waits = m.recentlyDeleted().deletedWarningWaits();
        seconds(60);
        EXPECT_FALSE(m.recentlyDeleted().showingDeletedWarning()) << c.what;
        EXPECT_GT(m.recentlyDeleted().deletedWarningWaits(), waits) << c.what;
        // No time passes between taking one cover off and putting the next one on, so the warning
        // gets no gap to slip through until the loop is over.
        c.set(false);
    }
    // The 30 s before the covers and this quarter second do not make a minute. Time under a cover
    // therefore counts, and it is only the showing that waits.
    seconds(0.25);
    EXPECT_TRUE(m.recentlyDeleted().showingDeletedWarning()) << "the first tick after it clears";
}

TEST_F(DeletedWarningTimerTest, EndsAfterTheFourthShowingOrOnceEverythingIsSaved)
{
    // Three showings with the last one two days back: the next is a reminder, due after one
    // counted minute, and also the fourth and last.
    Defaults::shared().setValue(QStringLiteral("deletedWarningShown"), 3);
    Defaults::shared().setValue(QStringLiteral("deletedWarningLastShown"), clock.now().addDays(-2));
    AppModel &m = startWithMemoAtRisk();
    m.recentlyDeleted().startDeletedWarningTimer();
    seconds(60);
    EXPECT_TRUE(m.recentlyDeleted().showingDeletedWarning());
    EXPECT_TRUE(log.contains("Recently Deleted warning: shown (4 of 4)"));
    EXPECT_TRUE(m.recentlyDeleted().deletedWarningTimerEnded());

    // The first app goes before a second one is made on the same defaults, as in a relaunch. The
    // count is put back to 0 so that the saved flag alone can end the timer.
    app.reset();
    Defaults::shared().setValue(QStringLiteral("deletedWarningShown"), 0);
    Defaults::shared().setValue(QStringLiteral("deletedWarningSaved"), true);
    AppModel &again = startWithMemoAtRisk();
    again.recentlyDeleted().startDeletedWarningTimer();
    seconds(3600);
    EXPECT_FALSE(again.recentlyDeleted().showingDeletedWarning());
    EXPECT_TRUE(again.recentlyDeleted().deletedWarningTimerEnded());
}

TEST_F(DeletedWarningTimerTest, NothingCountsWithoutAMemoAtRisk)
{
    AppModel &m = startWithMemoAtRisk();
    // The only deleted memo is marked as backed up before the timer starts. Twice the first wait
    // then passes without a warning, and the counting flag is not stored either, so this time does
    // not shorten the wait of a later launch.
    m.recentlyDeleted().setRescued(RescueFile{1, {QStringLiteral("d1")}, std::nullopt});
    m.recentlyDeleted().startDeletedWarningTimer();
    seconds(1200);
    EXPECT_FALSE(m.recentlyDeleted().showingDeletedWarning());
    EXPECT_FALSE(Defaults::shared().contains(QStringLiteral("deletedWarningCounting")));
}

// ---- the rescue --------------------------------------------------------------------------

class RescueTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        ASSERT_TRUE(recordings.isValid());
        ASSERT_TRUE(picked.isValid());
    }
    void TearDown() override
    {
        // The folder chooser set in `start` captures this fixture, so it is taken away before the
        // base class tears down. The app may already be gone, as it is after the test that resets
        // it in a loop.
        if (app)
            app->playing().songExporter().chooseFolder = nullptr;
        ModelTest::TearDown();
    }
    // A library of one kept memo and `deleted` memos in Recently Deleted, each a short tone
    // file in the Recordings folder; the folder panel hands back `picked`.
    AppModel &start(int deleted)
    {
        // The kept memo has a file in the folder too. With three deleted memos there are four
        // recordings, and a rescue has to copy three of them.
        QList<Memo> memos;
        Memo kept = memo("m1", "Kept", 0);
        kept.url = tone("m1");
        memos << kept;
        for (int i = 1; i <= deleted; ++i) {
            Memo d = atRisk(QStringLiteral("d%1").arg(i), clock.now().addDays(-i));
            d.title = QStringLiteral("Gone %1").arg(i);
            d.date = clock.now().addDays(-40 + i);
            d.url = tone(d.id);
            memos << d;
        }
        AppModel &m = make(memos);
        m.setFolder(recordings.path());
        m.setScreen(Screen::songs);
        // `chosen` is read when the panel is asked, not here, so a test may still change it after
        // `start`. An empty value stands for a cancelled panel.
        m.playing().songExporter().chooseFolder = [this](const QString &) { return chosen; };
        // Taken once the tones are all written, so that any later difference comes from the
        // rescue.
        before = fixtures::folderSnapshot(recordings.path());
        return m;
    }
    // A failed write is reported with EXPECT because ASSERT returns without a value and cannot be
    // used in a function that returns one.
    QString tone(const QString &id)
    {
        const QString path = recordings.filePath(id + QStringLiteral(".wav"));
        EXPECT_TRUE(fixtures::writeTone(path, 440, 0.2));
        return path;
    }
    // Runs the event loop for up to 20 s, since the real exporter does not work on the hand-driven
    // clock. A copy that failed also ends as finished, so callers look at the summary or at the
    // saved file as well.
    bool copyEnds() const
    {
        return QTest::qWaitFor([this] { return app->playing().songExporter().phase().kind == Exporter::Phase::Kind::finished; },
                               20000);
    }
    // The result is dereferenced unchecked, so this is for use once rescued.json has been written.
    RescueFile savedFile() const { return *decodeStateFile<RescueFile>(readData("rescued.json"), "rescued.json"); }

    QTemporaryDir recordings;
    QTemporaryDir picked;
    // Takes its value from `picked`, which must therefore be declared first.
    std::optional<QString> chosen = picked.path();
    QStringList before;
};

TEST_F(RescueTest, SavingCopiesRecordsTheMemosAndTheFolder)
{
    AppModel &m = start(3);
    m.recentlyDeleted().rescueRecentlyDeleted();
    EXPECT_TRUE(m.recentlyDeleted().showingDeletedWarning()) << "the warning shows the copy";
    // The memos of the copy under way are listed while it runs and the list is emptied when it
    // ends. They go into the saved file only after that.
    EXPECT_EQ(m.recentlyDeleted().rescuing(), (QStringList{"d1", "d2", "d3"}));
    ASSERT_TRUE(copyEnds());
    EXPECT_TRUE(m.recentlyDeleted().rescuing().isEmpty());
    const RescueFile file = savedFile();
    EXPECT_EQ(file.ids, (QStringList{"d1", "d2", "d3"}));
    EXPECT_EQ(file.folder, QDir(picked.path()).filePath("Vellory Songs"));
    EXPECT_EQ(m.recentlyDeleted().rescued(), file);
    EXPECT_TRUE(Defaults::shared().boolValue(QStringLiteral("deletedWarningSaved")));
    EXPECT_TRUE(log.contains("Rescue: 3 Recently Deleted memos backed up"));
    // The exporter's phase, its last folder and the model's listing are put together here as the
    // sheet needs them, to show that the real parts agree on the outcome.
    EXPECT_EQ(DeletedWarningLook(deletedWarningLook(m.playing().songExporter().phase(), m.playing().songExporter().lastRoot(),
                                                    m.recentlyDeleted().recentlyDeletedMemos(), clock.now()))
                  .heading,
              "All safe.");
    int copies = 0;
    // The body counts before `next()` steps on, so the total is the number of files, with the
    // subfolders included.
    for (QDirIterator it(QDir(picked.path()).filePath("Vellory Songs"), QDir::Files, QDirIterator::Subdirectories);
         it.hasNext(); it.next())
        ++copies;
    EXPECT_EQ(copies, 3);
    EXPECT_EQ(fixtures::folderSnapshot(recordings.path()), before) << "the Recordings folder is only read";

    m.recentlyDeleted().closeDeletedWarning();
    EXPECT_FALSE(m.recentlyDeleted().showingDeletedWarning());
    // Closing the sheet also puts the finished exporter back to idle. Left as finished, it would
    // refuse the next rescue, as a later test shows.
    EXPECT_EQ(m.playing().songExporter().phase().kind, Exporter::Phase::Kind::idle);
}

TEST_F(RescueTest, OnlyTheMemosNotBackedUpAreCopiedAndTheFileKeepsItsVersion)
{
    // Written before the model is made, so that it is there to be read at launch. It has no folder
    // and a version other than the 1 used elsewhere, which makes it visible if either is
    // mishandled.
    writeData("rescued.json", R"({"ids": ["d1", "d2"], "version": 2})");
    AppModel &m = start(3);
    EXPECT_EQ(m.recentlyDeleted().rescued().folder, std::nullopt);
    m.recentlyDeleted().rescueRecentlyDeleted();
    EXPECT_EQ(m.recentlyDeleted().rescuing(), QStringList{"d3"});
    ASSERT_TRUE(copyEnds());
    // The new id joins the two old ones, the version stays 2, and the folder that was missing is
    // filled in.
    const RescueFile file = savedFile();
    EXPECT_EQ(file.version, 2);
    EXPECT_EQ(file.ids, (QStringList{"d1", "d2", "d3"}));
    EXPECT_TRUE(file.folder.has_value());
    EXPECT_TRUE(readData("rescued.json").contains("\"folder\""));
}

TEST_F(RescueTest, TheBadgeCopiesARescuedMemoAgainWithoutTheWarning)
{
    writeData("rescued.json", R"({"folder": "/old/Vellory Songs", "ids": ["d1"], "version": 1})");
    AppModel &m = start(1);
    // The only deleted memo, already listed as rescued. Asked for by itself it is copied all the
    // same, where the rescue of the whole list would leave it out.
    m.recentlyDeleted().rescueMemo(m.recentlyDeleted().recentlyDeletedMemos().all.first());
    EXPECT_FALSE(m.recentlyDeleted().showingDeletedWarning());
    ASSERT_TRUE(copyEnds());
    // The id was there before and must not be listed twice, while the folder becomes that of the
    // newest copy.
    EXPECT_EQ(savedFile().ids, QStringList{"d1"});
    EXPECT_EQ(savedFile().folder, QDir(picked.path()).filePath("Vellory Songs"));
}

TEST_F(RescueTest, NothingIsRememberedWhenTheCopyCannotHappen)
{
    struct Case
    {
        const char *what;
        std::function<void(AppModel &)> arrange;
        bool toast;
    };
    // The first two cases stop at the folder and say nothing in a toast. The third is turned away
    // because the exporter is not free, and that one is explained to the user.
    const Case cases[] = {
        {"the panel is cancelled", [this](AppModel &) { chosen.reset(); }, false},
        {"the place is inside the Recordings folder", [this](AppModel &) { chosen = recordings.path(); }, false},
        {"an export still shows its result",
         [](AppModel &m) { m.playing().songExporter().setPhase(Exporter::Phase::finished({})); }, true},
    };
    for (const Case &c : cases) {
        // The case before may have emptied or redirected this, so each one starts from the good
        // folder.
        chosen = picked.path();
        AppModel &m = start(2);
        c.arrange(m);
        m.recentlyDeleted().rescueRecentlyDeleted();
        EXPECT_TRUE(m.recentlyDeleted().rescuing().isEmpty()) << c.what;
        EXPECT_FALSE(m.recentlyDeleted().showingDeletedWarning()) << c.what;
        EXPECT_TRUE(m.recentlyDeleted().rescued().ids.isEmpty()) << c.what;
        EXPECT_FALSE(dataExists("rescued.json")) << c.what;
        // Comparing with the text yields true or false, so one line checks both that the toast
        // comes where it is expected and that it stays away elsewhere.
        EXPECT_EQ(m.cornerCards().toast() == QStringLiteral("Finish the export under way first."), c.toast) << c.what;
        if (c.toast) {
            clock.advance(3000);
            EXPECT_FALSE(m.cornerCards().toast().has_value()) << "the toast goes after 3 s";
        }
        EXPECT_EQ(fixtures::folderSnapshot(recordings.path()), before) << c.what;
        // `m` refers into the app, so the reset has to be the last step of the round. The next
        // `start` then builds a new app on the same data.
        app.reset();
    }
}

TEST_F(RescueTest, AFolderThatTakesNoCopiesGivesNotAllOfThemAndNothingCounts)
{
    AppModel &m = start(2);
    // "Vellory Songs" there is a file: no folder can be made (as on a full or read-only disk).
    ASSERT_TRUE(fixtures::writeTextFile(QDir(picked.path()).filePath("Vellory Songs")));
    m.recentlyDeleted().rescueRecentlyDeleted();
    ASSERT_TRUE(copyEnds());
    // The copy does run to its end, but with errors. That is enough to keep both memos out of the
    // saved file and the saved flag unset, so the timer would go on warning.
    EXPECT_GT(m.playing().songExporter().phase().summary.errors, 0);
    EXPECT_TRUE(m.recentlyDeleted().rescued().ids.isEmpty());
    EXPECT_FALSE(dataExists("rescued.json"));
    EXPECT_FALSE(Defaults::shared().boolValue(QStringLiteral("deletedWarningSaved")));
    EXPECT_EQ(deletedWarningLook(m.playing().songExporter().phase(), m.playing().songExporter().lastRoot(),
                                 m.recentlyDeleted().recentlyDeletedMemos(), clock.now())
                  .heading,
              "Not all of them.");
    // Closing the results puts the exporter away; the memos are still at risk.
    m.recentlyDeleted().askAgainTomorrow();
    EXPECT_EQ(m.playing().songExporter().phase().kind, Exporter::Phase::Kind::idle);
    EXPECT_EQ(m.recentlyDeleted().recentlyDeletedMemos().notRescued.size(), 2);
}

} // namespace
} // namespace vellory::testing
