#pragma once
// The shell's answers for the Home page: the app's wording, drops from other apps filed under
// Home, the memo menu, hearing a song in part order, the connection cards and the tour.
#include "ui/home/home_host.h"

namespace vellory {

class AppModel;

class AppHomeHost final : public HomeHost
{
public:
    explicit AppHomeHost(AppModel &model) : m_model(model) {}

    QString dayText(const QDateTime &date) const override;
    QString clockText(std::optional<double> seconds) const override;
    QString waitingMemosText(qint64 count) const override;
    void takeDrops(QWidget *card, const QUuid &songID, double radius) override;
    BrandMenuItems memoMenuItems(const Memo &memo) override;
    bool canHearAsSong(const QUuid &songID) const override;
    void hearAsSong(const QUuid &songID) override;
    QWidget *connectionCard(int index) override;
    void startTour() override;
    bool inputBlocked() const override;

private:
    AppModel &m_model;
};

} // namespace vellory
