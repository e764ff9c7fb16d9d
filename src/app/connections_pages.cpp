#include "app/connections_pages.h"

#include "app/event_hub.h"
#include "app/page_guard.h"
#include "app/wording.h"
#include "model/app_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/navigation/navigation_model.h"
#include "model/relations/relations_model.h"
#include "model/connections/connections_model.h"
#include "ui/connections/connection_card.h"
#include "ui/connections/connections_intro.h"
#include "ui/connections/connections_page.h"
#include "ui/connections/sounds_page.h"
#include "ui/panels/mini_memo_row.h"
#include "model/tour/tour_state.h"

#include <QKeyEvent>
#include <QPointer>

namespace vellory {

namespace {

// The intro state whose close Return, Enter and Escape reach: the one of the model whose
// pages were made last (the running app has one model).
QPointer<IntroState> &keyHoldIntro()
{
    static QPointer<IntroState> intro;
    return intro;
}

// Once for each model: the intro that holds the window is the page guard's popup.
void wireIntroHold(AppModel &model)
{
    IntroState &state = model.navigation().intro();
    if (keyHoldIntro() == &state)
        return;
    holdKeysBehind(state);
    QObject::connect(&state, &IntroState::changed, &state, [&state] {
        IntroPopup &popup = introPopup();
        popup.up = state.kindUp.has_value();
        popup.frame = state.cardFrame;
        popup.outsideClick = state.close;
    });
    state.tourRunning = [tour = &model.tour()] { return tour->running(); };
    EventHub::shared().install(QStringLiteral("connectionsIntroKeys"), introHoldsKey);
}

} // namespace

MemoRowMaker connectionsMemoRow(AppModel &model)
{
    return [&model](const QString &memoID, std::optional<double> from) -> QWidget * {
        PanelTexts texts;
        texts.clock = [](std::optional<double> seconds) { return clockText(seconds); };
        texts.dateTime = [](const QDateTime &date) { return dateTimeText(date); };
        return new MiniMemoRow(model, memoID, from, std::move(texts));
    };
}

void holdKeysBehind(IntroState &intro) { keyHoldIntro() = &intro; }

bool introHoldsKey(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    if (!keyHoldIntro())
        return false;
    IntroState &intro = *keyHoldIntro();
    if (!intro.kindUp)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (event->type() == QEvent::KeyPress && intro.close
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
        intro.close();
        return true;
    }
    // Every other key stays off the page behind the popup (a focused button would take Space
    // as a click); the popup's own widgets and other windows still get theirs.
    auto *widget = watched && watched->isWidgetType() ? static_cast<QWidget *>(watched) : nullptr;
    if (!widget || !widget->window()->objectName().contains(QLatin1String("main")))
        return false;
    for (QWidget *up = widget; up; up = up->parentWidget())
        if (qobject_cast<ConnectionsIntro *>(up))
            return false;
    return true;
}

QWidget *makeConnectionsPage(AppModel &model)
{
    wireIntroHold(model);
    auto *page = new ConnectionsView(model, connectionsMemoRow(model));
    // A corner card held back while either intro was up gets its chance.
    QObject::connect(&model.navigation().intro(), &IntroState::followUpDue, page, [&model] { model.cornerCards().showWaitingCornerCard(); });
    return page;
}

QWidget *makeHomeConnectionCard(AppModel &model, int index)
{
    const QList<Connection> shown = model.relations().connections().shownConnections();
    if (index < 0 || index >= shown.size())
        return nullptr;
    return new ConnectionCard(model, shown[index], std::nullopt, false, std::nullopt, connectionsMemoRow(model));
}

QWidget *makeSoundsPage(AppModel &model)
{
    wireIntroHold(model);
    return new HeardView(model);
}

} // namespace vellory
