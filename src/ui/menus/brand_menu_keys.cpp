// Keys while a menu is open: moving the lit row, side menus, the row editor and find.
#include "ui/menus/brand_menu_controller.h"

#include "platform/assert_main_thread.h"
#include "ui/menus/brand_menu_panel.h"
#include "ui/menus/menu_pasteboard.h"
#include "ui/menus/menu_text.h"

#include <algorithm>
#include <QGuiApplication>

namespace vellory {

// Answers false only when no menu is current or it has closed, or when the menu's own handler
// declines. An open menu swallows even the keys it has no use for.
bool BrandMenuController::handleKeyIfOpen(const MenuKey &key)
{
    BrandMenuController *menu = current();
    if (!menu || menu->m_closed)
        return false;
    return menu->handleKey(key);
}

// An open side menu does not take the arrows by itself: the keyboard must have moved into it or
// one of its rows must be lit.
bool BrandMenuController::keysOnSub() const { return m_subParent && m_subPanel && (m_keyboardInSub || m_subHighlight); }

// Steps through the selectable rows only, so dividers and disabled rows are jumped, and stops at
// the ends without wrapping. With rows 0, 2 and 5 selectable, a step of 1 from 2 gives 5, and one
// more stays at 5. When current is empty or not selectable, going down starts at the first and
// going up at the last. No selectable row gives nullopt.
std::optional<int> BrandMenuController::nextSelectable(std::optional<int> current, int step, const BrandMenuItems &items)
{
    std::vector<int> selectable;
    for (int i = 0; i < items.size(); ++i)
        if (items[i].selectable())
            selectable.push_back(i);
    if (selectable.empty())
        return std::nullopt;
    if (current) {
        const auto it = std::find(selectable.begin(), selectable.end(), *current);
        if (it != selectable.end()) {
            const int p = int(it - selectable.begin()) + step;
            return selectable[std::clamp(p, 0, int(selectable.size()) - 1)];
        }
    }
    return step < 1 ? selectable.back() : selectable.front();
}

bool BrandMenuController::handleKey(const MenuKey &key)
{
    assertMainThread();
    // The row editor comes before the Ctrl test, or Ctrl+A and Ctrl+V would close the menu instead
    // of editing the text.
    if (m_typingIndex)
        return handleTypingKey(key);
    if (key.modifiers & Qt::ControlModifier) {
        close(true, QStringLiteral("command key"));
        return true;
    }
    m_keysHandled.push_back(key.key);
    const bool onSub = keysOnSub();
    switch (key.key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (onSub && m_subHighlight)
            pick(*m_subHighlight, true);
        else if (m_rootHighlight)
            pick(*m_rootHighlight, false);
        return true;
    case Qt::Key_Escape:
        close(true, QStringLiteral("Esc"));
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up: {
        const int step = key.key == Qt::Key_Down ? 1 : -1;
        if (onSub) {
            set(m_keyboardInSub, true);
            set(m_subHighlight, nextSelectable(m_subHighlight, step, subItems()));
            scrollToSubHighlight();
        } else {
            set(m_rootHighlight, nextSelectable(m_rootHighlight, step, m_rootItems));
            // An open side menu stays only while its own parent row is lit. With none open,
            // closeSub still runs whenever a root row is lit.
            const bool subOpen = m_subParent && m_subPanel;
            const bool keep = subOpen ? m_rootHighlight == m_subParent : !m_rootHighlight;
            if (!keep)
                closeSub();
        }
        return true;
    }
    case Qt::Key_Right:
        // openSub runs before subItems is read, and the empty current then lights the first
        // selectable row.
        if (!onSub && m_rootHighlight && m_rootItems[*m_rootHighlight].isSubmenu()) {
            openSub(*m_rootHighlight);
            set(m_keyboardInSub, true);
            set(m_subHighlight, nextSelectable(std::nullopt, 1, subItems()));
        }
        return true;
    case Qt::Key_Left:
        if (onSub) {
            // Copied before closeSub, so the parent row can be lit again whatever closing does to
            // m_subParent.
            const std::optional<int> parent = m_subParent;
            closeSub();
            set(m_rootHighlight, parent);
        }
        return true;
    default:
        break;
    }
    // From here on keys edit the find text, and without a find field they are swallowed.
    if (!subSearchable())
        return true;
    if (key.key == Qt::Key_Backspace) {
        if (!m_search.isEmpty()) {
            // Removes the last piece menuCharacters yields, which need not be a single QChar.
            QStringList chars = menuCharacters(m_search);
            chars.removeLast();
            set(m_search, chars.join(QString()));
        }
        searchChanged();
    } else if (!key.text.isEmpty() && !hasUnsearchableCharacters(key.text)) {
        set(m_search, QString(m_search + key.text));
        searchChanged();
    }
    return true;
}

// Gives the input row being edited. outOfList tells a typing position that no longer names an
// input row from there being no typing at all.
const BrandMenuItem *BrandMenuController::typingItem(bool &outOfList)
{
    outOfList = false;
    if (!m_typingLevel || !m_typingIndex)
        return nullptr;
    // Outlives the call, so a pointer into it stays usable after the return. A later call on the
    // same thread may refill it, so keep no pointer across calls.
    static thread_local BrandMenuItems storage;
    const BrandMenuItems &rows = levelItems(*m_typingLevel == Level::sub, storage);
    if (*m_typingIndex < 0 || *m_typingIndex >= rows.size() || !rows[*m_typingIndex].isInput()) {
        outOfList = true;
        return nullptr;
    }
    return &rows[*m_typingIndex];
}

// Answers 0 when no input row is being edited and for a negative limit; setTypedCharacters then
// cuts the text to nothing.
int BrandMenuController::typingLimit() const
{
    BrandMenuItems storage;
    if (!m_typingLevel || !m_typingIndex)
        return 0;
    const BrandMenuItems &rows = levelItems(*m_typingLevel == Level::sub, storage);
    if (*m_typingIndex < 0 || *m_typingIndex >= rows.size())
        return 0;
    if (const auto *input = std::get_if<BrandMenuItem::Input>(&rows[*m_typingIndex].kind))
        return std::max(input->limit, 0);
    return 0;
}

bool BrandMenuController::handleTypingKey(const MenuKey &key)
{
    bool outOfList = false;
    if (!m_typingLevel || !m_typingIndex)
        return false;
    // The edited row has gone or changed kind: typing ends and this key is used up.
    if (!typingItem(outOfList)) {
        endTyping();
        return true;
    }
    m_keysHandled.push_back(key.key);
    // m_typed holds one entry per character, so the caret counts entries and runs from 0 to count,
    // the place after the last one.
    const int count = int(m_typed.size());
    set(m_typedCaret, std::clamp(m_typedCaret, 0, count));
    const bool shift = key.modifiers & Qt::ShiftModifier;
    // Ctrl or Alt with an arrow or a delete key works by word, as line editors here do.
    const bool byWord = key.modifiers & (Qt::ControlModifier | Qt::AltModifier);
    const std::optional<std::pair<int, int>> sel = selection();
    switch (key.key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        commitTyping(QStringLiteral("typed"));
        return true;
    case Qt::Key_Escape:
        endTyping();
        return true;
    case Qt::Key_Home:
    case Qt::Key_Up:
        moveCaret(0, shift);
        return true;
    case Qt::Key_End:
    case Qt::Key_Down:
        moveCaret(count, shift);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const bool left = key.key == Qt::Key_Left;
        // A plain arrow collapses the selection to its edge without a further step: with 2 to 5
        // selected, Left lands on 2 and Right on 5.
        if (sel && !shift) {
            set(m_typedCaret, left ? sel->first : sel->second);
            set(m_typedAnchor, std::optional<int>());
            return true;
        }
        moveCaret(caretTarget(left, byWord), shift);
        return true;
    }
    case Qt::Key_Backspace:
        // A selection goes first and whole, whatever the modifiers; the word or single character
        // counts only without one.
        if (sel)
            deleteRange(sel->first, sel->second);
        else if (m_typedCaret > 0)
            deleteRange(byWord ? caretTarget(true, true) : m_typedCaret - 1, m_typedCaret);
        return true;
    case Qt::Key_Delete:
        if (sel)
            deleteRange(sel->first, sel->second);
        else if (m_typedCaret < count)
            deleteRange(m_typedCaret, byWord ? caretTarget(false, true) : m_typedCaret + 1);
        return true;
    default:
        break;
    }
    if (key.modifiers & Qt::ControlModifier) {
        // Stays 0 for keys outside A to Z, which then close the menu as the unused letters do.
        char letter = 0;
        if (key.key >= Qt::Key_A && key.key <= Qt::Key_Z)
            letter = char('a' + (key.key - Qt::Key_A));
        if (letter == 'a') {
            set(m_typedAnchor, std::optional<int>(0));
            set(m_typedCaret, count);
        } else if (letter == 'v') {
            const QString text = brandMenuPasteboard().text();
            if (!text.isNull())
                insertTyped(pastedMenuText(text));
        } else if (letter == 'c') {
            copySelection();
        } else if (letter == 'x') {
            if (sel) {
                // Copy before deleting, since deleteRange clears the selection that copySelection
                // reads.
                copySelection();
                deleteRange(sel->first, sel->second);
            }
        } else {
            close(true, QStringLiteral("command key"));
        }
        return true;
    }
    if (!key.text.isEmpty() && !hasControlCharacters(key.text))
        insertTyped(key.text);
    return true;
}

