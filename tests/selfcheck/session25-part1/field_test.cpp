// The field check's pieces: the song it picks, its list form, and the custom section row's
// key script on a real app menu, its copy and paste kept off the system clipboard.
#include "model/model_fixture.h"
#include "platform/clock.h"
#include "selfcheck/session25-part1/field_check.h"
#include "ui/design/motion/brand_icon.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/menu_pasteboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Tests a field check from three sides: the text form of a list, the choice of a song to work on,
// and a key script typed into a custom section row. The song tests build a model from a few dated
// memos. The menu tests open a real controller on a manual clock with a fixed visible area and a
// pointer parked outside it, then feed it keys and look at what was saved. Clock, menu hooks and
// pasteboard are shared by the whole process, so the menu fixture sets them before each test and
// puts them back after.
TEST(Session25Field, TheListFormQuotesEachTextAndEscapesItsQuotes)
{
    EXPECT_EQ(fieldListText({}), "[]");
    EXPECT_EQ(fieldListText({"Hook", "say \"hi\""}), "[\"Hook\", \"say \\\"hi\\\"\"]");
}

class Session25FieldSong : public ModelTest
{
};

TEST_F(Session25FieldSong, TheFirstSongWithTwoMemosIsTakenAndItsOldestMemoFirst)
{
    const QList<Memo> memos = {memo("a", "a", 1), memo("b", "b", 2), memo("c", "c", 3), memo("d", "d", 4)};
    // Song "Two" lists c before b although b has the lower date value, so taking the first listed
    // memo would give the wrong one.
    AppModel &m = make(memos, sortOf({song("One", {"a"}), song("Two", {"c", "b"}), song("Three", {"d"})}));
    const std::optional<QUuid> picked = fieldTestSong(m.songs());
    ASSERT_TRUE(picked);
    EXPECT_EQ(m.songs().songName(*picked), "Two") << "a one-memo song is passed over";
    EXPECT_EQ(m.songs().memosOfSong(*picked).first().id, "b") << "the memo under test is the oldest";
    app.reset();
    // Four memos in all, but each song has one and c and d are loose, so no song reaches two and
    // the pick is empty.
    AppModel &single = make(memos, sortOf({song("One", {"a"}), song("Two", {"b"})}, {"c", "d"}));
    EXPECT_FALSE(fieldTestSong(single.songs())) << "loose memos make no song";
}

// Owns the manual clock and the list of saved names. The open menu's input row writes to that list
// through "this", so no menu may outlive the fixture.
class Session25FieldMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::setShared(&clock);
        BrandMenuController::visibleAreaForTest = QRectF(0, 0, 1600, 1000);
        // A pointer at -100, -100 is outside the visible area, so the real mouse can't hover a row
        // and change the pick.
        BrandMenuController::pointerSource = [] { return QPointF(-100, -100); };
    }
    void TearDown() override
    {
        // A test may end with its menu still open, as the Escape test does. Closing it here keeps
        // it from being the current menu in the next test.
        if (BrandMenuController *menu = BrandMenuController::current())
            menu->close(false, QStringLiteral("test over"));
        QCoreApplication::processEvents();
        // Deferred deletes are flushed explicitly, since processEvents alone may leave them
        // queued. This happens while the manual clock is still the shared one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BrandMenuController::visibleAreaForTest.reset();
        brandMenuPasteboard() = MenuPasteboard::general();
        Clock::setShared(nullptr);
    }
    // The custom section rows open and typing in "Custom…".
    QPointer<BrandMenuController> openTyping()
    {
        BrandMenuItems rows{
            BrandMenuItem::action(QStringLiteral("Verse"), BrandIcon::none(), [] {}),
            BrandMenuItem::input(QStringLiteral("Custom…"), BrandIcon::none(), QStringLiteral("Section name"), 24,
                                 [this](const QString &typed) { saved << typed; }),
        };
        QPointer<BrandMenuController> menu = BrandMenuController::open(rows, nullptr, std::nullopt, {400, 300});
        // Index 1 is the input row, the second of the two, and picking it starts the typing.
        if (menu)
            menu->pick(1, false);
        return menu;
    }
    ManualClock clock;
    QStringList saved;
};

TEST_F(Session25FieldMenu, TheKeyScriptEditsLikeAFieldAndCopiesOnlyToTheChecksOwnPasteboard)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's own"));
    // Has to be set before the script runs, because the script's copy and paste go through this
    // pasteboard.
    brandMenuPasteboard() = MenuPasteboard::ownText();
    QPointer<BrandMenuController> menu = openTyping();
    ASSERT_TRUE(menu && menu->typingIndex());
    const CustomSectionScript script = runCustomSectionScript(*menu);
    EXPECT_EQ(script.typed, customSectionTypedTexts());
    EXPECT_EQ(script.copied, "Pre");
    EXPECT_EQ(saved, QStringList{"Pre chorus"}) << "Return saves without the trailing space";
    // The controller may already be deleted after Return, which empties the QPointer. Either state
    // counts as closed.
    EXPECT_TRUE(!menu || menu->closed());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "the user's own") << "neither the paste nor the copy touched it";
}

TEST_F(Session25FieldMenu, EscapeWhileTypingSavesNothingAndKeepsTheMenuOpen)
{
    QPointer<BrandMenuController> menu = openTyping();
    ASSERT_TRUE(menu && menu->typingIndex());
    typeIntoMenu(*menu, QStringLiteral("Nope"));
    EXPECT_EQ(menu->typed(), "Nope");
    // The first Escape ends the typing only: the menu stays open with no typing row, and "Nope" is
    // dropped.
    menu->handleKey(MenuKey{Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")});
    EXPECT_TRUE(saved.isEmpty());
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->closed());
    EXPECT_FALSE(menu->typingIndex());
}

} // namespace
} // namespace vellory::testing
