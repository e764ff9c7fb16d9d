#pragma once
// What the bench pages are handed in place of the app shell: short fixed-form wording, no
// drop targets and keys never guarded.
#include "ui/memos/memo_list_host.h"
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

class BenchMemoListHost final : public MemoListHost
{
public:
    QString clockText(std::optional<double> s) const override
    {
        return s ? QStringLiteral("%1:%2").arg(int(*s) / 60).arg(int(*s) % 60, 2, 10, QLatin1Char('0')) : QString();
    }
    QString dateTimeText(const QDateTime &d) const override { return d.toString(QStringLiteral("d MMM, h:mm ap")); }
    BrandMenuItems memoMenu(const Memo &, const std::optional<QUuid> &) override { return {}; }
    bool inputBlocked() const override { return false; }
    bool typing() const override { return false; }
    bool showsSnippetShelf(const QUuid &) const override { return false; }
    QWidget *snippetShelf(const QUuid &, QWidget *parent) override { return new QWidget(parent); }
};

} // namespace vellory::bench
