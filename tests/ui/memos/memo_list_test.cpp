// The memo lists over a real app model: the tick rules, the click rule of the rows, the
// card's room rule, the list's selection and keys, chapters, and the confirm sheets.
#include "ui/design_test_support.h"
#include "model/navigation/navigation_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/arrivals/new_memos.h"
#include "model/songspage/songs_page_model.h"
#include "model/model_fixture.h"
#include "model/remove_texts.h"
#include "model/takes/takes_model.h"
#include "model/ticks/memo_ticks.h"
#include "ui/design/controls/brand_checkbox.h"
#include "ui/design/controls/brand_button.h"
#include "ui/menus/menu_entry.h"
#include "ui/design/controls/page_heading.h"
#include "ui/design/controls/section_header.h"
#include "ui/design/controls/wrapped_text.h"
#include "ui/design/controls/play_button.h"
#include "ui/design/motion/motion.h"
#include "ui/design/motion/shown_fade.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/memos/all_memos_view.h"
#include "ui/memos/chapter_list.h"
#include "ui/memos/confirm_sheet.h"
#include "ui/memos/memo_card.h"
#include "ui/memos/memo_card_parts.h"
#include "ui/memos/memo_list.h"
#include "ui/memos/row_click.h"
#include "ui/memos/selection_bar.h"
#include "ui/menus/song_menus.h"
#include "ui/songs/song_link.h"
#include "ui/memos/tick_box.h"
#include "ui/newmemos/new_memo_marks.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/brand_menu_panel.h"
#include "ui/panels/heard_in_memo_section.h"
#include "ui/songpage/page_stack.h"
#include "model/study/study_actions.h"
#include "model/parts/parts_model.h"
#include "model/relations/relations_model.h"
#include "ui/design/environment/film_mark.h"
#include "support/eventually.h"
#include "support/fake_listener.h"
#include "support/fake_memo_list_host.h"
#include "support/fake_player.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyleHints>
#include <map>
#include <QTest>
#include <QVariantAnimation>

