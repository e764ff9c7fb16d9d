// Lists, frame by frame, the voice tracker's octave moves inside sung notes of the family memos
// (tests/analysis/family_hearing.cpp): each frame of a voice contour the tracker reads an octave
// down (the octave judge's verdict on the whole contour or the rules' fundamental under it), whether the move is right (the contour sits an octave over the sung note) or wrong (it is
// the sung note itself), and what stands where a voice at half the contour's pitch would put its
// odd harmonics (half, one and a half, two and a half times the contour's pitch). A developer's
// tool for weighing a check on the octave move; not a test.
//
//   octave_moves [--threads N] [--left-out DIR | --trees FILE] [--only FAMILY]
//
// One line a frame: family, memo, window, contour, seconds, R or W (r or w where the rules read
// the frame down, not the octave judge), the octave judge's likelihood, the contour's voice
// likelihood and that of the likeliest voice contour at half its pitch (0 where none), then per place whether a partial stands there and its level against the
// contour's own partial (dB).
#include "family_hearing.h"
#include "family_tool.h"
#include "judge_trees.h"
#include "split_quality.h"

#include "analysis/stems/octave_evidence.h"
#include "analysis/stems/voice_pitch.h"
#include "analysis/stems/window_dsp.h"
#include "fixtures/audio_fixtures.h"
#include "platform/app_identity.h"

#include <QCoreApplication>
#include <cmath>
#include <cstdio>
#include <mutex>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;
using namespace vellory::fixtures::realistic;
using namespace vellory::family_hearing;

namespace {

double midiOf(double hz) { return hz > 0 ? 69 + 12 * std::log2(hz / 440) : 0; }

QString movesIn(const Case &c, const QString &folder, const VoiceJudge &judge)
{
    QString out;
    const std::optional<Memo> made = makeMemo(folder, c.spec);
    if (!made)
        return out;
    const auto heard = split_quality::heardByTheEngine(made->path);
    if (!heard)
        return out;
    const double binHz = 44100.0 / WindowDSP::n;
    int window = 0;
    split_quality::eachWindow(*heard, [&](const split_quality::TrackWindow &w) {
        const std::vector<VoicePitch::JudgedContour> judged =
            VoicePitch::judgedContours(w.power, WindowDSP::frames, WindowDSP::bins, binHz, judge);
        for (size_t k = 0; k < judged.size(); ++k) {
            if (!judged[k].voice)
                continue;
            const PitchContour &pc = judged[k].contour;
            const double o = judge.octaveLikelihood(judged[k].inputs);
            for (int t = pc.first; t <= pc.last(); ++t) {
                const float cents = pc.cents[size_t(t - pc.first)];
                const bool under = judged[k].fundamentalUnder[size_t(t - pc.first)];
                if (!w.counted[size_t(t)] || std::isnan(cents) || !(judged[k].octaveUp || under))
                    continue;
                const double at = w.seconds[size_t(t)];
                const double hz = contourHz(cents), midi = midiOf(hz);
                char kind = 0;
                for (const fixtures::NoteEvent &n : made->notes)
                    if (at > n.start + 0.08 && at < n.start + n.length - 0.08)
                        kind = std::fabs(midi - 12 - n.midi) < 0.5 ? 'R' : std::fabs(midi - n.midi) < 0.5 ? 'W' : kind;
                if (kind && !judged[k].octaveUp)
                    kind = char(kind - 'A' + 'a'); // read down by the rules, frame by frame
                if (!kind)
                    continue;
                const float *p = w.power.data() + size_t(t) * WindowDSP::bins;
                const double own = nearPartialAt(p, WindowDSP::bins, binHz, hz).power;
                // The likeliest voice-judged contour at half its pitch in the frame.
                double lower = 0;
                for (size_t j = 0; j < judged.size(); ++j) {
                    const PitchContour &o = judged[j].contour;
                    if (j == k || !judged[j].voice || t < o.first || t > o.last() || std::isnan(o.cents[size_t(t - o.first)]))
                        continue;
                    if (std::fabs(cents - 1200 - o.cents[size_t(t - o.first)]) < 60)
                        lower = std::max(lower, judged[j].likelihood);
                }
                QString line = QString("%1 %2 %3 %4 %5 %6 %7 %8")
                                   .arg(familyName(c.family))
                                   .arg(c.spec.name)
                                   .arg(window)
                                   .arg(k)
                                   .arg(at, 0, 'f', 2)
                                   .arg(kind)
                                   .arg(o, 0, 'f', 2)
                                   .arg(QString("%1 %2").arg(judged[k].likelihood, 0, 'f', 2).arg(lower, 0, 'f', 2));
                for (const double x : {0.5, 1.5, 2.5}) {
                    const NearPartial np = nearPartialAt(p, WindowDSP::bins, binHz, x * hz);
                    line += QString(" %1 %2").arg(int(np.standsOut)).arg(10 * std::log10((np.power + 1e-20) / (own + 1e-20)), 0, 'f', 1);
                }
                out += line + "\n";
            }
        }
        ++window;
    });
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::optional<family_tool::Run> run = family_tool::startRun(app.arguments(), 2, true);
    if (!run)
        return 1;
    const std::vector<Case> &all = run->cases;
    std::vector<QString> rows(all.size());
    std::mutex lock;
    family_tool::onThreads(run->options.threads, all.size(), [&](size_t i, const QString &own) {
        rows[i] = movesIn(all[i], own, family_tool::judgeOrBuiltIn(run->treesOf(all[i])));
        std::lock_guard<std::mutex> hold(lock);
        std::fprintf(stderr, "%-22s %s\n", familyName(all[i].family), qPrintable(all[i].spec.name));
    });
    for (const QString &r : rows)
        std::printf("%s", qPrintable(r));
    return 0;
}
