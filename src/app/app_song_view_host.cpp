/*
 * Answers a page's song cards through shared helpers and the app model, filing each card's drop
 * target under the page given at construction.
 */
#include "app/app_song_view_host.h"

#include "app/import_views.h"
#include "app/menu_bar_state.h"
#include "app/page_guard.h"
#include "app/wording.h"
#include "model/app_model.h"
#include "model/windows/windows_model.h"

namespace vellory {

QString AppSongViewHost::dayRange(const QDateTime &from, const QDateTime &to) const { return dayRangeText(from, to); }

void AppSongViewHost::takeDrops(QWidget *card, const QUuid &songID, double radius)
{
    makeOutsideDropCard(m_model.windows().outsideDrop(), card, songID, radius, m_page);
}

// The qualifier reaches the free function, which this member's name would otherwise hide.
bool AppSongViewHost::inputBlocked() const { return vellory::inputBlocked(m_model); }
bool AppSongViewHost::typing() const { return isTypingInTextField(); }

} // namespace vellory