namespace vellory::testing {
namespace {

// The lists' host here: lengths in plain seconds and one date for every memo.
class ListHost : public test::FakeMemoListHost
{
public:
    QString clockText(std::optional<double> s) const override
    {
        return s ? QString::number(*s) : QStringLiteral("\u2013");
    }
    QString dateTimeText(const QDateTime &) const override { return QStringLiteral("1 Mar"); }
};

// Five memos stand behind these tests: a and b are loose, n1 and n2 belong to Night drive, s1 to
// Summer. The model reads fake services and a state file written per test; showList() puts a real
// MemoList on top, clickCard() sends it mouse clicks, and selected() reads the outcome back from
// the model, where selection and tick mode are kept.
class MemoLists : public test::DesignTest
{
protected:
    void SetUp() override
    {
        test::DesignTest::SetUp();
        QDir(dataFolder()).removeRecursively();
        SongNaming::resetSharedForTesting();
        // The state file is written after the folder is emptied and before the model is made, so
        // the model finds these songs and no others. The second argument names the loose memos.
        writeState(QStringLiteral("sort.json"),
                   sortOf({song("Night drive", {"n1", "n2"}), song("Summer", {"s1"})}, {"a", "b"}));
        app = std::make_unique<AppModel>(clock, Defaults::shared(), library.services(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        app->songs().takeInLibrary(memos());
        app->setScreen(Screen::songs);
    }
    void TearDown() override
    {
        // The list refers to both the model and the host, so it is taken down while they still
        // stand.
        list.reset();
        app.reset();
        // The appearance is shared by the whole process, and some tests switch it to dark; light
        // is put back for whichever test runs next.
        AppAppearance::shared().apply(false);
        SongsPageModel::waitForColourSaves();
        SongNaming::resetSharedForTesting();
        QDir(dataFolder()).removeRecursively();
        test::DesignTest::TearDown();
    }
    // The falling third value sets the order the tests rely on: newest first gives a, b, n1, n2,
    // s1.
    static QList<Memo> memos()
    {
        return {memo("a", "Alpha", 50), memo("b", "Bravo", 40), memo("n1", "Night drive", 30),
                memo("n2", "Night drive 2", 20), memo("s1", "Summer", 10)};
    }
    // The All page's list of every memo, shown at 1000 × 600.
    MemoList &showList()
    {
        // The tab comes first because a list tells the model its memos when its own page is the
        // one shown; built under another tab, it would leave the list on screen unwritten.
        app->setTab(AppTab::all);
        list = std::make_unique<MemoList>(*app, host, true, std::nullopt);
        list->setSections({MemoListSection{QStringLiteral("all"), std::nullopt, app->songs().allMemos()}});
        list->resize(1000, 600);
        list->show();
        // ASSERT needs a function that returns nothing, and this one returns the list, so a window
        // that never shows is noted as a failure and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        return *list;
    }
    QSet<QString> selected() const { return app->songs().selectedMemoIDs(); }
    // A memo whose card is not built fails here, but the ASSERT leaves this helper alone: the
    // calling test continues and meets a selection that did not change.
    void clickCard(const QString &id, Qt::KeyboardModifiers modifiers = {})
    {
        MemoCard *card = list->cardFor(id);
        ASSERT_TRUE(card) << id.toStdString();
        // On the card's face, clear of its controls (between the name and the length).
        QTest::mouseClick(card, Qt::LeftButton, modifiers, QPoint(card->width() / 2, card->height() / 2 - 2));
    }

    FakeLibrary library;
    std::unique_ptr<AppModel> app;
    ListHost host;
    std::unique_ptr<MemoList> list;
};

// ---- the tick rules ---------------------------------------------------------------------------

TEST_F(MemoLists, TickClicksFollowTheirRules)
{
    const QStringList abcd{"a", "b", "n1", "n2"};
    // One click and what must follow. When taken is false the tick rules left the click to the
    // row, so after is not compared: selecting is then the row's own work, which this direct call
    // does not run.
    struct Step
    {
        QString memo;
        bool onBox;
        MemoTicks::Modifiers modifiers;
        bool taken;
        QSet<QString> after;
        bool ticking;
    };
    // The modifiers are Shift, then Ctrl. Traced for the range case: a is plainly selected, Shift
    // on n1 ticks everything from a to n1, so a, b and n1, and Shift on n2 adds n2 to those
    // without dropping any.
    const struct
    {
        const char *name;
        QSet<QString> start; // plainly selected, tick mode off
        QList<Step> steps;
    } cases[] = {
        {"a plain click outside tick mode is the row's own",
         {},
         {{"b", false, {}, false, {}, false}}},
        {"Shift from the plainly selected memo ticks the range, a second Shift adds to it",
         {"a"},
         {{"n1", false, {true, false}, true, {"a", "b", "n1"}, true}, {"n2", false, {true, false}, true, {"a", "b", "n1", "n2"}, true}}},
        {"Ctrl on another memo ticks both",
         {"a"},
         {{"b", false, {false, true}, true, {"a", "b"}, true}}},
        {"a box click ticks with no key held",
         {},
         {{"b", true, {}, true, {"b"}, true}}},
        {"in tick mode a plain click toggles, and the last untick ends tick mode",
         {},
         {{"b", true, {}, true, {"b"}, true}, {"b", false, {}, true, {}, false}}},
    };
    for (const auto &c : cases) {
        // Clearing empties the selection as well as ending tick mode, so the start selection has
        // to be set after it.
        app->memoListArea().clearTicks();
        app->songs().setSelectedMemoIDs(c.start);
        for (const Step &step : c.steps) {
            const bool taken = MemoTicks::of(*app).tickClick(step.memo, abcd, step.onBox, step.modifiers);
            EXPECT_EQ(taken, step.taken) << c.name;
            if (step.taken) {
                EXPECT_EQ(selected(), step.after) << c.name;
            }
            EXPECT_EQ(app->memoListArea().ticking(), step.ticking) << c.name;
        }
    }
    // After Ctrl+A (tick mode, no anchor) a Shift click toggles only the clicked memo.
    app->memoListArea().clearTicks();
    // Ticking all works on the ids last given as the list on screen, so they are given first.
    // Shift on b then finds no anchor to stretch a range from and unticks b by itself, which
    // leaves a, n1 and n2.
    MemoTicks::of(*app).setListOnScreen(abcd);
    MemoTicks::of(*app).tickAllOnScreen();
    EXPECT_TRUE(MemoTicks::of(*app).tickClick("b", abcd, false, {true, false}));
    EXPECT_EQ(selected(), (QSet<QString>{"a", "n1", "n2"}));
}

TEST_F(MemoLists, ADoubleClickEndsTickModeOnlyWhileTickingOrJustAfter)
{
    // Time here is the fixture's clock, moved by hand in milliseconds, so the limits can be tried
    // from both sides without waiting. The interval of 400 stands in for the desktop's
    // double-click time.
    MemoTicks &ticks = MemoTicks::of(*app);
    const int interval = 400;
    EXPECT_FALSE(ticks.untickOnDoubleClick(interval)) << "nothing ticked, no tick click";
    ticks.tickClick("a", {"a", "b"}, true, {});
    EXPECT_TRUE(ticks.untickOnDoubleClick(interval));
    EXPECT_FALSE(app->memoListArea().ticking());
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_TRUE(ticks.justCleared());
    clock.advance(410);
    EXPECT_FALSE(ticks.justCleared()) << "0.41 s later a double click opens again";
    // A tick click made while ticking counts for the interval plus 0.1 s, even once unticked.
    ticks.tickClick("a", {"a", "b"}, true, {});
    // The second click takes the tick off again and ends tick mode. From here on, ticking() can no
    // longer tell that the double click belongs to tick work; the time of the last tick click has
    // to.
    ticks.tickClick("a", {"a", "b"}, true, {});
    ASSERT_FALSE(app->memoListArea().ticking());
    // 490 ms after the tick click lies within the 500 that count.
    clock.advance(interval + 90);
    EXPECT_TRUE(ticks.untickOnDoubleClick(interval));
    ticks.tickClick("a", {"a", "b"}, true, {});
    ticks.tickClick("a", {"a", "b"}, true, {});
    // 510 ms is past the 500, so the double click is no longer taken as tick work and is left to
    // mean something else.
    clock.advance(interval + 110);
    EXPECT_FALSE(ticks.untickOnDoubleClick(interval));
}

TEST_F(MemoLists, MovesToastTheirWordsAndUndo)
{
    EXPECT_EQ(movedToastText(1, "Night drive"), QStringLiteral("1 memo moved to Night drive."));
    EXPECT_EQ(movedToastText(3, "Night drive"), QStringLiteral("3 memos moved to Night drive."));
    MemoTicks &ticks = MemoTicks::of(*app);
    app->memoListArea().setTicking(true);
    app->songs().setSelectedMemoIDs({"a", "b"});
    // Two of the three ids name memos; the toast still says 3, and a and b really move. A
    // successful move also ends tick mode, unlike the move of an unknown memo at the end of this
    // test.
    ticks.moveMemos({"a", "b", "gone"}, songID("Summer"), false);
    EXPECT_EQ(app->cornerCards().toast(), QStringLiteral("Moved 3 memos to Summer.")) << "ids that name nothing count too";
    EXPECT_FALSE(app->memoListArea().ticking());
    EXPECT_TRUE(app->cornerCards().toastCanUndo());
    EXPECT_EQ(app->songs().songByMemo().value("a").second, QStringLiteral("Summer"));
    app->cornerCards().undoShownToast();
    // A loose memo has no entry in this map, so after the undo the entry must be gone and not
    // merely point elsewhere.
    EXPECT_FALSE(app->songs().songByMemo().contains("a"));

    // A single memo is moved without a count in the toast.
    ticks.moveMemos({"n1"}, SongsModel::looseIdeasID(), false);
    EXPECT_EQ(app->cornerCards().toast(), QStringLiteral("Moved to Loose ideas."));
    EXPECT_FALSE(app->connectionsUI().toastAction()->songID) << "a move into Loose ideas names no song";

    // The toast of the move before is taken away first; left standing, it would hide whether the
    // next move shows one.
    app->cornerCards().setToast(std::nullopt);
    app->memoListArea().setTicking(true);
    ticks.moveMemos({"nobody"}, songID("Summer"), true);
    EXPECT_FALSE(app->cornerCards().toast()) << "no known memo: nothing at all";
    EXPECT_TRUE(app->memoListArea().ticking());
}

// ---- the card's room --------------------------------------------------------------------------

TEST_F(MemoLists, TheCardLetsTheDateSummaryAndLabelsInOnlyWhenTheyFit)
{
    // The first set of inputs has labels and no summary, the second a summary and no labels, so
    // each is measured by itself against the date.
    MemoCard::RoomInputs three;
    three.labels = {"Vocal", "Piano", "Guitar"};
    MemoCard::RoomInputs summary;
    summary.summary = QString(20, u'x');
    // The limits follow from the rows. The three labels need 564.8, since 560 falls short by 4.8,
    // and the summary needs 506. The date asks for 152 more in either case: 564.8 + 152 = 716.8
    // and 506 + 152 = 658. At 560 the labels drop out and stop taking room, so the date fits there
    // although it does not at 565. A part the memo lacks counts as fitting.
    const struct
    {
        const char *name;
        MemoCard::RoomInputs inputs;
        double width;
        bool labels, summary, date;
    } cases[] = {
        {"labels short by 4.8, and no longer counted", three, 560, false, true, true},
        {"labels just in", three, 565, true, true, false},
        {"the date after the labels", three, 716.8, true, true, true},
        {"a summary needs 506", summary, 505, true, false, false},
        {"the summary in", summary, 506, true, true, false},
        {"the date from 658", summary, 658, true, true, true},
    };
    for (const auto &c : cases) {
        const MemoCard::Room room = MemoCard::whatFits(c.inputs, c.width);
        EXPECT_EQ(room.labels, c.labels) << c.name;
        EXPECT_EQ(room.summary, c.summary) << c.name;
        EXPECT_EQ(room.date, c.date) << c.name;
    }
}

// ---- the list -----------------------------------------------------------------------------------

// "Not this" on a card's suggestion answers "Not the same" for the connection the suggestion
// came from (the memo's first that is not song-to-song), so it does not come back; the memo's
// other connections stand.
TEST_F(MemoLists, NotThisOnACardsSuggestionAnswersTheConnectionBehindItSoTheSuggestionStaysAway)
{
    // Two connections start at memo a: one to the song Summer, which is the source of the
    // suggestion, and one to memo b from a shared lyric. Answering must touch the first and leave
    // the second.
    Connection toSong;
    toSong.kind = Connection::memoToSong;
    toSong.memoA = "a";
    toSong.memoB = "s1";
    toSong.songB = songID("Summer");
    // The id is put together from the kind, the memo and the song's id in capitals without braces.
    // It is compared as text with the notTheSame list further down.
    toSong.id = Connection::makeID(Connection::memoToSong, "a", songID("Summer").toString(QUuid::WithoutBraces).toUpper());
    Connection sung;
    sung.kind = Connection::memoToMemo;
    sung.memoA = "a";
    sung.memoB = "b";
    sung.origin = Connection::lyric;
    sung.id = Connection::makeID(Connection::lyric, "a", "b");
    ConnectionsFile file;
    file.connections = {toSong, sung};
    app->relations().setConnectionsFile(file);
    app->relations().setConnectionsReady(true);
    showList();
    // The chip is looked up afresh on each call, because the card or its parts may be replaced
    // while the test waits. It is found by its film mark, and a hidden chip counts as none.
    const auto chip = [&]() -> QWidget * {
        MemoCard *card = list->cardFor("a");
        if (!card)
            return nullptr;
        for (QWidget *w : card->findChildren<QWidget *>())
            if (w->property(filmMarkProperty()).toString() == QStringLiteral("couldbe:a") && w->isVisible())
                return w;
        return nullptr;
    };
    ASSERT_TRUE(test::eventually([&] { return chip() != nullptr; })) << "the card suggests Summer";
    // Clicked as the keys or a screen reader press it, so no pointer is left over the card.
    auto *button = qobject_cast<QAbstractButton *>(chip());
    ASSERT_TRUE(button);
    button->click();
    ASSERT_TRUE(test::eventually([] { return BrandMenuController::current() != nullptr; }));
    BrandMenuController *menu = BrandMenuController::current();
    const std::optional<int> notThis = menu->indexOfTitle(QStringLiteral("Not this"), false);
    ASSERT_TRUE(notThis);
    // Closing the menu may delete its panel. The QPointer turns null in that case, so the wait
    // below can accept either a deleted panel or a hidden one.
    const QPointer<BrandMenuPanel> panel = menu->rootPanel();
    menu->pick(*notThis, false);
    clock.advance(100); // the menu's fade-out
    ASSERT_TRUE(test::eventually([&] { return !BrandMenuController::current() && (!panel || !panel->isVisible()); }))
        << "the pick closes the menu";
    // The list holds the one id and nothing else, so the lyric connection to b was not answered
    // along with it.
    EXPECT_EQ(app->relations().connectionsFile().notTheSame, (QStringList{toSong.id}));
    EXPECT_TRUE(app->songs().notThisSets().value("a").contains(songID("Summer")));
    EXPECT_TRUE(test::eventually([&] { return chip() == nullptr; })) << "no suggestion from the answered connections";
}

TEST_F(MemoLists, TheListShowsCardsAndTellsTheModelWhatItShows)
{
    // The colour is picked before the list is built, so the card has it from its first showing.
    app->songsPage().setPickedColour(SongColour::teal, songID(QStringLiteral("Night drive")));
    MemoList &shown = showList();
    QStringList ids;
    for (const Memo &m : app->songs().allMemos())
        ids.append(m.id);
    ASSERT_EQ(ids, (QStringList{"a", "b", "n1", "n2", "s1"})) << "newest first";
    EXPECT_EQ(MemoTicks::of(*app).listOnScreen(), ids);
    QStringList built;
    for (MemoCard *card : shown.builtCards())
        built.append(card->memo().id);
    EXPECT_EQ(built, ids);
    // Rows are counted from zero: a 0, b 1, n1 2, n2 3.
    EXPECT_EQ(MemoTicks::of(*app).rowsOnScreen().value("n2"), 3);
    EXPECT_EQ(shown.bottomSpace(), 24);
    app->memoListArea().setTicking(true);
    app->songs().setSelectedMemoIDs({"a", "b", "n1"});
    // With three memos ticked the space under the rows grows by 64, from 24 to 88.
    EXPECT_EQ(shown.bottomSpace(), 88);
    // The song link on the All page: a loose memo reads "Loose".
    EXPECT_EQ(shown.cardFor("a")->fields().songName, QStringLiteral("Loose"));
    EXPECT_EQ(shown.cardFor("n1")->fields().songName, QStringLiteral("Night drive"));
    // A row takes its song's colour only when the user picked one.
    EXPECT_EQ(shown.cardFor("n1")->fields().songColour, SongColour::teal);
    EXPECT_EQ(shown.cardFor("s1")->fields().songColour, std::nullopt) << "Summer has only an automatic colour";
    EXPECT_EQ(shown.cardFor("a")->fields().songColour, std::nullopt);
}

// A list scrolled down fades its top 22 points into the paper; at the top nothing fades. A
// memo listed twice tells the model its first place, and the title line's help text is
// left out of the developer pictures.
TEST_F(MemoLists, TheTopFadesOnlyWhileScrolledAndATwiceListedMemoCountsItsFirstPlace)
{
    app->setTab(AppTab::all);
    list = std::make_unique<MemoList>(*app, host, true, std::nullopt);
    // The second section repeats a and b, the first two memos, so each of them has two rows in one
    // list.
    QList<Memo> again = app->songs().allMemos().mid(0, 2);
    list->setSections({MemoListSection{QStringLiteral("all"), std::nullopt, app->songs().allMemos()},
                       MemoListSection{QStringLiteral("chorus"), QStringLiteral("Chorus"), again}});
    list->resize(1000, 220);
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    EXPECT_FALSE(list->scrolledDown());
    EXPECT_EQ(list->topFadeHeight(), 0);
    const QColor paper = Theme::paper.in(list.get());
    // One pixel is enough to judge the fade: halfway across the 1000 wide list and a single line
    // below its top edge.
    const auto topPixel = [&] { return list->viewport()->grab().toImage().pixelColor(500, 1); };
    EXPECT_EQ(MemoTicks::of(*app).rowsOnScreen().value("a"), 0);

    QScrollBar *bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 100) << "the list must be taller than its view";
    bar->setValue(bar->maximum());
    EXPECT_TRUE(list->scrolledDown());
    // The 22 points follow the interface scale, so the comparison multiplies them in the same way.
    const double full = 22 * InterfaceScale::shared().value();
    EXPECT_LT(list->topFadeHeight(), full) << "the fade grows in, it does not jump";
    ASSERT_TRUE(test::eventually([&] { return list->topFadeHeight() == full; }, 2000));
    const QColor top = topPixel();
    EXPECT_NEAR(top.redF(), paper.redF(), 0.03) << "the top line is all but paper";
    EXPECT_NEAR(top.greenF(), paper.greenF(), 0.03);
    EXPECT_NEAR(top.blueF(), paper.blueF(), 0.03);
    ASSERT_TRUE(list->cardFor("a"));
    EXPECT_EQ(MemoTicks::of(*app).rowsOnScreen().value("a"), 0) << "the second row of a tells its first place";

    // After the jump to the top the model knows of it at once, while the fade needs time to go,
    // which is why the height is waited for.
    bar->setValue(0);
    EXPECT_FALSE(list->scrolledDown());
    ASSERT_TRUE(test::eventually([&] { return list->topFadeHeight() == 0; }, 2000));

    // The line is found by its accessible name, which joins the title and the number of memos. The
    // list is captured by reference, so the same search later runs in the new list that replaces
    // this one.
    const auto chorusLine = [&]() -> QWidget * {
        for (QWidget *w : list->rowsWidget()->findChildren<QWidget *>())
            if (w->accessibleName() == QStringLiteral("Chorus, 2"))
                return w;
        return nullptr;
    };
    ASSERT_TRUE(chorusLine());
    EXPECT_EQ(chorusLine()->toolTip(), QStringLiteral("Drop a memo here to make it Chorus"));
    // The two settings are made before the second list is built and taken out again at the end,
    // since the defaults are shared with the tests that follow.
    Defaults::shared().setValue(QStringLiteral("devTools"), true);
    Defaults::shared().setValue(QStringLiteral("devShots"), QStringLiteral("all"));
    list = std::make_unique<MemoList>(*app, host, true, std::nullopt);
    list->setSections({MemoListSection{QStringLiteral("chorus"), QStringLiteral("Chorus"), again}});
    list->resize(1000, 220);
    list->show();
    ASSERT_TRUE(chorusLine());
    EXPECT_TRUE(chorusLine()->toolTip().isEmpty()) << "no help text in the developer pictures";
    Defaults::shared().remove(QStringLiteral("devShots"));
    Defaults::shared().remove(QStringLiteral("devTools"));
}

// A part's title line sets its title as a section header does, and the counts of title and
// heading lines keep their width as they tick over.
TEST_F(MemoLists, SectionLinesSetTheirTitleAsASectionHeaderAndTheirCountsInEqualWidths)
{
    QList<Memo> many;
    // One set of 71 memos serves both counts: the smaller list takes its first 11.
    for (int i = 0; i < 71; ++i)
        many.append(memo(QStringLiteral("x%1").arg(i), QStringLiteral("Idea %1").arg(i), i));
    app->songs().takeInLibrary(many);
    const auto lineNamed = [&](const QString &name) -> QWidget * {
        for (QWidget *w : list->rowsWidget()->findChildren<QWidget *>())
            if (w->accessibleName() == name)
                return w;
        return nullptr;
    };
    // The right end of a line's ink, in the rows of its first text line.
    const auto inkEnd = [](QWidget *line) {
        // The top right pixel stands for the empty ground, and the scan keeps the rightmost column
        // that differs from it. A line with no ink at all gives -1.
        const QImage image = line->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QRgb ground = image.pixel(image.width() - 1, 0);
        int right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != ground)
                    right = std::max(right, x);
        return right;
    };
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppAppearance::shared().apply(dark);
        const struct
        {
            std::optional<QString> heading;
            std::optional<QString> title;
            const char *line;
        } cases[] = {{QStringLiteral("Takes"), std::nullopt, "Takes, "}, {std::nullopt, QStringLiteral("Chorus"), "Chorus, "}};
        for (const auto &c : cases) {
            SCOPED_TRACE(c.line);
            // 11 memos against 71: the counts differ only in the shapes of their first digits.
            QList<int> ends;
            // Both numbers end in 1, so the last figure's shape cannot move the right edge. If the
            // first figure took its own width, 71 would reach further right than 11.
            for (int n : {11, 71}) {
                const QList<Memo> some = many.mid(0, n);
                list = std::make_unique<MemoList>(*app, host, true, std::nullopt);
                MemoListSection section{QStringLiteral("s"), c.title, some};
                section.heading = c.heading;
                list->setSections({section});
                list->resize(1000, 400);
                list->show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
                QWidget *line = lineNamed(QString::fromLatin1(c.line) + QString::number(n));
                ASSERT_TRUE(line);
                ends.append(inkEnd(line));
                // One comparison per appearance is enough, and it needs a title: the Takes line is
                // a heading, which is not expected to look like a section header.
                if (c.title && n == 11) {
                    // The title as a section header draws it, 2 points in and 12 down.
                    SectionHeader header(*c.title);
                    header.resize(header.sizeHint());
                    const QImage alone = header.grab().toImage().convertToFormat(QImage::Format_ARGB32);
                    const double scale = InterfaceScale::shared().value();
                    // The piece cut out has the size of the header drawn alone, and starts at the
                    // title's place in device steps: at a scale of 1.2, 2 and 12 become 2.4 and
                    // 14.4, rounded to 2 and 14.
                    const QImage inLine = line->grab().toImage().convertToFormat(QImage::Format_ARGB32).copy(
                        int(std::lround(2 * scale)), int(std::lround(12 * scale)), alone.width(), alone.height());
                    // How much ink each lays down over its ground: the same face and ink give the same.
                    const auto inkMass = [](const QImage &image) {
                        const QColor ground = image.pixelColor(image.width() - 1, 0);
                        double mass = 0;
                        for (int y = 0; y < image.height(); ++y)
                            for (int x = 0; x < image.width(); ++x)
                                mass += std::abs(image.pixelColor(x, y).lightnessF() - ground.lightnessF());
                        return mass;
                    };
                    // A blank header would make the ratio below a division by zero, so real ink is
                    // required first.
                    ASSERT_GT(inkMass(alone), 10);
                    EXPECT_NEAR(inkMass(inLine) / inkMass(alone), 1.0, 0.05)
                        << "the same face and ink as a section header";
                }
            }
            EXPECT_NEAR(ends[0], ends[1], 1) << "the count keeps its width";
        }
    }
}

TEST_F(MemoLists, ACardNeverShowsAnotherMemosSongWhenTheListChanges)
{
    MemoList &shown = showList();
    QList<Memo> fewer = app->songs().allMemos();
    // Taking away the first memo moves each remaining one up a row, so a card that stayed in place
    // would now have to speak for a different memo.
    fewer.removeFirst();
    shown.setSections({MemoListSection{QStringLiteral("all"), std::nullopt, fewer}});
    ASSERT_EQ(shown.builtCards().size(), 4);
    for (MemoCard *card : shown.builtCards()) {
        ASSERT_TRUE(card->songLink());
        EXPECT_EQ(card->songLink()->memoID(), card->memo().id);
    }
    EXPECT_EQ(shown.cardFor("n1")->songLink()->shownText(), QStringLiteral("Night drive"));
}

// The same memos handed in again with other details: the cards already built show them as
// handed, with no other change in the app to wait for.
TEST_F(MemoLists, CardsShowTheMemosAsHandedInWhenOnlyTheirDetailsChanged)
{
    MemoList &shown = showList();
    QList<Memo> changed = app->songs().allMemos();
    ASSERT_TRUE(shown.cardFor(changed[1].id));
    // Ids, titles and order stay as they were. A list that compared ids alone would see nothing to
    // do.
    changed[1].recentlyDeleted = true;
    changed[1].duration = 99.0;
    // shows() looks at the memos' details too: it denies the changed list before the handover and
    // confirms it afterwards.
    ASSERT_FALSE(shown.shows({MemoListSection{QStringLiteral("all"), std::nullopt, changed}}));
    shown.setSections({MemoListSection{QStringLiteral("all"), std::nullopt, changed}});
    const MemoCard *card = shown.cardFor(changed[1].id);
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->memo().recentlyDeleted);
    EXPECT_EQ(card->memo().duration, std::optional(99.0));
    EXPECT_TRUE(shown.shows({MemoListSection{QStringLiteral("all"), std::nullopt, changed}}));
}

