// One change signal for the views that show everything: the root's observed fields and those
// of the parts and areas such views re-read.
#include "export/exporter.h"
#include "model/app_model_private.h"
#include "model/app_model.h"
#include "model/songhook/song_hook_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/arrivals/new_memos.h"
#include "model/playing/playing_model.h"
#include "model/import/import_model.h"
#include "model/navigation/navigation_model.h"
#include "model/owned_listener.h"
#include "model/parts/parts_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "model/relations/relations_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/tidy/tidy_model.h"
#include "platform/change_relay.h"
#include "model/tour/tour_state.h"
#include "songs/songs_model.h"

#include <QMetaMethod>

namespace vellory {

void AppModel::relayChanges()
{
    const QMetaMethod relay = metaObject()->method(metaObject()->indexOfSignal("changed()"));
    relayChangedSignals(this, this, relay);
    relayChangedSignals(d->m_songs.get(), this, relay);
    relayChangedSignals(&d->m_songs->selection(), this, relay);
    relayChangedSignals(&d->m_connectionsUI, this, relay);
    // The export sheet's phase counts as a sheet up.
    relayChangedSignals(&d->m_playing->songExporter(), this, relay);
    // Names prepared and style picks redraw the tidy views.
    relayChangedSignals(&tidyModel(), this, relay);
    // The sheet flags of Recently Deleted count in sheetUp(), which views re-read on changed().
    relayChangedSignals(d->m_recentlyDeleted.get(), this, relay);
    // The building screen and Home re-read the first run's fields on changed().
    relayChangedSignals(d->m_firstRun.get(), this, relay);
    // The sheet flags and what covers the windows count in sheetUp() and pageCovered().
    relayChangedSignals(d->m_navigation.get(), this, relay);
    // The new-memos sheet counts in sheetUp(); the waiting arrivals and automatic placements show
    // in views that re-read on changed().
    relayChangedSignals(d->m_arrivals.get(), this, relay);
    // The hear bar, the song page and the playback keys re-read the hearing session on changed(),
    // and the playback bar shows the new memo played last as new.
    connect(d->m_playing.get(), &PlayingModel::changed, this, &AppModel::changed);
    // A memo marked seen loses its pill and glow in every list and row at once.
    connect(&d->m_newMemos, &NewMemos::fileChanged, this, &AppModel::changed);
    // Cards, rows and the song page re-read song colours and the grid's sort on changed().
    relayChangedSignals(d->m_songsPage.get(), this, relay);
    // The notes area is not relayed: the detail panels, where notes show, hear it themselves, and
    // typing a note repaints nothing else. A song's notes raise the naming revision, which is.
    // The song page's sections by part, the memo panel's parts and the label counts on the All
    // and Sounds pages re-read the chosen parts on changed().
    relayChangedSignals(d->m_parts.get(), this, relay);
    // The kept connections, whether they are ready and the open "What fits this?" list show on
    // the Connections page, the cards and the memo panel, which re-read them on changed().
    relayChangedSignals(d->m_relations.get(), this, relay);
    // The toast bar, the corner stack and Home re-read the toast and the corner card on changed().
    relayChangedSignals(d->m_cornerCards.get(), this, relay);
    // The All page, the chips and the selection bar re-read the search, the order and ticking on changed().
    relayChangedSignals(d->m_memoListArea.get(), this, relay);
    // The tour running holds back the pick-to-finish card: its end asks again.
    connect(d->m_tour.get(), &TourState::runningChanged, this, &AppModel::changed);
    // The song page and the memo panel's hook row look again when a hook is turned down.
    connect(d->m_songHook.get(), &SongHookModel::changed, this, &AppModel::changed);
    // The import sheet's flags count in sheetUp(); its sources are read where they show.
    connect(d->m_import.get(), &ImportModel::showingImportChanged, this, &AppModel::changed);
    connect(d->m_import.get(), &ImportModel::importInSettingsChanged, this, &AppModel::changed);
    // Home's strip and the listening pill read the Listener's published progress, which settles
    // only after the run has told its end: each change of phase is told, or the strip would stay
    // up until something else changed.
    if (auto *owned = dynamic_cast<OwnedListener *>(d->m_listener.get()))
        connect(&owned->real(), &Listener::progressChanged, this, [this, shown = ListenProgress::Phase::Idle]() mutable {
            const ListenProgress::Phase phase = d->m_listener->progress().phase;
            if (phase == shown)
                return;
            shown = phase;
            Q_EMIT changed();
        });
    // The listening pill steps aside while the run is held back.
    if (auto *owned = dynamic_cast<OwnedListener *>(d->m_listener.get()))
        connect(&owned->real(), &Listener::pausedChanged, this, &AppModel::changed);
}

} // namespace vellory
