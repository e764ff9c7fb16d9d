/*
 * Drives open menus through the keyboard and reads back what is lit, open, typed, copied or saved.
 * A key goes to handleKey, and what it does depends on the menu's state: it moves the lit row,
 * searches a long side list, or edits the text of an input row. The editing tests start from
 * typingMenu, which leaves its second row taking text, and collect committed text in the fixture's
 * saved list. The system clipboard is shared by all tests, so each one that pastes or compares it
 * sets it first.
 */
#include "menu_test_support.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vellory::test {
namespace {

MenuKey key(int code, Qt::KeyboardModifiers mods = {}, QString text = {}) { return MenuKey{code, mods, text}; }
// The key code is Key_A whatever the text, so text entry has to go by the text. Without a modifier
// it is not taken for Ctrl-A.
MenuKey typed(const QString &text) { return MenuKey{Qt::Key_A, {}, text}; }

class MenuKeys : public MenuTest
{
protected:
    // A menu of one input row (limit `limit`) being typed into.
    QPointer<BrandMenuController> typingMenu(int limit = 24)
    {
        // The callback writes to the fixture's list, which is not cleared between menus: a second
        // menu in the same test adds to what the first one saved.
        QPointer<BrandMenuController> menu = BrandMenuController::open(
            {act("Chorus"), BrandMenuItem::input("Custom…", BrandIcon::none(), "Section name", limit,
                                                  [this](const QString &t) { saved.append(t); })},
            nullptr, std::nullopt, {400, 300});
        // Picking an input row does not close the menu but starts typing in it. The row is the
        // second, hence the typing index of 1 in the tests below.
        menu->pick(1, false);
        return menu;
    }
    void typeText(BrandMenuController *menu, const QString &text)
    {
        // Sends the text as separate key presses, so limits and filters act on each character in
        // turn, unlike a paste, which arrives in one piece.
        for (const QString &c : menuCharacters(text))
            menu->handleKey(typed(c));
    }
    QStringList saved;
};

TEST_F(MenuKeys, ArrowsMoveTheLitRootRowWithoutWrapping)
{
    QPointer<BrandMenuController> menu = BrandMenuController::open(
        {disabled(act("Off")), act("A"), BrandMenuItem::divider(), act("B"), act("C")}, nullptr, std::nullopt, {400, 300});
    // Row 0 is disabled and row 2 is a divider, so Down visits 1, 3 and 4 and then stays; Up goes
    // back to 3 and 1 and stays there, since nothing above can be picked. The key counts as
    // handled even when the lit row does not change.
    struct Step
    {
        int key;
        std::optional<int> lit;
    } steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 3}, {Qt::Key_Down, 4}, {Qt::Key_Down, 4}, {Qt::Key_Up, 3}, {Qt::Key_Up, 1},
                 {Qt::Key_Up, 1}};
    for (const Step &s : steps) {
        EXPECT_TRUE(menu->handleKey(key(s.key)));
        EXPECT_EQ(menu->rootHighlight(), s.lit);
    }
    QPointer<BrandMenuController> fresh =
        BrandMenuController::open({act("A"), act("B"), disabled(act("Off"))}, nullptr, std::nullopt, {400, 300});
    fresh->handleKey(key(Qt::Key_Up));
    EXPECT_EQ(fresh->rootHighlight(), 1) << "Up with nothing lit lights the last pickable row";
}

TEST_F(MenuKeys, RightOpensASideMenuAndLeftComesBack)
{
    QPointer<BrandMenuController> menu = BrandMenuController::open(
        {act("Info"), BrandMenuItem::submenu("Move to", BrandIcon::none(), {BrandMenuItem::divider(), act("Song")})},
        nullptr, std::nullopt, {400, 300});
    menu->handleKey(key(Qt::Key_Down));
    // Row 0 is lit at this point and has no side menu.
    menu->handleKey(key(Qt::Key_Right));
    EXPECT_FALSE(menu->subParent()) << "Right on a plain row does nothing";
    menu->handleKey(key(Qt::Key_Down));
    menu->handleKey(key(Qt::Key_Right));
    EXPECT_EQ(menu->subParent(), 1);
    // The side list starts with a divider, so Right lights its second row, the first that can be
    // picked. No clock is advanced: the keyboard does not wait as hovering does.
    EXPECT_EQ(menu->subHighlight(), 1);
    menu->handleKey(key(Qt::Key_Left));
    EXPECT_FALSE(menu->subParent());
    EXPECT_EQ(menu->rootHighlight(), 1);
    QStringList ran;
    // The 0 is the row to light at opening, so Right works at once without a Down to light the row
    // first.
    QPointer<BrandMenuController> second = BrandMenuController::open(
        {BrandMenuItem::submenu("Move to", BrandIcon::none(), {act("Song", &ran)})}, nullptr, 0, {400, 300});
    second->handleKey(key(Qt::Key_Right));
    EXPECT_EQ(second->subHighlight(), 0);
    second->handleKey(key(Qt::Key_Return));
    EXPECT_EQ(ran, QStringList{"Song"});
}