// The lengths of the memos stand in a column: their figures are set in cells of equal width,
// so 11 takes the room 48 does (this host writes lengths in plain seconds).
TEST_F(MemoLists, CardLengthsKeepTheirFiguresInColumns)
{
    MemoList &shown = showList();
    QList<Memo> changed = app->songs().allMemos();
    // The lengths 11 and 48 have two figures each, and the ones are the narrow shape, so figures
    // set in their own widths would make the first text narrower.
    changed[0].duration = 11.0;
    changed[1].duration = 48.0;
    shown.setSections({MemoListSection{QStringLiteral("all"), std::nullopt, changed}});
    QCoreApplication::processEvents();
    // The length is found by its text. The host writes plain seconds, so 11.0 reads 11, the same
    // form QString::number gives here. A memo whose card is missing gives null, which the ASSERT
    // below catches.
    const auto lengthOf = [&](const Memo &memo) -> CardText * {
        const MemoCard *card = shown.cardFor(memo.id);
        if (!card)
            return nullptr;
        for (CardText *text : card->findChildren<CardText *>())
            if (text->text() == QString::number(*memo.duration))
                return text;
        return nullptr;
    };
    CardText *ones = lengthOf(changed[0]);
    CardText *others = lengthOf(changed[1]);
    ASSERT_TRUE(ones && others);
    EXPECT_DOUBLE_EQ(ones->textRect().width(), others->textRect().width());
    EXPECT_DOUBLE_EQ(ones->textRect().left(), others->textRect().left()) << "right-aligned in the same column";
}

