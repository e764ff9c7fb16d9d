// The tidy sheet's keys, labels and delayed rename; the messy-names banner's rules; the
// big-change and song-rename cards.
#include "design_test_support.h"
#include "ui/design/motion/motion.h"
#include "fake_tidy_source.h"

#include "songs/big_change_cards.h"
#include "platform/defaults.h"
#include "songs/song_renames.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/brand_checkbox.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/names/scheme_row.h"
#include "ui/tidy/big_change_card_view.h"
#include "ui/tidy/messy_names_banner.h"
#include "ui/tidy/song_rename_card.h"
#include "ui/tidy/tidy_sheet.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <cmath>

namespace vellory {
namespace {

using test::DesignTest;
using test::FakeTidySource;

// Runs each test on a clock that moves only when the test advances it, installed as the shared one
// so that views with delays of their own follow it too. The stored defaults are cleared on both
// sides of a test, because picking a style, closing the banner or ticking a card's box can leave a
// setting behind that would change what the next test sees.
class TidyViewsTest : public DesignTest
{
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        Clock::setShared(&clock);
        Defaults::shared().resetForTests();
    }
    void TearDown() override
    {
        Defaults::shared().resetForTests();
        // Undone in the reverse order of SetUp: the shared pointer lets go of this test's clock
        // before the base class takes its own parts down.
        Clock::setShared(nullptr);
        DesignTest::TearDown();
    }
    FakeTidySource source;
};

TEST_F(TidyViewsTest, ASheetBeforeItsChoicesWaitsAndRenamesNothing)
{
    TidySheet sheet(source);
    sheet.show();
    EXPECT_EQ(sheet.renameButton()->text(), "Working out names\u2026");
    EXPECT_FALSE(sheet.renameButton()->isEnabled());
    EXPECT_TRUE(sheet.previewLines().isEmpty());
    EXPECT_EQ(TidySheet::shownScheme(), std::nullopt) << "no choice drawn yet";
    // Return has nothing to act on while the choices are out: the sheet stays open and no rename
    // is queued for the clock to release. Escape still closes it.
    QTest::keyClick(&sheet, Qt::Key_Return);
    clock.advance(1000);
    EXPECT_EQ(source.tidies, 0);
    EXPECT_TRUE(source.showing);
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_FALSE(source.showing);
}

TEST_F(TidyViewsTest, TheButtonFollowsThePickedStylesChoice)
{
    TidySheet sheet(source);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    // The sheet leaves its callback with the source, and the test answers it by hand, so the
    // waiting state and the filled state can be checked apart. The assertion comes first because
    // there must be a callback to call.
    ASSERT_TRUE(source.pendingChoices);
    source.pendingChoices(FakeTidySource::choices());
    struct Case
    {
        NamingScheme scheme;
        QString label;
        bool enabled;
        int lines;
    };
    // One row for each form of the label: plural, singular and none. With no memo to rename the
    // button is off, though the style itself is still picked and stored.
    const Case cases[] = {
        {NamingScheme::songPartKeyBPM, "Rename 3 memos", true, 3},
        {NamingScheme::plainWords, "Rename 1 memo", true, 1},
        {NamingScheme::lowercase, "Rename 0 memos", false, 0},
    };
    int changes = 0;
    for (const Case &c : cases) {
        sheet.pick(c.scheme);
        // Every pick counts as a style change, even the first, which names the style a sheet
        // already starts on after the defaults are reset. Three picks therefore give three
        // changes.
        ++changes;
        EXPECT_EQ(sheet.renameButton()->text(), c.label);
        EXPECT_EQ(sheet.renameButton()->isEnabled(), c.enabled);
        EXPECT_EQ(sheet.previewLines().size(), c.lines);
        EXPECT_EQ(Defaults::shared().stringValue("namingScheme"), rawValue(c.scheme)) << "the app-wide style";
        // shownScheme() reports what was drawn rather than what was picked, so the sheet is
        // painted here and now instead of at some later turn of the event loop.
        sheet.repaint();
        EXPECT_EQ(TidySheet::shownScheme(), rawValue(c.scheme)) << "the probe sees the style once drawn";
    }
    EXPECT_EQ(source.styleChanges, changes);
    sheet.pick(NamingScheme::songPartKeyBPM);
    EXPECT_EQ(sheet.previewLines().first(), "New Recording 4 becomes VelvetSky_Chorus_Fmin_92");
}

// Once the sheet that drew a style hides or goes, the probe sees no style: a later sheet
// (or a later test) does not read an old drawing as its own.
TEST_F(TidyViewsTest, AHiddenOrGoneSheetShowsNoStyle)
{
    for (const bool destroyed : {false, true}) {
        auto sheet = std::make_unique<TidySheet>(source);
        // The choices are handed over between construction and show(), so the sheet must have
        // asked for them already and must take them in while it is still unseen.
        source.pendingChoices(FakeTidySource::choices());
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
        sheet->repaint();
        // Without this check the last expectation could pass on a sheet that never drew a style at
        // all.
        ASSERT_EQ(TidySheet::shownScheme(), rawValue(NamingScheme::songPartKeyBPM)) << destroyed;
        if (destroyed)
            sheet.reset();
        else
            sheet->hide();
        EXPECT_EQ(TidySheet::shownScheme(), std::nullopt) << (destroyed ? "gone" : "hidden");
    }
}

TEST_F(TidyViewsTest, ReturnClosesTheSheetAndRenamesAMomentLater)
{
    TidySheet sheet(source);
    source.pendingChoices(FakeTidySource::choices());
    sheet.show();
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_FALSE(source.showing) << "the sheet closes at once";
    EXPECT_EQ(source.tidies, 0);
    // The two steps pin the delay to the millisecond: one short of it nothing is renamed, and the
    // next millisecond renames once.
    clock.advance(TidySheet::kRenameDelayMs - 1);
    EXPECT_EQ(source.tidies, 0);
    clock.advance(1);
    EXPECT_EQ(source.tidies, 1);
}

TEST_F(TidyViewsTest, TheBannerShowsTenOrMoreMessyNamesOnlyWhenReady)
{
    struct Case
    {
        const char *name;
        bool finished, listening, ready;
        int messy;
        bool shown;
        // Whether the banner reads the number of messy names at all. Nine names are counted and
        // found too few, while the last three rows must be turned down before any count is made.
        bool asksCount;
    };
    const Case cases[] = {
        {"ten", true, false, true, 10, true, true},
        {"nine", true, false, true, 9, false, true},
        {"listening", true, true, true, 40, false, false},
        {"before the first listen", false, false, true, 40, false, false},
        {"names not ready", true, false, false, 40, false, false},
    };
    for (const Case &c : cases) {
        // A fresh source for each row sets the call counters back to zero, so what they hold
        // afterwards comes from this row's banner alone.
        source = FakeTidySource{};
        source.finished = c.finished;
        source.isListening = c.listening;
        source.ready = c.ready;
        source.messy = c.messy;
        MessyNamesBanner banner(source);
        EXPECT_EQ(!banner.isHidden(), c.shown) << c.name;
        EXPECT_EQ(source.messyAsked > 0, c.asksCount) << c.name;
        // Preparing depends only on the first listen being finished and no listening going on. The
        // row whose names are not ready therefore still prepares them, although it neither counts
        // nor shows anything.
        EXPECT_EQ(source.prepares > 0, c.finished && !c.listening) << c.name;
    }
    source = FakeTidySource{};
    MessyNamesBanner banner(source);
    EXPECT_EQ(banner.text(), "12 memos have messy names.");
    // The words and the button centred across the strip; the close mark 16 in from its end.
    banner.resize(900, banner.sizeHint().height());
    QCoreApplication::processEvents();
    const QList<QLabel *> labels = banner.findChildren<QLabel *>();
    ASSERT_FALSE(labels.isEmpty());
    const int left = labels.first()->geometry().left(), right = banner.tidyButton()->geometry().right();
    // Half of the left edge of the words plus the right edge of the button is the middle of the
    // pair. The tolerance leaves room for whole-pixel placing.
    EXPECT_NEAR((left + right) / 2.0, banner.width() / 2.0, 1.5);
    // QRect::right() is one less than the true edge, hence the + 1: in a strip 900 wide the button
    // ends at 884.
    EXPECT_EQ(banner.closeButton()->geometry().right() + 1, banner.width() - 16);
    banner.tidyButton()->click();
    EXPECT_TRUE(source.showing);
}

TEST_F(TidyViewsTest, ClosingTheBannerHidesItForFourteenDays)
{
    MessyNamesBanner banner(source);
    ASSERT_FALSE(banner.isHidden());
    banner.closeButton()->click();
    EXPECT_TRUE(banner.isHidden());
    // One second before the time is up the banner must stay away, and the last second brings it
    // back. refresh() follows each step so that the banner weighs the new time.
    clock.advance(qint64(MessyNamesBanner::kHiddenSeconds * 1000) - 1000);
    banner.refresh();
    EXPECT_TRUE(banner.isHidden());
    clock.advance(1000);
    banner.refresh();
    EXPECT_FALSE(banner.isHidden());
}

TEST_F(TidyViewsTest, TheBigChangeCardOffersUndoOnlyWithAToken)
{
    BigChangeCards cards(clock, Defaults::shared());
    int undos = 0;
    BigChangeCardView view(cards, [&] { ++undos; });
    EXPECT_TRUE(view.isHidden());
    cards.show("Songs combined.", QUuid::createUuid());
    EXPECT_FALSE(view.isHidden());
    EXPECT_EQ(view.text(), "Songs combined.");
    EXPECT_FALSE(view.undoButton()->isHidden());
    view.undoButton()->click();
    EXPECT_EQ(undos, 1);
    cards.show("Sorted again from scratch.", std::nullopt);
    EXPECT_TRUE(view.undoButton()->isHidden());
    // The app's own small checkbox, unticked while the cards are on.
    auto *box = qobject_cast<BrandCheckbox *>(view.dontShowBox());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), "Don't show this again");
    EXPECT_TRUE(box->small());
    EXPECT_FALSE(box->isOn());
    box->click();
    // Ticking the box turns the cards off and sends this one away with its motion, so the motion
    // is run to its end before the view is expected to be hidden.
    view.finishMotion();
    EXPECT_TRUE(view.isHidden());
    EXPECT_TRUE(Defaults::shared().boolValue("bigChangeCardsOff"));
}

