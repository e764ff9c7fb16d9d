// The Connections and Sounds pages over a real app model: the card list with its new and
// leaving cards, the count line, the answers and the toast they raise, the first-visit
// intros, and the label cards that open the All page.
#include "ui/connections/connection_card.h"
#include "ui/design_test_support.h"
#include "model/memolist/memo_list_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/navigation/navigation_model.h"
#include "model/connections/connections_model.h"
#include "model/model_fixture.h"
#include "ui/connections/connection_rules.h"
#include "ui/connections/connections_intro.h"
#include "ui/connections/connections_nudge_card.h"
#include "ui/connections/connections_page.h"
#include "ui/connections/sounds_page.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/count_line.h"
#include "ui/design/controls/page_heading.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/controls/section_header.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/environment/environment.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/appearance.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/menus/toast_actions.h"
#include "ui/menus/toast_view.h"
#include "support/eventually.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include "model/relations/relations_model.h"

#include <QAccessible>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <functional>

namespace vellory::testing {
namespace {

using test::countNear;
using test::render;
using test::savePicture;

// Two loose memos that sing the same line, and a loose memo that sounds like Ashes.
Connection lyricCard()
{
    // The id is built from the lyric origin and the two memos. The quoted words in the reason are
    // what the rules turn into "Same line".
    Connection c;
    c.kind = Connection::memoToMemo;
    c.origin = Connection::lyric;
    c.memoA = "l1";
    c.memoB = "l2";
    c.reasons = {"You sang \"the road\""};
    c.when = "Recorded 7 months apart (October and May)";
    c.id = Connection::makeID(Connection::lyric, "l1", "l2");
    return c;
}

Connection songCard()
{
    // The id is built from the song's key and not from memo a1, although a1 is the memo in Ashes
    // that sounds alike.
    Connection c;
    c.kind = Connection::memoToSong;
    c.memoA = "l3";
    c.memoB = "a1";
    c.songB = songID("Ashes");
    c.reasons = {"Same melody"};
    c.when = "Recorded a day apart";
    c.id = Connection::makeID(c.kind, "l3", Connection::songKey(songID("Ashes")));
    return c;
}

// Gives the cards a plain label in place of a full memo row. It has no parent, so the card that
// asks for it has to place and own it; the second argument is ignored.
QWidget *testMemoRow(const QString &memoID, std::optional<double>)
{
    auto *row = new QLabel(memoID);
    row->setObjectName(QStringLiteral("TestMemoRow"));
    return row;
}

// Gives each test a model over five memos: a1 and a2 in the song Ashes, l1 to l3 loose. Tests fill
// in connections, make a page, and move the fixture's clock by hand.
class ConnectionsPages : public test::DesignTest
{
protected:
    void SetUp() override
    {
        test::DesignTest::SetUp();
        // The folder is emptied before anything is written, so a run that ended early leaves
        // nothing for this test to read.
        QDir(dataFolder()).removeRecursively();
        SongNaming::resetSharedForTesting();
        // This flag outlives a page. If it stayed set from an earlier test, the count line would
        // show its final numbers at once and never count up.
        ConnectionsView::connectionsCountedOnce() = false;
        const QList<Memo> memos{memo("a1", "Ashes", 0), memo("a2", "Ashes 2", 10), memo("l1", "Road", 20),
                                memo("l2", "Road again", 30), memo("l3", "Hum", 40)};
        // Written before the model is made, so that the model finds Ashes with its two memos when
        // the library is taken in.
        writeState(QStringLiteral("sort.json"), sortOf({song("Ashes", {"a1", "a2"})}, {"l1", "l2", "l3"}));
        app = std::make_unique<AppModel>(clock, Defaults::shared(), library.services(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        app->songs().takeInLibrary(memos);
        // Fixes the answer to "no" for this part of the model, so its timings do not depend on the
        // machine's own setting.
        app->connectionsUI().setReduceMotion([] { return false; });
    }
    void TearDown() override
    {
        // The order matters: the model goes first so it starts no more saves, running saves are
        // waited for, and only then is the folder removed. A save still running could otherwise
        // write into it afterwards.
        app.reset();
        SongsPageModel::waitForColourSaves();
        SongNaming::resetSharedForTesting();
        QDir(dataFolder()).removeRecursively();
        // Some tests switch the shared appearance to dark; it is put back so the next test starts
        // in light.
        AppAppearance::shared().apply(false);
        test::DesignTest::TearDown();
    }
    // Puts connections into the model as if a search had finished, marking them ready as well as
    // handing over the list.
    void connections(const QList<Connection> &list)
    {
        ConnectionsFile file;
        file.connections = list;
        app->relations().setConnectionsReady(true);
        app->relations().setConnectionsFile(file);
    }
    // The page is sized but not shown. Showing it starts a visit, which can open the intro and
    // count the cards as seen, so each test picks that moment itself.
    std::unique_ptr<ConnectionsView> page()
    {
        auto view = std::make_unique<ConnectionsView>(*app, testMemoRow);
        view->resize(720, 760);
        return view;
    }
    // Lists card ids in page order and marks those on their way out, so one comparison covers
    // order, presence and state.
    static QStringList titles(const ConnectionsView &view)
    {
        QStringList out;
        for (ConnectionCard *card : view.cards())
            out << card->connection().id + (card->leavingCard() ? QStringLiteral(" leaving") : QString());
        return out;
    }

    // Declared before the model because members are destroyed in reverse order, and the model uses
    // services that come from this library.
    FakeLibrary library;
    std::unique_ptr<AppModel> app;
};

// ---- the rules ------------------------------------------------------------------------------

TEST(ConnectionRules, LeavingCardsGoBackToTheirPlacesClampedToTheList)
{
    const auto live = [](const char *id) {
        Connection c;
        c.id = QString::fromUtf8(id);
        return c;
    };
    const auto gone = [](const char *id, int index, bool withConnection = true) {
        LeavingCard card;
        card.id = QString::fromUtf8(id);
        card.index = index;
        if (withConnection)
            card.connection = Connection{};
        return card;
    };
    // Worked through: the live "b" is dropped, leaving x and y. The leaving "b" goes in at 0,
    // giving b, x, y. Then "a" asks for place 5 and is held to the end at 3, and "c" follows it at
    // 4.
    const QList<ConnectionItem> items =
        connectionItems({live("x"), live("y"), live("b")}, {gone("a", 5), gone("b", 0), gone("c", 5)});
    QStringList ids;
    for (const ConnectionItem &item : items)
        ids << item.id() + (item.leaving() ? "*" : "");
    // "b" is leaving, so its live twin is left out.
    EXPECT_EQ(ids, (QStringList{"b*", "x", "y", "a*", "c*"}));
}

// Brackets after a reason are dropped, repeats are merged, and later parts start in lower case.
// Sung words become "Same line". With a lyric origin that one phrase stands for the reasons, so
// melody, key and tempo are left out. From the time text, a leading "Recorded" and a bracketed
// tail are cut away.
TEST(ConnectionRules, ReasonLinesMapDropRepeatsAndAddTheTimeApart)
{
    struct Case
    {
        const char *name;
        QStringList reasons;
        std::optional<QString> origin;
        QString when;
        QString line;
    } cases[] = {
        {"melody and chords", {"Same melody", "Same chords (C G Am F)"}, std::nullopt,
         "Recorded 7 months apart (October and May)", "Same melody, same chords, 7 months apart"},
        {"a lyric match", {"Same melody", "Same key", "Same tempo"}, QString("lyric"), "Recorded 7 months apart",
         "Same line, 7 months apart"},
        {"two chord lists", {"Same chords (C G)", "Same chords (Am F)"}, std::nullopt, "", "Same chords"},
        {"sung words", {"You sang \"home\"", "Same key"}, std::nullopt, "", "Same line, same key"},
        {"no reasons", {}, std::nullopt, "Recorded a day apart", "a day apart"},
        {"nothing at all", {}, std::nullopt, "", ""},
        {"no prefix", {}, std::nullopt, "Months apart (March)", "Months apart"},
    };
    for (const Case &c : cases) {
        Connection connection;
        connection.reasons = c.reasons;
        connection.origin = c.origin;
        connection.when = c.when;
        // The line has no full stop here; the card's label adds it.
        EXPECT_EQ(connectionReasonLine(connection), c.line) << c.name;
    }
}

// At most one side gets a start. A tie at 5.0 goes to the first memo, 1.5 is too early to count,
// exactly 2.0 does count, and of 3.0 and 8.0 the later one wins.
TEST(ConnectionRules, TheMatchStartGoesToTheLaterMomentFromTwoSeconds)
{
    struct Case
    {
        std::optional<double> a, b;
        MatchStart start;
    } cases[] = {
        {5.0, 5.0, {5.0, std::nullopt}},
        {1.5, std::nullopt, {}},
        {std::nullopt, 2.0, {std::nullopt, 2.0}},
        {3.0, 8.0, {std::nullopt, 8.0}},
    };
    for (const Case &c : cases) {
        Connection connection;
        connection.momentA = c.a;
        connection.momentB = c.b;
        EXPECT_EQ(connectionMatchStart(connection), c.start);
    }
}

TEST(ConnectionRules, TheCountLineAndItsSpokenForm)
{
    // The first two numbers are those shown at the moment, the last two the totals. The totals
    // choose the wording, so "No connections right now." needs a total of 0 and not just a count
    // that starts at 0.
    EXPECT_EQ(connectionsCountText(0, 0, 0, 0), "No connections right now.");
    EXPECT_EQ(connectionsCountLabel(0, 0), "0 connections");
    EXPECT_EQ(connectionsCountText(1, 0, 1, 0), "1 connection.");
    EXPECT_EQ(connectionsCountText(1, 1, 1, 1), "1 connection. 1 new.");
    // A count still at 0 on its way to 12 says "0 connections. 0 new.", so the sentence keeps its
    // form while the numbers climb.
    EXPECT_EQ(connectionsCountText(0, 0, 12, 3), "0 connections. 0 new.");
    // Numbers between whole ones are rounded while counting, so 6.5 shows as 7 and 1.5 as 2.
    EXPECT_EQ(connectionsCountText(6.5, 1.5, 12, 3), "7 connections. 2 new.");
    EXPECT_EQ(connectionsCountLabel(12, 3), "12 connections, 3 new");
    EXPECT_EQ(connectionsFoundText(1), "1 connection found.");
    EXPECT_EQ(connectionsFoundText(18), "18 connections found.");
}

// ---- the page -------------------------------------------------------------------------------

TEST_F(ConnectionsPages, AFirstVisitCountsUpAndMarksEveryCardNewALaterOneDoesNot)
{
    connections({lyricCard(), songCard()});
    // This key records that the intro was seen. Setting it keeps the intro from opening over the
    // cards; the other tests that are not about the intro do the same.
    Defaults::shared().setValue(QStringLiteral("connectionsBannerHidden"), true);
    auto view = page();
    view->show();
    EXPECT_EQ(view->countLine()->text(), "0 connections. 0 new.");
    // The spoken name holds the final numbers from the start, so a screen reader does not have to
    // follow the count.
    EXPECT_EQ(view->countLine()->accessibleName(), "2 connections, 2 new");
    // Jumps to the end of the running motion, which lets the final text be checked without
    // stepping through time.
    view->finishMotion();
    EXPECT_EQ(view->countLine()->text(), "2 connections. 2 new.");
    ASSERT_EQ(view->cards().size(), 2);
    for (ConnectionCard *card : view->cards())
        EXPECT_TRUE(card->newPill()) << card->connection().id.toStdString();
    // Shows the lyric rule on a real card: "You sang" becomes "Same line", and the time loses its
    // bracketed months.
    EXPECT_EQ(view->cards()[0]->reasonLabel()->text(), "Same line, 7 months apart.");
    EXPECT_EQ(view->cards()[1]->linkButton()->text(), "Add to Ashes");
    EXPECT_EQ(view->cards()[1]->linkButton()->toolTip(), "Move the memo into that song");
    EXPECT_EQ(view->cards()[0]->linkButton()->toolTip(), "Start a song with these two");

    // Hiding and showing counts as a new visit. The cards were seen on the first, so they lose
    // their pills and the "new" part of the line goes.
    view->hide();
    view->show();
    EXPECT_EQ(view->countLine()->text(), "2 connections.") << "a second visit shows the final line at once";
    for (ConnectionCard *card : view->cards())
        EXPECT_FALSE(card->newPill());
}

// The count line's digits are of equal width: as it counts up, "11 connections. 2 new." takes
// the room of "12 connections. 3 new.", so the line does not jitter.
TEST_F(ConnectionsPages, TheCountLineKeepsItsWidthAsItCountsUp)
{
    // Finds the last column with ink. The top right pixel is taken as the ground, which holds only
    // if the line does not reach that corner; columns are scanned left to right, so the last match
    // is the rightmost.
    const auto inkEnd = [](CountUpLine &line) {
        const QImage picture = render(&line);
        const QColor ground = picture.pixelColor(picture.width() - 1, 0);
        int end = -1;
        for (int x = 0; x < picture.width(); ++x)
            for (int y = 0; y < picture.height(); ++y)
                if (!test::near(picture.pixelColor(x, y), ground, 40))
                    end = x;
        return end;
    };
    CountUpLine line;
    // The third argument is the share counted so far. At 1.0 the final numbers show, and the line
    // is sized for them once and not again.
    line.setNumbers(12, 3, 1.0);
    line.resize(line.sizeHint());
    const int whole = inkEnd(line);
    ASSERT_GT(whole, 0);
    // Without empty ground at the right edge the measured end could just be where the picture is
    // cut off, and equal ends would prove nothing.
    ASSERT_LT(whole, line.width() - 1) << "the ground shows after the line";
    // A share of 11/12 gives 11 connections and 2.75 new ones, shown as 3. Only the first number
    // changes, so the width depends on its digits alone.
    line.setNumbers(12, 3, 11.0 / 12.0);
    ASSERT_EQ(line.text(), QStringLiteral("11 connections. 3 new."));
    EXPECT_EQ(inkEnd(line), whole);
    // At 10/12 the new count is 2.5 and still rounds to 3, which again leaves the first number as
    // the one difference.
    line.setNumbers(12, 3, 10.0 / 12.0);
    ASSERT_EQ(line.text(), QStringLiteral("10 connections. 3 new."));
    EXPECT_EQ(inkEnd(line), whole);
}

TEST_F(ConnectionsPages, NothingToShowSaysSoUntilTheLastCardHasLeft)
{
    connections({lyricCard()});
    Defaults::shared().setValue(QStringLiteral("connectionsBannerHidden"), true);
    auto view = page();
    view->show();
    EXPECT_FALSE(view->emptyLineShown());
    QTest::mouseClick(view->cards()[0]->notSameButton(), Qt::LeftButton);
    // The click does not remove the card. It stays in place as a leaving card that shows its
    // message.
    ASSERT_EQ(titles(*view), QStringList{lyricCard().id + " leaving"});
    EXPECT_FALSE(view->emptyLineShown()) << "the leaving card still shows";
    // The count line drops the answered connection at once, while the empty line waits until the
    // card itself has left.
    EXPECT_EQ(view->countLine()->text(), "No connections right now.");
    // The whole departure: 1500 ms of message, 150 ms of fade and 220 ms for the gap to close.
    clock.advance(1870);
    EXPECT_TRUE(view->cards().isEmpty());
    EXPECT_TRUE(view->emptyLineShown());
}

TEST_F(ConnectionsPages, ALeavingCardTellsTheMoveHookAsItFadesAndAsItsGapCloses)
{
    connections({lyricCard()});
    Defaults::shared().setValue(QStringLiteral("connectionsBannerHidden"), true);
    QStringList told;
    // The hook is shared beyond this test and holds a reference to the local list, so it is
    // cleared again below before that list goes out of scope.
    connectionCardMoveHook() = [&told](const QString &what) { told << what; };
    auto view = page();
    view->show();
    QTest::mouseClick(view->cards()[0]->notSameButton(), Qt::LeftButton);
    clock.advance(1870);
    connectionCardMoveHook() = nullptr;
    // Each phase is told once, in this order, and not once per animation step.
    EXPECT_EQ(told, QStringList({"fade", "close"}));
}

// An answered card fades out, easing, before its gap closes; with Reduce Motion it is clear
// at once.
TEST_F(ConnectionsPages, ALeavingCardFadesOutEasingUnlessMotionIsReduced)
{
    struct Case
    {
        const char *name;
        bool reduce;
        // Limits for how much of the card is visible. The reduced row uses -1.0 and 1e-9 so that
        // the strict comparisons below accept exactly 0.
        double atStart, midwayAbove, midwayBelow;
    };
    const Case cases[] = {
        {"motion", false, 1.0, 0.05, 0.6},
        {"reduced motion", true, 0.0, -1.0, 0.0 + 1e-9},
    };
    connections({lyricCard(), songCard()});
    Defaults::shared().setValue(QStringLiteral("connectionsBannerHidden"), true);
    auto view = page();
    view->show();
    // Each case answers the card on top; the first leaves the second live below it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        desktop->setReducedMotion(c.reduce);
        // The second case starts with one card, because the first case's card has left for good.
        // The comparisons go by this count and not by a fixed number.
        const qsizetype before = view->cards().size();
        QTest::mouseClick(view->cards()[0]->notSameButton(), Qt::LeftButton);
        // Stops one millisecond before the 1500 ms wait ends, so the next single step is the one
        // that begins the fade.
        clock.advance(1499);
        EXPECT_EQ(wholeFade(view->cards()[0]), 1.0) << "the message stands whole for its wait";
        clock.advance(1);
        // Fetched again after the clock has moved, in case the page made its cards anew, and then
        // checked to be the leaving one.
        ConnectionCard *leaving = view->cards()[0];
        ASSERT_TRUE(leaving->leavingCard());
        EXPECT_DOUBLE_EQ(wholeFade(leaving), c.atStart) << "the fade begins";
        // Half of the 150 ms fade. An even fade would stand at 0.5 here; easing out must already
        // be well below the start.
        clock.advance(75);
        EXPECT_GT(wholeFade(leaving), c.midwayAbove);
        EXPECT_LT(wholeFade(leaving), c.midwayBelow) << "ease out: more than half gone midway";
        clock.advance(75);
        EXPECT_EQ(wholeFade(leaving), 0.0);
        // Checked only while a second card exists; in the reduced case the leaving card is the
        // last one.
        if (before > 1) {
            EXPECT_EQ(wholeFade(view->cards()[1]), 1.0) << "the live card below does not fade";
        }
        // The time the gap takes to close. After it the card is out of the list in both cases.
        clock.advance(220);
        EXPECT_EQ(view->cards().size(), before - 1);
    }
}

TEST_F(ConnectionsPages, MakeASongLinksOnceLeavesTheCardInPlaceAndTheToastCanUndoIt)
{
    connections({lyricCard(), songCard()});
    Defaults::shared().setValue(QStringLiteral("connectionsBannerHidden"), true);
    auto view = page();
    view->show();
    ToastView toast(app.get());
    // The toast is refreshed on each change of the model. Passing it as the context object ends
    // the connection when the toast is destroyed.
    QObject::connect(app.get(), &AppModel::changed, &toast, [&] { toast.show(app->cornerCards().toast(), false); });
    BrandButton *make = view->cards()[0]->linkButton();
    ASSERT_EQ(make->text(), "Make a Song");
    // Both clicks go to the button fetched before the first one, so the second reaches a card
    // whose connection is already answered.
    QTest::mouseClick(make, Qt::LeftButton);
    QTest::mouseClick(make, Qt::LeftButton); // a double press links once
    // Ashes and the new song make two. A second link from the double press would make three.
    ASSERT_EQ(app->songs().state().songs.size(), 2);
    // The answered card keeps its first place while leaving, so the card below does not jump up
    // under the pointer.
    EXPECT_EQ(titles(*view), (QStringList{lyricCard().id + " leaving", songCard().id}));
    const QString made = app->cornerCards().toast().value_or(QString());
    EXPECT_TRUE(made.startsWith("New song: ")) << made.toStdString();
    ASSERT_TRUE(toast.actions());
    EXPECT_FALSE(toast.actions()->openSongButton()->isHidden());
    EXPECT_FALSE(toast.actions()->undoButton()->isHidden());
    EXPECT_TRUE(toast.actions()->playButton()->isHidden());
    // Open song and Undo are the two shown; Play stays hidden for this action.
    EXPECT_EQ(toast.actions()->shownCount(), 2);

    QTest::mouseClick(toast.actions()->undoButton(), Qt::LeftButton);
    // Undo takes away the new song and leaves Ashes as it was.
    EXPECT_EQ(app->songs().state().songs.size(), 1) << "the link was undone";
    EXPECT_TRUE(toast.isHidden());
}

// A curve repainted while it draws in keeps the points of its share only while the share
// stands still.
TEST_F(ConnectionsPages, ADrawingCurveIsRedrawnForEachShare)
{
    // One curve goes through two shares while the other is set straight to the second. Equal
    // pictures at the end show that nothing of 0.3 is left.
    JoinCurve curve;
    JoinCurve fresh;
    curve.setDrawn(0.3);
    const QImage early = render(&curve);
    // The second paint at an unchanged share may use the kept points and has to match the first
    // exactly.
    EXPECT_EQ(render(&curve), early);
    curve.setDrawn(0.6);
    fresh.setDrawn(0.6);
    const QImage later = render(&curve);
    EXPECT_NE(later, early);
    EXPECT_EQ(later, render(&fresh));
}

// A curve drawing in finds its drawn share from the measure kept for its size and scale; it
// must draw exactly as measuring the curve itself does, at every share, in both appearances and
// at both scales (the scale changes the kept measure's size).
TEST_F(ConnectionsPages, ACurveDrawingInFromItsKeptMeasureDrawsAsMeasuringItAnew)
{
    // Paints the same curve in one of two ways: from the measure it keeps, or by measuring the
    // path again.
    const auto drawnCurve = [](JoinCurve &curve, bool measureAnew) {
        QImage image(curve.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Theme::paper.in(&curve));
        QPainter painter(&image);
        curve.paintCurve(painter, measureAnew);
        return image;
    };
    for (bool dark : {false, true})
        for (double scale : {1.0, 1.2}) {
            // The scale is set before the curve is made, so the curve has its size from the start.
            useScale(scale);
            JoinCurve curve;
            setAppearanceOverride(&curve, dark);
            // The shares crowd toward 1 because the last stretch is short there, and a small error
            // in the kept measure would show at the curve's end.
            for (double share : {0.1, 0.3, 0.55, 0.8, 0.97, 0.985, 0.999}) {
                SCOPED_TRACE(::testing::Message() << "dark " << dark << " scale " << scale << " share " << share);
                curve.setDrawn(share);
                const QImage kept = drawnCurve(curve, false);
                // No difference is allowed: both ways must arrive at the same points, not just
                // similar ones.
                EXPECT_EQ(test::worstChannelDifference(kept, drawnCurve(curve, true)), 0);
                // Not a still picture: the share shows.
                curve.setDrawn(share / 2);
                // Without this, a kept picture that ignored the share could pass the comparison
                // above at every step.
                EXPECT_NE(drawnCurve(curve, false), kept);
            }
        }
}

// A card's face comes from the picture kept for its look and size, painted in bands around
// its plain middle; it must give what drawing the face directly gives.
QImage connectionCardFaceOverPaper(ConnectionCard &card, bool kept)
{
    // Paper is laid underneath so that soft edges and see-through parts of the face are blended as
    // they would be on the page.
    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Theme::paper.in(&card));
    QPainter painter(&image);
    card.paintFace(painter, kept);
    return image;
}

TEST_F(ConnectionsPages, ACardsKeptFaceDrawsAsItsFaceDrawnDirectly)
{
    for (bool dark : {false, true})
        for (double scale : {1.0, 1.2})
            for (int height : {260, 420}) {
                SCOPED_TRACE(::testing::Message() << "dark " << dark << " scale " << scale << " height " << height);
                useScale(scale);
                // The parent carries the appearance, and the card is asked to follow it. Being a
                // child, the card is deleted with this local widget.
                QWidget page;
                setAppearanceOverride(&page, dark);
                auto *card = new ConnectionCard(*app, songCard(), std::nullopt, false, std::nullopt, testMemoRow, &page);
                card->resize(640, height);
                // The kept picture is made first and then compared with a direct drawing of the
                // same card. Two heights are used because the middle part has to fill a different
                // length.
                EXPECT_LE(test::worstChannelDifference(connectionCardFaceOverPaper(*card, true),
                                                       connectionCardFaceOverPaper(*card, false)),
                          2)
                    << "only the rounding of blended edges may differ";
            }
}

TEST_F(ConnectionsPages, EachChangeOfWhatACardsFaceShowsDrawsItAnew)
{
    // One card goes through four changes in a row. They add up, so the last case is a resized,
    // scaled, dark card without shadows.
    QWidget page;
    auto *card = new ConnectionCard(*app, songCard(), std::nullopt, false, std::nullopt, testMemoRow, &page);
    card->resize(640, 260);
    const struct
    {
        const char *name;
        std::function<void()> change;
    } changes[] = {
        {"size", [&] { card->resize(600, 300); }},
        {"scale", [] { useScale(1.2); }},
        {"appearance", [&] { setAppearanceOverride(&page, true); }},
        {"shadows hidden", [&] { setEnvironmentValue(&page, env::withoutHardShadow, true); }},
    };
    // Makes the first kept picture, so each later change has something stale that it must throw
    // away.
    QImage before = connectionCardFaceOverPaper(*card, true);
    for (const auto &c : changes) {
        SCOPED_TRACE(c.name);
        c.change();
        const QImage after = connectionCardFaceOverPaper(*card, true);
        EXPECT_NE(after, before);
        // Differing from the old picture is not enough: after a resize two images differ by size
        // alone. The new one also has to match the face drawn directly.
        EXPECT_LE(test::worstChannelDifference(after, connectionCardFaceOverPaper(*card, false)), 2);
        // Moves the comparison on, so each change is measured against the state just before it and
        // not against the first one.
        before = after;
    }
}

// A card's height is worked out from its texts before any card is made; it must be what the
// card's own layout gives, or cards overlap or leave gaps.
TEST_F(ConnectionsPages, ACardsWorkedOutHeightIsWhatItsLayoutMakes)
{
    // The long time text has no "apart" form to shorten and has to wrap, which is where a
    // worked-out height could go wrong.
    Connection wordy = lyricCard();
    wordy.when = "Recorded on the long drive back from the coast with the windows down and the radio off";
    struct Case
    {
        const char *name;
        Connection connection;
        std::optional<QString> message;
        bool isNew;
    } cases[] = {
        {"a live card", lyricCard(), std::nullopt, false},
        {"a new card with its pill", lyricCard(), std::nullopt, true},
        {"a card that adds to a song", songCard(), std::nullopt, true},
        {"a reason over lines", wordy, std::nullopt, false},
        {"a leaving card", songCard(), QStringLiteral("Not the same. It won't come back."), false},
    };
    // One object serves both scales and all widths, so a height remembered for one of them must
    // not be given out for another.
    ConnectionCardHeights heights;
    for (double scale : {1.0, 1.2}) {
        useScale(scale);
        for (const Case &c : cases)
            for (int width : {220, 360, 690}) {
                // The card is made from the same connection, message and pill flag as the shape
                // below, and is never shown; its layout alone gives the height.
                ConnectionCard card(*app, c.connection, c.message, c.isNew, std::nullopt, testMemoRow);
                const ConnectionCardShape shape = ConnectionCard::shapeOf(*app, c.connection, c.message, c.isNew);
                // The heights must be equal to the pixel. An error of one would add up over a long
                // list and put later cards in the wrong place.
                EXPECT_EQ(heights.heightFor(shape, width), card.heightForWidth(width))
                    << c.name << " at " << width << ", scale " << scale;
            }
    }
}

// Over a long list only the cards near the visible part exist, each where the one above it
// ends; a card scrolled away comes back showing another connection as a new card would,
// with nothing left over from the one it showed before.
// Once the list is scrolled down by more than a point, a fade of the page's ground grows in
// under the list's top edge, easing out over 0.15 s to 22 × scale; back at the top it shrinks
// away the same way. With Reduce Motion it comes and goes at once.
TEST_F(ConnectionsPages, TheListsTopFadeGrowsInOnceItIsScrolledAndGoesAtTheTop)
{
    // Twelve cards with the same texts but separate ids make the list taller than the page, so
    // there is something to scroll.
    QList<Connection> list;
    for (int i = 0; i < 12; ++i) {
        Connection c = lyricCard();
        c.id = QStringLiteral("c%1").arg(i);
        list << c;
    }
    connections(list);
    Defaults::shared().setValue(QStringLiteral("connectionsBannerHidden"), true);
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduced motion" : "motion");
        desktop->setReducedMotion(reduce);
        auto view = page();
        view->show();
        // Lets the layout settle before the scroll bar's range is read; the check on its maximum
        // below depends on that.
        QCoreApplication::processEvents();
        view->finishMotion();
        QScrollBar *bar = view->scrollArea()->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 40);
        // The full height in whole pixels, rounded, since a widget cannot have a fraction of one.
        const int whole = int(std::lround(22 * interfaceScale()));
        // A hidden fade counts as height 0, so the checks hold whether the page hides it or
        // shrinks it to nothing.
        const auto shown = [&] { return view->topFade()->isVisible() ? view->topFade()->height() : 0; };
        // One point is the last position that still counts as the top, and 2 the first that counts
        // as scrolled. Both sides of the limit are tried.
        bar->setValue(1);
        clock.advance(200);
        EXPECT_EQ(shown(), 0) << "a point down is not scrolled";
        bar->setValue(2);
        if (!reduce) {
            // Runs what is due now without moving time on, so the first frame of the motion can be
            // looked at.
            clock.advance(0);
            EXPECT_LT(shown(), whole / 2) << "it begins small";
            // Half of the 150 ms. The height must lie between half and whole, which an even growth
            // or a jump to the end would not give.
            clock.advance(75);
            EXPECT_GT(shown(), whole / 2) << "ease out: more than half grown midway";
            EXPECT_LT(shown(), whole);
            clock.advance(75);
        }
        // With Reduce Motion no time has passed since the scroll, so the full height has to be
        // there already.
        EXPECT_EQ(shown(), whole);
        bar->setValue(0);
        if (!reduce) {
            clock.advance(0);
            // Looks at the first frame of the way back: a fade that vanished at once would read 0
            // here.
            EXPECT_GT(shown(), whole / 2) << "it shrinks away, not at once";
            clock.advance(150);
        }
        EXPECT_EQ(shown(), 0);
    }
}

