#pragma once
// A later launch's services for the launch benches: the library answered from memory (no
// recordings read), a folder scan that counts as many audio files, nothing in Recently Deleted.
#include "model/app_model.h"

#include <QList>

namespace vellory::bench {

inline AppServices laterLaunchServices(const QList<Memo> &memos)
{
    AppServices services = AppServices::standard();
    services.readLibrary = [memos](const QString &, const QSet<QString> &) -> Result<MemoLibrary::LoadResult> {
        MemoLibrary::LoadResult r;
        r.memos = memos;
        return r;
    };
    const qsizetype count = memos.size();
    services.scanFolder = [count](const QString &) -> Result<FolderScan> {
        FolderScan scan;
        scan.audioFiles.resize(count);
        scan.audioExtensions.insert(QStringLiteral("m4a"), int(count));
        return scan;
    };
    services.countRecentlyDeleted = [](const QString &) { return 0; };
    return services;
}

} // namespace vellory::bench
