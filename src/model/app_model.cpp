#include "model/app_model.h"
#include "model/app_model_private.h"
#include "model/memolist/memo_list_model.h"
#include "model/listening/listening_model.h"
#include "model/listening/listening_stages.h"
#include "model/owned_listener.h"
#include "model/songhook/song_hook_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/arrivals/arrivals_model.h"
#include "playback/first_look.h"
#include "playback/waveform_overview.h"
#include "model/playing/playing_model.h"
#include "model/study/demo_actions.h"
#include "model/study/study_actions.h"
#include "model/finish/finish_model.h"
#include "analysis/listening/styles.h"
#include "model/connections/connections_model.h"
#include "model/takes/goodbits_model.h"
#include "model/import/import_model.h"
#include "model/firstrun/first_run.h"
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
#include "store/state_file.h"
#include "store/stray_saves.h"
#include "model/study/export_actions.h"
#include "platform/app_identity.h"
#include "model/owned_player.h"
#include "platform/audio/audio_output.h"
#include "model/play_log.h"
#include "model/windows/windows_model.h"
#include "model/parts/parts_model.h"
#include "playback/player.h"
#include "playback/player_source.h"
#include "platform/folder_watcher.h"
#include "platform/observable.h"
#include "platform/sleep_inhibitor.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <QCoreApplication>
#include <QPointer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace vellory {

namespace {

// A memo selected alone on the songs screen is often opened next (a row's first click of two).
std::optional<Memo> memoSelectedAlone(AppModel &app)
{
    const QSet<QString> &selected = app.songs().selectedMemoIDs();
    if (selected.size() != 1 || !app.folder() || app.screen() != Screen::songs)
        return std::nullopt;
    const auto memo = app.songs().memos().constFind(*selected.cbegin());
    if (memo == app.songs().memos().cend())
        return std::nullopt;
    return *memo;
}

// The real Listener gets its host and the listening area its Listener; the real player its
// stems rule and the demo player beside it. In-memory seams need none of it.
void wireRealParts(AppModel &app, FirstLookAhead *ahead)
{
    if (auto *owned = dynamic_cast<OwnedListener *>(&app.listener())) {
        // The Listener's host is the listening area, made just before.
        owned->attach(app.listening());
        app.listening().useRealListener(owned->real());
        // A recording found damaged stays in its song; every count made from the memos is
        // made again without it.
        QObject::connect(&owned->real(), &Listener::keptChanged, &app, [&app](Listener::Kind kind) {
            if (kind == Listener::Kind::junk)
                app.songs().takeInDamage();
        });
    }
    if (auto *owned = dynamic_cast<OwnedPlayer *>(&app.player())) {
        // The player switches to stems exactly when the rest of the app shows them.
        owned->real().stemsUsable = [&app](const QString &memoID) { return app.listening().hasStems(memoID); };
        // The memo player and a demo never sound together.
        app.demoActions().wireMemoPlayer(owned->real());
        // A memo selected alone has its recording opened ahead, so the memo screen's first
        // frame does not wait on the file. The memo loaded last comes back in the part it
        // played, a stem maybe: opened as it loads.
        Player &player = owned->real();
        QObject::connect(&app.songs(), &SongsModel::selectedMemoIDsChanged, ahead, [&app, &player, ahead] {
            const std::optional<Memo> memo = memoSelectedAlone(app);
            if (!memo || player.lastLoadedID() == memo->id) {
                ahead->selected(memo);
                return;
            }
            // The screen's first frame waits on the recording; its first look can come a
            // moment later, so it is taken once the recording is open, not beside it. The
            // player readies itself for the recording's rate then too, not at the click.
            PlayerSource::openAhead(QFileInfo(memo->url).isAbsolute() ? memo->url
                                                                      : *app.folder() + QLatin1Char('/') + memo->url,
                                    [&app, &player, ahead = QPointer<FirstLookAhead>(ahead)](double rate) {
                                        // The look ahead is the model's: while it stands, so do the player and the model.
                                        if (!ahead)
                                            return;
                                        player.expectRate(rate);
                                        ahead->selected(memoSelectedAlone(app));
                                    });
        });
    }
}

// A memo selected alone whose screen would take a first look of its waveform has it taken
// now, so the screen's strip draws bars on its first frame.
// With the real player, the recording's open ahead hands the selection on (see wireRealParts).
FirstLookAhead *takeFirstLooksAhead(AppModel &app)
{
    auto *ahead = new FirstLookAhead(app.waveforms());
    if (!dynamic_cast<OwnedPlayer *>(&app.player()))
        QObject::connect(&app.songs(), &SongsModel::selectedMemoIDsChanged, ahead,
                         [&app, ahead] { ahead->selected(memoSelectedAlone(app)); });
    return ahead;
}

} // namespace

