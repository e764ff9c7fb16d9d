// Takes of one song, recorded in other keys and tempi, and memos of other songs, by the
// features taken from their audio: before the user has answered anything nothing connects
// without shared words, not even two songs that share a chord loop.
#include "analysis/connections/connection_engine.h"
#include "analysis/connections/connection_gate.h"
#include "analysis/connections/fair_test.h"
#include "analysis/listening/features_stage.h"
#include "fixtures/musical_fixtures.h"
#include "platform/audio/audio_file.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdio>

namespace vellory {
namespace {

using namespace fixtures;
using ConnectionEngine::Side;

struct Memo
{
    const char *id;
    KeySpec key;
    double bpm;
    std::vector<int> degrees;   // the sung line; empty: no voice
    QStringList numerals;       // the chords played under it; empty: none
    VoiceStyle style = VoiceStyle::Sung;
};

// The memo's side as a run without stems makes it: features from its own recording.
std::optional<Side> sideOf(const Memo &memo, const QString &folder)
{
    const QString base = folder + "/" + memo.id;
    std::vector<MixPart> parts;
    QStringList labels;
    if (!memo.degrees.empty()) {
        MelodySpec melody;
        melody.key = memo.key;
        melody.bpm = memo.bpm;
        melody.degrees = memo.degrees;
        const auto voice = writeVoiceMelody(base + "-voice.wav", melody, memo.style);
        if (!voice)
            return std::nullopt;
        parts.push_back({"voice", voice->path, {}, 0, 0});
        labels << (memo.style == VoiceStyle::Hummed ? "Humming" : "Vocals");
    }
    if (!memo.numerals.isEmpty()) {
        ProgressionSpec chords;
        chords.key = memo.key;
        chords.bpm = memo.bpm;
        chords.numerals = memo.numerals;
        chords.timbre = Timbre::Guitar;
        const auto strum = writeProgression(base + "-chords.wav", chords);
        if (!strum)
            return std::nullopt;
        parts.push_back({"chords", strum->path, {}, -6, 0});
        labels << "Guitar";
    }
    const auto mix = mixToFile(base + ".wav", parts);
    if (!mix)
        return std::nullopt;
    audio::DecodeRequest request;
    request.sampleRate = MemoFeatures::kRate;
    request.duration = MemoFeatures::kSeconds;
    Side side;
    side.id = memo.id;
    side.date = QDateTime(QDate(2024, 3, 1), QTime(10, 0));
    side.key = MusicalKey::fromName(memo.key.name());
    side.bpm = int(memo.bpm);
    side.labels = QSet<QString>(labels.cbegin(), labels.cend());
    side.features = FeaturesStage::featuresOf(audio::readMono(mix->mixPath, request), labels, side.bpm);
    return side;
}

// Takes of one song and memos of other songs, one of which plays the takes' chord loop in
// another key under a melody of its own, as so many songs share their loop.
std::optional<QList<Side>> makeLibrary(const QString &folder)
{
    const std::vector<int> tune{1, 2, 3, 5, 3, 2, 1, 5, 6, 5, 4, 3, 2, 1};
    const QStringList loop{"I", "V", "vi", "IV"};
    const Memo memos[] = {
        {"take1", {2, false}, 100, tune, loop},
        {"take2", {5, false}, 116, tune, loop},
        {"take3", {9, false}, 88, tune, loop, VoiceStyle::Hummed},
        {"other-song", {0, false}, 100, {5, 5, 6, 5, 8, 7, 5, 5, 6, 5, 9, 8}, {"ii", "V", "I", "vi"}},
        {"same-loop", {7, false}, 100, {3, 3, 2, 1, 1, 6, 5, 6, 1, 3, 5, 5, 3, 2}, loop},
        {"other-chords", {4, true}, 80, {}, {"i", "iv", "VII", "III", "VI", "v"}},
        {"other-hum", {7, false}, 130, {8, 7, 6, 5, 4, 3, 2, 1, 3, 5, 8, 5, 3, 1}, {}, VoiceStyle::Hummed},
    };
    QList<Side> sides;
    for (const Memo &memo : memos) {
        const std::optional<Side> side = sideOf(memo, folder);
        if (!side)
            return std::nullopt;
        sides.append(*side);
    }
    return sides;
}

std::string traceOf(const Side &a, const Side &b, const ConnectionEngine::PairScore &s)
{
    return QString("%1 ~ %2: score %3 melody %4 chords %5")
        .arg(a.id, b.id)
        .arg(s.score, 0, 'f', 3)
        .arg(s.melody, 0, 'f', 3)
        .arg(s.chords, 0, 'f', 3)
        .toStdString();
}

// Before the user has answered anything, neither melody nor chords count: a chord loop in
// common would otherwise join two songs ("Same chords"), push that card with the nudge and the
// tab's badge, and, at the same lowest score of 0.354, make the other song's takes help-finish
// ideas for this one.
TEST(ConnectionAccuracy, BeforeAnyAnswersNoMemosConnectWithoutSharedWords)
{
    QTemporaryDir folder;
    const std::optional<QList<Side>> library = makeLibrary(folder.path());
    ASSERT_TRUE(library) << "the fixture makers need sox";
    const ConnectionGate gate = FairTest::gateFrom(std::nullopt);
    ASSERT_TRUE(gate.combined);
    const QList<Side> &sides = *library;
    for (qsizetype i = 0; i < sides.size(); ++i)
        for (qsizetype j = i + 1; j < sides.size(); ++j) {
            const ConnectionEngine::PairScore s = ConnectionEngine::compare(sides[i], sides[j], gate.melody, gate.chords, false);
            SCOPED_TRACE(traceOf(sides[i], sides[j], s));
            EXPECT_LT(s.score, *gate.combined);
            if (sides[i].id == "take1" && sides[j].id == "same-loop")
                EXPECT_GE(s.chords, 0.6) << "the two songs' loops match, transposed";
            if (qEnvironmentVariableIsSet("VELLORY_SHOW_SCORES"))
                std::fprintf(stderr, "%s\n", traceOf(sides[i], sides[j], s).c_str());
        }
}

} // namespace
} // namespace vellory