TEST_F(TidyViewsTest, ANewBigChangeCardComesInFromClear)
{
    BigChangeCards cards(clock, Defaults::shared());
    // The window is declared before the view so that the view is destroyed first. The other way
    // round, the parent would try to delete a child that lives on the stack.
    QWidget window;
    BigChangeCardView view(cards, {}, &window);
    window.show();
    cards.show("Songs combined.", QUuid::createUuid());
    EXPECT_LT(view.opacity(), 1);
    view.finishMotion();
    EXPECT_DOUBLE_EQ(view.opacity(), 1);
    cards.show("Sorted again from scratch.", std::nullopt);
    EXPECT_LT(view.opacity(), 1) << "a newer card replaces it with the same fade";
    cards.close();
    EXPECT_TRUE(view.leaving());
    view.finishMotion();
    EXPECT_TRUE(view.isHidden());
    EXPECT_DOUBLE_EQ(view.opacity(), 1) << "whole again for the next";
}

TEST_F(TidyViewsTest, ABigChangeCardComesAndGoesAtTheTrailingEdgeUnlessMotionIsReduced)
{
    struct Case
    {
        const char *name;
        bool reduce;
    } cases[] = {{"with motion it moves as it fades", false}, {"reduced motion only fades", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the card is made and shown, so that its entry and its way out both run under
        // this row's setting.
        desktop->setReducedMotion(c.reduce);
        BigChangeCards cards(clock, Defaults::shared());
        QWidget window;
        BigChangeCardView view(cards, {}, &window);
        int gone = 0;
        QObject::connect(&view, &BigChangeCardView::gone, [&gone] { ++gone; });
        window.show();
        cards.show("Songs combined.", QUuid::createUuid());
        EXPECT_EQ(view.opacity(), 0);
        if (c.reduce)
            EXPECT_EQ(view.slideOffset(), 0);
        else
            EXPECT_GE(view.slideOffset(), view.width()) << "starts past the trailing edge";
        view.finishMotion();
        EXPECT_EQ(view.slideOffset(), 0);

        // Nothing closes the card here: its own time runs out on the clock. It then takes the same
        // way out as after close(), keeping its text until it is hidden.
        clock.advance(8000);
        EXPECT_TRUE(view.leaving()) << "the card hides itself the same way";
        EXPECT_EQ(view.text(), "Songs combined.") << "showing what it said";
        // Stops the way out at 50 ms, where the card must be partly faded. Only the row with
        // motion may have moved as well, and gone must not have been sent yet.
        view.seekMotion(50);
        EXPECT_GT(view.opacity(), 0);
        EXPECT_LT(view.opacity(), 1);
        if (c.reduce) {
            EXPECT_EQ(view.slideOffset(), 0);
        } else {
            EXPECT_GT(view.slideOffset(), 0);
            EXPECT_LT(view.slideOffset(), view.width());
        }
        EXPECT_EQ(gone, 0);
        view.finishMotion();
        EXPECT_TRUE(view.isHidden());
        EXPECT_EQ(gone, 1);
    }
    desktop->setReducedMotion(false);
}

// Part way out, the card is drawn whole, only moved on by its slide: its left edge stands
// where the slide has brought it, not cut off and twice as far.
TEST_F(TidyViewsTest, ABigChangeCardOnItsWayOutIsDrawnWholeWhereItsSlideHasBroughtIt)
{
    BigChangeCards cards(clock, Defaults::shared());
    QWidget window;
    window.resize(1400, 400);
    BigChangeCardView view(cards, {}, &window);
    window.show();
    cards.show("Songs combined.", QUuid::createUuid());
    view.finishMotion();
    const int row = view.y() + view.height() / 2;
    // The first column of the row the card draws on, told from the window's ground at its far end.
    const auto leftEdge = [&](const QImage &picture) {
        const QRgb ground = picture.pixel(picture.width() - 1, row);
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, row) != ground)
                return x;
        return -1;
    };
    const int atRest = leftEdge(window.grab().toImage());
    ASSERT_GE(atRest, 0) << "the card is drawn";
    cards.close();
    ASSERT_TRUE(view.leaving());
    view.seekMotion(60);
    const int slid = int(std::lround(view.slideOffset()));
    // The slide must be clearly larger than the tolerance of 1 below, or a wrong place could pass.
    // With a slide of 40, the right edge is atRest + 40 and one moved twice is atRest + 80.
    ASSERT_GT(slid, 10);
    EXPECT_NEAR(leftEdge(window.grab().toImage()), atRest + slid, 1);
}

