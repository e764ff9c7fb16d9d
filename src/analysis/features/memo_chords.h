#pragma once
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <optional>
#include <vector>

namespace vellory {

// A memo's chords. A chord is an index 0 … 23: root pitch class × 2, plus 1 for minor.
struct MemoChords
{
    std::vector<int> changes; // successive chords, neighbours never equal
    std::vector<int> beats;   // beats of each change, each at least 2
    std::vector<int> main;    // the main loop in playing order

    QJsonObject toJson() const;
    // All three members are required.
    static std::optional<MemoChords> fromJson(const QJsonObject &object);

    friend bool operator==(const MemoChords &, const MemoChords &) = default;
};

// chords.json: memo id to chords.
struct ChordFile
{
    static constexpr int kVersion = 1;
    int version = kVersion;
    QMap<QString, MemoChords> memos;

    QJsonObject toJson() const;
    // Nothing when a member is missing or any entry does not decode.
    static std::optional<ChordFile> fromJson(const QJsonObject &object);

    friend bool operator==(const ChordFile &, const ChordFile &) = default;
};

} // namespace vellory
