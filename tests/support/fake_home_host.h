#pragma once
// The Home page's host for tests, answering as a shell that has none of it yet: days in the
// short form, no lengths, no waiting words, no drop targets, empty menus, no song heard in
// part order, no connection cards, no tour and nothing covering the page. Tests that want more override that answer.
#include "ui/home/home_host.h"

namespace vellory::test {

class FakeHomeHost : public HomeHost
{
public:
    QString dayText(const QDateTime &date) const override { return date.toString(QStringLiteral("d MMM")); }
    QString clockText(std::optional<double>) const override { return {}; }
    QString waitingMemosText(qint64) const override { return {}; }
    void takeDrops(QWidget *, const QUuid &, double) override {}
    BrandMenuItems memoMenuItems(const Memo &) override { return {}; }
    bool canHearAsSong(const QUuid &) const override { return false; }
    void hearAsSong(const QUuid &) override {}
    QWidget *connectionCard(int) override { return nullptr; }
    void startTour() override {}
    bool inputBlocked() const override { return false; }
};

} // namespace vellory::test
