// The tidy sheet, the messy-names strip, the names keeper and the two tidy corner cards in
// the main window: each shows when the model says so and its buttons reach the model.
#include "app/corner_stack.h"
#include "app/root_view.h"
#include "app/tidy_shell_source.h"
#include "fake_shell_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "songs/big_change_cards.h"
#include "songs/song_renames.h"
#include "songs/tidy_choice.h"
#include "ui/design/controls/brand_button.h"
#include "ui/tidy/big_change_card_view.h"
#include "ui/tidy/messy_names_banner.h"
#include "ui/tidy/song_rename_card.h"
#include "ui/tidy/tidy_sheet.h"

#include <QDialog>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory {
namespace {

const QUuid kTidySong = QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));

// Answers from fields and records what the window asked; the sheet flag is the shell's.
class FakeTidyShell : public TidyShellSource
{
public:
    FakeTidyShell(FakeShellModel &shell, Clock &clock) : model(shell), cards(clock, Defaults::shared()) {}

    FakeShellModel &model;
    int choiceAsks = 0, tidies = 0, prepares = 0, keeperChecks = 0, undos = 0;
    bool finished = true, isListening = false, ready = true;
    int messy = 12;
    QString nameOfSong = QStringLiteral("Blue Moon");
    QList<std::pair<QUuid, QString>> applied;
    BigChangeCards cards;

    void tidyChoices(std::function<void(QMap<QString, TidyChoice>)> done) override
    {
        ++choiceAsks;
        done({{QStringLiteral("songPartKeyBPM"), {2, {}}}, {QStringLiteral("plainWords"), {2, {}}},
              {QStringLiteral("lowercase"), {2, {}}}});
    }
    void runTidy() override { ++tidies; }
    void noteStyleChanged() override {}
    void setShowingTidy(bool showing) override { model.setSheetShowing(ShellModel::Sheet::tidy, showing); }
    bool firstListenFinished() override { return finished; }
    bool listening() override { return isListening; }
    bool tidyNamesReady() override { return ready; }
    int messyCount() override { return messy; }
    void prepareTidyNames() override { ++prepares; }
    void keepNamesPrepared() override { ++keeperChecks; }
    BigChangeCards &bigChangeCards() override { return cards; }
    void undoBigChange() override
    {
        ++undos;
        cards.close();
    }
    SongRenames &songRenames() override { return SongRenames::shared(); }
    QString songName(const QUuid &) override { return nameOfSong; }
    void applySongRename(const QUuid &song, const QString &oldName) override { applied.append({song, oldName}); }
};

struct TidyWindow
{
    ManualClock clock;
    FakeShellModel model;
    FakeTidyShell tidy{model, clock};
    std::unique_ptr<RootView> root;

    TidyWindow()
    {
        Clock::setShared(&clock);
        Defaults::shared().resetForTests();
        SongRenames::resetSharedForTesting();
        model.tidy = &tidy;
        model.tabValue = ShellModel::Tab::songs;
        root = std::make_unique<RootView>(&model);
        root->resize(1280, 820);
        root->show();
        QCoreApplication::processEvents();
    }
    ~TidyWindow()
    {
        root.reset();
        SongRenames::shared().setAsking(std::nullopt);
        SongRenames::resetSharedForTesting();
        Defaults::shared().resetForTests();
        Clock::setShared(nullptr);
    }
    TidySheet *sheet() const
    {
        QDialog *up = root->sheet(ShellModel::Sheet::tidy);
        return up ? up->findChild<TidySheet *>() : nullptr;
    }
};

