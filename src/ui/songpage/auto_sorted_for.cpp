#include "ui/songpage/auto_sorted_for.h"

#include "model/app_model.h"
#include "model/arrivals/arrivals_model.h"
#include "songs/songs_model.h"
#include "ui/newmemos/auto_sorted_view.h"

#include <QPointer>
#include <QTimer>

namespace vellory {
namespace {

QList<AutoSortedView::Row> autoSortedRowsOf(const AppModel &model)
{
    QList<AutoSortedView::Row> rows;
    const QHash<QString, Memo> &memos = model.songs().memos();
    for (const AutoSortedRow &row : model.arrivals().autoSorted()) {
        const auto memo = memos.constFind(row.memoID);
        // The name the song had when the memo was placed, whatever it is called now.
        rows.append({row.memoID, memo != memos.constEnd() ? memo->title : row.memoID, row.songName});
    }
    return rows;
}

} // namespace

AutoSortedView *autoSortedViewFor(AppModel &model)
{
    auto *view = new AutoSortedView;
    view->setRows(autoSortedRowsOf(model));
    AppModel *m = &model;
    QPointer<AutoSortedView> weak(view);
    // The rows follow the arrivals area's list and the memos' titles.
    const auto follow = [m, weak] {
        const QList<AutoSortedView::Row> rows = autoSortedRowsOf(*m);
        if (weak && rows != weak->rows())
            weak->setRows(rows);
    };
    QObject::connect(&model.arrivals(), &ArrivalsModel::changed, view, follow);
    QObject::connect(&model.songs(), &SongsModel::memosChanged, view, follow);
    // The rows are made again after the change: the pressed button must not go while its
    // click is still being handled.
    QObject::connect(view, &AutoSortedView::putBack, view, [m, view](const QString &memoID) {
        QTimer::singleShot(0, view, [m, memoID] {
            for (const AutoSortedRow &row : m->arrivals().autoSorted())
                if (row.memoID == memoID) {
                    m->arrivals().putBackInLooseIdeas(row);
                    return;
                }
        });
    });
    QObject::connect(view, &AutoSortedView::looksGood, view,
                     [m, view] { QTimer::singleShot(0, view, [m] { m->arrivals().clearAutoSorted(); }); });
    return view;
}

} // namespace vellory
