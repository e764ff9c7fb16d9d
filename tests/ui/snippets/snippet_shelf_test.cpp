// A song's snippet shelf over a real app model: its rules (lengths, when a page has a shelf,
// the demo messages), the header in each state, cards picked, renamed and reordered by drops,
// "Play all" in shelf order, the export into a chosen folder, and its pictures.
#include "ui/design_test_support.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/songspage/songs_page_model.h"

#include "export/drag_mime.h"
#include "export/drag_render.h"
#include "export/wav_format.h"
#include "export/wav_writer.h"
#include "playback/waveform_overview.h"
#include "ui/demos/building_demo_card.h"
#include "fixtures/audio_fixtures.h"
#include "model/model_fixture.h"
#include "model/model_records.h"
#include "model/study/demo_actions.h"
#include "model/study/study_actions.h"
#include "platform/audio/audio_output.h"
#include "playback/fade_gate.h"
#include "study/demo_player.h"
#include "study/memo_marks.h"
#include "study/memo_study.h"
#include "support/eventually.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include "ui/demos/demo_card.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/song_colours.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/shelves/field_rule.h"
#include "ui/shelves/snippet_shelf.h"
#include "ui/snippets/snippet_card.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

namespace vellory::testing {
namespace {

// The field rule as the app installs it: every press goes through it first.
class SnippetFieldRuleFilter : public QObject
{
protected:
    // The event is passed on in any case, so a click that ends typing still reaches the widget it
    // was aimed at.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        endFieldEditingOnOutsideClick(watched, event);
        return false;
    }
};

// Gives the tests one song, Porch Light, with three memos backed by real sound files, and a second
// song without memos. Snippets are made through the study actions with snip(), and open() then
// builds the shelf on the same model. After a change to the model a test calls settle() before it
// reads the widgets.
class SnippetShelfTest : public test::DesignTest
{
protected:
    void SetUp() override
    {
        test::DesignTest::SetUp();
        QDir(dataFolder()).removeRecursively();
        SongNaming::resetSharedForTesting();
        // The pool is shared by the whole process, so it is emptied and filled anew here and
        // emptied again in TearDown.
        FadeGate::resetPoolForTest();
        FadeGate::fillSpares();
        QList<Memo> memos;
        QStringList ids;
        int minuteOf = 0;
        for (const QString &id : {QStringLiteral("verse"), QStringLiteral("chorus"), QStringLiteral("bridge")}) {
            Memo m = memo(id, QStringLiteral("Porch Light ") + id, minuteOf++, 3.0);
            m.url = recordings.filePath(id + QStringLiteral(".wav"));
            // The counter has already gone up when the tone is written, so the memos sound at 220,
            // 440 and 660 while their minutes are 0, 1 and 2.
            EXPECT_TRUE(fixtures::writeTone(m.url, 220.0 * minuteOf, 3, 44100, 2));
            memos.append(m);
            ids.append(id);
        }
        Song empty = song("Empty", {});
        // Marks the song to be kept although it has no memos; the test of which pages have a shelf
        // needs it.
        empty.keepEmpty = true;
        writeState(QStringLiteral("sort.json"), sortOf({song("Porch Light", ids), empty}, {}));
        app = std::make_unique<AppModel>(clock, Defaults::shared(), library.services(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        app->songs().takeInLibrary(memos);
        app->setFolder(recordings.path());
        // Demos play into an offline output, so no sound device is needed. It is set before a test
        // can start playback.
        app->demoActions().makeOutput = [] { return std::make_unique<audio::OfflineOutput>(); };
        setDraggedSnippetID(std::nullopt);
    }
    void TearDown() override
    {
        // The shelf refers to the app model and has to go first.
        shelf.reset();
        app.reset();
        SongsPageModel::waitForColourSaves();
        FadeGate::resetPoolForTest();
        SongNaming::resetSharedForTesting();
        setDraggedSnippetID(std::nullopt);
        QDir(dataFolder()).removeRecursively();
        test::DesignTest::TearDown();
    }
    QUuid porch() const { return songID(QStringLiteral("Porch Light")); }
    // Makes a snippet as the app does and then renames it, since making takes no name. The memo
    // must be one of the three from SetUp, and start and end are seconds within its 3 s. The part
    // is written only when one is given.
    QUuid snip(const QString &memoID, double start, double end, const QString &name, std::optional<QString> part = {})
    {
        const std::optional<QUuid> id = app->study().makeSnippet(app->songs().memos().value(memoID), start, end, std::nullopt);
        EXPECT_TRUE(id);
        app->study().renameSnippet(*id, name);
        if (part)
            app->study().writeSnippetPart(*id, part);
        return *id;
    }
    // Builds a fresh shelf in place of any earlier one, so a test can also call it to come back to
    // the page. The returned reference holds until the shelf is reset or opened again.
    SnippetShelf &open()
    {
        shelf = std::make_unique<SnippetShelf>(*app, porch());
        shelf->resize(820, shelf->heightForWidth(820));
        shelf->show();
        settle();
        return *shelf;
    }
    // Lets model changes reach the shelf, then takes its height for the width of 820 again,
    // because added or removed cards change it. The second run of events deals with that resize.
    // Without a shelf it just runs the events.
    void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        if (shelf)
            shelf->resize(820, shelf->heightForWidth(820));
        QCoreApplication::processEvents();
    }
    // The order the model holds, not the one the cards show. Tests compare the two to see that the
    // cards follow.
    QStringList shelfNames()
    {
        QStringList names;
        for (const Snippet &s : app->study().snippetsForSong(porch()))
            names.append(s.name);
        return names;
    }
    // Null when no card bears the name, which is also the case while a new snippet has not been
    // settled into the shelf.
    SnippetCard *card(const QString &name)
    {
        for (SnippetCard *c : shelf->cards())
            if (c->snippet().name == name)
                return c;
        return nullptr;
    }
    // A snippet drag from `dragged`'s card dropped on `target` (nothing: the shelf's free space).
    bool dropCard(const QString &dragged, const std::optional<QString> &target)
    {
        // The drop needs to know which snippet is being dragged, and the drag's data alone is not
        // enough for that. A real drag would set this as it starts.
        setDraggedSnippetID(card(dragged)->snippet().id);
        QMimeData data;
        data.setData(DragMimeData::snippetRefType(), "snippet:" + card(dragged)->snippet().id.toString(QUuid::WithoutBraces).toUtf8());
        QWidget *on = target ? static_cast<QWidget *>(card(*target)) : shelf->snippetArea();
        // On a card the point lies near its upper left corner; for free space it is 4 in from the
        // area's lower right corner, past the last card.
        const QPointF at = target ? QPointF(20, 20) : QPointF(on->width() - 4, on->height() - 4);
        QDragEnterEvent enter(at.toPoint(), Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &enter);
        QDropEvent drop(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &drop);
        // The model and the cards are brought into step before the caller compares them.
        settle();
        return drop.isAccepted();
    }

    QTemporaryDir recordings;
    LogCapture log;
    FakeLibrary library;
    std::unique_ptr<AppModel> app;
    std::unique_ptr<SnippetShelf> shelf;
};

} // namespace

TEST(SnippetRules, LengthTexts)
{
    // Below ten seconds a tenth is shown unless the length is whole, and the unrounded value
    // decides: 9.96 still gets its tenth and reads "10.0s". Likewise 59.6 stays in seconds as
    // "60s". Above a minute rounding carries over: 3599.7 becomes 3600 and reads "1:00:00".
    const std::pair<double, const char *> cases[] = {{4.0, "4s"},       {3.46, "3.5s"},      {9.96, "10.0s"},
                                                     {12.4, "12s"},     {59.6, "60s"},       {61.2, "1:01"},
                                                     {3599.7, "1:00:00"}, {3725, "1:02:05"}, {0.0, "0s"}};
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(snippetLengthText(seconds), QString::fromLatin1(text)) << seconds;
}

TEST_F(SnippetShelfTest, WhichPagesHaveAShelf)
{
    EXPECT_TRUE(showsSnippetShelf(porch(), *app)) << "an ordinary song with memos";
    EXPECT_FALSE(showsSnippetShelf(songID("Empty"), *app)) << "an ordinary song with nothing";
    // Takes two of the three memos out of the song. Loose ideas needs two for a shelf, and the
    // next move takes one back to test just below that.
    app->songs().moveMemosToSong({QStringLiteral("verse"), QStringLiteral("chorus")}, SongsModel::looseIdeasID());
    EXPECT_TRUE(showsSnippetShelf(SongsModel::looseIdeasID(), *app)) << "two memos in Loose ideas";
    app->songs().moveMemosToSong({QStringLiteral("chorus")}, porch());
    EXPECT_FALSE(showsSnippetShelf(SongsModel::looseIdeasID(), *app)) << "one memo in Loose ideas";
}

TEST_F(SnippetShelfTest, HeaderFollowsTheNumberOfSnippetsAndTheDemoJob)
{
    // The shelf is open from the start and stays so; each step changes the model and then looks at
    // how the same header follows.
    SnippetShelf &s = open();
    EXPECT_FALSE(s.playAllButton()->isVisible());
    EXPECT_FALSE(s.exportButton()->isVisible());
    EXPECT_EQ(s.demoButton()->text(), QStringLiteral("Find my best takes"));
    EXPECT_TRUE(s.demoButton()->isEnabled());
    EXPECT_FALSE(s.tipLabel()->isVisible());
    EXPECT_FALSE(s.snippetArea()->isVisible());
    EXPECT_GT(s.heightForWidth(820), 40) << "the header alone still takes its room in the list";

    snip("verse", 0.5, 1.5, "Opening");
    settle();
    EXPECT_TRUE(s.playAllButton()->isVisible());
    EXPECT_EQ(s.demoButton()->text(), QStringLiteral("Build a demo"));
    // With one snippet the button already speaks of a demo but cannot be used yet; the second one
    // enables it and takes the tip away.
    EXPECT_FALSE(s.demoButton()->isEnabled());
    EXPECT_EQ(s.demoButton()->toolTip(), QStringLiteral("Make two or more snippets to build a demo."));
    EXPECT_TRUE(s.tipLabel()->isVisible());
    EXPECT_EQ(s.cards().size(), 1);

    snip("chorus", 0, 1, "Hook");
    settle();
    EXPECT_TRUE(s.demoButton()->isEnabled());
    EXPECT_EQ(s.demoButton()->toolTip(), QStringLiteral("Join these snippets, in this order, into a demo"));
    EXPECT_FALSE(s.tipLabel()->isVisible());

    // A take search under way, as its job writes it.
    app->demoActions().builds().setProgressMap({{porch(), 0.25}});
    // No search runs. The job's state is written by hand, which keeps the header in this stage for
    // as long as the checks take.
    app->demoActions().builds().setFindingSet({porch()});
    settle();
    EXPECT_EQ(s.demoButton()->text(), QStringLiteral("Finding…"));
    EXPECT_FALSE(s.demoButton()->isEnabled());
    EXPECT_TRUE(s.progressCard()->isVisible());
    EXPECT_EQ(s.progressCard()->words(), QStringLiteral("Finding your best takes…"));
    EXPECT_TRUE(s.playAllButton()->isEnabled());
    // Cancelling has to clear the state for this song, so the header returns to what two snippets
    // call for.
    app->demoActions().builds().cancel(porch());
    settle();
    EXPECT_FALSE(s.progressCard()->isVisible());
    EXPECT_TRUE(s.demoButton()->isEnabled());
}

TEST_F(SnippetShelfTest, MessageRules)
{
    const QString found = QString::fromUtf8(DemoActions::kFoundTakes);
    DemoBuilds &builds = app->demoActions().builds();
    const QUuid a = snip("verse", 0.5, 1.5, "A");
    const QUuid b = snip("chorus", 0, 1, "B");
    builds.setMessage(porch(), found);
    // Remembers which snippets the search put on the shelf. The message stays while the shelf
    // holds just these, in whatever order.
    builds.foundShelf.insert(porch(), {a, b});
    SnippetShelf &s = open();
    EXPECT_TRUE(s.messageLabel()->isVisible());
    // The order changes from A B to B A but the snippets are the same two, so the message has to
    // survive.
    EXPECT_TRUE(dropCard("A", std::nullopt));
    EXPECT_EQ(shelfNames(), (QStringList{"B", "A"}));
    EXPECT_EQ(builds.message().value(porch()), found) << "reordering the found takes keeps it";
    snip("bridge", 0, 1, "C");
    settle();
    EXPECT_FALSE(builds.message().contains(porch())) << "an added snippet takes it away";

    builds.setMessage(porch(), QStringLiteral("Your demo is ready."));
    settle();
    // Destroying the shelf stands for leaving the page.
    shelf.reset();
    EXPECT_EQ(builds.message().value(porch()), QStringLiteral("Your demo is ready.")) << "other messages stay on leaving";
    open();
    // The shelf holds B, A, C here, so dropping C on B is a real change of order. It takes away a
    // message that is not about found takes.
    EXPECT_TRUE(dropCard("C", QStringLiteral("B")));
    EXPECT_FALSE(builds.message().contains(porch())) << "and go at the first reorder";

    builds.setMessage(porch(), found);
    settle();
    // The same way of leaving as above, now with the best-takes message, which does not outlive
    // the page.
    shelf.reset();
    EXPECT_FALSE(builds.message().contains(porch())) << "leaving the page takes the best-takes message";
}

TEST_F(SnippetShelfTest, DropsReorderAsOneUndoStep)
{
    struct Case
    {
        const char *dragged;
        std::optional<QString> onto;
        QStringList after;
        bool taken;
    };
    // A drop on a card puts the dragged one before it: B on D takes B out of A B C D and sets it
    // in front of D, giving A C B D. Free space means the end. D is already last, so its drop is
    // taken but changes nothing, while a card dropped on itself is refused.
    const Case cases[] = {
        {"B", QStringLiteral("D"), {"A", "C", "B", "D"}, true},
        {"D", QStringLiteral("A"), {"D", "A", "B", "C"}, true},
        {"A", std::nullopt, {"B", "C", "D", "A"}, true},
        {"D", std::nullopt, {"A", "B", "C", "D"}, true},
        {"C", QStringLiteral("C"), {"A", "B", "C", "D"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.dragged) + " on " + c.onto.value_or("free space").toStdString());
        // Each case needs the order A B C D and an undo history of its own. The test framework has
        // already run SetUp once, so TearDown comes first to keep the two in pairs.
        TearDown();
        SetUp();
        snip("verse", 0.0, 0.5, "A");
        snip("verse", 1.0, 1.5, "B");
        snip("chorus", 0.0, 0.5, "C");
        snip("bridge", 0.0, 0.5, "D");
        open();
        // Compared after the drop to tell whether anything was written. It has to be read after
        // the four snippets are made, as making them changes the marks too.
        const qint64 revision = app->study().marks().revision();
        EXPECT_EQ(dropCard(c.dragged, c.onto), c.taken);
        EXPECT_EQ(shelfNames(), c.after);
        EXPECT_EQ(draggedSnippetID(), c.taken ? std::nullopt : draggedSnippetID());
        const bool moved = c.after != QStringList{"A", "B", "C", "D"};
        EXPECT_EQ(app->study().marks().revision() != revision, moved) << "no change, nothing saved";
        if (moved) {
            // Undo is asked of the songs model, which also takes back changes to snippets. A
            // single call must restore the whole order.
            app->songs().undo();
            settle();
            EXPECT_EQ(shelfNames(), (QStringList{"A", "B", "C", "D"})) << "one undo step";
        }
        // Runs for all the cases, moved or not, and after the undo where there was one, so the
        // cards have to follow an undo as well as a drop.
        QStringList shown;
        for (SnippetCard *card : shelf->cards())
            shown << card->snippet().name;
        EXPECT_EQ(shown, shelfNames()) << "the cards follow";
    }
    // No snippet drag in progress: a snippet-typed drop is refused.
    setDraggedSnippetID(std::nullopt);
    // The right data type with no dragged snippet set: the type alone must not be enough for a
    // drop to be taken.
    QMimeData data;
    data.setData(DragMimeData::snippetRefType(), "snippet:x");
    QDropEvent drop(QPointF(4, 4), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(shelf->snippetArea(), &drop);
    EXPECT_FALSE(drop.isAccepted());
}

TEST_F(SnippetShelfTest, ClicksPickDoubleClicksRenameEscapeKeepsAndAClickOutsideCommits)
{
    SnippetFieldRuleFilter rule;
    // Installed on the application, so a press passes through the rule before the widget under it
    // sees the press.
    qApp->installEventFilter(&rule);
    snip("verse", 0.5, 1.5, "Opening");
    snip("chorus", 0, 1, "Hook");
    SnippetShelf &s = open();
    MemoStudy &study = app->study().study();
    SnippetCard *opening = card("Opening");
    // A point on the card away from its play button, which has its own meaning and is clicked
    // separately below.
    const QPoint body = opening->cardRect().center().toPoint() + QPoint(30, 0);
    QTest::mouseClick(opening, Qt::LeftButton, {}, body);
    EXPECT_EQ(study.pickedSnippet(), opening->snippet().id);
    EXPECT_FALSE(study.renamingSnippet());

    QTest::mouseClick(opening, Qt::LeftButton, {}, opening->playRect().center().toPoint());
    EXPECT_EQ(study.pickedSnippet(), opening->snippet().id) << "the play button never picks";

    // A double click as the desktop sends it: a click, then the second press and its release.
    const auto doubleClick = [&] {
        QTest::mouseClick(opening, Qt::LeftButton, {}, body);
        QTest::mouseDClick(opening, Qt::LeftButton, {}, body);
        QTest::mouseRelease(opening, Qt::LeftButton, {}, body);
    };
    doubleClick();
    EXPECT_EQ(study.renamingSnippet(), opening->snippet().id) << "a double click renames";
    // The field is made in answer to the model's change, so it can be looked for only after the
    // events have run.
    settle();
    ASSERT_TRUE(opening->nameField());
    opening->nameField()->selectAll();
    QTest::keyClicks(opening->nameField(), QStringLiteral("Changed"));
    QTest::keyClick(opening->nameField(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(opening->nameField());
    EXPECT_EQ(shelfNames().first(), QStringLiteral("Opening")) << "Escape keeps the name";

    doubleClick();
    settle();
    ASSERT_TRUE(opening->nameField());
    opening->nameField()->selectAll();
    QTest::keyClicks(opening->nameField(), QStringLiteral("Porch"));
    QTest::keyClick(opening->nameField(), Qt::Key_Return);
    settle();
    EXPECT_EQ(shelfNames().first(), QStringLiteral("Porch")) << "Return saves";
    // The card listens for Return as well. Were the key passed on after the field saved, the
    // rename would start again at once.
    EXPECT_FALSE(study.renamingSnippet()) << "the card does not take the same Return as a rename";
    EXPECT_FALSE(opening->nameField());

    doubleClick();
    settle();
    ASSERT_TRUE(opening->nameField());
    opening->nameField()->selectAll();
    // Seventy characters are typed and the field has to stop at 60 by itself, before anything is
    // committed.
    QTest::keyClicks(opening->nameField(), QString(70, u'x'));
    EXPECT_EQ(opening->nameField()->text().size(), 60) << "cut at 60 while typing";
    opening->nameField()->selectAll();
    QTest::keyClicks(opening->nameField(), QStringLiteral("Front porch"));
    // The count belongs to the process and need not start at 0, so it is compared with its own
    // earlier value.
    const int ended = clicksEndedTyping();
    // A point 3 in from the upper right corner of the snippet area, outside the name field. No key
    // is pressed, so the click alone has to commit the name.
    QTest::mouseClick(s.snippetArea(), Qt::LeftButton, {}, QPoint(s.snippetArea()->width() - 3, 3));
    settle();
    EXPECT_EQ(clicksEndedTyping(), ended + 1);
    EXPECT_EQ(shelfNames().first(), QStringLiteral("Front porch")) << "a click outside commits";
    qApp->removeEventFilter(&rule);
}

// The same song's shelf on a page built and hidden (as a page drawn ahead, or one the window
// does not show now) and on the page shown: a rename asked on the page shown opens its field
// there only. A field opened in the hidden card would take the keys as it came up.
TEST_F(SnippetShelfTest, ARenameOpensNoFieldOnAShelfOfAPageBuiltAndHidden)
{
    snip("verse", 0.5, 1.5, "Opening");
    QWidget hiddenPage;
    hiddenPage.resize(820, 600);
    // Owned by the hidden page, which goes at the end of the test body while the model still
    // stands. settle() resizes the fixture's own shelf, so this one is given its size by hand.
    auto *hiddenShelf = new SnippetShelf(*app, porch(), &hiddenPage);
    hiddenShelf->resize(820, hiddenShelf->heightForWidth(820));
    settle();
    ASSERT_EQ(hiddenShelf->cards().size(), 1) << "the hidden page's shelf holds the snippet";
    SnippetCard *hidden = hiddenShelf->cards().first();
    ASSERT_FALSE(hidden->isVisible());

    // Both shelves now watch the same model and hold a card for the same snippet, so the rename
    // reaches both of them.
    open();
    SnippetCard *shown = card("Opening");
    ASSERT_TRUE(shown && shown->isVisible());
    const QPoint body = shown->cardRect().center().toPoint() + QPoint(30, 0);
    QTest::mouseClick(shown, Qt::LeftButton, {}, body);
    QTest::mouseDClick(shown, Qt::LeftButton, {}, body);
    QTest::mouseRelease(shown, Qt::LeftButton, {}, body);
    settle();
    ASSERT_EQ(app->study().study().renamingSnippet(), shown->snippet().id) << "a double click renames";
    ASSERT_TRUE(shown->nameField()) << "the field opens on the page shown";
    EXPECT_FALSE(hidden->nameField()) << "and none on the page built and hidden";
    // Looks for any line edit below the hidden card, including one that nameField() might not
    // report.
    EXPECT_FALSE(hidden->findChild<QLineEdit *>());
}

TEST_F(SnippetShelfTest, PlayAllPlaysTheSnippetsInShelfOrder)
{
    snip("verse", 0.5, 1.5, "A");
    snip("chorus", 0, 1, "B");
    snip("bridge", 1, 2, "C");
    SnippetShelf &s = open();
    // Moves A to the end, so that the shelf order differs from the order in which the snippets
    // were made. Playing in the order of making would then fail the test.
    ASSERT_TRUE(dropCard("A", std::nullopt)); // B C A
    QTest::mouseClick(s.playAllButton(), Qt::LeftButton);
    DemoPlayer &player = app->demoActions().player();
    // The snippets are prepared before they sound, so the start is awaited for up to ten seconds.
    ASSERT_TRUE(test::eventually([&] { return player.isPlaying(); }, 10000));
    const std::optional<Demo> playing = player.currentDemo();
    ASSERT_TRUE(playing);
    QStringList memos;
    for (const DemoBlock &block : playing->blocks)
        memos << block.memoID;
    // B, C and A were cut from chorus, bridge and verse, in that order.
    EXPECT_EQ(memos, (QStringList{"chorus", "bridge", "verse"}));
    EXPECT_EQ(app->study().study().playingSnippet(), app->study().snippetsForSong(porch()).first().id);
    // Playback is stopped before TearDown takes the app model away.
    player.stop();
}

TEST_F(SnippetShelfTest, ExportWritesIntoTheChosenFolder)
{
    snip("verse", 0.5, 1.5, "A");
    snip("chorus", 0, 1, "B");
    SnippetShelf &s = open();
    QTemporaryDir chosen;
    QString asked;
    // A replaceable function that asks for the folder. The test answers in its place, so no dialog
    // opens.
    auto &chooser = SnippetShelf::folderChooser();
    const auto real = chooser;
    chooser = [&](QWidget *, const QString &message) -> std::optional<QString> {
        asked = message;
        return chosen.path();
    };
    QTest::mouseClick(s.exportButton(), Qt::LeftButton);
    // Put back straight after the click, which works because the folder is asked for during the
    // click. The replacement refers to locals of this test and must not outlive them.
    chooser = real;
    EXPECT_EQ(asked, QStringLiteral("Choose where to save Porch Light's snippets."));
    // The files go into a folder of their own, named after the song, inside the chosen one.
    const QString folder = chosen.filePath(QStringLiteral("Porch Light Snippets"));
    // The export goes on after the click, and the toast marks its end. The files are not looked at
    // before that.
    ASSERT_TRUE(test::eventually([&] { return app->cornerCards().toast().has_value(); }, 20000));
    EXPECT_EQ(app->cornerCards().toast(), QStringLiteral("2 snippets exported, and one WAV of them joined."));
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.wav")}, QDir::Files);
    // One file for each of the two snippets and one with both joined.
    ASSERT_EQ(files.size(), 3);
    for (const QString &name : files) {
        const auto seen = WavWriter::inspect(QDir(folder).filePath(name));
        ASSERT_TRUE(seen);
        // The rate and channels match the recordings written in SetUp, 44100 and two channels; the
        // depth is 24 bits for all three files.
        EXPECT_EQ(seen->bits, 24);
        EXPECT_EQ(seen->rate, 44100);
        EXPECT_EQ(seen->channels, 2);
    }
}

TEST_F(SnippetShelfTest, OutsideFilesAreLeftToTheWindow)
{
    snip("verse", 0.5, 1.5, "A");
    SnippetShelf &s = open();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(recordings.filePath("verse.wav"))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Sent to the card, where a snippet drag would be taken. An event it leaves unaccepted can go
    // on to its parents, so the shelf must refuse it too.
    QApplication::sendEvent(s.cards().first(), &enter);
    EXPECT_FALSE(enter.isAccepted()) << "the shelf and the card pass files on";
    EXPECT_FALSE(s.cards().first()->targeted());
}

TEST_F(SnippetShelfTest, Pictures)
{
    // Three cards in three states: the first picked, the second playing, the third neither but
    // with a part set.
    const QUuid picked = snip("verse", 0.5, 1.5, "Opening line");
    const QUuid playing = snip("chorus", 0, 1, "Big hook");
    snip("bridge", 1, 2.8, "Turn around", QStringLiteral("Bridge"));
    // The demo is written straight into the marks, as building one would take a whole job. One
    // block is enough to give the shelf the demo card counted below.
    app->study().marks().edit(
        [&](MarksFile &f) {
            Demo demo;
            demo.id = QUuid::createUuid();
            demo.songID = songKey(porch());
            demo.name = QStringLiteral("Porch Light demo");
            demo.made = clock.now();
            demo.blocks.append(DemoBlock{QUuid::createUuid(), QStringLiteral("verse"), 0, 2, QStringLiteral("Verse"), std::nullopt});
            f.demos.append(demo);
        },
        app->songs());
    // Levels for the waveforms, as the loader would give them.
    for (const QString &id : {QStringLiteral("verse"), QStringLiteral("chorus"), QStringLiteral("bridge")})
        app->waveforms().loadWaveform(app->songs().memos().value(id), false);
    // Loading runs in the background. Without the wait the cards could be drawn before their
    // levels arrive, and the check for waveform bars would fail.
    ASSERT_TRUE(test::eventually([&] { return app->waveforms().waveforms().size() == 3; }, 20000));
    // No name field may be open in the pictures, so renaming is cleared before the picked and
    // playing snippets are set.
    app->study().study().setRenamingSnippet(std::nullopt);
    app->study().study().setPickedSnippet(picked);
    app->study().study().setPlayingSnippet(playing);
    // The player has to agree with the study: the playing snippet was cut from the chorus, so that
    // is the recording the fake player reports.
    test::fake(app->player()).currentID() = QStringLiteral("chorus");
    test::fake(app->player()).playing() = true;

    for (const double scale : {1.0, 1.2})
        for (const bool dark : {false, true}) {
            SCOPED_TRACE((dark ? "dark " : "light ") + std::to_string(scale));
            // Scale and appearance are set before open(), so the shelf is built with them from the
            // start.
            useScale(scale);
            AppAppearance::shared().apply(dark);
            SnippetShelf &s = open();
            ASSERT_EQ(s.cards().size(), 3);
            ASSERT_EQ(s.demoCards().size(), 1);
            for (QWidget *w : s.findChildren<QWidget *>())
                EXPECT_STRNE(w->metaObject()->className(), "vellory::Placeholder");
            const QImage picture = test::render(&s);
            test::savePicture(picture, QStringLiteral("snippet_shelf_%1_%2.png").arg(dark ? "dark" : "light").arg(scale));

            SnippetCard *first = s.cards()[0];
            SnippetCard *second = s.cards()[1];
            SnippetCard *third = s.cards()[2];
            EXPECT_TRUE(first->picked());
            EXPECT_TRUE(second->playing());
            // The third card is neither picked nor playing, so it shows the bare card ground to
            // set against the picked card's wash.
            const QImage plain = test::render(third);
            const QImage washed = test::render(first);
            const QColor ground = dark ? QColor(21, 31, 73) : QColor(251, 247, 236);
            const QColor wash = Tint::shared().washColour().in(first);
            EXPECT_GT(test::countNear(plain, ground), plain.width() * plain.height() / 4) << "the card ground";
            EXPECT_GT(test::countNear(washed, wash), washed.width() * washed.height() / 4) << "the picked card's wash";
            const QColor accent = Tint::shared().accentColour().in(first);
            // Bars in the card colour (the accent for snippets without one) inside the wave area.
            const QImage wave = plain.copy(third->waveRect().toAlignedRect());
            EXPECT_GT(test::countNear(wave, accent, 12), wave.width() * wave.height() / 20) << "the waveform's bars";
            // Asks for as many ground or wash pixels as twenty full rows of the picture hold.
            EXPECT_GT(test::countNear(picture, ground) + test::countNear(picture, wash), picture.width() * 20)
                << "not a blank shelf";
            shelf.reset();
        }
}

} // namespace vellory::testing
