#pragma once
// What a song page is handed by the shell: its memo list's asks, the summary's wording and
// the special pages.
#include "ui/songpage/song_page_host.h"

namespace vellory {

class AppModel;

class AppSongPageHost final : public SongPageHost
{
public:
    // `memoList`: what the page's memo lists ask; it outlives this host.
    AppSongPageHost(AppModel &model, MemoListHost &memoList) : m_model(model), m_memoList(memoList) {}

    MemoListHost &memoList() override { return m_memoList; }
    SummaryWords summaryWords() const override;
    QWidget *specialPage(const QUuid &pageID) override;

private:
    AppModel &m_model;
    MemoListHost &m_memoList;
};

} // namespace vellory