// As the card narrows past the date's room the date fades out where it stood, easing out over
// 0.22 s, and fades back in as it widens; a selection eases the card's fill over 0.12 s. With
// Reduce Motion both change at once.
TEST_F(MemoLists, TheDateFadesWithTheCardsRoomAndASelectionEasesTheFill)
{
    // Each round builds its own list under its own motion setting and starts with nothing
    // selected, since the fill at rest is measured later on.
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "motion reduced" : "motion on");
        desktop->setReducedMotion(reduce);
        app->songs().setSelectedMemoIDs({});
        MemoList &shown = showList();
        MemoCard *card = shown.cardFor(QStringLiteral("a"));
        ASSERT_TRUE(card);
        CardText *date = nullptr;
        for (CardText *text : card->findChildren<CardText *>())
            if (text->text() == QStringLiteral("1 Mar"))
                date = text;
        ASSERT_TRUE(date);
        ASSERT_TRUE(card->dateShown());
        // A fading part leaves a picture of itself as a direct child of the card; the search stops
        // at that level so that pictures deeper down are not counted.
        const auto ghosts = [&] { return card->findChildren<FadingGhost *>(Qt::FindDirectChildrenOnly); };
        const auto fadeOf = [](QObject *owner) { return owner->findChild<QVariantAnimation *>(); };

        // The window shrinks from 1000 to 480. The date label is hidden as soon as the room is
        // gone, so the row is laid out without it, and what is seen fading is the picture left
        // behind.
        shown.resize(480, 600);
        ASSERT_TRUE(test::eventually([&] { return !card->dateShown(); }));
        EXPECT_TRUE(date->isHidden()) << "out of the row at once";
        {
            // With Reduce Motion the fade is shorter, not gone.
            ASSERT_EQ(ghosts().size(), 1) << "its picture fades where it stood";
            const QVariantAnimation *out = fadeOf(ghosts().first());
            ASSERT_TRUE(out);
            EXPECT_EQ(out->duration(), reduce ? 120 : 220);
            EXPECT_EQ(out->easingCurve(), easeOut());
        }
        // The picture must be gone before the list widens again, or the fade back in would be
        // measured with the old one still on the card.
        ASSERT_TRUE(test::eventually([&] { return ghosts().isEmpty(); }, 2000));

        shown.resize(1000, 600);
        ASSERT_TRUE(test::eventually([&] { return card->dateShown(); }));
        EXPECT_TRUE(date->isVisible());
        {
            // Coming back, the date itself fades, not a picture of it: the animation runs on the
            // label, whose opacity is still below 1 right after it shows.
            const auto *in = runningControlFade(date);
            ASSERT_TRUE(in) << "it fades in";
            EXPECT_EQ(in->duration(), reduce ? 120 : 220);
            EXPECT_LT(wholeFade(date), 1.0);
        }
        EXPECT_TRUE(test::eventually([&] { return wholeFade(date) == 1.0; }, 2000));

        // A single pixel near the card's top edge, halfway across, stands for its fill.
        const auto fillNow = [&] { return card->grab().toImage().pixelColor(card->width() / 2, 5); };
        const QColor resting = fillNow();
        const QColor wash = Tint::shared().washColour().in(card);
        EXPECT_NE(resting.rgb(), wash.rgb());
        app->songs().setSelectedMemoIDs({QStringLiteral("a")});
        ASSERT_TRUE(card->fields().isSelected);
        // No events run between the selection and this picture, so with motion on the ease is
        // still at its start and the fill has its resting colour. With motion reduced the wash
        // must already be there.
        EXPECT_EQ(fillNow().rgb(), reduce ? wash.rgb() : resting.rgb())
            << (reduce ? "the wash at once" : "the fill starts from where it was");
        const QVariantAnimation *ease = card->findChild<QVariantAnimation *>(QStringLiteral("vellory.selectedFill"));
        if (!reduce) {
            ASSERT_TRUE(ease);
            EXPECT_EQ(ease->duration(), 120);
            EXPECT_EQ(ease->easingCurve(), easeOut());
        }
        EXPECT_TRUE(test::eventually([&] { return fillNow().rgb() == wash.rgb(); }, 2000));
        // The cards go before the motion setting flips, so the next round measures fresh ones.
        list.reset();
    }
}

// The info button of a card neither hovered nor selected is not offered to a screen reader;
// once the card is selected it is, named for its memo.
TEST_F(MemoLists, TheInfoButtonIsOfferedToScreenReadersOnlyWhileItShows)
{
    MemoList &shown = showList();
    const MemoCard *card = shown.cardFor(QStringLiteral("a"));
    ASSERT_TRUE(card);
    // A button with no accessible interface counts as not offered, the same as one marked
    // invisible.
    const auto heard = [&] {
        QAccessibleInterface *info = QAccessible::queryAccessibleInterface(card->infoButton());
        return info && !info->state().invisible;
    };
    EXPECT_FALSE(heard()) << "resting card";
    app->songs().setSelectedMemoIDs({QStringLiteral("a")});
    // Selecting the card lets the button be reached with Tab, and the change of its focus policy
    // is the sign to wait for. Clearing the selection later turns it back to taking no focus.
    ASSERT_TRUE(test::eventually([&] { return card->infoButton()->focusPolicy() == Qt::TabFocus; }));
    EXPECT_TRUE(heard());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(card->infoButton())->text(QAccessible::Name),
              QStringLiteral("Info for Alpha"));
    app->songs().setSelectedMemoIDs({});
    ASSERT_TRUE(test::eventually([&] { return card->infoButton()->focusPolicy() == Qt::NoFocus; }));
    EXPECT_FALSE(heard());
}

// Pages fade over one another, so a list can stand on screen under the page shown (Home
// coming in over the All page): only the list of the page shown tells the model its memos.
TEST_F(MemoLists, OnlyTheListOfThePageShownWritesTheListOnScreen)
{
    const QUuid night = songID("Night drive");
    const QUuid summer = songID("Summer");
    // Which page is shown depends on three things at once: the tab, the selected song and whether
    // a song page is open. Setting them together keeps a leftover from the case before out of the
    // next one.
    const auto showPage = [&](AppTab tab, std::optional<QUuid> song) {
        app->setTab(tab);
        app->songs().setSelectedSongID(song);
        app->setShowingSongPage(song.has_value());
        QCoreApplication::processEvents();
    };
    const struct
    {
        const char *name;
        std::optional<QUuid> listSong; // none: the All page's list
        AppTab tab;
        std::optional<QUuid> pageSong; // the song page shown, if any
        bool writes;
    } cases[] = {
        {"the All page's list on the All page", std::nullopt, AppTab::all, std::nullopt, true},
        {"the All page's list under Home", std::nullopt, AppTab::home, std::nullopt, false},
        {"the All page's list under the Songs grid", std::nullopt, AppTab::songs, std::nullopt, false},
        {"a song's list on its page", night, AppTab::songs, night, true},
        {"a song's list under Home", night, AppTab::home, std::nullopt, false},
        {"a song's list under another song's page", night, AppTab::songs, summer, false},
        {"a song's list under the All page", night, AppTab::all, std::nullopt, false},
    };
    const QStringList homes{"s1", "a"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        showPage(c.tab, c.pageSong);
        MemoTicks::of(*app).setListOnScreen(homes);
        const QList<Memo> memos = c.listSong ? app->songs().memosOfSong(*c.listSong) : app->songs().allMemos();
        QStringList ids;
        for (const Memo &m : memos)
            ids.append(m.id);
        // A list without a song is the All page's, which is also the one that shows the song on
        // its cards.
        MemoList shown(*app, host, !c.listSong, c.listSong);
        shown.setSections({MemoListSection{QStringLiteral("memos"), std::nullopt, memos}});
        shown.resize(900, 500);
        shown.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        EXPECT_EQ(MemoTicks::of(*app).listOnScreen(), c.writes ? ids : homes) << "when it shows";
        // New sections while it stands, and a change of the model.
        const QList<Memo> fewer = memos.mid(1);
        shown.setSections({MemoListSection{QStringLiteral("memos"), std::nullopt, fewer}});
        QStringList fewerIDs = ids.mid(1);
        EXPECT_EQ(MemoTicks::of(*app).listOnScreen(), c.writes ? fewerIDs : homes) << "when its memos change";
        // Switching tick mode on and off again leaves the model as it was but makes it announce
        // two changes, which a list under another page must not answer by writing itself in.
        app->memoListArea().setTicking(true);
        app->memoListArea().setTicking(false);
        QCoreApplication::processEvents();
        EXPECT_EQ(MemoTicks::of(*app).listOnScreen(), c.writes ? fewerIDs : homes) << "when the model changes";
        // Its page comes back while it still stands: it tells the model again.
        showPage(c.listSong ? AppTab::songs : AppTab::all, c.listSong);
        // From here even the lists that kept silent are expected in the model, and with their
        // present memos, not those they were first built with.
        EXPECT_EQ(MemoTicks::of(*app).listOnScreen(), fewerIDs) << "when its page is shown again";
    }
}

