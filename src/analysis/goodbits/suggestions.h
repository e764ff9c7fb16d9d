#pragma once
// The one song a loose memo most plausibly belongs to, by key, tempo and sound labels.
// Pure; any thread.
#include "analysis/features/musical_key.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>
#include <vector>

namespace vellory {

struct Suggestions
{
    struct MemoInfo
    {
        QString id;
        std::optional<MusicalKey> key;
        std::optional<double> bpm;
        QSet<QString> labels;
    };
    struct SongInfo
    {
        QUuid id;
        std::vector<MemoInfo> memos;
    };

    // Memo id to song; a memo gets an entry only when one song alone has the most (at
    // least two) memos in its key or relative key at the same tempo, sharing a label.
    static QHash<QString, QUuid> suggest(const std::vector<MemoInfo> &loose, const std::vector<SongInfo> &songs,
                                         const QHash<QString, QSet<QUuid>> &notThis);
    static bool examplesHold();
};

} // namespace vellory
