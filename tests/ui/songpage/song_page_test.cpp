// A song's page, the songs screen around it and the compact memo row, over a real app model:
// what the page says when it is empty, renaming in place, the order of sections, where the
// side panel goes at each width, and the row's match moment.
#include "model/listening/listening_model.h"
#include "model/notes/notes_model.h"
#include "model/takes/goodbits_model.h"
#include "ui/design_test_support.h"
#include "model/songspage/songs_page_model.h"
#include "model/navigation/navigation_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/model_fixture.h"
#include "model/song_memo_sorts.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/song_colours.h"
#include "ui/design/tokens/theme.h"
#include "ui/memos/memo_list.h"
#include "ui/panels/detail_panel.h"
#include "ui/design/controls/chip.h"
#include "ui/panels/flow_chips.h"
#include "ui/panels/heard_in_memo_section.h"
#include "ui/panels/mini_memo_row.h"
#include "ui/panels/panel_parts.h"
#include "ui/panels/sounds_like_section.h"
#include "ui/songpage/page_stack.h"
#include "ui/songpage/song_detail.h"
#include "ui/design/controls/tabular_text.h"
#include "ui/design/controls/elided_label.h"
#include "ui/design/motion/motion.h"
#include "ui/songs/song_ink.h"
#include "ui/songpage/song_summary_line.h"
#include "ui/songs/song_memo_sort_button.h"
#include "ui/menus/brand_menu_panel.h"
#include "ui/menus/menu_entry.h"
#include "ui/songpage/songs_screen.h"
#include "ui/demos/demo_builder_page.h"
#include "model/study/demo_actions.h"
#include "model/study/study_actions.h"
#include "study/memo_marks.h"
#include "model/finish/finish_model.h"
#include "model/parts/parts_model.h"
#include "study/pick_to_finish.h"
#include "export/drag_render.h"
#include "support/eventually.h"
#include "support/fake_listener.h"
#include "support/fake_memo_list_host.h"
#include "support/fake_player.h"
#include "support/fake_song_page_host.h"
#include "ui/design/controls/back_pill.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/tokens/tint.h"
#include "ui/finish/finished_heading.h"
#include "ui/finish/help_finish_views.h"
#include "ui/finish/pick_to_finish_views.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/newmemos/auto_sorted_view.h"
#include "ui/songpage/auto_sorted_for.h"
#include "ui/songpage/help_finish_panel_for.h"
#include "ui/songpage/page_fade.h"
#include "ui/design/motion/whole_fade.h"
#include "support/fake_songs_screen_host.h"
#include "model/relations/relations_model.h"

#include <QLayout>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>

namespace vellory::testing {
namespace {

// The page's memo lists here: every length 0:30 and every date 5 Mar.
class PageListHost final : public test::FakeMemoListHost
{
public:
    QString clockText(std::optional<double>) const override { return QStringLiteral("0:30"); }
    QString dateTimeText(const QDateTime &) const override { return QStringLiteral("5 Mar"); }
};

// Each test starts from the same small library: Ashes holds a1 and a2, Blue Sky holds b1 and also
// a1, Empty holds nothing, and l1 is loose. That a1 sits in two songs and that l1 has no length
// are facts several tests lean on, so changing this data changes what they expect.
class SongPageTest : public test::DesignTest
{
protected:
    void SetUp() override
    {
        test::DesignTest::SetUp();
        // The folder is emptied here as well as in TearDown, so a run that stopped half way leaves
        // no songs or colours behind for this one to read.
        QDir(dataFolder()).removeRecursively();
        SongNaming::resetSharedForTesting();
        // A song without memos; keepEmpty is set on it so that the tests of an empty page have a
        // song to open.
        Song empty = song("Empty", {});
        empty.keepEmpty = true;
        // The songs reach the model only through this file, so it is written before the model is
        // made. The second list holds the loose memos.
        writeState(QStringLiteral("sort.json"),
                   sortOf({song("Ashes", {"a1", "a2"}), song("Blue Sky", {"b1", "a1"}), empty}, {"l1"}));
        app = std::make_unique<AppModel>(clock, Defaults::shared(), library.services(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        // The number after the name is the memo's time in minutes from the start of the fixture's
        // day, and the last one its length in seconds. Left out, the length is 30, so Ashes adds
        // up to 60; std::nullopt means the length is not known.
        app->songs().takeInLibrary({memo("a1", "Ashes", 0), memo("a2", "Ashes 2", 10), memo("b1", "Blue Sky", 20),
                                    memo("l1", "Loose", 5, std::nullopt)});
    }
    void TearDown() override
    {
        // The order matters. The model goes first, so it can start no more saves, then the colour
        // saves still under way are waited for, and only then is the folder removed. A save that
        // ended later could put a file back for the next test to read.
        app.reset();
        SongsPageModel::waitForColourSaves();
        SongNaming::resetSharedForTesting();
        QDir(dataFolder()).removeRecursively();
        test::DesignTest::TearDown();
    }
    // Builds a page for the song of that name without showing it, so a test that asks isVisible()
    // must call show() itself. The page refers to the app model, so it has to be gone before
    // TearDown resets that; a local variable in the test body is.
    std::unique_ptr<SongDetail> page(const QString &name)
    {
        auto p = std::make_unique<SongDetail>(*app, songID(name), pages);
        p->resize(1000, 700);
        return p;
    }
    static PanelTexts texts()
    {
        return {[](std::optional<double> s) {
                    return s ? QStringLiteral("0:%1").arg(int(*s), 2, 10, QLatin1Char('0')) : QStringLiteral("–");
                },
                [](const QDateTime &) { return QStringLiteral("5 Mar"); }};
    }

    FakeLibrary library;
    // Held by pointer so that SetUp can make the model after the files are written and TearDown
    // can destroy it before they are removed.
    std::unique_ptr<AppModel> app;
    PageListHost lists;
    // Declared after lists, which its initialiser takes; members are set up in the order they are
    // declared, so swapping the two would hand over an object not yet made.
    test::FakeSongPageHost pages{lists};
};

// ---- the page ---------------------------------------------------------------------------------

TEST_F(SongPageTest, TheEmptyPageLineByTheTable)
{
    // Every row gives the page's id, whether a1 is set aside as junk, and the line expected.
    // std::nullopt as the line means the page has none at all, which is not the same as an empty
    // text. "Gone" has an id like any name but no song behind it.
    const struct
    {
        const char *name;
        std::optional<QUuid> pinned;
        bool junk;
        std::optional<QString> line;
    } cases[] = {
        {"a song with memos", songID("Ashes"), false, std::nullopt},
        {"an empty song", songID("Empty"), false,
         QStringLiteral("No memos in here yet. Drag some onto this song, or right click a memo and choose Move to.")},
        {"a song that is gone", songID("Gone"), false, std::nullopt},
        {"Probably nothing with nothing set aside", SongsModel::nothingPageID(), false,
         QStringLiteral("Nothing in here. Good.")},
        {"Probably nothing with a memo set aside", SongsModel::nothingPageID(), true, std::nullopt},
        {"the spare special page reads the same", SongsModel::spareSpecialID(), false,
         QStringLiteral("Nothing in here. Good.")},
        {"sorted while away", SongsModel::sortedAwayID(), false, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one app model, so the reasons are set in every round, to none where the
        // row has no junk. Otherwise the memo set aside in one row would still be there in the
        // next. They are set before the page is built.
        app->goodBitsModel().setJunkReasons(c.junk ? JunkReasons{{QStringLiteral("a1"), QStringLiteral("Silence")}}
                                                   : JunkReasons{});
        SongDetail p(*app, c.pinned, pages);
        EXPECT_EQ(p.emptyLine(), c.line);
    }
}

TEST_F(SongPageTest, APinnedSongThatVanishedShowsOnlyThePageColour)
{
    auto p = page("Ashes");
    ASSERT_TRUE(p->band());
    // The new state leaves Ashes out while the page stays pinned to its id, and moves its memos to
    // the loose ones. The page follows at once, with no round of events in between.
    app->songs().setState(sortOf({song("Blue Sky", {"b1"})}, {"a1", "a2", "l1"}));
    EXPECT_TRUE(p->pinnedSongGone());
    EXPECT_FALSE(p->band()) << "no heading";
    EXPECT_FALSE(p->memoList()) << "no memos";
    EXPECT_FALSE(p->emptyLine());
    EXPECT_FALSE(p->shownSongColour()) << "no wash";
    p->show();
    const QImage picture = test::render(p.get());
    // More than nine tenths of the picture must be plain paper: of 700,000 pixels at one pixel to
    // the point, over 630,000. The share is taken from the picture's own size, so it holds at any
    // pixel ratio.
    EXPECT_GT(test::countNear(picture, Theme::paper.in(p.get())), picture.width() * picture.height() * 9 / 10);
}

// A new colour for the song shown turns the page's wash over 0.28 s, easing in and out: just
// after the pick the ground is neither the old wash nor the new; with Reduce Motion it is the
// new one at once.
TEST_F(SongPageTest, TheWashTurnsToTheSongsNewColour)
{
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "Reduce Motion" : "motion");
        // Set before the page is made, so the page lives its whole life under one setting.
        desktop->setReducedMotion(reduce);
        auto p = page("Ashes");
        p->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(p.get()));
        const QColor before = groundColour(p.get());
        // Picks a colour that surely differs from the one shown: pink if the song is green now,
        // green otherwise. Picking the same colour again would turn nothing, and the checks below
        // would have nothing to see.
        const SongColour next = p->shownSongColour() == SongColour::green ? SongColour::pink : SongColour::green;
        const QColor after = songWashColour(next, false);
        app->songsPage().setPickedColour(next, songID("Ashes"));
        ASSERT_TRUE(test::eventually([&] { return p->shownSongColour() == next; }));
        // Found by its object name, which is therefore part of what the page must keep. With
        // Reduce Motion the result is not looked at, so it may be null there.
        auto *turn = p->findChild<QVariantAnimation *>(QStringLiteral("vellory.washTurn"));
        if (reduce) {
            EXPECT_EQ(groundColour(p.get()), after) << "at once";
        } else {
            ASSERT_TRUE(turn);
            EXPECT_EQ(turn->duration(), 280);
            EXPECT_EQ(turn->easingCurve(), easeInEaseOut());
            EXPECT_EQ(turn->state(), QAbstractAnimation::Running);
            // Read straight after the colour has changed, while the animation's 280 ms are still
            // running. Waiting or handling further events before this line could let the turn
            // reach its end and fail the check.
            EXPECT_NE(groundColour(p.get()), after) << "still turning";
            // Guards the check above: if the old and the new wash were the same colour, there
            // would be no turn to observe.
            EXPECT_NE(before, after);
        }
        EXPECT_TRUE(test::eventually([&] { return groundColour(p.get()) == after; }));
        // Takes the picked colour away again, since the next round uses the same song in the same
        // app model.
        app->songsPage().setPickedColour(std::nullopt, songID("Ashes"));
    }
}

// A page under a back button (Probably nothing, sorted while away) stands as it was drawn
// through changes that are not its own: built anew, its parts stay hidden until a later round
// of events, and the page reads empty meanwhile.
TEST_F(SongPageTest, ASpecialPageStandsThroughChangesElsewhere)
{
    for (const QUuid &id : {SongsModel::nothingPageID(), SongsModel::sortedAwayID()}) {
        SCOPED_TRACE(id.toString().toStdString());
        SongDetail p(*app, id, pages);
        p.resize(1000, 700);
        p.show();
        // A QPointer turns null when its widget is deleted. That is how the last check of the loop
        // tells a page that stood from one built anew, where a plain pointer would be left
        // dangling.
        QPointer<BackPill> back = p.findChild<BackPill *>();
        ASSERT_TRUE(back && back->isVisible());
        // Starts and ends the renaming of another song, two changes that reach the songs model but
        // concern nothing on this page.
        app->songs().setRenamingSongID(songID("Ashes"));
        app->songs().setRenamingSongID(std::nullopt);
        EXPECT_TRUE(back && back->isVisible()) << "the page was built anew";
    }
}

// The memo count under the name is drawn at 0.85 of the band's ink where that reads (4.5 : 1),
// with as little more ink as reads on a band where it doesn't, its digits of one width, so a
// count that changes by a memo doesn't shift the line.
TEST_F(SongPageTest, TheMemoCountIsInkAtAFractionWithDigitsOfOneWidth)
{
    struct Case
    {
        SongColour colour;
        double least, most; // the share of the ink the count is drawn with
    };
    // The bounds leave a little room for rounding in the drawing, yet keep the cases apart: a
    // count drawn at 0.85 on blue falls below 0.86 and fails, just as one drawn at full strength
    // on yellow goes over 0.86.
    const Case cases[] = {
        {SongColour::yellow, 0.84, 0.86}, // reads at 0.85
        {SongColour::orange, 0.84, 0.86},
        {SongColour::blue, 0.86, 0.89},   // 0.85 reads 4.42 : 1
        {SongColour::red, 0.98, 1.0},     // not even the whole ink reads 4.5 : 1
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.colour));
        app->songsPage().setPickedColour(c.colour, songID("Ashes"));
        auto p = page("Ashes");
        QWidget *count = p->band()->countLabel();
        // Read on the band, whose colour it is drawn over.
        const QImage band = test::render(p->band());
        // The label's place is worked out in the band's coordinates and then multiplied by the
        // pixel ratio, because the picture is measured in device pixels while widgets are measured
        // in points.
        const QRect at(count->mapTo(p->band(), QPoint(0, 0)) * band.devicePixelRatio(), count->size() * band.devicePixelRatio());
        // The share lies between the band's colour at 0 and the full ink at 1, so both colours
        // have to be those of the song's current colour.
        const double share = test::strongestInk(band.copy(at), songInkColour(c.colour), songColour(c.colour));
        EXPECT_GE(share, c.least) << "the count's ink";
        EXPECT_LE(share, c.most) << "the count's ink";
    }
    auto p = page("Ashes");
    p->band()->countLabel()->setText(QStringLiteral("11 memos"));
    // The width is taken as a number before the text changes; the label is the same one both
    // times, so only the digits can make a difference. In a font with digits of their own widths,
    // 11 would come out narrower than 88.
    const int narrow = p->band()->countLabel()->sizeHint().width();
    p->band()->countLabel()->setText(QStringLiteral("88 memos"));
    EXPECT_EQ(p->band()->countLabel()->sizeHint().width(), narrow) << "the digits take one width";
}

