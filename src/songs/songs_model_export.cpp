// What an export of the sorted library copies: song by song in the order of the song
// list, each song's memos oldest first, one folder per song.
#include "songs/safe_file_name.h"
#include "songs/songs_model.h"
#include "songs/tidy_namer.h"

namespace vellory {

QList<SongsModel::ExportRow> SongsModel::exportRows(std::optional<int> limit, std::optional<QUuid> only) const
{
    QList<SidebarItem> rows;
    for (const SidebarItem &item : sidebarItems()) {
        if (specialPageIDs().contains(item.id))
            continue;
        if (only && item.id != *only)
            continue;
        rows.append(item);
    }
    if (limit)
        rows = rows.mid(0, std::max(0, *limit));

    QList<ExportRow> out;
    QSet<QString> folders; // lower case
    for (const SidebarItem &row : rows) {
        const QList<Memo> memos = memosOfSong(row.id);
        if (memos.isEmpty())
            continue;
        const QString base = safeFileName(row.name);
        QString folder = base;
        for (int n = 2; folders.contains(folder.toLower()); ++n)
            folder = base + QLatin1Char(' ') + QString::number(n);
        folders.insert(folder.toLower());
        const std::optional<QUuid> songID =
            row.id == looseIdeasID() ? std::nullopt : std::optional<QUuid>(row.id);
        int position = 0;
        for (const Memo &memo : memos)
            out.append(ExportRow{memo, songID, ++position, folder});
    }
    return out;
}

QString SongsModel::defaultExportName(const Memo &memo)
{
    QString name = memo.title;
    name.replace(QLatin1Char('_'), QLatin1Char(' '));
    for (const QRegularExpression &date : TidyNamer::datePatterns())
        name.replace(date, QStringLiteral(" "));
    return safeFileName(name);
}

} // namespace vellory
