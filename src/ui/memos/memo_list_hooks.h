#pragma once
// What the memo lists need of the app shell, which the ui folder cannot reach itself: the
// app's wording of lengths and dates, the memo's right-click rows, and the two tests the
// keys ask. The root view fills every member; tests fill them with plain stand-ins.
#include "library/memo.h"
#include "ui/menus/brand_menu_item.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

namespace vellory {

struct MemoListHooks
{
    std::function<QString(std::optional<double> seconds)> clockText;
    std::function<QString(const QDateTime &date)> dateTimeText;
    // The rows of a memo's right-click menu on the list of `song` (none on the All page).
    std::function<BrandMenuItems(const Memo &memo, const std::optional<QUuid> &song)> memoMenu;
    std::function<bool()> inputBlocked; // a sheet, a window in front, a popover or a menu covers the page
    std::function<bool()> typing;       // a text field has the keyboard
    // The snippet shelf that ends a song's list, made for `songID` on `parent`; unset: none.
    std::function<QWidget *(const QUuid &songID, QWidget *parent)> snippetShelf;
    // Whether the song's page has a shelf at all; unset: whenever snippetShelf is set.
    std::function<bool(const QUuid &songID)> showsSnippetShelf;
};

} // namespace vellory
