/*
 * Compares a snapshot of readiness and revisions with the last one and asks for tidy names when
 * they differ.
 */
#include "model/tidy/tidy_names_keeper.h"

#include "model/tidy/tidy_model.h"

namespace vellory {

NamesKeeper::NamesKeeper(TidyModel &tidy, Library &library, QObject *parent)
    : QObject(parent), m_tidy(tidy), m_library(library)
{
    connect(&m_tidy, &TidyModel::namingStyleRevisionChanged, this, &NamesKeeper::check);
}

bool NamesKeeper::ready() const
{
    return m_library.firstListenFinished() && m_library.listenerIdle();
}

void NamesKeeper::check()
{
    const bool isReady = ready();
    const QList<qint64> key{isReady ? 1 : 0, m_library.songsRevision(), m_library.namingRevision(),
                            m_tidy.namingStyleRevision()};
    if (key == m_key)
        return;
    // Stored even when not ready. Readiness is part of the key, so becoming ready counts as a
    // change.
    m_key = key;
    if (!isReady)
        return;
    ++m_asks;
    m_tidy.prepareTidyNames();
}

} // namespace vellory
