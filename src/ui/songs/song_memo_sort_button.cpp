/*
 * Offers one song's memo order as a menu button, with a Clear button before it when the order
 * isn't the song's own. Choosing or clearing only writes to the shared sorts; their change signal
 * then runs rebuild(), which throws both buttons away and makes them anew from the stored order.
 * Pointers from clearButton() and menuButton() therefore last only until the next rebuild.
 */
#include "ui/songs/song_memo_sort_button.h"

#include "model/song_memo_sorts.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/menus/menu_entry.h"

#include <QHBoxLayout>

namespace vellory {

SongMemoSortButton::SongMemoSortButton(SongMemoSorts &sorts, const QUuid &songID, QWidget *parent)
    : QWidget(parent), m_sorts(sorts), m_songID(songID)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(8 * interfaceScale()));
    connect(&m_sorts, &SongMemoSorts::sortsChanged, this, &SongMemoSortButton::rebuild);
    rebuild();
}

void SongMemoSortButton::rebuild()
{
    // The cast relies on the constructor having installed a QHBoxLayout; another layout type there
    // needs a change here.
    auto *row = static_cast<QHBoxLayout *>(layout());
    const SongMemoSort current = m_sorts.sort(m_songID);
    // Must be read before the menu button is deleted; its replacement takes the focus back at the
    // end, so keyboard use carries on.
    const bool hadFocus = m_menu && m_menu->hasFocus();
    delete m_clear;
    // Clear isn't always made again, so the pointer is emptied at once; m_menu is always assigned
    // below.
    m_clear = nullptr;
    delete m_menu;
    // The callbacks hold this copy and a pointer to the sorts, so they don't read this widget's
    // members.
    const QUuid id = m_songID;
    if (current != SongMemoSort::myOrder) {
        m_clear = new BrandButton(QStringLiteral("Clear"), BrandButton::Style::secondary, true, this);
        m_clear->setToolTip(QStringLiteral("Back to your own order"));
        filmMark(m_clear, "sort:song:clear");
        connect(m_clear, &QAbstractButton::clicked, this,
                [sorts = &m_sorts, id] { sorts->setSort(SongMemoSort::myOrder, id); });
        row->addWidget(m_clear);
    }
    const QString title = current == SongMemoSort::myOrder ? QStringLiteral("Sort")
                                                           : QStringLiteral("Sort: ") + storedText(current);
    const auto items = [sorts = &m_sorts, id] {
        BrandMenuItems rows;
        // Read when the menu asks for its rows, so the checkmark follows the order stored at that
        // moment.
        const SongMemoSort now = sorts->sort(id);
        for (const SongMemoSort sort : allSongMemoSorts()) {
            BrandMenuItem item;
            item.title = storedText(sort);
            item.icon = BrandIcon::symbol(sort == now ? QStringLiteral("checkmark") : QStringLiteral("circle.dotted"),
                                          IconMove::pop);
            item.kind = BrandMenuItem::Action{[sorts, id, sort] { sorts->setSort(sort, id); }};
            rows.append(item);
        }
        return rows;
    };
    m_menu = new BrandMenuButton(title, QStringLiteral("Order the memos inside each section"), items,
                                 QStringLiteral("Sort memos in this song, ") + storedText(current),
                                 QStringLiteral("sort:song"), this);
    row->addWidget(m_menu);
    if (hadFocus)
        m_menu->setFocus();
}

} // namespace vellory