TEST_F(SongPageTest, TheSongsMemosStandInTheListAndTheCountSaysHowMany)
{
    auto p = page("Ashes");
    EXPECT_EQ(p->band()->nameLabel()->text(), QStringLiteral("Ashes"));
    EXPECT_EQ(p->band()->countLabel()->text(), QStringLiteral("2 memos"));
    // qobject_cast gives null for a widget of another kind, so the check below also catches a
    // placeholder standing where the list belongs.
    auto *list = qobject_cast<MemoList *>(p->memoList());
    ASSERT_TRUE(list) << "the memo list, not a stand-in";
    EXPECT_EQ(list->allMemos().size(), 2);
    EXPECT_FALSE(list->showsSong());
    EXPECT_EQ(list->currentSongID(), songID("Ashes"));
    EXPECT_EQ(SongHeadingBand::countText(1), QStringLiteral("1 memo"));
    // Asked of the class and not of p, and p has not been shown: which song's page is up is known
    // as soon as the page exists.
    EXPECT_EQ(SongDetail::songPageShownID(), songID("Ashes"));
}

TEST_F(SongPageTest, ACustomOrderSortsInsideEachSection)
{
    // Names, ids, dates and lengths are set against one another so that a sort by the wrong one
    // shows. The ids run Ant, Bee, Cat like the names, while the given order starts with Bee, and
    // Cat is both the newest and the one without a length.
    Memo a = memo("x2", "Bee", 1, 30.0), b = memo("x1", "Ant", 2, 30.0), c = memo("x3", "Cat", 3, std::nullopt);
    const QList<MemoSection> base{{QStringLiteral("Verse"), QStringLiteral("Verse"), {a, b, c}}};
    const struct
    {
        SongMemoSort order;
        QStringList ids;
    } cases[] = {
        {SongMemoSort::myOrder, {"x2", "x1", "x3"}},
        {SongMemoSort::newest, {"x3", "x1", "x2"}},
        {SongMemoSort::oldest, {"x2", "x1", "x3"}},
        {SongMemoSort::name, {"x1", "x2", "x3"}},
        {SongMemoSort::longest, {"x1", "x2", "x3"}}, // equal lengths by id; no length counts as 0
    };
    for (const auto &c : cases) {
        // Works on plain sections, without a page or an app model. The sort goes over the memos
        // inside a section and leaves the section and its title as they were.
        const QList<MemoSection> sorted = SongDetail::sortedSections(base, c.order);
        ASSERT_EQ(sorted.size(), 1);
        EXPECT_EQ(sorted[0].title, QStringLiteral("Verse"));
        QStringList ids;
        for (const Memo &m : sorted[0].memos)
            ids.append(m.id);
        EXPECT_EQ(ids, c.ids) << storedText(c.order).toStdString();
    }
}

// An order chosen on the open page's sort button lists its memos in that order at once, in the
// same list, and "Clear" puts them back in the song's own order.
TEST_F(SongPageTest, AnOrderChosenOnTheOpenPageListsItsMemosInItAtOnce)
{
    auto p = page("Ashes");
    p->show();
    QCoreApplication::processEvents();
    auto *list = qobject_cast<MemoList *>(p->memoList());
    ASSERT_TRUE(list);
    // Reads the ids from the list widget itself, not from the model, so it tells what the page
    // really lists. It holds on to the list found at the start, so it also depends on the page
    // never replacing it.
    const auto listed = [&] {
        QStringList ids;
        for (const Memo &m : list->allMemos())
            ids.append(m.id);
        return ids;
    };
    ASSERT_EQ(listed(), (QStringList{"a1", "a2"})) << "the song's own order";
    auto *sort = p->findChild<SongMemoSortButton *>();
    // The button has to be visible and not just present, as the click below is meant for what the
    // user can reach.
    ASSERT_TRUE(sort && sort->isVisible());

    QTest::mouseClick(sort->menuButton(), Qt::LeftButton);
    BrandMenuController *menu = nullptr;
    // The open menu is known through one shared pointer, which is null until a menu is up, so the
    // test waits for it to be set instead of reading it once after the click.
    ASSERT_TRUE(test::eventually([&] { return (menu = BrandMenuController::current()) != nullptr; }));
    const std::optional<int> newest = menu->indexOfTitle(QStringLiteral("Newest"), false);
    ASSERT_TRUE(newest);
    menu->pick(*newest, false);
    clock.advance(1000); // the menu's closing fade, after which its row acts
    // a2 is dated ten minutes after a1, so newest first turns the two around.
    EXPECT_TRUE(test::eventually([&] { return listed() == QStringList{"a2", "a1"}; })) << listed().join(' ').toStdString();
    EXPECT_EQ(p->memoList(), list) << "the page keeps its list";

    // The clear button is asked for afresh on every try and checked for null before its
    // visibility, since it need not exist until an order has been chosen.
    ASSERT_TRUE(test::eventually([&] { return sort->clearButton() && sort->clearButton()->isVisible(); }));
    QTest::mouseClick(sort->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(test::eventually([&] { return listed() == QStringList{"a1", "a2"}; })) << listed().join(' ').toStdString();
}

TEST_F(SongPageTest, RenamingInPlace)
{
    auto p = page("Ashes");
    p->show();
    SongHeadingBand *band = p->band();
    QLabel *name = band->nameLabel();
    // One click opens the song's notes; a double click turns the name into the field.
    QTest::mouseClick(name, Qt::LeftButton);
    // The click acts on the press and release alone, without waiting to see whether a second click
    // follows.
    EXPECT_EQ(app->detail(), Detail::song(songID("Ashes")));
    QTest::mouseDClick(name, Qt::LeftButton);
    // The model, not the band, holds which song is being renamed; the field is only its view. That
    // is why the later rounds can start a rename through the model and find the same field ready.
    ASSERT_EQ(app->songs().renamingSongID(), songID("Ashes"));
    QLineEdit *field = band->nameField();
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(field->text(), QStringLiteral("Ashes"));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Song name"));

    // Esc drops the typed text.
    field->setText(QStringLiteral("Cinders"));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(app->songs().renamingSongID());
    EXPECT_EQ(app->songs().songName(songID("Ashes")), QStringLiteral("Ashes"));
    EXPECT_TRUE(name->isVisible());

    // Return renames, once; a blank name changes nothing.
    const struct
    {
        QString typed;
        QString after;
    } typings[] = {{QStringLiteral("   "), QStringLiteral("Ashes")}, {QStringLiteral("Cinders"), QStringLiteral("Cinders")}};
    // The blank name comes first, while the song is still called Ashes, so its row can expect the
    // name to be unchanged. Both rows use the same field, whose text is replaced each time.
    for (const auto &t : typings) {
        app->songs().setRenamingSongID(songID("Ashes"));
        field->setText(t.typed);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_FALSE(app->songs().renamingSongID());
        // Three spaces count as blank, so the name stays as it was and the renaming still ends.
        EXPECT_EQ(app->songs().songName(songID("Ashes")), t.after);
    }
    // Undo brings the old name back.
    app->songs().undo();
    // One undo has to be enough. Had Return recorded the same rename twice, a single undo would
    // leave the song called Cinders.
    EXPECT_EQ(app->songs().songName(songID("Ashes")), QStringLiteral("Ashes"));
}

TEST_F(SongPageTest, ANewSongWaitingForItsNameAsksForIt)
{
    // Both marks are in place before the page is made: one says the song is new and waits for a
    // name, the other that its name is being edited. With the second alone the field offers the
    // old name, as the renaming test shows.
    app->songsPage().setNewSongToName(songID("Ashes"));
    app->songs().setRenamingSongID(songID("Ashes"));
    auto p = page("Ashes");
    EXPECT_EQ(p->band()->nameField()->placeholderText(), QStringLiteral("Name it"));
    // The field starts empty although the song already has a name, so the user types over nothing.
    EXPECT_TRUE(p->band()->nameField()->text().isEmpty());
}

TEST_F(SongPageTest, TheBandIsInTheSongsColourWithAnInkRule)
{
    for (const double scale : {1.0, 1.2})
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(scale);
            // Scale and appearance are set before the page is built, so that its sizes and colours
            // are worked out under them from the start.
            useScale(scale);
            AppAppearance::shared().apply(dark);
            auto p = page("Ashes");
            p->show();
            QCoreApplication::processEvents();
            const QImage picture = test::render(p.get());
            test::savePicture(picture, QStringLiteral("song_page_%1_%2").arg(dark ? "dark" : "light").arg(scale));
            const QColor band = songColour(app->songsPage().songColour(songID("Ashes")));
            const QRect bandRect = p->band()->geometry();
            // More than half of the band must be in its colour, which leaves room for the name,
            // the count, the buttons and the rule.
            EXPECT_GT(test::countNear(picture.copy(bandRect), band), bandRect.width() * bandRect.height() / 2);
            const QColor ink = Theme::ink.in(p.get());
            // QRect::bottom() is the last row inside the rectangle, so this looks at the rule
            // itself. The next check looks 3 pixels higher, at either scale as int(3.6) is 3, and
            // must have left it, which bounds how thick the rule may be.
            EXPECT_TRUE(test::near(picture.pixelColor(bandRect.center().x(), bandRect.bottom()), ink));
            EXPECT_FALSE(test::near(picture.pixelColor(bandRect.center().x(), bandRect.bottom() - int(3 * scale)), ink));
        }
    // The appearance is shared by the whole process, so it is put back to light for the tests that
    // follow.
    AppAppearance::shared().apply(false);
}

