#include "ui/export/memo_drag.h"

#include "export/drag_mime.h"
#include "platform/clock.h"
#include "platform/work_pool.h"
#include "ui/export/drag_image.h"
#include "model/windows/drag_shelf_state.h"
#include "study/memo_study.h"

#include <QApplication>
#include <algorithm>
#include <QCursor>
#include <QDrag>
#include <QFutureWatcher>
#include <QPixmap>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <QtConcurrent>

namespace vellory {

namespace {
// Whether a point on the screen lies on one of the app's windows in sight.
bool overTheApp(const QPoint &point)
{
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->frameGeometry().contains(point))
            return true;
    }
    return false;
}
constexpr int kPointerFrameMs = 16;
} // namespace

struct DragPointerFollow::Watch
{
    QPointer<DragShelfState> shelf;
    QTimer timer;
    std::optional<QPoint> last;
};

DragPointerFollow::DragPointerFollow(DragShelfState &shelf) : m_watch(std::make_unique<Watch>())
{
    m_watch->shelf = &shelf;
    m_watch->timer.setInterval(kPointerFrameMs);
    QObject::connect(&m_watch->timer, &QTimer::timeout, [this] { look(); });
    m_watch->timer.start();
    look();
}

DragPointerFollow::~DragPointerFollow() = default;

void DragPointerFollow::look()
{
    const QPoint at = QCursor::pos();
    if (!m_watch->shelf || m_watch->last == at)
        return;
    m_watch->last = at;
    m_watch->shelf->pointer = QPointF(at);
}

void beginMemoDrag(DragShelfState &shelf, QWidget *source, std::shared_ptr<DragRender> render, const QList<DragKind> &kinds,
                   const QString &label)
{
    if (dragOutActive() || !source || kinds.isEmpty())
        return;
    setDragOutActive(true);
    QStringList refs;
    int memoCount = 0;
    for (const DragKind &k : kinds) {
        if (k.isMemo()) {
            refs << QStringLiteral("memo:") + k.memoID();
            ++memoCount;
        }
    }
    setCurrentDragRefs(refs);
    setLastMemoDrag(LastMemoDrag{refs, Clock::shared().elapsedMs()});
    // Memos only bring the drag shelf up; a drag that carries a song does not.
    const bool toShelf = memoCount == kinds.size();
    QPointer<DragShelfState> shelfState(&shelf);
    if (toShelf)
        shelf.show(memoCount, QCursor::pos());

    const std::optional<QStringList> ready = readyCopies(kinds);
    auto *data = new DragMimeData(ready ? nullptr : render, kinds, ready);
    data->busy = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::BusyCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    if (!ready)
        render->start();

    QDrag drag(source);
    drag.setMimeData(data);
    giveDragImage(drag, source, label, memoCount);
    std::optional<DragPointerFollow> follow;
    if (toShelf)
        follow.emplace(shelf);
    const Qt::DropAction done = drag.exec(Qt::CopyAction);
    follow.reset();

    setDragOutActive(false);
    if (toShelf && shelfState)
        shelfState->startLeaving();
    dragFolderEnded(render->baseFolder());
    // Let go over the app's own windows, nothing was meant for another app.
    if (done != Qt::IgnoreAction || ready || overTheApp(QCursor::pos()))
        return;
    // Nothing took it: once the copies are rendered they are kept for the next drag, and
    // only then does the message say so, with what is really there.
    auto *watch = new QFutureWatcher<void>(QApplication::instance());
    QObject::connect(watch, &QFutureWatcher<void>::finished, watch, [watch, render, kinds] {
        recordReadyDrags(kinds, *render);
        const bool anyReady = std::any_of(kinds.begin(), kinds.end(),
                                          [](const DragKind &k) { return readyDrags().contains(readyDragKey(k)); });
        if (anyReady)
            postDragMessage(QStringLiteral("If your app didn't take it, drag again: the files are ready."));
        watch->deleteLater();
    });
    watch->setFuture(QtConcurrent::run(&workPool(), [render] { render->wait(600000); }));
}

void beginStretchDrag(QWidget *source, std::shared_ptr<StretchRender> render, const std::optional<QUuid> &snippet,
                      const std::optional<QString> &name)
{
    if (dragOutActive() || !source || !render)
        return;
    setDragOutActive(true);
    if (!snippet)
        render->start();
    setDraggedSnippetID(snippet);
    auto *data = new StretchMimeData(render, snippet);
    QDrag drag(source);
    drag.setMimeData(data);
    giveDragImage(drag, source, name.value_or(stretchLengthText(render->from(), render->to())), 1);
    const Qt::DropAction done = drag.exec(snippet ? Qt::CopyAction | Qt::MoveAction : Qt::CopyAction);
    setDragOutActive(false);
    setDraggedSnippetID(std::nullopt);
    // A receiver may go on copying after the drop; a taken file stays in the private folder
    // for the day-old clean-up at launch. Nothing taken: the folder goes now.
    // A snippet moved along its shelf was taken inside the app: its render is not needed.
    if (done == Qt::IgnoreAction || (snippet && done == Qt::MoveAction))
        render->removeWhenDone();
}

} // namespace vellory
