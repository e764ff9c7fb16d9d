/*
 * Ranks the closest memos by handing every memo and the connections' pair scores to
 * `whatFitsFrom`; asking creates the connections component if needed.
 */
#include "model/relations/relations_model.h"

#include "model/connections/connections_model.h"
#include "songs/songs_model.h"

namespace vellory {

QList<WhatFitsEntry> RelationsModel::whatFits(const QString &memoID)
{
    return whatFitsFrom(memoID, m_songs.allMemos(), connections().likeness());
}

} // namespace vellory
