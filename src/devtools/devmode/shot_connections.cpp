/*
 * Makes up connections out of memos and songs the library already has, so that shots have
 * something to show. One path writes three kinds of example and a link group into the app's
 * relations; the other only returns a list and leaves placing it to the caller. Both rank the
 * songs by memo count first, so the biggest songs carry the examples.
 */
#include "devtools/devmode/shot_connections.h"

#include "model/app_model.h"
#include "model/relations/relations_model.h"
#include "model/connections/connections_model.h"
#include "model/connections/links_model.h"
#include "songs/songs_model.h"

#include <algorithm>

namespace vellory {

void sortSongsByMemoCount(QList<Song> &songs)
{
    std::stable_sort(songs.begin(), songs.end(), [](const Song &a, const Song &b) { return a.memoIDs.size() > b.memoIDs.size(); });
}

void addShotConnections(AppModel &app)
{
    if (!app.relations().connections().shownConnections().isEmpty())
        return;
    // A copy, so the sort leaves the app's own song order alone.
    QList<Song> songs = app.songs().state().songs;
    sortSongsByMemoCount(songs);
    const QList<Memo> loose = app.songs().memosOfSong(SongsModel::looseIdeasID());
    const auto example = [](const char *id, const QString &kind, const QString &a, const QString &b, double score,
                            const char *reason, const char *when, int monthsApart) {
        Connection c;
        c.id = QString::fromLatin1(id);
        c.kind = kind;
        c.memoA = a;
        c.memoB = b;
        c.score = score;
        c.reasons = {QString::fromUtf8(reason)};
        c.when = QString::fromUtf8(when);
        c.monthsApart = monthsApart;
        return c;
    };
    // An example is added only when the memos it names exist, so a small library gets fewer than
    // three and an empty one gets none.
    QList<Connection> made;
    if (!songs.isEmpty() && !songs[0].memoIDs.isEmpty() && !loose.isEmpty()) {
        Connection c = example("shot|1", Connection::memoToSong, loose[0].id, songs[0].memoIDs.first(), 1.0,
                               "You sang 'i was velvet sky without you in my life' in both",
                               "Recorded 7 months apart (October and May)", 7);
        c.songB = songs[0].id;
        c.origin = QStringLiteral("lyric");
        made << c;
    }
    // Loose memo 0 belongs to the first example, so this pair is 1 and 2 and needs three loose
    // memos.
    if (loose.size() >= 3)
        made << example("shot|2", Connection::memoToMemo, loose[1].id, loose[2].id, 1.0, "Same hummed melody",
                        "Recorded 3 days apart", 0);
    if (songs.size() >= 2 && !songs[0].memoIDs.isEmpty() && !songs[1].memoIDs.isEmpty()) {
        Connection c = example("shot|3", Connection::songToSong, songs[0].memoIDs.last(), songs[1].memoIDs.first(), 0.9,
                               "Same chords (I, vi, IV, V)", "Recorded 2 months apart (March and May)", 2);
        c.songA = songs[0].id;
        c.songB = songs[1].id;
        made << c;
    }
    // Starts from the file the app holds, so that only its list of connections is replaced.
    ConnectionsFile file = app.relations().connectionsFile();
    file.connections = made;
    app.relations().setConnectionsFile(file);
    // Uses loose memos 3 and 4, which no example above touches, hence at least five. Groups
    // already there are kept.
    if (app.relations().links().groups.isEmpty() && loose.size() >= 5) {
        LinksFile links = app.relations().links();
        links.groups = {LinkGroup{QUuid::createUuid(), {loose[3].id, loose[4].id}, QDateTime::currentDateTimeUtc(), std::nullopt}};
        app.relations().linksModel().setLinks(links);
    }
}

std::optional<QList<Connection>> frameConnections(QList<Song> songs)
{
    sortSongsByMemoCount(songs);
    const qsizetype n = songs.size();
    if (n < 4)
        return std::nullopt;
    QList<Connection> made;
    for (int i = 0; i < 6; ++i) {
        const Song &a = songs[i % n];
        const Song &b = songs[(i + 1) % n];
        // How many full rounds of the ring are done. With 4 songs, i = 0 to 3 pairs 0-1, 1-2, 2-3
        // and 3-0 with skip 0; i = 4 and 5 pairs 0-1 and 1-2 again with skip 1, now from the first
        // song's second memo.
        const qsizetype skip = i / n;
        // A song with too few memos for this round is passed over, so the list can come out
        // shorter than six.
        if (a.memoIDs.size() <= skip || b.memoIDs.isEmpty())
            continue;
        Connection c;
        c.id = QStringLiteral("frames|") + QString::number(i);
        c.kind = i % 2 == 0 ? Connection::songToSong : Connection::memoToMemo;
        c.memoA = a.memoIDs[skip];
        c.memoB = b.memoIDs.last();
        c.songA = a.id;
        c.songB = b.id;
        c.score = 1.0;
        c.reasons = {QStringLiteral("Same chords")};
        c.when = QStringLiteral("Recorded 2 months apart");
        c.monthsApart = 2;
        made.append(c);
    }
    return made;
}

} // namespace vellory