TEST_F(MenuKeys, CtrlAndEscapeClose)
{
    struct Case
    {
        MenuKey key;
        const char *reason;
        bool recorded;
    } cases[] = {
        {key(Qt::Key_Q, Qt::ControlModifier), "command key", false},
        {key(Qt::Key_Escape), "Esc", true},
    };
    for (const Case &c : cases) {
        QPointer<BrandMenuController> menu = BrandMenuController::open({act("A")}, nullptr, std::nullopt, {400, 300});
        // A key that closes the menu still counts as handled, so the caller must not pass it on.
        // The controller is read after it has closed, so closing must not delete it on the spot.
        EXPECT_TRUE(BrandMenuController::handleKeyIfOpen(c.key));
        EXPECT_TRUE(menu->closed());
        EXPECT_TRUE(log.contains(QStringLiteral("Brand menu closed: ") + c.reason));
        // Escape is put in the record of handled keys, but a Ctrl key that closes the menu is not.
        EXPECT_EQ(menu->keysHandled().size(), c.recorded ? 1u : 0u) << c.reason;
    }
    EXPECT_FALSE(BrandMenuController::handleKeyIfOpen(key(Qt::Key_Down))) << "no menu: keys pass";
}

TEST_F(MenuKeys, TypeToFindAcceptsTextAndRefusesSymbols)
{
    // With the thirteen names below this makes fourteen rows that can be picked, just enough for
    // the list to be searchable.
    BrandMenuItems side = {act("New song"), BrandMenuItem::divider()};
    for (const char *name : {"Apple", "Moon river", "Mojo", "Tab\tname", "Zed", "Yak", "Xylo", "Wolf", "Vine", "Umbra",
                             "Tide", "Sway", "Rust"})
        side.append(act(QString::fromUtf8(name)));
    QPointer<BrandMenuController> menu = BrandMenuController::open(
        {BrandMenuItem::submenu("Move to", BrandIcon::none(), side)}, nullptr, 0, {400, 300});
    // Holds right after opening: giving a submenu row as the one to light opens its side menu
    // without a key or a hover.
    ASSERT_TRUE(menu->subSearchable());
    // The lit index counts the rows the search leaves, not the full list. For "m" these are "New
    // song", the divider and then "Moon river", so 2 is the first match, though row 2 of the full
    // list is "Apple". Rows up to the divider stay whatever is typed, which is why row 0 is still
    // there to light when "moq" matches nothing.
    struct Step
    {
        MenuKey key;
        QString search;
        std::optional<int> lit;
    } steps[] = {
        {typed("m"), "m", 2},                 // "Moon river" (after the divider)
        {typed("o"), "mo", 2},
        {typed("+"), "mo", 2},                // a symbol adds nothing
        {typed(QStringLiteral("🎸")), "mo", 2}, // nor does an emoji
        {typed("q"), "moq", 0},               // nothing after the divider: the first row from the top
        {key(Qt::Key_Backspace), "mo", 2},
        {key(Qt::Key_Backspace), "m", 2},
        {key(Qt::Key_Backspace), "", 0},
        {key(Qt::Key_Backspace), "", 0},      // still relights on an empty find text
        {key(Qt::Key_Tab, {}, "\t"), "\t", 2}, // a tab is whitespace: "Tab\tname"
    };
    for (const Step &s : steps) {
        // Refused symbols also count as handled, so they do not leak to whatever lies behind the
        // menu.
        EXPECT_TRUE(menu->handleKey(s.key));
        EXPECT_EQ(menu->search(), s.search);
        EXPECT_EQ(menu->subHighlight(), s.lit) << s.search.toStdString();
        EXPECT_EQ(menu->subScroll(), 0);
    }
}

TEST_F(MenuKeys, DownScrollsALongSideListToKeepTheLitRowInView)
{
    BrandMenuItems side;
    for (int i = 0; i < 20; ++i)
        side.append(act(QStringLiteral("Song %1").arg(i)));
    QPointer<BrandMenuController> menu = BrandMenuController::open(
        {BrandMenuItem::submenu("Move to", BrandIcon::none(), side)}, nullptr, std::nullopt, {400, 300});
    // Picking a submenu row opens its side menu and lights the first row, so press n below lights
    // row n.
    menu->pick(0, false);
    ASSERT_EQ(menu->subHighlight(), 0);
    std::vector<double> scrolls;
    for (int i = 0; i < 20; ++i) {
        menu->handleKey(key(Qt::Key_Down));
        scrolls.push_back(menu->subScroll());
    }
    // Rows 1–11 fit; row 12 scrolls by 23; each further row by 32, up to 640 − 393.
    const std::vector<double> expected = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 23, 55, 87, 119, 151, 183, 215, 247, 247};
    EXPECT_EQ(scrolls, expected);
}

