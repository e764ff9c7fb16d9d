/*
 * Builds synthetic audio and checks where VoiceActivity places utterances in it. signal() turns a
 * list of tones and pauses into samples, and seconds() turns the sample positions in the returned
 * spans back into times that can be held against that list. The tests cover splitting at pauses,
 * cutting a long tone, adding samples run by run, and input without samples or rate. A Stream is
 * filled first and asked for its utterances last, and must then agree with the one-call result.
 */
#include "platform/speech/voice_activity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <span>
#include <vector>

namespace vellory::speech {
namespace {

constexpr int kRate = 16000;

// A piece of a test signal: a tone burst or a pause of `seconds`.
struct Piece
{
    double seconds;
    bool voiced;
};

// Voiced pieces are a 220 Hz tone at -12 dBFS; pauses are noise at `pauseDb`.
std::vector<float> signal(const std::vector<Piece> &pieces, double pauseDb = -200)
{
    std::vector<float> out;
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1, 1);
    // Uniform noise in [-1, 1] has an RMS of 1/sqrt(3), so the factor sqrt(3) makes pauseDb the
    // RMS level: -50 gives an RMS near 0.0032 and a peak near 0.0055.
    const double pauseAmp = std::pow(10.0, pauseDb / 20.0) * std::sqrt(3.0);
    for (const Piece &piece : pieces) {
        const auto count = size_t(piece.seconds * kRate);
        for (size_t i = 0; i < count; ++i) {
            out.push_back(piece.voiced ? float(0.35 * std::sin(2 * M_PI * 220 * double(i) / kRate))
                                       : float(pauseAmp * noise(random)));
        }
    }
    return out;
}

double seconds(size_t sample) { return double(sample) / kRate; }

TEST(VoiceActivity, SplitsAtPausesAndKeepsEveryVoicedStretchInsideOneUtterance)
{
    struct Case
    {
        const char *name;
        std::vector<Piece> pieces;
        double pauseDb;
        size_t utterances;
    };
    // A 0.3 s pause must not split and a 1.0 s pause must; the cases leave open where between them
    // the limit lies.
    const Case cases[] = {
        {"digital silence between three phrases", {{0.5, false}, {1.5, true}, {1.0, false}, {2.0, true}, {1.2, false}, {0.8, true}, {0.5, false}}, -200, 3},
        {"a noisy room between two phrases", {{1.0, false}, {2.0, true}, {1.5, false}, {1.0, true}, {1.0, false}}, -50, 2},
        {"short breaths stay inside the phrase", {{0.3, false}, {1.0, true}, {0.3, false}, {1.0, true}, {0.2, false}, {1.0, true}, {0.5, false}}, -200, 1},
        {"nothing but silence", {{3.0, false}}, -200, 0},
        {"a click is not a phrase", {{1.0, false}, {0.05, true}, {1.0, false}}, -200, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> samples = signal(c.pieces, c.pauseDb);
        const std::vector<SampleSpan> spans = VoiceActivity::utterances(samples, kRate);
        ASSERT_EQ(spans.size(), c.utterances);

        // Every voiced piece lies whole inside one utterance; utterances are ordered and apart.
        double at = 0;
        for (const Piece &piece : c.pieces) {
            // The 0.05 s click is expected to give no utterance, so it must not be looked for
            // here.
            if (piece.voiced && piece.seconds > 0.1) {
                const bool inside = std::any_of(spans.begin(), spans.end(), [&](const SampleSpan &s) {
                    // Each edge may be off by 10 ms, which is 160 samples.
                    return seconds(s.start) <= at + 0.01 && seconds(s.end) >= at + piece.seconds - 0.01;
                });
                EXPECT_TRUE(inside) << "piece at " << at;
            }
            at += piece.seconds;
        }
        for (size_t i = 0; i < spans.size(); ++i) {
            EXPECT_LT(spans[i].start, spans[i].end);
            EXPECT_LE(spans[i].end, samples.size());
            if (i > 0) {
                EXPECT_LE(spans[i - 1].end, spans[i].start);
            }
        }
    }
}

TEST(VoiceActivity, CutsAnUnbrokenStretchIntoBoundedContiguousUtterances)
{
    const std::vector<float> samples = signal({{0.5, false}, {50.0, true}, {0.5, false}});
    const std::vector<SampleSpan> spans = VoiceActivity::utterances(samples, kRate);
    ASSERT_GE(spans.size(), 3u);
    for (size_t i = 0; i < spans.size(); ++i) {
        EXPECT_LE(seconds(spans[i].end - spans[i].start), VoiceActivity::kMaxUtteranceSeconds);
        if (i > 0) {
            EXPECT_EQ(spans[i - 1].end, spans[i].start) << "nothing is lost between the pieces";
        }
    }
    // The tone runs from 0.5 to 50.5 s; as the spans join without gaps, the two outer edges show
    // that all of it is covered.
    EXPECT_LE(seconds(spans.front().start), 0.5);
    EXPECT_GE(seconds(spans.back().end), 50.5);
}

// Samples given run by run (as a long recording is read) give the same utterances as the whole.
TEST(VoiceActivity, RunByRunGivesTheUtterancesOfTheWhole)
{
    const std::vector<float> samples = signal({{0.4, false}, {1.2, true}, {0.3, false}, {25.0, true}, {2.0, false}, {0.7, true}}, -70);
    const std::vector<SampleSpan> whole = VoiceActivity::utterances(samples, kRate);
    ASSERT_GE(whole.size(), 3u);
    // The signal has 473600 samples, so runs of 100000 take five calls, the last with 73600. Each
    // run size needs a fresh Stream, because a Stream gathers what is added to it.
    for (size_t run : {1u, 159u, 160u, 320u, 4096u, 100000u}) {
        VoiceActivity::Stream stream(kRate);
        for (size_t at = 0; at < samples.size(); at += run)
            stream.add(std::span(samples).subspan(at, std::min(run, samples.size() - at)));
        EXPECT_EQ(stream.utterances(), whole) << "runs of " << run;
    }
    // Shorter than one frame.
    const std::vector<float> blip(100, 0.3f);
    VoiceActivity::Stream stream(kRate);
    stream.add(std::span(blip).first(40));
    stream.add(std::span(blip).subspan(40));
    EXPECT_EQ(stream.utterances(), VoiceActivity::utterances(blip, kRate));
}

TEST(VoiceActivity, NoSamplesGiveNoUtterances)
{
    EXPECT_TRUE(VoiceActivity::utterances({}, kRate).empty());
    // A rate of zero must give an empty result even though there are samples.
    EXPECT_TRUE(VoiceActivity::utterances(std::vector<float>(100, 0.3f), 0).empty());
}

} // namespace
} // namespace vellory::speech
