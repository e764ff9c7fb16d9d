#pragma once
// What a song page holds that other folders build and the root view hands in: the memo list,
// the song's settings button and the special pages' views. Every member is filled by the
// root view.
#include "model/app_model.h"

#include <QUuid>
#include <functional>

class QWidget;

namespace vellory {

struct SongPageHooks
{
    // The song's memos in their sections; `songID` is the page's song.
    std::function<QWidget *(const QList<MemoSection> &sections, const QUuid &songID)> memoList;
    // The heading's settings button for the song.
    std::function<QWidget *(const QUuid &songID)> settingsButton;
    // The view under the back button of a special page (sorted while away, Probably nothing).
    std::function<QWidget *(const QUuid &pageID)> specialPage;
};

} // namespace vellory
