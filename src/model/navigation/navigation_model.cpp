// Going to a tab past the memo screen, the sheets of the app menus, what covers the main
// window, and the side panel of a narrow window.
#include "model/navigation/navigation_model.h"

#include "model/clock_sleep.h"

#include <QPointer>
#include <qcoro/qcorotask.h>

namespace vellory {

namespace {
constexpr qint64 kMemoScreenCutClearsAfterMs = 1000;
constexpr qint64 kNarrowPanelClosesMs = 350;
} // namespace

NavigationModel::NavigationModel(Clock &clock, NavigationLinks &links, QObject *parent)
    : QObject(parent), m_clock(clock), m_links(links)
{
}

void NavigationModel::showTab(AppTab tab)
{
    if (!m_links.memoScreenUp()) {
        m_links.setTab(tab);
        return;
    }
    const PageKey before = m_links.currentPage();
    // Marked before the tab moves: the pages follow the tab in the same change and must
    // already know to cut, or the top bar shows the new tab over the memo screen for a frame.
    const bool wasCut = m_memoScreenCut;
    m_memoScreenCut = true;
    const int token = ++m_memoScreenCutAsked;
    m_links.setTab(tab);
    if (m_links.currentPage() == before) {
        m_memoScreenCut = wasCut;
        leaveMemoScreen(false);
        return;
    }
    if (m_memoScreenCut && m_links.memoScreenUp())
        cutMemoScreen(token);
}

QCoro::Task<> NavigationModel::cutMemoScreen(int token)
{
    QPointer<NavigationModel> self(this);
    const ClockSleep pauseCutAfterMs{m_clock, memoScreenCutAfterMs, this};
    co_await pauseCutAfterMs;
    if (!self || !m_memoScreenCut || m_memoScreenCutAsked != token)
        co_return;
    if (m_links.memoScreenUp())
        takeDownAtOnce();
    const ClockSleep pauseCutClearsAfterMs{m_clock, kMemoScreenCutClearsAfterMs, this};
    co_await pauseCutClearsAfterMs;
    if (self && m_memoScreenCutAsked == token)
        m_memoScreenCut = false;
}

void NavigationModel::closeMemoScreen()
{
    if (m_links.memoScreenUp())
        m_links.takeDownMemoScreen();
}

void NavigationModel::leaveMemoScreen(bool keepCut)
{
    if (!keepCut)
        m_memoScreenCut = false;
    if (m_links.memoScreenUp())
        takeDownAtOnce();
}

void NavigationModel::takeDownAtOnce()
{
    emit memoScreenLeavingAtOnce();
    m_links.takeDownMemoScreen();
}

bool NavigationModel::closePanelIfNarrow(std::function<void()> then)
{
    if (!m_narrowWindow || !m_links.panelOpen())
        return false;
    m_links.closePanel();
    runAfterPanelCloses(std::move(then));
    return true;
}

QCoro::Task<> NavigationModel::runAfterPanelCloses(std::function<void()> action)
{
    const ClockSleep pausePanelClosesMs{m_clock, kNarrowPanelClosesMs, this};
    co_await pausePanelClosesMs;
    if (action)
        action();
}

} // namespace vellory
