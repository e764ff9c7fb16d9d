// Why the notes the voice stem loses are lost, family by family of sound: for each note the
// melody reading finds on the true voice and misses on the voice stem, how much of the voice the
// stem kept over the note, what the tracker's line read in the note's frames, and, where it read
// nothing at the note's pitch, what became of the contour at that pitch (none found, too short
// to judge, judged no voice and at what likelihood, or judged a voice and left off the line),
// and, where no contour is found, how far the partial at the note's pitch lies under the frame's
// loudest and over its own second harmonic. A developer's tool, not a test.
//
// --inputs 1 adds, under each lost note whose contour was judged no voice, the judge's inputs for
// that contour (its longest at the note's pitch) in the recording beside those of the voice
// alone's contour there, and the likelihood with that one input taken from the voice alone: which
// cues the music moves, and which of them the judge turns on.
//
//   lost_notes [--threads N] [--left-out DIR | --trees FILE] [--only FAMILY] [--inputs 1]
#include "family_hearing.h"
#include "family_tool.h"
#include "judge_trees.h"
#include "split_quality.h"

#include "analysis/features/melody.h"
#include "analysis/stems/octave_evidence.h"
#include "analysis/stems/pitch_contours.h"
#include "analysis/stems/singer_entry.h"
#include "analysis/stems/split_engine.h"
#include "analysis/stems/voice_pitch.h"
#include "analysis/stems/window_dsp.h"
#include "fixtures/audio_fixtures.h"
#include "platform/app_identity.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;
using namespace vellory::fixtures::realistic;
using namespace vellory::family_hearing;