AppModel::AppModel(Clock &clock, Defaults &defaults, AppServices services, std::unique_ptr<ListenerSeam> listener,
                   std::unique_ptr<PlayerSeam> player, AppStores stores, QObject *parent)
    : QObject(parent),
      d(std::make_unique<AppModelPrivate>(clock, defaults, std::move(services), stores, std::move(listener),
                                          std::move(player)))
{
    Q_ASSERT(d->m_listener && d->m_player);
    d->m_connectionsUI.attach(d->m_clock, d->m_defaults, desktop());
    readStateFiles();
    study();
    makeAreas();
    // The memos that count are the songs model's to tell; which recordings are damaged is
    // what listening found.
    d->m_songs->setDamageTest([this](const QString &memoID) { return listening().isDamaged(memoID); });
    d->m_tour = std::make_unique<TourState>(d->m_clock, desktop());
    // A save that fails (a full disk, a folder that can't be written) is told once, on the
    // main thread; a model gone by then is told nothing.
    onFirstSaveTrouble([area = QPointer<CornerCardsModel>(&cornerCards())](const SaveTrouble &trouble) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [area, failure = trouble.failure] {
                if (area)
                    area->tellSaveTrouble(failure);
            },
            Qt::QueuedConnection);
    });
    // Nothing of ours is written into a folder the app reads: our writers and the data folder's
    // check learn of each as they change.
    const auto noteRead = [this] {
        QStringList recordings;
        if (folder())
            recordings << *folder();
        // The data folder set aside is a new library: the first screen says where the old one is.
        if (const std::optional<DataFolderSetAside> aside = noteFoldersRead(recordings, importFoldersOf(*this)))
            setMessage(oldLibrarySetAsideLine(*aside));
    };
    connect(this, &AppModel::folderChanged, this, noteRead);
    connect(&importModel(), &ImportModel::sourcesChanged, this, noteRead);
    noteRead();
    // An opened song is the user's work: kept in the model's own pick-up store unless a test
    // listens instead.
    if (!d->m_services.touchSong)
        d->m_services.touchSong = [this](const QUuid &songID) {
            finish().pickUpStore().touch(songID, QDateTime::currentDateTimeUtc());
        };
    // The loaded memo is the player's; views learn of it through the model.
    d->m_player->setLoadedChangedHook([this] { Q_EMIT loadedMemoChanged(); });
    // Whether it plays is drawn by every row, card and bar of the memo: the model's own change.
    d->m_player->setPlayingChangedHook([this] {
        study().playingChanged(d->m_player->playing());
        Q_EMIT changed();
    });
    wireRealParts(*this, takeFirstLooksAhead(*this));
    relayChanges();
}

AppModel::~AppModel() { setFoldersRead({}); }

AppModelPrivate::AppModelPrivate(Clock &clock, Defaults &defaults, AppServices services, AppStores stores,
                                 std::unique_ptr<ListenerSeam> listener, std::unique_ptr<PlayerSeam> player)
    : m_clock(clock), m_defaults(defaults), m_services(std::move(services)), m_stores(stores),
      m_songs(std::make_unique<SongsModel>(clock, stores.naming, stores.renames)), m_listener(std::move(listener)),
      m_player(std::move(player)),
      m_takeNumbers(std::make_unique<TakesStore>())
{
}