void BrandMenuController::copySelection()
{
    const std::optional<std::pair<int, int>> sel = selection();
    if (!sel)
        return;
    brandMenuPasteboard().setText(m_typed.mid(sel->first, sel->second - sel->first).join(QString()));
}

// The anchor is the fixed end and the caret the moving one, on either side of it. Anchor 5 with
// caret 2 gives (2, 5), and equal ends count as no selection.
std::optional<std::pair<int, int>> BrandMenuController::selection() const
{
    if (!m_typedAnchor || *m_typedAnchor == m_typedCaret)
        return std::nullopt;
    return std::pair(std::min(*m_typedAnchor, m_typedCaret), std::max(*m_typedAnchor, m_typedCaret));
}

// By word, it first crosses spaces and then the word beyond them. In "one two", left from 7 gives
// 4 and again gives 0; right from 0 gives 3, then 7. Only the plain space parts words.
int BrandMenuController::caretTarget(bool left, bool byWord) const
{
    const int count = int(m_typed.size());
    int c = m_typedCaret;
    if (!byWord)
        return left ? std::max(c - 1, 0) : std::min(c + 1, count);
    auto space = [&](int i) { return m_typed[i] == QStringLiteral(" "); };
    if (left) {
        while (c > 0 && space(c - 1))
            --c;
        while (c > 0 && !space(c - 1))
            --c;
    } else {
        while (c < count && space(c))
            ++c;
        while (c < count && !space(c))
            ++c;
    }
    return c;
}

