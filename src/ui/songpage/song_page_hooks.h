#pragma once
// What a song page needs of the app shell: what its memo list asks, and the special pages'
// views. Every member is filled by the root view.
#include "model/app_model.h"
#include "ui/memos/memo_list_hooks.h"
#include "ui/songpage/song_summary_line.h"

#include <QUuid>
#include <functional>

class QWidget;

namespace vellory {

struct SongPageHooks
{
    MemoListHooks memoList;
    SummaryWords summary; // the summary line's wording of lengths and days
    // The view under the back button of a special page (sorted while away, Probably nothing).
    std::function<QWidget *(const QUuid &pageID)> specialPage;
};

} // namespace vellory
