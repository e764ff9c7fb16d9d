#include "app/root_view_watches.h"

#include "app/sheet_window.h"
#include "model/app_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/finish/finish_model.h"
#include "model/playing/playing_model.h"
#include "model/windows/windows_model.h"
#include "study/pick_to_finish.h"
#include "platform/clock.h"
#include "songs/songs_model.h"
#include "ui/design/tokens/song_colours.h"
#include "ui/finish/pick_to_finish_views.h"

#include <QWidget>

namespace vellory {

namespace {
constexpr qint64 kPickToFinishWaitMs = 700;

// The card's rows: the first three songs closest to finished, each with its score's share of
// six, its needs line and its colour.
QList<PickRow> pickToFinishRows(AppModel &model)
{
    QList<PickRow> rows;
    for (const QUuid &id : model.finish().unfinishedSongsByCloseness()) {
        if (rows.size() == 3)
            break;
        const FinishLine::Progress progress = model.finish().finishProgress(id);
        rows.append({id, model.songs().songName(id), progress.fraction(), progress.needsText(),
                     songColour(model.songsPage().songColour(id))});
    }
    return rows;
}
} // namespace

RootViewWatches::RootViewWatches(AppModel *model, QWidget *host)
    : QObject(host), m_model(model), m_clock(model ? model->clock() : Clock::shared()), m_host(host)
{
    // The pick-to-finish card's flag is the finish area's.
    if (model)
        connect(&model->finish().pickToFinish(), &PickToFinishState::showingChanged, this, &RootViewWatches::syncSheet);
}

RootViewWatches::~RootViewWatches()
{
    if (m_pendingAsk)
        m_clock.cancel(*m_pendingAsk);
}

void RootViewWatches::follow()
{
    if (!m_model)
        return;
    const std::optional<QString> playing = m_model->windows().playingMemoID();
    const bool stale = m_model->finish().helpFinishPanelStale();
    const bool due = m_model->finish().pickToFinishDue();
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
    // Loading a memo ends a song heard as one run, paused or playing; unloading leaves it.
    if (playing != m_playing) {
        m_playing = playing;
        if (playing && m_model->playing().isHearing())
            m_model->playing().stopHearing();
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
        m_clock.cancel(*m_pendingAsk);
        m_pendingAsk.reset();
        if (m_model)
            m_model->finish().showPickToFinishIfDue();
    }
    if (!due)
        return;
    m_pendingAsk = m_clock.schedule(kPickToFinishWaitMs, [this] {
        m_pendingAsk.reset();
        if (m_model)
            m_model->finish().showPickToFinishIfDue();
    }, this);
}

void RootViewWatches::syncSheet()
{
    if (!m_model)
        return;
    const bool wanted = m_model->finish().pickToFinish().showing();
    if (wanted && !m_sheet && m_host->isVisible()) {
        QPointer<AppModel> model = m_model;
        auto *card = new PickToFinishCard(
            pickToFinishRows(*m_model),
            [model](const QUuid &songID) {
                if (model)
                    model->finish().pickSongToFinish(songID);
            },
            [model] {
                if (model)
                    model->finish().pickToFinish().setShowing(false);
            });
        m_sheet = new SheetWindow(QStringLiteral("PickToFinishCard"), card, true, m_host->window());
        m_sheet->setAttribute(Qt::WA_DeleteOnClose);
        // Closing the sheet by any means clears the flag.
        connect(m_sheet.data(), &QDialog::finished, this, [this] {
            if (m_model)
                m_model->finish().pickToFinish().setShowing(false);
        });
        m_sheet->open();
    } else if (!wanted) {
        closeSheetQuietly(m_sheet, this);
    }
}

} // namespace vellory