// Scrolls through forty connections and runs the same checks at each stop, because a card's widget
// can show several connections in turn and must not carry anything over.
TEST_F(ConnectionsPages, ALongListKeepsCardsNearTheViewEachInPlaceAndFreshForItsConnection)
{
    QList<Connection> list;
    QSet<QString> seen;
    for (int i = 0; i < 40; ++i) {
        Connection c = lyricCard();
        c.id = QStringLiteral("c%1").arg(i);
        // Places 3, 10, 17 and so on get a longer text that can wrap, so the cards differ in
        // height and their positions cannot come from one fixed step.
        c.when = i % 7 == 3 ? QStringLiteral("Recorded on a long drive back from the coast, %1 days apart").arg(i)
                            : QStringLiteral("Recorded %1 days apart").arg(i + 2);
        list << c;
        // The first 35 are marked as seen, so just c35 to c39 may carry a "new" pill. A reused
        // card has to gain it there and lose it again on the way back.
        if (i < 35)
            seen << c.id;
    }
    connections(list);
    Defaults::shared().setValue(QStringLiteral("connectionsBannerHidden"), true);
    // Set before the page is shown, since showing it is what decides which cards are new.
    app->connectionsUI().setSeen(seen);
    auto view = page();
    view->show();
    QCoreApplication::processEvents();
    view->finishMotion();
    QScrollBar *bar = view->scrollArea()->verticalScrollBar();
    const int viewHeight = view->scrollArea()->viewport()->height();
    // Gives the place of an id in the full list, or -1 if it is not there.
    const auto indexOf = [&](const QString &id) {
        for (int i = 0; i < list.size(); ++i)
            if (list[i].id == id)
                return i;
        return -1;
    };
    // Walks the focus chain the way Tab does, skipping widgets that are hidden, disabled or not
    // reachable by Tab. The chain is a ring, so coming back to the start means there is no further
    // stop.
    const auto nextTabStop = [](QWidget *from) -> QWidget * {
        for (QWidget *w = from->nextInFocusChain(); w != from; w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled())
                return w;
        return nullptr;
    };
    // A failed ASSERT in here leaves this function only; the scrolling below goes on and can
    // report further stops.
    const auto check = [&](const char *where) {
        const QList<ConnectionCard *> cards = view->cards();
        ASSERT_FALSE(cards.isEmpty()) << where;
        // Forty cards exist in the list, so a count under ten shows that the rest were not made or
        // were taken back.
        EXPECT_LT(cards.size(), 10) << where << ": only the cards near the view";
        // The first card has to begin at or above the visible top, or there would be a hole. The
        // 14 allows for the space above the first card when the bar is at 0.
        EXPECT_LE(cards.first()->y(), std::max(bar->value(), 14)) << where;
        // The last card has to reach the bottom of the view, or nearly the end of the list when
        // that comes first; the 40 covers the space left below the final card.
        EXPECT_GE(cards.last()->geometry().bottom(), std::min(bar->value() + viewHeight, cards.last()->parentWidget()->height() - 40))
            << where;
        const int first = indexOf(cards.first()->connection().id);
        for (int k = 0; k < cards.size(); ++k) {
            ConnectionCard *card = cards[k];
            // The cards stand for consecutive places in the list, so the first one's place fixes
            // what each of the others must show.
            const int index = first + k;
            ASSERT_EQ(card->connection().id, list[index].id) << where << ": in list order";
            EXPECT_TRUE(card->isVisible()) << where;
            EXPECT_EQ(card->height(), card->heightForWidth(card->width())) << where << " " << index;
            if (k > 0) {
                // QRect's bottom() is the last row inside the card, so 1 is added to get its edge
                // and then 14 for the gap.
                EXPECT_EQ(card->y(), cards[k - 1]->geometry().bottom() + 1 + 14) << where << " " << index;
            }
            // A leaving card has no link button, and the checks after this one are about live
            // cards, so it is passed over.
            if (card->leavingCard()) {
                EXPECT_FALSE(card->linkButton()) << where;
                continue;
            }
            EXPECT_EQ(card->newPill() != nullptr, index >= 35) << where << " " << index;
            ASSERT_TRUE(card->reasonLabel()) << where;
            EXPECT_TRUE(card->reasonLabel()->isVisible()) << where;
            EXPECT_EQ(card->reasonLabel()->text(), connectionReasonLine(list[index]) + ".") << where;
            EXPECT_TRUE(card->linkButton()->isVisible() && card->linkButton()->isEnabled()) << where << " " << index;
            // A reused card may still own a message label from when it was leaving. Its existence
            // is fine as long as it is not visible.
            const auto *said = card->findChild<WrappedText *>(QStringLiteral("ConnectionMessage"));
            EXPECT_FALSE(said && said->isVisible()) << where << ": no leaving message on a live card";
            // Tab goes on to the next card, whichever card was made first.
            if (k + 1 < cards.size() && !cards[k + 1]->leavingCard()) {
                // Within a card the link button comes first and "not the same" last, so the stop
                // after the latter is the next card's link button. Cards reused out of order must
                // be put back into this chain.
                EXPECT_EQ(nextTabStop(card->notSameButton()), cards[k + 1]->linkButton()) << where << " " << index;
            }
        }
    };
    check("at the top");
    // Answers the first card before scrolling, so a leaving card is among those that go out of
    // view and come back.
    QTest::mouseClick(view->cards()[0]->notSameButton(), Qt::LeftButton);
    ASSERT_TRUE(view->cards()[0]->leavingCard());
    // The limit of 200 steps ends the loop even if the bar should stop moving before its maximum.
    for (int step = 0; step < 200 && bar->value() < bar->maximum(); ++step) {
        bar->setValue(bar->value() + 150);
        check("scrolling down");
    }
    ASSERT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(view->cards().last()->connection().id, "c39");
    // The list ends 24 below its last card, so its full height, worked out without making every
    // card, agrees with the cards really placed.
    EXPECT_EQ(view->cards().last()->geometry().bottom() + 1 + 24, view->cards().last()->parentWidget()->height());
    bar->setValue(0);
    check("back at the top");
    ConnectionCard *leaving = view->cards()[0];
    // The clock has not moved since the click, so the card is still in its message phase and must
    // return as a leaving one, not as a live card.
    EXPECT_TRUE(leaving->leavingCard());
    const auto *message = leaving->findChild<WrappedText *>(QStringLiteral("ConnectionMessage"));
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->isVisible());
    // The reason label may remain from a live connection shown earlier, so it is asked for and
    // must be missing or hidden.
    const auto *reason = leaving->findChild<WrappedText *>(QStringLiteral("ConnectionReason"));
    EXPECT_FALSE(reason && reason->isVisible()) << "the leaving card shows no reason line";
}