namespace {

constexpr double kGlide = 0.08, kRelease = 0.05; // a note's edges, seconds, left unread

bool found(const fixtures::NoteEvent &n, const std::vector<PitchNote> &read)
{
    double covered = 0;
    for (const PitchNote &p : read)
        if (std::fabs(p.pitch - n.midi) <= 1.0)
            covered += std::max(0.0, std::min(n.start + n.length, p.start + p.length) - std::max(n.start, p.start));
    return covered >= 0.5 * n.length;
}

// What one frame inside a note shows.
enum class Seen { LineRight, LineOctave, LineTwelfth, LineOther, NoContour, TooShort, JudgedNot, JudgedVoice, Count };
const char *seenName(Seen s)
{
    switch (s) {
    case Seen::LineRight: return "line right";
    case Seen::LineOctave: return "line octave off";
    case Seen::LineTwelfth: return "line twelfth under";
    case Seen::LineOther: return "line elsewhere";
    case Seen::NoContour: return "no contour";
    case Seen::TooShort: return "contour too short";
    case Seen::JudgedNot: return "judged no voice";
    case Seen::JudgedVoice: return "voice left off";
    case Seen::Count: break;
    }
    return "";
}

struct NoteLook
{
    int frames = 0;
    std::array<int, size_t(Seen::Count)> seen{};
    double likelihood = 0; // mean over its judged-no-voice frames
    int likelihoodFrames = 0;
    double contourFrames = 0; // mean length of the contour at its pitch, where one is found
    int contourSeen = 0;
    double contourFrom = 0, contourTo = 0; // seconds from the note's start where that contour starts and ends (the longest)
    size_t longest = 0;
    int joinedAt = -1; // frames into that contour where a voice is heard joining it (singer_entry.h), which the tracker cuts only where it turns the whole down
    double sure = 0; // mean sureness of the line's frames at its pitch
    double elsewhere = 0; // mean semitones the line lies off the note where it lies elsewhere
    int unison = 0;  // frames in which the music alone holds a contour at the note's pitch
    double aloneLikelihood = 0; // mean likelihood of the voice alone's contour at its pitch
    int aloneFrames = 0;
    // Where no contour is at its pitch: how far the partial at its pitch lies under the frame's
    // loudest up to the 5 kHz the contour search reads (which keeps a lone partial as a pitch of
    // its own only near the top), and how far it stands over its second harmonic's, in frames
    // where one stands out at its pitch.
    double underTopDb = 0, overSecondDb = 0;
    int partialFrames = 0;
    // The judge's inputs for the longest contour judged no voice at its pitch, and for the voice
    // alone's longest contour there (empty where none).
    std::optional<JudgeInputs> judgedNot, alone;
    size_t longestNot = 0, longestAlone = 0;
};

double semitonesOff(double hz, int midi) { return 12 * std::log2(hz / 440) + 69 - midi; }

// The tracker read over the recording as the engine hears it, every note's frames looked at.
std::vector<NoteLook> lookAtNotes(const QString &mixPath, const std::vector<fixtures::NoteEvent> &notes, const VoiceJudge &judge)
{
    std::vector<NoteLook> out(notes.size());
    const auto heard = split_quality::heardByTheEngine(mixPath);
    if (!heard)
        return out;
    const double binHz = 44100.0 / WindowDSP::n;
    std::vector<VoicePitch::SeamNote> seam; // carried from window to window as the splitter carries it
    split_quality::eachWindow(*heard, [&](const split_quality::TrackWindow &w) {
        const VoicePitch pitch = VoicePitch::analyse(w.power, WindowDSP::frames, WindowDSP::bins, binHz, VoicePitch::Judging::Trained,
                                                     judge, seam, StemEngine::kNextWindowFrame);
        seam = pitch.seam;
        const auto judged = VoicePitch::judgedContours(w.power, WindowDSP::frames, WindowDSP::bins, binHz, judge);
        const auto all = pitchContours(w.power, WindowDSP::frames, WindowDSP::bins, binHz);
        for (int t = 0; t < WindowDSP::frames; ++t) {
            if (!w.counted[size_t(t)])
                continue;
            const double at = w.seconds[size_t(t)];
            for (size_t k = 0; k < notes.size(); ++k) {
                const fixtures::NoteEvent &n = notes[k];
                if (at < n.start + kGlide || at > n.start + n.length - kRelease)
                    continue;
                NoteLook &look = out[k];
                ++look.frames;
                const double hz = pitch.f0[size_t(t)];
                if (hz > 0) {
                    const double off = semitonesOff(hz, n.midi);
                    if (std::fabs(off) < 0.5) {
                        ++look.seen[size_t(Seen::LineRight)];
                        look.sure += pitch.sure[size_t(t)];
                        continue;
                    }
                    const Seen s = std::fabs(std::fabs(off) - 12) < 0.5 ? Seen::LineOctave
                                   : std::fabs(off + 19) < 0.5        ? Seen::LineTwelfth
                                                                      : Seen::LineOther;
                    ++look.seen[size_t(s)];
                    if (s == Seen::LineOther)
                        look.elsewhere += off;
                    continue;
                }
                // Nothing on the line: the contour at the note's pitch (or at its second harmonic).
                const auto atPitch = [&](const PitchContour &c) {
                    const int i = t - c.first;
                    if (i < 0 || i >= int(c.cents.size()) || std::isnan(c.cents[size_t(i)]))
                        return false;
                    const double off = semitonesOff(contourHz(c.cents[size_t(i)]), n.midi);
                    return std::fabs(off) < 0.5 || std::fabs(off - 12) < 0.5;
                };
                const VoicePitch::JudgedContour *best = nullptr;
                for (const auto &j : judged)
                    if (atPitch(j.contour) && (!best || j.likelihood > best->likelihood))
                        best = &j;
                if (best) {
                    look.contourFrames += double(best->contour.cents.size()), ++look.contourSeen;
                    if (best->contour.cents.size() > look.longest) {
                        look.longest = best->contour.cents.size();
                        look.contourFrom = w.seconds[size_t(best->contour.first)] - n.start;
                        look.contourTo = w.seconds[size_t(std::min(best->contour.last(), WindowDSP::frames - 1))] - n.start;
                        look.joinedAt = voiceJoinFrame(best->contour, w.power, WindowDSP::bins, binHz);
                    }
                    if (best->voice)
                        ++look.seen[size_t(Seen::JudgedVoice)];
                    else {
                        ++look.seen[size_t(Seen::JudgedNot)];
                        look.likelihood += best->likelihood, ++look.likelihoodFrames;
                        if (best->contour.cents.size() > look.longestNot)
                            look.longestNot = best->contour.cents.size(), look.judgedNot = best->inputs;
                    }
                    continue;
                }
                const PitchContour *any = nullptr;
                for (const PitchContour &c : all)
                    if (atPitch(c) && (!any || c.cents.size() > any->cents.size()))
                        any = &c;
                if (any)
                    look.contourFrames += double(any->cents.size()), ++look.contourSeen;
                ++look.seen[size_t(any ? Seen::TooShort : Seen::NoContour)];
                if (!any) {
                    const float *p = w.power.data() + size_t(t) * size_t(WindowDSP::bins);
                    const double hz = 440 * std::exp2((n.midi - 69) / 12.0);
                    const NearPartial own = nearPartialAt(p, WindowDSP::bins, binHz, hz);
                    if (own.standsOut) {
                        float top = 0;
                        for (int b = 4; b < std::min(WindowDSP::bins - 5, int(5000 / binHz)); ++b)
                            top = std::max(top, p[b]);
                        const NearPartial second = nearPartialAt(p, WindowDSP::bins, binHz, 2 * hz);
                        look.underTopDb += 10 * std::log10(double(top) / std::max(double(own.power), 1e-30));
                        look.overSecondDb += 10 * std::log10(double(own.power) / std::max(double(second.power), 1e-30));
                        ++look.partialFrames;
                    }
                }
            }
        }
    });
    return out;
}

// The voice alone and the music alone, heard as the engine hears the recording: how likely the
// judge finds the voice's own contour at the note's pitch, and where the music holds that pitch.
void lookAtParts(const QString &voicePath, const QString &musicPath, const QString &mixPath,
                 const std::vector<fixtures::NoteEvent> &notes, const VoiceJudge &judge, std::vector<NoteLook> &looks)
{
    const double binHz = 44100.0 / WindowDSP::n;
    const auto visitNotes = [&](const split_quality::TrackWindow &w, const auto &atFrame) {
        for (int t = 0; t < WindowDSP::frames; ++t) {
            if (!w.counted[size_t(t)])
                continue;
            const double at = w.seconds[size_t(t)];
            for (size_t k = 0; k < notes.size(); ++k)
                if (at >= notes[k].start + kGlide && at <= notes[k].start + notes[k].length - kRelease)
                    atFrame(t, k);
        }
    };
    const auto onNote = [](const PitchContour &c, int t, int midi) {
        const int i = t - c.first;
        return i >= 0 && i < int(c.cents.size()) && !std::isnan(c.cents[size_t(i)]) &&
               std::fabs(semitonesOff(contourHz(c.cents[size_t(i)]), midi)) < 0.5;
    };
    if (!voicePath.isEmpty())
        if (const auto voice = split_quality::heardLikeTheRecording(voicePath, mixPath))
            split_quality::eachWindow(*voice, [&](const split_quality::TrackWindow &w) {
                const auto judged = VoicePitch::judgedContours(w.power, WindowDSP::frames, WindowDSP::bins, binHz, judge);
                visitNotes(w, [&](int t, size_t k) {
                    double best = -1;
                    for (const auto &j : judged)
                        if (onNote(j.contour, t, notes[k].midi)) {
                            best = std::max(best, j.likelihood);
                            if (j.contour.cents.size() > looks[k].longestAlone)
                                looks[k].longestAlone = j.contour.cents.size(), looks[k].alone = j.inputs;
                        }
                    if (best >= 0)
                        looks[k].aloneLikelihood += best, ++looks[k].aloneFrames;
                });
            });
    if (!musicPath.isEmpty())
        if (const auto music = split_quality::heardLikeTheRecording(musicPath, mixPath))
            split_quality::eachWindow(*music, [&](const split_quality::TrackWindow &w) {
                const auto all = pitchContours(w.power, WindowDSP::frames, WindowDSP::bins, binHz);
                visitNotes(w, [&](int t, size_t k) {
                    looks[k].unison += std::any_of(all.begin(), all.end(), [&](const PitchContour &c) { return onNote(c, t, notes[k].midi); });
                });
            });
}

// How much of the true voice the stem holds over a span: the stem's projection on the truth,
// in dB against the truth (0 where it keeps it whole), and the truth's level in dB full scale.
struct Kept
{
    double keptDb = -99, truthDb = -300;
};
Kept keptOver(const split_quality::Stems &s, double from, double to)
{
    const size_t a = size_t(std::max(0.0, from * 44100)),
                 b = std::min({size_t(std::max(0.0, to * 44100)), s.voice.size(), s.voiceTruth.size()});
    double st = 0, tt = 0;
    for (size_t i = a; i < b; ++i)
        st += double(s.voice[i]) * s.voiceTruth[i], tt += double(s.voiceTruth[i]) * s.voiceTruth[i];
    Kept k;
    if (tt > 0 && b > a) {
        k.truthDb = 10 * std::log10(tt / double(b - a));
        k.keptDb = st > 0 ? 20 * std::log10(st / tt) : -99;
    }
    return k;
}

QString noteName(int midi)
{
    static const char *names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    return QString("%1%2").arg(names[midi % 12]).arg(midi / 12 - 1);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::optional<family_tool::Run> run = family_tool::startRun(app.arguments(), 2, true);
    if (!run)
        return 1;
    const std::vector<Case> &all = run->cases;
    const QStringList args = app.arguments();
    const qsizetype inputsAt = args.indexOf("--inputs");
    const bool inputs = inputsAt > 0 && inputsAt + 1 < args.size() && args[inputsAt + 1] != "0";
    std::mutex lock;
    std::map<int, std::array<int, size_t(Seen::Count) + 2>> causes; // per family: by cause, then notes, lost
    family_tool::onThreads(run->options.threads, all.size(), [&](size_t i, const QString &own) {
        const Case &c = all[i];
        const struct Gone
        {
            QString folder;
            ~Gone() { QDir(folder).removeRecursively(); }
        } gone{own};
        const auto memo = makeMemo(own, c.spec);
        if (!memo)
            return;
        const VoiceJudge judge = family_tool::judgeOrBuiltIn(run->treesOf(c));
        const auto stems = split_quality::split(memo->path, memo->voicePath, judge);
        const QString voicePath = QDir(own).filePath("stem-voice.wav");
        if (!stems || !fixtures::writeFixtureWav(voicePath, stems->voice, true))
            return;
        const auto onStem = readMelody(voicePath);
        const auto onVoice = memo->voicePath.isEmpty() ? std::nullopt : readMelody(memo->voicePath);
        if (!onStem || !onVoice)
            return;
        std::vector<NoteLook> looks = lookAtNotes(memo->path, memo->notes, judge);
        lookAtParts(memo->voicePath, memo->musicPath, memo->path, memo->notes, judge, looks);
        QString report;
        std::array<int, size_t(Seen::Count) + 2> count{};
        for (size_t k = 0; k < memo->notes.size(); ++k) {
            const fixtures::NoteEvent &n = memo->notes[k];
            if (!found(n, *onVoice))
                continue;
            ++count[size_t(Seen::Count)];
            if (found(n, *onStem))
                continue;
            ++count[size_t(Seen::Count) + 1];
            const NoteLook &l = looks[k];
            size_t most = 0;
            for (size_t s = 1; s < size_t(Seen::Count); ++s)
                if (l.seen[s] > l.seen[most])
                    most = s;
            ++count[most];
            const Kept kept = keptOver(*stems, n.start + kGlide, n.start + n.length - kRelease);
            QString frames;
            for (size_t s = 0; s < size_t(Seen::Count); ++s)
                if (l.seen[s])
                    frames += QString(" %1 %2").arg(seenName(Seen(s))).arg(l.seen[s]);
            report += QString("  %1 %2 %3 at %4 s, %5 s: kept %6 dB (voice %7 dB) | %8 | of %9 frames:%10")
                          .arg(familyName(c.family), -16)
                          .arg(c.spec.name)
                          .arg(noteName(n.midi), -4)
                          .arg(n.start, 6, 'f', 2)
                          .arg(n.length, 0, 'f', 2)
                          .arg(kept.keptDb, 0, 'f', 1)
                          .arg(kept.truthDb, 0, 'f', 0)
                          .arg(seenName(Seen(most)))
                          .arg(l.frames)
                          .arg(frames);
            if (l.likelihoodFrames)
                report += QString(" (likelihood %1)").arg(l.likelihood / l.likelihoodFrames, 0, 'f', 2);
            if (l.contourSeen)
                report += QString(" (contour %1 frames, %2 to %3 s)")
                              .arg(l.contourFrames / l.contourSeen, 0, 'f', 0)
                              .arg(l.contourFrom, 0, 'f', 2)
                              .arg(l.contourTo, 0, 'f', 2);
            if (l.seen[size_t(Seen::LineRight)])
                report += QString(" (sure %1)").arg(l.sure / l.seen[size_t(Seen::LineRight)], 0, 'f', 2);
            if (l.joinedAt >= 0)
                report += QString(" (a voice joins it %1 frames in)").arg(l.joinedAt);
            if (l.seen[size_t(Seen::LineOther)])
                report += QString(" (elsewhere %1 semitones)").arg(l.elsewhere / l.seen[size_t(Seen::LineOther)], 0, 'f', 1);
            if (l.partialFrames)
                report += QString(" (where no contour, its partial %1 dB under the frame's loudest and %2 dB over its second "
                                  "harmonic, %3 frames)")
                              .arg(l.underTopDb / l.partialFrames, 0, 'f', 0)
                              .arg(l.overSecondDb / l.partialFrames, 0, 'f', 0)
                              .arg(l.partialFrames);
            if (l.aloneFrames)
                report += QString(" (alone %1)").arg(l.aloneLikelihood / l.aloneFrames, 0, 'f', 2);
            report += QString(" (music at its pitch %1 %)").arg(l.frames ? 100 * l.unison / l.frames : 0);
            report += "\n";
            if (inputs && l.judgedNot) {
                report += QString("      input: recording / voice alone (likelihood %1 / %2; with that input as alone's)\n")
                              .arg(judge.voiceLikelihood(*l.judgedNot), 0, 'f', 2)
                              .arg(l.alone ? QString::number(judge.voiceLikelihood(*l.alone), 'f', 2) : QString("-"));
                for (int q = 0; q < kVoiceJudgeInputs; ++q) {
                    report += QString("      %1 %2 /").arg(judgeInputName(JudgeInput(q)), -22).arg((*l.judgedNot)[size_t(q)], 7, 'f', 2);
                    if (l.alone) {
                        JudgeInputs swapped = *l.judgedNot;
                        swapped[size_t(q)] = (*l.alone)[size_t(q)];
                        report += QString("%1 (%2)").arg((*l.alone)[size_t(q)], 7, 'f', 2).arg(judge.voiceLikelihood(swapped), 0, 'f', 2);
                    } else {
                        report += " -";
                    }
                    report += "\n";
                }
            }
        }
        std::lock_guard<std::mutex> hold(lock);
        for (size_t s = 0; s < count.size(); ++s)
            causes[int(c.family)][s] += count[s];
        std::printf("%s", qPrintable(report));
        std::fflush(stdout);
    });
    std::printf("\n| family | notes found on the true voice | lost on the stem |");
    for (size_t s = 0; s < size_t(Seen::Count); ++s)
        std::printf(" %s |", seenName(Seen(s)));
    std::printf("\n");
    for (const auto &[family, count] : causes) {
        std::printf("| %s | %d | %d |", familyName(Family(family)), count[size_t(Seen::Count)], count[size_t(Seen::Count) + 1]);
        for (size_t s = 0; s < size_t(Seen::Count); ++s)
            std::printf(" %d |", count[s]);
        std::printf("\n");
    }
    return 0;
}
