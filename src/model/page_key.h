#pragma once
// The page the main area shows: one of seven, two of them carrying the song's or the
// demo's id. Nothing stores it; the app model derives it from its navigation state.
#include "model/app_enums.h"

#include <QHash>
#include <QUuid>

namespace vellory {

struct PageKey
{
    // In this order; the hash is fed the position.
    enum class Kind { home, songsGrid, song, connections, heard, all, demo };

    Kind kind = Kind::home;
    QUuid id; // the song's or the demo's; null for the other kinds

    static PageKey home() { return {Kind::home, {}}; }
    static PageKey songsGrid() { return {Kind::songsGrid, {}}; }
    static PageKey song(const QUuid &songID) { return {Kind::song, songID}; }
    static PageKey connections() { return {Kind::connections, {}}; }
    static PageKey heard() { return {Kind::heard, {}}; }
    static PageKey all() { return {Kind::all, {}}; }
    static PageKey demo(const QUuid &demoID) { return {Kind::demo, demoID}; }

    bool isSong() const { return kind == Kind::song; }
    bool isDemo() const { return kind == Kind::demo; }
    // The tab the page belongs to: song pages, demo pages and the grid belong to Songs.
    AppTab tab() const;

    bool operator==(const PageKey &other) const;
};

size_t qHash(const PageKey &key, size_t seed = 0);

} // namespace vellory
