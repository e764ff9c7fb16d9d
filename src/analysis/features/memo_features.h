#pragma once
// A memo's connection features (a simple melody and its chord changes), taken from its
// audio during the heavy pass and kept in features.json. The extraction is pure and runs
// on any thread; each call makes its own spectrum buffers.
#include "store/json_codec.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace vellory {

struct MelodyNote
{
    double pitch = 0;  // MIDI number with a fraction
    double length = 0; // seconds
    static auto jsonMembers()
    {
        return std::tuple(json::member("pitch", &MelodyNote::pitch), json::member("length", &MelodyNote::length));
    }
    bool operator==(const MelodyNote &) const = default;
};

struct MemoFeatures
{
    std::optional<std::vector<MelodyNote>> notes; // absent: no voice heard, or unreadable audio
    std::optional<std::vector<int>> chords;       // chord codes; absent: unreadable audio
    static auto jsonMembers()
    {
        return std::tuple(json::member("notes", &MemoFeatures::notes), json::member("chords", &MemoFeatures::chords));
    }
    bool operator==(const MemoFeatures &) const = default;

    static constexpr int kRate = 11025;      // samples per second of the input
    static constexpr double kSeconds = 120;  // read at most this much of a memo

    // Extraction from mono samples at kRate.
    static std::vector<std::optional<double>> pitchTrack(const std::vector<float> &samples);
    static std::vector<MelodyNote> makeNotes(const std::vector<float> &samples);
    static std::vector<int> makeChords(const std::vector<float> &samples, std::optional<int> tempo);
    static std::optional<int> chordOfChroma(const double chroma[12]);

    // Test renderings of notes (pitch, seconds) and of chords at `beatsPerChord` beats each.
    static std::vector<float> synthNotes(const std::vector<MelodyNote> &notes);
    static std::vector<float> synthChords(const std::vector<int> &chords, double beatsPerChord, double bpm);
};

// features.json. A file of another version loads as empty.
struct FeatureFile
{
    static constexpr int kVersion = 3;
    int version = kVersion;
    QMap<QString, MemoFeatures> memos;
    static auto jsonMembers()
    {
        return std::tuple(json::member("version", &FeatureFile::version), json::member("memos", &FeatureFile::memos));
    }
    bool operator==(const FeatureFile &) const = default;
};

// The sound labels that mean a voice is heard (no "Talking"); not the chapters' own set.
const QSet<QString> &voiceLabels();

} // namespace vellory
