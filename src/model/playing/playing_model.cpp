#include "model/playing/playing_model.h"

#include "playback/hear_session.h"

namespace vellory {

PlayingModel::PlayingModel(SongsModel &songs, PlayingLinks &links, QObject *parent)
    : QObject(parent), m_songs(songs), m_links(links)
{
}

PlayingModel::~PlayingModel() = default;

} // namespace vellory
