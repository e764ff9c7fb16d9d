#include "selfcheck/sessions18and19/tick_readings.h"

#include "model/app_model.h"
#include "model/songspage/songs_page_model.h"
#include "songs/songs_model.h"

#include <algorithm>

namespace vellory {

QSet<int> tickedRows(AppModel &app, const QStringList &list)
{
    QSet<int> rows;
    if (!app.ticking())
        return rows;
    const QSet<QString> &ticked = app.songs().selectedMemoIDs();
    for (int i = 0; i < list.size(); ++i)
        if (ticked.contains(list[i]))
            rows.insert(i);
    return rows;
}

QString tickLine(const QString &label, const QSet<int> &rows)
{
    QList<int> sorted(rows.cbegin(), rows.cend());
    std::sort(sorted.begin(), sorted.end());
    QStringList numbers;
    for (int row : sorted)
        numbers << QString::number(row + 1);
    return label + QStringLiteral(": [") + numbers.join(QStringLiteral(", ")) + QLatin1Char(']');
}

void noteTicks(const QString &label, const QSet<int> &expected, AppModel &app, const QStringList &list,
               QStringList &lines, bool &holds)
{
    const QSet<int> rows = tickedRows(app, list);
    lines << tickLine(label, rows);
    holds = holds && rows == expected;
}

void openFullestSong(AppModel &app)
{
    const QList<Song> &songs = app.songs().state().songs;
    if (songs.isEmpty())
        return;
    const Song *pick = &songs.first();
    for (const Song &song : songs)
        if (song.memoIDs.size() > pick->memoIDs.size())
            pick = &song;
    app.openSong(pick->id, true);
}

void openLooseIdeas(AppModel &app) { app.songsPage().goToSong(SongsModel::looseIdeasID()); }

} // namespace vellory
