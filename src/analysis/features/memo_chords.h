#pragma once
#include "store/json_codec.h"

#include <QMap>
#include <QString>
#include <vector>

namespace vellory {

// A memo's chords. A chord is an index 0 … 23: root pitch class × 2, plus 1 for minor.
struct MemoChords
{
    std::vector<int> changes; // successive chords, neighbours never equal
    std::vector<int> beats;   // beats of each change, each at least 2
    std::vector<int> main;    // the main loop in playing order

    // All three are required.
    static auto jsonMembers()
    {
        return std::tuple(json::member("changes", &MemoChords::changes), json::member("beats", &MemoChords::beats),
                          json::member("main", &MemoChords::main));
    }

    friend bool operator==(const MemoChords &, const MemoChords &) = default;
};

// chords.json: memo id to chords. Its reader treats another version as empty.
struct ChordFile
{
    static constexpr int kVersion = 1;
    int version = kVersion;
    QMap<QString, MemoChords> memos;

    static auto jsonMembers()
    {
        return std::tuple(json::member("version", &ChordFile::version), json::member("memos", &ChordFile::memos));
    }

    friend bool operator==(const ChordFile &, const ChordFile &) = default;
};

} // namespace vellory