AppModelPrivate::~AppModelPrivate() = default;

SongsModel &AppModel::songs() const { return *d->m_songs; }
ListenerSeam &AppModel::listener() const { return *d->m_listener; }
PlayerSeam &AppModel::player() const { return *d->m_player; }
NewMemos &AppModel::newMemos() { return d->m_newMemos; }
Clock &AppModel::clock() const { return d->m_clock; }
RecentlyDeletedModel &AppModel::recentlyDeleted() const { return *d->m_recentlyDeleted; }
FirstRunModel &AppModel::firstRun() const { return *d->m_firstRun; }
NavigationModel &AppModel::navigation() const { return *d->m_navigation; }
ArrivalsModel &AppModel::arrivals() const { return *d->m_arrivals; }
PlayingModel &AppModel::playing() const { return *d->m_playing; }
SongsPageModel &AppModel::songsPage() const { return *d->m_songsPage; }
RelationsModel &AppModel::relations() const { return *d->m_relations; }
CornerCardsModel &AppModel::cornerCards() const { return *d->m_cornerCards; }
MemoListModel &AppModel::memoListArea() const { return *d->m_memoListArea; }
ListeningModel &AppModel::listening() const { return *d->m_listening; }
SongHookModel &AppModel::songHook() const { return *d->m_songHook; }
ImportModel &AppModel::importModel() const { return *d->m_import; }
WindowsModel &AppModel::windows() const { return *d->m_windows; }
NotesModel &AppModel::notes() const { return *d->m_notes; }
PartsModel &AppModel::songParts() const { return *d->m_parts; }
TourState &AppModel::tour() const { return *d->m_tour; }
ConnectionsUI &AppModel::connectionsUI() { return d->m_connectionsUI; }
Defaults &AppModel::defaults() const { return d->m_defaults; }
const AppServices &AppModel::services() const { return d->m_services; }
const AppStores &AppModel::stores() const { return d->m_stores; }
DesktopSettings &AppModel::desktop() const { return d->m_stores.desktop(); }
SongNaming &AppModel::naming() const { return d->m_stores.naming(); }
LockedIDs &AppModel::lockedIDs() const { return d->m_stores.lockedIDs(); }
TakesStore &AppModel::takeNumbers() const { return *d->m_takeNumbers; }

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
    if (!d->m_mapState)
        d->m_mapState = std::make_unique<MapState>(loadStrayFile(stateFileLocation(QStringLiteral("strays.json"))));
    return *d->m_mapState;
}

void AppModel::readStateFiles()
{
    m_progress = loadProgressFile();
    d->m_weekCardDue = m_progress.weekShown != isoWeekKey(d->m_clock.now());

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
    d->m_songs->setVoiceMemosUnread(value);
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
    d->m_defaults.setValue(QStringLiteral("waitingAutoNames"), sortedList(ids));
}

// ---- overview levels -------------------------------------------------------------------

WaveformOverviews &AppModel::waveforms()
{
    // Views showing a memo's overview hear waveformsChanged for that memo themselves, so a
    // new overview redraws its card and nothing else.
    if (!d->m_waveformOverviews)
        d->m_waveformOverviews = std::make_unique<WaveformOverviews>();
    return *d->m_waveformOverviews;
}

void AppModel::loadWaveform(const Memo &memo, bool queued) { waveforms().loadWaveform(memo, queued); }

void AppModel::loadCachedWaveforms() { waveforms().warm(d->m_songs->memos().values()); }

DemoActions &AppModel::demoActions()
{
    if (!d->m_demos)
        d->m_demos = std::make_shared<DemoActions>(*this);
    return *d->m_demos;
}

} // namespace vellory
