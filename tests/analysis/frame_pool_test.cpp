// The frame pool's spread: its pieces are cut the same however many threads take them, the
// width it gives is what the rest of the listen leaves, and the stem model's pass gives the same
// bits however wide it runs (and within a stated tolerance however it is cut).
#include "analysis/stems/frame_pool.h"
#include "analysis/stems/window_dsp.h"
#include "platform/ml/safetensors.h"
#include "platform/ml/stem_net.h"
#include "platform/processors_taken.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace vellory {
namespace {

std::vector<std::pair<int, int>> piecesTaken(int count, int pieces, int threads)
{
    std::mutex lock;
    std::vector<std::pair<int, int>> taken;
    spreadPieces(count, pieces, threads, [&](int begin, int end) {
        std::lock_guard guard(lock);
        taken.emplace_back(begin, end);
    });
    std::sort(taken.begin(), taken.end());
    return taken;
}

TEST(FramePool, PiecesKeepTheirBoundsWhateverTheThreadsTakingThem)
{
    const struct
    {
        int count, pieces;
        size_t made; // pieces made: at most the count
    } cases[] = {{100, 8, 8}, {7, 8, 7}, {1, 8, 1}, {336, 3, 3}, {2048, 16, 16}, {5, 1, 1}};
    for (const auto &c : cases) {
        const auto alone = piecesTaken(c.count, c.pieces, 1);
        ASSERT_EQ(alone.size(), c.made) << c.count << " in " << c.pieces;
        int next = 0;
        for (const auto &[begin, end] : alone) {
            EXPECT_EQ(begin, next) << c.count << " in " << c.pieces;
            EXPECT_LT(begin, end);
            next = end;
        }
        EXPECT_EQ(next, c.count) << c.count << " in " << c.pieces;
        for (int threads : {2, 3, 8, 20})
            EXPECT_EQ(piecesTaken(c.count, c.pieces, threads), alone) << c.count << " in " << c.pieces << ", " << threads
                                                                     << " threads";
    }
    EXPECT_TRUE(piecesTaken(0, 8, 8).empty());
}

TEST(FramePool, TheWidthIsWhatTheRestOfTheListenLeaves)
{
    const int most = framePoolMostWidth();
    const int before = ProcessorTaken::held();
    const auto expected = [&](int held) { return std::clamp(most - held, 1, most); };
    EXPECT_EQ(framePoolWidth(), expected(before));
    {
        const ProcessorTaken one;
        const ProcessorTaken two;
        EXPECT_EQ(ProcessorTaken::held(), before + 2);
        EXPECT_EQ(framePoolWidth(), expected(before + 2));
        {
            // A thread that only waits gives back what it holds, and holds it again after.
            const ProcessorTaken::Waiting waiting;
            EXPECT_EQ(ProcessorTaken::held(), before);
            const ProcessorTaken inner; // work this thread does meanwhile counts
            EXPECT_EQ(ProcessorTaken::held(), before + 1);
        }
        EXPECT_EQ(ProcessorTaken::held(), before + 2);
        // Another thread's waiting gives back only its own.
        std::thread([&] {
            const ProcessorTaken::Waiting waiting;
            EXPECT_EQ(ProcessorTaken::held(), before + 2);
        }).join();
    }
    EXPECT_EQ(ProcessorTaken::held(), before);
    {
        std::vector<std::unique_ptr<ProcessorTaken>> all;
        for (int i = 0; i < most + 3; ++i)
            all.push_back(std::make_unique<ProcessorTaken>());
        EXPECT_EQ(framePoolWidth(), 1) << "every processor held: the pass still runs on its own thread";
    }
    EXPECT_EQ(framePoolSpread().width, most) << "the app's pass is cut as for every processor";
}

struct Pass
{
    std::vector<float> spec, wave;
};

// Largest difference between two passes, against the largest value of the first.
double relativeDifference(const std::vector<float> &a, const std::vector<float> &b)
{
    double most = 0, peak = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        most = std::max(most, std::fabs(double(a[i]) - double(b[i])));
        peak = std::max(peak, std::fabs(double(a[i])));
    }
    return most / std::max(peak, 1e-30);
}

TEST(FramePool, TheStemModelsPassIsTheSameHoweverWideItRuns)
{
    const QString fixture = QStringLiteral(VELLORY_STEM_FIXTURE);
    auto net = ml::StemNet::load(fixture + QStringLiteral("/model.safetensors"));
    ASSERT_TRUE(net) << net.error().toStdString();
    auto windows = ml::SafetensorsFile::open(fixture + QStringLiteral("/windows.safetensors"));
    ASSERT_TRUE(windows);
    const std::vector<float> mono = *windows->floats("w0.mix", {ml::kStemWindowSamples});
    WindowDSP dsp;
    MultiArray spec({1, 4, WindowDSP::bins, WindowDSP::frames});
    dsp.forward(mono, spec);
    std::vector<float> mix(mono);
    mix.insert(mix.end(), mono.begin(), mono.end());
    const auto pass = [&](const ml::StemNetSpread &spread) {
        ml::StemNetOutput out = (*net)->run(spec.floats(), mix.data(), spread);
        return Pass{std::move(out.spec), std::move(out.wave)};
    };

    // Cut as for every processor: the same bits on one or three threads, and as the app runs it
    // while other listening work comes and goes, its width changing from step to step.
    const int most = framePoolMostWidth();
    const Pass all = pass(framePoolSpread(most, most));
    for (int threads : {1, 3}) {
        const Pass fewer = pass(framePoolSpread(most, threads));
        EXPECT_EQ(fewer.spec, all.spec) << threads << " threads";
        EXPECT_EQ(fewer.wave, all.wave) << threads << " threads";
    }
    std::atomic<bool> done{false};
    std::thread busy([&] {
        while (!done) {
            const ProcessorTaken taken;
            std::this_thread::yield();
        }
    });
    const Pass changing = pass(framePoolSpread());
    done = true;
    busy.join();
    EXPECT_EQ(changing.spec, all.spec);
    EXPECT_EQ(changing.wave, all.wave);

    // Cut otherwise (a machine of another processor count), the products are summed in another
    // order: the outputs stay within 1e-4 of their largest value (3.2e-5 at most on 15 processors).
    for (int layout : {1, 3, 8}) {
        const Pass other = pass(framePoolSpread(layout));
        const double spec = relativeDifference(all.spec, other.spec), wave = relativeDifference(all.wave, other.wave);
        EXPECT_LE(spec, 1e-4) << "cut for " << layout;
        EXPECT_LE(wave, 1e-4) << "cut for " << layout;
        std::printf("cut for %d against %d: spectrum %.2g, samples %.2g of the largest value\n", layout, most, spec, wave);
    }
}

} // namespace
} // namespace vellory
