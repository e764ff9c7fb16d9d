/*
 * Sets up the playing model with the services it works through and one exporter, a child object
 * that Qt deletes with it. Whether an export is open is read from that exporter.
 */
#include "model/playing/playing_model.h"

#include "export/exporter.h"
#include "study/hear_session.h"

namespace vellory {

PlayingModel::PlayingModel(Clock &clock, Defaults &defaults, SongsModel &songs, ConvertToM4A convertToM4A,
                           PlayingLinks &links, QObject *parent)
    : QObject(parent), m_clock(clock), m_defaults(defaults), m_songs(songs), m_convertToM4A(std::move(convertToM4A)),
      m_links(links), m_exporter(new Exporter(this))
{
}

PlayingModel::~PlayingModel() = default;

bool PlayingModel::exportOpen() const { return m_exporter->isActive(); }

} // namespace vellory
