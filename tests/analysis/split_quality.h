#pragma once
// Runs the stem engine with the built-in splitter on a recording and measures the stems it
// writes (kept in memory, unencoded, so levels and errors are the splitter's own).
#include "analysis/stems/voice_judge.h"

#include <QString>
#include <functional>
#include <optional>
#include <span>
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

// Splits `mixPath` into `folder`; `voicePath`, when given, is the true voice of the mix. `judge`
// gives the splitter other trained trees than the compiled-in ones.
std::optional<Stems> split(const QString &mixPath, const QString &voicePath = QString(),
                           const std::optional<VoiceJudge> &judge = std::nullopt);

Measured measure(const Stems &stems);

// The recording as the engine hears it: high-passed, gated and brought to the engine's level.
std::optional<std::vector<float>> heardByTheEngine(const QString &mixPath);

// `path` (a part of the recording, such as its voice alone) heard the way the engine hears `mixPath`.
std::optional<std::vector<float>> heardLikeTheRecording(const QString &path, const QString &mixPath);

// The same at the recording's own level, the level the stems come out at.
std::optional<std::vector<float>> heardAtTheRecordingLevel(const QString &path, const QString &mixPath);

// How the splitter's voice tracker follows a sung line, frame by frame of the engine's windows.
// Frames inside a note (past its glide, before its release) count as the voice's; frames away
// from every note as the voice's silence; frames at a note's edges are not counted.
struct Tracking
{
    int voiced = 0;      // frames inside a note
    int right = 0;       // of those, read within half a semitone of the note
    int octave = 0;      // read an octave off
    int wrong = 0;       // read at another pitch
    int silent = 0;      // frames away from every note
    int falseVoice = 0;  // of those, read as a voice
    double rightShare() const { return voiced ? double(right) / voiced : 1.0; }
    double falseShare() const { return silent ? double(falseVoice) / silent : 0.0; }
};

struct NoteSpan
{
    double start, length;
    int midi;
};

Tracking track(const QString &mixPath, const std::vector<NoteSpan> &line);

// One window of the recording as the tracker reads it: its frames' powers (frame-major), and per
// frame its time in the recording and whether the frame is counted in this window (each stretch
// of the recording is counted in one window only).
struct TrackWindow
{
    std::span<const float> power;
    std::vector<double> seconds;
    std::vector<bool> counted;
};

// Walks `heard` (heardByTheEngine) window by window as the engine does.
void eachWindow(const std::vector<float> &heard, const std::function<void(const TrackWindow &)> &visit);

// Where a time falls against the line: inside a note (past its glide, before its release), or
// near one (at its edges, where frames are not counted).
struct FramePlace
{
    const NoteSpan *inside = nullptr;
    bool near = false;
};
FramePlace placeIn(const std::vector<NoteSpan> &line, double seconds);

} // namespace vellory::split_quality
