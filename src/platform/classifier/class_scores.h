#pragma once
#include "platform/classifier/sound_classifier.h"
#include "platform/classifier/window_features.h"

#include <QStringList>
#include <array>

// From window measures to the confidence of each sound the classifier knows.
namespace vellory::classifier {

enum class Sound {
    Speech,
    Singing,
    Humming,
    Whistling,
    Music,
    PluckedString,
    Guitar,
    AcousticGuitar,
    ElectricGuitar,
    GuitarStrum,
    BassGuitar,
    KeyboardMusical,
    Piano,
    ElectricPiano,
    Organ,
    Synthesizer,
    Percussion,
    DrumKit,
    Drum,
    SnareDrum,
    BassDrum,
    HiHat,
    Cymbal,
    Clapping,
    FingerSnapping,
    Count
};

inline constexpr int kSoundCount = int(Sound::Count);
using SoundScores = std::array<float, kSoundCount>;

// The identifier of every sound, in the order of `Sound`.
const QStringList &soundIdentifiers();

// The confidences of one window, each 0 to 1, heard in `source`.
SoundScores scoreWindow(const WindowFeatures &w, SoundSource source = SoundSource::Recording);

} // namespace vellory::classifier
