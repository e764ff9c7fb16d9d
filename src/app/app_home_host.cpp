/*
 * Answers the Home page by forwarding each question to the app's free functions or to a part of
 * AppModel. It holds only a reference to the model, which therefore has to outlive it.
 */
#include "app/app_home_host.h"

#include "app/connections_pages.h"
#include "app/import_views.h"
#include "app/memo_menu.h"
#include "app/page_guard.h"
#include "app/wording.h"
#include "model/app_model.h"
#include "model/page_key.h"
#include "model/playing/playing_model.h"
#include "model/tour/tour_state.h"
#include "model/windows/windows_model.h"

namespace vellory {

// The vellory:: prefix is needed in these wrappers: without it the name would find the member
// itself, and this call would recurse without end.
QString AppHomeHost::dayText(const QDateTime &date) const { return vellory::dayText(date); }
QString AppHomeHost::clockText(std::optional<double> seconds) const { return vellory::clockText(seconds); }
QString AppHomeHost::waitingMemosText(qint64 count) const { return vellory::waitingMemosText(count); }

void AppHomeHost::takeDrops(QWidget *card, const QUuid &songID, double radius)
{
    makeOutsideDropCard(m_model.windows().outsideDrop(), card, songID, radius, PageKey::home());
}

BrandMenuItems AppHomeHost::memoMenuItems(const Memo &memo)
{
    return vellory::memoMenuItems(m_model, memo, std::nullopt, true);
}

bool AppHomeHost::canHearAsSong(const QUuid &songID) const
{
    // Only asks whether there are steps to play; nothing starts until hearAsSong.
    return m_model.playing().hearAsSongSteps(songID).has_value();
}

void AppHomeHost::hearAsSong(const QUuid &songID) { m_model.playing().hearAsSong(songID); }
QWidget *AppHomeHost::connectionCard(int index) { return makeHomeConnectionCard(m_model, index); }
void AppHomeHost::startTour() { m_model.tour().start(m_model); }
bool AppHomeHost::inputBlocked() const { return vellory::inputBlocked(m_model); }

} // namespace vellory
