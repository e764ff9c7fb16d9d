#pragma once
// Which loose memos are set aside as "Probably nothing", and which songs are made only of
// talking memos (so their memos can be judged as loose ones). Pure rules over plain data;
// the app model gathers the inputs.
#include "analysis/listening/junk_profile.h"
#include "songs/song.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace vellory {

// What the rules read of one memo.
struct JunkInputs
{
    std::optional<JunkProfile> profile;
    std::optional<double> duration;
    QStringList labels;
};

// Looks a memo up; none when no memo of that id is known.
using JunkLookup = std::function<std::optional<JunkInputs>(const QString &memoID)>;

// Songs with a title key and memos, every memo of which is known, not kept by the user and
// "Just talking"; in song order.
QList<QUuid> talkingSongs(const QList<Song> &songs, const QSet<QString> &kept, const JunkLookup &lookup);

// Reason of every given memo not in `kept` that has one.
QHash<QString, QString> junkReasonsOf(const QStringList &memoIDs, const QSet<QString> &kept, const JunkLookup &lookup);

} // namespace vellory
