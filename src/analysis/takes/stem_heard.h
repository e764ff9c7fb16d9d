#pragma once
// Hearing a memo's voice and music stems apart: labels from each stem's own sounds, the
// labels to show chosen with the stems' levels, the voice sound of every window, and a key
// and tempo from the music stem (the voice stem when no instrument plays). Keeps nothing
// and writes nothing; blocks while it reads, so it runs in a listening job.
#include "analysis/features/analysis_result.h"
#include "analysis/listening/sound_window.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace vellory::StemHeard {

struct Result
{
    QStringList labels;      // one to three from the merged windows, or ["Not sure"]
    AnalysisResult analysis; // key, bpm and heard only; heard always present
    QStringList shown;       // one to three chosen with the levels, or ["Not sure"]
    QStringList voice;       // per voice window: its voice sound or ""
    bool operator==(const Result &) const = default;
};

// dB of a window of which nothing was read.
inline constexpr double kSilentLevel = -120;
// A stem quieter than this in a window is not heard there; a voice this much under the music
// is taken for bleed.
inline constexpr double kHeardLevel = -55;
inline constexpr double kVoiceUnderMusic = 12;

const QStringList &voiceSounds(); // "Vocals", "Humming", "Whistling", "Talking"
const QStringList &musicSounds(); // "Guitar", "Bass", "Keys", "Beat", "Perc"
const QStringList &noTuneSounds(); // "Talking", "Perc", "Not sure"

// Per-0.1 s mean squares of the samples at 16 kHz, one pass; a read error keeps what came
// before it. None when the file cannot be opened.
std::optional<std::vector<double>> blockPowers(const QString &path, const std::atomic<bool> *stop = nullptr);
// Each window's level in dB from the block powers; -120 where nothing was read.
std::vector<double> levelsFromBlocks(const std::vector<double> &blocks, const QList<SoundLabeler::Window> &windows);
// Both of the above: none when the file cannot be opened.
std::optional<std::vector<double>> windowLevels(const QString &path, const QList<SoundLabeler::Window> &windows,
                                                const std::atomic<bool> *stop = nullptr);

QStringList shownLabels(const QList<SoundLabeler::Window> &voice, const QList<SoundLabeler::Window> &music,
                        const std::optional<std::vector<double>> &voiceLevels,
                        const std::optional<std::vector<double>> &musicLevels);

QStringList voiceLabels(const QList<SoundLabeler::Window> &voice, const std::optional<std::vector<double>> &voiceLevels,
                        const std::optional<std::vector<double>> &musicLevels, qsizetype count);

// The windows of both stems merged by index: voice sounds from the voice stem, music sounds
// from the music stem.
QList<SoundLabeler::Window> mergedWindows(const QList<SoundLabeler::Window> &voice,
                                          const QList<SoundLabeler::Window> &music);

// The key and tempo steps, with the estimates already made (none for a failed one); the
// voice estimate is asked for only when it is needed.
AnalysisResult stemAnalysis(const QStringList &labels, const std::optional<AudioAnalysis::Estimate> &music,
                            const std::function<std::optional<AudioAnalysis::Estimate>()> &voice);

// The estimate of stems heard that gave no key or tempo.
HeardAnalysis emptyEstimate();

// Which file the key and tempo are read from: the music stem, unless the recording at
// `recordingPath` has an instrument part that the stem lost (InstrumentPart::stemKeepsTheMusic);
// then the recording itself, so that a nearly empty stem's reading never replaces the
// recording's. An empty `recordingPath`, or one that cannot be read, keeps the music stem.
QString keyAndTempoSource(const QString &musicPath, const QString &recordingPath, double start,
                          const std::atomic<bool> *stop = nullptr);
// The same with the reads of the files' 90 s from `start` given (AudioAnalysis::readMono's),
// so a stage that reads them again for the estimate decodes each once.
using StartReads = std::function<const vellory::Result<std::vector<float>> &(const QString &path)>;
QString keyAndTempoSource(const QString &musicPath, const QString &recordingPath, const StartReads &reads);

