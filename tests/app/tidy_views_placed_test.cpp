// The tidy sheet, the messy-names strip, the names keeper and the two tidy corner cards in
// the main window: each shows when the model says so and its buttons reach the model.
#include "app/app_tidy_source.h"
#include "app/corner_stack.h"
#include "app/root_view.h"
#include "app_under_test.h"
#include "support/eventually.h"
#include "support/fake_listener.h"
#include "model/navigation/navigation_model.h"
#include "model/tidy/tidy_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "songs/big_change_cards.h"
#include "songs/song_renames.h"
#include "ui/design/controls/brand_button.h"
#include "ui/tidy/big_change_card_view.h"
#include "ui/tidy/messy_names_banner.h"
#include "ui/tidy/song_rename_card.h"
#include "ui/tidy/tidy_sheet.h"
#include "ui/design/tokens/interface_scale.h"

#include <QDialog>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

const QUuid kTidySong = QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));

// The main window's root over the real model on the Songs page, its library of `messy`
// memos with the recorder's default names after the first full listen.
class TidyViewsPlaced : public AppUnderTest
{
protected:
    void SetUp() override
    {
        AppUnderTest::SetUp();
        SongRenames::resetSharedForTesting();
        Defaults::shared().setValue(QStringLiteral("namingScheme"), QStringLiteral("plainWords"));
        Defaults::shared().setValue(QStringLiteral("firstListenFinished"), true);
    }
    void TearDown() override
    {
        views.clear();
        SongRenames::shared().setAsking(std::nullopt);
        AppUnderTest::TearDown();
    }
    void withMessy(int count)
    {
        QStringList ids;
        for (int i = 0; i < count; ++i)
            ids << QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0'));
        withMemos(ids);
    }
    RootView &showRoot()
    {
        RootView &root = keep(new RootView(app.get()));
        root.resize(1280, 820);
        root.show();
        QCoreApplication::processEvents();
        onPage(AppTab::songs);
        // The page comes in on a later turn of the main loop.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return root;
    }
    // Lets the names be worked out in their slices.
    void prepareNames()
    {
        for (int i = 0; i < 50 && !app->tidyModel().tidyNamesReady(); ++i) {
            app->tidyModel().prepareTidyNames();
            clock.advance(100);
            QCoreApplication::processEvents();
        }
    }
    // Runs the clock and the event loop until `done`, as the tidy's slices need.
    template <class Done>
    bool settle(Done done)
    {
        for (int i = 0; i < 100 && !done(); ++i) {
            clock.advance(50);
            QCoreApplication::processEvents();
        }
        return done();
    }
    TidySheet *sheet(const RootView &root) const
    {
        QDialog *up = root.sheet(AppSheet::tidy);
        return up ? up->findChild<TidySheet *>() : nullptr;
    }
};

// The names keeper asks for the names once the listener is idle: the "done" it shows for a
// moment after a run is not idle yet.
TEST_F(TidyViewsPlaced, TheNamesKeeperWaitsOutTheListenersDonePhase)
{
    withMessy(12);
    AppTidySource source(*app);
    test::fake(app->listener()).shownProgress.phase = ListenProgress::Phase::Done;
    app->songs().renameMemo(QStringLiteral("m00"), QStringLiteral("Typed by hand")); // the names go stale
    const auto prepared = app->tidyModel().namesPrepared();
    source.keepNamesPrepared();
    EXPECT_FALSE(settle([&] { return app->tidyModel().namesPrepared() != prepared; })) << "done is not idle";
    test::fake(app->listener()).shownProgress.phase = ListenProgress::Phase::Idle;
    source.keepNamesPrepared();
    EXPECT_TRUE(settle([&] { return app->tidyModel().namesPrepared() != prepared; })) << "idle: the keeper asks";
}