TEST(TidyViewsPlaced, TheSheetFollowsItsFlagAsksOncePerShowingAndEscapeClosesIt)
{
    TidyWindow w;
    EXPECT_FALSE(w.sheet());
    for (int showing = 1; showing <= 2; ++showing) {
        w.model.setSheetShowing(ShellModel::Sheet::tidy, true);
        TidySheet *sheet = w.sheet();
        ASSERT_TRUE(sheet) << showing;
        EXPECT_EQ(w.tidy.choiceAsks, showing) << "a fresh sheet asks for its choices again";
        EXPECT_EQ(sheet->renameButton()->text(), QStringLiteral("Rename 2 memos"));
        QTest::keyClick(sheet, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_FALSE(w.model.sheetShowing(ShellModel::Sheet::tidy));
        EXPECT_FALSE(w.root->sheet(ShellModel::Sheet::tidy)) << showing;
    }
    // Rename: the sheet goes at once and the tidy follows 0.45 s later.
    w.model.setSheetShowing(ShellModel::Sheet::tidy, true);
    QTest::keyClick(w.sheet(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.root->sheet(ShellModel::Sheet::tidy));
    EXPECT_EQ(w.tidy.tidies, 0);
    w.clock.advance(TidySheet::kRenameDelayMs);
    EXPECT_EQ(w.tidy.tidies, 1);
}

TEST(TidyViewsPlaced, TheMessyStripShowsAtopTheSongsPageWhenTheModelSaysSo)
{
    TidyWindow w;
    MessyNamesBanner *banner = w.root->messyBanner();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->parentWidget(), w.root->currentPage()) << "it sits on the Songs page";
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->text(), QStringLiteral("12 memos have messy names."));
    const struct
    {
        const char *name;
        std::function<void(FakeTidyShell &)> change;
        bool shown;
    } cases[] = {
        {"listening", [](FakeTidyShell &t) { t.isListening = true; }, false},
        {"before the first full listen", [](FakeTidyShell &t) { t.finished = false; }, false},
        {"names not ready", [](FakeTidyShell &t) { t.ready = false; }, false},
        {"nine messy names", [](FakeTidyShell &t) { t.messy = 9; }, false},
        {"ten messy names", [](FakeTidyShell &t) { t.messy = 10; }, true},
    };
    for (const auto &c : cases) {
        FakeTidyShell fresh{w.model, w.clock};
        w.tidy.isListening = fresh.isListening;
        w.tidy.finished = fresh.finished;
        w.tidy.ready = fresh.ready;
        w.tidy.messy = fresh.messy;
        c.change(w.tidy);
        w.model.touch();
        EXPECT_EQ(banner->isVisible(), c.shown) << c.name;
    }
    QTest::mouseClick(banner->tidyButton(), Qt::LeftButton);
    EXPECT_TRUE(w.sheet()) << "\"Tidy them\" opens the sheet";
    w.model.setSheetShowing(ShellModel::Sheet::tidy, false);

    // Off its page the strip asks for nothing; the keeper still checks at every change.
    w.model.showTab(ShellModel::Tab::home);
    const int prepares = w.tidy.prepares, checks = w.tidy.keeperChecks;
    w.model.touch();
    EXPECT_EQ(w.tidy.prepares, prepares);
    EXPECT_GT(w.tidy.keeperChecks, checks);
}

TEST(TidyViewsPlaced, TheCornerCardsComeAndGoWithTheModelAndReachIt)
{
    TidyWindow w;
    CornerStack *stack = w.root->cornerStack();
    ASSERT_TRUE(stack->bigChangeCard() && stack->renameCard());
    EXPECT_FALSE(stack->bigChangeCard()->isVisible());
    EXPECT_FALSE(stack->renameCard()->isVisible());

    const QUuid token = QUuid::createUuid();
    w.tidy.cards.show(QStringLiteral("Songs combined."), token);
    EXPECT_TRUE(stack->bigChangeCard()->isVisible());
    QTest::mouseClick(stack->bigChangeCard()->undoButton(), Qt::LeftButton);
    EXPECT_EQ(w.tidy.undos, 1);
    stack->bigChangeCard()->finishMotion();
    EXPECT_FALSE(stack->bigChangeCard()->isVisible());

    SongRenames::shared().setAsking(SongRenames::Ask{QUuid::createUuid(), kTidySong, QStringLiteral("Old Moon"),
                                                     QStringLiteral("Blue Moon"), 2});
    EXPECT_TRUE(stack->renameCard()->isVisible());
    EXPECT_EQ(stack->renameCard()->text(), QStringLiteral("Update 2 memo names to Blue Moon?"));
    // Both cards at once stack in order, touching, inside the page.
    w.tidy.cards.show(QStringLiteral("Songs combined."), std::nullopt);
    EXPECT_EQ(stack->renameCard()->geometry().bottom() + 1, stack->bigChangeCard()->geometry().top());
    EXPECT_TRUE(stack->parentWidget()->rect().contains(stack->geometry()));

    w.model.screenValue = ShellModel::Screen::welcome;
    w.model.touch();
    EXPECT_FALSE(stack->renameCard()->isVisible()) << "the offer waits for the main pages";
    w.model.screenValue = ShellModel::Screen::songs;
    w.model.touch();
    stack->renameCard()->finishMotion();
    const int bottom = stack->geometry().bottom();
    QTest::mouseClick(stack->renameCard()->updateButton(), Qt::LeftButton);
    ASSERT_EQ(w.tidy.applied.size(), 1);
    EXPECT_EQ(w.tidy.applied.first(), std::pair(kTidySong, QStringLiteral("Old Moon")));
    EXPECT_TRUE(stack->renameCard()->leaving()) << "it goes the way it came";
    stack->renameCard()->finishMotion();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(stack->renameCard()->isVisible());
    EXPECT_EQ(stack->geometry().bottom(), bottom) << "the smaller stack still stands in the corner";
}

} // namespace
} // namespace vellory
