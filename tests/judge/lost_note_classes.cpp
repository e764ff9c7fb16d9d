// Lists the sung notes the voice stem loses, family by family of sound: each note the true voice
// reads (the notes reading of family_table) and the voice stem does not, with what the stem read
// over it, where the splitter's voice tracker held its line through it, and what the instrument
// played there (the bar's chord, the note before). A developer's tool for finding why notes are
// lost; it makes and splits the family memos as family_table does.
//
//   lost_note_classes [--threads N] [--write FILE] [--left-out DIR | --trees FILE] [--only FAMILY] [--reads 1]
//
// Each lost note is put in one class by what the stem read over most of it: "octave" (12 or 24
// semitones off), "twelfth" (19), "fifth" (7), "note before" (the sung note before it, held on),
// "chord tone" (a pitch of the bar's chord), "other pitch", "right, too short" (the stem's note at
// the right pitch covers under half the note) or "nothing" (no note over a quarter of it). The
// tracker's line is given as shares of the note's inner frames at the note's pitch, an octave
// under it, an octave over, a twelfth under, elsewhere and unvoiced. --reads 1 adds under each
// lost note the notes the stem and the true voice read over it (midi, from-to seconds, strength).
#include "family_hearing.h"
#include "family_tool.h"
#include "judge_trees.h"
#include "split_quality.h"

#include "analysis/features/melody.h"
#include "analysis/stems/stray_pitch.h"
#include "analysis/stems/split_engine.h"
#include "analysis/stems/voice_pitch.h"
#include "analysis/stems/window_dsp.h"
#include "fixtures/audio_fixtures.h"
#include "platform/app_identity.h"

#include <QCoreApplication>
#include <QDir>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;
using namespace vellory::fixtures::realistic;
using namespace vellory::family_hearing;