// The split can only take sound away from the music, so where the recording hears its beat
// several times more surely than the music stem does (or the stem hears none), the split blurred
// it: the stem's estimate with the recording's tempo in it. So too where the stem reads the same
// beat (within kSameBeat) but too unsurely to show it: what the split left of the music (and of
// a voice, whose syllables blur a beat) confirms the recording's. Otherwise the stem's estimate
// as it is. A recording too unsure to show its tempo never replaces the stem's.
inline constexpr double kRecordingSurerBy = 3;
inline constexpr double kSameBeat = 0.03;
AudioAnalysis::Estimate withTheRecordingsBeat(const AudioAnalysis::Estimate &stem,
                                              const AudioAnalysis::Estimate &recording);

// The music stem's estimate with the recording's tempo in it where the recording shows a beat,
// the voice stem repeats at that beat as surely as a shown tempo needs (`voiceStrengthAt` tells
// how surely it repeats at a beat) and the music stem reads another beat (neither it nor its half
// or double within kSameBeat). The split parts the recording between the stems, so a beat heard
// surely in the whole and in the voice's part is the memo's; a music stem that reads another one
// hears what the split left of the voice there, pieces that start and stop where each contour's
// judging turns, not the music's beat. Otherwise the stem's estimate as it is.
AudioAnalysis::Estimate withTheBeatTheVoiceStemHearsToo(
    const AudioAnalysis::Estimate &stem, const AudioAnalysis::Estimate &recording,
    const std::function<AudioAnalysis::BeatStrength(double)> &voiceStrengthAt);

// The music stem's estimate with the tempo of the recording's attacks (AudioAnalysis::attackTempo)
// where they show a beat and the stem does not show it (nor its half or double, within
// kSameBeat). Speech the split left in the music stem, its consonants' hiss above all, repeats
// at its syllables' rate and pulls the instrument's beat towards it; the recording's attacks,
// rising in every band at once, are the instrument's, whole as the split never left them.
// Otherwise the stem's estimate as it is.
AudioAnalysis::Estimate withTheAttacksBeat(const AudioAnalysis::Estimate &stem, const AudioAnalysis::Estimate &attacks);

// The voice stem's estimate, without its tempo where the recording reads a tempo and neither it
// nor its half or double is the voice's beat (within kSameBeat). The voice stem's tempo counts
// only where no instrument was heard, so the recording is that voice and whatever played with
// it: a beat of the voice's own is heard there too. One the recording does not read came of the
// cutting: an unnamed instrument's held chords taken into the voice stem in pieces start and stop
// where the judge of each contour turns, not where the chords change.
// But where the voice stem repeats at the recording's beat as surely as a shown tempo needs
// (`strengthAt` tells how surely it repeats at a beat), that beat is the voice's too: a sung line's
// accents can repeat most at one and a half beats, where the recording's instrument, however
// unsure, keeps the beat itself; the voice's estimate then carries the recording's tempo with
// the voice's own strengths there. So too where it repeats that surely at the beat's bar of two
// beats (half the recording's tempo), as the tempo reader hears a beat from chords changed every
// two beats: a line whose notes change every two beats repeats surely only there; the voice's
// strength at the bar is then the beat's.
// Nor does a nearly empty voice stem keep its tempo, one whose mean square is under
// kNearlyEmptyVoice of the recording's (`voiceShare`): that is no voice but what the split left
// of an instrument without a name, whatever beat the recording reads.
inline constexpr double kNearlyEmptyVoice = 0.1;
AudioAnalysis::Estimate withoutABeatTheRecordingLacks(const AudioAnalysis::Estimate &voice,
                                                      const AudioAnalysis::Estimate &recording, double voiceShare,
                                                      const std::function<AudioAnalysis::BeatStrength(double)> &strengthAt);

// Hears the stems at the two paths; none when a stem cannot be classified either way.
// `recordingPath` is the memo's own recording, for keyAndTempoSource, withTheRecordingsBeat,
// withTheBeatTheVoiceStemHearsToo, withTheAttacksBeat and withoutABeatTheRecordingLacks.
std::optional<Result> hearFiles(const QString &voicePath, const QString &musicPath, double start,
                                const std::atomic<bool> *stop = nullptr, const QString &recordingPath = {});
// Hears the memo's stems in their places.
std::optional<Result> hear(const QString &memoID, double start, const std::atomic<bool> *stop = nullptr,
                           const QString &recordingPath = {});

} // namespace vellory::StemHeard

namespace vellory {
// The seven shown-label examples.
bool stemHeardSelfCheck();
} // namespace vellory
