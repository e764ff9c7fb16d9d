#pragma once
// The shell's answers for the song cards of one page: the app's day-range wording, drops from
// other apps registered with that page, and the key guards of the whole window.
#include "model/page_key.h"
#include "ui/songs/song_view_host.h"

namespace vellory {

class AppModel;

class AppSongViewHost final : public SongViewHost
{
public:
    // `page`: the page the cards stand on, which their drop targets are filed under.
    AppSongViewHost(AppModel &model, PageKey page) : m_model(model), m_page(page) {}

    QString dayRange(const QDateTime &from, const QDateTime &to) const override;
    void takeDrops(QWidget *card, const QUuid &songID, double radius) override;
    bool inputBlocked() const override;
    bool typing() const override;

private:
    AppModel &m_model;
    PageKey m_page;
};

} // namespace vellory
