#pragma once
// The large made-up library the model benchmarks time against: memos an hour apart with
// titles that name their song, and a saved sort that files memo i into song i % songs.
#include "library/memo.h"
#include "songs/sort_state.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <functional>

namespace vellory::bench {

struct BenchLibrary
{
    int memos = 5000;
    int songs = 400;
    // Memo i's title; unset: "Song <i % songs> take <i / songs + 1>".
    std::function<QString(int i)> memoTitle;
    // Memo i's length in seconds; unset: 60.
    std::function<double(int i)> memoSeconds;
    // Song k of the saved sort; unset: the same name-based id on every run, named "Song <k>".
    std::function<QUuid(int k)> songID;
    std::function<QString(int k)> songName;
    // Memo i stays in "Loose ideas" instead of its song; unset: none does.
    std::function<bool(int i)> loose;
};

// Memos "memo-<i>" at "/recordings/memo-<i>.m4a", an hour apart from 2020-01-01 09:00 UTC.
QList<Memo> benchLibraryMemos(const BenchLibrary &library);

// The saved sort (current naming rules) over those memos, each song's memos in memo order.
SortState benchLibrarySort(const BenchLibrary &library, const QList<Memo> &memos);

} // namespace vellory::bench