TEST_F(MemoLists, ASongsOwnListEndsWithItsShelfAndNoOtherListDoes)
{
    // Every song's page has a shelf, named so it can be found.
    class ShelfHost final : public ListHost
    {
    public:
        // The host offers a shelf for whatever song it is asked about, so a missing shelf in the
        // cases below is the list's own decision.
        bool showsSnippetShelf(const QUuid &) const override { return true; }
        // The shelf is made as a child of the parent handed in, which then owns it.
        QWidget *snippetShelf(const QUuid &, QWidget *parent) override
        {
            auto *shelf = new QWidget(parent);
            shelf->setObjectName(QStringLiteral("shelf"));
            return shelf;
        }
    } withShelf;
    const struct
    {
        const char *name;
        bool showsSong;
        std::optional<QUuid> song;
        bool shelf;
    } cases[] = {
        {"a song's page", false, songID("Night drive"), true},
        {"Loose ideas", false, SongsModel::looseIdeasID(), false},
        {"Probably nothing", false, MemoList::probablyNothingID(), false},
        {"the All page", true, std::nullopt, false},
    };
    for (const auto &c : cases) {
        MemoList songList(*app, withShelf, c.showsSong, c.song);
        // All four lists hold the same two memos. What differs between the cases is the song the
        // list stands for and whether it shows songs on its cards.
        songList.setSections({MemoListSection{QStringLiteral("song"), std::nullopt, app->songs().memosOfSong(songID("Night drive"))}});
        songList.resize(900, 600);
        songList.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&songList));
        EXPECT_EQ(songList.showsShelf(), c.shelf) << c.name;
        EXPECT_EQ(songList.rowsWidget()->findChild<QWidget *>(QStringLiteral("shelf")) != nullptr, c.shelf) << c.name;
    }
}

TEST_F(MemoLists, ClicksSelectTickAndClear)
{
    showList();
    // The plain click picks b and sets the anchor there. Shift on n2 then stretches from b over n1
    // to n2 and starts tick mode, and Ctrl on a adds a single memo from outside that range.
    clickCard("b");
    EXPECT_EQ(selected(), QSet<QString>{"b"});
    EXPECT_FALSE(app->memoListArea().ticking());
    EXPECT_EQ(app->memoListArea().tickAnchor(), QStringLiteral("b"));
    clickCard("n2", Qt::ShiftModifier);
    EXPECT_EQ(selected(), (QSet<QString>{"b", "n1", "n2"}));
    EXPECT_TRUE(app->memoListArea().ticking());
    clickCard("a", Qt::ControlModifier);
    EXPECT_EQ(selected(), (QSet<QString>{"a", "b", "n1", "n2"}));
    EXPECT_FALSE(BrandMenuController::current()) << "Ctrl-click ticks, never a menu";
    // A click under the last row clears the ticks and closes the side panel.
    app->setDetail(Detail::memo("a"));
    QWidget *rows = list->rowsWidget();
    // Four points above the lower edge of the rows lies in the empty space kept under the last
    // card, at least 24 points high in the list test above, so no card takes the click.
    QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(rows->width() / 2, rows->height() - 4));
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_FALSE(app->memoListArea().ticking());
    EXPECT_FALSE(app->detail());
}

TEST_F(MemoLists, ATickBoxTicksAndItsDoubleClickUnticksEverything)
{
    showList();
    MemoCard *card = list->cardFor("n1");
    TickBox *box = card->tickSlot()->box();
    EXPECT_FALSE(box->isVisible()) << "no box on a resting row outside tick mode";
    // Memo a is plainly selected with tick mode off. The first box click is expected to carry it
    // over into the ticks, not to replace it.
    app->songs().setSelectedMemoIDs({"a"});
    app->memoListArea().setTicking(false);
    // Outside tick mode a box shows on a hovered row, and the test has no pointer resting there.
    // The shared flag stands in for it, the refresh makes this slot follow it, and it goes back
    // down straight after the click.
    TickSlot::tickBoxesAlwaysShown() = true;
    card->tickSlot()->refresh();
    QTest::mouseClick(box, Qt::LeftButton);
    TickSlot::tickBoxesAlwaysShown() = false;
    EXPECT_EQ(selected(), (QSet<QString>{"a", "n1"})) << "the plainly selected memo and the box's";
    EXPECT_TRUE(app->memoListArea().ticking());
    EXPECT_TRUE(box->isOn());
    EXPECT_EQ(box->accessibleName(), QStringLiteral("Untick Night drive"));
    EXPECT_EQ(box->toolTip(), QStringLiteral("Untick"));
    // The state is asked for anew on each call, as an accessible state is a snapshot and does not
    // follow later ticks.
    const auto heardSelected = [&] { return QAccessible::queryAccessibleInterface(box)->state().selected; };
    EXPECT_TRUE(heardSelected()) << "a screen reader hears the ticked box as selected";
    // A double click as the desktop sends it: a click, then the second press and its release.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(selected(), QSet<QString>{"a"}) << "its first click unticks";
    EXPECT_FALSE(heardSelected());
    // The second press comes while a is still ticked and clears it too, so the pair as a whole
    // ends tick mode instead of toggling n1 twice.
    QTest::mouseDClick(box, Qt::LeftButton);
    QTest::mouseRelease(box, Qt::LeftButton);
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_FALSE(app->memoListArea().ticking());
}

TEST_F(MemoLists, ArrowsMoveOneRowAtATimeWithoutWrapping)
{
    MemoList &shown = showList();
    EXPECT_TRUE(shown.pressArrow(-1));
    EXPECT_EQ(selected(), QSet<QString>{"a"}) << "Up with nothing selected starts at the first row";
    shown.pressArrow(-1);
    EXPECT_EQ(selected(), QSet<QString>{"a"}) << "no wrap at the top";
    // Four steps lead from a to s1; the other two press against the end of the list and must leave
    // the selection there.
    for (int i = 0; i < 6; ++i)
        shown.pressArrow(+1);
    EXPECT_EQ(selected(), QSet<QString>{"s1"}) << "no wrap at the bottom";
    EXPECT_EQ(app->memoListArea().tickAnchor(), QStringLiteral("s1"));
    // Keys go to the window while a sheet covers the page.
    host.blocked = true;
    QTest::keyClick(&shown, Qt::Key_Up);
    EXPECT_EQ(selected(), QSet<QString>{"s1"});
    host.blocked = false;
    QTest::keyClick(&shown, Qt::Key_Up);
    EXPECT_EQ(selected(), QSet<QString>{"n2"});
}

TEST_F(MemoLists, SelectAllTicksTheWholeListAndEmptyListsChangeNothing)
{
    MemoList &shown = showList();
    // A screen reader finds the list as a list and reaches "Select all" as its action.
    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(&shown);
    ASSERT_TRUE(heard && heard->actionInterface());
    EXPECT_EQ(heard->role(), QAccessible::List);
    ASSERT_EQ(heard->actionInterface()->actionNames(), QStringList{QStringLiteral("Select all")});
    heard->actionInterface()->doAction(QStringLiteral("Select all"));
    EXPECT_EQ(selected().size(), 5);
    EXPECT_TRUE(app->memoListArea().ticking());
    // The ticks are cleared between the two ways in, so the second cannot pass on what the first
    // has left.
    app->memoListArea().clearTicks();
    shown.selectAll();
    EXPECT_EQ(selected().size(), 5);
    EXPECT_TRUE(app->memoListArea().ticking());
    app->memoListArea().clearTicks();
    // With no rows there is nothing to tick, and tick mode must stay off: turned on over an empty
    // selection, it would have no tick whose removal could end it.
    shown.setSections({});
    shown.selectAll();
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_FALSE(app->memoListArea().ticking());
}

TEST_F(MemoLists, DropsOnATitleGiveThePartName)
{
    MemoList &shown = showList();
    // A dropped text counts when it starts with memo: and an id follows. The same memo dropped
    // twice gets its part once, and other words are passed over.
    shown.dropOnTitle({"memo:n1", "memo:n1", "plain words"}, QStringLiteral("Chorus"));
    EXPECT_EQ(app->songParts().partOverrides().value("n1"), QStringLiteral("Chorus"));
    const PartOverrides before = app->songParts().partOverrides();
    // Neither entry names a memo: one lacks the prefix, the other has nothing after it. The whole
    // map is compared, so a part stored under an empty id would be noticed.
    shown.dropOnTitle({"plain words", "memo:"}, QStringLiteral("Verse"));
    EXPECT_EQ(app->songParts().partOverrides(), before);
}

