#pragma once
// The fixed ids of the pages that are not songs: "Loose ideas" and the special pages. No
// stored song carries one.
#include <QSet>
#include <QString>
#include <QUuid>

namespace vellory::SongPages {

const QUuid &looseIdeasID();    // "Loose ideas"
const QUuid &sortedAwayID();    // "Sorted while you were away"
const QUuid &spareSpecialID();  // a third special page
const QUuid &nothingPageID();   // "Probably nothing"
const QSet<QUuid> &specialPageIDs(); // the last three
QString looseIdeasName();

} // namespace vellory::SongPages
