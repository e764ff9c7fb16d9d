#include "app/outside_drop.h"

#include "app/shell_model.h"
#include "platform/app_identity.h"
#include "platform/temp_folder.h"

#include <QDir>
#include <QMimeData>
#include <QUrl>

namespace vellory {

QString memoRefMimeType() { return bundleIdentifier() + QStringLiteral(".memo-ref"); }

bool isOwnTemporaryFile(const QString &path)
{
    const QString root = privateTempRoot();
    if (root.isEmpty() || path.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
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

bool isOutsideDrag(const ShellModel &model, const QMimeData *data, bool fromThisApp)
{
    if (fromThisApp || !data || model.onProbablyNothingPage() || model.pageCovered())
        return false;
    return !data->hasFormat(memoRefMimeType());
}

bool acceptsDrop(const ShellModel &model, const QMimeData *data, bool fromThisApp)
{
    return isOutsideDrag(model, data, fromThisApp) && data->hasUrls() && model.canTakeDrop();
}

bool performDrop(ShellModel &model, const QMimeData *data, bool fromThisApp)
{
    if (!acceptsDrop(model, data, fromThisApp))
        return false;
    QStringList paths;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths << QDir::cleanPath(url.toLocalFile());
    paths = withoutOwnTemporaryFiles(paths);
    if (paths.isEmpty())
        return false;
    model.takeDrop(paths);
    return true;
}

} // namespace vellory