// The largest difference of any channel of any pixel; a different size counts as 255.
int songPageFadeDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 255;
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            // QImage::pixel gives colours that are not multiplied by their alpha, whatever the
            // image's format, so two pictures are compared by what they show. Alpha is compared
            // too.
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return most;
}

// The page fade keeps one picture for the fade's life; each frame must come out as the design
// system's whole fade draws it, pixel for pixel, and follow what changes on the page between frames.
TEST_F(SongPageTest, APageFadingInIsDrawnAsTheWholeFadeDrawsIt)
{
    for (const double scale : {1.0, 1.2}) {
        SCOPED_TRACE(scale);
        useScale(scale);
        QWidget under;
        under.resize(1000, 700);
        under.setAutoFillBackground(true);
        QPalette palette = under.palette();
        // A strong colour behind the page makes the blend visible: a fade at the wrong opacity, or
        // one that forgets what lies beneath, changes the pixels at once.
        palette.setColor(QPalette::Window, QColor(20, 120, 60));
        under.setPalette(palette);
        // The page belongs to the widget it lies on, which deletes it at the end of each round; it
        // must not be deleted by hand.
        SongDetail *p = new SongDetail(*app, songID("Ashes"), pages, &under);
        p->setGeometry(under.rect());
        under.show();
        QCoreApplication::processEvents();
        // Sets the page at the opacity in one of the two ways and takes a picture of the whole,
        // page and background together. For the whole fade the effect left by the page fade is
        // removed first, so that the reference is drawn without any trace of the picture kept
        // there.
        const auto drawn = [&](bool pageFade, double opacity) {
            if (pageFade)
                beginPageFade(p, opacity);
            else
                p->setGraphicsEffect(nullptr), setWholeFade(p, opacity);
            return test::render(&under);
        };
        for (const double opacity : {0.05, 0.5, 0.95}) {
            SCOPED_TRACE(opacity);
            // The reference is drawn first and the page fade after it, so that every round goes
            // from one kind of fade to the other. A difference of 0 allows no rounding at all.
            const QImage plain = drawn(false, opacity);
            EXPECT_EQ(songPageFadeDifference(drawn(true, opacity), plain), 0);
        }
        // A frame after the page changed shows the change.
        beginPageFade(p, 0.5);
        const QImage before = test::render(&under);
        // Marking the song as finished changes what the page shows while the fade stays at 0.5, so
        // the kept picture is out of date if nothing tells it.
        app->finish().markFinished(songID("Ashes"));
        QCoreApplication::processEvents();
        const QImage after = test::render(&under);
        // Makes sure that the change can be seen at all. Without this the comparison after it
        // might pass although nothing had happened on the page.
        EXPECT_GT(songPageFadeDifference(after, before), 0);
        // The call to drawn replaces the page fade by the whole fade, so it has to come after the
        // picture called after has been taken.
        EXPECT_EQ(songPageFadeDifference(after, drawn(false, 0.5)), 0);
        setWholeFade(p, 1);
        EXPECT_FALSE(p->graphicsEffect()) << "whole again, the page draws as itself";
        // Undoes the mark for the next scale. A song still marked would already show as finished,
        // and marking it again would change no pixel.
        app->finish().markNotFinished(songID("Ashes"));
    }
}

// ---- the songs screen -----------------------------------------------------------------------

class SongsScreenTest : public SongPageTest
{
protected:
    // The host is given resortAnswer while it is still empty and fills it once the confirmation is
    // asked for, which is how a test can give the answer. The grid is made anew for every screen
    // and handed over as the page of the songs tab.
    std::unique_ptr<SongsScreen> screen()
    {
        auto s = std::make_unique<SongsScreen>(*app, std::make_unique<test::FakeSongsScreenHost>(resortAnswer), pages);
        grid = new QWidget;
        grid->setObjectName(QStringLiteral("Grid"));
        s->keepPage(AppTab::songs, grid);
        return s;
    }
    // Points at the grid of the screen made last and is not the owner, so it is of no use once
    // that screen is gone.
    QWidget *grid = nullptr;
    // Called with false it answers as Cancel does. It stays empty until the screen has asked, so a
    // test checks it before calling it.
    std::function<void(bool)> resortAnswer;
};

TEST_F(SongsScreenTest, TheSidePanelStandsAtTheEdgeFrom1100AndInASheetBelow)
{
    for (const double scale : {1.0, 1.2})
        for (const int points : {1100, 1099}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(points).arg(scale).toStdString());
            useScale(scale);
            // The detail is set before the screen exists, so the screen has to read it when it
            // starts and not only follow later changes.
            app->setDetail(Detail::song(songID("Ashes")));
            auto s = screen();
            // The line is 1100 points at the given scale, 1320 pixels at 1.2. The tiny amount
            // taken off keeps a product that lands a hair above a whole number from being rounded
            // up by one more pixel. One pixel less, 1319, must already count as narrow.
            const int line = int(std::ceil(1100 * scale - 1e-9));
            s->resize(points == 1100 ? line : line - 1, 700);
            s->show();
            QCoreApplication::processEvents();
            const bool wide = points == 1100;
            EXPECT_EQ(app->navigation().narrowWindow(), !wide);
            EXPECT_EQ(s->sidePanel() != nullptr, wide);
            EXPECT_EQ(s->panelSheet() != nullptr, !wide);
            if (wide) {
                // Lets the panel finish moving in on the test clock, as the widths below are those
                // at rest.
                clock.advance(400);
                // The panel is 340 pixels wide at 1.0 and 408 at 1.2, so at the narrowest wide
                // window the page is left with 760 and 912.
                EXPECT_EQ(s->sidePanel()->width(), int(std::lround(340 * scale)));
                EXPECT_EQ(s->pageStack()->width(), s->width() - int(std::lround(340 * scale))) << "the page narrows";
                const QImage picture = test::render(s.get());
                const QPoint edge = s->sidePanel()->geometry().topLeft() + QPoint(0, 100);
                const QColor ink = Theme::ink.in(s.get());
                EXPECT_TRUE(test::near(picture.pixelColor(edge), ink));
                // The panel's ink edge is 2 points wide: pixels 0 and 1 are ink at both scales.
                // The next check steps past it, to pixel 3 at 1.0 and pixel 4 at 1.2, clear of a
                // last pixel that is only partly covered.
                EXPECT_TRUE(test::near(picture.pixelColor(edge + QPoint(int(2 * scale) - 1, 0)), ink));
                EXPECT_FALSE(test::near(picture.pixelColor(edge + QPoint(int(std::ceil(2 * scale)) + 1, 0)), ink));
            } else {
                // Dismissing the sheet empties the detail.
                s->panelSheet()->reject();
                QCoreApplication::processEvents();
                EXPECT_FALSE(app->detail());
            }
            // Clears the detail so that the next round does not begin with the panel of this one.
            app->setDetail(std::nullopt);
        }
}

TEST_F(SongsScreenTest, ClosingThePanelEasesOutAndTheAreaWidensAgain)
{
    auto s = screen();
    s->resize(1280, 700);
    s->show();
    app->setDetail(Detail::memo(QStringLiteral("a1")));
    QCoreApplication::processEvents();
    ASSERT_TRUE(s->sidePanel());
    // The panel has to be fully in before it is closed, otherwise the times below would measure a
    // fade that started half way.
    clock.advance(300);
    app->setDetail(std::nullopt);
    // The panel must still be there 90 ms after the close and be gone at 210, so these two steps
    // bracket the length of the fade without fixing it to the millisecond.
    clock.advance(90);
    EXPECT_TRUE(s->sidePanel()) << "still fading out";
    clock.advance(120);
    EXPECT_FALSE(s->sidePanel());
    EXPECT_EQ(s->pageStack()->width(), 1280);
}