TEST_F(ConnectionsPages, TheToastsOpenSongButtonGoesWhenItsSongDoes)
{
    const QUuid ashes = songID("Ashes");
    ToastView toast(app.get());
    // The action names a song but nothing to undo, so Open song is the one button shown.
    app->cornerCards().showActionToast("Added to Ashes.", std::nullopt, ashes);
    toast.show(app->cornerCards().toast(), false);
    EXPECT_EQ(toast.actions()->shownCount(), 1);
    // Takes Ashes away while the toast is up. The toast has to notice the change by itself, as
    // show is not called again.
    app->songs().setState(sortOf({}, {"l1", "l2", "l3", "a1", "a2"}));
    EXPECT_EQ(toast.actions()->shownCount(), 0) << "an empty row when nothing the action names is left";
    app->cornerCards().showActionToast("Added to Ashes.", std::nullopt, ashes);
    // A plain text follows an action in the same toast. The earlier action must not stay attached,
    // or its button would open a song the text does not mention.
    app->cornerCards().setToast(QStringLiteral("Something else."));
    toast.show(app->cornerCards().toast(), false);
    EXPECT_EQ(toast.actions()->shownCount(), 0) << "a plain text hides the action's buttons";
}

TEST_F(ConnectionsPages, RendersNewLiveAndLeavingCardsInBothAppearancesAndScales)
{
    // This connection is not in the model's list; it appears on the page just as a leaving card.
    Connection third = songCard();
    third.id = "third";
    third.memoA = "l2";
    connections({lyricCard(), songCard()});
    Defaults::shared().setValue(QStringLiteral("connectionsBannerHidden"), true);
    app->connectionsUI().beginVisit({songCard().id});
    // Index 2 puts it after the two live cards, which is the order the titles are checked for
    // below.
    app->connectionsUI().addLeavingCard("third", third, std::nullopt, 2, "Not the same. It won't come back.");
    for (double scale : {1.0, 1.2})
        for (bool dark : {false, true}) {
            useScale(scale);
            AppAppearance::shared().apply(dark);
            // Set again on each turn because showing the page marks its cards as seen. Without it
            // the lyric card would be new on the first turn only and the count line would lose its
            // "1 new".
            app->connectionsUI().setSeen({songCard().id});
            auto view = page();
            view->resize(720, 1100); // every card whole on the page
            view->show();
            QCoreApplication::processEvents();
            view->finishMotion();
            const QImage image = render(view.get());
            savePicture(image, QStringLiteral("connections-%1-%2.png").arg(dark ? "dark" : "light").arg(scale));
            ASSERT_EQ(titles(*view), (QStringList{lyricCard().id, songCard().id, "third leaving"}));
            // Each card's ground, and the accent curve between its two memo rows.
            const QColor ground = dynamicColour(0xF5EEDD, 0x151F49).resolve(dark);
            const QColor accent = Tint::shared().accentColour().resolve(dark);
            for (ConnectionCard *card : view->cards()) {
                // The picture is of the whole page, so each part's place is mapped to the page
                // before it is cut out.
                const QRect face(card->mapTo(view.get(), QPoint(0, 0)), card->size());
                // A third of the area is a low bar on purpose: the rows, texts and buttons cover
                // part of the ground.
                EXPECT_GE(countNear(image.copy(face), ground, 6), face.width() * face.height() / 3) << scale << dark;
                // Cutting out just the curve keeps accent pixels of buttons and pills from being
                // counted for it.
                const QRect curve(card->curve()->mapTo(view.get(), QPoint(0, 0)), card->curve()->size());
                EXPECT_GE(countNear(image.copy(curve), accent, 40), 40) << scale << dark;
            }
            // The leaving card is not among the two counted, and the seen song card is not among
            // the new ones.
            EXPECT_EQ(view->countLine()->text(), "2 connections. 1 new.");
            const QRect count(view->countLine()->mapTo(view.get(), QPoint(0, 0)), view->countLine()->size());
            EXPECT_GE(countNear(image.copy(count), accent, 40), 30) << "the count line is drawn";
        }
}

