// The demo page over saved demos: the back pill's title, a demo gone, block edits made on the
// page saved through the demo edits and undone, Escape and the name field, the add menu and
// the playhead that shows only for the demo's own, current render.
#include "ui/demos/demo_builder_page.h"

#include "songs/songs_fixture.h"
#include "study/demo_audio.h"
#include "study/demo_edits.h"
#include "study/memo_marks.h"
#include "ui/demos/swap_take_panel.h"
#include "ui/design/controls/brand_button.h"
#include "ui/goodbits/good_bits_section.h"
#include "ui/design_test_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory {
namespace {

using namespace vellory::testing;

// Writes n in decimal, padded with zeros to the last 12 digits, so pageID(11) ends in
// 000000000011. Fixed ids let a test name a block and compare orders across saves.
QUuid pageID(int n) { return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))); }

// Runs the page against real marks, songs and edits, starting from one saved demo. A gesture on
// the page becomes a signal, the signal an edit, and the edit a change in the marks, which
// refreshes the page. Tests can therefore check the saved file and the tiles after the same
// action.
class DemoBuilderPageTest : public test::DesignTest
{
protected:
    void SetUp() override
    {
        test::DesignTest::SetUp();
        // Files left by an earlier run would be read as saved songs and marks, so the folder is
        // emptied before anything is built.
        QDir(dataFolder()).removeRecursively();
        // These two are shared by the whole process and would otherwise carry names over from the
        // test before.
        SongRenames::resetSharedForTesting();
        SongNaming::resetSharedForTesting();
        // The sorted songs are written before the model is made. "Empty Song" has no memos and
        // serves the add menu test.
        writeSort(sort({song(QStringLiteral("Velvet Sky"), {QStringLiteral("verse"), QStringLiteral("chorus")}),
                        song(QStringLiteral("Empty Song"), {})}));
        songs = std::make_unique<SongsModel>(clock, &SongNaming::shared, &SongRenames::shared);
        // The lengths matter later: the verse memo's 30 s is where the trim of the last block has
        // to stop.
        songs->takeInLibrary({memo(QStringLiteral("verse"), QStringLiteral("Velvet Sky verse"), 0, 30.0),
                              memo(QStringLiteral("chorus"), QStringLiteral("Velvet Sky chorus"), 1, 60.0)});
        marks = std::make_unique<MemoMarks>(clock);
        MarksFile file;
        // The song id is stored in upper case and without braces, so the demo is found only if ids
        // are compared as UUIDs and not as text. The blocks last 20, 20 and 5 s, and two of them
        // use the same memo.
        file.demos = {Demo{pageID(1), sky().toString(QUuid::WithoutBraces).toUpper(), QStringLiteral("Demo 1"),
                           {DemoBlock{pageID(11), "verse", 0, 20, "Verse", {}},
                            DemoBlock{pageID(12), "chorus", 10, 30, "Chorus", {}},
                            DemoBlock{pageID(13), "verse", 20, 25, "Bridge", {}}},
                           minute(1)}};
        marks->save(file);
        // The edits work on the marks and songs made above, so both must exist first and outlive
        // them.
        edits = std::make_unique<DemoEdits>(*marks, *songs);
    }
    void TearDown() override
    {
        // Users go before what they use: the page's feed and connections reach the edits, marks
        // and songs, and the edits hold on to the marks and songs.
        page.reset();
        edits.reset();
        marks.reset();
        songs.reset();
        // Reset again here, so that a test from another fixture starts without these songs' names.
        SongRenames::resetSharedForTesting();
        SongNaming::resetSharedForTesting();
        QDir(dataFolder()).removeRecursively();
        test::DesignTest::TearDown();
    }

    QUuid sky() const { return songID(QStringLiteral("Velvet Sky")); }

