// Playing memos, chapter jumps, seeking, the toast and corner card, and share copies.
#include "model_fixture.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/navigation/navigation_model.h"
#include "export/exporter.h"
#include "model/takes/goodbits_model.h"
#include "platform/temp_folder.h"
#include "songs/safe_file_name.h"
#include "model/playing/playing_model.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include "support/started_under_mask.h"

#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

namespace vellory::testing {
namespace {

// Playing, sharing, exporting and corner cards are driven here through the whole app model, with a
// fake player and listener in place of real sound. withFiles writes a small file for each memo,
// makes the model and gives it the folder, since sharing yields nothing without one. The player's
// position is set by hand, and time moves when a test advances the clock, so timed steps are
// checked to the millisecond. Share copies are coroutines, and the tests run each to its end
// before looking at the disk.
class PlayingTest : public ModelTest
{
protected:
    // A model with a library folder holding one file per memo.
    AppModel &withFiles(QList<Memo> memos, const std::optional<SortState> &sort = std::nullopt)
    {
        // The file is named by the memo's id but keeps the suffix of the url it came with, so a
        // memo given "/x/d.qta" becomes d.qta in the folder. The id in the contents lets a test
        // tell whose recording a copy holds.
        for (Memo &m : memos) {
            QFile file(recordings.filePath(m.id + QStringLiteral(".") + QFileInfo(m.url).suffix()));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("sound of " + m.id.toUtf8());
            m.url = file.fileName();
        }
        // The urls are rewritten before the model is made, so the memos it holds already point at
        // files that exist. The returned reference is good until app is reset.
        AppModel &model = make(memos, sort);
        model.setFolder(recordings.path());
        return model;
    }
    QTemporaryDir recordings;
};

TEST_F(PlayingTest, PlayingTogglesAndKeepsTheNewMarkOfTheMemoJustPlayed)
{
    AppModel &m = withFiles({memo("a", "A"), memo("b", "B")});
    // Marking the memo as arrived makes it unseen, which its first play needs to make it the newly
    // played one. That play ends the unseen state but sets newlyPlayed, so the two marks are
    // checked apart.
    m.newMemos().markArrived({"a"}, clock.now());
    const Memo a = m.songs().memos().value("a");
    const Memo b = m.songs().memos().value("b");

    m.playing().play(a);
    EXPECT_EQ(m.playing().playingMemo()->id, "a");
    EXPECT_TRUE(m.player().playing());
    EXPECT_EQ(m.playing().newlyPlayed(), "a");
    EXPECT_FALSE(m.newMemos().isUnseen("a"));

    m.playing().play(a); // the memo playing pauses, and its new mark stays
    EXPECT_FALSE(m.player().playing());
    EXPECT_EQ(m.playing().newlyPlayed(), "a");
    m.playing().play(a);
    EXPECT_TRUE(m.player().playing());

    m.playing().play(b); // a memo seen before clears it
    EXPECT_EQ(m.playing().newlyPlayed(), std::nullopt);
    EXPECT_EQ(m.playing().playingMemo()->id, "b");
}

TEST_F(PlayingTest, AGoodBitPlaysFromItsStartAndPlayingIsPausedWhenItsMemoIsTakenOut)
{
    AppModel &m = withFiles({memo("a", "A", 0, 240), memo("b", "B")});
    GoodBitRecord record;
    // The better bit is the later one, so a start at 90 shows the choice goes by score (0.9 over
    // 0.7) and not by place in the memo.
    record.bits = {GoodBit{40, 60, 0.7}, GoodBit{90, 110, 0.9}};
    test::fake(m.listener()).goodBits().insert("a", record);
    const Memo a = m.songs().memos().value("a");

    m.goodBitsModel().playGoodBit(a);
    EXPECT_EQ(m.player().currentID(), "a");
    EXPECT_TRUE(m.player().playing());
    EXPECT_EQ(m.player().currentTime(), 90) << "the best bit";

    // The memo taken out is the one playing, so the player has to stop with it.
    m.goodBitsModel().removeMemos({"a"});
    EXPECT_FALSE(m.player().playing());
}

TEST_F(PlayingTest, AMemoThatCannotBeOpenedSaysSoForThreeSeconds)
{
    AppModel &m = withFiles({memo("a", "A")});
    QCoro::waitFor(m.launch());
    Memo gone = memo("gone", "Gone");
    // This path lies in the folder, but withFiles never saw the memo, so no file is there and the
    // play fails.
    gone.url = recordings.filePath("gone.m4a");
    m.playing().play(gone);
    EXPECT_EQ(m.cornerCards().toast(), "I couldn't play this memo.");
    // The toast is still up at 2999 ms and gone at 3000 ms, which pins both sides of the limit.
    clock.advance(2999);
    EXPECT_TRUE(m.cornerCards().toast().has_value());
    clock.advance(1);
    EXPECT_EQ(m.cornerCards().toast(), std::nullopt);
}

TEST_F(PlayingTest, ChapterJumpsAndSeeking)
{
    Memo long1 = memo("a", "Long", 0, 90);
    AppModel &m = withFiles({long1, memo("short", "Short", 1, 0.3), memo("ten", "Ten", 2, 10)});
    test::fake(m.listener()).keptChapters().insert("a", {Chapter{0}, Chapter{30}, Chapter{60}});
    m.playing().play(m.songs().memos().value("a"));

    struct Jump
    {
        double at;
        bool forward;
        bool moves;
        double to;
    };
    // With chapters at 0, 30 and 60, a jump forward from 29.6 skips 30, just 0.4 s ahead, and
    // lands on 60. Back from 31 skips 30, 1 s behind, and lands on 0, while back from 40 takes 30.
    // From 61 no chapter lies ahead, so the jump reports false and the time stays.
    const Jump jumps[] = {{29.6, true, true, 60}, {31, false, true, 0}, {61, true, false, 61}, {40, false, true, 30}};
    for (const Jump &j : jumps) {
        SCOPED_TRACE(j.at);
        test::fake(m.player()).currentTime() = j.at;
        EXPECT_EQ(m.playing().jumpChapter(j.forward), j.moves);
        EXPECT_DOUBLE_EQ(m.player().currentTime(), j.to);
    }
    // The player stands at 30 after the last jump, with a chapter ahead at 60, so the refusal here
    // can come from the setting alone.
    Defaults::shared().setValue("chaptersOnLongMemos", false);
    EXPECT_FALSE(m.playing().jumpChapter(true));

    m.playing().play(m.songs().memos().value("ten"));
    // A seek to 1 means the end of the memo but stops half a second short of it: 10 - 0.5 = 9.5. A
    // value below the range lands on 0, and so does the end of the 0.3 s memo, where 0.3 - 0.5
    // would be negative.
    m.playing().seekPlaying(1);
    EXPECT_DOUBLE_EQ(m.player().currentTime(), 9.5);
    m.playing().seekPlaying(-3);
    EXPECT_DOUBLE_EQ(m.player().currentTime(), 0);
    m.playing().play(m.songs().memos().value("short"));
    m.playing().seekPlaying(1);
    EXPECT_DOUBLE_EQ(m.player().currentTime(), 0);
}

TEST_F(PlayingTest, TheDoneCardIsRememberedOnEverySet)
{
    AppModel &m = make();
    QSignalSpy spy(&m.cornerCards(), SIGNAL(cornerCardChanged()));
    m.cornerCards().setCornerCard(CornerCard{CornerCard::Kind::done, 3});
    // With the stored flag removed, the second set is what must bring it back. That set carries an
    // equal card, so it stores the flag without a second change signal.
    Defaults::shared().remove("doneMomentShown");
    m.cornerCards().setCornerCard(CornerCard{CornerCard::Kind::done, 3});
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(Defaults::shared().boolValue("doneMomentShown"));
}

TEST_F(PlayingTest, ShareCopiesGoToAPrivateFolderUnderFreeNames)
{
    Memo idea = memo("a", "Idea");
    // This title differs from the first in case alone and still counts as taken, so its copy
    // becomes "idea 2". The next title holds a slash and a colon, which must not reach a file
    // name.
    Memo lower = memo("b", "idea", 1);
    Memo slash = memo("c", "Verse/1: take", 2);
    Memo quick = memo("d", "Quick", 3);
    quick.url = "/x/d.qta";
    AppModel &m = withFiles({idea, lower, slash, quick});
    // The listing is taken before sharing so that the same listing afterwards shows the recordings
    // folder gained and lost nothing.
    const QStringList recordingsBefore = QDir(recordings.path()).entryList(QDir::Files);

    const QList<Memo> memos{m.songs().memos().value("a"), m.songs().memos().value("b"),
                            m.songs().memos().value("c"), m.songs().memos().value("d")};
    const QStringList copies = QCoro::waitFor(m.playing().shareCopies(memos));
    QStringList names;
    for (const QString &path : copies)
        names.append(QFileInfo(path).fileName());
    // The stand-in converter of the fixture fails, so the qta recording goes as it is.
    EXPECT_EQ(names, (QStringList{"Idea.m4a", "idea 2.m4a", "Verse 1 take.m4a", "Quick.qta"}));
    const QString folder = QFileInfo(copies.first()).path();
    EXPECT_TRUE(folder.startsWith(privateTempRoot()));
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith("Vellory-share-"));
    EXPECT_EQ(QDir(recordings.path()).entryList(QDir::Files), recordingsBefore);

