#pragma once
// What the bench pages are handed in place of the app shell: short fixed-form wording, no
// drop targets and keys never guarded.
#include "ui/songs/song_view_host.h"

namespace vellory::bench {

class BenchSongViewHost final : public SongViewHost
{
public:
    QString dayRange(const QDateTime &from, const QDateTime &to) const override
    {
        return from.toString(QStringLiteral("d MMM")) + QStringLiteral(" to ") + to.toString(QStringLiteral("d MMM"));
    }
    void takeDrops(QWidget *, const QUuid &, double) override {}
    bool inputBlocked() const override { return false; }
    bool typing() const override { return false; }
};

} // namespace vellory::bench
