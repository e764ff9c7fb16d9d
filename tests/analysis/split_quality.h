#pragma once
// Runs the stem engine with the built-in splitter on a recording and measures the stems it
// writes (kept in memory, unencoded, so levels and errors are the splitter's own).
#include <QString>
#include <optional>
#include <vector>

namespace vellory::split_quality {

struct Stems
{
    std::vector<float> voice, music; // as written, at 44.1 kHz
    std::vector<float> cleaned;      // the recording cleaned the way the engine cleans it
    std::vector<float> voiceTruth;   // the true voice cleaned the same way (silence without one)
};

struct Measured
{
    double reconstructionDb = 0;  // voice + music against the cleaned recording
    double sdrGainDb = 0;         // the voice stem against the true voice, over the recording's
    double voiceUnderMusicDb = 0; // how far the voice stem lies under the music stem
    double musicUnderVoiceDb = 0;
    double musicLevelDb = 0;      // mean square of the music stem, dB full scale
    double voiceLevelDb = 0;      // and of the voice stem
    double truthLevelDb = -300;   // and of the true voice
};

// Splits `mixPath` into `folder`; `voicePath`, when given, is the true voice of the mix.
std::optional<Stems> split(const QString &mixPath, const QString &voicePath = QString());

Measured measure(const Stems &stems);

} // namespace vellory::split_quality
