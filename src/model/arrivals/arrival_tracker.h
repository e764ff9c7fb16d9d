#pragma once
// Following recordings that are still being written into the Recordings folder: a file
// settles once 2 s have passed since the later of its modification time and the last size
// change a look saw. A file seen for the first time counts as changed 1.5 s before that
// look, so even an old file needs a second look.
#include "library/memo.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace vellory {

struct ArrivalFile
{
    QString name;       // last path component
    qint64 size = 0;    // 0 when it could not be read
    QDateTime modified; // invalid (the distant past) when it could not be read
    bool operator==(const ArrivalFile &) const = default;
};

class ArrivalTracker
{
public:
    struct Seen
    {
        qint64 size = 0;
        QDateTime changed;
    };
    struct Update
    {
        QStringList settled;
        QStringList unsettled;
    };
    static constexpr qint64 kSettleMs = 2000;
    static constexpr qint64 kFirstLookMs = 1500;

    // One look at the listed files at `now`; a file in neither list was passed over before
    // and has not changed since.
    Update update(const QList<ArrivalFile> &files, const QDateTime &now);
    // Files that settled but did not become memos: not reported again until they change.
    void passOver(const QList<ArrivalFile> &files);

    const QHash<QString, Seen> &seen() const { return m_seen; }

private:
    QHash<QString, Seen> m_seen;
    QHash<QString, ArrivalFile> m_passedOver;
};

// Audio files directly inside the folders whose names are not in `skipping`. Any thread.
QList<ArrivalFile> listArrivalFiles(const QStringList &folders, const QSet<QString> &skipping);
// The file names of the memos held.
QSet<QString> memoFileNames(const QHash<QString, Memo> &memos);

// The fixed examples of the tracker hold.
bool arrivalTrackerExamplesHold();

} // namespace vellory
