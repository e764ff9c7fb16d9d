// When a corner card shows or waits, and the moments a waiting card gets its chance.
#include "model/cornercards/corner_cards_model.h"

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

CornerCardsModel::CornerCardsModel(Clock &clock, Defaults &defaults, SongsModel &songs, CornerCardsLinks &links,
                                   QObject *parent)
    : QObject(parent), m_clock(clock), m_defaults(defaults), m_songs(songs), m_links(links)
{
}

void CornerCardsModel::setCornerCard(const std::optional<CornerCard> &value)
{
    setIfChanged(this, m_cornerCard, value, &CornerCardsModel::cornerCardChanged);
    // Written when a done card is set to show, not while one is waiting; clearing the card leaves
    // the flag alone.
    if (value && value->kind == CornerCard::Kind::done)
        m_defaults.setValue(QStringLiteral("doneMomentShown"), true);
}

bool CornerCardsModel::cornerCardCanShow() const
{
    return m_links.applicationActive() && !m_cornerCard && m_links.screen() == Screen::songs
           && !m_links.pageCovered() && !m_links.introUp();
}

void CornerCardsModel::showCornerCard(const CornerCard &card)
{
    if (cornerCardCanShow()) {
        // Written only when a connections card really shows.
        if (card.kind == CornerCard::Kind::connections)
            m_defaults.setValue(QStringLiteral("connectionsNudged"), true);
        setCornerCard(card);
        return;
    }
    // With a connections card waiting, a done card replaces it; with a done card waiting, a
    // connections card is dropped and "connectionsNudged" stays unwritten.
    if (card.kind == CornerCard::Kind::done || !m_cornerCardWaiting)
        m_cornerCardWaiting = card;
}

void CornerCardsModel::showWaitingCornerCard()
{
    if (!m_cornerCardWaiting || !cornerCardCanShow())
        return;
    const CornerCard card = *m_cornerCardWaiting;
    // Emptied before showing, so a card that starts waiting while this one is shown is not wiped
    // out.
    m_cornerCardWaiting.reset();
    showCornerCard(card);
}

void CornerCardsModel::dismissCornerCard()
{
    // The card has to go first, since none can show while another is up. If the pages are still
    // covered after the 2 s, the held card simply keeps waiting.
    setCornerCard(std::nullopt);
    m_clock.schedule(kCornerAfterDismissMs, [this] { showWaitingCornerCard(); }, this);
    m_links.showWhatHappened();
}

void CornerCardsModel::startWatchingUse()
{
    if (m_watchingUse)
        return;
    // Set before connecting, so repeated calls cannot connect twice and schedule two chances per
    // activation.
    m_watchingUse = true;
    // Only a GUI application has the signal; a plain core one never comes to the front.
    QObject *app = QCoreApplication::instance();
    // Looked up by name, so this code needs only the core application class; -1 means there is
    // nothing to connect.
    const int signal = app ? app->metaObject()->indexOfSignal("applicationStateChanged(Qt::ApplicationState)") : -1;
    // The slot is found by its text signature, so renaming it or changing its parameter breaks
    // this at run time, not when compiling.
    if (signal >= 0)
        connect(app, app->metaObject()->method(signal), this,
                metaObject()->method(metaObject()->indexOfSlot("useActivated(Qt::ApplicationState)")));
}

void CornerCardsModel::useActivated(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive)
        return;
    // Whether the card may show is decided when the wait ends, so an app that has left the front
    // by then keeps it waiting.
    m_clock.schedule(kCornerAfterActiveMs, [self = QPointer<CornerCardsModel>(this)] {
        if (self)
            self->showWaitingCornerCard();
    }, this);
}

} // namespace vellory
