// The Songs page's own state: the grid's sort (kept in the settings) and the song colours'
// files.
#include "model/songspage/songs_page_model.h"
#include "model/song_memo_sorts.h"

#include "platform/defaults.h"
#include "store/state_file.h"

namespace vellory {

// Restores the sort, the automatic colours and the song styles once at construction, with an empty
// record where a colour or style file gives nothing, then hands the sort back to the settings on
// each set.
SongsPageModel::SongsPageModel(Clock &clock, Defaults &defaults, SongsModel &songs, SongNaming &naming,
                               SongsPageLinks &links, QObject *parent)
    : QObject(parent), m_clock(clock), m_defaults(defaults), m_songs(songs), m_naming(naming), m_links(links)
{
    m_songSort = songSortFromStoredText(m_defaults.stringValue(QStringLiteral("songSort")));
    m_autoColours = loadStateFile<AutoColourFile>(QStringLiteral("autocolours.json")).value_or(AutoColourFile{});
    m_songStyles = loadStateFile<SongStyles>(QStringLiteral("songstyle.json")).value_or(SongStyles{});
}

// Defined here, where SongMemoSorts is a complete type, since the header only declares it and
// unique_ptr needs the full type to delete it.
SongsPageModel::~SongsPageModel() = default;

SongMemoSorts &SongsPageModel::memoSorts()
{
    // Built on the first call and then kept, so callers share one object.
    if (!m_memoSorts)
        m_memoSorts = std::make_unique<SongMemoSorts>(m_defaults);
    return *m_memoSorts;
}

void SongsPageModel::setSongSort(const SongSort &value)
{
    setIfChanged(this, m_songSort, value, &SongsPageModel::songSortChanged);
    m_defaults.setValue(QStringLiteral("songSort"), storedText(value));
}

} // namespace vellory
