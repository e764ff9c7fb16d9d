#include "model/app_services.h"

#include "analysis/stems/stem_places.h"
#include "platform/stem_availability.h"
#include "songs/song_sorter.h"

#include <QFileInfo>

namespace vellory {

AppServices AppServices::standard()
{
    AppServices s;
    s.readLibrary = [](const QString &folder, const QSet<QString> &known) { return MemoLibrary::load(folder, known); };
    s.scanFolder = [](const QString &folder) { return scanRecordingsFolder(folder); };
    s.countRecentlyDeleted = [](const QString &folder) { return MemoLibrary::recentlyDeletedCount(folder); };
    s.groupFirstSort = [](const QList<Memo> &memos) {
        QList<SongSorter::Input> inputs;
        inputs.reserve(memos.size());
        for (const Memo &m : memos)
            inputs.append({m.id, m.originalTitle});
        return SongSorter::group(inputs);
    };
    s.countImported = [] { return std::pair<int, QMap<QString, int>>{0, {}}; };
    s.readImportSources = [](const QList<Memo> &, const QSet<QString> &) { return QList<Memo>{}; };
    s.userChapters = [](const QString &) { return std::optional<QList<Chapter>>{}; };
    s.stemsAreOutdated = [](const QString &id, const QString &path) { return vellory::stemsAreOutdated(id, path); };
    s.stemFilesExist = [](const QString &id) {
        return QFileInfo::exists(stemVoiceURL(id)) && QFileInfo::exists(stemMusicURL(id));
    };
    s.stemsAvailable = [] { return StemAvailability::isAvailable(); };
    s.closeMemoStudy = [] {};
    s.touchSong = [](const QUuid &) {};
    s.demoSongID = [](const QUuid &) { return std::optional<QString>{}; };
    s.styleResults = [](const QString &) { return std::optional<QList<Memo>>{}; };
    s.matchesSearch = [](const Memo &memo, const QString &text) {
        return memo.title.contains(text, Qt::CaseInsensitive);
    };
    return s;
}

} // namespace vellory
