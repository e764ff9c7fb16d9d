#include "app/songs_screen_hooks.h"

#include "app/first_run/loading_view.h"
#include "app/placeholder.h"
#include "app/sheet_window.h"
#include "model/app_model.h"
#include "songs/songs_model.h"
#include "ui/goodbits/junk_view.h"

#include <QPointer>

namespace vellory {

SongsScreen::Hooks songsScreenHooks(AppModel &model, QWidget *window)
{
    SongsScreen::Hooks hooks;
    QPointer<QWidget> host(window);
    AppModel *m = &model;
    hooks.loadingView = [] { return new LoadingView; };
    hooks.detailPanel = [] { return new Placeholder(QStringLiteral("DetailPanel")); };
    hooks.sheet = [host](const QString &name, QWidget *content) -> QDialog * {
        auto *sheet = new SheetWindow(name, content, true, host ? host->window() : nullptr);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        return sheet;
    };
    // Closing the stand-in is the only answer it gives: a cancel.
    hooks.resortConfirm = [](std::function<void(bool)>) { return new Placeholder(QStringLiteral("ConfirmSheet")); };
    hooks.songPage.memoList = [](const QList<MemoSection> &, const QUuid &) {
        return new Placeholder(QStringLiteral("MemoList"));
    };
    hooks.songPage.settingsButton = [](const QUuid &) {
        return new Placeholder(QStringLiteral("SongSettingsButton"), QSize(24, 24));
    };
    hooks.songPage.specialPage = [m](const QUuid &pageID) -> QWidget * {
        if (pageID == SongsModel::sortedAwayID())
            return new Placeholder(QStringLiteral("AutoSortedView"));
        auto *junk = new JunkView;
        QList<Memo> set;
        for (const Memo &memo : m->songs().allMemos())
            if (m->junkReasons().contains(memo.id))
                set.append(memo);
        junk->setMemos(set);
        return junk;
    };
    return hooks;
}

} // namespace vellory