// One editing run: the text typed first, the keys sent after it, and the state expected at the
// end. The anchor is the fixed end of a selection while the caret is the moving one; it is empty
// when nothing is selected.
struct EditCase
{
    const char *name;
    QString start;       // typed first
    std::vector<MenuKey> keys;
    QString text;
    int caret;
    std::optional<int> anchor;
};

TEST_F(MenuKeys, RowEditor)
{
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
    // A plain Left with a selection goes to its left end and no further: caret 1, not 0. Going
    // back by a word skips spaces and then the word, so from 5 in "big  red" Ctrl-Backspace
    // removes "big  ". Going forward stops at the word's end, so "one two" keeps its space. In the
    // last case two presses cross three code units, because the letter and its accent count as one
    // character; moving by code units would leave the caret at 1.
    const EditCase cases[] = {
        {"Shift-Left twice selects", "abc", {key(Qt::Key_Left, shift), key(Qt::Key_Left, shift)}, "abc", 1, 3},
        {"Left collapses a selection", "abc", {key(Qt::Key_Left, shift), key(Qt::Key_Left, shift), key(Qt::Key_Left)}, "abc", 1, {}},
        {"Ctrl-Left stops after the spaces", "big  red", {key(Qt::Key_Left, ctrl)}, "big  red", 5, {}},
        {"Alt-Left too", "big  red", {key(Qt::Key_Left, alt)}, "big  red", 5, {}},
        {"Ctrl-Backspace deletes a word", "big  red", {key(Qt::Key_Backspace, ctrl)}, "big  ", 5, {}},
        {"Ctrl-Backspace after the spaces", "big  red", {key(Qt::Key_Left, ctrl), key(Qt::Key_Backspace, ctrl)}, "red", 0, {}},
        {"Home then forward Delete", "abc", {key(Qt::Key_Home), key(Qt::Key_Delete)}, "bc", 0, {}},
        {"Ctrl-Delete deletes the next word", "one two", {key(Qt::Key_Home), key(Qt::Key_Delete, ctrl)}, " two", 0, {}},
        {"Backspace at the start does nothing", "ab", {key(Qt::Key_Home), key(Qt::Key_Backspace)}, "ab", 0, {}},
        {"End with Shift extends", "abc", {key(Qt::Key_Home), key(Qt::Key_End, shift)}, "abc", 3, 0},
        {"Ctrl-A then typing replaces", "abc", {key(Qt::Key_A, ctrl), typed("x")}, "x", 1, {}},
        {"typing in the middle", "ac", {key(Qt::Key_Left), typed("b")}, "abc", 2, {}},
        {"a control character is refused", "ab", {typed(QStringLiteral("\u202E")), typed("\t"), typed(QString(QChar(0)))}, "ab", 2, {}},
        {"characters, not code units", "e\u0301e", {key(Qt::Key_Left), key(Qt::Key_Left)}, "e\u0301e", 0, {}},
    };
    for (const EditCase &c : cases) {
        // A fresh menu for each case, so no text, caret or selection carries over.
        QPointer<BrandMenuController> menu = typingMenu();
        typeText(menu, c.start);
        for (const MenuKey &k : c.keys)
            menu->handleKey(k);
        EXPECT_EQ(menu->typed(), c.text) << c.name;
        EXPECT_EQ(menu->typedCaret(), c.caret) << c.name;
        EXPECT_EQ(menu->typedAnchor(), c.anchor) << c.name;
        // None of these keys may end the typing, not even the Ctrl ones that the editor knows.
        EXPECT_EQ(menu->typingIndex(), 1) << c.name;
    }
}

TEST_F(MenuKeys, LimitCutsTypingAndPasting)
{
    QPointer<BrandMenuController> menu = typingMenu(4);
    // The fifth and sixth letters are dropped one by one, and the caret stays behind the fourth.
    typeText(menu, "abcdef");
    EXPECT_EQ(menu->typed(), "abcd");
    EXPECT_EQ(menu->typedCaret(), 4);
    QGuiApplication::clipboard()->setText("xyz");
    menu->handleKey(key(Qt::Key_V, Qt::ControlModifier));
    EXPECT_EQ(menu->typed(), "abcd") << "a paste into a full field changes nothing";
    menu->handleKey(key(Qt::Key_Home));
    menu->handleKey(key(Qt::Key_Delete));
    menu->handleKey(key(Qt::Key_Delete));
    menu->handleKey(key(Qt::Key_V, Qt::ControlModifier));
    // The paste goes in whole at the caret and the result is then cut to the limit: "xyz" before
    // "cd" makes "xyzcd", cut to "xyzc". The end of the old text gives way, not the pasted part,
    // and the caret lands after what was pasted.
    EXPECT_EQ(menu->typed(), "xyzc");
    EXPECT_EQ(menu->typedCaret(), 3);
}

