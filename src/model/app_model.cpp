#include "model/app_model.h"
#include "model/goodbits_model.h"

#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/observable.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace vellory {

AppModel::AppModel(Clock &clock, Defaults &defaults, AppServices services, std::unique_ptr<ListenerSeam> listener,
                   std::unique_ptr<PlayerSeam> player, QObject *parent)
    : QObject(parent), m_clock(clock), m_defaults(defaults), m_services(std::move(services)),
      m_songs(std::make_unique<SongsModel>()),
      m_listener(listener ? std::move(listener) : std::make_unique<ListenerSeam>()),
      m_player(player ? std::move(player) : std::make_unique<PlayerSeam>())
{
    m_songSort = songSortFromStoredText(m_defaults.stringValue(QStringLiteral("songSort")));
    m_memoSort = memoSortFromStoredText(m_defaults.stringValue(QStringLiteral("memoSort"))).value_or(MemoSort::date);
    m_memoSortFlipped = m_defaults.boolValue(QStringLiteral("memoSortFlipped"));
    readStateFiles();
}

AppModel::~AppModel() = default;

void AppModel::readStateFiles()
{
    m_autoColours = loadStateFile<AutoColourFile>(QStringLiteral("autocolours.json")).value_or(AutoColourFile{});

    // connections.json: whole at version 5; of another version only the user's answers stay.
    const QString connectionsLocation = stateFileLocation(QStringLiteral("connections.json"));
    if (const std::optional<QByteArray> bytes = detail::readWholeFile(connectionsLocation)) {
        const Result<ConnectionsAnswers> answers = decodeStateJson<ConnectionsAnswers>(*bytes);
        if (answers && answers->version != ConnectionsFile::kVersion) {
            m_connectionsFile.notTheSame = answers->notTheSame;
        } else if (std::optional<ConnectionsFile> file = decodeStateFile<ConnectionsFile>(*bytes, connectionsLocation)) {
            m_connectionsFile = *file;
            m_connectionsFile.version = ConnectionsFile::kVersion;
        }
    }

    m_rescued = loadStateFile<RescueFile>(QStringLiteral("rescued.json")).value_or(RescueFile{});

    const std::optional<ProgressFile> progress = loadStateFile<ProgressFile>(QStringLiteral("progress.json"));
    if (progress && progress->version == ProgressFile::kVersion)
        m_progress = *progress;
    m_weekCardDue = !(progress && progress->version == ProgressFile::kVersion &&
                      progress->weekShown == isoWeekKey(m_clock.now()));

    m_songStyles = loadStateFile<SongStyles>(QStringLiteral("songstyle.json")).value_or(SongStyles{});
    m_notes = loadStateFile<NotesFile>(QStringLiteral("notes.json")).value_or(NotesFile{});
    m_tidied = loadStateFile<TidiedFile>(QStringLiteral("tidied.json")).value_or(TidiedFile{});
    m_partOverrides =
        loadStateFile<QMap<QString, QString>>(QStringLiteral("parts.json")).value_or(QMap<QString, QString>{});
}

bool AppModel::sortFileExists() const { return QFileInfo::exists(SongsModel::sortFileURL()); }

// ---- setters -------------------------------------------------------------------------------