TEST_F(SongsScreenTest, TheResortConfirmationsAnswers)
{
    auto s = screen();
    s->resize(1280, 700);
    s->show();
    app->arrivals().setConfirmingResort(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(s->resortSheet());
    ASSERT_TRUE(resortAnswer);
    // The undo steps are counted before the answer, because a resort that was carried out and then
    // matched the old order by chance would still leave a step behind.
    const qsizetype undoSteps = app->songs().undoStack().size();
    resortAnswer(false);
    EXPECT_FALSE(app->arrivals().confirmingResort());
    EXPECT_EQ(app->songs().undoStack().size(), undoSteps) << "Cancel changes nothing";
}

TEST_F(SongsScreenTest, AClickedSongOpensItsPageOverTheGrid)
{
    // The tab is stored before the screen is made, so the screen opens on the songs tab and its
    // first page is the grid.
    app->storeTab(AppTab::songs);
    auto s = screen();
    s->resize(1280, 700);
    s->show();
    EXPECT_EQ(s->currentPage(), grid);
    app->openSong(songID("Ashes"), false);
    // Two rounds of events and then 200 ms on the test clock let the change of page settle.
    // Reading the current page earlier could still find the one that is leaving.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    clock.advance(200);
    auto *page = qobject_cast<SongDetail *>(s->currentPage());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->shownSongID(), songID("Ashes"));
    // The grid is hidden and kept, not deleted: further down the very same widget has to come
    // back.
    EXPECT_FALSE(grid->isVisible());
    app->backFromSongPage();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    clock.advance(200);
    EXPECT_EQ(s->currentPage(), grid);
    EXPECT_TRUE(grid->isVisible());
}

TEST_F(SongsScreenTest, AnOpenedDemoShowsItsPageWhoseEditsAndBackReachTheApp)
{
    app->storeTab(AppTab::songs);
    Demo demo;
    demo.id = QUuid::createUuid();
    // The demo holds its song as text, without braces and in capitals, and the id has to be
    // written that way to match the song.
    demo.songID = songID("Ashes").toString(QUuid::WithoutBraces).toUpper();
    demo.name = QStringLiteral("Demo 1");
    demo.blocks = {{QUuid::createUuid(), QStringLiteral("a1"), 0, 10, QStringLiteral("Verse"), std::nullopt},
                   {QUuid::createUuid(), QStringLiteral("a2"), 2, 12, QStringLiteral("Chorus"), std::nullopt}};
    // The demo is put in through the marks' own edit, so everything that reads the marks hears of
    // it, before the screen is built.
    app->study().marks().edit([&](MarksFile &file) { file.demos.append(demo); }, app->songs());
    auto s = screen();
    s->resize(1280, 700);
    s->show();
    // The same settling as for a song's page, used after each change of page. Edits made on an
    // open page need none, as the checks below read their results directly.
    const auto settle = [this] {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        clock.advance(200);
    };
    app->openDemo(demo.id);
    settle();
    // The page is kept in a plain pointer. It remains valid through the edits because they refresh
    // the page in place, but it must not be used again after the step back.
    auto *page = qobject_cast<DemoBuilderPage *>(s->currentPage());
    ASSERT_TRUE(page) << "the demo's page shows";
    EXPECT_EQ(page->demoID(), demo.id);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->blockViews().size(), 2);
    // The way back is named after the demo's song, which the page has to look up by the id stored
    // in the demo.
    EXPECT_EQ(page->backText(), QStringLiteral("Ashes"));

    // What the user does on the page reaches the demo's edits, and the page follows them.
    Q_EMIT page->blockRemoved(demo.blocks.at(1).id, demo.id);
    // The demo is looked up by id again after each edit, so the check reads what was stored. The
    // local demo is the copy from before and still has both blocks.
    ASSERT_TRUE(app->demoActions().demo(demo.id));
    EXPECT_EQ(app->demoActions().demo(demo.id)->blocks.size(), 1);
    EXPECT_EQ(page->blockViews().size(), 1);
    Q_EMIT page->renamed(demo.id, QStringLiteral("Rough one"));
    EXPECT_EQ(app->demoActions().demo(demo.id)->name, QStringLiteral("Rough one"));

    // The signal comes from the very page that is about to leave, so the screen has to let the
    // signal finish before it deletes it.
    Q_EMIT page->back();
    settle();
    auto *song = qobject_cast<SongDetail *>(s->currentPage());
    ASSERT_TRUE(song) << "back leaves the demo for its song's page";
    EXPECT_EQ(song->shownSongID(), songID("Ashes"));
}

// ---- the compact memo row ---------------------------------------------------------------------

TEST_F(SongPageTest, TheMiniRowsMatchMomentSongLineAndLength)
{
    // A match under 2 seconds in is treated as the start: 1.9 gives nothing, and the row then
    // shows no chip. From 2.0 on playing begins half a second before the match, so 2.0 gives 1.5.
    EXPECT_EQ(MiniMemoRow::playFrom(std::nullopt), std::nullopt);
    EXPECT_EQ(MiniMemoRow::playFrom(1.9), std::nullopt) << "no chip, plays from the start";
    EXPECT_EQ(MiniMemoRow::playFrom(2.0), 1.5);
    const struct
    {
        QString memo;
        std::optional<double> from;
        bool chip;
        QString songLine;
        QString length;
    } rows[] = {
        {"a1", 1.9, false, "Ashes, 5 Mar", "0:30"}, // in two songs: the first in song order
        {"b1", 2.0, true, "Blue Sky, 5 Mar", "0:30"},
        {"l1", std::nullopt, false, "Loose, 5 Mar", "–"},
    };
    // The rows are built without a parent and never shown, as what is asked of them is known once
    // they are made. The l1 row has both no match and no length, so neither may be taken for 0.
    for (const auto &r : rows) {
        MiniMemoRow row(*app, r.memo, r.from, texts());
        EXPECT_EQ(row.chipShown(), r.chip) << r.memo.toStdString();
        EXPECT_EQ(row.songLine(), r.songLine);
        EXPECT_EQ(row.lengthText(), r.length);
        EXPECT_EQ(row.height(), MiniMemoRow::rowHeight);
    }
    MiniMemoRow missing(*app, QStringLiteral("nope"), std::nullopt, texts());
    EXPECT_EQ(missing.height(), 0) << "a memo not in the library shows nothing";
}

// The length's digits are of equal width: rows stacked in a card or a list start their
// lengths on one column, whatever digits they show.
TEST_F(SongPageTest, TheMiniRowsLengthsStandInOneColumn)
{
    // Replaces the library with two memos whose lengths differ in the width their digits would
    // take, 11 and 20 seconds.
    app->songs().takeInLibrary({memo("a1", "Ashes", 0), memo("t1", "Eleven", 30, 11.0), memo("t2", "Twenty", 40, 20.0)});
    // Gives the left edge of the length label in a row 420 wide. The row is never shown, so its
    // layout has to be activated by hand; until then the labels have no real places.
    const auto lengthLeft = [&](const char *id, const QString &shown) {
        MiniMemoRow row(*app, QString::fromLatin1(id), std::nullopt, texts());
        row.resize(420, MiniMemoRow::rowHeight);
        row.layout()->activate();
        EXPECT_EQ(row.lengthText(), shown);
        for (QLabel *label : row.findChildren<QLabel *>())
            if (label->text() == shown)
                return label->geometry().left();
        ADD_FAILURE() << "no length shown for " << id;
        // If neither row showed its length, both calls would give -1 and compare as equal, so the
        // missing label is reported as a failure of its own on the line above.
        return -1;
    };
    EXPECT_EQ(lengthLeft("t1", QStringLiteral("0:11")), lengthLeft("t2", QStringLiteral("0:20")));
}

// The row's ground alone (no children), through its shared picture or drawn directly.
QImage miniRowGround(MiniMemoRow &row, bool dark, bool kept)
{
    QImage image(row.size(), QImage::Format_ARGB32_Premultiplied);
    // Both ways of drawing start from the same paper, so the half-covered pixels at the edges
    // blend with the same colour and can be compared.
    image.fill(Theme::paper.resolve(dark));
    if (kept) {
        // The empty last argument replaces render's default flags, which would draw the window's
        // background and the child widgets. What is left is the row's own painting, which goes
        // through the shared picture.
        row.render(&image, {}, {}, {});
    } else {
        QPainter painter(&image);
        row.paintGround(painter);
    }
    return image;
}

// The shared ground gives the pixels drawn directly, in either appearance and at both scales,
// and follows a new appearance or width instead of showing the old picture.
TEST_F(SongPageTest, TheMiniRowsKeptGroundDrawsAsTheDirectDrawing)
{
    for (const double scale : {1.0, 1.2})
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(::testing::Message() << scale << (dark ? " dark" : " light"));
            useScale(scale);
            // The appearance is set on a parent and not for the whole process, so the row has to
            // take it from the widget it stands in.
            QWidget page;
            setAppearanceOverride(&page, dark);
            auto *row = new MiniMemoRow(*app, QStringLiteral("b1"), 12.0, texts(), &page);
            row->resize(300, row->height());
            // Only the rounding of blended edges may differ.
            EXPECT_LE(test::worstChannelDifference(miniRowGround(*row, dark, true), miniRowGround(*row, dark, false)), 2);
            // Already filled with the paper of the coming appearance, while the row itself still
            // has the old one. The two pictures compared below then differ in the row's ground
            // alone and not in what lies under it.
            const QImage before = miniRowGround(*row, !dark, true);
            setAppearanceOverride(&page, !dark);
            const QImage turned = miniRowGround(*row, !dark, true);
            EXPECT_NE(turned, before) << "a new appearance draws the ground anew";
            EXPECT_LE(test::worstChannelDifference(turned, miniRowGround(*row, !dark, false)), 2);
            // The second width checks that the shared picture is not reused, or stretched, for a
            // row of another size.
            row->resize(240, row->height());
            EXPECT_LE(test::worstChannelDifference(miniRowGround(*row, !dark, true), miniRowGround(*row, !dark, false)), 2);
        }
}

TEST_F(SongPageTest, TheMiniRowsButtonPausesAPlayingMemoEvenWithAMatch)
{
    // The folder need not exist: the press is to pause what is playing, and no file has to be
    // opened for that.
    app->setFolder(QStringLiteral("/nowhere"));
    test::FakePlayer &player = test::fake(app->player());
    // The fake player gives out references to its state, so these lines put b1 in as loaded and
    // playing without going through a real start.
    player.currentID() = QStringLiteral("b1");
    player.loaded() = true;
    player.playing() = true;
    // With a match at 12.0 the row has a place of its own to play from, 11.5. The press must still
    // stop the memo that is playing and not jump there and go on.
    MiniMemoRow row(*app, QStringLiteral("b1"), 12.0, texts());
    row.pressPlay();
    EXPECT_FALSE(player.playing());
}

// ---- the side panels --------------------------------------------------------------------------