TEST_F(TidyViewsTest, ANewRenameOfferComesInFromClear)
{
    SongRenames::resetSharedForTesting();
    SongRenames &renames = SongRenames::shared();
    QWidget window;
    SongRenameCard card(renames, [](const QUuid &) { return QStringLiteral("Blue Moon"); }, {}, &window);
    window.show();
    // The card compares the offer's new name with what its callback says the song is called now,
    // so the callback has to answer Blue Moon for the offer to show at all.
    renames.setAsking(SongRenames::Ask{QUuid::createUuid(), QUuid::createUuid(), "Velvet Sky", "Blue Moon", 2});
    EXPECT_FALSE(card.isHidden());
    EXPECT_LT(card.opacity(), 1);
    card.finishMotion();
    EXPECT_DOUBLE_EQ(card.opacity(), 1);
    renames.setAsking(std::nullopt);
    EXPECT_TRUE(card.leaving());
    card.finishMotion();
    EXPECT_TRUE(card.isHidden());
    EXPECT_DOUBLE_EQ(card.opacity(), 1) << "whole again for the next";
    SongRenames::resetSharedForTesting();
}

TEST_F(TidyViewsTest, AGoingRenameOfferLeavesTheStackSmallerOnlyOnceItIsGone)
{
    SongRenames::resetSharedForTesting();
    SongRenames &renames = SongRenames::shared();
    QWidget window;
    SongRenameCard card(renames, [](const QUuid &) { return QStringLiteral("Blue Moon"); }, {}, &window);
    int gone = 0;
    QObject::connect(&card, &SongRenameCard::gone, [&gone] { ++gone; });
    window.show();
    const SongRenames::Ask first{QUuid::createUuid(), QUuid::createUuid(), "Velvet Sky", "Blue Moon", 2};
    renames.setAsking(first);
    card.finishMotion();

    // A new offer while the old one goes brings the card straight back in.
    renames.setAsking(std::nullopt);
    ASSERT_TRUE(card.leaving());
    // The same song with a new offer and a count of 3. The card turns round in the middle of its
    // way out, takes the new text, and sends no gone because it was never hidden.
    renames.setAsking(SongRenames::Ask{QUuid::createUuid(), first.songID, "Velvet Sky", "Blue Moon", 3});
    EXPECT_FALSE(card.leaving());
    EXPECT_EQ(card.text(), "Update 3 memo names to Blue Moon?");
    card.finishMotion();
    EXPECT_FALSE(card.isHidden());
    EXPECT_EQ(gone, 0);

    // Leaving the page hides it at once, with no motion.
    card.refresh(false);
    EXPECT_TRUE(card.isHidden());
    EXPECT_FALSE(card.leaving());
    // The offer itself was not withdrawn by leaving the page, so coming back shows it again
    // without another setAsking.
    card.refresh(true);
    card.finishMotion();
    renames.setAsking(std::nullopt);
    card.finishMotion();
    EXPECT_TRUE(card.isHidden());
    // One gone in all, over both the hiding at once and the full way out: whoever lays out the
    // stack hears of the card's leaving a single time.
    EXPECT_EQ(gone, 1);
    SongRenames::resetSharedForTesting();
}

