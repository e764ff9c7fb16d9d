#include "model/app_model.h"
#include "model/app_model_private.h"
#include "model/memolist/memo_list_model.h"
#include "model/listening/listening_model.h"
#include "model/listening/listening_stages.h"
#include "model/owned_listener.h"
#include "model/songhook/song_hook_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/arrivals/arrivals_model.h"
#include "playback/waveform_overview.h"
#include "model/playing/playing_model.h"
#include "model/study/demo_actions.h"
#include "model/finish/finish_model.h"
#include "analysis/listening/styles.h"
#include "model/connections/connections_model.h"
#include "model/takes/goodbits_model.h"
#include "model/import/import_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/navigation/navigation_model.h"
#include "model/notes/notes_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/relations/relations_model.h"
#include "model/tidy/tidy_model.h"
#include "model/takes/takes_model.h"
#include "model/takes/takes_moments.h"
#include "model/tour/tour_state.h"
#include "model/map_state.h"
#include "model/takes/take_numbers.h"

#include "platform/clock.h"
#include "platform/defaults.h"
#include "model/owned_player.h"
#include "platform/audio/audio_output.h"
#include "model/play_log.h"
#include "model/windows/windows_model.h"
#include "model/parts/parts_model.h"
#include "playback/player.h"
#include "platform/folder_watcher.h"
#include "platform/observable.h"
#include "platform/sleep_inhibitor.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace vellory {

namespace {

// The real Listener gets its host and the listening area its Listener; the real player its
// stems rule and the demo player beside it. In-memory seams need none of it.
void wireRealParts(AppModel &app)
{
    if (auto *owned = dynamic_cast<OwnedListener *>(&app.listener())) {
        // The Listener's host is the listening area, made just before.
        owned->attach(app.listening());
        app.listening().useRealListener(owned->real());
    }
    if (auto *owned = dynamic_cast<OwnedPlayer *>(&app.player())) {
        // The player switches to stems exactly when the rest of the app shows them.
        owned->real().stemsUsable = [&app](const QString &memoID) { return app.listening().hasStems(memoID); };
        // The memo player and a demo never sound together.
        app.demoActions().wireMemoPlayer(owned->real());
    }
}

} // namespace

AppModel::AppModel(Clock &clock, Defaults &defaults, AppServices services, std::unique_ptr<ListenerSeam> listener,
                   std::unique_ptr<PlayerSeam> player, AppStores stores, QObject *parent)
    : QObject(parent), m_clock(clock), m_defaults(defaults), m_services(std::move(services)), m_stores(stores),
      d(std::make_unique<AppModelPrivate>()), m_songs(std::make_unique<SongsModel>()),
      m_listener(std::move(listener)), m_player(std::move(player)),
      m_takeNumbers(std::make_unique<TakesStore>())
{
    Q_ASSERT(m_listener && m_player);
    m_connectionsUI.attach(m_clock, m_defaults, desktop());
    readStateFiles();
    study();
    makeAreas();
    m_tour = std::make_unique<TourState>(m_clock, desktop());
    // An opened song is the user's work: kept in the model's own pick-up store unless a test
    // listens instead.
    if (!m_services.touchSong)
        m_services.touchSong = [this](const QUuid &songID) {
            finish().pickUpStore().touch(songID, QDateTime::currentDateTimeUtc());
        };
    // The loaded memo is the player's; views learn of it through the model.
    m_player->setLoadedChangedHook([this] { Q_EMIT loadedMemoChanged(); });
    wireRealParts(*this);
    relayChanges();
}

AppModel::~AppModel() = default;

// ---- the plain fields, kept in the private state -------------------------------------------

const QList<Screen> &AppModel::screenHistory() const { return d->m_screenHistory; }
const TidiedFile &AppModel::tidied() const { return d->m_tidied; }
bool AppModel::weekCardDue() const { return d->m_weekCardDue; }
const QSet<QString> &AppModel::pendingAutoNames() const { return d->m_pendingAutoNames; }
int AppModel::buildGeneration() const { return d->m_buildGeneration; }
void AppModel::raiseBuildGeneration() { ++d->m_buildGeneration; }
int AppModel::scanTotal() const { return d->m_scanTotal; }
bool AppModel::refreshing() const { return d->m_refreshing; }
bool AppModel::libraryWatched() const { return d->m_libraryWatched; }
bool AppModel::libraryLoaded() const { return d->m_libraryLoaded; }
const QStringList &AppModel::lastUnsettled() const { return d->m_lastUnsettled; }
int AppModel::libraryReads() const { return d->m_libraryReads; }

MapState &AppModel::mapState()
{
    if (!m_mapState)
        m_mapState = std::make_unique<MapState>(loadStrayFile(stateFileLocation(QStringLiteral("strays.json"))));
    return *m_mapState;
}

void AppModel::readStateFiles()
{
    m_progress = loadProgressFile();
    d->m_weekCardDue = m_progress.weekShown != isoWeekKey(m_clock.now());

    d->m_tidied = loadStateFile<TidiedFile>(QStringLiteral("tidied.json")).value_or(TidiedFile{});
}

bool AppModel::sortFileExists() const { return QFileInfo::exists(SongsModel::sortFileURL()); }

// ---- setters -------------------------------------------------------------------------------

// After-set actions run on every set, equal value or not.

void AppModel::setScreen(const Screen &value)
{
    if (setIfChanged(this, m_screen, value, &AppModel::screenChanged))
        d->m_screenHistory.append(value);
}

void AppModel::setImportOnly(const bool &value)
{
    setIfChanged(this, m_importOnly, value, &AppModel::importOnlyChanged);
    m_songs->setVoiceMemosUnread(value);
}

namespace {
QStringList sortedList(const QSet<QString> &ids)
{
    QStringList list(ids.begin(), ids.end());
    list.sort();
    return list;
}
} // namespace

void AppModel::setPendingAutoNames(const QSet<QString> &ids)
{
    d->m_pendingAutoNames = ids;
    m_defaults.setValue(QStringLiteral("waitingAutoNames"), sortedList(ids));
}

// ---- overview levels -------------------------------------------------------------------

WaveformOverviews &AppModel::waveforms()
{
    // Views showing a memo's overview hear waveformsChanged for that memo themselves, so a
    // new overview redraws its card and nothing else.
    if (!m_waveformOverviews)
        m_waveformOverviews = std::make_unique<WaveformOverviews>();
    return *m_waveformOverviews;
}

void AppModel::loadWaveform(const Memo &memo, bool queued) { waveforms().loadWaveform(memo, queued); }

} // namespace vellory