    // The page as the host wires it: read from the marks and the library, edits through the
    // demo edits, redrawn whenever the marks change.
    DemoBuilderPage &open(const QUuid &demoID)
    {
        // The callbacks read the fixture's members when they are called and not when the page is
        // made, so a test can change the takes, snippets or player on an open page.
        DemoBuilderPage::Feed feed;
        // Looked up in the marks on each call, which is how a refresh sees an edit, and how a demo
        // that was removed comes back as nothing.
        feed.demo = [this](const QUuid &id) { return DemoLibrary::demoWithID(marks->file(), id, *songs); };
        feed.songName = [this](const QUuid &id) { return songs->songName(id); };
        feed.memo = [this](const QString &id) {
            const auto m = songs->memos().constFind(id);
            // A memo the library does not know gives empty details, with no title and no length.
            if (m == songs->memos().constEnd())
                return DemoBlockView::MemoInfo{};
            // The waveform stays empty until it has been asked for, as it would before a load.
            return DemoBlockView::MemoInfo{m->title, m->duration,
                                           waves.contains(id) ? std::vector<float>{0.3f, 0.9f, 0.5f} : std::vector<float>{}};
        };
        // Each request is noted and the waveform counts as loaded at once. No signal announces it,
        // so the page picks it up when it next reads the memo.
        feed.wantWaveform = [this](const QString &id) {
            wavesAsked.append(id);
            waves.insert(id);
        };
        feed.snippets = [this](const QUuid &) { return snippets; };
        // Gives the song's memos in the song's own order as pairs of id and title. An unknown song
        // gives an empty list.
        feed.songMemos = [this](const QUuid &id) {
            QList<std::pair<QString, QString>> out;
            for (const Song &s : songs->state().songs)
                if (s.id == id)
                    for (const QString &m : s.memoIDs)
                        out.append({m, songs->memos().value(m).title});
            return out;
        };
        feed.takes = [this](const QString &, const QUuid &) { return takes; };
        feed.player = [this] { return player; };
        // A second call replaces the page and deletes the one before, so references from an
        // earlier call are no longer valid.
        page = std::make_unique<DemoBuilderPage>(demoID, feed);
        // The page is the context object of this and the following connections, so they end when
        // it is deleted.
        QObject::connect(marks.get(), &MemoMarks::revisionChanged, page.get(), &DemoBuilderPage::refresh);
        QObject::connect(page.get(), &DemoBuilderPage::blockMoved, page.get(),
                         [this](const QUuid &b, const QUuid &d, int to) { edits->moveBlock(b, d, to); });
        QObject::connect(page.get(), &DemoBuilderPage::blockTrimmed, page.get(),
                         [this](const QUuid &b, const QUuid &d, double s, double e) { edits->trimBlock(b, d, s, e); });
        QObject::connect(page.get(), &DemoBuilderPage::blockRemoved, page.get(),
                         [this](const QUuid &b, const QUuid &d) { edits->removeBlock(b, d); });
        QObject::connect(page.get(), &DemoBuilderPage::takeSwapped, page.get(),
                         [this](const DemoTake &t, const QUuid &b, const QUuid &d) { edits->swapTake(t, b, d); });
        QObject::connect(page.get(), &DemoBuilderPage::snippetAdded, page.get(),
                         [this](const Snippet &s, const QUuid &d) { edits->addSnippet(s, d); });
        QObject::connect(page.get(), &DemoBuilderPage::renamed, page.get(),
                         [this](const QUuid &d, const QString &draft) { edits->renameDemo(d, draft); });
        // Wide enough for the demo's three tiles, which take 200 + 10 + 200 + 10 + 150 = 570
        // points.
        page->resize(900, 600);
        // Visibility checks are only true for children of a shown window, so the page is shown
        // before it is handed out.
        page->show();
        return *page;
    }
    // Reads the saved file and not the tiles, so it proves that an edit was stored. It needs a
    // first demo, and must not be called once the last block has been removed.
    QList<QUuid> savedOrder() const
    {
        QList<QUuid> ids;
        for (const DemoBlock &b : marks->file().demos.at(0).blocks)
            ids.append(b.id);
        return ids;
    }

    std::unique_ptr<SongsModel> songs;
    // Declared after songs and so destroyed before it, which does no harm because TearDown has
    // already released songs.
    ManualClock clock;
    std::unique_ptr<MemoMarks> marks;
    std::unique_ptr<DemoEdits> edits;
    std::unique_ptr<DemoBuilderPage> page;
    QList<Snippet> snippets;
    QList<DemoTake> takes;
    // Starts out with nothing playing. A change here reaches the page only when it next asks, for
    // example through followPlayer().
    DemoBuilderPage::PlayerState player;
    QSet<QString> waves;     // memos whose overview is loaded
    // A list and not a set, so that a repeated request shows up.
    QStringList wavesAsked;
};

