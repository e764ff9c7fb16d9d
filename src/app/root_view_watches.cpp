#include "app/root_view_watches.h"

#include "app/sheet_window.h"
#include "app/shell_model.h"
#include "platform/clock.h"

#include <QWidget>

namespace vellory {

namespace {
constexpr qint64 kPickToFinishWaitMs = 700;
}

RootViewWatches::RootViewWatches(ShellModel *model, QWidget *host) : QObject(host), m_model(model), m_host(host) {}

RootViewWatches::~RootViewWatches()
{
    if (m_pendingAsk)
        Clock::shared().cancel(*m_pendingAsk);
}

void RootViewWatches::follow()
{
    if (!m_model)
        return;
    const std::optional<QString> playing = m_model->playingMemoID();
    const bool stale = m_model->helpFinishPanelStale();
    const bool due = m_model->pickToFinishDue();
    if (m_first) {
        m_first = false;
        m_playing = playing;
        m_stale = stale;
        m_due = due;
        // This watch runs for the first value too.
        dueChanged(due);
        syncSheet();
        return;
    }
    if (playing != m_playing) {
        m_playing = playing;
        if (playing && m_model->isHearing())
            m_model->stopHearing();
    }
    if (stale != m_stale) {
        m_stale = stale;
        if (stale)
            m_model->setDetail(std::nullopt);
    }
    if (m_model && due != m_due) {
        m_due = due;
        dueChanged(due);
    }
    syncSheet();
}

void RootViewWatches::dueChanged(bool due)
{
    // A wait cut short by a change still asks: the model's own second check decides.
    if (m_pendingAsk) {
        Clock::shared().cancel(*m_pendingAsk);
        m_pendingAsk.reset();
        if (m_model)
            m_model->showPickToFinishIfDue();
    }
    if (!due)
        return;
    m_pendingAsk = Clock::shared().schedule(kPickToFinishWaitMs, [this] {
        m_pendingAsk.reset();
        if (m_model)
            m_model->showPickToFinishIfDue();
    }, this);
}

void RootViewWatches::syncSheet()
{
    if (!m_model)
        return;
    const bool wanted = m_model->pickToFinishShowing();
    if (wanted && !m_sheet && m_host->isVisible()) {
        m_sheet = new SheetWindow(QStringLiteral("PickToFinishCard"), true, m_host->window());
        m_sheet->setAttribute(Qt::WA_DeleteOnClose);
        // Closing the sheet by any means clears the flag.
        connect(m_sheet.data(), &QDialog::finished, this, [this] {
            if (m_model)
                m_model->setPickToFinishShowing(false);
        });
        m_sheet->open();
    } else if (!wanted) {
        closeSheetQuietly(m_sheet, this);
    }
}

} // namespace vellory