#define VELLORY_SETTER(Type, name, Setter)                                                                       \
    void AppModel::Setter(const Type &value) { setIfChanged(this, m_##name, value, &AppModel::name##Changed); }

VELLORY_SETTER(int, count, setCount)
VELLORY_SETTER(QString, fileTypeNote, setFileTypeNote)
VELLORY_SETTER(bool, isLoadingSongs, setIsLoadingSongs)
VELLORY_SETTER(std::optional<QString>, message, setMessage)
VELLORY_SETTER(AppTab, tab, storeTab)
VELLORY_SETTER(bool, wantsSongFocus, setWantsSongFocus)
VELLORY_SETTER(int, focusSongToken, setFocusSongToken)
VELLORY_SETTER(bool, showingSongPage, setShowingSongPage)
VELLORY_SETTER(std::optional<QUuid>, openDemoID, setOpenDemoID)
VELLORY_SETTER(bool, firstRunLoading, setFirstRunLoading)
VELLORY_SETTER(bool, ticking, setTicking)
VELLORY_SETTER(QString, search, setSearch)
VELLORY_SETTER(QSet<QString>, activeFilters, setActiveFilters)
VELLORY_SETTER(std::optional<QString>, laterMessage, setLaterMessage)
VELLORY_SETTER(bool, sortWaiting, setSortWaiting)
VELLORY_SETTER(std::optional<Detail>, detail, setDetail)
VELLORY_SETTER(bool, showingLooksEmpty, setShowingLooksEmpty)
VELLORY_SETTER(int, voiceMemoCount, setVoiceMemoCount)
VELLORY_SETTER(int, recentlyDeletedCount, setRecentlyDeletedCount)
VELLORY_SETTER(bool, connectionsReady, setConnectionsReady)
VELLORY_SETTER(ProgressFile, progress, setProgress)
VELLORY_SETTER(RescueFile, rescued, setRescued)
VELLORY_SETTER(SongStyles, songStyles, setSongStyles)
VELLORY_SETTER(NotesFile, notes, setNotes)
VELLORY_SETTER(std::optional<QDateTime>, lastChecked, setLastChecked)
VELLORY_SETTER(std::optional<QString>, folder, setFolder)
VELLORY_SETTER(int, namingRevision, setNamingRevision)
VELLORY_SETTER(PartOverrides, partOverrides, setPartOverrides)
VELLORY_SETTER(PreviewColours, previewColours, setPreviewColours)
VELLORY_SETTER(bool, showingBigPlayer, setShowingBigPlayer)
VELLORY_SETTER(bool, narrowWindow, setNarrowWindow)
#undef VELLORY_SETTER

// After-set actions run on every set, equal value or not.

void AppModel::setScreen(const Screen &value)
{
    if (setIfChanged(this, m_screen, value, &AppModel::screenChanged))
        m_screenHistory.append(value);
}

void AppModel::setImportOnly(const bool &value)
{
    setIfChanged(this, m_importOnly, value, &AppModel::importOnlyChanged);
    m_songs->setVoiceMemosUnread(value);
}

void AppModel::setConnectionsFile(const ConnectionsFile &file)
{
    m_connectionsFile = file;
    Q_EMIT connectionsFileChanged();
    ++m_connectionsRevision;
}

void AppModel::setToast(const std::optional<QString> &value)
{
    setIfChanged(this, m_toast, value, &AppModel::toastChanged);
    if (value)
        m_toastHistory.append(*value);
}

namespace {
QStringList sortedList(const QSet<QString> &ids)
{
    QStringList list(ids.begin(), ids.end());
    list.sort();
    return list;
}
} // namespace

void AppModel::setArrivals(const QSet<QString> &value)
{
    setIfChanged(this, m_arrivals, value, &AppModel::arrivalsChanged);
    m_defaults.setValue(QStringLiteral("waitingArrivals"), sortedList(m_arrivals));
}

void AppModel::setPendingAutoNames(const QSet<QString> &ids)
{
    m_pendingAutoNames = ids;
    m_defaults.setValue(QStringLiteral("waitingAutoNames"), sortedList(ids));
}

void AppModel::setSongSort(const SongSort &value)
{
    setIfChanged(this, m_songSort, value, &AppModel::songSortChanged);
    m_defaults.setValue(QStringLiteral("songSort"), storedText(value));
}

void AppModel::setMemoSort(const MemoSort &value)
{
    setIfChanged(this, m_memoSort, value, &AppModel::memoSortChanged);
    m_defaults.setValue(QStringLiteral("memoSort"), storedText(value));
}

void AppModel::setMemoSortFlipped(const bool &value)
{
    setIfChanged(this, m_memoSortFlipped, value, &AppModel::memoSortFlippedChanged);
    m_defaults.setValue(QStringLiteral("memoSortFlipped"), value);
}

void AppModel::showToast(const QString &text, double seconds)
{
    setToast(text);
    m_clock.cancel(m_toastClear);
    m_toastClear = m_clock.schedule(
        qint64(seconds * 1000),
        [this, text] {
            if (m_toast == text)
                setToast(std::nullopt);
        },
        this);
}

} // namespace vellory
