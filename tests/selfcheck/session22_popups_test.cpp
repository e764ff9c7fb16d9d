// The popups check's readings: which sheet a window shows, the question sheet's width rule,
// the message boxes that count against it and the menu's red rows.
#include "app/sheet_window.h"
#include "selfcheck/session22/popups_check.h"

#include <QMessageBox>
#include <gtest/gtest.h>

namespace vellory {
namespace {

// The width has to lie less than one point from 420: 419.1 and 420.9 pass, while 421, exactly one
// point off, fails. A missing width fails too, and so does a message box in the list, even when
// the width is right.
TEST(Session22Popups, AQuestionIsTheAppsSheetOnlyAtItsWidthWithNoMessageBoxUp)
{
    const struct
    {
        std::optional<double> width;
        QStringList alerts;
        bool holds;
    } cases[] = {
        {420, {}, true},
        {420.9, {}, true},
        {419.1, {}, true},
        {421, {}, false}, // another kind of sheet, or the scale not at 1
        {360, {}, false},
        {std::nullopt, {}, false}, // the question never came up
        {420, {"QMessageBox"}, false},
    };
    // A case without a width prints as -1 when it fails.
    for (const auto &c : cases)
        EXPECT_EQ(isAppQuestionSheet(c.width, c.alerts), c.holds) << c.width.value_or(-1);
}

TEST(Session22Popups, TheWindowsSheetIsItsOwnVisibleOneAndMessageBoxesAreCounted)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    QWidget other;
    other.show();
    EXPECT_EQ(attachedSheet(&window), nullptr);
    EXPECT_EQ(attachedSheet(nullptr), nullptr);

    // The content is fixed at 420 wide so that the sheet around it meets the width rule once it is
    // shown.
    auto *content = new QWidget;
    content->setFixedSize(420, 160);
    // Declared after the window, so it is destroyed first, while the window it is attached to
    // still exists.
    SheetWindow sheet(QStringLiteral("QuestionSheet"), content, true, &window);
    EXPECT_EQ(attachedSheet(&window), nullptr) << "not shown yet";
    sheet.show();
    EXPECT_EQ(attachedSheet(&window), &sheet);
    EXPECT_EQ(attachedSheet(&other), nullptr) << "another window's sheet is not this one's";
    EXPECT_TRUE(showsAppQuestionSheet(&window));

    // The box only counts while it is visible, and it is listed by its class name. With it up, the
    // same 420 wide sheet no longer counts as the app's question.
    QMessageBox box;
    box.setText(QStringLiteral("a question"));
    EXPECT_TRUE(visibleAlertWindows().isEmpty());
    box.show();
    EXPECT_EQ(visibleAlertWindows(), QStringList{"QMessageBox"});
    EXPECT_FALSE(showsAppQuestionSheet(&window));
    // The box goes first, so the last check can only fail to hold because the sheet is hidden.
    box.hide();
    sheet.hide();
    EXPECT_FALSE(showsAppQuestionSheet(&window));
}

TEST(Session22Popups, RedRowsAreTheDestructiveOnesInOrder)
{
    // Only the title and the destructive flag matter here, so the row has no icon and an action
    // that does nothing.
    const auto row = [](const char *title, bool destructive) {
        BrandMenuItem item = BrandMenuItem::action(QString::fromUtf8(title), BrandIcon::none(), [] {});
        item.destructive = destructive;
        return item;
    };
    EXPECT_EQ(redRowTitles({row("Rename", false), BrandMenuItem::divider(), row("Remove from Vellory", true)}),
              QStringList{"Remove from Vellory"});
    EXPECT_EQ(redRowTitles({row("Remove from Vellory", true), row("Delete", true)}),
              QStringList({"Remove from Vellory", "Delete"}));
    EXPECT_TRUE(redRowTitles({row("Rename", false)}).isEmpty());
}

} // namespace
} // namespace vellory
