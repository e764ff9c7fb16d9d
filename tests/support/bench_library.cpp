/*
 * Makes a list of numbered memos and a matching saved sort from one BenchLibrary. The sort files
 * the ids of the memos it is handed, so give both functions the same library.
 */
#include "support/bench_library.h"

#include <QDateTime>

namespace vellory::bench {

QList<Memo> benchLibraryMemos(const BenchLibrary &library)
{
    QList<Memo> memos;
    memos.reserve(library.memos);
    const QDateTime start(QDate(2020, 1, 1), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < library.memos; ++i) {
        Memo m;
        m.id = QStringLiteral("memo-%1").arg(i);
        // Needs songs of at least 1 when memoTitle is unset. With 400 songs, memo 805 is "Song 5
        // take 3": 805 % 400 is 5 and 805 / 400 + 1 is 3.
        m.title = m.originalTitle = library.memoTitle ? library.memoTitle(i)
                                                      : QStringLiteral("Song %1 take %2").arg(i % library.songs).arg(i / library.songs + 1);
        m.url = QStringLiteral("/recordings/") + m.id + QStringLiteral(".m4a");
        // 3600LL makes the product 64-bit, so a high i does not overflow int.
        m.date = start.addSecs(3600LL * i);
        m.duration = library.memoSeconds ? library.memoSeconds(i) : 60.0;
        memos.append(m);
    }
    return memos;
}

SortState benchLibrarySort(const BenchLibrary &library, const QList<Memo> &memos)
{
    SortState sort;
    sort.rulesVersion = kCurrentRulesVersion;
    for (int k = 0; k < library.songs; ++k) {
        Song song;
        song.id = library.songID ? library.songID(k) : QUuid::createUuidV5(QUuid(), QString::number(k));
        song.name = library.songName ? library.songName(k) : QStringLiteral("Song %1").arg(k);
        sort.songs.append(song);
    }
    for (int i = 0; i < int(memos.size()); ++i) {
        if (library.loose && library.loose(i))
            sort.looseIDs.append(memos[i].id);
        else
            sort.songs[i % library.songs].memoIDs.append(memos[i].id);
    }
    return sort;
}

} // namespace vellory::bench