TEST(DemoPageBackTitle, SongNamesPastEighteenCharactersAreCut)
{
    struct Case
    {
        QString name;
        QString title;
    };
    // Counts characters as a reader sees them: the family emoji is several code points but one
    // character, so the fourth name is exactly 18 long and stays whole. Longer names keep 18
    // characters before the ellipsis, and a space left at the cut is dropped, which is why
    // "Seventeen chars a" ends at 17.
    const Case cases[] = {
        {QStringLiteral("Eighteen chars ok!"), QStringLiteral("Eighteen chars ok!")},
        {QStringLiteral("Nineteen characters"), QStringLiteral("Nineteen character…")},
        {QStringLiteral("Seventeen chars a long tail"), QStringLiteral("Seventeen chars a…")},
        {QStringLiteral("Café 👩‍👩‍👧 seventeen c"), QStringLiteral("Café 👩‍👩‍👧 seventeen c")},
        {QStringLiteral("Café 👩‍👩‍👧 seventeen ch"), QStringLiteral("Café 👩‍👩‍👧 seventeen c…")},
        {QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DemoBuilderPage::backTitle(c.name), c.title) << c.name.toStdString();
}

TEST_F(DemoBuilderPageTest, ShowsTheDemoAndIsGoneWhenItGoes)
{
    DemoBuilderPage &p = open(pageID(1));
    EXPECT_FALSE(p.isGone());
    EXPECT_EQ(p.backText(), QStringLiteral("Velvet Sky"));
    // The blocks add up to 45 s, and each of the two joins overlaps by 0.03 s.
    EXPECT_EQ(p.lengthText(), GoodBitsSection::clockText(45 - 0.06));
    ASSERT_EQ(p.blockViews().size(), 3);
    // The label is there even while the demo is shown, so only its text is checked at this point.
    EXPECT_EQ(p.findChild<QLabel *>(QStringLiteral("gone"))->text(), QStringLiteral("This demo is gone."));
    EXPECT_EQ(wavesAsked, (QStringList{"verse", "chorus"})) << "each memo's overview asked for once";
    p.refresh();
    // The waveforms count as loaded by now, so drawing again must not ask for them again.
    EXPECT_EQ(wavesAsked.size(), 2);

    // Removing every block takes the demo with it: the page says so and offers nothing.
    for (const QUuid &id : savedOrder())
        edits->removeBlock(id, pageID(1));
    // The loop above read the saved order once, before its first removal, so it could go on while
    // the demo shrank and went.
    EXPECT_TRUE(p.isGone());
    EXPECT_TRUE(p.blockViews().isEmpty() || !p.blockViews().first()->isVisible());
    QSignalSpy backs(&p, &DemoBuilderPage::back);
    QTest::keyClick(&p, Qt::Key_Escape);
    EXPECT_EQ(backs.count(), 0) << "nothing to press on a gone page";
    // Undo belongs to the songs model, which the edits were given. Bringing the demo back changes
    // the marks, and that refreshes the page without any call from here.
    songs->undo();
    EXPECT_FALSE(p.isGone()) << "an undo brings it back on the open page";

    struct Gone
    {
        const char *what;
        QUuid id;
        QString songID;
    };
    // The first id is in no saved demo. The second demo is saved but its song id does not parse,
    // so it belongs to no song.
    for (const Gone &g : {Gone{"no such demo", pageID(9), QString()}, Gone{"song id not a UUID", pageID(2), "not-a-song"}}) {
        MarksFile file = marks->file();
        file.demos.append(Demo{pageID(2), g.songID, QStringLiteral("Odd"), {DemoBlock{pageID(21), "verse", 0, 5, "Verse", {}}}, minute(2)});
        marks->save(file);
        // This replaces the page made at the top, so p must not be used from here on.
        EXPECT_TRUE(open(g.id).isGone()) << g.what;
    }
}

TEST_F(DemoBuilderPageTest, EditsOnThePageAreSavedAndUndone)
{
    DemoBuilderPage &p = open(pageID(1));
    // Kept so that each undo below can be compared with the order at the start.
    const QList<QUuid> before = savedOrder();

    // Dragging the first tile past the second's middle.
    DemoBlockView *first = p.blockViews().at(0);
    const QPoint c = first->rect().center();
    QTest::mousePress(first, Qt::LeftButton, {}, c);
    // 150 pixels lie past the 110 needed for the second place and short of the 330 for the third,
    // so the first two blocks change places.
    QTest::mouseMove(first, c + QPoint(150, 0));
    // The tile has moved along by 150, so its own centre is where the pointer is now.
    QTest::mouseRelease(first, Qt::LeftButton, {}, c);
    EXPECT_EQ(savedOrder(), (QList<QUuid>{pageID(12), pageID(11), pageID(13)}));
    // After the save the page has new tiles, so the old pointer must not be used and the tiles are
    // fetched again below.
    EXPECT_EQ(p.blockViews().at(0)->block().id, pageID(12)) << "tiles made again from the saved demo";
    songs->undo();
    EXPECT_EQ(savedOrder(), before);

    // Trimming the last tile's end past its memo's length stops at the memo's end.
    DemoBlockView *last = p.blockViews().at(2);
    const QPoint handle = last->endHandle().center();
    QTest::mousePress(last, Qt::LeftButton, {}, handle);
    // 200 pixels would add 20 s and put the end at 45, but the verse memo is only 30 s long.
    QTest::mouseMove(last, handle + QPoint(200, 0));
    QTest::mouseRelease(last, Qt::LeftButton, {}, handle + QPoint(200, 0));
    EXPECT_NEAR(marks->file().demos.at(0).blocks.at(2).end, 30, 1e-9);
    songs->undo();
    EXPECT_NEAR(marks->file().demos.at(0).blocks.at(2).end, 25, 1e-9);

    // "Remove" from a tile's menu.
    for (const BrandMenuItem &row : p.blockViews().at(1)->menuItems())
        if (row.title == QStringLiteral("Remove"))
            std::get<BrandMenuItem::Action>(row.kind).run();
    // The tile at index 1 was the chorus block, and the two around it keep their order.
    EXPECT_EQ(savedOrder(), (QList<QUuid>{pageID(11), pageID(13)}));
    songs->undo();
    EXPECT_EQ(savedOrder(), before);
}

TEST_F(DemoBuilderPageTest, SwapPanelAndEscape)
{
    // The first take comes from the same memo as the first block and the second from another memo,
    // which makes the filter visible.
    takes = {DemoTake{QStringLiteral("verse"), 1, 2, std::nullopt, true, true, 1},
             DemoTake{QStringLiteral("chorus"), 40, 55, std::nullopt, true, false, 0.5}};
    DemoBuilderPage &p = open(pageID(1));
    QSignalSpy backs(&p, &DemoBuilderPage::back);

    // "Swap take" is the first row of a tile's menu. Running it directly saves opening the menu on
    // screen.
    std::get<BrandMenuItem::Action>(p.blockViews().at(0)->menuItems().first().kind).run();
    EXPECT_EQ(p.swapping(), pageID(11));
    auto *panel = p.findChild<SwapTakePanel *>();
    ASSERT_TRUE(panel);
    // Both takes were offered by the feed, so it is the panel that leaves out the one from the
    // verse memo.
    ASSERT_EQ(panel->shown().size(), 1) << "no other stretch of the block's own memo";
    QTest::keyClick(&p, Qt::Key_Escape);
    EXPECT_FALSE(p.swapping()) << "Escape closes the panel";
    EXPECT_EQ(backs.count(), 0) << "and does not leave the page";

    // "Use" swaps the take in, saved, and closes the panel.
    std::get<BrandMenuItem::Action>(p.blockViews().at(0)->menuItems().first().kind).run();
    // The panel is looked up again, since it has been closed and opened since the pointer above
    // was taken.
    QTest::mouseClick(p.findChild<SwapTakePanel *>()->findChildren<BrandButton *>().first(), Qt::LeftButton);
    // A swap replaces the memo and the two times only. The block keeps its id, its place and its
    // part, so a chorus recording now stands under "Verse".
    EXPECT_EQ(marks->file().demos.at(0).blocks.at(0), (DemoBlock{pageID(11), "chorus", 40, 55, "Verse", {}}));
    EXPECT_FALSE(p.swapping());

    // A swap of a block that went: the panel hides, Escape still stays on the page.
    p.setSwapping(pageID(99));
    // No block has this id, so there is nothing to show a panel for, though the page was told to
    // swap.
    EXPECT_FALSE(p.findChild<SwapTakePanel *>());
    QTest::keyClick(&p, Qt::Key_Escape);
    EXPECT_EQ(backs.count(), 0);
    // Ended explicitly, so that the next Escape is pressed with no swap set.
    p.setSwapping(std::nullopt);
    QTest::keyClick(&p, Qt::Key_Escape);
    EXPECT_EQ(backs.count(), 1) << "with no swap, Escape is the back pill";
}

TEST_F(DemoBuilderPageTest, RenamingSavesOnReturnAndFocusLossNotOnEscape)
{
    DemoBuilderPage &p = open(pageID(1));
    // The field exists before any renaming starts, so one pointer serves all cases.
    QLineEdit *field = p.findChild<QLineEdit *>();
    QSignalSpy backs(&p, &DemoBuilderPage::back);
    struct Case
    {
        const char *what;
        QString typed;
        // How the typing ends, which is the only thing that differs between saving and giving up.
        std::function<void()> end;
        QString saved;
    };
    // The order matters, because each case starts from the name the one before left: the emptied
    // field falls back to "Rough one" and not to "Demo 1".
    const Case cases[] = {
        {"Escape keeps the old name", QStringLiteral("Nope"), [&] { QTest::keyClick(field, Qt::Key_Escape); }, QStringLiteral("Demo 1")},
        {"Return saves, trimmed", QStringLiteral("  Rough one "), [&] { QTest::keyClick(field, Qt::Key_Return); }, QStringLiteral("Rough one")},
        {"an emptied name keeps the old one", QString(), [&] { QTest::keyClick(field, Qt::Key_Return); }, QStringLiteral("Rough one")},
        {"focus lost saves", QStringLiteral("Late one"), [&] {
             // The event is sent straight to the field, so the case does not depend on the window
             // system giving or taking the focus.
             QFocusEvent out(QEvent::FocusOut);
             QCoreApplication::sendEvent(field, &out);
         }, QStringLiteral("Late one")},
    };
    for (const Case &c : cases) {
        // Renaming starts with a click on the name label, and each round has to start it again
        // because the end of the last one closed the field.
        QTest::mouseClick(p.findChild<QLabel *>(QStringLiteral("name")), Qt::LeftButton);
        ASSERT_TRUE(p.renaming()) << c.what;
        EXPECT_EQ(field->text(), marks->file().demos.at(0).name) << "the draft starts from the name";
        field->setText(c.typed);
        c.end();
        EXPECT_FALSE(p.renaming()) << c.what;
        EXPECT_EQ(marks->file().demos.at(0).name, c.saved) << c.what;
    }
    // Counted over all rounds, including the one that pressed Escape while the field was open.
    EXPECT_EQ(backs.count(), 0) << "Escape in the name field does not leave the page";
}

TEST_F(DemoBuilderPageTest, AddMenuOffersSnippetsThenMemos)
{
    DemoBuilderPage &p = open(pageID(1));
    BrandMenuItems rows = p.addMenuItems();
    ASSERT_EQ(rows.size(), 1) << "no snippets: no divider";
    EXPECT_EQ(rows[0].title, QStringLiteral("From a memo…"));
    EXPECT_TRUE(rows[0].enabled);
    ASSERT_EQ(rows[0].submenuItems().size(), 2);
    EXPECT_EQ(rows[0].submenuItems()[0].title, QStringLiteral("Velvet Sky verse"));
    QSignalSpy opened(&p, &DemoBuilderPage::memoOpened);
    // Picking a memo only asks to open it and adds no block: the count of 4 further down is the
    // three saved blocks plus the snippet.
    std::get<BrandMenuItem::Action>(rows[0].submenuItems()[1].kind).run();
    EXPECT_EQ(opened.at(0).at(0).toString(), QStringLiteral("chorus"));

    // The part is left unset on purpose, so that the new block has to take its name from the
    // snippet.
    Snippet hum;
    hum.id = pageID(30);
    hum.memoID = QStringLiteral("chorus");
    hum.start = 2;
    hum.end = 6;
    hum.name = QStringLiteral("Hum");
    snippets = {hum};
    // The menu is built on each call, so the snippet shows up without a refresh.
    rows = p.addMenuItems();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].title, QStringLiteral("Hum"));
    EXPECT_EQ(rows[0].icon.kind(), BrandIcon::Kind::colourDot);
    EXPECT_TRUE(rows[1].isDivider());
    std::get<BrandMenuItem::Action>(rows[0].kind).run();
    ASSERT_EQ(marks->file().demos.at(0).blocks.size(), 4);
    EXPECT_EQ(marks->file().demos.at(0).blocks.last().part, QStringLiteral("Hum")) << "a snippet with no part: its name";
    // The new block went through the signal, the edits and the marks, and the refresh that
    // followed made its tile.
    EXPECT_EQ(p.blockViews().size(), 4);

    // A song with no memos shows the memo row disabled.
    MarksFile file = marks->file();
    // The demo needs a block to exist at all, so it borrows a memo from the other song. The menu
    // looks at the song's own memos, of which there are none.
    file.demos.append(Demo{pageID(3), songID(QStringLiteral("Empty Song")).toString(QUuid::WithoutBraces), QStringLiteral("E"),
                           {DemoBlock{pageID(31), "verse", 0, 5, "Verse", {}}}, minute(3)});
    marks->save(file);
    snippets.clear();
    const BrandMenuItems empty = open(pageID(3)).addMenuItems();
    // With the snippets cleared, only the memo row is left, and it stays in the menu although it
    // cannot be used.
    ASSERT_EQ(empty.size(), 1);
    EXPECT_FALSE(empty[0].enabled);
}