TEST_F(SongPageTest, TheDetailPanelShowsTheDetailAndKeepsTheLastWhileLeaving)
{
    PanelTexts t = texts();
    t.durationWords = [](double s) { return QStringLiteral("%1 sec").arg(s); };
    // Stands in for the maker of the help panel. The widget has no parent when it is returned, and
    // its name is what shows further down that the panel used this maker.
    const auto help = [](const QUuid &) {
        auto *w = new QWidget;
        w->setObjectName(QStringLiteral("TestHelp"));
        return w;
    };
    app->setDetail(Detail::memo(QStringLiteral("a1")));
    DetailPanel panel(*app, t, help);
    EXPECT_TRUE(qobject_cast<MemoDetail *>(panel.content()));
    app->setDetail(Detail::song(songID("Ashes")));
    EXPECT_TRUE(qobject_cast<SongDetailPanel *>(panel.content())) << "another detail shows at once";
    app->setDetail(std::nullopt);
    // A panel on its way out still has to show something, so an empty detail leaves the content
    // alone and last() goes on giving the old one. A detail that names a missing memo is another
    // case: it is not empty, and it clears the content.
    EXPECT_TRUE(qobject_cast<SongDetailPanel *>(panel.content())) << "the last stays while the panel leaves";
    EXPECT_EQ(panel.last(), Detail::song(songID("Ashes")));
    app->setDetail(Detail::memo(QStringLiteral("gone")));
    EXPECT_FALSE(panel.content()) << "a memo not in the library shows nothing";
    app->setDetail(Detail::helpFinish(songID("Ashes")));
    ASSERT_TRUE(panel.content());
    EXPECT_EQ(panel.content()->objectName(), QStringLiteral("TestHelp"));
}

TEST_F(SongPageTest, TheMemoPanelsFactsChipsAndNotes)
{
    // Within this test the name memo is the panel, not the fixture's helper of that name. l1 is
    // used because its length is unknown and it has neither labels nor parts.
    MemoDetail memo(*app, QStringLiteral("l1"), texts());
    EXPECT_EQ(memo.fact("Duration")->value(), QStringLiteral("–")) << "no length";
    EXPECT_TRUE(memo.fact("Duration")->number());
    EXPECT_EQ(memo.fact("Key")->value(), QStringLiteral("Not sure"));
    EXPECT_EQ(memo.fact("Tempo")->value(), QStringLiteral("Not sure"));
    EXPECT_FALSE(memo.chips()) << "no labels and no parts: no chips at all";
    EXPECT_EQ(MemoDetail::keyText(QStringLiteral("C major")), QStringLiteral("C major"));
    EXPECT_EQ(MemoDetail::tempoText(120), QStringLiteral("120 bpm"));
    EXPECT_EQ(FlowChips::spokenLabel({"Guitar", "Humming"}, {"Verse", "Chorus"}),
              QStringLiteral("Labels: Guitar, Humming, Verse, Chorus"));
    EXPECT_EQ(FlowChips::spokenLabel({}, {"Verse"}), QStringLiteral("Labels: Verse"));

    memo.notesEditor()->setPlainText(QStringLiteral("A bridge idea"));
    // The notes are stored as the text changes, with no save step and no wait, and clearing the
    // editor clears what is stored.
    EXPECT_EQ(app->notes().memoNotes(QStringLiteral("l1")), QStringLiteral("A bridge idea"));
    memo.notesEditor()->clear();
    EXPECT_TRUE(app->notes().memoNotes(QStringLiteral("l1")).isEmpty());
}

// A number among the facts sets its digits in cells of one width: a length of 1:11 takes the
// room 8:08 takes, as the lengths of two memos' panels stand in the same place.
TEST_F(SongPageTest, ANumberFactKeepsItsDigitsInCellsOfOneWidth)
{
    // The last argument marks the value as a number, and that is what sets its digits in equal
    // cells. Both texts have three digits and a colon, so their widths may not differ.
    const Fact ones(QStringLiteral("Duration"), QStringLiteral("1:11"), true);
    const Fact eights(QStringLiteral("Duration"), QStringLiteral("8:08"), true);
    EXPECT_EQ(ones.valueLabel()->sizeHint().width(), eights.valueLabel()->sizeHint().width());
    // The cells are a matter of drawing only; the value read back is the plain text that was
    // given.
    EXPECT_EQ(ones.value(), QStringLiteral("1:11"));
}

TEST_F(SongPageTest, TheSongPanelsFactsVibeAndButtons)
{
    PanelTexts t = texts();
    t.durationWords = [](double s) { return QStringLiteral("%1 sec").arg(s); };
    SongDetailPanel ashes(*app, songID("Ashes"), t);
    EXPECT_EQ(ashes.fact("Memos")->value(), QStringLiteral("2"));
    // Two memos of 30 seconds each. The song without memos below gives words and not a length of
    // 0, and it has nothing to export.
    EXPECT_EQ(ashes.fact("Total length")->value(), QStringLiteral("60 sec"));
    EXPECT_TRUE(ashes.exportButton()->isEnabled());

    SongDetailPanel empty(*app, songID("Empty"), t);
    EXPECT_EQ(empty.fact("Memos")->value(), QStringLiteral("0"));
    EXPECT_EQ(empty.fact("Total length")->value(), QStringLiteral("Not known yet"));
    EXPECT_EQ(empty.fact("First")->value(), QStringLiteral("No memos yet"));
    EXPECT_EQ(empty.fact("Last")->value(), QStringLiteral("No memos yet"));
    EXPECT_FALSE(empty.exportButton()->isEnabled());

    // What is kept ends before the first space: "dark bouncy" becomes "dark", and " sad" becomes
    // nothing because the space comes first. Other marks stay, as the comma in "sad," shows.
    const struct
    {
        QString typed, stored;
    } vibes[] = {{"dark", "dark"}, {"dark bouncy", "dark"}, {" sad", ""}, {"sad,", "sad,"}};
    for (const auto &v : vibes) {
        // Pasted whole: what follows the first space goes.
        ashes.vibeField()->selectAll();
        // With everything selected, insert replaces the old text in one go as a paste does, so a
        // space can arrive in the middle of the text and not only as a key typed at its end.
        ashes.vibeField()->insert(v.typed);
        EXPECT_EQ(app->notes().songNotes(songID("Ashes")).vibe, v.stored) << v.typed.toStdString();
    }
    ashes.lyricsEditor()->setPlainText(QStringLiteral("line one\nline two"));
    EXPECT_EQ(app->notes().songNotes(songID("Ashes")).lyrics, QStringLiteral("line one\nline two"));
}

TEST_F(SongPageTest, ThePanelsCloseButtonEmptiesTheDetail)
{
    app->setDetail(Detail::song(songID("Ashes")));
    // No maker for the help panel is given, as the detail here is a song and none will be asked
    // for.
    DetailPanel panel(*app, texts(), nullptr);
    auto *close = panel.findChild<PanelCloseButton *>();
    ASSERT_TRUE(close);
    EXPECT_EQ(close->accessibleName(), QStringLiteral("Close"));
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(app->detail());
}

TEST_F(SongPageTest, TheSoundsLikeReasonLines)
{
    // The reasons and the time apart are joined by a full stop and a space. An empty time adds
    // nothing, not even the joint, while a time without reasons keeps the joint in front of it.
    const struct
    {
        QStringList reasons;
        QString when, line;
    } cases[] = {
        {{"Same chords", "Same key"}, "", "Same chords. Same key"},
        {{"Same tune"}, "2 years apart", "Same tune. 2 years apart"},
        {{}, "A week apart", ". A week apart"},
    };
    for (const auto &c : cases) {
        Connection connection;
        connection.reasons = c.reasons;
        connection.when = c.when;
        EXPECT_EQ(SoundsLikeSection::reasonLine(connection), c.line);
    }
    Connection pair;
    pair.memoA = QStringLiteral("a1");
    pair.memoB = QStringLiteral("b1");
    // The pair has no fixed direction: whichever of its two memos is asked from, the other one
    // comes back.
    EXPECT_EQ(SoundsLikeSection::otherMemo(pair, QStringLiteral("a1")), QStringLiteral("b1"));
    EXPECT_EQ(SoundsLikeSection::otherMemo(pair, QStringLiteral("b1")), QStringLiteral("a1"));
    SoundsLikeSection none(*app, QStringLiteral("a1"), texts());
    EXPECT_TRUE(none.isHidden()) << "no connections: no heading and no space";
}

TEST_F(SongPageTest, LooseIdeasCanListOnlyTheMemosThatMightBelongToASong)
{
    // This state leaves Empty out and adds x1, so there are two loose memos and one link can tell
    // them apart.
    app->songs().setState(sortOf({song("Ashes", {"a1", "a2"}), song("Blue Sky", {"b1"})}, {"l1", "x1"}));
    app->songs().takeInLibrary({memo("a1", "Ashes", 0), memo("a2", "Ashes 2", 10), memo("b1", "Blue Sky", 20),
                                memo("l1", "Loose", 5), memo("x1", "Other loose", 6)});
    SongDetail p(*app, SongsModel::looseIdeasID(), pages);
    EXPECT_FALSE(p.filterButton()) << "no memo might belong to a song: no button";
    ConnectionsFile file;
    Connection link;
    link.id = QStringLiteral("c1");
    // The link goes from the loose l1 to a1, and songB names the song a1 is in. That makes l1 the
    // one memo that might belong to a song, while x1 has no link.
    link.kind = Connection::memoToSong;
    link.memoA = QStringLiteral("l1");
    link.memoB = QStringLiteral("a1");
    link.songB = songID("Ashes");
    file.connections = {link};
    app->relations().setConnectionsFile(file);
    // The connections are put in before they are declared ready, so the page never sees a ready
    // but empty set. The page made earlier follows, and its button appears without building the
    // page anew.
    app->relations().setConnectionsReady(true);
    ASSERT_TRUE(p.filterButton());
    EXPECT_EQ(p.filterButton()->text(), QStringLiteral("1 might belong to a song"));
    // Asks the page for its list on every call, since switching the filter may give it another
    // widget.
    auto listed = [&] { return qobject_cast<MemoList *>(p.memoList())->allMemos().size(); };
    EXPECT_EQ(listed(), 2);
    p.setOnlySuggested(true);
    EXPECT_EQ(listed(), 1);
    p.setOnlySuggested(false);
    EXPECT_EQ(listed(), 2) << "twice returns to every loose memo";
    EXPECT_FALSE(p.emptyLine());
}

