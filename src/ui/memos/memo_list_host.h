#pragma once
// What the memo lists ask of the app shell, which the ui folder cannot reach itself: the
// app's wording of lengths and dates, the memo's right-click rows, the two tests the keys
// ask and the snippet shelf that ends a song's list. The shell answers; the lists and their
// cards keep a reference to it.
#include "library/memo.h"
#include "ui/menus/brand_menu_item.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <QWidget>
#include <optional>

namespace vellory {

class MemoListHost
{
public:
    virtual ~MemoListHost() = default;
    virtual QString clockText(std::optional<double> seconds) const = 0; // "1:05", an en dash for none
    virtual QString dateTimeText(const QDateTime &date) const = 0;      // "5 Mar, 2:07 pm"
    // The rows of a memo's right-click menu on the list of `song` (none on the All page).
    virtual BrandMenuItems memoMenu(const Memo &memo, const std::optional<QUuid> &song) = 0;
    virtual bool inputBlocked() const = 0; // a sheet, a window in front, a popover or a menu covers the page
    virtual bool typing() const = 0;       // a text field has the keyboard
    // Whether the song's page ends with a snippet shelf, and that shelf made for `songID` on `parent`.
    virtual bool showsSnippetShelf(const QUuid &songID) const = 0;
    virtual QWidget *snippetShelf(const QUuid &songID, QWidget *parent) = 0;
};

} // namespace vellory