TEST_F(DemoBuilderPageTest, PlayheadShowsOnlyForThisDemosCurrentRender)
{
    DemoBuilderPage &p = open(pageID(1));
    // A copy of the demo as it is now, standing for the state the render was made from.
    const Demo demo = *p.demo();
    EXPECT_FALSE(p.playheadShown()) << "before the first render";

    // All conditions are met here: the player is on this demo, and its render matches the saved
    // state.
    player = {pageID(1), true, 0, demo};
    p.followPlayer();
    ASSERT_TRUE(p.playheadShown());
    EXPECT_TRUE(p.playheadLine()->isVisible());

    // Tiles: 200, 200 and 150 wide, 10 apart; starts 0, 19.97, 39.94.
    struct Case
    {
        double t;
        double x;
    };
    // Within a tile the time is spread over its whole width: 42.44 is 2.5 s into the 5 s block,
    // half of its 150 points, so 420 + 75 = 495. A time past the end stays at the right edge, 570.
    for (const Case c : {Case{0, 0}, Case{10, 100}, Case{19.97, 210}, Case{29.97, 310}, Case{39.94, 420},
                         Case{42.44, 495}, Case{99, 570}}) {
        EXPECT_NEAR(p.playheadX(c.t), c.x, 1e-6) << c.t;
    }
    player.time = 10;
    p.followPlayer();
    // The time of 10 s lies at 100, and the line's left edge sits one pixel before it.
    EXPECT_EQ(p.playheadLine()->x(), 99);

    player.current = pageID(7);
    p.followPlayer();
    EXPECT_FALSE(p.playheadShown()) << "another demo plays";
    // The player is back on this demo, so only the outdated render can hide the line in the next
    // check.
    player.current = pageID(1);
    // The rename changes the saved demo, which no longer equals the rendered copy. The page learns
    // this from the refresh, without a call to followPlayer().
    edits->renameDemo(pageID(1), QStringLiteral("Renamed"));
    EXPECT_FALSE(p.playheadShown()) << "the render is of an older state";
    EXPECT_FALSE(p.playheadLine()->isVisible());
}

} // namespace
} // namespace vellory
