/*
 * Holds the naming styles of single songs as raw text keyed by song id, read from disk when the
 * shared store is first asked for. Setting a style compares first, then changes the map, tells
 * observers and saves. The song with the open panel is kept beside the styles but is not part of
 * what is saved.
 */
#include "songs/song_naming.h"

#include "platform/assert_main_thread.h"
#include "store/state_file.h"

#include <memory>

namespace vellory {

namespace {

const QString kFileName = QStringLiteral("songnaming.json");

std::unique_ptr<SongNaming> &sharedInstance()
{
    static std::unique_ptr<SongNaming> instance;
    return instance;
}

// QUuid writes lower case in braces by default; the map's keys are upper case without them, and
// lookups are exact.
QString uuidText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

} // namespace

SongNaming::SongNaming()
{
    if (auto loaded = loadStateFile<QMap<QString, QString>>(kFileName))
        m_styles = std::move(*loaded);
}

SongNaming &SongNaming::shared()
{
    auto &instance = sharedInstance();
    if (!instance)
        instance.reset(new SongNaming());
    return *instance;
}

void SongNaming::resetSharedForTesting() { sharedInstance().reset(); }

std::optional<NamingScheme> SongNaming::style(const QUuid &songID) const
{
    const auto it = m_styles.constFind(uuidText(songID));
    if (it == m_styles.constEnd())
        return std::nullopt;
    return namingSchemeFromRaw(*it);
}

void SongNaming::setStyle(const std::optional<NamingScheme> &style, const QUuid &songID)
{
    assertMainThread();
    const QString key = uuidText(songID);
    const std::optional<NamingScheme> current = this->style(songID);
    if (!style) {
        // Clears a style, or an entry whose text names none.
        if (!m_styles.contains(key))
            return;
        m_styles.remove(key);
    } else {
        // An entry whose text names no scheme counts as no style here, so setting one replaces it.
        if (current == style)
            return;
        m_styles.insert(key, rawValue(*style));
    }
    // Observers are told before the write, and stylesChanged goes out while revision() still gives
    // the old number.
    Q_EMIT stylesChanged();
    ++m_revision;
    Q_EMIT revisionChanged();
    saveStateFile(m_styles, kFileName);
}

void SongNaming::setPanelSong(const std::optional<QUuid> &songID)
{
    assertMainThread();
    if (songID == m_panelSong)
        return;
    m_panelSong = songID;
    Q_EMIT panelSongChanged();
}

} // namespace vellory