TEST_F(ConnectionsPages, TheNudgeCardOpensConnectionsAndGivesAWaitingCardItsChanceTwoSecondsLater)
{
    struct Case
    {
        const char *name;
        bool look;
    } cases[] = {{"Take a look", true}, {"Close", false}};
    for (const Case &c : cases) {
        app->storeTab(AppTab::home);
        // Put back for each case, since both ways of answering clear it.
        app->cornerCards().setCornerCard(CornerCard{CornerCard::Kind::connections, 1});
        int waiting = 0;
        auto *card = new ConnectionsNudgeCard(*app, 1, [&] { ++waiting; });
        // The card may delete itself when answered. The pointer then turns null, and the delete at
        // the end of the loop does nothing.
        QPointer<ConnectionsNudgeCard> alive(card);
        if (c.look)
            QTest::mouseClick(card->takeALookButton(), Qt::LeftButton);
        else
            card->closeCard();
        EXPECT_FALSE(app->cornerCards().cornerCard()) << c.name;
        // Only "Take a look" changes the tab; closing leaves the home tab stored at the start of
        // the case.
        EXPECT_EQ(app->tab(), c.look ? AppTab::connections : AppTab::home) << c.name;
        // One millisecond short of two seconds, and then the last one, which pins the delay from
        // both sides.
        clock.advance(1999);
        EXPECT_EQ(waiting, 0) << c.name;
        clock.advance(1);
        EXPECT_EQ(waiting, 1) << c.name;
        delete alive.data();
    }
}

