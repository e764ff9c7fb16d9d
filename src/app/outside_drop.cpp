/*
 * Decides whether files dragged in from elsewhere may be dropped, and reports the drag's steps to
 * the windows model. Enter and move answer whether a drop would be taken; the drop asks again and
 * then hands over the paths. Exit and drop both clear the drag's state.
 */
#include "app/outside_drop.h"

#include "model/app_model.h"
#include "model/windows/windows_model.h"
#include "platform/temp_folder.h"
#include "export/drag_mime.h"
#include "study/demo_drag.h"

#include <QDir>
#include <QMimeData>
#include <QUrl>

namespace vellory {

bool isOwnTemporaryFile(const QString &path)
{
    const QString root = privateTempRoot();
    // Without this an empty root would give the prefix "/" below, and every absolute path would
    // count as the app's own.
    if (root.isEmpty() || path.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    // The added slash keeps siblings out: under a root of /tmp/app, /tmp/app/a.wav matches, while
    // /tmp/app2/a.wav and /tmp/app itself do not.
    return clean.startsWith(QDir::cleanPath(root) + QLatin1Char('/'));
}

QStringList withoutOwnTemporaryFiles(const QStringList &paths)
{
    QStringList kept;
    for (const QString &path : paths)
        if (!isOwnTemporaryFile(path))
            kept << path;
    return kept;
}

bool isOutsideDrag(const AppModel &model, const QMimeData *data, bool fromThisApp)
{
    if (fromThisApp || !data || isDemoDrag(data) || model.windows().onProbablyNothingPage() || model.windows().pageCovered())
        return false;
    // A drag carrying a memo reference is not an outside one, even when fromThisApp is false.
    return !data->hasFormat(DragMimeData::memoRefType());
}

QStringList droppedPaths(const QMimeData *data)
{
    QStringList paths;
    if (!data)
        return paths;
    // Web links are left out, so a drag of nothing else gives an empty list.
    for (const QUrl &url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths << QDir::cleanPath(url.toLocalFile());
    return paths;
}

bool acceptsDrop(const AppModel &model, const QMimeData *data, bool fromThisApp)
{
    // hasUrls is true for web links too, so a drag accepted here can still be turned down by
    // performDrop when no local path remains.
    return isOutsideDrag(model, data, fromThisApp) && data->hasUrls() && model.windows().canTakeDrop();
}

bool performDrop(AppModel &model, const QMimeData *data, bool fromThisApp, const std::optional<QUuid> &onto)
{
    if (!acceptsDrop(model, data, fromThisApp))
        return false;
    const QStringList paths = withoutOwnTemporaryFiles(droppedPaths(data));
    // A drop made only of the app's own temporary files takes nothing; a mixed one goes on with
    // the rest.
    if (paths.isEmpty())
        return false;
    model.windows().takeDrop(paths, onto);
    return true;
}

namespace {

QString yesNo(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

bool validate(AppModel &model, const QMimeData *data, bool fromThisApp)
{
    const bool accepted = acceptsDrop(model, data, fromThisApp);
    model.windows().noteDragTrace(QStringLiteral("validate ") + yesNo(accepted));
    return accepted;
}

} // namespace

bool outsideDragEnter(AppModel &model, const QMimeData *data, bool fromThisApp, QPointF at)
{
    const bool accepted = validate(model, data, fromThisApp);
    const bool outside = isOutsideDrag(model, data, fromThisApp);
    const bool hasFiles = data && data->hasUrls();
    model.windows().noteDragTrace(QStringLiteral("entered %1,%2 outside %3 files %4")
                            .arg(qint64(at.x()))
                            .arg(qint64(at.y()))
                            .arg(yesNo(outside), yesNo(hasFiles)));
    // An outside drag that cannot be taken is still announced, but without a position. When it can
    // be, the position is passed first.
    if (outside) {
        if (accepted)
            model.windows().outsideDragMoved(at);
        model.windows().outsideDragEntered(droppedPaths(data), hasFiles);
    }
    return accepted;
}

bool outsideDragMove(AppModel &model, const QMimeData *data, bool fromThisApp, QPointF at)
{
    model.windows().noteDragTrace(QStringLiteral("updated"));
    const bool accepted = acceptsDrop(model, data, fromThisApp);
    if (accepted)
        model.windows().outsideDragMoved(at);
    return accepted;
}

void outsideDragExit(AppModel &model)
{
    model.windows().noteDragTrace(QStringLiteral("exited"));
    model.windows().outsideDragCleared();
}

bool outsideDragDrop(AppModel &model, const QMimeData *data, bool fromThisApp, QPointF at)
{
    // The effect follows the pointer to where the files landed before the target is read.
    if (acceptsDrop(model, data, fromThisApp))
        model.windows().outsideDragMoved(at);
    // Read before the clear, so ending the drag cannot take the target with it. The clear runs
    // even when the drop is then refused.
    const std::optional<QUuid> onto = model.windows().dropTargetSong();
    model.windows().outsideDragCleared();
    return performDrop(model, data, fromThisApp, onto);
}

} // namespace vellory
