#pragma once
// The song pages' host for tests: the memo lists ask `memoList`; the summary wording is
// `summary` (none unless set: the line leaves out lengths and days) and no special pages.
#include "ui/songpage/song_page_host.h"

namespace vellory::test {

class FakeSongPageHost final : public SongPageHost
{
public:
    explicit FakeSongPageHost(MemoListHost &memoList) : m_memoList(memoList) {}

    MemoListHost &memoList() override { return m_memoList; }
    SummaryWords summaryWords() const override { return summary; }
    QWidget *specialPage(const QUuid &) override { return nullptr; }

    SummaryWords summary;

private:
    MemoListHost &m_memoList;
};

} // namespace vellory::test