void BrandMenuController::moveCaret(int target, bool extending)
{
    assertMainThread();
    if (extending) {
        // The first extending move pins the anchor where the caret stood; later ones keep it, so
        // the selection grows from there.
        if (!m_typedAnchor)
            set(m_typedAnchor, std::optional<int>(m_typedCaret));
    } else {
        set(m_typedAnchor, std::optional<int>());
    }
    set(m_typedCaret, target);
}

// Typing, pasting and deleting all end here, which keeps the text within the row's limit. The tail
// is what gets cut: at limit 5, putting X at caret 2 of "abcde" gives "abXcd" with the caret at 3.
// The selection is cleared even if the text stays the same.
void BrandMenuController::setTypedCharacters(QStringList chars, int caret)
{
    const int limit = typingLimit();
    if (chars.size() > limit)
        chars = chars.mid(0, limit);
    if (chars != m_typed) {
        m_typed = chars;
        emit changed();
    }
    set(m_typedCaret, std::min(int(chars.size()), caret));
    set(m_typedAnchor, std::optional<int>());
}

void BrandMenuController::deleteRange(int start, int end)
{
    // end is held to start or above, so a reversed range removes nothing.
    start = std::clamp(start, 0, int(m_typed.size()));
    end = std::clamp(end, start, int(m_typed.size()));
    QStringList chars = m_typed;
    chars.remove(start, end - start);
    setTypedCharacters(chars, start);
}