TEST_F(MemoLists, ADoubleClickOnTheTitleRenamesUnlessTickWorkBlocksIt)
{
    showList();
    MemoCard *card = list->cardFor("b");
    // The click count is handed over directly, so no real double click and its timing are needed.
    // The rename field is built a turn of the event loop later.
    card->titleClicked(2);
    EXPECT_EQ(app->songs().renamingMemoID(), QStringLiteral("b"));
    QCoreApplication::processEvents();
    MemoRenameField *field = card->renameField();
    ASSERT_TRUE(field);
    // The name ends in a bell character, which a paste could bring along; the stored title must
    // come out without it.
    field->setText(QStringLiteral("Bridge idea\u0007"));
    QTest::keyClick(field, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->songs().renamingMemoID());
    EXPECT_EQ(app->songs().memos().value("b").title, QStringLiteral("Bridge idea")) << "control characters never pass";
    // A name of 10,000 letters is cut to 255.
    EXPECT_EQ(MemoRenameField::cleanName(QString(10'000, u'x')).size(), 255);

    app->memoListArea().setTicking(true);
    app->songs().setSelectedMemoIDs({"a"});
    list->cardFor("a")->titleClicked(2);
    EXPECT_FALSE(app->songs().renamingMemoID()) << "never while ticking";

    // The screen reader's actions: rename, and star what shows no star.
    MemoCard *alpha = list->cardFor("a");
    EXPECT_EQ(alpha->accessibleActions(), (QStringList{"Rename", "Star"}));
    alpha->runAccessibleAction(QStringLiteral("Rename"));
    EXPECT_EQ(app->songs().renamingMemoID(), QStringLiteral("a"));
}

TEST_F(MemoLists, AMemoToRenameOutOfViewIsScrolledToWithItsField)
{
    MemoList &shown = showList();
    QList<Memo> many;
    for (int i = 0; i < 20; ++i)
        many.append(memo(QStringLiteral("x%1").arg(i), QStringLiteral("Take %1").arg(i), 100 - i));
    // Twenty rows in a window 200 high leave the last one far below the view, and cards are built
    // for the rows near the view, so x19 has none at first.
    shown.setSections({MemoListSection{QStringLiteral("all"), std::nullopt, many}});
    shown.resize(1000, 200);
    QCoreApplication::processEvents();
    ASSERT_FALSE(shown.cardFor("x19")) << "the last row starts out of view";
    app->songs().setRenamingMemoID(QStringLiteral("x19")); // as the menu's Rename does
    // The list answers through the event loop. Two turns let it scroll to the row and build the
    // card before the field is looked for.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    MemoCard *card = shown.cardFor("x19");
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->renameField());
    // Taken apart with the field open: the field commits as its focus leaves, and that must
    // not reach the list being destroyed.
    list.reset();
    EXPECT_FALSE(app->songs().renamingMemoID());
}

// ---- chapters -----------------------------------------------------------------------------------

TEST_F(MemoLists, TheChapterHeardIsLitThreeTenthsEarly)
{
    // A chapter lights up 0.3 s before its start. At 29.75 the sum is 30.05, past the 30 of Verse,
    // so index 1; at 29.6 it is 29.9, so Intro is still lit. With nothing playing no chapter is
    // lit, whatever the position.
    const QList<Chapter> chapters{{0, "Intro", {}}, {30, "Verse", {}}, {75, "Chorus", {}}};
    EXPECT_EQ(ChapterList::playingIndex(chapters, true, 29.75), 1);
    EXPECT_EQ(ChapterList::playingIndex(chapters, true, 29.6), 0);
    EXPECT_EQ(ChapterList::playingIndex(chapters, false, 40), std::nullopt);
    // The seconds are rounded before they are split into minutes: 65.4 becomes 65, or 1 and 5, and
    // 59.5 becomes 60, which reads 1 minutes 0 and not 0 minutes 60.
    EXPECT_EQ(chapterAccessibilityLabel("Chorus", 65.4), QStringLiteral("Chapter at 1 minutes 5, Chorus"));
    EXPECT_EQ(chapterAccessibilityLabel("Verse", 59.5), QStringLiteral("Chapter at 1 minutes 0, Verse"));
}

// The chapters' start times stand in a column: 11 and 18 s (this host writes plain seconds)
// begin at the same place, their figures in cells of equal width.
TEST_F(MemoLists, ChapterStartTimesStandInAColumn)
{
    ChapterList chapters(*app, [](std::optional<double> s) { return QString::number(s.value_or(0)); });
    const Memo memo = app->songs().allMemos().first();
    chapters.setChapters(memo, {{11, "Verse", {}}, {18, "Chorus", {}}}, std::nullopt, false);
    chapters.resize(600, chapters.sizeHint().height());
    const QImage picture = test::render(&chapters);
    const QColor accent = Tint::shared().accentColour().in(&chapters);
    // The scan goes column by column from the left and stops at the first pixel whose red, green
    // and blue together lie less than 90 from the accent. A row with no such ink gives -1, which
    // the ASSERT below turns into a failure.
    const auto firstInk = [&](int index) {
        const QRect row = chapters.rowRect(index).toAlignedRect();
        for (int x = row.left(); x < row.right(); ++x)
            for (int y = row.top(); y < row.bottom(); ++y)
            {
                const QColor c = picture.pixelColor(x, y);
                if (std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green()) +
                        std::abs(c.blue() - accent.blue()) < 90)
                    return x;
            }
        return -1;
    };
    ASSERT_GE(firstInk(0), 0);
    // Both times start with a 1, so the first ink can differ only if the width of the second
    // figure has pushed it aside.
    EXPECT_NEAR(firstInk(0), firstInk(1), 1);
}

// ---- confirm sheets -----------------------------------------------------------------------------

TEST_F(MemoLists, TheRemoveSheetRemovesOnReturnAndCancelsOnEscape)
{
    EXPECT_TRUE(removeTextsSelfCheck());
    EXPECT_EQ(removeConfirmTitle(3, std::nullopt), QStringLiteral("Remove 3 memos from Vellory?"));
    // The request is put into the model first and the sheet is built from what the model holds, as
    // the answers are read back there: an answered sheet leaves no request behind.
    const auto sheetFor = [&](const QStringList &ids) {
        app->songsPage().setRemoveRequest(RemoveRequest{QUuid::createUuid(), ids});
        auto sheet = std::make_unique<RemoveConfirmSheet>(*app, *app->songsPage().removeRequest());
        sheet->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
        return sheet;
    };
    {
        auto sheet = sheetFor({"a"});
        EXPECT_EQ(sheet->title(), QStringLiteral("Remove \u201CAlpha\u201D from Vellory?"));
        // The box is ticked and the sheet then cancelled, which shows that the choice is written
        // with a removal and not at the moment of the click.
        QTest::mouseClick(sheet->dontAskBox(), Qt::LeftButton);
        QTest::keyClick(sheet.get(), Qt::Key_Escape);
        EXPECT_FALSE(app->songsPage().removeRequest());
        EXPECT_FALSE(app->songs().removedIDs().contains("a"));
        EXPECT_TRUE(askBeforeRemovingSetting(Defaults::shared())) << "Cancel writes nothing";
    }
    {
        auto sheet = sheetFor({"a", "b"});
        EXPECT_EQ(sheet->title(), QStringLiteral("Remove 2 memos from Vellory?"));
        // Return stands for the Remove button. Here the box is left alone, so asking stays on for
        // the case after this one.
        QTest::keyClick(sheet.get(), Qt::Key_Return);
        EXPECT_FALSE(app->songsPage().removeRequest());
        EXPECT_TRUE(app->songs().removedIDs().contains("a"));
        EXPECT_EQ(app->cornerCards().toast(), QStringLiteral("Removed 2 memos."));
    }
    {
        // The memo must not be one removed by the sheets before; n1 is still there, and n2 is kept
        // for the removal without a question.
        auto sheet = sheetFor({"n1"});
        QTest::mouseClick(sheet->dontAskBox(), Qt::LeftButton);
        QTest::mouseClick(sheet->removeButton(), Qt::LeftButton);
        EXPECT_FALSE(askBeforeRemovingSetting(Defaults::shared()));
    }
    app->songsPage().removeOrAsk({"n2"});
    EXPECT_FALSE(app->songsPage().removeRequest()) << "no more asking";
    EXPECT_TRUE(app->songs().removedIDs().contains("n2"));
}

TEST_F(MemoLists, ConfirmSheetsAnswerAndCheckboxesFlip)
{
    // Starting out empty keeps an unanswered sheet apart from one answered with no, which a plain
    // bool could not do.
    std::optional<bool> answered;
    ConfirmSheet sheet(QStringLiteral("Sort again from scratch?"), QStringLiteral("Every song is made again."),
                       QStringLiteral("Sort again"), QStringLiteral("Cancel"), true, [&](bool yes) { answered = yes; });
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_EQ(answered, false);
    // The same sheet is asked a second time, so the yes has to overwrite the no stored a moment
    // ago.
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_EQ(answered, true);

    // The last argument asks for the small form, whose box side and title size are checked next.
    // The value is also given in words, Off and On.
    BrandCheckbox small(QStringLiteral("Hide markers"), false, true);
    small.resize(small.sizeHint());
    EXPECT_EQ(small.boxSide(), 14);
    EXPECT_EQ(small.titleSize(), 12);
    EXPECT_EQ(small.valueText(), QStringLiteral("Off"));
    // A click on the title flips it as well as one on the box.
    QTest::mouseClick(&small, Qt::LeftButton, {}, QPoint(small.width() - 3, small.height() / 2));
    EXPECT_TRUE(small.isOn());
    EXPECT_EQ(small.valueText(), QStringLiteral("On"));
    EXPECT_EQ(small.accessibleName(), QStringLiteral("Hide markers"));
}

// ---- the click rule -----------------------------------------------------------------------------

TEST_F(MemoLists, APressThatMovedOrWasClaimedIsNoClick)
{
    // The claim is shared by the whole process; one left by an earlier test would make even a
    // still press fail the first check.
    RowClick::resetPressClaim();
    // The press moves 3.9 points along each axis, about 5.5 in a straight line, and still counts
    // as a click: each axis is held to the limit separately. Exactly 4 along one axis is already
    // too far.
    EXPECT_TRUE(RowClick::isClick({10, 10}, {13.9, 6.1}));
    EXPECT_FALSE(RowClick::isClick({10, 10}, {14, 10})) << "4 points is a drag";
    // Once a control has claimed the press, a release on the very same spot is no click for the
    // row, until the claim is reset for the next press.
    RowClick::claimPress();
    EXPECT_FALSE(RowClick::isClick({10, 10}, {10, 10}));
    const int before = RowClick::pressCount();
    RowClick::resetPressClaim();
    EXPECT_TRUE(RowClick::isClick({10, 10}, {10, 10}));
    // Resetting the claim marks a new press and raises the count by one. Asking whether something
    // is a click does not raise it.
    EXPECT_EQ(RowClick::pressCount(), before + 1);
}

// ---- the All page -------------------------------------------------------------------------------

TEST_F(MemoLists, TheAllPageSearchesClearsFlipsAndOrders)
{
    AllMemosView page(*app, host);
    page.resize(1100, 640);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // The first built card is followed without a check, so this may be called only while the list
    // has cards; it is not used once the search has emptied the page.
    const auto firstShown = [&] { return page.list()->builtCards().value(0)->memo().id; };
    EXPECT_FALSE(page.clearButton()->isVisible());
    EXPECT_TRUE(page.sortButton()->text().startsWith(QStringLiteral("Sort: Date")));
    EXPECT_EQ(firstShown(), QStringLiteral("a")) << "newest first";

    // The flip button changes the model, the kept setting and the order on screen in one go, and
    // each of the three is checked.
    QTest::mouseClick(page.flipButton(), Qt::LeftButton);
    EXPECT_TRUE(app->memoListArea().memoSortFlipped());
    EXPECT_TRUE(Defaults::shared().boolValue(QStringLiteral("memoSortFlipped"))) << "kept for the next launch";
    EXPECT_EQ(firstShown(), QStringLiteral("s1")) << "oldest first";

    const BrandMenuItems rows = AllMemosView::sortMenuItems(*app);
    QStringList titles;
    for (const BrandMenuItem &row : rows)
        titles.append(row.title);
    EXPECT_EQ(titles, (QStringList{"Date", "Length", "Tempo", "Key", "Name"}));
    // Row 4 is Name, as the titles just checked confirm. Its kind must hold an action, or std::get
    // throws; running it does what a pick in the menu would.
    std::get<BrandMenuItem::Action>(rows[4].kind).run();
    EXPECT_EQ(app->memoListArea().memoSort(), MemoSort::name);
    EXPECT_TRUE(page.sortButton()->text().startsWith(QStringLiteral("Sort: Name")));

    QTest::keyClicks(page.searchField(), QStringLiteral("zzz"));
    // The typed text goes straight into the model's search. With no match the list is hidden and a
    // sentence takes its place, and the clear button appears because there is now something to
    // clear.
    EXPECT_EQ(app->memoListArea().search(), QStringLiteral("zzz"));
    EXPECT_FALSE(page.list()->isVisible());
    EXPECT_EQ(page.emptyText(), QStringLiteral("Nothing matches that."));
    ASSERT_TRUE(page.clearButton()->isVisible());
    QTest::mouseClick(page.clearButton(), Qt::LeftButton);
    EXPECT_TRUE(app->memoListArea().search().isEmpty());
    EXPECT_TRUE(page.searchField()->text().isEmpty());
    EXPECT_FALSE(page.clearButton()->isVisible());
    EXPECT_EQ(page.list()->builtCards().size(), 5);
}

// Drawn ahead of its first visit while the app is idle, the All page builds its cards at the
// size it will show at, and says nothing of being on screen until it is.
TEST_F(MemoLists, TheAllPageBuildsItsCardsAheadOfItsFirstVisit)
{
    // One tab gets the real page and the others blank widgets, which is enough for the stack to
    // have something to show on each.
    std::map<AppTab, QWidget *> pages;
    for (AppTab tab : allAppTabs())
        pages[tab] = tab == AppTab::all ? new AllMemosView(*app, host) : new QWidget;
    auto *all = static_cast<AllMemosView *>(pages[AppTab::all]);
    app->setTab(AppTab::songs);
    PageStack::Pages source;
    source.kept = [&](AppTab tab) { return pages[tab]; };
    // No song page is opened in this test, so the maker of such pages has nothing to return.
    source.make = [](const PageKey &) -> QWidget * { return nullptr; };
    auto stack = std::make_unique<PageStack>(*app, app->currentPage(), source);
    // As the songs screen keeps them: hidden until the stack shows them.
    for (auto &[tab, page] : pages)
        if (!page->parent()) {
            page->setParent(stack.get());
            page->hide();
        }
    stack->resize(1100, 640);
    stack->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(stack.get()));
    // A hundred steps of 10 ms make one second on the fixture's clock, with events handled after
    // each, so work that waits for an idle moment gets its turn in small pieces as it would in the
    // running app.
    for (int t = 0; t < 100; ++t) {
        clock.advance(10);
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(all->isVisible());
    EXPECT_EQ(all->list()->builtCards().size(), 5) << "every row its height holds is built";
    EXPECT_TRUE(MemoTicks::of(*app).listOnScreen().isEmpty()) << "no list is on screen yet";

    // The visit shows those cards, and only now is the list on screen.
    const QList<MemoCard *> built = all->list()->builtCards();
    app->setTab(AppTab::all);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_TRUE(all->isVisible());
    EXPECT_EQ(all->list()->builtCards(), built) << "the cards built ahead are the ones shown";
    EXPECT_EQ(MemoTicks::of(*app).listOnScreen().size(), 5);
}

// Rows of the database without an audio file are no memos, and the All page says so: their
// count and, for thousands, a few of their names, each cut short, never the whole list.
TEST_F(MemoLists, TheAllPageCountsRowsWithoutAnAudioFileAndNamesAFew)
{
    QStringList thousands;
    // The number lies above a thousand on purpose: it has to come out with a separator, as 20,002.
    // The long title replaces the second entry, because the first three are the ones named.
    for (int i = 0; i < 20002; ++i)
        thousands.append(QStringLiteral("Lost idea %1").arg(i));
    thousands[1] = QStringLiteral("A very long title that goes on and on past the short form");
    // Up to three titles are all named, joined by commas and an and. For the thousands the
    // sentence changes to such as and names three, the long one cut after 36 characters with an
    // ellipsis.
    const struct
    {
        QStringList titles;
        QString label;
    } cases[] = {
        {{"Lost idea"}, "1 recording listed in the database has no audio file: \u201CLost idea\u201D."},
        {{"One", "Two"}, "2 recordings listed in the database have no audio file: \u201COne\u201D and \u201CTwo\u201D."},
        {{"One", "Two", "Three"},
         "3 recordings listed in the database have no audio file: \u201COne\u201D, \u201CTwo\u201D and \u201CThree\u201D."},
        {thousands, "20,002 recordings listed in the database have no audio file, such as \u201CLost idea 0\u201D, "
                    "\u201CA very long title that goes on and o\u2026\u201D and \u201CLost idea 2\u201D."},
    };
    AllMemosView page(*app, host);
    page.resize(1100, 640);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // The label is recognised by a phrase all its forms share, and hidden texts are skipped, so an
    // empty result means that the page shows no such line.
    const auto shownLabels = [&] {
        QStringList texts;
        for (const WrappedText *text : page.findChildren<WrappedText *>())
            if (text->isVisible() && text->accessibleName().contains(QStringLiteral("listed in the database")))
                texts.append(text->accessibleName());
        return texts;
    };
    EXPECT_TRUE(shownLabels().isEmpty());
    for (const auto &c : cases) {
        app->setWithoutRecording(c.titles);
        QCoreApplication::processEvents();
        EXPECT_EQ(shownLabels(), QStringList{c.label});
    }
    // With the list empty again the line has to go, not stay behind with a count of zero.
    app->setWithoutRecording({});
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownLabels().isEmpty());
}

