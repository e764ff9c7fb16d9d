/*
 * Answers from all memos in the songs model and the likeness held by the connections, keeping
 * nothing here.
 */
#include "model/app_model.h"
#include "model/relations/relations_model.h"

#include "model/connections/connections_model.h"
#include "songs/songs_model.h"

namespace vellory {

QList<WhatFitsEntry> AppModel::whatFits(const QString &memoID)
{
    return whatFitsFrom(memoID, m_songs->allMemos(), m_relations->connections().likeness());
}

} // namespace vellory
