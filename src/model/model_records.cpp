/*
 * Hands out automatic colour numbers to songs and turns numbers into colours. Songs are looked up
 * by their songKey text, so its form must not change, or known songs would get second numbers.
 */
#include "model/model_records.h"

namespace vellory {

QString songKey(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

void AutoColourFile::handOut(const QList<QUuid> &songIDs)
{
    // With `next` at 1 and numbers 0 and 4 given, the floor ends at 5; a negative `next` starts
    // from 0.
    int floor = std::max(next, 0);
    for (const int given : std::as_const(songs))
        if (given >= floor)
            floor = given + 1;
    next = floor;
    for (const QUuid &id : songIDs) {
        const QString key = songKey(id);
        if (songs.contains(key))
            continue;
        songs.insert(key, next);
        ++next;
    }
}

SongColour AutoColourFile::colourOf(int number)
{
    const QList<SongColour> &all = allSongColours();
    const int n = int(all.size());
    // The remainder keeps the sign in C++: with eight colours, -1 gives -1, then 7.
    return all.at(((number % n) + n) % n);
}

bool AutoColourFile::examplesHold()
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    const QUuid c = QUuid::createUuid();
    AutoColourFile file;
    file.handOut({c, b});
    file.handOut({a, b, c});
    return file.songs.value(songKey(c), -1) == 0 && file.songs.value(songKey(b), -1) == 1
           && file.songs.value(songKey(a), -1) == 2 && file.next == 3;
}

} // namespace vellory