// Pasted text goes through the same filter as typed text: line breaks become spaces and
// control or format characters (NUL, tabs, bidi overrides) never reach a name.
TEST_F(MenuKeys, PasteIsFilteredLikeTyping)
{
    struct Case
    {
        const char *name;
        QString clipboard;
        QString expected;
    } cases[] = {
        {"line feed", "one\ntwo", "one two"},
        {"carriage return and line feed", "one\r\ntwo", "one  two"},
        {"NUL", QStringLiteral("Ver") + QChar(0) + QStringLiteral("se"), "Verse"},
        {"tab", "Bridge\t2", "Bridge2"},
        {"bidi override", QStringLiteral("\u202Eorohc"), "orohc"},
        {"zero width joiner and function keys", QStringLiteral("Ho\u200Dok\uF700"), "Hook"},
        {"long text cut at the limit", QString(40, QLatin1Char('a')), QString(24, QLatin1Char('a'))},
    };
    // Each line break character becomes its own space, so a carriage return with a line feed gives
    // two. A tab is removed rather than turned into a space, although the find field accepts one.
    for (const Case &c : cases) {
        QPointer<BrandMenuController> menu = typingMenu();
        QGuiApplication::clipboard()->setText(c.clipboard);
        menu->handleKey(key(Qt::Key_V, Qt::ControlModifier));
        EXPECT_EQ(menu->typed(), c.expected) << c.name;
        // A second check that does not rest on the expected strings having been written correctly.
        EXPECT_FALSE(hasControlCharacters(menu->typed())) << c.name;
    }
}

TEST_F(MenuKeys, CopyAndCut)
{
    QPointer<BrandMenuController> menu = typingMenu();
    typeText(menu, "Verse");
    // A known text, so that a copy with nothing selected would show up as a change.
    QGuiApplication::clipboard()->setText("before");
    menu->handleKey(key(Qt::Key_C, Qt::ControlModifier));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before") << "no selection: the clipboard is left alone";
    menu->handleKey(key(Qt::Key_Left, Qt::ShiftModifier));
    menu->handleKey(key(Qt::Key_Left, Qt::ShiftModifier));
    menu->handleKey(key(Qt::Key_X, Qt::ControlModifier));
    // The two Shift-Lefts moved the caret from 5 to 3, which selects "se". Cut must fill the
    // clipboard and also remove the text.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "se");
    EXPECT_EQ(menu->typed(), "Ver");
    menu->handleKey(key(Qt::Key_Q, Qt::ControlModifier));
    EXPECT_TRUE(menu->closed()) << "any other Ctrl key closes the menu";
    // Closing the menu this way throws the typed text away; it does not commit it.
    EXPECT_TRUE(saved.isEmpty());
}

TEST_F(MenuKeys, CommitTrimsAndRefusesBlankText)
{
    QPointer<BrandMenuController> menu = typingMenu();
    typeText(menu, "   ");
    menu->handleKey(key(Qt::Key_Return));
    EXPECT_FALSE(menu->closed()) << "blank text commits nothing";
    EXPECT_EQ(menu->typingIndex(), 1);
    // Selects the three blanks, so the first character typed next replaces them instead of being
    // added after them.
    menu->handleKey(key(Qt::Key_A, Qt::ControlModifier));
    typeText(menu, "  Chorus  ");
    menu->handleKey(key(Qt::Key_Return));
    // Spaces at both ends are removed on commit, not while typing, and the refused Return above
    // has left no entry.
    EXPECT_EQ(saved, QStringList{"Chorus"});
    EXPECT_TRUE(log.contains(QStringLiteral("Brand menu closed: typed")));
    // The first menu closed on its commit, so Escape is tried in a new one.
    QPointer<BrandMenuController> again = typingMenu();
    typeText(again, "x");
    again->handleKey(key(Qt::Key_Escape));
    EXPECT_FALSE(again->closed()) << "Escape ends typing and keeps the menu";
    // A menu that is not taking text closes on Escape, so leaving from a text row takes two
    // presses.
    EXPECT_FALSE(again->typingIndex());
}

} // namespace
} // namespace vellory::test
