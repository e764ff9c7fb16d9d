// stem_model_judge FOLDER [THREADS...]: our stem model pass on FOLDER/model.safetensors against
// the reference's outputs in FOLDER/windows.safetensors (both from make_stem_fixture.py),
// per window and source the signal-to-difference of both branches, and the median of three
// passes' times on each thread count the pass spreads over.
// stem_model_judge FOLDER --once THREADS: one pass of the first window only, its seconds on one
// line (stem_side_by_side.py alternates it with the reference's pass).
#include "analysis/stems/frame_pool.h"
#include "analysis/stems/window_dsp.h"
#include "platform/app_identity.h"
#include "platform/ml/safetensors.h"
#include "platform/ml/stem_net.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

using namespace vellory;

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

namespace {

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
    return 10 * std::log10(signal / std::max(noise, 1e-30));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: stem_model_judge FOLDER [THREADS...]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    auto net = ml::StemNet::load(folder + QStringLiteral("/model.safetensors"));
    if (!net) {
        std::fprintf(stderr, "%s\n", net.failure().text().toUtf8().constData());
        return 1;
    }
    auto windows = ml::SafetensorsFile::open(folder + QStringLiteral("/windows.safetensors"));
    if (!windows) {
        std::fprintf(stderr, "%s\n", windows.failure().text().toUtf8().constData());
        return 1;
    }
    WindowDSP dsp;
    if (argc == 4 && std::string(argv[2]) == "--once") {
        const int t = std::atoi(argv[3]);
        const std::vector<float> mono = *windows->floats("w0.mix", {ml::kStemWindowSamples});
        MultiArray input({1, 4, WindowDSP::bins, WindowDSP::frames});
        dsp.forward(mono, input);
        std::vector<float> mix(mono);
        mix.insert(mix.end(), mono.begin(), mono.end());
        const ml::StemNetSpread spread = framePoolSpread(t);
        const auto begin = std::chrono::steady_clock::now();
        const ml::StemNetOutput out = (*net)->run(input.floats(), mix.data(), spread);
        std::printf("%.3f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        return out.wave.empty() ? 1 : 0;
    }
    std::vector<int> threads;
    for (int i = 2; i < argc; ++i)
        threads.push_back(std::atoi(argv[i]));
    if (threads.empty())
        threads = {1};
    const int sources = int((*net)->args().sources.size());
    const int specStride = std::stoi(windows->metadata().at("spec_stride"));
    const int waveStride = std::stoi(windows->metadata().at("wave_stride"));
    for (int w = 0; w < 2; ++w) {
        const std::string name = "w" + std::to_string(w);
        const std::vector<float> mono = *windows->floats(name + ".mix", {ml::kStemWindowSamples});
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
    }
    return 0;
}
