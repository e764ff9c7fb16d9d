// A song's settings over a real app model: the gear and its popup, the panel's name rules,
// naming-style choices, the finished toggle, export and break up, the colour swatches, and
// pictures of the panel in both appearances at two scales.
#include "ui/design_test_support.h"
#include "model/songspage/songs_page_model.h"
#include "model/finish/finish_model.h"
#include "model/model_fixture.h"
#include "model/navigation/navigation_model.h"
#include "model/tidy/tidy_model.h"
#include "songs/name_builder.h"
#include "songs/song_naming.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/song_colours.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/songs/song_colour_picker.h"
#include "ui/songs/song_page_controls.h"
#include "ui/songs/song_settings_panel.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"

#include <QApplication>
#include <QTest>

namespace vellory::testing {
namespace {

// Drives a song's settings widgets with synthetic mouse and key events, then checks the outcome
// both on the widget and in the app model behind it. SetUp writes a sort file and builds an
// AppModel over fakes, so a test starts with Ashes (a1, a2), Blue Sky (b1), Empty and the loose
// memo l1. The gear is tested through SongNaming's panelSong, a shared switch naming the one song
// whose popup is open; most other tests build a panel directly with shownPanel. SongNaming and the
// data folder outlive a test, so both are cleared before and after it.
class SongSettings : public test::DesignTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first and the base tear-down last, so the fixture's own work
        // happens entirely between the two.
        test::DesignTest::SetUp();
        QDir(dataFolder()).removeRecursively();
        // SongNaming is one shared object: a style or an open panel left by an earlier test would
        // still be set here.
        SongNaming::resetSharedForTesting();
        Song empty = song("Empty", {});
        // ASongWithoutMemos needs this song to exist in the model although it holds no memo.
        empty.keepEmpty = true;
        const QList<Memo> memos{memo("a1", "Ashes", 0), memo("a2", "Ashes 2", 10), memo("b1", "Blue Sky", 20),
                                memo("l1", "Loose", 5)};
        // Written before the model is built, because this file is the only way the three songs
        // reach it.
        writeState(QStringLiteral("sort.json"),
                   sortOf({song("Ashes", {"a1", "a2"}), song("Blue Sky", {"b1"}), empty}, {"l1"}));
        // The fake listener and player are handed over to the model, which owns them from here on.
        app = std::make_unique<AppModel>(clock, Defaults::shared(), library.services(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        // The four memos are exactly those the sort file places, so none of them arrives as an
        // unsorted one.
        app->songs().takeInLibrary(memos);
    }
    void TearDown() override
    {
        // The order matters: with the model gone no new colour save can begin, the static wait
        // lets the running ones end, and just then is the folder removed. A save ending later
        // could put files back into it.
        app.reset();
        SongsPageModel::waitForColourSaves();
        SongNaming::resetSharedForTesting();
        QDir(dataFolder()).removeRecursively();
        // ThePanelRenders ends its last pass in dark, and the appearance is shared, so it is put
        // back to light for the tests that follow.
        AppAppearance::shared().apply(false);
        test::DesignTest::TearDown();
    }
    // A panel on screen in a window of its own, as the popup holds it.
    std::unique_ptr<SongSettingsPanel> shownPanel(const QString &name)
    {
        // The caller owns the panel. It is built on *app, so it has to be gone before TearDown
        // resets the model, as a local of the test body is.
        auto panel = std::make_unique<SongSettingsPanel>(*app, songID(name));
        panel->show();
        // Keyboard focus takes effect in an active window only, and the name field tests depend on
        // gaining and losing it.
        panel->activateWindow();
        // EXPECT and not ASSERT, since a GoogleTest ASSERT returns without a value and cannot
        // stand in a function that returns one.
        EXPECT_TRUE(QTest::qWaitForWindowActive(panel.get()));
        return panel;
    }
    // Finds a row by its style; nullopt finds the row "Use the app's setting". The tests use the
    // result unchecked, so the style asked for must be one the panel lists.
    static SongStyleChoice *choice(SongSettingsPanel &panel, std::optional<NamingScheme> style)
    {
        for (SongStyleChoice *c : panel.styleChoices())
            if (c->style() == style)
                return c;
        return nullptr;
    }

    // Declared before app and so destroyed after it, as the model is built on the services this
    // library gives out.
    FakeLibrary library;
    std::unique_ptr<AppModel> app;
};

// ---- the gear --------------------------------------------------------------------------------

TEST_F(SongSettings, TheGearOpensAndClosesThePanelBelowIt)
{
    const QUuid ashes = songID("Ashes");
    QWidget page;
    page.resize(900, 200);
    // The page is the gear's parent and deletes it, so the test holds a plain pointer.
    auto *gear = new SongSettingsButton(*app, ashes, &page);
    // A panel is 400 wide at scale 1. At x 440 there is room for half of that on either side of
    // the gear, which the centring check below relies on.
    gear->move(440, 20);
    gear->resize(gear->sizeHint());
    EXPECT_EQ(gear->accessibleName(), QStringLiteral("Song settings"));
    EXPECT_EQ(gear->toolTip(), QStringLiteral("Song settings"));
    // Being built is not enough: the gear joins the set when it is shown.
    EXPECT_FALSE(app->songsPage().gearOnScreen(ashes));
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_TRUE(app->songsPage().gearOnScreen(ashes)) << "on screen, the gear is in the set";
    SongNaming &naming = SongNaming::shared();
    // Presses go to the middle because the corners of the widget lie outside the circle that takes
    // them.
    const QPoint centre = gear->rect().center();

    QTest::mouseClick(gear, Qt::LeftButton, {}, centre);
    EXPECT_EQ(naming.panelSong(), ashes);
    ASSERT_TRUE(gear->panel());
    EXPECT_TRUE(gear->popover()->isVisible());
    EXPECT_EQ(gear->panel()->songID(), ashes);
    // A y of height() is the first row below the gear, so the equality that follows means that the
    // popup starts there with neither gap nor overlap.
    const QPoint gearBottom = gear->mapToGlobal(QPoint(gear->width() / 2, gear->height()));
    EXPECT_EQ(gear->popover()->geometry().top(), gearBottom.y()) << "it hangs from the gear's bottom edge";
    // Centres of integer rectangles are rounded to whole points, hence the tolerance of 2.
    EXPECT_NEAR(gear->popover()->geometry().center().x(), gearBottom.x(), 2);

    QTest::mouseClick(gear, Qt::LeftButton, {}, centre);
    EXPECT_FALSE(naming.panelSong()) << "a second press closes it";
    // The switch is cleared within the click, but the popup itself is expected gone only once the
    // event loop has run.
    QCoreApplication::processEvents();
    EXPECT_FALSE(gear->popover());

    // Named from elsewhere: it opens without a press; a press outside it closes it.
    naming.setPanelSong(ashes);
    ASSERT_TRUE(gear->popover());
    // Held in a local because the popup is asked about once more after its dismissal, before any
    // events are processed.
    QWidget *popover = gear->popover();
    // The point is relative to the popup, so the negative position lies outside its top left
    // corner. It is sent to the popup because an open popup receives the presses made outside it.
    QTest::mouseClick(popover, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_FALSE(naming.panelSong()) << "dismissed, the switch names no song";
    EXPECT_FALSE(popover->isVisible());

    // Another song's panel opening closes this one.
    naming.setPanelSong(ashes);
    ASSERT_TRUE(gear->popover());
    // The switch holds one song, so naming Blue Sky replaces Ashes. Blue Sky has no gear in this
    // test; the Ashes gear must close from the change alone.
    naming.setPanelSong(songID("Blue Sky"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(gear->popover());

    // Off screen (its page left) the gear leaves the set, and no panel hangs from it.
    gear->hide();
    EXPECT_FALSE(app->songsPage().gearOnScreen(ashes));
    // The switch keeps the song although nothing opens. That is why showing the gear again is
    // enough to bring the popup up, with no second setting.
    naming.setPanelSong(ashes);
    EXPECT_FALSE(gear->popover());
    gear->show();
    EXPECT_TRUE(app->songsPage().gearOnScreen(ashes)) << "back on screen";
    EXPECT_TRUE(gear->popover()) << "the switch still names the song";
    naming.setPanelSong(std::nullopt);

    // Only the circle takes the press; pressed, the face is drawn at 0.75; the pointer is the hand.
    for (const QPoint corner : {QPoint(1, 1), QPoint(22, 1), QPoint(1, 22)})
        QTest::mouseClick(gear, Qt::LeftButton, {}, corner);
    // A taken press toggles, so if all three corners took theirs the panel would end open: open,
    // closed, open.
    EXPECT_FALSE(naming.panelSong());
    EXPECT_EQ(gear->cursor().shape(), Qt::PointingHandCursor);
    // Press and release are sent apart so that the face can be read while the button is still
    // down.
    QTest::mousePress(gear, Qt::LeftButton, {}, centre);
    EXPECT_DOUBLE_EQ(gear->labelOpacity(), 0.75);
    QTest::mouseRelease(gear, Qt::LeftButton, {}, centre);
    EXPECT_DOUBLE_EQ(gear->labelOpacity(), 1.0);
    // The press and release above made a full click that opened the panel, so it is closed before
    // the page goes.
    naming.setPanelSong(std::nullopt);
}

// ---- the Name field ----------------------------------------------------------------------------

TEST_F(SongSettings, TheNameFieldsRules)
{
    // Return and leaving the field commit the typed text, Esc discards it.
    enum class End { returnKey, leaveField, escape };
    // Rows that end as Ashes must leave no undo step. Cleaning drops characters inside the text as
    // well as round it: "Em", U+0000, "be", a tab, "rs" and U+202E leave "Embers". The cut keeps
    // 200 of 10,000 characters.
    const struct
    {
        const char *name;
        QString typed;
        End end;
        QString song; // the song's name after
    } cases[] = {
        {"only spaces rename nothing", QStringLiteral("   "), End::returnKey, QStringLiteral("Ashes")},
        {"the same name with spaces round it", QStringLiteral("  Ashes  "), End::returnKey, QStringLiteral("Ashes")},
        {"a new name is trimmed", QStringLiteral("  Embers \n"), End::returnKey, QStringLiteral("Embers")},
        {"leaving the field commits", QStringLiteral("Embers"), End::leaveField, QStringLiteral("Embers")},
        {"Esc puts the old name back", QStringLiteral("Embers"), End::escape, QStringLiteral("Ashes")},
        {"control characters are dropped", QStringLiteral("Em\u0000be\trs\u202E"), End::returnKey, QStringLiteral("Embers")},
        {"a very long name is cut", QString(10'000, QLatin1Char('x')), End::returnKey, QString(200, QLatin1Char('x'))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the case before did. The ID belongs to the song and not to its present name,
        // so songID("Ashes") still finds it when it is called Embers.
        app->songs().renameSong(songID("Ashes"), QStringLiteral("Ashes"));
        const auto panel = shownPanel("Ashes");
        SongNameField *field = panel->nameField();
        EXPECT_EQ(field->text(), QStringLiteral("Ashes")) << "the field starts with the song's name";
        // Read after the rename above, so that only what the field does is counted.
        const qsizetype steps = app->songs().undoStack().size();
        // Focus comes before the text: without it the field follows the model, and there would be
        // nothing to leave in the leaveField case.
        field->setFocus();
        field->setText(c.typed);
        switch (c.end) {
        case End::returnKey: QTest::keyClick(field, Qt::Key_Return); break;
        case End::escape: QTest::keyClick(field, Qt::Key_Escape); break;
        // A press on the panel's bare edge, where no control stands; ThePanelRenders finds the
        // plain panel colour at the same point.
        case End::leaveField: QTest::mouseClick(panel.get(), Qt::LeftButton, {}, QPoint(4, 4)); break;
        }
        EXPECT_EQ(app->songs().songName(songID("Ashes")), c.song);
        EXPECT_EQ(field->text(), c.song) << "the field shows the song's name as it is";
        // "  Embers \n" adds one step, "  Ashes  " adds none, so a commit that changes nothing
        // never costs the user an undo.
        EXPECT_EQ(app->songs().undoStack().size(), steps + (c.song != QLatin1String("Ashes") ? 1 : 0));
        if (c.end == End::escape) {
            EXPECT_FALSE(field->hasFocus());
        }
    }
}

TEST_F(SongSettings, TheFieldFollowsRenamesOnlyWithoutFocus)
{
    const auto panel = shownPanel("Ashes");
    SongNameField *field = panel->nameField();
    app->songs().renameSong(songID("Ashes"), QStringLiteral("Cinders"));
    QCoreApplication::processEvents();
    EXPECT_EQ(field->text(), QStringLiteral("Cinders"));
    // From here on the field belongs to the person typing: the next rename reaches the model but
    // must not overwrite the text.
    field->setFocus();
    field->setText(QStringLiteral("Half typed"));
    app->songs().renameSong(songID("Ashes"), QStringLiteral("Embers"));
    QCoreApplication::processEvents();
    EXPECT_EQ(field->text(), QStringLiteral("Half typed")) << "the typed text stays";
}

// ---- naming styles -----------------------------------------------------------------------------

TEST_F(SongSettings, StyleChoicesSelectAndApply)
{
    const QUuid ashes = songID("Ashes");
    const auto panel = shownPanel("Ashes");
    // One row for having no style of its own, then the three naming schemes.
    ASSERT_EQ(panel->styleChoices().size(), 4);
    QStringList titles;
    for (SongStyleChoice *c : panel->styleChoices())
        titles << c->title();
    EXPECT_EQ(titles, (QStringList{"Use the app's setting", "Song_Part_Key_BPM", "Plain words", "Lowercase"}));
    SongStyleChoice *appWide = choice(*panel, std::nullopt);
    SongStyleChoice *lower = choice(*panel, NamingScheme::lowercase);
    EXPECT_TRUE(appWide->selected()) << "no style of its own";
    // The app-wide row shows its example in the app's present scheme, which is what the song
    // follows while it has no style.
    EXPECT_EQ(appWide->example(), panel->exampleFor(currentNamingScheme(app->defaults())));
    EXPECT_EQ(lower->example(), app->tidyModel().songStyleExample(ashes, NamingScheme::lowercase));
    EXPECT_EQ(lower->accessibleName(), QStringLiteral("Lowercase, such as ") + lower->example());

    // The point (8, 8) falls on the round mark at the row's left, whose dot ThePanelRenders
    // samples near (7.5, 9.5).
    QTest::mouseClick(lower, Qt::LeftButton, {}, QPoint(8, 8));
    QCoreApplication::processEvents();
    EXPECT_EQ(SongNaming::shared().style(ashes), NamingScheme::lowercase);
    EXPECT_TRUE(lower->selected());
    EXPECT_FALSE(appWide->selected()) << "exactly one choice is selected";

    // The apply button shows while memos would get new names, singular for one.
    const int pending = int(app->tidyModel().namesInSongStyle(ashes, std::nullopt).size());
    EXPECT_EQ(panel->applyButton()->isVisible(), pending > 0);
    if (pending > 0) {
        EXPECT_EQ(panel->applyButton()->text(),
                  pending == 1 ? QStringLiteral("Apply to 1 memo") : QStringLiteral("Apply to %1 memos").arg(pending));
        QTest::mouseClick(panel->applyButton(), Qt::LeftButton, {}, panel->applyButton()->faceRect().center().toPoint());
        QCoreApplication::processEvents();
        EXPECT_TRUE(app->tidyModel().namesInSongStyle(ashes, std::nullopt).isEmpty());
        EXPECT_FALSE(panel->applyButton()->isVisible()) << "nothing left to rename";
    }

    QTest::mouseClick(appWide, Qt::LeftButton, {}, QPoint(8, 8));
    QCoreApplication::processEvents();
    // Picking the first row leaves no style stored, not a copy of the app's present one.
    EXPECT_FALSE(SongNaming::shared().style(ashes)) << "the song's own style is cleared";
    EXPECT_TRUE(appWide->selected());
}

TEST_F(SongSettings, ASongWithoutMemos)
{
    const auto panel = shownPanel("Empty");
    EXPECT_FALSE(panel->exportButton()->isEnabled());
    EXPECT_EQ(panel->exportButton()->toolTip(), QStringLiteral("Nothing in this song to export yet"));
    EXPECT_FALSE(panel->applyButton()->isVisible());
    for (NamingScheme scheme : allNamingSchemes()) {
        // With no memo to take an example from, the panel must use exactly these fixed details
        // beside the song's own name.
        NameInput fixed;
        fixed.song = QStringLiteral("Empty");
        fixed.title = QStringLiteral("New Recording 3");
        fixed.part = QStringLiteral("Chorus");
        fixed.key = MusicalKey::fromName(QStringLiteral("F minor"));
        fixed.bpm = 92;
        fixed.number = 3;
        EXPECT_EQ(choice(*panel, scheme)->example(), TidyNamer::name(fixed, scheme)) << title(scheme).toStdString();
    }
    // Plain words joins song, part and number and leaves out the key and the tempo: Empty, Chorus,
    // 3.
    EXPECT_EQ(choice(*panel, NamingScheme::plainWords)->example(), QStringLiteral("Empty Chorus 3"));
}

// ---- finished, export, break up ---------------------------------------------------------------

TEST_F(SongSettings, TheFinishedToggle)
{
    const QUuid ashes = songID("Ashes");
    const auto panel = shownPanel("Ashes");
    SongFinishedToggle *toggle = panel->finishedToggle();
    EXPECT_EQ(toggle->line(), QStringLiteral("Mark as finished"));
    // An x of 6 at half height lands on the tick box at the row's left end.
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(6, toggle->height() / 2));
    EXPECT_TRUE(app->finish().isFinished(ashes));
    EXPECT_EQ(toggle->line(), QStringLiteral("Finished."));
    // The picture is taken in light, which is why the accent is resolved with false.
    const QImage ticked = test::render(toggle);
    EXPECT_GT(test::countNear(ticked, Tint::shared().accentColour().resolve(false), 6), 40) << "the accent box";
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(6, toggle->height() / 2));
    EXPECT_FALSE(app->finish().isFinished(ashes));
    EXPECT_EQ(toggle->line(), QStringLiteral("Mark as finished"));
}

TEST_F(SongSettings, BreakingUpFromThePanel)
{
    const QUuid ashes = songID("Ashes");
    // Ashes is opened first so that the test can see the app leave its page once the song is gone.
    app->navigation().showTab(AppTab::songs);
    app->openSong(ashes, false);
    // Set by hand because shownPanel bypasses the gear; otherwise the switch would be empty from
    // the start and the check that it clears would prove nothing.
    SongNaming::shared().setPanelSong(ashes);
    const auto panel = shownPanel("Ashes");
    BrandButton *breakUp = panel->breakUpButton();
    EXPECT_EQ(breakUp->toolTip(), QStringLiteral("Its memos go back to Loose ideas. Ctrl+Z undoes it."));
    QTest::mouseClick(breakUp, Qt::LeftButton, {}, breakUp->faceRect().center().toPoint());
    EXPECT_FALSE(SongNaming::shared().panelSong()) << "the panel closes";
    EXPECT_TRUE(app->songs().songName(ashes).isEmpty()) << "the song is gone";
    // l1 was loose already and keeps its place; a1 and a2 follow in the order they had in the
    // song.
    EXPECT_EQ(app->songs().state().looseIDs, (QStringList{"l1", "a1", "a2"})) << "its memos at the end, in order";
    EXPECT_EQ(app->songs().selectedSongID(), SongsModel::looseIdeasID());
    EXPECT_FALSE(app->showingSongPage());
    // ASSERT, because the next line reads through the result.
    ASSERT_TRUE(app->tidyModel().bigChangeCards().current());
    EXPECT_EQ(app->tidyModel().bigChangeCards().current()->text, QStringLiteral("Song broken up."));
    app->songs().undo();
    // Undo restores the song under its old ID, so whatever refers to it by ID finds it again.
    EXPECT_EQ(app->songs().songName(ashes), QStringLiteral("Ashes"));
}

TEST_F(SongSettings, ExportClosesThePanelFirst)
{
    const QUuid ashes = songID("Ashes");
    // As above, the switch must be set before the press for its clearing to mean anything.
    SongNaming::shared().setPanelSong(ashes);
    const auto panel = shownPanel("Ashes");
    EXPECT_EQ(panel->exportButton()->toolTip(), QStringLiteral("Save this song's memos as files"));
    QTest::mouseClick(panel->exportButton(), Qt::LeftButton, {}, panel->exportButton()->faceRect().center().toPoint());
    EXPECT_FALSE(SongNaming::shared().panelSong());
}

// ---- the colour swatches ---------------------------------------------------------------------

TEST_F(SongSettings, SwatchesPickAndTakeTheColourOff)
{
    const QUuid ashes = songID("Ashes");
    SongColourPicker picker(app->songsPage(), app->songs(), ashes);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    ASSERT_EQ(picker.swatches().size(), 8);
    // The swatches stand in the order of allSongColours, so a colour's index there finds its
    // swatch.
    SongColourSwatch *teal = picker.swatches()[int(allSongColours().indexOf(SongColour::teal))];
    EXPECT_EQ(teal->accessibleName(), QStringLiteral("Teal song"));
    EXPECT_EQ(teal->toolTip(), QStringLiteral("Make this song teal"));
    const QPoint centre = teal->rect().center();
    QTest::mouseClick(teal, Qt::LeftButton, {}, centre);
    EXPECT_EQ(app->songsPage().pickedColour(ashes), SongColour::teal);
    EXPECT_TRUE(teal->picked());
    EXPECT_EQ(teal->toolTip(), QStringLiteral("Take the colour off"));
    // A swatch that is not picked must still offer its own colour, never the removal.
    for (SongColourSwatch *other : picker.swatches()) {
        if (other != teal) {
            EXPECT_NE(other->toolTip(), QStringLiteral("Take the colour off"));
        }
    }
    QTest::mouseClick(teal, Qt::LeftButton, {}, centre);
    EXPECT_FALSE(app->songsPage().pickedColour(ashes)) << "the picked swatch takes the colour off";
    EXPECT_FALSE(teal->picked());
    // In a square of 22 the circle has its centre at (11, 11) and a radius of 11. The point (1, 1)
    // is about 14.1 away, so it is outside. No colour is picked by now, so a press taken there
    // would set teal and show up.
    EXPECT_EQ(teal->size(), QSize(22, 22));
    QTest::mouseClick(teal, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_FALSE(app->songsPage().pickedColour(ashes)) << "only the circle takes the press";
}

// ---- pictures ----------------------------------------------------------------------------------

TEST_F(SongSettings, ThePanelRenders)
{
    const QUuid ashes = songID("Ashes");
    app->songsPage().setPickedColour(SongColour::red, ashes);
    for (const bool dark : {false, true}) {
        for (const double scale : {1.0, 1.2}) {
            // Appearance and scale are set before the panel is made, so that it is built and
            // measured in them.
            AppAppearance::shared().apply(dark);
            useScale(scale);
            // The tag ends up in the file name: "light-1" for scale 1.0, "dark-1.2" for the last
            // pass.
            const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light").arg(scale);
            SCOPED_TRACE(tag.toStdString());
            SongSettingsPanel panel(*app, ashes);
            // The panel is never shown, so it has to be given its size here before it is measured
            // and drawn.
            panel.adjustSize();
            // 400 at scale 1.0 and 480 at 1.2.
            EXPECT_EQ(panel.width(), int(std::round(400 * scale)));
            const QImage picture = test::render(&panel);
            test::savePicture(picture, QStringLiteral("song-settings-panel-%1.png").arg(tag));
            EXPECT_TRUE(test::near(picture.pixelColor(4, 4), Theme::panel.resolve(dark), 3)) << "the floating panel colour";
            SongColourSwatch *red = panel.colourPicker()->swatches()[1];
            const QPoint swatch = red->mapTo(&panel, red->rect().center());
            // songColour takes no appearance: the swatch must have the same red in light and in
            // dark.
            EXPECT_TRUE(test::near(picture.pixelColor(swatch), songColour(SongColour::red), 6)) << "the red swatch";
            SongStyleChoice *selected = choice(panel, std::nullopt);
            // The dot's centre grows with the scale: (7, 9) at 1.0 and (9, 11) at 1.2, after
            // cutting to whole pixels.
            const QPoint mark = selected->mapTo(&panel, QPoint(int(7.5 * scale), int(9.5 * scale)));
            EXPECT_TRUE(test::near(picture.pixelColor(mark), Tint::shared().accentColour().resolve(dark), 10))
                << "the selected choice's accent dot";
            EXPECT_GT(test::countNear(picture, Theme::ink.resolve(dark), 30), 800) << "titles, rows and edges in ink";
        }
    }
}

} // namespace
} // namespace vellory::testing
