// Prints, frame by frame, what the voice tracker reads on one memo of the family table
// (tests/analysis/family_hearing.cpp): the true note, the pitch it reads, every judged contour
// sounding in the frame, and the partials at the note's harmonics and at the read pitch's. A
// developer's tool for finding why the tracker takes one line over another; not a test. Each
// contour shows its frames, its pitch (midi), L the voice judge's likelihood (marked "r" where
// the rules hear a voice, "o" where the tracker reads it an octave down), s its salience and O
// the octave judge's likelihood; the last lines count each note's frames read on it, an octave or a twelfth under it, at
// another pitch, or not at all, and, of those not read on it, the stage that lost them: no pitch of the harmonic sums
// near the note, one but no judged contour, a contour judged no voice, or a voice's contour read at another pitch (the
// line left it, or read it an octave down; the contours as judgedContours gives them, cut at a singer's entry as the
// tracker cuts them); and of those read on it, how many the tracker is too unsure of for the splitter's comb.
//
// --stems splits the memo instead and prints the labels shown once the stems are heard, the
// tempo the voice stem reads on its own (a memo with no instrument heard takes its tempo from it) and
// how surely it repeats at the recording's beat and at that beat's bar of two beats, the
// tempo of the recording and of its attacks alone (StemHeard::withTheAttacksBeat), the music
// stem, the true music and the true voice alone, and,
// window by window of the sound classifier, how surely its voice stem sounds sung and hummed, with
// the classifier's measures of each window; --truth and --mute (stretches in seconds, "1.5-2.4,6.9-8.65")
// first put the true voice, or nothing, in the voice stem over those stretches, to see which of
// them a label turns on;
// --frames 1 adds its measures of each frame between --from and --to. --candidates adds under
// each frame the pitches the harmonic sums proposed in it (midi/salience, the kept ones first,
// then the weaker ones past them): where the sung pitch is not among them, no contour could
// follow it.
//
//   line_dump --family NAME --memo N [--from SECONDS] [--to SECONDS]
//             [--stems 1 [--frames 1] [--music 1] [--truth FROM-TO,...] [--mute FROM-TO,...]]
//             [--candidates 1] [--trees FILE]
//
// --trees reads the tracker's judge from a file of grown trees (train_voice_judge) instead of
// the compiled-in ones.
#include "family_hearing.h"
#include "family_tool.h"
#include "split_quality.h"

#include "analysis/features/audio_analysis.h"
#include "analysis/listening/sound_labeler.h"
#include "analysis/stems/pitch_contours.h"
#include "analysis/stems/split_engine.h"
#include "analysis/stems/voice_pitch.h"
#include "analysis/stems/window_dsp.h"
#include "analysis/takes/stem_heard.h"
#include "fixtures/audio_fixtures.h"
#include "platform/app_identity.h"
#include "platform/audio/mono_resampler.h"
#include "platform/classifier/class_scores.h"
#include "platform/classifier/sound_classifier.h"
#include "platform/classifier/window_features.h"

#include <QCoreApplication>
#include <QDir>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;
using namespace vellory::fixtures::realistic;

