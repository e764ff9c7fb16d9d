/*
 * Turns a memo's separated voice and music stems into sound labels plus a key and tempo. Both
 * stems are classified window by window and measured for loudness; the labels are then voted from
 * the scores, with voice labels taken from the voice stem and instrument labels from the music
 * stem. Those labels decide whether key and tempo are estimated at all. The estimate starts from
 * the music stem or the original recording, is then checked against the recording, the voice stem
 * and the note attacks, and falls back on the voice when no instrument is labelled. Within one
 * run, audio reads are cached or deferred because several of these steps need the same samples.
 */
#include "analysis/takes/stem_heard.h"

#include "analysis/listening/sound_label_rules.h"
#include "analysis/listening/sound_labeler.h"
#include "analysis/stems/mono_reader.h"
#include "analysis/stems/stem_places.h"
#include "analysis/takes/instrument_part.h"

#include <algorithm>
#include <map>
#include <cmath>

namespace vellory::StemHeard {

namespace {

constexpr int kLevelRate = 16000;
// These three values depend on each other: 1600 samples at 16000 Hz are 0.1 s. Changing one alone
// would shift every window's level to the wrong place in the file.
constexpr int kBlock = 1600;
constexpr double kBlockSeconds = 0.1;
// The lowest score at which a label counts in a window, for both stems. A window can count for
// several labels at once.
constexpr double kCountingScore = 0.4;

// The caller picks what an unknown level means: 0 dB lets a window pass as loud, kSilentLevel
// makes it count as silence. A level list shorter than the window list is treated like a missing
// one, index by index.
double levelAt(const std::optional<std::vector<double>> &levels, qsizetype i, double missing)
{
    if (!levels || i >= qsizetype(levels->size()))
        return missing;
    return (*levels)[size_t(i)];
}

// Returns none when both ways of classifying fail or the work was stopped.
std::optional<QList<SoundLabeler::Window>> classify(const QString &path, const std::atomic<bool> *stop,
                                                    SoundSource source = SoundSource::Recording)
{
    auto classified = SoundLabeler::classifyFile(path, stop, source);
    // The second route is tried only after a real failure; once a stop is requested, starting
    // another pass over the file would only delay the return.
    if (!classified && !(stop && stop->load()))
        classified = SoundLabeler::classifyByReading(path, stop, source);
    if (!classified)
        return std::nullopt;
    return classified->windows;
}

// The beat itself, or its half or double: one beat, as the tables judge a tempo.
bool onTheBeatOrHalfOrDouble(double bpm, double beat)
{
    // The comparison is relative, so the tolerance grows with the tempo. With a beat of 120, a bpm
    // of 60 misses at factor 1 (ratio 0.5) but matches at factor 0.5, where 60 / 60 is exactly 1.
    for (const double f : {1.0, 0.5, 2.0})
        if (std::fabs(bpm / (beat * f) - 1) <= kSameBeat)
            return true;
    return false;
}

// The stem's estimate with the recording's tempo in place of its own; the key stays the stem's.
AudioAnalysis::Estimate withTheTempoOf(const AudioAnalysis::Estimate &stem, const AudioAnalysis::Estimate &recording)
{
    // The half and double strengths travel with the bpm and its confidence because
    // AnalysisResult::shownBpm judges the four together; mixing them from two sources would judge
    // a tempo by another tempo's evidence.
    AudioAnalysis::Estimate out = stem;
    out.bpm = recording.bpm;
    out.tempoConfidence = recording.tempoConfidence;
    out.strengthHalf = recording.strengthHalf;
    out.strengthDouble = recording.strengthDouble;
    return out;
}

} // namespace

const QStringList &voiceSounds()
{
    // Shares no entry with musicSounds, which lets mergedWindows put both stems' scores in one map
    // without overwriting.
    static const QStringList set{"Vocals", "Humming", "Whistling", "Talking"};
    return set;
}

const QStringList &musicSounds()
{
    static const QStringList set{"Guitar", "Bass", "Keys", "Beat", "Perc"};
    return set;
}

const QStringList &noTuneSounds()
{
    // Overlaps the two sets above on purpose of use: talking is a voice sound and percussion a
    // music sound, yet neither alone calls for a key or tempo.
    static const QStringList set{"Talking", "Perc", "Not sure"};
    return set;
}

// Mean square of each 0.1 s block of the file, in order. None only when the file can't be opened;
// a file with no samples gives an empty list, which levelsFromBlocks turns into silence for every
// window.
std::optional<std::vector<double>> blockPowers(const QString &path, const std::atomic<bool> *stop)
{
    auto reader = MonoReader::open(path, kLevelRate, stop);
    if (!reader)
        return std::nullopt;
    std::vector<double> blocks;
    double sum = 0;
    int filled = 0;
    for (;;) {
        auto samples = (*reader)->read();
        if (!samples || !*samples)
            break; // the end, or a read error: what came before stands
        for (float s : **samples) {
            sum += double(s) * s;
            if (++filled == kBlock) {
                blocks.push_back(sum / kBlock);
                sum = 0;
                filled = 0;
            }
        }
    }
    // The tail is divided by its own sample count, not by kBlock, so a short last block isn't made
    // to look quieter than it is.
    if (filled > 0)
        blocks.push_back(sum / filled);
    return blocks;
}

// One level in dB per window, in the same order, so that index i means the same window in both
// lists. Powers are averaged before the logarithm: a mean square of 0.01 gives -20 dB.
std::vector<double> levelsFromBlocks(const std::vector<double> &blocks, const QList<SoundLabeler::Window> &windows)
{
    std::vector<double> levels;
    levels.reserve(size_t(windows.size()));
    for (const SoundLabeler::Window &w : windows) {
        // A window without a length counts as 1 s, and a shorter one than 0.5 s is widened to
        // that. A window at 1.5 s with length 3 covers blocks 15 to 44.
        const double span = w.length > 0 ? w.length : 1;
        const double first = std::max(0.0, std::floor(w.start / kBlockSeconds));
        const double end =
            std::min(double(blocks.size()), std::ceil((w.start + std::max(0.5, span)) / kBlockSeconds));
        // A window that starts at or past the end of the audio has no blocks. It still gets an
        // entry, since skipping it would shift all later levels by one window.
        if (!(end > first)) {
            levels.push_back(kSilentLevel);
            continue;
        }
        double sum = 0;
        for (size_t i = size_t(first); i < size_t(end); ++i)
            sum += blocks[i];
        const double mean = sum / (end - first);
        // The logarithm of zero would be minus infinity, so digital silence gets the fixed silent
        // level instead.
        levels.push_back(mean > 0 ? 10 * std::log10(mean) : kSilentLevel);
    }
    return levels;
}

std::optional<std::vector<double>> windowLevels(const QString &path, const QList<SoundLabeler::Window> &windows,
                                                const std::atomic<bool> *stop)
{
    const auto blocks = blockPowers(path, stop);
    if (!blocks)
        return std::nullopt;
    return levelsFromBlocks(*blocks, windows);
}

// Votes over the windows: each label collects one count per window where its stem is loud enough
// and its score reaches kCountingScore. Weak labels are then dropped by share, and at most three
// remain, strongest first. The answer is never empty; "Not sure" stands in.
QStringList shownLabels(const QList<SoundLabeler::Window> &voice, const QList<SoundLabeler::Window> &music,
                        const std::optional<std::vector<double>> &voiceLevels,
                        const std::optional<std::vector<double>> &musicLevels)
{
    const qsizetype n = std::max(voice.size(), music.size());
    if (n == 0)
        return {SoundLabeler::notSure()};
    QMap<QString, int> counts;
    for (qsizetype i = 0; i < n; ++i) {
        const bool hasVoice = i < voice.size(), hasMusic = i < music.size();
        // A stem that has no window here is silent, while one whose level couldn't be measured
        // reads as 0 dB, so that a failed measurement doesn't by itself silence the stem.
        const double v = hasVoice ? levelAt(voiceLevels, i, 0) : kSilentLevel;
        const double m = hasMusic ? levelAt(musicLevels, i, 0) : kSilentLevel;
        // The voice must be audible and also not too far below the music, because faint sound in
        // the voice stem may be leftover from the instruments. The music has no such test against
        // the voice.
        if (hasVoice && v >= kHeardLevel && v >= m - kVoiceUnderMusic)
            for (auto it = voice[i].scores.cbegin(); it != voice[i].scores.cend(); ++it)
                if (voiceSounds().contains(it.key()) && it.value() >= kCountingScore)
                    ++counts[it.key()];
        if (hasMusic && m >= kHeardLevel)
            for (auto it = music[i].scores.cbegin(); it != music[i].scores.cend(); ++it)
                if (musicSounds().contains(it.key()) && it.value() >= kCountingScore)
                    ++counts[it.key()];
    }
    // A label needs a fifth of all windows, counted over the longer stem and including silent
    // windows. Of 10 windows it needs 2.
    QStringList kept;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (double(it.value()) >= 0.2 * double(n))
            kept.append(it.key());
    // Equal counts are settled by the labeler's own ranking, which keeps the order the same from
    // run to run.
    std::stable_sort(kept.begin(), kept.end(), [&](const QString &a, const QString &b) {
        if (counts[a] != counts[b])
            return counts[a] > counts[b];
        return SoundLabeler::labelRank(a) < SoundLabeler::labelRank(b);
    });
    QStringList shown;
    if (!kept.isEmpty()) {
        // The other labels are measured against the strongest one: with a top count of 10, a label
        // needs at least 3.5, so 4 windows pass and 3 don't.
        const int top = counts[kept.first()];
        shown.append(kept.first());
        for (qsizetype i = 1; i < kept.size(); ++i)
            if (double(counts[kept[i]]) >= 0.35 * top)
                shown.append(kept[i]);
    }
    // Guitar and Bass give way to Keys only when they were counted in fewer windows; on equal
    // counts they stay. This runs before the cut to three, so a removed label frees its place for
    // the next one.
    if (shown.contains(QStringLiteral("Keys"))) {
        const int keys = counts[QStringLiteral("Keys")];
        shown.removeIf([&](const QString &label) {
            return (label == QStringLiteral("Guitar") || label == QStringLiteral("Bass")) && counts[label] < keys;
        });
    }
    if (shown.isEmpty())
        return {SoundLabeler::notSure()};
    return shown.mid(0, 3);
}

// One entry per window for `count` windows: the strongest voice sound, or an empty string where no
// voice counts. The empty entries keep the list aligned with the windows.
QStringList voiceLabels(const QList<SoundLabeler::Window> &voice, const std::optional<std::vector<double>> &voiceLevels,
                        const std::optional<std::vector<double>> &musicLevels, qsizetype count)
{
    QStringList entries;
    for (qsizetype h = 0; h < count; ++h) {
        // Here an unknown music level counts as silence, so the voice is then judged by its own
        // level alone.
        const double v = levelAt(voiceLevels, h, 0), m = levelAt(musicLevels, h, kSilentLevel);
        QString entry;
        if (h < voice.size() && v >= kHeardLevel && v >= m - kVoiceUnderMusic) {
            double best = -1;
            // The scores run in text order, so the first of equal scores sorts first.
            for (auto it = voice[h].scores.cbegin(); it != voice[h].scores.cend(); ++it)
                if (voiceSounds().contains(it.key()) && it.value() >= kCountingScore && it.value() > best) {
                    best = it.value();
                    entry = it.key();
                }
        }
        entries.append(entry);
    }
    return entries;
}

// Pairs the stems' windows by index, not by time, so both must be cut on the same grid. Each stem
// contributes only its own kind of sound: a "Vocals" score in the music stem is dropped.
QList<SoundLabeler::Window> mergedWindows(const QList<SoundLabeler::Window> &voice,
                                          const QList<SoundLabeler::Window> &music)
{
    QList<SoundLabeler::Window> merged;
    const qsizetype n = std::max(voice.size(), music.size());
    for (qsizetype i = 0; i < n; ++i) {
        SoundLabeler::Window w;
        w.start = i < voice.size() ? voice[i].start : music[i].start;
        if (i < voice.size())
            for (auto it = voice[i].scores.cbegin(); it != voice[i].scores.cend(); ++it)
                if (voiceSounds().contains(it.key()))
                    w.scores.insert(it.key(), it.value());
        if (i < music.size())
            for (auto it = music[i].scores.cbegin(); it != music[i].scores.cend(); ++it)
                if (musicSounds().contains(it.key()))
                    w.scores.insert(it.key(), it.value());
        merged.append(w);
    }
    return merged;
}

HeardAnalysis emptyEstimate() { return HeardAnalysis{}; }

// Key and tempo are settled separately: whatever the music estimate doesn't show may come from the
// voice. `voice` is a callback because producing its estimate is costly and often not needed.
// `heard` is set on every return.
AnalysisResult stemAnalysis(const QStringList &labels, const std::optional<AudioAnalysis::Estimate> &music,
                            const std::function<std::optional<AudioAnalysis::Estimate>()> &voice)
{
    AnalysisResult analysis;
    // An empty label list also counts as having no tune, since all_of is true for it.
    const bool noTune = std::all_of(labels.cbegin(), labels.cend(),
                                    [](const QString &l) { return noTuneSounds().contains(l); });
    if (noTune) {
        analysis.heard = emptyEstimate();
        return analysis;
    }
    bool needKey = true, needTempo = true;
    if (music) {
        const AnalysisResult shown = AnalysisResult::fromEstimate(*music);
        analysis.key = shown.key;
        analysis.bpm = shown.bpm;
        // `heard` keeps the estimate's raw values even where the key or bpm is too unsure to be
        // shown.
        analysis.heard = HeardAnalysis::fromEstimate(*music);
        needKey = !analysis.key;
        needTempo = !analysis.bpm;
    }
    const bool anyMusic = std::any_of(labels.cbegin(), labels.cend(),
                                      [](const QString &l) { return musicSounds().contains(l); });
    // With any instrument labelled, a gap in the music's result stays a gap; the sung estimate
    // isn't used to fill it.
    if ((needKey || needTempo) && !anyMusic && voice) {
        if (const std::optional<AudioAnalysis::Estimate> sung = voice()) {
            const AnalysisResult shown = AnalysisResult::fromEstimate(*sung);
            const HeardAnalysis heard = HeardAnalysis::fromEstimate(*sung);
            // Starts from the music's values so that only the lacking half is replaced. If the
            // music showed a key but no tempo, the key fields stay and just the four tempo fields
            // come from the voice.
            HeardAnalysis h = analysis.heard.value_or(emptyEstimate());
            if (needKey) {
                analysis.key = shown.key;
                h.key = heard.key;
                h.keyConfidence = heard.keyConfidence;
                h.keyClarity = heard.keyClarity;
            }
            if (needTempo) {
                analysis.bpm = shown.bpm;
                h.bpm = heard.bpm;
                h.tempoConfidence = heard.tempoConfidence;
                h.strengthHalf = heard.strengthHalf;
                h.strengthDouble = heard.strengthDouble;
            }
            analysis.heard = h;
        }
    }
    if (!analysis.heard)
        analysis.heard = emptyEstimate();
    return analysis;
}

// Each file's 90 s from `start` read once, kept in `read` for the stage's length.
static StartReads startReads(std::map<QString, vellory::Result<std::vector<float>>> &read, double start,
                             const std::atomic<bool> *stop)
{
    // The returned function refers to the caller's map, so the map must outlive it. References it
    // hands out stay valid as more files are added, because std::map doesn't move its elements. A
    // failed read is stored too and not repeated.
    return [&read, start, stop](const QString &path) -> const vellory::Result<std::vector<float>> & {
        auto it = read.find(path);
        if (it == read.end())
            it = read.emplace(path, AudioAnalysis::readMono(path, start, AudioAnalysis::kKeyTempoSeconds, stop)).first;
        return it->second;
    };
}

QString keyAndTempoSource(const QString &musicPath, const QString &recordingPath, double start,
                          const std::atomic<bool> *stop)
{
    std::map<QString, vellory::Result<std::vector<float>>> read;
    return keyAndTempoSource(musicPath, recordingPath, startReads(read, start, stop));
}

// Picks the music stem unless measurement shows that it lost too much of the music found in the
// recording. Without a recording, or when either file can't be read, the choice is the music stem.
QString keyAndTempoSource(const QString &musicPath, const QString &recordingPath, const StartReads &reads)
{
    if (recordingPath.isEmpty())
        return musicPath;
    const vellory::Result<std::vector<float>> &recordingStart = reads(recordingPath);
    if (!recordingStart)
        return musicPath;
    const InstrumentPart::Energies recording = InstrumentPart::measure(*recordingStart, AudioAnalysis::kSampleRate);
    const vellory::Result<std::vector<float>> &music = reads(musicPath);
    if (!music)
        return musicPath;
    return InstrumentPart::stemKeepsTheMusic(AudioAnalysis::meanSquareOf(*music), recording) ? musicPath : recordingPath;
}

// Takes over the recording's tempo when it is good enough to show and the stem has none, is
// clearly less sure, or weakly hears the same beat. The stem's key is kept in each case.
AudioAnalysis::Estimate withTheRecordingsBeat(const AudioAnalysis::Estimate &stem,
                                              const AudioAnalysis::Estimate &recording)
{
    if (!recording.bpm || !AnalysisResult::shownBpm(HeardAnalysis::fromEstimate(recording)))
        return stem;
    // A stem too unsure to show the beat the recording shows still hears that beat.
    const bool stemConfirms = stem.bpm && !AnalysisResult::shownBpm(HeardAnalysis::fromEstimate(stem)) &&
                              std::fabs(*stem.bpm / *recording.bpm - 1) <= kSameBeat;
    // The recording has to beat the stem's confidence by the factor kRecordingSurerBy, unless the
    // stem confirms the beat.
    if (stem.bpm && recording.tempoConfidence < kRecordingSurerBy * stem.tempoConfidence && !stemConfirms)
        return stem;
    return withTheTempoOf(stem, recording);
}

// Lets the voice stem decide when music stem and recording disagree on the tempo. If the
// recording's beat is also strong enough in the voice, it wins, with the recording's confidence
// rather than the voice's.
AudioAnalysis::Estimate withTheBeatTheVoiceStemHearsToo(
    const AudioAnalysis::Estimate &stem, const AudioAnalysis::Estimate &recording,
    const std::function<AudioAnalysis::BeatStrength(double)> &voiceStrengthAt)
{
    if (!stem.bpm || !recording.bpm || !AnalysisResult::shownBpm(HeardAnalysis::fromEstimate(recording)))
        return stem;
    // Checked before asking for the voice's strength, since that call may have to read the whole
    // voice excerpt first.
    if (onTheBeatOrHalfOrDouble(*stem.bpm, *recording.bpm))
        return stem;
    const AudioAnalysis::BeatStrength there = voiceStrengthAt(*recording.bpm);
    if (!AnalysisResult::shownBpm(
            HeardAnalysis{*recording.bpm, there.confidence, there.strengthHalf, there.strengthDouble}))
        return stem;
    return withTheTempoOf(stem, recording);
}

// The tempo found from note attacks replaces the stem's, unless the stem already shows the same
// beat or its half or double. A stem tempo too unsure to show is replaced even if it agrees.
AudioAnalysis::Estimate withTheAttacksBeat(const AudioAnalysis::Estimate &stem, const AudioAnalysis::Estimate &attacks)
{
    if (!attacks.bpm || !AnalysisResult::shownBpm(HeardAnalysis::fromEstimate(attacks)))
        return stem;
    if (stem.bpm && AnalysisResult::shownBpm(HeardAnalysis::fromEstimate(stem)) &&
        onTheBeatOrHalfOrDouble(*stem.bpm, *attacks.bpm))
        return stem;
    return withTheTempoOf(stem, attacks);
}

// Checks a sung tempo against the recording and returns it unchanged, swapped for the recording's
// beat, or removed. The key is untouched. `voiceShare` is the voice's mean square divided by the
// recording's.
AudioAnalysis::Estimate withoutABeatTheRecordingLacks(const AudioAnalysis::Estimate &voice,
                                                      const AudioAnalysis::Estimate &recording, double voiceShare,
                                                      const std::function<AudioAnalysis::BeatStrength(double)> &strengthAt)
{
    if (!voice.bpm)
        return voice;
    AudioAnalysis::Estimate out = voice;
    out.bpm.reset();
    out.tempoConfidence = 0;
    out.strengthHalf = 0;
    out.strengthDouble = 0;
    // Tested before the recording's tempo, so a nearly empty voice stem loses its tempo even when
    // there is nothing to compare it with.
    if (voiceShare < kNearlyEmptyVoice)
        return out;
    if (!recording.bpm)
        return voice;
    if (onTheBeatOrHalfOrDouble(*voice.bpm, *recording.bpm))
        return voice;
    const AudioAnalysis::BeatStrength there = strengthAt(*recording.bpm);
    // The bpm comes from the recording but the strengths are those measured in the voice, so the
    // confidence says how well the singing itself carries that beat.
    if (AnalysisResult::shownBpm(HeardAnalysis{*recording.bpm, there.confidence, there.strengthHalf, there.strengthDouble})) {
        out.bpm = recording.bpm;
        out.tempoConfidence = there.confidence;
        out.strengthHalf = there.strengthHalf;
        out.strengthDouble = there.strengthDouble;
        return out;
    }
    // Singing may mark only every second beat. For a recording at 120 this measures the voice at
    // 60 and, if that is strong enough, still reports 120, with the slower pulse's confidence also
    // serving as the half strength.
    const AudioAnalysis::BeatStrength bar = strengthAt(*recording.bpm / 2);
    if (AnalysisResult::shownBpm(HeardAnalysis{*recording.bpm, bar.confidence, bar.confidence, there.strengthDouble})) {
        out.bpm = recording.bpm;
        out.tempoConfidence = bar.confidence;
        out.strengthHalf = bar.confidence;
        out.strengthDouble = there.strengthDouble;
    }
    return out;
}

// None when either stem can't be classified. Missing loudness doesn't fail the run; the label
// functions then use their fallback levels.
std::optional<Result> hearFiles(const QString &voicePath, const QString &musicPath, double start,
                                const std::atomic<bool> *stop, const QString &recordingPath)
{
    const auto voice = classify(voicePath, stop, SoundSource::VoiceStem);
    if (!voice)
        return std::nullopt;
    const auto music = classify(musicPath, stop);
    if (!music)
        return std::nullopt;
    const auto voiceLevels = windowLevels(voicePath, *voice, stop);
    const auto musicLevels = windowLevels(musicPath, *music, stop);
    Result result;
    result.shown = shownLabels(*voice, *music, voiceLevels, musicLevels);
    result.voice = voiceLabels(*voice, voiceLevels, musicLevels, voice->size());
    // These labels ignore loudness and steer the key and tempo work below, whereas `shown` is the
    // loudness-checked list.
    result.labels = SoundLabeler::topLabels(mergedWindows(*voice, *music));
    const bool noTune = std::all_of(result.labels.cbegin(), result.labels.cend(),
                                    [](const QString &l) { return noTuneSounds().contains(l); });
    // The recording's and the music stem's 90 s are read once, for the choice and the estimates.
    std::map<QString, vellory::Result<std::vector<float>>> read;
    const StartReads reads = startReads(read, start, stop);
    // Without a tune the source stays empty, and neither stem nor recording is read for an
    // estimate.
    const QString source = noTune ? QString() : keyAndTempoSource(musicPath, recordingPath, reads);
    double recordingLevel = 0; // the recording's mean square, once read for its estimate
    auto musicEstimate = noTune ? std::nullopt
                                : AudioAnalysis::estimateFromRead(reads(source), stop,
                                                                  source == recordingPath ? &recordingLevel : nullptr);
    std::optional<AudioAnalysis::Estimate> own;
    std::vector<float> recordingSamples;
    // When the recording is itself the source, its estimate is reused. Otherwise it is estimated
    // separately, which also fills the level and the samples needed by the attack tempo below.
    if (!noTune && !recordingPath.isEmpty())
        own = source == recordingPath
                  ? musicEstimate
                  : AudioAnalysis::estimateFromRead(reads(recordingPath), stop, &recordingLevel, &recordingSamples);
    double voiceLevel = 0;
    std::vector<float> voiceSamples;
    bool voiceRead = false;
    std::optional<AudioAnalysis::Estimate> sung;
    // Reads the voice at most once, on first need; the flag is set even if the estimate fails, so
    // there is no second try. Code that uses `voiceSamples` must call this first.
    const auto readVoice = [&] {
        if (!voiceRead)
            sung = AudioAnalysis::estimateFromFile(voicePath, start, stop, &voiceLevel, &voiceSamples);
        voiceRead = true;
    };
    // The order matters: each step works on the tempo left by the one before, so the attacks have
    // the last word. The steps are skipped when the recording was the source, as there is no
    // second opinion to weigh.
    if (musicEstimate && source == musicPath && own) {
        musicEstimate = withTheRecordingsBeat(*musicEstimate, *own);
        musicEstimate = withTheBeatTheVoiceStemHearsToo(*musicEstimate, *own, [&](double bpm) {
            readVoice();
            return AudioAnalysis::beatStrengthAt(voiceSamples, bpm);
        });
        musicEstimate = withTheAttacksBeat(*musicEstimate, AudioAnalysis::attackTempo(recordingSamples));
    }
    result.analysis = stemAnalysis(result.labels, musicEstimate, [&] {
        readVoice();
        // If the recording's level is zero, a share of 1 avoids the division.
        if (sung && sung->bpm && own)
            sung = withoutABeatTheRecordingLacks(*sung, *own, recordingLevel > 0 ? voiceLevel / recordingLevel : 1,
                                                 [&](double bpm) { return AudioAnalysis::beatStrengthAt(voiceSamples, bpm); });
        return sung;
    });
    return result;
}

std::optional<Result> hear(const QString &memoID, double start, const std::atomic<bool> *stop,
                           const QString &recordingPath)
{
    return hearFiles(stemVoiceURL(memoID), stemMusicURL(memoID), start, stop, recordingPath);
}

} // namespace vellory::StemHeard