// The nudge card's line wraps within the card at both sizes: every line of it is inside its label,
// none cut off under the button.
TEST_F(ConnectionsPages, TheNudgeCardsLineIsGivenTheHeightItsWrappedLinesNeed)
{
    for (double scale : {1.0, 1.2}) {
        useScale(scale);
        ConnectionsNudgeCard card(*app, 1, [] {});
        card.show();
        // Waits until the window is really on screen, because the labels have their final sizes
        // only after the layout has been applied.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
        QLabel *line = nullptr;
        // The label has no name to look for, so it is found by its exact text; a change of that
        // wording has to be made here too.
        for (QLabel *label : card.findChildren<QLabel *>())
            if (label->text() == QStringLiteral("Old ideas that sound like they belong together."))
                line = label;
        ASSERT_TRUE(line) << scale;
        // heightForWidth gives what the wrapped text needs at the width the label really got. A
        // smaller label would cut off its last line.
        EXPECT_GE(line->height(), line->heightForWidth(line->width())) << "at " << scale << ", " << line->width() << " wide";
        EXPECT_LE(line->geometry().bottom(), card.takeALookButton()->geometry().top()) << scale;
    }
}

// Screen readers hear the page's title, each card's title and the nudge's count line as
// headings, and a leaving card's message as a line that changes often.
TEST_F(ConnectionsPages, ScreenReadersHearTitlesAsHeadingsAndTheLeavingMessageAsLive)
{
    connections({lyricCard(), songCard()});
    Defaults::shared().setValue(QStringLiteral("connectionsBannerHidden"), true);
    auto view = page();
    view->show();
    ConnectionsNudgeCard one(*app, 1, [] {});
    ConnectionsNudgeCard many(*app, 18, [] {});
    // Finds a named widget within one card, since the same object names occur in each card.
    const auto named = [](QWidget &in, const QString &name) -> QWidget * {
        for (QWidget *w : in.findChildren<QWidget *>())
            if (w->objectName() == name)
                return w;
        return nullptr;
    };
    const auto pageTitle = [&]() -> QWidget * {
        for (QLabel *label : view->findChildren<QLabel *>())
            if (label->text() == QStringLiteral("Connections"))
                return label;
        return nullptr;
    };
    // Turns the first card into a leaving one, so the page holds a live title and a leaving
    // message at the same time.
    QTest::mouseClick(view->cards()[0]->notSameButton(), Qt::LeftButton);
    const struct
    {
        const char *name;
        // A function instead of a pointer: the lookup runs inside the loop, after the click, and
        // sees the cards as they are then.
        std::function<QWidget *()> find;
        QAccessible::Role role;
        QString text;
    } cases[] = {
        {"the page's title", pageTitle, QAccessible::Heading, QStringLiteral("Connections")},
        {"a live card's title", [&] { return named(*view->cards()[1], QStringLiteral("ConnectionTitle")); },
         QAccessible::Heading, app->relations().connections().connectionHeadline(songCard())},
        {"the nudge's count of one", [&]() -> QWidget * { return one.findChild<PixelHeading *>(); }, QAccessible::Heading,
         QStringLiteral("1 connection found.")},
        {"the nudge's count of many", [&]() -> QWidget * { return many.findChild<PixelHeading *>(); },
         QAccessible::Heading, QStringLiteral("18 connections found.")},
        {"the intro's heading, heard once whole",
         [&]() -> QWidget * {
             // The intro's heading is spread over several lines, each a widget of its own. One of
             // them must speak the whole sentence as a heading while the others keep another role,
             // or a reader would hear it in pieces.
             QWidget *first = nullptr;
             for (PixelHeading *line : view->intro()->findChildren<PixelHeading *>()) {
                 QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(line);
                 if (heard && heard->role() == QAccessible::Heading) {
                     EXPECT_FALSE(first) << "one heading for all its lines";
                     first = line;
                 }
             }
             return first;
         },
         QAccessible::Heading, QStringLiteral("Good call. This is the magic.")},
        {"a leaving card's message", [&] { return named(*view->cards()[0], QStringLiteral("ConnectionMessage")); },
         QAccessible::StaticText, QStringLiteral("Not the same. It won't come back.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget *widget = c.find();
        ASSERT_TRUE(widget);
        QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(widget);
        ASSERT_TRUE(heard);
        EXPECT_EQ(heard->role(), c.role);
        EXPECT_EQ(heard->text(QAccessible::Name), c.text);
        // The leaving message is the one plain text in the table. The animated state is how
        // accessibility tools are told that its content changes often.
        if (c.role == QAccessible::StaticText) {
            EXPECT_TRUE(heard->state().animated) << "heard as changing often";
        }
    }
}

// ---- the intros -----------------------------------------------------------------------------

TEST_F(ConnectionsPages, TheIntroOpensOnceHoldsTheWindowAndClosesOnce)
{
    // Each case gives one answer and says whether it closes the intro. The double click and the
    // page going away are there to show that the follow-up still comes once.
    struct Case
    {
        const char *name;
        std::function<void(ConnectionsIntro &, ConnectionsView &)> answer;
        bool closes;
    } cases[] = {
        {"Got it twice", [](ConnectionsIntro &i, ConnectionsView &) {
             QTest::mouseClick(i.gotItButton(), Qt::LeftButton);
             QTest::mouseClick(i.gotItButton(), Qt::LeftButton);
         }, true},
        {"a click on the dim", [](ConnectionsIntro &i, ConnectionsView &) { QTest::mouseClick(&i, Qt::LeftButton, {}, QPoint(4, 4)); }, true},
        {"a right click outside", [](ConnectionsIntro &i, ConnectionsView &) { QTest::mouseClick(&i, Qt::RightButton, {}, QPoint(4, 4)); }, true},
        {"a click inside the card", [](ConnectionsIntro &i, ConnectionsView &) { QTest::mouseClick(i.card(), Qt::LeftButton, {}, QPoint(8, 8)); }, false},
        {"the page goes away", [](ConnectionsIntro &, ConnectionsView &v) { v.hide(); }, true},
    };
    for (const Case &c : cases) {
        // The key was set when the last case's intro opened, so it has to go before a new page
        // will open one.
        Defaults::shared().remove(QStringLiteral("connectionsBannerHidden"));
        auto view = page();
        view->show();
        ConnectionsIntro &intro = *view->intro();
        ASSERT_TRUE(intro.present()) << c.name;
        // While the intro is open the navigation counts the window as held, so other pop-ups can
        // tell that they have to wait.
        EXPECT_TRUE(app->navigation().introUp()) << c.name;
        EXPECT_TRUE(app->navigation().intro().kindUp.has_value()) << c.name;
        // The key is written on opening, not on answering, so leaving the page without an answer
        // does not bring the intro back.
        EXPECT_TRUE(Defaults::shared().boolValue(QStringLiteral("connectionsBannerHidden"))) << "seen as it opens";
        // Made after the intro opened and before the answer, so it counts just what the answer
        // causes.
        QSignalSpy followUps(&app->navigation().intro(), &IntroState::followUpDue);
        c.answer(intro, *view);
        // Checked before the clock moves: the window is given up at once on closing, not when the
        // fade has ended.
        EXPECT_EQ(app->navigation().introUp(), !c.closes) << c.name;
        clock.advance(400);
        // Even two clicks on the button, or a close by hiding the page, give a single follow-up
        // within the 400 ms.
        EXPECT_EQ(followUps.size(), c.closes ? 1 : 0) << c.name;
        view->finishMotion();
        if (c.closes) {
            EXPECT_FALSE(intro.present()) << c.name;
            view->hide();
            view->show();
            EXPECT_FALSE(intro.present()) << c.name << ": it does not come back";
        } else {
            // The click inside left the intro open. It is closed here, and its follow-up let
            // through, so the next case starts with a free window.
            intro.close();
            clock.advance(400);
        }
    }
}

// The card grows from 0.96 about its centre as the intro fades in and shrinks back as it fades
// out; with Reduce Motion it stands at full size throughout.
TEST_F(ConnectionsPages, TheIntroCardGrowsInAsItFadesInUnlessMotionIsReduced)
{
    struct Case
    {
        const char *name;
        bool reduce;
        // The size at the start of the fade-in, which is also the size at the end of the fade-out,
        // and the size while open.
        double opening, open;
    };
    const Case cases[] = {
        {"motion", false, 0.96, 1.0},
        {"reduced motion", true, 1.0, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        desktop->setReducedMotion(c.reduce);
        Defaults::shared().remove(QStringLiteral("connectionsBannerHidden"));
        auto view = page();
        view->show();
        ConnectionsIntro &intro = *view->intro();
        ASSERT_TRUE(intro.present());
        // Read before any time has passed, so it is the very first frame that is measured.
        EXPECT_DOUBLE_EQ(intro.cardScale(), c.opening) << "as it begins to fade in";
        view->finishMotion();
        EXPECT_DOUBLE_EQ(intro.cardScale(), c.open) << "shown";
        QTest::mouseClick(intro.gotItButton(), Qt::LeftButton);
        // The way out starts from full size and shrinks from there; starting at 0.96 would make
        // the card jump on the click.
        EXPECT_DOUBLE_EQ(intro.cardScale(), 1.0) << "the fade-out starts from full size";
        view->finishMotion();
        EXPECT_DOUBLE_EQ(intro.cardScale(), c.opening) << "faded out";
        // Lets the close's follow-up come due before the next case opens its own intro.
        clock.advance(400);
    }
}

// Before the two example cards come together they start past the picture's edges, the first
// reaching 24 beyond its right side, and are drawn whole.
TEST_F(ConnectionsPages, TheIntroPicturesCardsStartWholePastItsEdges)
{
    // Motion has to be on, because the test looks at the cards while they are still apart; the
    // check on together() below guards this.
    desktop->setReducedMotion(false);
    Defaults::shared().remove(QStringLiteral("connectionsBannerHidden"));
    auto view = page();
    view->show();
    ConnectionsIntro &intro = *view->intro();
    ASSERT_TRUE(intro.present());
    ASSERT_EQ(intro.together(), 0.0) << "the cards apart";
    // The picture is taken to be the first item in the card's layout, so moving something above it
    // would break this lookup.
    QWidget *picture = intro.card()->layout()->itemAt(0)->widget();
    ASSERT_TRUE(picture);
    const QImage face = picture->grab().toImage();
    const QColor ink = Theme::ink.in(picture);
    // Starting values that any ink pixel replaces. With no ink at all the width comes out negative
    // and the check below fails.
    int left = face.width(), right = -1;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            if (test::near(face.pixelColor(x, y), ink, 40)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // The grabbed picture counts device pixels; dividing by this ratio gives the units of 64 + 190
    // + 4 = 258 that the cards are laid out in.
    const double ratio = face.devicePixelRatio();
    // From the second card's left edge at -4 to the first card's right edge at 64 + 190.
    EXPECT_GE((right - left + 1) / ratio, 258 - 3) << "both cards whole";
    intro.close();
    clock.advance(400);
}

// An intro closed and its page left before its fade ended, then opened once more (as after
// the intros are brought back): it stays open and holds the window until it is answered.
TEST_F(ConnectionsPages, AnIntroLeftWhileFadingOutOpensAgainWhole)
{
    Defaults::shared().remove(QStringLiteral("connectionsBannerHidden"));
    auto view = page();
    view->show();
    ConnectionsIntro &intro = *view->intro();
    ASSERT_TRUE(intro.present());
    view->finishMotion();
    // Starts the fade-out and leaves it running, which the next check makes sure of.
    QTest::mouseClick(intro.gotItButton(), Qt::LeftButton);
    ASSERT_TRUE(intro.closing());
    // Leaves the page in the middle of the fade. What remains of that fade must not act on the
    // intro once it has opened again.
    view->hide();
    Defaults::shared().remove(QStringLiteral("connectionsBannerHidden"));
    view->show();
    ASSERT_TRUE(intro.present());
    // Ends whatever motion is still running. If the old fade-out were among it, the intro would be
    // gone in the checks that follow.
    view->finishMotion();
    EXPECT_TRUE(intro.present());
    EXPECT_TRUE(intro.isVisible());
    EXPECT_TRUE(app->navigation().introUp());
    QTest::mouseClick(intro.gotItButton(), Qt::LeftButton);
    view->finishMotion();
    // A proper answer still closes it and frees the window, so reopening has not left it stuck.
    EXPECT_FALSE(intro.present());
    EXPECT_FALSE(app->navigation().introUp());
    clock.advance(400);
}

TEST_F(ConnectionsPages, NoIntroWhileTheTourRunsAndItOpensOnTheNextVisit)
{
    // The tour's state is read through a function, so changing this variable later is seen without
    // setting it again.
    bool touring = true;
    app->navigation().intro().tourRunning = [&] { return touring; };
    auto view = page();
    view->show();
    EXPECT_FALSE(view->intro()->present());
    // An intro held back by the tour is not recorded as seen; otherwise the next visit could not
    // open it.
    EXPECT_FALSE(Defaults::shared().boolValue(QStringLiteral("connectionsBannerHidden")));
    view->hide();
    touring = false;
    view->show();
    EXPECT_TRUE(view->intro()->present());
    // The function refers to a local variable while the model lives on until TearDown, so it is
    // taken away before that variable ends.
    app->navigation().intro().tourRunning = nullptr;
}

TEST_F(ConnectionsPages, TheIntrosPicturesAreDrawnOverADimmedPage)
{
    // With Reduce Motion the intro stands complete as soon as the page shows, so one render is
    // enough and no clock has to move.
    desktop->setReducedMotion(true);
    for (bool dark : {false, true}) {
        AppAppearance::shared().apply(dark);
        Defaults::shared().remove(QStringLiteral("connectionsBannerHidden"));
        Defaults::shared().remove(QStringLiteral("soundsIntroSeen"));
        auto connectionsPage = page();
        HeardView sounds(*app);
        sounds.resize(720, 760);
        // Both pages go through the same checks; the casts give the two list elements a common
        // type.
        for (QWidget *view : {static_cast<QWidget *>(connectionsPage.get()), static_cast<QWidget *>(&sounds)}) {
            view->show();
            const QImage image = render(view);
            const bool isSounds = view == &sounds;
            savePicture(image, QStringLiteral("intro-%1-%2.png").arg(isSounds ? "sounds" : "connections", dark ? "dark" : "light"));
            // Counts pixels of the intro card's own ground, which shows that the card is really
            // drawn and not just marked as present.
            EXPECT_GE(countNear(image, Theme::card.resolve(dark), 4), 40000) << "the card's ground" << isSounds << dark;
            // A corner of the page is darker under the dim than without it.
            ConnectionsIntro *intro = isSounds ? sounds.intro() : connectionsPage->intro();
            QTest::mouseClick(intro->gotItButton(), Qt::LeftButton);
            // Taken after the answer, so the same page without its dim gives the lightness to
            // compare with.
            const QImage undimmed = render(view);
            const QPoint corner(3, image.height() - 3);
            // The margin of 4 keeps a rounding difference from passing as a dim. The corner is
            // used because the card does not cover it.
            EXPECT_LT(image.pixelColor(corner).lightness() + 4, undimmed.pixelColor(corner).lightness()) << isSounds << dark;
            view->hide();
        }
    }
}

// The intros return only if both were seen, and a marker records that this was done. A self-check
// build changes nothing and sets no marker.
TEST(IntrosBack, BothSeenIntrosComeBackOnceAndOnlyOnce)
{
    struct Case
    {
        const char *name;
        bool connectionsSeen, soundsSeen, selfCheck;
        bool connectionsAfter, soundsAfter;
    } cases[] = {
        {"both seen", true, true, false, false, false},
        {"one seen", true, false, false, true, false},
        {"self-check build", true, true, true, true, true},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        // Uses a settings file in its own temporary folder, so the shared settings of the other
        // tests are not touched.
        Defaults defaults(dir.filePath("d.ini"));
        defaults.setValue("connectionsBannerHidden", c.connectionsSeen);
        defaults.setValue("soundsIntroSeen", c.soundsSeen);
        bringIntrosBackOnce(defaults, c.selfCheck);
        EXPECT_EQ(defaults.boolValue("connectionsBannerHidden"), c.connectionsAfter) << c.name;
        EXPECT_EQ(defaults.boolValue("soundsIntroSeen"), c.soundsAfter) << c.name;
        // The marker is set even when just one intro had been seen and nothing was brought back,
        // so the decision is made once and not again later.
        EXPECT_EQ(defaults.boolValue("popupsBackAfterTour"), !c.selfCheck) << c.name;
        // Once "popupsBackAfterTour" is set nothing comes back again.
        defaults.setValue("connectionsBannerHidden", true);
        defaults.setValue("soundsIntroSeen", true);
        bringIntrosBackOnce(defaults, false);
        // The self-check case is left out because it set no marker: the second call, made as a
        // normal build, may well bring its intros back.
        if (!c.selfCheck) {
            EXPECT_TRUE(defaults.boolValue("connectionsBannerHidden")) << c.name;
        }
    }
}

// ---- the Sounds page ------------------------------------------------------------------------

TEST_F(ConnectionsPages, TheSoundsPageListsLabelsMostCommonFirstAndSaysWhatItHasNot)
{
    Defaults::shared().setValue(QStringLiteral("soundsIntroSeen"), true);
    HeardView view(*app);
    view.resize(720, 760);
    view.show();
    // Memos but no labels yet: the subtitle, no section, the busy line.
    EXPECT_FALSE(view.subtitle()->isHidden());
    EXPECT_TRUE(view.section()->isHidden());
    // Memos without labels mean the listening is not finished, which is worded differently from a
    // library without memos.
    EXPECT_EQ(view.emptyLine(), "I'm still going through your memos.");

    // Five uses of three labels. Guitar and Vocals tie at two memos each, and a1 names Vocals
    // first on purpose, so the order below does not come from the order of listing.
    test::fake(app->listener()).keptLabels() = {{"a1", {"Vocals", "Guitar"}}, {"a2", {"Guitar"}}, {"l1", {"Keys"}}, {"l2", {"Vocals"}}};
    // The labels were swapped behind the page's back, so the page is told to read them again.
    view.rebuild();
    QStringList order;
    for (LabelCard *card : view.cards())
        order << card->accessibleName();
    EXPECT_EQ(order, (QStringList{"Guitar, 2 memos", "Vocals, 2 memos", "Keys, 1 memos"}));
    // Counts the different labels, not the five times they were given.
    EXPECT_EQ(view.heading()->countLine()->count(), 3);
    EXPECT_FALSE(view.emptyLine());

    for (bool dark : {false, true})
        for (double scale : {1.0, 1.2}) {
            useScale(scale);
            AppAppearance::shared().apply(dark);
            // A new page is made for each look, after scale and appearance are set, and is
            // compared with the card colour of that appearance.
            HeardView shown(*app);
            shown.resize(720, 760);
            shown.show();
            const QImage image = render(&shown);
            savePicture(image, QStringLiteral("sounds-%1-%2.png").arg(dark ? "dark" : "light").arg(scale));
            ASSERT_EQ(shown.cards().size(), 3);
            EXPECT_GE(countNear(image, Theme::card.resolve(dark), 4), 3 * 15000) << "a card ground per label";
        }
}

// The page up through a switch to Large: its cards are made again at the new size, one a
// label, each label's name whole in its card.
TEST_F(ConnectionsPages, TheSoundsPagesCardsAreMadeAgainAtANewSize)
{
    Defaults::shared().setValue(QStringLiteral("soundsIntroSeen"), true);
    test::fake(app->listener()).keptLabels() = {{"a1", {"Guitar"}}, {"l1", {"Keys"}}};
    HeardView view(*app);
    view.resize(720, 760);
    view.show();
    ASSERT_FALSE(view.cards().isEmpty());
    // The page stays up during the change, so it has to replace its own cards without being
    // rebuilt from outside.
    useScale(1.2);
    ASSERT_FALSE(view.cards().isEmpty());
    QStringList names;
    // Searches all children and not just cards(), so an old card left visible beside its
    // replacement is found too.
    for (LabelCard *card : view.findChildren<LabelCard *>())
        if (card->isVisible())
            names << card->accessibleName();
    // A label that appears twice makes the set smaller than the list.
    EXPECT_EQ(QSet<QString>(names.cbegin(), names.cend()).size(), names.size()) << "one card a label: " << names.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(names.size(), view.cards().size());
    for (LabelCard *card : view.cards()) {
        auto *name = card->findChild<PixelHeading *>();
        ASSERT_TRUE(name);
        // 28 × 1.2 = 33.6. A card kept from before the change would still have 28.
        EXPECT_DOUBLE_EQ(name->size(), 28 * 1.2) << card->accessibleName().toStdString();
        // The card and the name in it must each be at least as tall as they ask to be, or the
        // larger text would be cut off.
        EXPECT_GE(card->height(), card->sizeHint().height()) << card->accessibleName().toStdString();
        EXPECT_GE(name->height(), name->sizeHint().height()) << card->accessibleName().toStdString();
    }
}

// A label that comes fades its card in and one that goes fades its card out where it stood;
// the cards of labels that stay are not made again.
TEST_F(ConnectionsPages, ASoundCardThatComesOrGoesFadesWhileTheOthersStay)
{
    Defaults::shared().setValue(QStringLiteral("soundsIntroSeen"), true);
    // Guitar has two memos and Keys one, so Guitar is first and stays first when Keys gives way to
    // Vocals.
    test::fake(app->listener()).keptLabels() = {{"a1", {"Guitar", "Keys"}}, {"a2", {"Guitar"}}};
    HeardView view(*app);
    view.resize(720, 760);
    view.show();
    const QList<LabelCard *> before = view.cards();
    ASSERT_EQ(before.size(), 2);
    test::fake(app->listener()).keptLabels() = {{"a1", {"Guitar", "Vocals"}}, {"a2", {"Guitar"}}};
    view.rebuild();
    ASSERT_EQ(view.cards().size(), 2);
    // Compares pointers, not labels: the same widget must still be there, which is why it neither
    // fades nor flickers.
    EXPECT_EQ(view.cards()[0], before[0]) << "Guitar stays";
    EXPECT_EQ(wholeFade(view.cards()[0]), 1.0);
    EXPECT_EQ(view.cards()[1]->item().label, QStringLiteral("Vocals"));
    // Read straight after the rebuild, while the fade-in has not finished; the last check of the
    // test sees it complete.
    EXPECT_LT(wholeFade(view.cards()[1]), 1.0) << "the newcomer fades in";
    // A card on its way out is kept apart from cards(), so counts and positions already follow the
    // new labels.
    ASSERT_EQ(view.leavingCards().size(), 1) << "Keys fades out where it stood";
    QPointer<LabelCard> gone = view.leavingCards().first();
    EXPECT_EQ(gone->item().label, QStringLiteral("Keys"));
    EXPECT_EQ(gone->geometry(), before[1]->geometry());
    EXPECT_TRUE(gone->isVisible());
    // Waits with a limit for the card to be deleted; the QPointer turning null is the sign that it
    // is gone.
    EXPECT_TRUE(test::eventually([&] { return !gone; })) << "and is gone after its fade";
    EXPECT_EQ(wholeFade(view.cards()[1]), 1.0);
}

// A label too long for its card is drawn smaller, down to 70 % of its size, before it is cut.
TEST_F(ConnectionsPages, ALongLabelShrinksTowardSeventyPercentBeforeItIsCut)
{
    Defaults::shared().setValue(QStringLiteral("soundsIntroSeen"), true);
    // One name that may need some shrinking and one so long that shrinking alone cannot make it
    // fit.
    const QString longer = QStringLiteral("Harmonica Solo");
    const QString longest = QStringLiteral("Harmonica and distant thunder over the hills");
    test::fake(app->listener()).keptLabels() = {{"a1", {"Keys", longer, longest}}};
    HeardView view(*app);
    view.resize(720, 760);
    view.show();
    QHash<QString, PixelHeading *> names;
    for (LabelCard *card : view.cards())
        names.insert(card->item().label, card->findChild<PixelHeading *>());
    ASSERT_EQ(names.size(), 3);
    // If a long name wrapped, its height would exceed that of "Keys", which takes a single line.
    for (PixelHeading *name : names)
        EXPECT_EQ(name->heightForWidth(name->width()), names.value("Keys")->height()) << "one line each";
    // Gives the text and the size really drawn, which can differ from the label's full text and
    // its set size.
    const auto [keysText, keysSize] = names.value("Keys")->drawnLine();
    EXPECT_EQ(keysText, QStringLiteral("Keys"));
    EXPECT_DOUBLE_EQ(keysSize, 28) << "a name that fits keeps its size";
    const auto [longerText, longerSize] = names.value(longer)->drawnLine();
    const auto [longestText, longestSize] = names.value(longest)->drawnLine();
    EXPECT_LT(names.value(longer)->sizeHint().width(), 28 * 11) << "the fixture's middle name is not too long";
    // Whether this name overflows depends on the measured width of the font, so the shrinking is
    // checked only when it does.
    if (names.value(longer)->sizeHint().width() > names.value(longer)->width()) {
        EXPECT_EQ(longerText, longer) << "shrunk whole";
        EXPECT_LT(longerSize, 28);
        EXPECT_GT(longerSize, 28 * 0.7);
    }
    // 28 × 0.7 = 19.6 is the floor. The name is still too wide at that size, so the rest is cut
    // and ends in an ellipsis.
    EXPECT_DOUBLE_EQ(longestSize, 28 * 0.7) << "no smaller than 70 %";
    EXPECT_TRUE(longestText.endsWith(QStringLiteral("…"))) << "then cut";
}

TEST_F(ConnectionsPages, ALabelCardOpensAllWithExactlyThatFilterAndNoSearch)
{
    Defaults::shared().setValue(QStringLiteral("soundsIntroSeen"), true);
    test::fake(app->listener()).keptLabels() = {{"a1", {"Guitar"}}};
    // Leftover filters and a search that do not fit the card are set first, so the test shows that
    // they are replaced and not added to.
    app->memoListArea().setActiveFilters({"Keys", "Vocals"});
    app->memoListArea().setSearch(QStringLiteral("road"));
    HeardView view(*app);
    view.resize(720, 760);
    view.show();
    ASSERT_EQ(view.cards().size(), 1);
    QTest::mouseClick(view.cards()[0], Qt::LeftButton);
    // Exactly one filter remains. With "Keys" or "Vocals" still on, or "road" still searched for,
    // the All page would not show what the card promised.
    EXPECT_EQ(app->memoListArea().activeFilters(), QSet<QString>{"Guitar"});
    EXPECT_EQ(app->memoListArea().search(), QString());
    EXPECT_EQ(app->tab(), AppTab::all);
}

TEST_F(ConnectionsPages, AnEmptyLibrarySaysNoMemosYet)
{
    // SetUp's model has taken in five memos. A new one is put in its place without taking any in,
    // which the next check confirms.
    app = std::make_unique<AppModel>(clock, Defaults::shared(), library.services(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
    ASSERT_TRUE(app->songs().memos().isEmpty());
    Defaults::shared().setValue(QStringLiteral("soundsIntroSeen"), true);
    HeardView view(*app);
    view.show();
    // With no memos there is nothing to listen to, so this line appears instead of the one about
    // still going through them, and the subtitle is hidden too.
    EXPECT_EQ(view.emptyLine(), "No memos yet.");
    EXPECT_TRUE(view.subtitle()->isHidden());
    EXPECT_TRUE(view.cards().isEmpty());
}

} // namespace
} // namespace vellory::testing