TEST_F(SongPageTest, TheSummaryLineByTheTable)
{
    // Wording simple enough to read in the table: seconds are rounded, so 42.4 gives "42 sec", and
    // the days read "day" when the first and last date are the same and "day to day" otherwise.
    SummaryWords words;
    words.duration = [](double s) { return QStringLiteral("%1 sec").arg(std::lround(s)); };
    words.days = [](const QDateTime &a, const QDateTime &b) {
        return a == b ? QStringLiteral("day") : QStringLiteral("day to day");
    };
    const auto heard = [](std::optional<QString> key, std::optional<int> bpm) {
        AnalysisResult r;
        r.key = key;
        r.bpm = bpm;
        return std::optional<AnalysisResult>(r);
    };
    // Only the first memo has a length that counts: the second's is unknown and the third's is 0.
    // So the total stays 42 seconds however many of them are listed.
    const Memo one = memo("m1", "One", 0, 42.4), two = memo("m2", "Two", 60, std::nullopt), three = memo("m3", "Three", 120, 0.0);
    // With unequal keys the most heard one is named with "mostly", and a tie goes to the one first
    // in the alphabet, A minor, although D minor is listed first. Tempos give the lowest and the
    // highest, so 90, 96 and 120 read "90 to 120 bpm", and equal ones give a single number.
    const struct
    {
        const char *name;
        QList<Memo> memos;
        QList<std::optional<AnalysisResult>> analyses;
        // With the count shown, the text begins with "memo" or "memos" but without the number
        // itself, and with no memos the word is all that is left.
        bool showsCount;
        QString text;
    } cases[] = {
        {"one memo with the count", {one}, {heard("A minor", 120)}, true, "memo, 42 sec, day, A minor, 120 bpm"},
        {"one memo without", {one}, {heard("A minor", 120)}, false, "42 sec, day, A minor, 120 bpm"},
        {"mostly the most heard key", {one, two, three}, {heard("D minor", 90), heard("D minor", 96), heard("A minor", 120)},
         false, "42 sec, day to day, mostly D minor, 90 to 120 bpm"},
        {"a tie goes to the first key", {one, two}, {heard("D minor", 100), heard("A minor", 100)}, false,
         "42 sec, day to day, mostly A minor, 100 bpm"},
        {"a memo without a key does not count", {one, two, three},
         {heard("D minor", std::nullopt), heard(std::nullopt, std::nullopt), heard("D minor", std::nullopt)}, false,
         "42 sec, day to day, D minor"},
        {"no lengths: no length part", {two, three}, {std::nullopt, std::nullopt}, false, "day to day"},
        {"no memos", {}, {}, false, ""},
        {"no memos with the count", {}, {}, true, "memos"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SongSummaryLine::summaryText(c.memos, c.analyses, c.showsCount, words), c.text) << c.name;
}

// Loose ideas' summary line, as the page shows it, describes the memos that play: a damaged
// row's length and date are left out as soon as listening finds it damaged.
TEST_F(SongPageTest, TheSummaryLineLeavesTheDamagedRowsOut)
{
    // The wording goes into the page's host before the page is built, as the line is worded while
    // the page is made.
    pages.summary.duration = [](double s) { return QStringLiteral("%1 sec").arg(std::lround(s)); };
    pages.summary.days = [](const QDateTime &a, const QDateTime &b) {
        return a.toString(QStringLiteral("HH:mm")) + (a == b ? QString() : QStringLiteral(" to ") + b.toString(QStringLiteral("HH:mm")));
    };
    app->songs().setState(sortOf({song("Ashes", {"a1"})}, {"l1", "x1"}));
    // The numbers make each memo's share readable: 42 and 300 seconds give 342, and the minutes 5
    // and 600 read 00:05 and 10:00. When x1 drops out, both the sum and the second time must go.
    app->songs().takeInLibrary({memo("a1", "Ashes", 0), memo("l1", "Loose", 5, 42.0), memo("x1", "Broken", 600, 300.0)});
    SongDetail p(*app, SongsModel::looseIdeasID(), pages);
    p.resize(1000, 700);
    auto *line = p.findChild<SongSummaryLine *>();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text(), QStringLiteral("342 sec, 00:05 to 10:00")) << "both play";

    // The fake listener reports that x1 could not be read, but the page learns of it only through
    // the refresh on the next line.
    test::fake(app->listener()).junk().failedReads = QMap<QString, JunkProfile>{{QStringLiteral("x1"), JunkProfile{}}};
    app->listening().refreshJunkReasons();
    EXPECT_TRUE(test::eventually([&] {
        // The line is looked up again on every try, because the page may replace it when its memos
        // change. The old pointer must not be read before that.
        line = p.findChild<SongSummaryLine *>();
        return line && line->text() == QStringLiteral("42 sec, 00:05");
    })) << (line ? line->text().toStdString() : std::string("no line"));
    // The heading goes on counting the damaged memo, apart from the ones that play, while the
    // summary leaves it out.
    EXPECT_EQ(p.band()->countLabel()->text(), QStringLiteral("1 memo \u00b7 1 damaged"));
}

// The summary keeps to one line and is cut at its end where the page is too narrow for it,
// rather than holding the page wider than its window; its count sets digits of one width.
TEST_F(SongPageTest, TheSummaryLineIsCutAtItsEndAndCountsInCellsOfOneWidth)
{
    SummaryWords words;
    words.duration = [](double s) { return QStringLiteral("%1 sec").arg(std::lround(s)); };
    words.days = [](const QDateTime &, const QDateTime &) { return QStringLiteral("3 Mar to 9 May"); };
    const QList<Memo> one{memo("a1", "Ashes", 0, 42.0)};
    QList<Memo> eight;
    for (int i = 0; i < 8; ++i)
        eight.append(memo(QStringLiteral("e%1").arg(i), QStringLiteral("Eight"), i, 10.0));
    SongSummaryLine line(*app, one, true, words);
    const QString whole = line.text();
    ElidedLabel *shown = nullptr;
    for (QLabel *label : line.findChildren<QLabel *>())
        if (auto *elided = dynamic_cast<ElidedLabel *>(label))
            shown = elided;
    ASSERT_TRUE(shown);
    // Without this a layout could not make the line narrower than its text, and a long summary
    // would hold the whole page wide.
    EXPECT_LT(line.minimumSizeHint().width(), shown->sizeHint().width()) << "the line may be narrower than its text";
    line.show();
    // 60 points are far too few for the text, so the cut must show. The line is then widened again
    // to see that the full text comes back and the cut one was not kept.
    line.resize(60, line.sizeHint().height());
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown->text().endsWith(QChar(0x2026))) << shown->text().toStdString();
    EXPECT_EQ(line.text(), whole) << "the whole line is still what it says";
    line.resize(1000, line.sizeHint().height());
    QCoreApplication::processEvents();
    EXPECT_EQ(shown->text(), whole);

    // Finds the count as the label that cannot be cut and gives the width it asks for, not the
    // width it has, so the size the line was given does not matter.
    const auto countWidth = [](const SongSummaryLine &l) {
        for (QLabel *label : l.findChildren<QLabel *>())
            if (!dynamic_cast<ElidedLabel *>(label))
                return label->sizeHint().width();
        return -1;
    };
    const SongSummaryLine eights(*app, eight, true, words);
    EXPECT_EQ(countWidth(line), countWidth(eights)) << "1 takes the room 8 takes";
}

// ---- finishing on the song page --------------------------------------------------------------

class SongPageFinishTest : public SongPageTest
{
protected:
    // A test that stops half way can leave a menu open. It is closed before the base class
    // destroys the app model, which the menu's rows may still refer to.
    void TearDown() override
    {
        if (BrandMenuController *menu = BrandMenuController::current())
            menu->close(false, QStringLiteral("test"));
        SongPageTest::TearDown();
    }
    static QStringList titles(const BrandMenuItems &items)
    {
        QStringList out;
        for (const BrandMenuItem &item : items)
            out << item.title;
        return out;
    }
    // Finds the progress line by its mark, and only while it can be seen. Null therefore means
    // either that it is gone or that it is hidden, and the page must have been shown for it to be
    // found at all.
    static QLabel *needsLine(QWidget *page)
    {
        for (QLabel *label : page->findChildren<QLabel *>())
            if (label->isVisible() && label->property(filmMarkProperty()).toString() == QStringLiteral("song:needs"))
                return label;
        return nullptr;
    }
};

TEST_F(SongPageFinishTest, AFinishedSongShowsFinishedWhoseMenuTakesTheMarkAway)
{
    const QUuid ashes = songID("Ashes");
    app->finish().markFinished(ashes);
    auto p = page("Ashes");
    p->show();
    QCoreApplication::processEvents();
    auto *heading = qobject_cast<FinishedHeading *>(p->finishedHeading());
    ASSERT_TRUE(heading);
    EXPECT_TRUE(heading->isVisible());
    EXPECT_EQ(heading->text(), QStringLiteral("Finished."));
    EXPECT_FALSE(p->band()->helpFinishButton()->isVisible()) << "a finished song needs no help";

    // A plain click opens nothing; a right click anywhere in its frame opens its one row.
    QTest::mouseClick(heading, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_FALSE(BrandMenuController::current());
    QTest::mouseClick(heading, Qt::RightButton, {}, QPoint(heading->width() - 2, heading->height() - 2));
    ASSERT_TRUE(BrandMenuController::current());
    BrandMenuController::current()->close(false, QStringLiteral("test"));
    const BrandMenuItems items = heading->menuItems();
    ASSERT_EQ(titles(items), QStringList{QStringLiteral("Mark not finished")});

    // Taking the mark away shows the song's progress in its place.
    std::get<BrandMenuItem::Action>(items.first().kind).run();
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->finish().isFinished(ashes));
    // The heading is absent and not just hidden while the song is unfinished, so the page asks for
    // null here; it has to be fetched again after every change of the mark.
    EXPECT_FALSE(p->finishedHeading());
    EXPECT_TRUE(needsLine(p.get()));
    EXPECT_TRUE(p->band()->helpFinishButton()->isVisible());

    // And marking it finished again from elsewhere brings the heading back.
    app->finish().markFinished(ashes);
    QCoreApplication::processEvents();
    EXPECT_TRUE(p->finishedHeading());
    EXPECT_FALSE(needsLine(p.get()));
}

TEST_F(SongPageFinishTest, TheProgressLineFollowsAPartGivenToAMemo)
{
    const QUuid ashes = songID("Ashes");
    auto p = page("Ashes");
    p->show();
    QCoreApplication::processEvents();
    QLabel *before = needsLine(p.get());
    ASSERT_TRUE(before);
    // The text is copied, since the label may be replaced when the page follows the change.
    const QString was = before->text();
    const QList<Memo> memos = app->songs().memosOfSong(ashes);
    ASSERT_FALSE(memos.isEmpty());
    app->songParts().setPart(QStringLiteral("Verse"), {memos.first().id});
    QCoreApplication::processEvents();
    const QString now = app->finish().finishProgress(ashes).needsText();
    // Checks the test's own ground first: if the part made no difference to what the song needs, a
    // line that never changed would pass.
    ASSERT_NE(now, was) << "a verse given should change what the song needs";
    QLabel *after = needsLine(p.get());
    ASSERT_TRUE(after);
    EXPECT_EQ(after->text(), now);
}

