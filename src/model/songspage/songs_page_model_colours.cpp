// The colour a song shows: the one the user picked (songstyle.json), a preview's, or the
// automatic one handed out in turn (autocolours.json).
#include "model/songspage/songs_page_model.h"

#include "platform/serial_queue.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

namespace vellory {

namespace {

// Every save of autocolours.json goes through this one queue, so a later copy always lands
// after an earlier one and the newest numbers are what the next launch reads.
SerialQueue &colourSaves()
{
    static SerialQueue queue(QStringLiteral(".colours"));
    return queue;
}

// The keys of the songs of the sort state.
QSet<QString> songsPageSongKeys(const SongsModel &songs)
{
    QSet<QString> keys;
    for (const Song &song : songs.state().songs)
        keys.insert(songKey(song.id));
    return keys;
}

} // namespace

// The entry a song's picked colour comes from: its own, else the first orphan of its name.
std::optional<QString> SongsPageModel::adoptedStyleKey(const QUuid &songID) const
{
    const QString key = songKey(songID);
    if (m_songStyles.contains(key))
        return key;
    const QString name = m_songs.songName(songID);
    if (name.isEmpty())
        return std::nullopt;
    // The set of current keys is made only when a kept style of the name turns up.
    std::optional<QSet<QString>> current;
    for (auto it = m_songStyles.cbegin(); it != m_songStyles.cend(); ++it) {
        if (it->name != name)
            continue;
        if (!current)
            current = songsPageSongKeys(m_songs);
        if (!current->contains(it.key()))
            return it.key();
    }
    return std::nullopt;
}

std::optional<SongColour> SongsPageModel::pickedColour(const QUuid &songID) const
{
    const auto preview = m_previewColours.constFind(songID);
    if (preview != m_previewColours.constEnd())
        return *preview;
    const std::optional<QString> key = adoptedStyleKey(songID);
    if (!key)
        return std::nullopt;
    return m_songStyles.value(*key).colour;
}

void SongsPageModel::setPickedColour(const std::optional<SongColour> &colour, const QUuid &songID)
{
    const QString key = songKey(songID);
    const QString name = m_songs.songName(songID);
    const std::optional<QString> adopted = adoptedStyleKey(songID);
    SongStyles next = m_songStyles;
    if (colour) {
        // Only the orphan whose pick this song showed goes.
        if (adopted && *adopted != key)
            next.remove(*adopted);
        next.insert(key, SongStyle{name, *colour});
    } else {
        // Cleared: every orphan of the name goes too, or an old pick would show again.
        const QSet<QString> current = songsPageSongKeys(m_songs);
        for (auto it = next.begin(); it != next.end();) {
            if (it->name == name && it.key() != key && !current.contains(it.key()))
                it = next.erase(it);
            else
                ++it;
        }
        next.remove(key);
    }
    setSongStyles(next);
    saveStateFile(m_songStyles, QStringLiteral("songstyle.json"));
}

QHash<QString, SongColour> SongsPageModel::pickedColoursByMemo() const
{
    QHash<QString, SongColour> byMemo;
    for (const Song &song : m_songs.state().songs)
        if (const std::optional<SongColour> colour = pickedColour(song.id))
            for (const QString &id : song.memoIDs)
                byMemo.insert(id, *colour);
    return byMemo;
}

SongColour SongsPageModel::songColour(const QUuid &songID)
{
    if (const std::optional<SongColour> picked = pickedColour(songID))
        return *picked;
    const QString key = songKey(songID);
    if (!m_autoColours.songs.contains(key)) {
        QList<QUuid> order;
        for (const Song &song : m_songs.state().songs)
            order.append(song.id);
        order.append(songID);
        m_autoColours.handOut(order);
        const AutoColourFile copy = m_autoColours;
        colourSaves().async([copy] { saveStateFile(copy, QStringLiteral("autocolours.json")); });
    }
    const auto number = m_autoColours.songs.constFind(key);
    return number == m_autoColours.songs.constEnd() ? SongColour::blue : AutoColourFile::colourOf(*number);
}

void SongsPageModel::waitForColourSaves() { colourSaves().waitForIdle(); }

} // namespace vellory
