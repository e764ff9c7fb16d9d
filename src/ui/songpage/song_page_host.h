#pragma once
// What a song page asks of the app shell: what its memo list asks, the summary line's
// wording, and the special pages' views. The shell answers; the pages keep a reference to it.
#include "model/app_model.h"
#include "ui/memos/memo_list_host.h"
#include "ui/songpage/song_summary_line.h"

#include <QUuid>

class QWidget;

namespace vellory {

class SongPageHost
{
public:
    virtual ~SongPageHost() = default;
    virtual MemoListHost &memoList() = 0;
    virtual SummaryWords summaryWords() const = 0; // the summary line's wording of lengths and days
    // The view under the back button of a special page (sorted while away, Probably nothing);
    // none leaves the page without one.
    virtual QWidget *specialPage(const QUuid &pageID) = 0;
};

} // namespace vellory
