#include "app/songs_screen_hooks.h"

#include "app/first_run/loading_view.h"
#include "app/memo_menu.h"
#include "app/sheet_window.h"
#include "app/wording.h"
#include "model/app_model.h"
#include "model/takes/goodbits_model.h"
#include "model/songspage/songs_page_model.h"
#include "songs/songs_model.h"
#include "ui/finish/help_finish_views.h"
#include "ui/goodbits/junk_view.h"
#include "ui/memos/confirm_sheet.h"
#include "ui/memos/memo_list.h"
#include "ui/newmemos/auto_sorted_view.h"
#include "ui/panels/detail_panel.h"
#include "ui/songpage/auto_sorted_for.h"
#include "ui/songpage/help_finish_panel_for.h"

#include <QPointer>
#include <memory>

namespace vellory {

namespace {

// The "Probably nothing" page: the memos with a reason, newest recording first, in the shared
// memo list; worked out again whenever the reasons or the library change.
QWidget *junkPageFor(AppModel &model, MemoListHooks hooks)
{
    auto *junk = new JunkView;
    auto *list = new MemoList(model, std::move(hooks), false, SongsModel::nothingPageID());
    junk->setMemoList(list);
    AppModel *m = &model;
    auto shown = std::make_shared<QStringList>();
    const auto follow = [m, junk, list, shown] {
        QList<Memo> set;
        QStringList ids;
        for (const Memo &memo : m->songs().allMemos())
            if (m->goodBitsModel().junkReasons().contains(memo.id)) {
                set.append(memo);
                ids.append(memo.id);
            }
        if (ids == *shown && !ids.isEmpty())
            return;
        *shown = ids;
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

class AppSongsScreenHost final : public SongsScreenHost
{
public:
    AppSongsScreenHost(AppModel &model, QWidget *window) : m_model(model), m_window(window) {}

    QWidget *loadingView() override { return new LoadingView; }
    QWidget *detailPanel() override
    {
        AppModel *m = &m_model;
        PanelTexts texts;
        texts.clock = [](std::optional<double> seconds) { return clockText(seconds); };
        texts.dateTime = [](const QDateTime &date) { return dateTimeText(date); };
        texts.durationWords = [](double seconds) { return durationWords(seconds); };
        return new DetailPanel(*m, std::move(texts),
                               [m](const QUuid &songID) -> QWidget * {
                                   return helpFinishPanelFor(*m, songID, [m](const Memo &memo) {
                                       return memoMenuItems(*m, memo, std::nullopt, false);
                                   });
                               });
    }
    QDialog *sheet(const QString &name, QWidget *content) override
    {
        auto *sheet = new SheetWindow(name, content, true, m_window ? m_window->window() : nullptr);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        return sheet;
    }
    QWidget *resortConfirm(std::function<void(bool)> answer) override
    {
        return new ConfirmSheet(QStringLiteral("Sort again from scratch?"),
                                QStringLiteral("This replaces your renames, moves, merges and break ups with a fresh "
                                               "sort. Undo brings them back."),
                                QStringLiteral("Sort again"), QStringLiteral("Cancel"), true, std::move(answer));
    }

private:
    AppModel &m_model;
    QPointer<QWidget> m_window;
};

} // namespace

std::unique_ptr<SongsScreenHost> songsScreenHost(AppModel &model, QWidget *window)
{
    return std::make_unique<AppSongsScreenHost>(model, window);
}

SongPageHooks songPageHooks(AppModel &model)
{
    SongPageHooks hooks;
    AppModel *m = &model;
    hooks.memoList = appMemoListHooks(model);
    hooks.summary.duration = [](double seconds) { return durationWords(seconds); };
    hooks.summary.days = [](const QDateTime &from, const QDateTime &to) { return dayRangeText(from, to); };
    hooks.specialPage = [m](const QUuid &pageID) -> QWidget * {
        if (pageID == SongsModel::sortedAwayID())
            return autoSortedViewFor(*m);
        return junkPageFor(*m, appMemoListHooks(*m));
    };
    return hooks;
}

} // namespace vellory
