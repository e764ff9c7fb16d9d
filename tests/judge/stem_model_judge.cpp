// stem_model_judge FOLDER [THREADS...]: our stem model pass on FOLDER/model.safetensors against
// the reference's outputs in FOLDER/windows.safetensors (both from make_stem_fixture.py),
// per window and source the signal-to-difference of both branches, and the median of three
// passes' times on each thread count the pass spreads over.
// Then, per window, the split engine's final voice and music (its input, the model, the inverse
// transform and the wave branch) against the reference's: over the whole window and over its
// first and last 4,096 samples.
// stem_model_judge FOLDER --once THREADS: one pass of the first window only, its seconds on one
// line (stem_side_by_side.py alternates it with the reference's pass).
// stem_model_judge FOLDER --memo: FOLDER/memo.safetensors (make_stem_fixture.py --memo) cut into
// the engine's windows, each through the engine's path, joined with its 1 s cross-fades; voice
// and music against the reference's joined the same way, over the whole memo, its first 4,096
// samples (no cross-fade covers them), its last 4,096, and its worst second.
#include "analysis/stems/frame_pool.h"
#include "analysis/stems/window_dsp.h"
#include "platform/app_identity.h"
#include "platform/ml/safetensors.h"
#include "platform/ml/stem_net.h"
#include "analysis/stem_final_stems.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>

using namespace vellory;

// Compares the stem model and the split engine built on it with reference outputs stored in
// safetensors files, and prints decibel figures and times. main loads the network, then takes one
// of three routes: the memo route, a single timed pass, or the full comparison over two windows.
// The model's raw branches are scored by sdr against references that keep one value out of every
// stride. The engine's finished voice and music come from stem_check::engineStems, which gets the
// network, the samples and the shared WindowDSP. Load failures go to stderr with exit code 1, so
// stdout carries results alone.
const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

