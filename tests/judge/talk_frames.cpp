// Where a family's voice stem goes wrong, frame by frame: for each memo (or one, --only N, its
// index in the family), the voice stem's error sorted by what the tracker read in the frame
// against the pitch read on the voice alone, split into the voice it misses and the music it
// lets in, and how much of the voice lies between its harmonics (a breathy voice's noise, which
// no comb takes). --frames prints every frame, --contours every judged contour of the recording
// and of the voice alone. Grown trees with --trees FILE; the family with --family NAME (talk unless told).
#include "family_hearing.h"
#include "family_tool.h"
#include "split_quality.h"
#include "window_power.h"

#include "analysis/stems/contour_cues.h"
#include "analysis/stems/pitch_contours.h"
#include "analysis/stems/split_engine.h"
#include "analysis/stems/spoken_syllables.h"
#include "analysis/stems/voice_pitch.h"
#include "analysis/stems/window_dsp.h"
#include "fixtures/audio_fixtures.h"
#include "platform/app_identity.h"
#include "platform/dsp/fft.h"

#include <QCoreApplication>
#include <QDir>
#include <cmath>
#include <cstdio>
#include <numbers>

// Splits generated memos whose true voice is known and shows which pitch-tracker outcome the
// remaining voice error goes with. For each memo, the engine's windows are walked twice over, once
// on the recording and once on the voice alone, and VoicePitch reads both with the same judge.
// Each tracker frame then gets spectra of the true voice, the rest and the split voice at the same
// centre, and their energies fill a FrameRow. Once all rows are in, the loudest voice frame sets
// the silence threshold, the rows are sorted into six categories, and shares of the total error
// are printed.
const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;
using namespace vellory::fixtures::realistic;

