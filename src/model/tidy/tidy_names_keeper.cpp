#include "model/tidy/tidy_names_keeper.h"

#include "model/tidy/tidy_model.h"

namespace vellory {

NamesKeeper::NamesKeeper(TidyModel &tidy, Hooks hooks, QObject *parent)
    : QObject(parent), m_tidy(tidy), m_hooks(std::move(hooks))
{
    connect(&m_tidy, &TidyModel::namingStyleRevisionChanged, this, &NamesKeeper::check);
}

bool NamesKeeper::ready() const
{
    return m_hooks.firstListenFinished && m_hooks.firstListenFinished() && m_hooks.listenerIdle &&
           m_hooks.listenerIdle();
}

void NamesKeeper::check()
{
    const bool isReady = ready();
    const QList<qint64> key{isReady ? 1 : 0, m_hooks.songsRevision ? m_hooks.songsRevision() : 0,
                            m_hooks.namingRevision ? m_hooks.namingRevision() : 0, m_tidy.namingStyleRevision()};
    if (key == m_key)
        return;
    m_key = key;
    if (!isReady)
        return;
    ++m_asks;
    m_tidy.prepareTidyNames();
}

} // namespace vellory