    // The next share gets a folder of its own and leaves the earlier copies for whoever was
    // handed them.
    const QStringList again = QCoro::waitFor(m.playing().shareCopies({memos.first()}));
    // The checks below read the first entry, so an empty answer has to end the test here.
    ASSERT_EQ(again.size(), 1);
    EXPECT_NE(QFileInfo(again.first()).path(), folder);
    EXPECT_EQ(m.playing().lastShareFolder(), QFileInfo(again.first()).path());
    for (const QString &path : copies)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();

    // Without a folder a share gives an empty list, even for memos that were shared a moment ago.
    m.setFolder(std::nullopt);
    EXPECT_TRUE(QCoro::waitFor(m.playing().shareCopies(memos)).isEmpty());
}

// A title the file system would refuse as a name (too long, only dots) is still shared, under
// the name every file the app writes gets.
TEST_F(PlayingTest, ATitleNoFileCouldBeNamedIsSharedUnderASafeName)
{
    struct Case
    {
        const char *name;
        QString title;
    };
    // Three hundred letters pass the 255 bytes common file systems allow for one name, and ".."
    // would mean the parent folder.
    const Case cases[] = {
        {"three hundred letters", QString(300, QLatin1Char('a'))},
        {"dots only", QStringLiteral("..")},
    };
    for (const Case &c : cases) {
        AppModel &m = withFiles({memo("a", c.title)});
        const QStringList copies = QCoro::waitFor(m.playing().shareCopies({m.songs().memos().value("a")}));
        ASSERT_EQ(copies.size(), 1) << c.name;
        const QString name = QFileInfo(copies.first()).fileName();
        // The expected name comes from safeFileName itself, so the test holds sharing to the
        // common rule without repeating its details. The length check counts UTF-8 bytes with the
        // suffix included.
        EXPECT_EQ(name, safeFileName(c.title) + ".m4a") << c.name;
        EXPECT_LE(name.toUtf8().size(), 255) << c.name;
        app.reset();
    }
}

// A shared copy is the user's, whatever the mode of the recording it copies (an imported one is
// the app's alone): under the mask the user started the app with (022 here) it is 0644.
TEST_F(PlayingTest, ASharedCopyFollowsTheUsersMask)
{
    // The mask is in place before the model is made and lasts until the end of the test.
    const test::StartedUnderMask started(022);
    AppModel &m = withFiles({memo("a", "Idea")});
    const Memo a = m.songs().memos().value("a");
    // The recording is given mode 0600 so a copy that took over its mode would show. A new file
    // asked for as 0666 under mask 022 comes out as 0644.
    ASSERT_EQ(::chmod(QFile::encodeName(a.url).constData(), 0600), 0);
    const QStringList copies = QCoro::waitFor(m.playing().shareCopies({a}));
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(test::modeOf(copies.first()), "0644");
    QFile copy(copies.first());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "sound of a");
}