TEST_F(TidyViewsTest, ARenameOfferSlidesInAndOutAtTheTrailingEdgeUnlessMotionIsReduced)
{
    // The spring settles without a visible overshoot and without going back.
    double last = 0;
    // Samples the curve every 10 ms over its half second. Between samples it may drop by at most
    // 0.01, and it may pass its goal by at most 0.01. At 0.5 s it must be within 0.002 of the end,
    // so stopping there leaves no visible jump.
    for (int ms = 0; ms <= 500; ms += 10) {
        const double p = softSpringProgress(ms / 1000.0);
        EXPECT_GE(p, last - 0.01) << ms;
        EXPECT_LE(p, 1.01) << ms;
        last = p;
    }
    EXPECT_NEAR(softSpringProgress(0.5), 1, 0.002);

    struct Case
    {
        const char *name;
        bool reduce;
        bool slides;
        int ms;
    } cases[] = {{"with motion it slides on a spring", false, true, 500}, {"reduced motion only fades", true, false, 120}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        desktop->setReducedMotion(c.reduce);
        SongRenames::resetSharedForTesting();
        SongRenames &renames = SongRenames::shared();
        QWidget window;
        SongRenameCard card(renames, [](const QUuid &) { return QStringLiteral("Blue Moon"); }, {}, &window);
        window.show();
        renames.setAsking(SongRenames::Ask{QUuid::createUuid(), QUuid::createUuid(), "Velvet Sky", "Blue Moon", 2});
        EXPECT_EQ(card.entryMs(), c.ms);
        if (c.slides)
            EXPECT_GE(card.slideOffset(), card.width()) << "starts past the trailing edge";
        else
            EXPECT_EQ(card.slideOffset(), 0);
        EXPECT_EQ(card.opacity(), 0);
        card.finishMotion();
        EXPECT_EQ(card.slideOffset(), 0);
        EXPECT_DOUBLE_EQ(card.opacity(), 1);

        // Going away: back out the same way, clearing, and hidden only at the end.
        renames.setAsking(std::nullopt);
        EXPECT_TRUE(card.leaving());
        EXPECT_FALSE(card.isHidden());
        EXPECT_EQ(card.entryMs(), c.ms);
        // A fifth of the way in time: 100 ms of the spring's 500, or 24 ms of the plain fade's
        // 120. Both fall inside the motion, so the opacity must lie strictly between its ends.
        card.seekMotion(c.ms / 5);
        EXPECT_GT(card.opacity(), 0);
        EXPECT_LT(card.opacity(), 1);
        if (c.slides) {
            EXPECT_GT(card.slideOffset(), 0) << "on its way past the trailing edge";
            EXPECT_LT(card.slideOffset(), card.width());
        } else {
            EXPECT_EQ(card.slideOffset(), 0);
        }
        card.finishMotion();
        EXPECT_TRUE(card.isHidden());
        EXPECT_FALSE(card.leaving());
        SongRenames::resetSharedForTesting();
    }
    desktop->setReducedMotion(false);
}

