// When a corner card shows or waits, and the moments a waiting card gets its chance.
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QPointer>

namespace vellory {
namespace {
constexpr qint64 kCornerAfterDismissMs = 2000;
constexpr qint64 kCornerAfterActiveMs = 600;
} // namespace

bool AppModel::cornerCardCanShow() const
{
    const bool active = !m_firstRunHooks.applicationActive || m_firstRunHooks.applicationActive();
    return active && !m_cornerCard && m_screen == Screen::songs && !pageCovered() && !m_navigation->introUp();
}

void AppModel::showCornerCard(const CornerCard &card)
{
    if (cornerCardCanShow()) {
        // Written only when a connections card really shows.
        if (card.kind == CornerCard::Kind::connections)
            m_defaults.setValue(QStringLiteral("connectionsNudged"), true);
        setCornerCard(card);
        return;
    }
    if (card.kind == CornerCard::Kind::done || !m_cornerCardWaiting)
        m_cornerCardWaiting = card;
}

void AppModel::showWaitingCornerCard()
{
    if (!m_cornerCardWaiting || !cornerCardCanShow())
        return;
    const CornerCard card = *m_cornerCardWaiting;
    m_cornerCardWaiting.reset();
    showCornerCard(card);
}

void AppModel::dismissCornerCard()
{
    setCornerCard(std::nullopt);
    m_clock.schedule(kCornerAfterDismissMs, [this] { showWaitingCornerCard(); }, this);
    setShowingWhatHappened(true);
}

void AppModel::startWatchingUse()
{
    if (m_watchingUse)
        return;
    m_watchingUse = true;
    // Only a GUI application has the signal; a plain core one never comes to the front.
    QObject *app = QCoreApplication::instance();
    const int signal = app ? app->metaObject()->indexOfSignal("applicationStateChanged(Qt::ApplicationState)") : -1;
    if (signal >= 0)
        connect(app, app->metaObject()->method(signal), this,
                metaObject()->method(metaObject()->indexOfSlot("useActivated(Qt::ApplicationState)")));
}

void AppModel::useActivated(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive)
        return;
    m_clock.schedule(kCornerAfterActiveMs, [self = QPointer<AppModel>(this)] {
        if (self)
            self->showWaitingCornerCard();
    }, this);
}

} // namespace vellory