TEST_F(PlayingTest, AskingToExportOpensTheChooserOnce)
{
    AppModel &m = withFiles({memo("a", "A")});
    m.playing().askExport(std::nullopt); // not on the songs screen
    EXPECT_FALSE(m.playing().exportOpen());
    m.setScreen(Screen::songs);
    // With a narrow window and a memo's detail open, asking closes the detail at once and the
    // chooser follows later. It is not open right after the call and is open once 350 ms have
    // passed.
    m.navigation().setNarrowWindow(true);
    m.setDetail(Detail::memo("a"));
    m.playing().askExport(songID("S"));
    EXPECT_FALSE(m.playing().exportOpen());
    EXPECT_EQ(m.detail(), std::nullopt);
    clock.advance(350);
    EXPECT_TRUE(m.playing().exportOpen());
    EXPECT_EQ(m.playing().songExporter().phase().songID, songID("S"));
    // The second ask names no song, so a chooser that started over would lose the song "S" it
    // holds.
    m.playing().askExport(std::nullopt); // already choosing
    EXPECT_EQ(m.playing().songExporter().phase().songID, songID("S"));
}

} // namespace
} // namespace vellory::testing

namespace vellory::testing {
namespace {

// These tests need no recordings, just the undo steps and the text and action of a toast, which
// are cleared apart from each other.
class ActionToastTest : public ModelTest
{
};

TEST_F(ActionToastTest, ClearsAfterSixSecondsUnlessReplaced)
{
    AppModel &m = make({memo("a", "A")});
    const QUuid token = m.songs().pushUndo([] {});
    const ToastAction first = m.cornerCards().showActionToast(QStringLiteral("Marker removed."), token);
    EXPECT_EQ(m.cornerCards().toast(), "Marker removed.");
    ASSERT_TRUE(m.connectionsUI().toastAction().has_value());
    EXPECT_EQ(m.connectionsUI().toastAction()->token, token);

    // A plain toast's 3 s clearing doesn't shorten the action toast.
    clock.advance(5999);
    EXPECT_EQ(m.connectionsUI().toastAction(), first);
    clock.advance(1);
    EXPECT_EQ(m.connectionsUI().toastAction(), std::nullopt);
    EXPECT_EQ(m.cornerCards().toast(), std::nullopt);

    // A second action shown meanwhile outlives the first one's timer; a plain toast that
    // replaced the text stays when the action goes.
    m.cornerCards().showActionToast(QStringLiteral("One"), token);
    clock.advance(3000);
    // "Two" appears 3 s after "One", so the next 3 s bring the moment the first action would have
    // ended. The second must outlast it and go at its own 6 s, 9 s after "One" was shown.
    const ToastAction second = m.cornerCards().showActionToast(QStringLiteral("Two"), token);
    clock.advance(3000);
    EXPECT_EQ(m.connectionsUI().toastAction(), second);
    m.cornerCards().setToast(QStringLiteral("Something else"));
    clock.advance(3000);
    EXPECT_EQ(m.connectionsUI().toastAction(), std::nullopt);
    EXPECT_EQ(m.cornerCards().toast(), "Something else");
}

TEST_F(ActionToastTest, UndoRunsOnlyTheNewestStepWithTheToken)
{
    AppModel &m = make({memo("a", "A")});
    int undone = 0;
    const QUuid older = m.songs().pushUndo([&] { ++undone; });
    // The steps add 1 and 10, so the sum tells which of them ran.
    const QUuid newest = m.songs().pushUndo([&] { undone += 10; });

    m.cornerCards().showActionToast(QStringLiteral("Old change."), older);
    // The toast's token is not the newest step's, so nothing is undone and the action gives way to
    // a plain message that lasts 3 s. Both steps stay, which is why the newest can still be undone
    // below.
    m.cornerCards().undoFromToast(older);
    EXPECT_EQ(undone, 0);
    EXPECT_EQ(m.connectionsUI().toastAction(), std::nullopt);
    EXPECT_EQ(m.cornerCards().toast(), "Something changed since. Ctrl+Z steps back one change at a time.");
    clock.advance(3000);
    EXPECT_EQ(m.cornerCards().toast(), std::nullopt);

    m.cornerCards().showActionToast(QStringLiteral("New change."), newest);
    m.cornerCards().undoFromToast(newest);
    EXPECT_EQ(undone, 10);
    EXPECT_EQ(m.cornerCards().toast(), std::nullopt);
    EXPECT_EQ(m.connectionsUI().toastAction(), std::nullopt);
}

} // namespace
} // namespace vellory::testing