void BrandMenuController::insertTyped(const QString &text)
{
    assertMainThread();
    const std::optional<std::pair<int, int>> sel = selection();
    const int count = int(m_typed.size());
    // Without a selection start and end are equal, so the same splice serves both inserting and
    // replacing.
    const int start = sel ? sel->first : std::clamp(m_typedCaret, 0, count);
    const int end = sel ? sel->second : start;
    const QStringList inserted = menuCharacters(text);
    QStringList chars = m_typed.mid(0, start) + inserted + m_typed.mid(end);
    setTypedCharacters(chars, start + int(inserted.size()));
}

bool BrandMenuController::commitTyping(const QString &reason)
{
    assertMainThread();
    bool outOfList = false;
    const BrandMenuItem *item = typingItem(outOfList);
    if (!item)
        return false;
    const QString trimmed = trimSpacesAndTabs(typed());
    // Blank text is not saved and the editor stays open.
    if (trimmed.isEmpty())
        return false;
    // save is copied out and the text trimmed before close, because item points into a row list
    // that may not survive it. The callback runs after close.
    const auto save = std::get<BrandMenuItem::Input>(item->kind).save;
    close(true, reason);
    if (save)
        save(trimmed);
    return true;
}

void BrandMenuController::searchChanged()
{
    assertMainThread();
    set(m_subScroll, 0.0);
    set(m_keyboardInSub, true);
    const BrandMenuItems rows = subItems();
    // d is the first row past the first divider, or 0 without one. While searching, the first
    // selectable row from d on is lit, so with an action, a divider and a song, d is 2 and the
    // song lights. With an empty search or nothing selectable there, the first selectable row of
    // the whole list is used.
    int d = 0;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].isDivider()) {
            d = i + 1;
            break;
        }
    }
    std::optional<int> lit;
    if (!m_search.isEmpty()) {
        for (int i = d; i < rows.size() && !lit; ++i)
            if (rows[i].selectable())
                lit = i;
    }
    if (!lit)
        lit = nextSelectable(std::nullopt, 1, rows);
    set(m_subHighlight, lit);
}

void BrandMenuController::scrollToSubHighlight()
{
    assertMainThread();
    if (!subSearchable() || !m_subHighlight)
        return;
    const double s = scale();
    const double list = listHeight(true);
    const BrandMenuItems rows = subItems();
    double total = 0, top = 0;
    for (int i = 0; i < rows.size(); ++i) {
        if (i < *m_subHighlight)
            top += rows[i].rowHeight(s);
        total += rows[i].rowHeight(s);
    }
    double scroll = m_subScroll;
    // Scrolls only as far as needed. At scale 1, with a list 100 high and rows of 32, lighting row
    // 5 gives top 160, and 160 + 32 - 100 scrolls to 92, which sets the row on the bottom edge.
    if (scroll > top)
        scroll = top;
    if (top + 32 * s > scroll + list)
        scroll = top + 32 * s - list;
    // When all rows fit, the upper bound is 0 and the list does not scroll.
    scroll = std::min(std::max(scroll, 0.0), std::max(total - list, 0.0));
    set(m_subScroll, scroll);
}

} // namespace vellory