// ---- heard words and the flash ------------------------------------------------------------------

// The All page shows under a memo the heard line its search matches, and nothing for searches
// that cannot match: blanks, or a pasted page of text. A song's own list never shows lines.
TEST_F(MemoLists, TheAllPageShowsTheHeardLineUnderAMatchAndNoneForEmptyOrOverlongSearches)
{
    // The heard lines are put into the fake listener before the page is built, so the first search
    // already finds them. Two memos have one, which lets the search show that it picks the right
    // memo.
    test::fake(app->listener()).lyrics().insert(QStringLiteral("b"), {HeardLine::example(QStringLiteral("hold on to the night"), 3)});
    test::fake(app->listener()).lyrics().insert(QStringLiteral("n1"), {HeardLine::example(QStringLiteral("driving home"), 1)});
    AllMemosView page(*app, host);
    page.resize(1100, 640);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const auto shownRows = [&] {
        QList<LyricHitRow *> rows;
        for (LyricHitRow *row : page.list()->findChildren<LyricHitRow *>())
            if (row->isVisible())
                rows.append(row);
        return rows;
    };
    EXPECT_TRUE(shownRows().isEmpty()) << "no search, no lines";

    QTest::keyClicks(page.searchField(), QStringLiteral("the night"));
    ASSERT_EQ(page.list()->builtCards().size(), 1);
    ASSERT_EQ(shownRows().size(), 1);
    LyricHitRow *row = shownRows().first();
    EXPECT_EQ(row->accessibleName(), QStringLiteral("Heard: hold on to the night"));
    // The description names the word playback starts from, the first one of the hit: the search
    // for the night starts at the, and the later search for hold starts at hold.
    EXPECT_EQ(row->accessibleDescription(), QStringLiteral("Plays from the"));
    const MemoCard *card = page.list()->cardFor(QStringLiteral("b"));
    // QRect's bottom is the last line inside the card, one less than its top plus its height. One
    // more gives the first line below it, and 8 is the gap.
    EXPECT_EQ(row->geometry().top(), card->geometry().bottom() + 1 + 8) << "right under its card";

    // Another search that lists the same memo shows the line of its own hit.
    QTest::keyClick(page.searchField(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(page.searchField(), QStringLiteral("hold"));
    ASSERT_EQ(shownRows().size(), 1);
    EXPECT_EQ(shownRows().first()->accessibleDescription(), QStringLiteral("Plays from hold"));

    // Eight characters 2,500 times over make 20,000. The words do occur in the line heard in b, so
    // an empty result comes from the length of the search and not from a lack of matches.
    QString pasted;
    for (int i = 0; i < 2500; ++i)
        pasted += QStringLiteral("hold on ");
    for (const QString &search : {QStringLiteral("   "), QString(10000, QLatin1Char('a')), pasted}) {
        // The search is set in the model directly, which avoids typing thousands of keys one at a
        // time.
        app->memoListArea().setSearch(search);
        QCoreApplication::processEvents();
        EXPECT_TRUE(shownRows().isEmpty()) << search.left(20).toStdString();
        EXPECT_TRUE(page.list()->lyricHits().isEmpty()) << search.left(20).toStdString();
    }

    // The search is one that matched b on the All page, and the song's list is handed b among the
    // others, so its silence is due to the kind of list it is.
    app->memoListArea().setSearch(QStringLiteral("the night"));
    MemoList songList(*app, host, false, app->songs().state().songs.first().id);
    songList.setSections({MemoListSection{QStringLiteral("song"), std::nullopt, app->songs().allMemos()}});
    songList.resize(1000, 600);
    songList.show();
    EXPECT_TRUE(songList.lyricHits().isEmpty());
    EXPECT_TRUE(songList.findChildren<LyricHitRow *>().isEmpty());
}

// A memo the app reveals is flashed in the list; a memo removed before the flash flashes
// nothing, and the mark goes with the flash.
TEST_F(MemoLists, TheFlashedMemoIsMarkedAndARemovedOneIsNot)
{
    MemoList &shown = showList();
    QWidget *mark = shown.flashMark();
    EXPECT_FALSE(mark->isVisible());
    app->study().flashMemo(QStringLiteral("n1"));
    ASSERT_TRUE(mark->isVisible());
    const MemoCard *card = shown.cardFor(QStringLiteral("n1"));
    // The mark and the card are placed in the same parent, so the card's position can be used as
    // it stands. The size is that of the face, which need not fill the whole card.
    EXPECT_EQ(mark->geometry(), QRect(card->pos(), card->faceRect().size().toSize())) << "over the card's face";
    // The mark lies over the card while it shows, and clicks have to reach the card through it.
    EXPECT_TRUE(mark->testAttribute(Qt::WA_TransparentForMouseEvents));
    // After 1.2 s on the fixture's clock the model has dropped the flashed id. The mark leaves the
    // screen a little later, so that part is waited for.
    clock.advance(1200);
    EXPECT_FALSE(app->navigation().flashedMemoID());
    EXPECT_TRUE(test::eventually([&] { return !mark->isVisible(); }));

    // A loose memo asked for, then removed before the list's turn came.
    app->navigation().setMemoToReveal(QStringLiteral("b"));
    app->songs().setRemovedIDs({QStringLiteral("b")});
    // The removal comes before the clock moves, so the list's turn to reveal b finds it gone. The
    // request has to be dropped as well, or it would stay pending for a memo that cannot be shown.
    clock.advance(200);
    EXPECT_FALSE(app->navigation().flashedMemoID());
    EXPECT_FALSE(app->navigation().memoToReveal());
    // Flashed by another part of the app after it went.
    app->study().flashMemo(QStringLiteral("b"));
    EXPECT_FALSE(mark->isVisible());
}

TEST_F(MemoLists, ANewMemosPillGoesOnceItIsSeenWithNothingElseChanging)
{
    app->newMemos().markArrived({QStringLiteral("n1")}, clock.now());
    MemoList &shown = showList();
    // The card is looked up on each call, since the list may build another in the meantime. A
    // missing card or a missing pill both count as not shown.
    auto pillShows = [&] {
        const MemoCard *card = shown.cardFor(QStringLiteral("n1"));
        const auto *pill = card ? card->findChild<NewMemoPill *>() : nullptr;
        return pill && pill->isVisible();
    };
    ASSERT_TRUE(pillShows());
    // Nothing else in the model is touched, so the pill can go only if the card follows the new
    // memos' own news.
    app->newMemos().markSeen(QSet<QString>{QStringLiteral("n1")});
    EXPECT_TRUE(test::eventually([&] { return !pillShows(); }));
}

TEST_F(MemoLists, ANewMemosCardGlowsUntilItIsSeen)
{
    app->newMemos().markArrived({QStringLiteral("n1")}, clock.now());
    MemoList &shown = showList();
    auto glowOf = [&](const QString &id) -> NewMemoGlow * {
        const MemoCard *card = shown.cardFor(id);
        if (!card)
            return nullptr;
        // The glow is a sibling of the card, not its child: Qt clips a child to its parent, and
        // the glow reaches past the card's edges. It is therefore matched by place, as the visible
        // glow whose rectangle contains the card's.
        for (NewMemoGlow *glow : card->parentWidget()->findChildren<NewMemoGlow *>(Qt::FindDirectChildrenOnly))
            if (glow->isVisible() && glow->geometry().contains(card->geometry()))
                return glow;
        return nullptr;
    };
    NewMemoGlow *glow = glowOf(QStringLiteral("n1"));
    ASSERT_TRUE(glow) << "behind the new memo's card";
    const MemoCard *card = shown.cardFor(QStringLiteral("n1"));
    // Three points on each side, scaled and rounded to whole steps: at 1.2 this would be 3.6, so
    // 4.
    const int out = int(std::lround(3 * InterfaceScale::shared().value()));
    EXPECT_EQ(glow->geometry(), card->geometry().adjusted(-out, -out, out, out)) << "reaching beyond the card";
    EXPECT_TRUE(glow->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(glowOf(QStringLiteral("n2"))) << "a memo seen has none";

    app->newMemos().markSeen(QSet<QString>{QStringLiteral("n1")});
    EXPECT_TRUE(test::eventually([&] { return !glowOf(QStringLiteral("n1")); })) << "gone once seen";
}

// ---- pictures -----------------------------------------------------------------------------------

// The song rows' source the bar's "Move to" reads; nothing here opens it.
class MemoListsSongRows : public SongMenuModel
{
public:
    // Each question gets an empty answer and each action does nothing, which is enough for the bar
    // to be built and drawn.
    QList<SongEntry> sidebarItems() const override { return {}; }
    std::optional<SongColour> songColour(const QUuid &) const override { return std::nullopt; }
    void moveMemos(const QSet<QString> &, const QUuid &) override {}
    void newSongFromMemos(const QSet<QString> &) override {}
    std::optional<QUuid> selectedSongID() const override { return std::nullopt; }
    bool songExists(const QUuid &) const override { return false; }
    bool ticking() const override { return false; }
    void setTicking(bool) override {}
    void openSong(const QUuid &, bool) override {}
    void setNewSongToName(const QUuid &) override {}
    void setRenamingSongID(const QUuid &) override {}
    void removeOrAsk(const QSet<QString> &) override {}
    void linkMemos(const QSet<QString> &) override {}
};

TEST_F(MemoLists, TheAllPageDrawsCardsTicksAndTheBar)
{
    // Light and dark, each at two scales, give four rounds. Appearance and scale are set before
    // the page is built, so nothing is drawn first in the look of the round before.
    for (const bool dark : {false, true})
        for (const double scale : {1.0, 1.2}) {
            AppAppearance::shared().apply(dark);
            useScale(scale);
            // The ticks live in the model and outlast the page of the round before, so they are
            // cleared for the next one.
            app->memoListArea().clearTicks();
            AllMemosView page(*app, host);
            page.resize(1100, 640);
            page.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
            ASSERT_EQ(page.list()->builtCards().size(), 5) << "cards, not a placeholder";
            EXPECT_EQ(page.heading()->title(), QStringLiteral("All"));
            app->memoListArea().setTicking(true);
            app->songs().setSelectedMemoIDs({"a", "n1"});
            QCoreApplication::processEvents();
            // The tag joins both settings, as in light-1.2, so that the rounds write separate
            // pictures and a failed check names its round.
            const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light").arg(scale);
            const QImage picture = test::render(&page);
            test::savePicture(picture, QStringLiteral("all-page-%1.png").arg(tag));
            // Accent play discs on every card, accent fills in the two ticked boxes.
            MemoCard *ticked = page.list()->cardFor("a");
            // The picture is taken of the whole page, so the box's corner is mapped to page
            // coordinates before the piece is cut out.
            const QRect box(ticked->tickSlot()->box()->mapTo(&page, QPoint(0, 0)), ticked->tickSlot()->box()->size());
            const QColor accent = Tint::shared().accentColour().resolve(dark);
            // Counting pixels close to a colour, with a modest minimum, asks whether the part was
            // drawn in that colour at all. Smoothed edges and small differences between fonts do
            // not matter.
            EXPECT_GT(test::countNear(picture.copy(box), accent, 8), 40) << tag.toStdString();
            // Card b is not ticked, so accent found on its play disc cannot come from a tick.
            MemoCard *plain = page.list()->cardFor("b");
            const QRect play(plain->playButton()->mapTo(&page, QPoint(0, 0)), plain->playButton()->rect().size());
            EXPECT_GT(test::countNear(picture.copy(play), accent, 8), 200) << tag.toStdString();
            // The face is given in the card's own coordinates, so it is moved by the card's place
            // on the page before it is used on the picture.
            const QRect face = QRectF(plain->faceRect()).toRect().translated(plain->mapTo(&page, QPoint(0, 0)));
            EXPECT_GT(test::countNear(picture.copy(face), Theme::ink.resolve(dark), 20), 300) << "ink outlines";

            MemoListsSongRows rows;
            SelectionBar bar(*app, rows);
            bar.resize(bar.sizeHint());
            // The count comes from the model, where a and n1 are still ticked from above; the bar
            // takes no list of memos itself.
            EXPECT_EQ(bar.shownCount(), QStringLiteral("2 selected"));
            const QImage barPicture = test::render(&bar);
            test::savePicture(barPicture, QStringLiteral("selection-bar-%1.png").arg(tag));
            EXPECT_GT(test::countNear(barPicture, Theme::ink.resolve(dark), 20), 200);
        }
}

TEST_F(MemoLists, TheRemoveSheetDraws)
{
    for (const bool dark : {false, true}) {
        AppAppearance::shared().apply(dark);
        // The request goes straight to the sheet and is not set in the model, which is enough here
        // as the sheet is drawn and never answered.
        RemoveConfirmSheet sheet(*app, RemoveRequest{QUuid::createUuid(), {"a"}});
        sheet.resize(sheet.sizeHint());
        const QImage picture = test::render(&sheet);
        test::savePicture(picture, QStringLiteral("remove-sheet-%1.png").arg(dark ? "dark" : "light"));
        // The light value is expected in both rounds: the red of the button stays the same in the
        // dark appearance.
        EXPECT_GT(test::countNear(picture, Theme::danger.light(), 8), 200) << "the red Remove";
    }
}

} // namespace
} // namespace vellory::testing
