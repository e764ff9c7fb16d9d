// The area's own state: the waiting arrivals kept in the defaults and the automatic
// placements read from autosorted.json.
#include "model/arrivals/arrivals_model.h"

#include "model/play_log.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/folder_watcher.h"

namespace vellory {

namespace {
// A QSet has no fixed order; sorting makes equal sets give equal lists.
QStringList sortedArrivalIDs(const QSet<QString> &ids)
{
    QStringList list(ids.begin(), ids.end());
    list.sort();
    return list;
}
} // namespace

ArrivalsModel::ArrivalsModel(Clock &clock, Defaults &defaults, SongsModel &songs, FolderSignature folderSignature,
                             ArrivalsLinks &links, QObject *parent)
    : QObject(parent), m_clock(clock), m_defaults(defaults), m_songs(songs), m_links(links),
      m_folderSignature(std::move(folderSignature))
{
    // Fills the field directly rather than through setAutoSorted, as these rows have just been
    // read.
    m_autoSorted = loadAutoSorted();
}

// Defined here because the header only forward-declares PlayLog and FolderWatcher, and unique_ptr
// needs the complete types to delete them.
ArrivalsModel::~ArrivalsModel() = default;

void ArrivalsModel::setArrivals(const QSet<QString> &value)
{
    setIfChanged(this, m_arrivals, value, &ArrivalsModel::arrivalsChanged);
    // Written on each call, even when the set is unchanged.
    m_defaults.setValue(QStringLiteral("waitingArrivals"), sortedArrivalIDs(m_arrivals));
}

AutoSortedRows ArrivalsModel::loadAutoSorted() const { return readAutoSorted(m_clock.now()); }

} // namespace vellory
