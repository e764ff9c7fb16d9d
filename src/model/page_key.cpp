/*
 * Gives each page its tab, and compares and hashes pages by kind, with the id counting only for
 * songs and demos.
 */
#include "model/page_key.h"

namespace vellory {

AppTab PageKey::tab() const
{
    switch (kind) {
    case Kind::home: return AppTab::home;
    case Kind::songsGrid:
    case Kind::song:
    case Kind::demo: return AppTab::songs;
    case Kind::connections: return AppTab::connections;
    case Kind::heard: return AppTab::heard;
    case Kind::all: return AppTab::all;
    }
    return AppTab::songs;
}

bool PageKey::operator==(const PageKey &other) const
{
    if (kind != other.kind)
        return false;
    return (kind != Kind::song && kind != Kind::demo) || id == other.id;
}

size_t qHash(const PageKey &key, size_t seed)
{
    // Must follow the same rule as operator==: two home keys with different ids are equal, so they
    // must hash alike.
    const bool carries = key.kind == PageKey::Kind::song || key.kind == PageKey::Kind::demo;
    return carries ? qHashMulti(seed, int(key.kind), key.id) : qHashMulti(seed, int(key.kind));
}

} // namespace vellory