namespace vellory {

// Runs the label vote on made-up stems of ten windows, each 3 s long and starting 1.5 s after the
// one before. It needs no audio files and covers shownLabels only.
bool stemHeardSelfCheck()
{
    using namespace StemHeard;
    using Windows = QList<SoundLabeler::Window>;
    const auto windows = [](const std::function<QMap<QString, double>(int)> &scores) {
        Windows out;
        for (int k = 0; k < 10; ++k)
            out.append({1.5 * k, scores(k), 3});
        return out;
    };
    const auto levels = [](double db) { return std::optional<std::vector<double>>(std::vector<double>(10, db)); };
    const std::optional<std::vector<double>> missing;
    const Windows vocals = windows([](int) { return QMap<QString, double>{{"Vocals", 0.8}}; });
    const Windows keys = windows([](int) { return QMap<QString, double>{{"Keys", 0.9}}; });
    // Counts are Keys 10, Guitar 8 and Beat 3. All pass the one-fifth share, Beat then falls below
    // 3.5, and Guitar yields to Keys because 8 < 10, leaving Keys alone.
    const Windows keysBeatGuitar = windows([](int k) {
        QMap<QString, double> s{{"Keys", 0.9}};
        if (k <= 2)
            s.insert("Beat", 0.6);
        if (k <= 7)
            s.insert("Guitar", 0.6);
        return s;
    });
    // Keys scores only 0.1 in the first window, so it counts 9 against Guitar's 10. Guitar isn't
    // the weaker one and both are shown.
    const Windows keysAndGuitar = windows([](int k) {
        return QMap<QString, double>{{"Keys", k == 0 ? 0.1 : 0.9}, {"Guitar", 0.7}};
    });
    const auto either = [](const QStringList &shown, const QStringList &two) {
        return shown.size() == 2 && shown.contains(two[0]) && shown.contains(two[1]);
    };
    // The level cases use -20 dB as clearly heard and -60 dB as unheard; a voice at -40 dB under
    // music at -20 dB must also disappear.
    return either(shownLabels(vocals, keys, levels(-20), levels(-20)), {"Vocals", "Keys"})
        && shownLabels(vocals, keys, levels(-60), levels(-20)) == QStringList{"Keys"}
        && shownLabels(vocals, keys, levels(-40), levels(-20)) == QStringList{"Keys"}
        && shownLabels({}, keysBeatGuitar, missing, levels(-20)) == QStringList{"Keys"}
        && either(shownLabels({}, keysAndGuitar, missing, levels(-20)), {"Keys", "Guitar"})
        && shownLabels({}, {}, missing, missing) == QStringList{"Not sure"}
        && shownLabels(vocals, keys, levels(-20), levels(-60)) == QStringList{"Vocals"};
}

} // namespace vellory