namespace {

struct Gone
{
    QString folder;
    ~Gone() { QDir(folder).removeRecursively(); }
};

// Seconds of `n` the read notes cover at `midi` (within a semitone).
double covered(const fixtures::NoteEvent &n, const std::vector<PitchNote> &read, double midi)
{
    double c = 0;
    for (const PitchNote &p : read)
        if (std::fabs(p.pitch - midi) <= 1.0)
            c += std::max(0.0, std::min(n.start + n.length, p.start + p.length) - std::max(n.start, p.start));
    return c;
}

struct Frame
{
    double seconds, hz;
};

// The tracker's line through the recording, as the splitter draws it.
std::vector<Frame> trackerLine(const QString &mixPath, const std::optional<VoiceJudge> &judge)
{
    std::vector<Frame> out;
    const auto heard = split_quality::heardByTheEngine(mixPath);
    if (!heard)
        return out;
    std::vector<VoicePitch::SeamNote> seam; // carried from window to window as the splitter carries it
    split_quality::eachWindow(*heard, [&](const split_quality::TrackWindow &w) {
        VoicePitch pitch = VoicePitch::analyse(w.power, WindowDSP::frames, WindowDSP::bins, 44100.0 / WindowDSP::n,
                                               VoicePitch::Judging::Trained, judge.value_or(VoiceJudge::builtIn()), seam,
                                               StemEngine::kNextWindowFrame);
        seam = pitch.seam;
        carryNotesOverStrayFrames(pitch.f0, pitch.share, pitch.movement);
        for (int t = 0; t < WindowDSP::frames; ++t)
            if (w.counted[size_t(t)])
                out.push_back({w.seconds[size_t(t)], pitch.f0[size_t(t)]});
    });
    return out;
}

QString lineShares(const fixtures::NoteEvent &n, const std::vector<Frame> &line)
{
    int inside = 0, right = 0, down = 0, up = 0, twelfth = 0, other = 0, silent = 0;
    for (const Frame &f : line) {
        if (f.seconds < n.start + 0.08 || f.seconds > n.start + n.length - 0.05)
            continue;
        ++inside;
        if (f.hz <= 0) {
            ++silent;
            continue;
        }
        const double d = 12 * std::log2(f.hz / 440) + 69 - n.midi;
        if (std::fabs(d) < 0.5)
            ++right;
        else if (std::fabs(d + 12) < 0.5)
            ++down;
        else if (std::fabs(d - 12) < 0.5)
            ++up;
        else if (std::fabs(d + 19) < 0.5)
            ++twelfth;
        else
            ++other;
    }
    const auto pc = [inside](int v) { return QString::number(inside ? 100 * v / inside : 0); };
    return QString("%1/%2/%3/%4/%5/%6").arg(pc(right), pc(down), pc(up), pc(twelfth), pc(other), pc(silent));
}

struct Lost
{
    QString family, memo, kind, row;
};

QString noteName(int midi)
{
    static const char *names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    return QString("%1%2").arg(names[((midi % 12) + 12) % 12]).arg(midi / 12 - 1);
}

// The read notes overlapping `n`, as "midi from-to strength" in seconds.
QString readOver(const fixtures::NoteEvent &n, const std::vector<PitchNote> &read)
{
    QString out;
    for (const PitchNote &p : read)
        if (p.start < n.start + n.length && p.start + p.length > n.start)
            out += QString(" %1 %2-%3 %4;")
                       .arg(p.pitch, 0, 'f', 2)
                       .arg(p.start, 0, 'f', 2)
                       .arg(p.start + p.length, 0, 'f', 2)
                       .arg(p.strength, 0, 'f', 2);
    return out;
}

std::vector<Lost> lostIn(const Case &c, const QString &folder, const std::optional<VoiceJudge> &judge, int &truthNotes,
                         bool reads)
{
    std::vector<Lost> out;
    const Gone gone{folder};
    const std::optional<Memo> memo = makeMemo(folder, c.spec);
    if (!memo || memo->voicePath.isEmpty())
        return out;
    const auto stems = split_quality::split(memo->path, memo->voicePath, judge);
    if (!stems)
        return out;
    const QString voicePath = QDir(folder).filePath(c.spec.name + "-stem-voice.wav");
    if (!fixtures::writeFixtureWav(voicePath, stems->voice, true))
        return out;
    const auto stemRead = readMelody(voicePath), trueRead = readMelody(memo->voicePath);
    if (!stemRead || !trueRead)
        return out;
    const std::vector<Frame> line = trackerLine(memo->path, judge);
    const std::vector<fixtures::ChordSpec> chords = progression(c.spec);
    const double bar = 4 * 60.0 / c.spec.bpm;
    truthNotes = int(memo->notes.size());
    for (size_t i = 0; i < memo->notes.size(); ++i) {
        const fixtures::NoteEvent &n = memo->notes[i];
        if (covered(n, *stemRead, n.midi) >= 0.5 * n.length || covered(n, *trueRead, n.midi) < 0.5 * n.length)
            continue;
        // What the stem read over the note, by interval.
        std::map<int, double> by;
        double total = 0;
        for (const PitchNote &p : *stemRead) {
            const double o = std::max(0.0, std::min(n.start + n.length, p.start + p.length) - std::max(n.start, p.start));
            if (o <= 0)
                continue;
            by[int(std::lround(p.pitch - n.midi))] += o;
            total += o;
        }
        int d = 0;
        double most = -1;
        for (const auto &[interval, seconds] : by)
            if (seconds > most)
                most = seconds, d = interval;
        const int bars = int(std::floor((n.start + 0.5 * n.length) / bar));
        const std::vector<int> tones = chords.empty() ? std::vector<int>{} : chords[size_t(bars) % chords.size()].pitchClasses();
        const int readMidi = n.midi + d;
        QString kind;
        if (total < 0.25 * n.length)
            kind = "nothing";
        else if (std::abs(d) <= 1)
            kind = "right, too short";
        else if (std::abs(d) == 12 || std::abs(d) == 24)
            kind = d < 0 ? "octave under" : "octave over";
        else if (std::abs(d) == 19)
            kind = d < 0 ? "twelfth under" : "twelfth over";
        else if (std::abs(d) == 7)
            kind = "fifth";
        else if (i > 0 && std::abs(memo->notes[i - 1].midi - readMidi) <= 1)
            kind = "note before";
        else if (std::find(tones.begin(), tones.end(), ((readMidi % 12) + 12) % 12) != tones.end())
            kind = "chord tone";
        else
            kind = "other pitch";
        QString chord;
        for (int t : tones)
            chord += noteName(t).chopped(1) + " ";
        const QString row = QString("| %1 | %2 | %3 | %4 s %5 s | %6 | %7 %8 % | %9 | %10 | %11 |")
                                .arg(familyName(c.family), c.spec.name.mid(7), noteName(n.midi))
                                .arg(n.start, 0, 'f', 2)
                                .arg(n.length, 0, 'f', 2)
                                .arg(kind)
                                .arg(total > 0 ? QString("%1%2").arg(d >= 0 ? "+" : "").arg(d) : "-")
                                .arg(int(100 * std::max(0.0, most) / n.length))
                                .arg(i > 0 ? noteName(memo->notes[i - 1].midi) : "-")
                                .arg(chord.trimmed())
                                .arg(lineShares(n, line)) +
                          (reads ? QString("\n|  | stem read:%1 true voice read:%2 | | | | | | | |")
                                       .arg(readOver(n, *stemRead), readOver(n, *trueRead))
                                 : QString());
        out.push_back({familyName(c.family), c.spec.name, kind, row});
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::optional<family_tool::Run> run = family_tool::startRun(app.arguments(), 4, true);
    if (!run)
        return 1;
    const std::vector<Case> &all = run->cases;
    const QStringList args = app.arguments();
    const qsizetype readsAt = args.indexOf("--reads");
    const bool reads = readsAt > 0 && readsAt + 1 < args.size() && args[readsAt + 1] != "0";
    std::vector<std::vector<Lost>> lost(all.size());
    std::vector<int> notes(all.size(), 0);
    std::mutex lock;
    family_tool::onThreads(run->options.threads, all.size(), [&](size_t i, const QString &own) {
        lost[i] = lostIn(all[i], own, run->treesOf(all[i]), notes[i], reads);
        std::lock_guard<std::mutex> hold(lock);
        std::fprintf(stderr, "%-22s %-14s %zu of %d lost\n", familyName(all[i].family), qPrintable(all[i].spec.name),
                     lost[i].size(), notes[i]);
    });

    QString text = "| family | memo | note | at, long | class | stem read, of the note | note before | chord | line: right / "
                   "octave under / over / twelfth under / elsewhere / unvoiced % |\n|---|---|---|---|---|---|---|---|---|\n";
    std::map<QString, std::map<QString, int>> counts;
    std::map<QString, int> of;
    for (size_t i = 0; i < all.size(); ++i) {
        of[familyName(all[i].family)] += notes[i];
        for (const Lost &l : lost[i]) {
            text += l.row + "\n";
            ++counts[l.family][l.kind];
        }
    }
    text += "\n| family | notes | lost, by class |\n|---|---|---|\n";
    for (const auto &[family, kinds] : counts) {
        QString cell;
        for (const auto &[kind, n] : kinds)
            cell += QString("%1 %2, ").arg(kind).arg(n);
        text += QString("| %1 | %2 | %3 |\n").arg(family).arg(of[family]).arg(cell.chopped(2));
    }
    return family_tool::printAndWrite(text, run->options.write) ? 0 : 1;
}