namespace {

// One tracker frame's energies, summed over the bins as linear power and turned into decibels just
// for printing, so that rows can be added up. eV is the true voice, eM the rest of the recording
// and eS the split voice; miss and leak divide the split voice's error between them. A pitch of 0
// means that none was read.
struct FrameRow
{
    double sec = 0;
    double eV = 0, eM = 0, eS = 0, miss = 0, leak = 0;
    double between = 0, missBetween = 0; // the voice's energy off its harmonics, and of the miss
    float mixF0 = 0, sure = 0, trueF0 = 0, share = 0, mov = 0;
};

// The window of `heard` from `start` (zeros past its end), as the splitter's power.
std::vector<float> powerOf(const std::vector<float> &heard, qsizetype start)
{
    // Starts out as zeros so that a window running past the end keeps its full length. The start
    // must not lie beyond the samples, which the loop in main ensures by stopping at the total.
    std::vector<float> window(size_t(StemEngine::kWindow), 0.0f);
    const qsizetype total = qsizetype(heard.size());
    std::copy(heard.begin() + start, heard.begin() + std::min(total, start + StemEngine::kWindow), window.begin());
    return test::windowPowerOf(window);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString trees;
    int only = -1;
    QString family = "talk";
    bool frames = false, showContours = false;
    const QStringList args = app.arguments();
    // An option that takes a value counts just when another argument follows it, and unknown
    // arguments are passed over silently.
    for (int a = 1; a < args.size(); ++a) {
        if (args[a] == "--trees" && a + 1 < args.size())
            trees = args[++a];
        else if (args[a] == "--only" && a + 1 < args.size())
            only = args[++a].toInt();
        else if (args[a] == "--frames")
            frames = true;
        else if (args[a] == "--family" && a + 1 < args.size())
            family = args[++a];
        else if (args[a] == "--contours")
            showContours = true;
    }
    // One judge serves both the split and the pitch readings below, so the frames are explained by
    // the same trees that shaped the stem.
    const std::optional<VoiceJudge> judge = family_tool::judgeOf(trees);
    if (!judge)
        return 1;
    const VoiceJudge &j = *judge;
    const std::vector<family_hearing::Case> cases = family_tool::casesOf({.only = family}, false);
    const QString root = fixtures::freshFolder();
    for (size_t ci = 0; ci < cases.size(); ++ci) {
        // A run over the family leaves out memos without music. The index given to --only counts
        // them too, and picking such a memo by its index still judges it.
        const auto &c = cases[ci];
        if ((only < 0 && c.spec.music == Music::None) || (only >= 0 && int(ci) != only))
            continue;
        const QString folder = QDir(root).filePath(QString::number(ci));
        QDir().mkpath(folder);
        const auto memo = makeMemo(folder, c.spec);
        if (!memo)
            return 1;
        const auto stems = split_quality::split(memo->path, memo->voicePath, judge);
        if (!stems)
            return 1;
        const split_quality::Measured m = split_quality::measure(*stems);
        const auto heard = split_quality::heardByTheEngine(memo->path);
        // A memo without a voice file gets silence as long as the recording, so the loops below
        // can cut the same windows from both signals.
        const auto voiceHeard = memo->voicePath.isEmpty() ? std::optional<std::vector<float>>(std::vector<float>(heard->size(), 0.0f))
                                                          : split_quality::heardLikeTheRecording(memo->voicePath, memo->path);
        const std::vector<float> &V = stems->voiceTruth, &X = stems->cleaned, &S = stems->voice;
        // The music is taken as whatever the cleaned recording holds beyond the true voice, so the
        // two add up to the recording sample by sample.
        std::vector<float> M(X.size());
        for (size_t i = 0; i < X.size(); ++i)
            M[i] = X[i] - V[i];
        std::vector<FrameRow> rows;
        dsp::RealFft fft(4096);
        std::vector<float> hann(4096), buf(4096);
        // Dividing by 4096 rather than 4095 makes this the periodic form of the window: 0 at the
        // first sample, 0.5 at 1024 and 1 at 2048, which is where spectrum places the centre.
        for (int i = 0; i < 4096; ++i)
            hann[size_t(i)] = float(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / 4096));
        std::vector<std::complex<float>> fv(2049), fm(2049), fs(2049);
        // Samples outside the signal read as zero, so frames near either end need no special case.
        // All calls share buf, and each overwrites it in full.
        const auto spectrum = [&](const std::vector<float> &s, qsizetype centre, std::vector<std::complex<float>> &out) {
            for (int i = 0; i < 4096; ++i) {
                const qsizetype at = centre - 2048 + i;
                buf[size_t(i)] = at >= 0 && at < qsizetype(s.size()) ? s[size_t(at)] * hann[size_t(i)] : 0.0f;
            }
            fft.forward(buf, out);
        };
        const qsizetype total = qsizetype(heard->size());
        using StemEngine::kHop, StemEngine::kOverlap, StemEngine::kWindow;
        for (qsizetype start = 0; start < total; start += kHop) {
            const std::vector<float> pm = powerOf(*heard, start), pv = powerOf(*voiceHeard, start);
            const VoicePitch mp = VoicePitch::analyse(pm, WindowDSP::frames, WindowDSP::bins, 44100.0 / WindowDSP::n,
                                                      VoicePitch::Judging::Trained, j);
            const VoicePitch vp = VoicePitch::analyse(pv, WindowDSP::frames, WindowDSP::bins, 44100.0 / WindowDSP::n,
                                                      VoicePitch::Judging::Trained, j);
            // Neighbouring windows overlap, and each keeps the frames up to the middle of the
            // overlap, so no frame is counted twice. With a hop of 8 and an overlap of 2, the
            // first window takes centres 0 to 8 and the second 9 to 16.
            const qsizetype from = start + (start > 0 ? kOverlap / 2 : 0), to = std::min(total, start + kHop + kOverlap / 2);
            if (showContours)
                for (const auto &[name, pw] : {std::pair<const char *, const std::vector<float> *>{"mix", &pm}, {"voice", &pv}}) {
                    auto judged = VoicePitch::judgedContours(*pw, WindowDSP::frames, WindowDSP::bins, 44100.0 / WindowDSP::n);
                    for (auto &pc : pitchContours(*pw, WindowDSP::frames, WindowDSP::bins, 44100.0 / WindowDSP::n)) {
                        // Contours with a count of 4 to 7 are added to the list with empty inputs
                        // and a likelihood of -1, which marks them as not judged.
                        const ContourCues q = contourCues(pc);
                        if (q.count >= 4 && q.count < 8)
                            judged.push_back({pc, {}, false, -1});
                    }
                    for (const auto &jc : judged) {
                        const PitchContour &pc = jc.contour;
                        // The same mapping from frame to sample as in the frame loop below, so the
                        // times on the C lines can be matched with those on the F lines.
                        const qsizetype c0 = start + qsizetype(pc.first) * WindowDSP::hop + WindowDSP::n / 2 - WindowDSP::leftPad;
                        const ContourCues q = contourCues(pc);
                        // The lowest and highest pitch skip the NaN entries, while the mean
                        // salience divides by all entries and the printed end time counts them as
                        // well.
                        double lo = 1e9, hi = 0, sal = 0;
                        for (double cents : pc.cents)
                            if (!std::isnan(cents))
                                lo = std::min(lo, contourHz(cents)), hi = std::max(hi, contourHz(cents));
                        for (double v : pc.salience)
                            sal += v / double(pc.salience.size());
                        // The stored likelihood serves here just to tell judged contours from the
                        // rest. judgedContours was not given the judge, so the printed value is
                        // worked out from the inputs with j, and a negative mark prints as -1
                        // without touching the empty inputs.
                        std::printf("C %-5s %7.3f-%7.3f n %3d Hz %6.1f-%6.1f range %5.1f step %5.1f drift %5.1f sal %6.2f share %.2f lik %.2f ruled %d%s\n",
                                    name, double(c0) / 44100, double(c0 + qsizetype(pc.cents.size() - 1) * WindowDSP::hop) / 44100,
                                    q.count, lo, hi, q.range, q.meanStep, q.driftCents, sal, q.share, jc.likelihood < 0 ? -1.0 : j.voiceLikelihood(jc.inputs),
                                    int(jc.ruledVoice),
                                    "");
                    }
                }
            for (int t = 0; t < WindowDSP::frames; ++t) {
                // Turns the tracker's frame number into the sample at the frame's middle; the left
                // padding is taken off because it is not part of the recording. Early frames can
                // come out before the window's start and are dropped by the range test.
                const qsizetype centre = start + qsizetype(t) * WindowDSP::hop + WindowDSP::n / 2 - WindowDSP::leftPad;
                if (centre < from || centre >= to)
                    continue;
                FrameRow r;
                r.sec = double(centre) / 44100;
                // All three spectra need the same centre and window, because the error below
                // subtracts complex values and a shift between them would count as error.
                spectrum(V, centre, fv);
                spectrum(M, centre, fm);
                spectrum(S, centre, fs);
                for (int k = 0; k < 2049; ++k) {
                    // The error in a bin goes wholly to one side: to miss where the true voice is
                    // at least as strong as the music, otherwise to leak. With a voice of 4 and
                    // music of 1, a stem that lost the bin adds 4 to miss; with music of 9 over a
                    // voice of 1, a stem that let the music in adds its error to leak.
                    const double v = std::norm(fv[size_t(k)]), mu = std::norm(fm[size_t(k)]);
                    const double err = std::norm(fs[size_t(k)] - fv[size_t(k)]);
                    r.eV += v, r.eM += mu, r.eS += std::norm(fs[size_t(k)]);
                    (v >= mu ? r.miss : r.leak) += err;
                    // Off the voice's harmonics: more than a bin and a half from every one.
                    const double f0 = vp.f0[size_t(t)], bin = 44100.0 / 4096;
                    // Here h is the bin's frequency in multiples of the true pitch, and a bin is
                    // about 10.8 Hz wide. At 200 Hz, bin 19 lies at 204.6 Hz, 0.4 bins from the
                    // first harmonic, and is left out; bin 28 lies at 301.5 Hz, 9 bins from the
                    // second, and counts as between. Below half the pitch the nearest whole number
                    // is 0, which is no harmonic, hence the separate test.
                    const double h = f0 > 0 ? k * bin / f0 : 0;
                    if (f0 > 0 && (h < 0.5 || std::fabs(h - std::round(h)) * f0 / bin > 1.5)) {
                        r.between += v;
                        if (v >= mu)
                            r.missBetween += err;
                    }
                }
                r.mixF0 = mp.f0[size_t(t)];
                r.sure = mp.sure[size_t(t)];
                r.share = mp.share[size_t(t)];
                r.mov = mp.movement[size_t(t)];
                r.trueF0 = vp.f0[size_t(t)];
                rows.push_back(r);
            }
            // This window already reached the end, so a further one would cover nothing but
            // samples from its overlap.
            if (start + kWindow >= total)
                break;
        }
        // Needs all rows of the memo first, since the silence threshold is relative to the loudest
        // voice frame: 1e-4 of its energy, or 40 dB below it.
        double peakV = 0;
        for (const FrameRow &r : rows)
            peakV = std::max(peakV, r.eV);
        // Categories: 0 silent, 1 voiced & lost, 2 voiced & right, 3 voiced & other pitch, 4 unvoiced speech & tracked, 5 unvoiced speech not tracked
        const char *names[] = {"no speech", "voiced, tracker none", "voiced, tracker right", "voiced, tracker other",
                               "unvoiced speech, tracked", "unvoiced speech, none"};
        double miss[6] = {}, leak[6] = {}, totalErr = 0, totalV = 0, voice[6] = {}, between[6] = {}, missBetween[6] = {};
        int count[6] = {};
        for (const FrameRow &r : rows) {
            // Voiced frames are sorted by the distance between the two pitches in cents, and less
            // than a semitone counts as right. For a true 200 Hz, a tracked 206 Hz is 51 cents off
            // and right, while 100 Hz is an octave, 1200 cents, off and lands in the other-pitch
            // category.
            int cat;
            if (r.eV < 1e-4 * peakV)
                cat = 0;
            else if (r.trueF0 > 0)
                cat = r.mixF0 <= 0 ? 1 : (std::fabs(1200 * std::log2(r.mixF0 / r.trueF0)) < 100 ? 2 : 3);
            else
                cat = r.mixF0 > 0 ? 4 : 5;
            // Each row enters one category and the totals alike, so the miss and leak percentages
            // over the six categories add up to 100.
            miss[cat] += r.miss, leak[cat] += r.leak, ++count[cat];
            voice[cat] += r.eV, between[cat] += r.between, missBetween[cat] += r.missBetween;
            totalErr += r.miss + r.leak, totalV += r.eV;
        }
        // The last figure is the error's energy over the voice's in the counted frames: an error
        // of a tenth of the voice reads -10 dB, and lower is better.
        std::printf("memo %zu %s: under %.1f gain %.2f dB, err/V %.2f dB\n", ci, qPrintable(c.spec.name), m.voiceUnderMusicDb,
                    m.sdrGainDb, 10 * std::log10(totalErr / totalV));
        // The percentages have different bases: miss, leak and missed there are shares of the
        // memo's whole error, while the voice between harmonics is a share of that category's own
        // voice energy, printed as 0 when it has none.
        for (int k = 0; k < 6; ++k)
            std::printf("  %-26s frames %4d  miss %5.1f %%  leak %5.1f %%  voice between its harmonics %5.1f %%, missed there %5.1f %%\n",
                        names[k], count[k], 100 * miss[k] / totalErr, 100 * leak[k] / totalErr,
                        voice[k] > 0 ? 100 * between[k] / voice[k] : 0.0, 100 * missBetween[k] / totalErr);
        // The small constant keeps the logarithm of an empty energy finite, at -120 dB.
        if (frames)
            for (const FrameRow &r : rows)
                std::printf("F %7.3f V %6.1f M %6.1f S %6.1f miss %6.1f leak %6.1f  mix %6.1f sure %.2f sh %.2f mv %5.1f  true %6.1f"
                            "  between V %6.1f miss %6.1f\n",
                            r.sec, 10 * std::log10(r.eV + 1e-12), 10 * std::log10(r.eM + 1e-12), 10 * std::log10(r.eS + 1e-12),
                            10 * std::log10(r.miss + 1e-12), 10 * std::log10(r.leak + 1e-12), r.mixF0, r.sure, r.share, r.mov,
                            r.trueF0, 10 * std::log10(r.between + 1e-12), 10 * std::log10(r.missBetween + 1e-12));
        // Pushes out each memo's report as soon as it is done, even when the output goes to a file
        // or a pipe.
        std::fflush(stdout);
        QDir(folder).removeRecursively();
    }
    return 0;
}
