#pragma once
// The app model's own plain state, shared by its parts and the areas' links; out of its header
// so that a change here rebuilds only the model's own files. Main thread only.
#include "model/app_model.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace vellory {

class AppModelPrivate
{
public:
    QList<Screen> m_screenHistory{Screen::starting};
    TidiedFile m_tidied;
    bool m_weekCardDue = true;
    QSet<QString> m_pendingAutoNames;
    int m_buildGeneration = 0;
    int m_scanTotal = 0;
    bool m_refreshing = false;
    bool m_libraryWatched = false;
    bool m_libraryLoaded = false;
    bool m_loadBegunByImport = false; // the next load brings in a first run an import or a drop began
    bool m_firstRunLeftUnwired = false; // the self-check's old way: that first run's end reaches nobody
    QStringList m_lastUnsettled;
    std::optional<qint64> m_lastRefreshFailureLogMs;
    int m_libraryReads = 0;
};

} // namespace vellory
