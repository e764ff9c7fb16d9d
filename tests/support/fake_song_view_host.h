#pragma once
// The song views' host for tests, answering as a shell that has none of it yet: both dates in
// the long form, no drop targets, the keys never typed into, and input blocked while
// `blocked` says so. Tests that want other words override the one answer.
#include "ui/songs/song_view_host.h"

namespace vellory::test {

class FakeSongViewHost : public SongViewHost
{
public:
    QString dayRange(const QDateTime &from, const QDateTime &to) const override
    {
        return from.date().toString() + QStringLiteral(" to ") + to.date().toString();
    }
    void takeDrops(QWidget *, const QUuid &, double) override {}
    bool inputBlocked() const override { return blocked; }
    bool typing() const override { return false; }

    bool blocked = false;
};

} // namespace vellory::test