namespace {

// Scores source s of a model output that holds its sources one after another in equal blocks. The
// reference has been thinned across the whole flattened output, not per source, so index i there
// stands for index i * stride here, and the source is recovered from that position. With 800
// values, 4 sources and a stride of 3, reference value 70 matches position 210, which falls in
// block 210 / 200 = 1.
double sdr(const std::vector<float> &ours, const std::vector<float> &theirs, int stride, int sources, int s)
{
    const size_t per = ours.size() / size_t(sources);
    double signal = 0, noise = 0;
    for (size_t i = 0; i < theirs.size(); ++i) {
        const size_t at = i * size_t(stride);
        if (at / per != size_t(s))
            continue;
        signal += double(theirs[i]) * theirs[i];
        noise += (double(ours[at]) - theirs[i]) * (double(ours[at]) - theirs[i]);
    }
    // The floor under the noise keeps an exact match finite instead of dividing by zero.
    return 10 * std::log10(signal / std::max(noise, 1e-30));
}

// Signal-to-difference of ours[first, end) against theirs[first, end).
double sdrRange(std::span<const float> ours, std::span<const float> theirs, size_t first, size_t end)
{
    double signal = 0, noise = 0;
    for (size_t i = first; i < end; ++i) {
        const double d = double(ours[i]) - theirs[i];
        signal += double(theirs[i]) * theirs[i];
        noise += d * d;
    }
    // Both sums have a floor, so a range where both sides are silent gives 0 dB. A silent
    // reference with a noise of 1e-6 gives -240 dB, which can make a quiet second the worst one in
    // judgeMemo.
    return 10 * std::log10(std::max(signal, 1e-30) / std::max(noise, 1e-30));
}

int judgeMemo(const std::shared_ptr<const ml::StemNet> &net, const QString &folder)
{
    using namespace StemEngine;
    auto file = ml::SafetensorsFile::open(folder + QStringLiteral("/memo.safetensors"));
    if (!file) {
        std::fprintf(stderr, "%s\n", file.failure().text().toUtf8().constData());
        return 1;
    }
    // The length of the mix sets the shape asked of all three tensors, so voice and music must be
    // as long as the mix.
    const qsizetype length = file->find("mix")->shape[0];
    const std::vector<float> mix = *file->floats("mix", {length});
    const std::vector<float> theirVoice = *file->floats("voice", {length});
    const std::vector<float> theirMusic = *file->floats("music", {length});
    // The engine's windows: whole ones a hop apart, then one filled with zeros unless no more
    // than the cross-fade is left; joined as it joins them.
    std::vector<qsizetype> starts;
    // With a window of 10, a hop of 8 and an overlap of 2, a length of 25 gives starts 0 and 8,
    // then 16, because 9 samples are left. A length of 18 gives just 0 and 8: the 2 samples left
    // over are already inside the second window.
    qsizetype at = 0;
    for (; at + kWindow <= length; at += kHop)
        starts.push_back(at);
    // The empty test covers a memo shorter than one window, which still needs its single
    // zero-filled window, even when it is no longer than the overlap.
    if (starts.empty() || length - at > kOverlap)
        starts.push_back(at);
    std::vector<float> voice(size_t(length), 0.0f), music(size_t(length), 0.0f);
    std::vector<float> tailVoice, tailMusic;
    WindowDSP dsp;
    double seconds = 0;
    for (size_t j = 0; j < starts.size(); ++j) {
        const qsizetype start = starts[j];
        std::vector<float> window(size_t(kWindow), 0.0f);
        std::copy(mix.begin() + start, mix.begin() + std::min(length, start + kWindow), window.begin());
        // The clock covers engineStems alone; cutting the window and joining the results stay out
        // of the reported seconds.
        const auto begin = std::chrono::steady_clock::now();
        auto stems = stem_check::engineStems(net, window, dsp);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (!stems) {
            std::fprintf(stderr, "%s\n", stems.error().toUtf8().constData());
            return 1;
        }
        // The new window's weight rises from 0 as the previous tail's falls from 1, and the two
        // add up to 1, so a passage on which both windows agree keeps its level. The fade is
        // written into the stems in place, so it has to come before they are copied out.
        if (j > 0)
            for (qsizetype i = 0; i < kOverlap; ++i) {
                const float m = float(i) / float(kOverlap);
                stems->voice[size_t(i)] = stems->voice[size_t(i)] * m + tailVoice[size_t(i)] * (1 - m);
                stems->music[size_t(i)] = stems->music[size_t(i)] * m + tailMusic[size_t(i)] * (1 - m);
            }
        // Every window but the last writes one hop and leaves the rest to be faded into its
        // successor. The last has no successor and writes its full length, cut at the memo's end
        // so that the zero filling is not copied.
        const qsizetype end = std::min(length, start + (j + 1 == starts.size() ? kWindow : kHop));
        std::copy(stems->voice.begin(), stems->voice.begin() + (end - start), voice.begin() + start);
        std::copy(stems->music.begin(), stems->music.begin() + (end - start), music.begin() + start);
        // Keeps what lies past the hop for the next turn's fade, which reads its first kOverlap
        // samples.
        tailVoice.assign(stems->voice.begin() + kHop, stems->voice.end());
        tailMusic.assign(stems->music.begin() + kHop, stems->music.end());
    }
    const int windows = int(starts.size());
    // The memo must hold at least 4,096 samples for the first and last ranges to lie inside it.
    const size_t n = size_t(length), head = 4096;
    std::printf("memo %.1f s, %d windows, %.1f s in the engine's path\n", double(length) / kRate, windows, seconds);
    for (const auto &[name, ours, theirs] : {std::tuple("voice", &voice, &theirVoice), std::tuple("music", &music, &theirMusic)}) {
        double worst = 1e9;
        size_t worstAt = 0;
        // Just whole seconds compete for the worst: a memo of 10.4 s is scanned as seconds 0 to 9,
        // and its last 0.4 s counts in the whole and last figures alone. On a tie the earlier
        // second is kept.
        for (size_t s = 0; s + kRate <= n; s += kRate) {
            const double d = sdrRange(*ours, *theirs, s, s + kRate);
            if (d < worst)
                worst = d, worstAt = s / kRate;
        }
        std::printf("%s: whole %.1f dB | first %zu samples %.1f dB | last %zu %.1f dB | worst second %.1f dB (second %zu)\n",
                    name, sdrRange(*ours, *theirs, 0, n), head, sdrRange(*ours, *theirs, 0, head), head,
                    sdrRange(*ours, *theirs, n - head, n), worst, worstAt);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: stem_model_judge FOLDER [THREADS... | --once THREADS | --memo]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    auto net = ml::StemNet::load(folder + QStringLiteral("/model.safetensors"));
    if (!net) {
        std::fprintf(stderr, "%s\n", net.failure().text().toUtf8().constData());
        return 1;
    }
    // Opened before the mode is chosen, so the folder needs windows.safetensors for --memo as
    // well.
    auto windows = ml::SafetensorsFile::open(folder + QStringLiteral("/windows.safetensors"));
    if (!windows) {
        std::fprintf(stderr, "%s\n", windows.failure().text().toUtf8().constData());
        return 1;
    }
    if (argc == 3 && std::string(argv[2]) == "--memo")
        return judgeMemo(*net, folder);
    WindowDSP dsp;
    if (argc == 4 && std::string(argv[2]) == "--once") {
        const int t = std::atoi(argv[3]);
        const std::vector<float> mono = *windows->floats("w0.mix", {ml::kStemWindowSamples});
        MultiArray input({1, 4, WindowDSP::bins, WindowDSP::frames});
        dsp.forward(mono, input);
        // The network gets a bare pointer to the samples, so the buffer has to hold the mono
        // window twice, end to end, before run is called.
        std::vector<float> mix(mono);
        mix.insert(mix.end(), mono.begin(), mono.end());
        // The spectrum, the doubled samples and the spread are all prepared before the clock
        // starts, which leaves the network pass alone in the measured time.
        const ml::StemNetSpread spread = framePoolSpread(t);
        const auto begin = std::chrono::steady_clock::now();
        const ml::StemNetOutput out = (*net)->run(input.floats(), mix.data(), spread);
        std::printf("%.3f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        // The time is printed either way; an empty wave output shows up in the exit code.
        return out.wave.empty() ? 1 : 0;
    }
    std::vector<int> threads;
    for (int i = 2; i < argc; ++i)
        threads.push_back(std::atoi(argv[i]));
    if (threads.empty())
        threads = {1};
    const int sources = int((*net)->args().sources.size());
    // Both strides are stored as text in the file's metadata. They must be the ones the references
    // were thinned with, since sdr uses them to find each value's position and source.
    const int specStride = std::stoi(windows->metadata().at("spec_stride"));
    const int waveStride = std::stoi(windows->metadata().at("wave_stride"));
    for (int w = 0; w < 2; ++w) {
        const std::string name = "w" + std::to_string(w);
        const std::vector<float> mono = *windows->floats(name + ".mix", {ml::kStemWindowSamples});
        // The mix must have exactly the model's window length, while the thinned references are
        // read in whatever shape the file gives them.
        const std::vector<float> spec = *windows->floats(name + ".spec", windows->find(name + ".spec")->shape);
        const std::vector<float> wave = *windows->floats(name + ".wave", windows->find(name + ".wave")->shape);
        MultiArray input({1, 4, WindowDSP::bins, WindowDSP::frames});
        dsp.forward(mono, input);
        std::vector<float> mix(mono);
        mix.insert(mix.end(), mono.begin(), mono.end());
        for (int t : threads) {
            const ml::StemNetSpread spread = framePoolSpread(t);
            std::vector<double> seconds;
            ml::StemNetOutput out;
            // Sorting three times and taking the middle one drops a single slow or fast pass: 2.9,
            // 2.1 and 2.3 s report 2.3 s. The outputs scored below are those of the third pass.
            for (int r = 0; r < 3; ++r) {
                const auto begin = std::chrono::steady_clock::now();
                out = (*net)->run(input.floats(), mix.data(), spread);
                seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
            }
            std::sort(seconds.begin(), seconds.end());
            std::printf("window %d, %d threads: %.2f s", w, t, seconds[1]);
            for (int s = 0; s < sources; ++s)
                std::printf(" | %s spectrum %.1f dB, samples %.1f dB", (*net)->args().sources[s].toUtf8().constData(),
                            sdr(out.spec, spec, specStride, sources, s), sdr(out.wave, wave, waveStride, sources, s));
            std::printf("\n");
        }
        // The finished stems are compared just when the fixture carries them for this window;
        // without them the model figures stand alone.
        if (windows->find(name + ".voice")) {
            const stem_check::FinalSamples kept = stem_check::finalSamples(*windows, WindowDSP::length);
            // Starts again from the mono samples rather than from the outputs above, so it runs
            // once per window, whatever thread counts were listed.
            auto stems = stem_check::engineStems(*net, mono, dsp);
            if (!stems) {
                std::fprintf(stderr, "%s\n", stems.error().toUtf8().constData());
                return 1;
            }
            for (const auto &[stem, ours] : {std::pair("voice", &stems->voice), std::pair("music", &stems->music)}) {
                // The reference holds one value for each kept position, so kept.at sets its length
                // and agreement needs the same kept to line the two up.
                const std::vector<float> theirs = *windows->floats(name + "." + stem, {qsizetype(kept.at.size())});
                const stem_check::Agreement a = stem_check::agreement(*ours, theirs, kept);
                std::printf("window %d %s after the inverse: whole %.1f dB, first %lld samples %.1f dB, last %.1f dB\n",
                            w, stem, a.whole, static_cast<long long>(kept.ends), a.head, a.tail);
            }
        }
    }
    return 0;
}