TEST(SongRenameExamples, TheExamplesHoldOnTheAppsRuleForFormerNamesAndNotOnOthers)
{
    EXPECT_TRUE(renamedSongQuestionExamplesHold());
    // Rules that are wrong in one way each. The examples are only worth something if they turn all
    // of these down, not merely if they accept the right one.
    const struct
    {
        const char *name;
        std::function<bool(const QString &)> rule;
    } wrong[] = {
        {"every name", [](const QString &) { return true; }},
        {"the default name kept", [](const QString &name) { return name.simplified().size() >= 3; }},
        {"four letters needed", [](const QString &name) { return isWorthRemembering(name) && name.size() >= 4; }},
    };
    for (const auto &w : wrong)
        EXPECT_FALSE(renamedSongQuestionExamplesHold(w.rule)) << w.name;
}

TEST_F(TidyViewsTest, TheSongRenameCardAsksWhileTheSongKeepsItsNewName)
{
    EXPECT_EQ(SongRenameCard::question(1, "Blue Moon"), "Update 1 memo name to Blue Moon?");
    EXPECT_EQ(SongRenameCard::question(3, "Blue Moon"), "Update 3 memo names to Blue Moon?");
    EXPECT_EQ(SongRenameCard::applyLine(1), "Apply to 1 memo");
    EXPECT_EQ(SongRenameCard::applyLine(4), "Apply to 4 memos");

    SongRenames::resetSharedForTesting();
    SongRenames &renames = SongRenames::shared();
    const QUuid song = QUuid::createUuid();
    QString current = "Blue Moon";
    QList<std::pair<QUuid, QString>> updates;
    // The callback reads current by reference, so assigning to it renames the song behind the
    // card's back. The card learns of that at its next refresh.
    SongRenameCard card(renames, [&](const QUuid &) { return current; },
                        [&](const QUuid &id, const QString &old) { updates.append({id, old}); });
    EXPECT_TRUE(card.isHidden());
    renames.setAsking(SongRenames::Ask{QUuid::createUuid(), song, "Velvet Sky", "Blue Moon", 2});
    EXPECT_FALSE(card.isHidden());
    EXPECT_EQ(card.text(), "Update 2 memo names to Blue Moon?");
    card.refresh(false);
    EXPECT_TRUE(card.isHidden()) << "off the songs screen";
    current = "Other";
    card.refresh(true);
    EXPECT_TRUE(card.isHidden()) << "the song was renamed again";
    // With the song's name back to the offered one, the same offer shows again: a name that does
    // not match hides the card but does not drop the offer.
    current = "Blue Moon";
    card.refresh(true);
    card.updateButton()->click();
    EXPECT_FALSE(renames.asking());
    // The update is given the song and its former name, which is what the memos' names still hold,
    // and it runs exactly once. Clicking also ends the offer.
    EXPECT_EQ(updates, (QList<std::pair<QUuid, QString>>{{song, "Velvet Sky"}}));
    SongRenames::resetSharedForTesting();
}

} // namespace
} // namespace vellory
