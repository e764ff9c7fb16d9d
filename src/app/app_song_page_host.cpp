#include "app/app_song_page_host.h"

#include "app/wording.h"
#include "model/app_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/takes/goodbits_model.h"
#include "songs/songs_model.h"
#include "ui/goodbits/junk_view.h"
#include "ui/memos/memo_list.h"
#include "ui/newmemos/auto_sorted_view.h"
#include "ui/songpage/auto_sorted_for.h"

#include <memory>

namespace vellory {

namespace {

// The "Probably nothing" page: the memos with a reason, newest recording first, in the shared
// memo list; worked out again whenever the reasons or the library change.
QWidget *junkPageFor(AppModel &model, MemoListHost &host)
{
    auto *junk = new JunkView;
    auto *list = new MemoList(model, host, false, SongsModel::nothingPageID());
    junk->setMemoList(list);
    AppModel *m = &model;
    auto shown = std::make_shared<QList<Memo>>();
    const auto follow = [m, junk, list, shown] {
        const QList<Memo> set = m->goodBitsModel().setAsideMemos();
        // The same memos with other details (read again from the library) are shown anew too.
        if (!set.isEmpty() && sameMemoDetails(set, *shown))
            return;
        *shown = set;
        junk->setMemos(set);
        MemoListSection section;
        section.id = QStringLiteral("junk");
        section.memos = set;
        list->setSections({section});
    };
    follow();
    QObject::connect(&m->goodBitsModel(), &GoodBitsModel::junkReasonsChanged, junk, follow);
    QObject::connect(&m->songs(), &SongsModel::memosChanged, junk, follow);
    QObject::connect(&m->songs(), &SongsModel::removedIDsChanged, junk, follow);
    QObject::connect(&m->songs(), &SongsModel::hiddenIDsChanged, junk, follow);
    QObject::connect(junk, &JunkView::removeAll, junk, [m](const QStringList &ids) { m->songsPage().removeFromApp(ids); });
    return junk;
}

} // namespace

SummaryWords AppSongPageHost::summaryWords() const
{
    SummaryWords words;
    words.duration = [](double seconds) { return durationWords(seconds); };
    words.days = [](const QDateTime &from, const QDateTime &to) { return dayRangeText(from, to); };
    return words;
}

QWidget *AppSongPageHost::specialPage(const QUuid &pageID)
{
    if (pageID == SongsModel::sortedAwayID())
        return autoSortedViewFor(m_model);
    return junkPageFor(m_model, m_memoList);
}

} // namespace vellory