TEST_F(SongPageFinishTest, TheFinishStripStandsOnlyOnThePickedUnfinishedSongsPage)
{
    const QUuid ashes = songID("Ashes");
    const struct
    {
        const char *name;
        // The song picked to be finished, which may be another one or none. The strip needs both,
        // this song picked and this song unfinished.
        std::optional<QUuid> strip;
        bool finished;
        bool shows;
    } cases[] = {
        {"no song picked", std::nullopt, false, false},
        {"another song picked", songID("Blue Sky"), false, false},
        {"this song picked", ashes, false, true},
        {"this song picked but finished", ashes, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        app->finish().pickToFinish().setStripSong(c.strip);
        // The app model is the same for all rows, so the mark is set or taken away to suit each
        // one before the page is made.
        if (c.finished)
            app->finish().markFinished(ashes);
        else if (app->finish().isFinished(ashes))
            app->finish().markNotFinished(ashes);
        auto p = page("Ashes");
        p->show();
        QCoreApplication::processEvents();
        // An ordinary song's page always has the strip and hides it when it is not wanted, so
        // visibility is what counts here. The page of loose ideas has no strip at all.
        ASSERT_TRUE(p->finishStrip());
        EXPECT_EQ(p->finishStrip()->isVisible(), c.shows);
    }
    app->finish().markNotFinished(ashes);
    SongDetail loose(*app, SongsModel::looseIdeasID(), pages);
    ASSERT_TRUE(loose.band());
    EXPECT_FALSE(loose.finishStrip()) << "Loose ideas is no song to finish";
}

TEST_F(SongPageFinishTest, TheStripFollowsTheMarkItsLineAndItsButtons)
{
    const QUuid ashes = songID("Ashes");
    app->setScreen(Screen::songs);
    app->finish().pickToFinish().setStripSong(ashes);
    auto p = page("Ashes");
    p->show();
    QCoreApplication::processEvents();
    FinishStrip *strip = p->finishStrip();
    ASSERT_TRUE(strip->isVisible());
    // The expected line is put together from the progress as it stands now, so the strip and the
    // page's progress line cannot drift apart.
    EXPECT_EQ(strip->line(), finishStripLine(QStringLiteral("Ashes"), app->finish().finishProgress(ashes).needsText()));
    const int listTop = p->memoList()->geometry().top();
    // Compared by position and not by order in the layout, so it holds whatever stands between the
    // heading and the list besides the strip.
    EXPECT_GE(listTop, strip->geometry().bottom()) << "between the heading and the memo list";
    EXPECT_GE(strip->geometry().top(), p->band()->geometry().bottom());

    // Finished hides it; not finished again brings it back while the song is still picked.
    app->finish().markFinished(ashes);
    QCoreApplication::processEvents();
    EXPECT_FALSE(p->finishStrip()->isVisible());
    app->finish().markNotFinished(ashes);
    QCoreApplication::processEvents();
    ASSERT_TRUE(p->finishStrip()->isVisible());

    QTest::mouseClick(p->finishStrip()->helpButton(), Qt::LeftButton);
    EXPECT_EQ(app->detail(), Detail::helpFinish(ashes)) << "Help me finish opens the side panel";
    QTest::mouseClick(p->finishStrip()->closeButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    // Closing forgets the pick itself in the model, so the strip does not come back when a page is
    // built anew.
    EXPECT_EQ(app->finish().pickToFinish().stripSong(), std::nullopt);
    EXPECT_FALSE(p->finishStrip()->isVisible()) << "closed until the app quits";
}

TEST_F(SongPageFinishTest, TheBandsMenuAndHelpButton)
{
    const QUuid ashes = songID("Ashes");
    app->setScreen(Screen::songs);
    auto p = page("Ashes");
    p->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(titles(p->band()->headingMenuItems()).contains(QStringLiteral("Rename")));
    // A right click on the name (or anywhere on the band) opens the song's menu.
    QTest::mouseClick(p->band()->nameLabel(), Qt::RightButton);
    ASSERT_TRUE(BrandMenuController::current());
    BrandMenuController::current()->close(false, QStringLiteral("test"));
    EXPECT_FALSE(app->detail()) << "a right click is no click on the name";

    auto *help = qobject_cast<HelpFinishButton *>(p->band()->helpFinishButton());
    ASSERT_TRUE(help);
    QTest::mouseClick(help, Qt::LeftButton);
    // The button works as a switch: with this song's help already open, the next press empties the
    // detail. The empty detail is also what the press on the name below relies on.
    EXPECT_EQ(app->detail(), Detail::helpFinish(ashes));
    QTest::mouseClick(help, Qt::LeftButton);
    EXPECT_FALSE(app->detail()) << "a second press closes the panel again";

    // A press on the name that moves 4 points is no click.
    QLabel *name = p->band()->nameLabel();
    // The press and the release are exactly 4 points apart, the first distance that is no longer a
    // click. No help or notes are open at this point, so any click would show as a detail.
    QTest::mousePress(name, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(name, Qt::LeftButton, {}, QPoint(9, 5));
    EXPECT_FALSE(app->detail());

    SongDetail loose(*app, SongsModel::looseIdeasID(), pages);
    ASSERT_TRUE(loose.band());
    EXPECT_TRUE(loose.band()->headingMenuItems().isEmpty());
    EXPECT_FALSE(loose.band()->helpFinishButton());
}

TEST_F(SongPageFinishTest, TheHelpButtonsBadgeCountsThePartIdeasAndIsKeptAcrossRefreshes)
{
    const QUuid ashes = songID("Ashes");
    auto p = page("Ashes");
    p->show();
    QCoreApplication::processEvents();
    auto *help = qobject_cast<HelpFinishButton *>(p->band()->helpFinishButton());
    ASSERT_TRUE(help);
    EXPECT_EQ(help->count(), 0) << "nothing could fit yet";
    EXPECT_EQ(help->accessibleName(), QStringLiteral("Help me finish"));

    // A loose memo marked as a chorus could be the song's chorus: the badge follows.
    app->songParts().setPart(QStringLiteral("Chorus"), {QStringLiteral("l1")});
    QCoreApplication::processEvents();
    EXPECT_EQ(help->count(), 1);
    EXPECT_EQ(help->accessibleName(), QStringLiteral("Help me finish, 1 suggestion waiting"));

    // Redraws that change none of the search's inputs cost no search.
    const int searches = app->finish().searches();
    for (int i = 0; i < 5; ++i) {
        app->setMessage(QStringLiteral("redraw %1").arg(i));
        p->band()->refresh();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(app->finish().searches(), searches);
    EXPECT_EQ(help->count(), 1);

    // "Not this one" drops what was kept: the count is worked out again, once.
    app->finish().refuseIdea({QStringLiteral("l1"), QStringLiteral("Chorus"), std::nullopt, {}}, ashes);
    QCoreApplication::processEvents();
    EXPECT_EQ(help->count(), 0);
    // Exactly one more search: none would leave the old count standing, and more would mean that
    // every view of the count searches for itself.
    EXPECT_EQ(app->finish().searches(), searches + 1);
}

TEST_F(SongPageTest, TheHookChipOffersTheSungLineAndFollowsTheAnswers)
{
    const QUuid ashes = songID("Ashes");
    // The two memos share only the words "paper planes", in different capitals and once with a
    // comma after them. The name is still found, and written with capitals.
    test::fake(app->listener()).lyrics().insert(QStringLiteral("a1"), {HeardLine::example(QStringLiteral("paper planes over the hill"))});
    test::fake(app->listener()).lyrics().insert(QStringLiteral("a2"), {HeardLine::example(QStringLiteral("we fly Paper Planes,"))});
    auto p = page("Ashes");
    p->show();
    QCoreApplication::processEvents();
    // Tells three states apart: an empty text when the chip is absent or hidden, "no chip" when
    // its frame is there without a chip in it, and otherwise the words shown.
    const auto chipText = [&]() -> QString {
        if (!p->hookChip() || !p->hookChip()->isVisible())
            return {};
        const QList<Chip *> chips = p->hookChip()->findChildren<Chip *>();
        return chips.isEmpty() ? QStringLiteral("no chip") : chips.first()->text();
    };
    ASSERT_EQ(chipText(), QStringLiteral("Call it 'Paper Planes'?"));
    HookChip *chip = p->hookChip();
    EXPECT_EQ(chip->accessibleName(), QStringLiteral("Call it Paper Planes?"));
    EXPECT_EQ(chip->yesButton()->text(), QStringLiteral("Yes"));
    EXPECT_EQ(chip->yesButton()->toolTip(), QStringLiteral("Rename the song to Paper Planes"));
    EXPECT_EQ(chip->notThatButton()->toolTip(), QStringLiteral("Never suggest this name again"));

    // While the name is being edited the chip steps aside.
    app->songs().setRenamingSongID(ashes);
    QCoreApplication::processEvents();
    EXPECT_EQ(chipText(), QString());
    app->songs().setRenamingSongID(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(chipText(), QStringLiteral("Call it 'Paper Planes'?"));

    // "Not that" is kept under the song's name and the chip goes; the click ends safely
    // although the chip it came from leaves.
    QTest::mouseClick(p->hookChip()->notThatButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    // processEvents leaves deferred deletions waiting when no event loop is running, so they are
    // carried out here. The widget that was clicked is really gone after this, and anything still
    // using it would show.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The refusal is stored in small letters, both the song's name and the words refused. It is
    // tied to the name the song had, which is why a rename further down brings the offer back.
    EXPECT_EQ(app->listener().notThat().value(QStringLiteral("ashes")), QStringList{QStringLiteral("paper planes")});
    EXPECT_EQ(chipText(), QString());
    EXPECT_EQ(app->songs().songName(ashes), QStringLiteral("Ashes")) << "the answer renames nothing";

    // Under another name the line may be offered again; "Yes" takes it as the name, undoably.
    app->songs().renameSong(ashes, QStringLiteral("Sketch"));
    QCoreApplication::processEvents();
    ASSERT_EQ(chipText(), QStringLiteral("Call it 'Paper Planes'?"));
    QTest::mouseClick(p->hookChip()->yesButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(app->songs().songName(ashes), QStringLiteral("Paper Planes"));
    EXPECT_EQ(chipText(), QString()) << "the song is named so now";
    app->songs().undo();
    QCoreApplication::processEvents();
    EXPECT_EQ(app->songs().songName(ashes), QStringLiteral("Sketch"));
    // The undo restores Sketch, a name under which nothing was refused, so the same offer returns.
    EXPECT_EQ(chipText(), QStringLiteral("Call it 'Paper Planes'?"));
}

TEST_F(SongPageFinishTest, TheHelpFinishPanelFollowsTheSongAndClosesItself)
{
    const QUuid ashes = songID("Ashes");
    app->setDetail(Detail::helpFinish(ashes));
    // The panel has no parent and belongs to the test. Its maker takes a function for the memos'
    // menus, which here gives an empty one.
    std::unique_ptr<HelpFinishPanel> panel(helpFinishPanelFor(*app, ashes, [](const Memo &) { return BrandMenuItems{}; }));
    panel->resize(340, 700);
    panel->QWidget::show();
    QCoreApplication::processEvents();
    // Searches the current content on every call, since a redraw may put a new heading in place of
    // the old one.
    const auto heading = [&]() -> QString {
        for (QLabel *label : panel->content()->findChildren<QLabel *>())
            if (label->property(filmMarkProperty()).toString() == QStringLiteral("helpfinish:heading"))
                return label->text();
        return {};
    };
    EXPECT_EQ(heading(), QStringLiteral("Bits that could fit Ashes"));
    // A part without ideas must say so in words, so the panel is searched for that part's text.
    // Which parts are empty comes from the model and is not fixed here.
    const HelpFinishIdeas ideas = app->finish().helpFinishIdeas(ashes);
    for (const HelpFinishIdeas::Section &section : ideas.parts)
        if (section.ideas.isEmpty()) {
            bool found = false;
            for (QLabel *label : panel->content()->findChildren<QLabel *>())
                found |= label->text() == HelpFinish::nothingYetText(section.part);
            EXPECT_TRUE(found) << section.part.toStdString();
        }

    // A rename shows in the heading, and "Show me more" stays open across the redraw.
    panel->setShowsMore(true);
    app->songs().renameSong(ashes, QStringLiteral("Embers"));
    ASSERT_TRUE(test::eventually([&] { return heading() == QStringLiteral("Bits that could fit Embers"); }, 2000));
    EXPECT_TRUE(panel->showsMore());

    for (QAbstractButton *button : panel->content()->findChildren<QAbstractButton *>())
        if (button->accessibleName() == QStringLiteral("Close")) {
            QTest::mouseClick(button, Qt::LeftButton);
            // Stops at the first match, because the click empties the detail and the other buttons
            // in this list may not outlive that.
            break;
        }
    EXPECT_FALSE(app->detail());
}

TEST_F(SongPageFinishTest, SortedWhileAwayRowsPutBackAndLooksGood)
{
    // Two placements, one of a memo that is not in the library. Both keep the name Old name, which
    // is no longer the name of any song, so a row that looked up the song's present name would
    // show Ashes instead.
    app->arrivals().setAutoSorted({{QStringLiteral("a1"), songID("Ashes"), QStringLiteral("Old name"), QDateTime::currentDateTimeUtc()},
                        {QStringLiteral("gone"), songID("Ashes"), QStringLiteral("Old name"), QDateTime::currentDateTimeUtc()}});
    std::unique_ptr<AutoSortedView> view(autoSortedViewFor(*app));
    view->resize(900, 600);
    view->show();
    QCoreApplication::processEvents();
    const QList<AutoSortedView::Row> expected = {{QStringLiteral("a1"), QStringLiteral("Ashes"), QStringLiteral("Old name")},
                                                 {QStringLiteral("gone"), QStringLiteral("gone"), QStringLiteral("Old name")}};
    EXPECT_EQ(view->rows(), expected) << "a memo the library lacks shows its id; the name is the one at placement";

    // The buttons stand in the order of the rows, so the first belongs to a1.
    QTest::mouseClick(view->undoButtons().first(), Qt::LeftButton);
    ASSERT_TRUE(test::eventually([&] { return view->rows().size() == 1; }, 2000));
    QStringList loose;
    for (const Memo &memo : app->songs().memosOfSong(SongsModel::looseIdeasID()))
        loose << memo.id;
    EXPECT_TRUE(loose.contains(QStringLiteral("a1"))) << "the memo went back to Loose ideas";

    QTest::mouseClick(view->looksGoodButton(), Qt::LeftButton);
    // Accepting clears the placements in the model, and the rows go with them. The memos stay
    // where they were put; only a row's own undo moves one back.
    ASSERT_TRUE(test::eventually([&] { return app->arrivals().autoSorted().isEmpty(); }, 2000));
    EXPECT_TRUE(view->rows().isEmpty());
}

// A press on the name: under 4 points it is a click (the song's notes), from 6 points it takes the
// song out as a folder, in between it is neither; on Loose ideas it is nothing at all.
TEST_F(SongPageFinishTest, APressOnTheNameClicksOrDragsTheSongOutByHowFarItMoves)
{
    // One case on each side of the two limits: 3 and 5 points around the click's, 5 and 6 around
    // the drag's. On loose ideas 8 points would be enough for a drag, so what stops it there is
    // the page.
    const struct
    {
        const char *name;
        bool loose;
        int moved;
        bool clicked;
        bool dragged;
    } cases[] = {
        {"a still press is a click", false, 3, true, false},
        {"5 points is neither", false, 5, false, false},
        {"6 points drags the song out", false, 6, false, true},
        {"Loose ideas drags nothing", true, 8, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both outcomes are cleared in every round, the open detail and the last drag, as either
        // would otherwise be taken for this round's.
        app->setDetail(std::nullopt);
        setLastMemoDrag(std::nullopt);
        SongDetail p(*app, c.loose ? SongsModel::looseIdeasID() : songID("Ashes"), pages);
        p.resize(1000, 700);
        p.show();
        QCoreApplication::processEvents();
        QLabel *name = p.band()->nameLabel();
        QTest::mousePress(name, Qt::LeftButton, {}, QPoint(4, 4));
        // Made by hand so that the left button counts as held during the move, and sent straight
        // to the label. For a move the button that caused the event is none, and the held ones are
        // given apart from it.
        QMouseEvent move(QEvent::MouseMove, QPointF(4 + c.moved, 4), name->mapToGlobal(QPointF(4 + c.moved, 4)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(name, &move);
        QTest::mouseRelease(name, Qt::LeftButton, {}, QPoint(4 + c.moved, 4));
        EXPECT_EQ(app->detail() == Detail::song(songID("Ashes")), c.clicked);
        EXPECT_EQ(lastMemoDrag().has_value(), c.dragged);
    }
    // The last drag is kept for the whole process, so it is cleared for the tests that follow.
    setLastMemoDrag(std::nullopt);
}

// Each finishing view drawn light and dark at 1.0 and 1.2: real pixels where a blank page or a
// stand-in would have none.
TEST_F(SongPageFinishTest, TheFinishingViewsDrawn)
{
    const QUuid ashes = songID("Ashes"), blue = songID("Blue Sky");
    app->arrivals().setAutoSorted({{QStringLiteral("a1"), ashes, QStringLiteral("Ashes"), QDateTime::currentDateTimeUtc()}});
    for (const double scale : {1.0, 1.2})
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(scale).arg(dark).toStdString());
            useScale(scale);
            // The finishing views are all built after this, inside the round, so each of them is
            // made under the scale and the appearance it is drawn in.
            AppAppearance::shared().apply(dark);
            const QString suffix = QStringLiteral("%1_%2").arg(dark ? "dark" : "light").arg(scale);

            // A finished song's page: "Finished." in the accent colour.
            app->finish().markFinished(ashes);
            auto finished = page("Ashes");
            finished->show();
            QCoreApplication::processEvents();
            QImage picture = test::render(finished.get());
            test::savePicture(picture, QStringLiteral("song_page_finished_") + suffix);
            ASSERT_TRUE(finished->finishedHeading());
            const QRect headingRect(finished->finishedHeading()->mapTo(finished.get(), QPoint()),
                                    finished->finishedHeading()->size());
            // Letters cover only part of their box and have soft edges, so a tenth of the
            // heading's area within 12 of the accent colour is enough to show that it is written
            // in it.
            EXPECT_GT(test::countNear(picture.copy(headingRect), Tint::shared().accentColour().in(finished.get()), 12),
                      headingRect.width() * headingRect.height() / 10);
            // Ashes goes back to unfinished before the help panel below is made for it, and the
            // next round marks it anew.
            app->finish().markNotFinished(ashes);

            // The picked song's page: the strip on the accent wash with its ink rule.
            app->finish().pickToFinish().setStripSong(blue);
            // Blue Sky is used here, so the strip shows on a song whose mark this test never
            // touched.
            auto picked = page("Blue Sky");
            picked->show();
            QCoreApplication::processEvents();
            picture = test::render(picked.get());
            test::savePicture(picture, QStringLiteral("song_page_strip_") + suffix);
            const QRect stripRect = picked->finishStrip()->geometry();
            ASSERT_TRUE(picked->finishStrip()->isVisible());
            EXPECT_GT(test::countNear(picture.copy(stripRect), Tint::shared().washColour().in(picked.get())),
                      stripRect.width() * stripRect.height() / 2);
            EXPECT_TRUE(test::near(picture.pixelColor(stripRect.center().x(), stripRect.bottom()),
                                   Theme::ink.in(picked.get())));
            // Clears the pick so that the next round's finished page starts without a strip.
            app->finish().pickToFinish().setStripSong(std::nullopt);

            // The help-finish panel: its heading in ink.
            std::unique_ptr<HelpFinishPanel> panel(
                helpFinishPanelFor(*app, ashes, [](const Memo &) { return BrandMenuItems{}; }));
            // The width follows the scale as the side panel's does, 340 and then 408, while the
            // height need only leave room for the heading.
            panel->resize(int(340 * scale), 600);
            panel->QWidget::show();
            QCoreApplication::processEvents();
            picture = test::render(panel.get());
            test::savePicture(picture, QStringLiteral("help_finish_panel_") + suffix);
            QLabel *title = nullptr;
            for (QLabel *label : panel->content()->findChildren<QLabel *>())
                if (label->property(filmMarkProperty()).toString() == QStringLiteral("helpfinish:heading"))
                    title = label;
            ASSERT_TRUE(title);
            const QRect titleRect(title->mapTo(panel.get(), QPoint()), title->size());
            // Small ink letters are mostly soft edges, so the match is loose, 40 to a channel, and
            // a fixed 50 pixels will do; a blank panel gives none.
            EXPECT_GT(test::countNear(picture.copy(titleRect), Theme::ink.in(panel.get()), 40), 50);

            // The sorted-while-away page: its row on paper, outlined in ink.
            std::unique_ptr<AutoSortedView> away(autoSortedViewFor(*app));
            away->resize(900, 400);
            away->show();
            QCoreApplication::processEvents();
            picture = test::render(away.get());
            test::savePicture(picture, QStringLiteral("sorted_while_away_") + suffix);
            ASSERT_EQ(away->rowWidgets().size(), 1);
            QWidget *row = away->rowWidgets().first();
            const QRect rowRect(row->mapTo(away.get(), QPoint()), row->size());
            // A row is 52 points high, cut down to whole pixels: 52 at 1.0 and 62 at 1.2, where
            // the product is 62.4.
            EXPECT_EQ(rowRect.height(), int(52 * scale));
            EXPECT_GT(test::countNear(picture.copy(rowRect), Theme::paper.in(away.get())), rowRect.width() * rowRect.height() / 2);
        }
    AppAppearance::shared().apply(false);
}

} // namespace
} // namespace vellory::testing
