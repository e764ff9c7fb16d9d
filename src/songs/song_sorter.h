#pragma once
// Sorts a batch of memos into new songs and loose memos by the leading keys of their titles.
// Keeps no state; callable from any thread.
#include "songs/sort_state.h"

#include <QList>
#include <QString>

namespace vellory::SongSorter {

struct Input
{
    QString id;    // memo id
    QString title; // callers pass the memo's originalTitle
};

// Every key held by two inputs or more becomes a new song (in order of the keys' first
// appearance, members in input order); inputs without a key go loose first, then the lone
// holders of a key, in key order. The result carries rules version 3 and no notThis.
SortState group(const QList<Input> &inputs);

} // namespace vellory::SongSorter