namespace {

double midiOf(double hz) { return hz > 0 ? 69 + 12 * std::log2(hz / 440) : 0; }

// The strongest bin within a bin of `hz`, dB.
double partialDb(const float *p, double hz, double binHz)
{
    const int k = int(std::lround(hz / binHz));
    double most = 1e-20;
    for (int b = k - 1; b <= k + 1; ++b)
        if (b >= 0 && b < WindowDSP::bins)
            most = std::max(most, double(p[b]));
    return 10 * std::log10(most);
}

QString harmonics(const float *p, double hz, double binHz)
{
    QString s;
    for (int h = 1; h <= 8; ++h)
        s += QString(" %1").arg(partialDb(p, h * hz, binHz), 5, 'f', 0);
    return s;
}

// The sound classifier's measures of each frame of `samples` (44.1 kHz), framed as the classifier
// frames a file: frame k centred on sample k * hop at its rate.
std::vector<classifier::FrameFeatures> classifierFrames(const std::vector<float> &samples)
{
    audio::MonoResampler resampler(44100, SoundClassifier::kSampleRate);
    std::vector<float> at16k(size_t(classifier::kFrameSize / 2), 0.0f);
    resampler.convert(samples, at16k);
    resampler.convert({}, at16k);
    at16k.resize(at16k.size() + size_t(SoundClassifier::kWindowSamples), 0.0f);
    classifier::FrameAnalyzer analyzer;
    std::vector<classifier::FrameFeatures> frames;
    for (size_t from = 0; from + classifier::kFrameSize <= at16k.size(); from += classifier::kFrameHop)
        frames.push_back(analyzer.analyze(std::span<const float>(at16k.data() + from, classifier::kFrameSize)));
    return frames;
}

// Each classifier window of `samples` (44.1 kHz, measured as `frames`), with its start (s), its
// measures and its scores, read as the classifier reads a file's windows.
void eachClassifierWindow(const std::vector<float> &samples, const std::vector<classifier::FrameFeatures> &frames,
                          SoundSource source,
                          const std::function<void(double, const classifier::WindowFeatures &, const classifier::SoundScores &)> &each)
{
    const size_t perWindow = SoundClassifier::kWindowSamples / classifier::kFrameHop;
    const size_t perHop = SoundClassifier::kHopSamples / classifier::kFrameHop;
    const qint64 windows = SoundClassifier::windowCount(qint64(double(samples.size()) * SoundClassifier::kSampleRate / 44100));
    for (size_t first = 0; first + perWindow <= frames.size() && first < size_t(windows) * perHop; first += perHop) {
        const size_t lead = std::min<size_t>(first, 4);
        const classifier::WindowFeatures m = classifier::measureWindow(std::span(frames).subspan(first - lead, perWindow + lead), lead);
        each(double(first) / 50, m, classifier::scoreWindow(m, source));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString family;
    int memo = 0;
    double from = 0, to = 1e9;
    bool stems = false, frameDump = false, candidates = false, musicDump = false;
    QString trees, truthRanges, muteRanges;
    const QStringList args = app.arguments();
    for (int a = 1; a + 1 < args.size(); a += 2) {
        if (args[a] == "--family")
            family = args[a + 1];
        else if (args[a] == "--memo")
            memo = args[a + 1].toInt();
        else if (args[a] == "--from")
            from = args[a + 1].toDouble();
        else if (args[a] == "--to")
            to = args[a + 1].toDouble();
        else if (args[a] == "--stems")
            stems = args[a + 1] != "0";
        else if (args[a] == "--frames")
            frameDump = args[a + 1] != "0";
        else if (args[a] == "--music")
            musicDump = args[a + 1] != "0";
        else if (args[a] == "--candidates")
            candidates = args[a + 1] != "0";
        else if (args[a] == "--trees")
            trees = args[a + 1];
        else if (args[a] == "--truth")
            truthRanges = args[a + 1];
        else if (args[a] == "--mute")
            muteRanges = args[a + 1];
    }
    const std::optional<VoiceJudge> chosen = family_tool::judgeOf(trees);
    if (!chosen)
        return 1;
    const VoiceJudge &judge = *chosen;
    const family_hearing::Case *found = nullptr;
    const std::vector<family_hearing::Case> all = family_hearing::cases();
    for (const family_hearing::Case &c : all)
        if (family == familyName(c.family) && c.spec.name.endsWith(QString("-%1").arg(memo)))
            found = &c;
    if (!found) {
        std::fprintf(stderr, "no memo %d of family %s\n", memo, qPrintable(family));
        return 1;
    }
    const QString folder = fixtures::freshFolder();
    const std::optional<Memo> made = makeMemo(folder, found->spec);
    if (!made)
        return 1;
    if (stems) {
        auto split = split_quality::split(made->path, made->voicePath, judge);
        if (!split)
            return 1;
        // What the labels would be with a stretch of the voice stem read right, or left empty: the
        // music stem takes what the voice stem gives up, so the two still sum to the recording.
        const auto replace = [&](const QString &ranges, bool truth) {
            for (const QString &range : ranges.split(',', Qt::SkipEmptyParts)) {
                const QStringList ends = range.split('-');
                const size_t from = size_t(44100 * ends.value(0).toDouble()), to = size_t(44100 * ends.value(1).toDouble());
                for (size_t i = from; i < std::min(split->voice.size(), to); ++i) {
                    const float now = truth && i < split->voiceTruth.size() ? split->voiceTruth[i] : 0.0f;
                    if (i < split->music.size())
                        split->music[i] += split->voice[i] - now;
                    split->voice[i] = now;
                }
            }
        };
        replace(truthRanges, true);
        replace(muteRanges, false);
        const QString voicePath = QDir(folder).filePath("voice-stem.wav");
        if (!fixtures::writeFixtureWav(voicePath, split->voice, true))
            return 1;
        const auto classified = SoundLabeler::classifyFile(voicePath, nullptr, SoundSource::VoiceStem);
        if (!classified)
            return 1;
        const QString musicPath = QDir(folder).filePath("music-stem.wav");
        if (!fixtures::writeFixtureWav(musicPath, split->music, true))
            return 1;
        if (const auto heard = StemHeard::hearFiles(voicePath, musicPath, 0, nullptr, made->path))
            std::printf("# shown: %s\n", qPrintable(heard->shown.join(", ")));
        std::vector<float> voiceSamples;
        if (const auto v = AudioAnalysis::estimateFromFile(voicePath, 0, nullptr, nullptr, &voiceSamples)) // what a voice stem's tempo stands on
            std::printf("# voice stem's tempo: %.1f bpm, confidence %.2f\n", v->bpm ? *v->bpm : 0.0, v->tempoConfidence);
        // How surely the voice stem repeats at the recording's beat and at its bar of two beats, where
        // the voice stem's own tempo is another.
        if (const auto r = AudioAnalysis::estimateFromFile(made->path, 0); r && r->bpm)
            std::printf("# voice stem at the recording's beat: confidence %.2f, at its bar of two beats %.2f\n",
                        AudioAnalysis::beatStrengthAt(voiceSamples, *r->bpm).confidence,
                        AudioAnalysis::beatStrengthAt(voiceSamples, *r->bpm / 2).confidence);
        // The recording's attacks, rising in every band at once: an instrument's, not speech's.
        if (const auto r = AudioAnalysis::readMono(made->path, 0, AudioAnalysis::kKeyTempoSeconds))
            if (const auto a = AudioAnalysis::attackTempo(*r); a.bpm)
                std::printf("# recording's attacks' tempo: %.1f bpm, confidence %.2f\n", *a.bpm, a.tempoConfidence);
        // What the shown tempo is settled from (the recording, the music stem), and what the true
        // music and the true voice read alone: a voice's own rhythm near the beat pulls the mix's.
        for (const auto &[what, path] : {std::pair<const char *, QString>{"recording", made->path}, {"music stem", musicPath},
                                         {"true music", made->musicPath}, {"true voice", made->voicePath}})
            if (!path.isEmpty())
                if (const auto e = AudioAnalysis::estimateFromFile(path, 0))
                    std::printf("# %s's tempo: %.1f bpm, confidence %.2f\n", what, e->bpm ? *e->bpm : 0.0, e->tempoConfidence);
        if (musicDump) {
            const auto music = SoundLabeler::classifyFile(musicPath, nullptr);
            if (!music)
                return 1;
            const auto label = [](const SoundLabeler::Window &w) {
                QString line;
                for (auto it = w.scores.cbegin(); it != w.scores.cend(); ++it)
                    if (it.value() >= 0.2)
                        line += QString(" %1 %2").arg(it.key()).arg(it.value(), 0, 'f', 2);
                return line;
            };
            for (qsizetype i = 0; i < std::max(classified->windows.size(), music->windows.size()); ++i)
                std::printf("%6.2f voice:%s | music:%s\n", i < music->windows.size() ? music->windows[i].start : classified->windows[i].start,
                            i < classified->windows.size() ? qPrintable(label(classified->windows[i])) : "",
                            i < music->windows.size() ? qPrintable(label(music->windows[i])) : "");
            const std::vector<classifier::FrameFeatures> frames = classifierFrames(split->music);
            eachClassifierWindow(split->music, frames, SoundSource::Recording, [](double at, const classifier::WindowFeatures &m,
                                                                                    const classifier::SoundScores &sc) {
                std::printf("# %5.1f s onsets %4.2f decay %5.1f flat %.3f harm %.2f low %.2f high %.2f air %.3f "
                            "hits %.2f overTones %.2f inTime %.2f speech %.2f kit %.2f drum %.2f perc %.2f guitar %.2f\n",
                            at, m.onsetRate, m.decay, m.flatness, m.harmonicity, m.lowShare, m.highShare,
                            m.airShare, m.noiseHits, m.noiseHitsOverTones, m.noiseHitsInTime,
                            double(sc[size_t(classifier::Sound::Speech)]), double(sc[size_t(classifier::Sound::DrumKit)]),
                            double(sc[size_t(classifier::Sound::Drum)]), double(sc[size_t(classifier::Sound::Percussion)]),
                            double(sc[size_t(classifier::Sound::Guitar)]));
                std::printf("# %5.1f s held: decaying %.3f stillDec %.3f holding %.2f sust %.2f moving %.2f falling %.2f "
                            "rising %.2f piano %.2f organ %.2f\n",
                            at, m.decayingShare, m.stillDecaying, m.holdingShare, m.sustainedShare, m.movingShare,
                            m.falling, m.rising, double(sc[size_t(classifier::Sound::Piano)]),
                            double(sc[size_t(classifier::Sound::Organ)]));
            });
            QDir(folder).removeRecursively();
            return 0;
        }
        // The stems' levels, half a second at a time.
        for (size_t at = 0; at < split->voice.size(); at += 22050) {
            double v = 0, m = 0;
            for (size_t i = at; i < std::min(split->voice.size(), at + 22050); ++i)
                v += double(split->voice[i]) * split->voice[i], m += i < split->music.size() ? double(split->music[i]) * split->music[i] : 0;
            std::printf("# %5.1f s voice %6.1f dB music %6.1f dB\n", double(at) / 44100, 10 * std::log10(v / 22050 + 1e-12),
                        10 * std::log10(m / 22050 + 1e-12));
        }
        for (const SoundLabeler::Window &w : classified->windows)
            std::printf("%6.2f Vocals %.2f Humming %.2f Talking %.2f\n", w.start, w.scores.value("Vocals"),
                        w.scores.value("Humming"), w.scores.value("Talking"));
        // The voice stem's window measures the hum and the sung voice are told by.
        const std::vector<classifier::FrameFeatures> frames = classifierFrames(split->voice);
        eachClassifierWindow(split->voice, frames, SoundSource::VoiceStem, [](double at, const classifier::WindowFeatures &m,
                                                                               const classifier::SoundScores &sc) {
            std::printf("# %5.1f s pitch %5.0f c/p %4.2f upper %.3f hUpper %.3f first %.2f held1k %.2f peaks %4.1f "
                        "voiced %.2f harm %.2f moving %.2f sust %.2f decay %.2f sing %.2f hum %.2f | own c/p %4.2f upper %.3f hUpper %.3f\n",
                        at, m.pitchMedian, m.pitchMedian > 0 ? m.centroid / m.pitchMedian : 0,
                        m.upperShare, m.harmonicUpper, m.firstLeads, m.heldAbove1k, m.peakCount, m.voicedShare,
                        m.harmonicity, m.movingShare, m.sustainedShare, m.decayingShare,
                        double(sc[size_t(classifier::Sound::Singing)]), double(sc[size_t(classifier::Sound::Humming)]),
                        m.pitchMedian > 0 ? m.ownCentroid / m.pitchMedian : 0, m.ownUpperShare, m.ownHarmonicUpper);
        });
        if (frameDump)
            for (size_t k = 0; k < frames.size(); ++k) {
                const double at = double(k) / 50;
                if (at < from || at > to)
                    continue;
                const classifier::FrameFeatures &f = frames[k];
                std::printf("%6.2f lvl %6.1f pitch %6.1f harm %.2f hUpper %.3f first %.0f upper %.3f peaks %2.0f\n", at,
                            f.cleanLevel, f.pitch, f.harmonicity, f.harmonicUpper, f.firstLeads, f.upperShare, f.peakCount);
            }
        QDir(folder).removeRecursively();
        return 0;
    }
    const auto heard = split_quality::heardByTheEngine(made->path);
    if (!heard)
        return 1;
    std::printf("# %s: %zu notes\n", qPrintable(found->spec.name), made->notes.size());
    for (const fixtures::NoteEvent &n : made->notes)
        std::printf("# note %6.2f-%6.2f midi %d\n", n.start, n.start + n.length, n.midi);
    const double binHz = 44100.0 / WindowDSP::n;
    struct Reads
    {
        int right = 0, octaveUnder = 0, twelfthUnder = 0, other = 0, none = 0;
        // Where the line missed the note, the stage that lost it; and right frames the splitter's
        // comb hardly takes (it starts at a sureness of 0.25).
        int unproposed = 0, uncontoured = 0, turnedDown = 0, readElsewhere = 0, unsure = 0;
    };
    std::vector<Reads> reads(made->notes.size());
    std::vector<VoicePitch::SeamNote> seam; // carried from window to window as the splitter carries it
    split_quality::eachWindow(*heard, [&](const split_quality::TrackWindow &w) {
        const VoicePitch pitch = VoicePitch::analyse(w.power, WindowDSP::frames, WindowDSP::bins, binHz, VoicePitch::Judging::Trained,
                                                     judge, seam, StemEngine::kNextWindowFrame);
        seam = pitch.seam;
        const std::vector<VoicePitch::JudgedContour> judged =
            VoicePitch::judgedContours(w.power, WindowDSP::frames, WindowDSP::bins, binHz, judge);
        std::vector<std::vector<FrameCandidate>> proposed;
        pitchContours(w.power, WindowDSP::frames, WindowDSP::bins, binHz, &proposed);
        // The stage a frame of a note not read at its pitch was lost at: no pitch of the harmonic
        // sums near it, one but no judged contour there, a contour judged no voice, or a voice's
        // contour read at another pitch.
        const auto lostAt = [&](int t, int midi, Reads &r) {
            const auto near = [midi](double cents) { return std::fabs(midiOf(contourHz(cents)) - midi) < 0.5; };
            bool contour = false, voice = false;
            for (const VoicePitch::JudgedContour &j : judged) {
                const PitchContour &c = j.contour;
                if (t < c.first || t > c.last() || std::isnan(c.cents[size_t(t - c.first)]) || !near(c.cents[size_t(t - c.first)]))
                    continue;
                contour = true;
                voice = voice || j.voice;
            }
            const bool any = std::any_of(proposed[size_t(t)].begin(), proposed[size_t(t)].end(),
                                         [&](const FrameCandidate &p) { return near(p.cents); });
            ++(voice ? r.readElsewhere : contour ? r.turnedDown : any ? r.uncontoured : r.unproposed);
        };
        for (int t = 0; t < WindowDSP::frames; ++t) {
            const double at = w.seconds[size_t(t)];
            if (!w.counted[size_t(t)] || at < from || at > to)
                continue;
            int truth = 0;
            const float *p = w.power.data() + size_t(t) * WindowDSP::bins;
            const double f0 = pitch.f0[size_t(t)];
            for (size_t i = 0; i < made->notes.size(); ++i) {
                const fixtures::NoteEvent &n = made->notes[i];
                if (at < n.start || at > n.start + n.length)
                    continue;
                truth = n.midi;
                const double off = f0 > 0 ? n.midi - midiOf(f0) : 0;
                Reads &r = reads[i];
                ++(f0 <= 0                        ? r.none
                   : std::fabs(off) < 0.5         ? r.right
                   : std::fabs(off - 12) < 0.5    ? r.octaveUnder
                   : std::fabs(off - 19) < 0.5    ? r.twelfthUnder
                                                  : r.other);
                if (f0 <= 0 || std::fabs(off) >= 0.5)
                    lostAt(t, n.midi, r);
                else if (pitch.sure[size_t(t)] < 0.25f)
                    ++r.unsure;
            }
            QString line = QString("%1 note %2 read %3 sure %4 |")
                               .arg(at, 6, 'f', 2)
                               .arg(truth, 3)
                               .arg(midiOf(f0), 6, 'f', 1)
                               .arg(pitch.sure[size_t(t)], 4, 'f', 2);
            for (size_t k = 0; k < judged.size(); ++k) {
                const PitchContour &c = judged[k].contour;
                if (t < c.first || t > c.last() || std::isnan(c.cents[size_t(t - c.first)]))
                    continue;
                line += QString(" c%1[%2-%3] %4 L%5%6%7 s%8 O%9")
                            .arg(k)
                            .arg(c.first)
                            .arg(c.last())
                            .arg(midiOf(contourHz(c.cents[size_t(t - c.first)])), 0, 'f', 1)
                            .arg(judged[k].likelihood, 0, 'f', 2)
                            .arg(judged[k].ruledVoice ? "r" : "")
                            .arg(judged[k].octaveUp ? "o" : "")
                            .arg(c.salience[size_t(t - c.first)], 0, 'f', 1)
                            .arg(judge.octaveLikelihood(judged[k].inputs), 0, 'f', 2);
            }
            if (truth)
                line += " | note h1-8" + harmonics(p, 440 * std::exp2((truth - 69) / 12.0), binHz);
            if (f0 > 0)
                line += " | read h1-8" + harmonics(p, f0, binHz);
            std::printf("%s\n", qPrintable(line));
            if (candidates) {
                QString pitches = "       candidates";
                for (const FrameCandidate &p : proposed[size_t(t)])
                    pitches += QString(" %1/%2").arg(midiOf(contourHz(p.cents)), 0, 'f', 1).arg(p.salience, 0, 'f', 1);
                std::printf("%s\n", qPrintable(pitches));
            }
        }
    });
    for (size_t i = 0; i < made->notes.size(); ++i) {
        const Reads &r = reads[i];
        std::printf("# read %6.2f midi %d: right %d, an octave under %d, a twelfth under %d, other %d, none %d\n",
                    made->notes[i].start, made->notes[i].midi, r.right, r.octaveUnder, r.twelfthUnder, r.other, r.none);
        std::printf("#   lost: nothing proposed %d, proposed but no contour %d, contour judged no voice %d, voice contour read elsewhere %d;"
                    " right under the comb's sureness %d\n",
                    r.unproposed, r.uncontoured, r.turnedDown, r.readElsewhere, r.unsure);
    }
    QDir(folder).removeRecursively();
    return 0;
}
