#pragma once
// A player on an offline output and a manual clock, in a fresh folder, rendered the way the
// device would: a block, then the main thread's turn and time moving on.
#include "fixtures/audio_fixtures.h"
#include "platform/audio/audio_output.h"
#include "platform/clock.h"
#include "playback/player.h"

#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <vector>

namespace vellory::test {

class OfflinePlayerTest : public ::testing::Test
{
protected:
    static constexpr int kRate = 48000;
    static constexpr int kBlock = 480; // 10 ms

    OfflinePlayerTest()
    {
        auto output = std::make_unique<audio::OfflineOutput>();
        out = output.get();
        player = std::make_unique<Player>(std::move(output), clock);
        folder = fixtures::freshFolder();
    }

    struct Sides
    {
        std::vector<float> left, right;
    };

    // The loaded memo's decode is let finish before each block, so rendering never waits on it.
    Sides renderSides(double seconds)
    {
        Sides sides;
        const int blocks = int(std::ceil(seconds * kRate / kBlock));
        for (int b = 0; b < blocks; ++b) {
            if (player->source())
                player->source()->audio()->waitUntilComplete();
            const std::vector<float> block = out->pull(kBlock);
            for (size_t i = 0; i < block.size(); i += 2) {
                sides.left.push_back(block[i]);
                sides.right.push_back(block[i + 1]);
            }
            player->processAudioEvents();
            clock.advance(10);
        }
        return sides;
    }

    // The left channel, for memos that sound alike on both sides.
    std::vector<float> render(double seconds)
    {
        Sides sides = renderSides(seconds);
        for (size_t i = 0; i < sides.left.size(); ++i)
            EXPECT_EQ(sides.left[i], sides.right[i]) << "both sides alike at " << i;
        return std::move(sides.left);
    }

    ManualClock clock;
    audio::OfflineOutput *out = nullptr;
    std::unique_ptr<Player> player;
    QString folder;
};

} // namespace vellory::test