TEST_F(TidyViewsPlaced, TheSheetFollowsItsFlagAndEscapeClosesIt)
{
    withMessy(12);
    RootView &root = showRoot();
    EXPECT_FALSE(sheet(root));
    for (int showing = 1; showing <= 2; ++showing) {
        app->navigation().setShowingTidy(true);
        TidySheet *up = sheet(root);
        ASSERT_TRUE(up) << showing;
        EXPECT_TRUE(settle([&] { return up->renameButton()->text() != QStringLiteral("Working out names…"); }));
        EXPECT_EQ(up->renameButton()->text(), QStringLiteral("Rename 12 memos"));
        QTest::keyClick(up, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_FALSE(app->navigation().showingTidy());
        EXPECT_FALSE(root.sheet(AppSheet::tidy)) << showing;
    }
    // Rename: the sheet goes at once and the tidy follows 0.45 s later.
    app->navigation().setShowingTidy(true);
    ASSERT_TRUE(settle([&] { return sheet(root)->renameButton()->text() == QStringLiteral("Rename 12 memos"); }));
    QTest::keyClick(sheet(root), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(root.sheet(AppSheet::tidy));
    EXPECT_TRUE(app->songs().names().isEmpty());
    clock.advance(TidySheet::kRenameDelayMs);
    EXPECT_EQ(app->songs().names().size(), 12) << "the messy memos were renamed";
}

TEST_F(TidyViewsPlaced, TheMessyStripShowsAtopTheSongsPageWhenTheModelSaysSo)
{
    const struct
    {
        const char *name;
        int messy;
        bool firstListenFinished;
        bool shown;
    } cases[] = {
        {"twelve messy names", 12, true, true},
        {"before the first full listen", 12, false, false},
        {"nine messy names", 9, true, false},
        {"ten messy names", 10, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        views.clear();
        app.reset();
        make();
        Defaults::shared().setValue(QStringLiteral("firstListenFinished"), c.firstListenFinished);
        withMessy(c.messy);
        RootView &root = showRoot();
        prepareNames();
        MessyNamesBanner *banner = root.messyBanner();
        ASSERT_TRUE(banner);
        EXPECT_EQ(banner->parentWidget(), root.currentPage()) << "it sits on the Songs page";
        EXPECT_EQ(banner->isVisible(), c.shown);
        if (c.shown) {
            EXPECT_EQ(banner->text(), QStringLiteral("%1 memos have messy names.").arg(c.messy));
        }
    }
    MessyNamesBanner *banner = static_cast<RootView &>(*views.back()).messyBanner();
    QTest::mouseClick(banner->tidyButton(), Qt::LeftButton);
    EXPECT_TRUE(app->navigation().showingTidy()) << "\"Tidy them\" opens the sheet";
}

TEST_F(TidyViewsPlaced, TheCornerCardsComeAndGoWithTheModelAndReachIt)
{
    app->songs().takeInLibrary({memo(QStringLiteral("m00"), QStringLiteral("New Recording 1"), 0),
                                memo(QStringLiteral("m01"), QStringLiteral("New Recording 2"), 1),
                                memo(QStringLiteral("m02"), QStringLiteral("Old Moon"), 2),
                                memo(QStringLiteral("m03"), QStringLiteral("Old Moon chorus"), 3)});
    RootView &root = showRoot();
    CornerStack *stack = root.cornerStack();
    ASSERT_TRUE(stack->bigChangeCard() && stack->renameCard());
    EXPECT_FALSE(stack->bigChangeCard()->isVisible());
    EXPECT_FALSE(stack->renameCard()->isVisible());

    // A big change with its undo step: the card's Undo takes it back.
    const SortState before = app->songs().state();
    const auto made = app->songs().makeSong({QStringLiteral("m00"), QStringLiteral("m01")});
    ASSERT_TRUE(made);
    BigChangeCards &cards = app->tidyModel().bigChangeCards();
    cards.show(QStringLiteral("Songs combined."), made->second);
    EXPECT_TRUE(stack->bigChangeCard()->isVisible());
    QTest::mouseClick(stack->bigChangeCard()->undoButton(), Qt::LeftButton);
    EXPECT_EQ(app->songs().state().songs, before.songs) << "the change was undone";
    stack->bigChangeCard()->finishMotion();
    EXPECT_FALSE(stack->bigChangeCard()->isVisible());

    // A song renamed from "Old Moon": its memos' names may follow.
    const auto song = app->songs().makeSong({QStringLiteral("m02"), QStringLiteral("m03")});
    ASSERT_TRUE(song);
    app->songs().renameSong(song->first, QStringLiteral("Old Moon"));
    app->songs().renameSong(song->first, QStringLiteral("Blue Moon"));
    SongRenames::shared().setAsking(SongRenames::Ask{QUuid::createUuid(), song->first, QStringLiteral("Old Moon"),
                                                     QStringLiteral("Blue Moon"), 2});
    EXPECT_TRUE(stack->renameCard()->isVisible());
    EXPECT_EQ(stack->renameCard()->text(), QStringLiteral("Update 2 memo names to Blue Moon?"));
    // Both cards at once stack in order, touching, inside the page.
    cards.show(QStringLiteral("Songs combined."), std::nullopt);
    EXPECT_EQ(stack->renameCard()->geometry().bottom() + 1, stack->bigChangeCard()->geometry().top());
    EXPECT_TRUE(stack->parentWidget()->rect().contains(stack->geometry()));

    app->setScreen(Screen::welcome);
    EXPECT_FALSE(stack->renameCard()->isVisible()) << "the offer waits for the main pages";
    app->setScreen(Screen::songs);
    stack->renameCard()->finishMotion();
    const int bottom = stack->geometry().bottom();
    QTest::mouseClick(stack->renameCard()->updateButton(), Qt::LeftButton);
    EXPECT_EQ(app->songs().names().size(), 2) << "the song's memos took its new name";
    for (const QString &name : app->songs().names())
        EXPECT_TRUE(name.contains(QStringLiteral("Blue Moon"))) << name.toStdString();
    EXPECT_TRUE(stack->renameCard()->leaving()) << "it goes the way it came";
    stack->renameCard()->finishMotion();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(stack->renameCard()->isVisible());
    EXPECT_EQ(stack->geometry().bottom(), bottom) << "the smaller stack still stands in the corner";
}

// The rename offer shows its whole question and both its buttons inside its card, whether the
// question fits on one line or wraps, and beside a wider card in the corner.
TEST_F(TidyViewsPlaced, TheRenameOfferShowsItsWholeQuestionAndBothButtonsInsideItsCard)
{
    struct Case
    {
        const char *name;
        const char *newName;
        bool oneLine;
    };
    const Case cases[] = {
        {"fits on one line", "Ode", true},
        {"wraps", "The Long Way Round Past The Harbour Lights", false},
    };
    app->songs().takeInLibrary({memo(QStringLiteral("m00"), QStringLiteral("Old Moon"), 0),
                                memo(QStringLiteral("m01"), QStringLiteral("Old Moon chorus"), 1)});
    RootView &root = showRoot();
    CornerStack *stack = root.cornerStack();
    const auto song = app->songs().makeSong({QStringLiteral("m00"), QStringLiteral("m01")});
    ASSERT_TRUE(song);
    // A wider card under it: the stack is wider than the offer's own card.
    app->tidyModel().bigChangeCards().show(
        QStringLiteral("Songs combined. Everything of the old ones is in the new one."), std::nullopt);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        app->songs().renameSong(song->first, QString::fromUtf8(c.newName));
        SongRenames::shared().setAsking(SongRenames::Ask{QUuid::createUuid(), song->first, QStringLiteral("Old Moon"),
                                                         QString::fromUtf8(c.newName), 2});
        SongRenameCard *card = stack->renameCard();
        ASSERT_TRUE(card->isVisible());
        card->finishMotion();
        ASSERT_GT(stack->width(), card->width()) << "the wider card sets the stack's width";
        QLabel *question = card->questionLabel();
        // The corner lays the card out again once its question is set.
        EXPECT_TRUE(test::eventually([&] { return question->height() >= question->heightForWidth(question->width()); }))
            << "every line of the question shows: " << question->height() << " high, "
            << question->heightForWidth(question->width()) << " needed";
        const int line = question->fontMetrics().lineSpacing();
        EXPECT_EQ(question->height() < 2 * line, c.oneLine) << question->height() << " high, lines of " << line;
        EXPECT_LE(card->width(), int(340 * interfaceScale()));
        for (QWidget *button : {static_cast<QWidget *>(card->notNowButton()), static_cast<QWidget *>(card->updateButton())})
            EXPECT_TRUE(card->rect().contains(button->geometry())) << button->geometry().bottom() << " in a card "
                                                                  << card->height() << " high";
    }
}

} // namespace
} // namespace vellory::testing
