#include "app/connections_pages.h"

#include "app/event_hub.h"
#include "app/page_guard.h"
#include "app/placeholder.h"
#include "ui/connections/connections_intro.h"
#include "ui/connections/connections_page.h"
#include "ui/connections/sounds_page.h"

#include <QKeyEvent>

namespace vellory {

namespace {

// Once for the process: the intro that holds the window is the page guard's popup.
void wireIntroHold()
{
    static bool wired = false;
    if (wired)
        return;
    wired = true;
    IntroState &state = IntroState::shared();
    QObject::connect(&state, &IntroState::changed, &state, [&state] {
        IntroPopup &popup = introPopup();
        popup.up = state.kindUp.has_value();
        popup.frame = state.cardFrame;
        popup.outsideClick = state.close;
    });
    QObject::connect(&state, &IntroState::followUpDue, &state,
                     [] { notBuiltYet(QStringLiteral("Corner cards held back while an intro is open")); });
    EventHub::shared().install(QStringLiteral("connectionsIntroKeys"), [](QObject *, QEvent *event) {
        if (event->type() != QEvent::KeyPress)
            return false;
        IntroState &intro = IntroState::shared();
        if (!intro.kindUp || !intro.close)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape)
            return false;
        intro.close();
        return true;
    });
}

// The small memo row of the song pages stands in as a named placeholder until it lands.
QWidget *connectionsMemoRow(const QString &memoID, std::optional<double>)
{
    auto *row = new Placeholder(QStringLiteral("MiniMemoRow"), QSize(320, 46));
    row->setAccessibleName(memoID);
    return row;
}

} // namespace

QWidget *makeConnectionsPage(AppModel &model)
{
    wireIntroHold();
    return new ConnectionsView(model, connectionsMemoRow);
}

QWidget *makeSoundsPage(AppModel &model)
{
    wireIntroHold();
    return new HeardView(model);
}

} // namespace vellory
