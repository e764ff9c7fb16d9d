// Every family of sound heard end to end with the trees the app ships (family_hearing.h), held
// to the floors wherever they hold today. The plucked string from a physical model, the freepats
// set's guitars, the bowed strings and the whistle were never tuned or trained on: theirs are
// left-out figures. The same memos split with trees grown without their family are the family
// table's (tests/judge/family_table.md), too long a run for a test.
#include "family_hearing.h"
#include "judge_trees.h"
#include "split_quality.h"

#include "analysis/features/audio_analysis.h"
#include "fixtures/audio_fixtures.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <gtest/gtest.h>

namespace vellory {
namespace {

using namespace fixtures::realistic;
using family_hearing::Case;
using family_hearing::Outcome;

// A family's memos, split and heard once for the tests of this run (two at a time).
const std::vector<Outcome> &heardFamily(Family family)
{
    static std::mutex lock;
    static std::map<Family, std::vector<Outcome>> heard;
    std::lock_guard<std::mutex> hold(lock);
    if (const auto known = heard.find(family); known != heard.end())
        return known->second;
    const QString folder = fixtures::freshFolder();
    const std::vector<Case> cases = family_hearing::casesOf(family);
    std::vector<Outcome> outcomes(cases.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < 2; ++t)
        pool.emplace_back([&] {
            for (size_t i = next++; i < cases.size(); i = next++) {
                const QString own = QDir(folder).filePath(QString::number(i));
                QDir().mkpath(own);
                outcomes[i] = family_hearing::measure(cases[i], own, false);
            }
        });
    for (std::thread &t : pool)
        t.join();
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_TRUE(outcomes[i].made) << qPrintable(cases[i].spec.name);
        std::printf("%-22s %-14s gain %5.1f dB | labels %s\n", familyName(family), qPrintable(cases[i].spec.name),
                    outcomes[i].gainDb, qPrintable(outcomes[i].labels));
    }
    return heard[family] = std::move(outcomes);
}

// A family's figures as the family table gives them.
struct FamilyFigures
{
    double gain = 0, least = 1e9, kept = 0, keptLeast = 1e9; // voice SDR gain and music kept, mean and least
    double underInstrument = 1e9, underVoice = 1e9;
    double instrument = 0, hum = 0, tempo = 0; // shares right
    int separate = 0, instrumentOf = 0, humOf = 0, tempoOf = 0;
};

FamilyFigures figuresOf(Family family)
{
    FamilyFigures f;
    for (const Outcome &o : heardFamily(family)) {
        if (o.separate)
            f.gain += o.gainDb, f.least = std::min(f.least, o.gainDb), f.kept += o.keptShare,
                f.keptLeast = std::min(f.keptLeast, o.keptShare), ++f.separate;
        if (o.instrumentOnly)
            f.underInstrument = std::min(f.underInstrument, o.voiceUnderMusicDb);
        if (o.voiceOnly)
            f.underVoice = std::min(f.underVoice, o.musicUnderVoiceDb);
        if (o.instrumentLabelled)
            f.instrument += *o.instrumentLabelled, ++f.instrumentOf;
        if (o.voiceLabelled)
            f.hum += *o.voiceLabelled, ++f.humOf;
        if (o.tempoRight)
            f.tempo += *o.tempoRight, ++f.tempoOf;
    }
    if (f.separate)
        f.gain /= f.separate, f.kept /= f.separate;
    return f;
}

enum class Floor { Gain, MusicKept, VoiceUnderInstrument, MusicUnderVoice, InstrumentLabelled, HumOrWhistle, Tempo };

struct FamilyFloors
{
    Family family;
    std::vector<Floor> floors;
};

// The floors each family meets with the shipped trees (the notes read back, too slow to read
// here, are the family table's); the rest are the table's crosses. Bowed strings meet few: the
// splitter and the classifier take them for a voice.
const std::vector<FamilyFloors> &floorsMet()
{
    using F = Floor;
    static const std::vector<FamilyFloors> rows = {
        {Family::SampledGuitar, {F::Gain, F::MusicKept, F::VoiceUnderInstrument, F::InstrumentLabelled, F::HumOrWhistle, F::Tempo}},
        {Family::OtherSampledGuitar, {F::Gain, F::MusicKept, F::VoiceUnderInstrument, F::InstrumentLabelled, F::Tempo}},
        {Family::SampledKeys, {F::Gain, F::MusicKept, F::VoiceUnderInstrument, F::InstrumentLabelled, F::HumOrWhistle, F::Tempo}},
        {Family::PluckedString, {F::Gain, F::MusicKept, F::VoiceUnderInstrument, F::InstrumentLabelled, F::HumOrWhistle, F::Tempo}},
        {Family::Bowed, {F::Gain, F::MusicKept, F::Tempo}},
        {Family::DrumsAndBass, {F::Gain, F::MusicKept, F::VoiceUnderInstrument, F::InstrumentLabelled, F::Tempo}},
        {Family::SungVoice, {F::Gain, F::MusicKept, F::MusicUnderVoice, F::InstrumentLabelled, F::Tempo}},
        {Family::BreathyVoice, {F::MusicKept, F::MusicUnderVoice, F::InstrumentLabelled, F::Tempo}},
        {Family::Hum, {F::Gain, F::MusicKept, F::MusicUnderVoice, F::InstrumentLabelled, F::HumOrWhistle, F::Tempo}},
        {Family::Whistle, {F::Gain, F::MusicKept, F::MusicUnderVoice, F::InstrumentLabelled, F::HumOrWhistle, F::Tempo}},
        {Family::Talk, {F::Gain, F::MusicKept, F::MusicUnderVoice, F::InstrumentLabelled}},
    };
    return rows;
}

void expectFloorsMet(Family family)
{
    using F = Floor;
    const FamilyFigures f = figuresOf(family);
    const char *name = familyName(family);
    for (const FamilyFloors &row : floorsMet()) {
        if (row.family != family)
            continue;
        for (Floor floor : row.floors)
            switch (floor) {
            case F::Gain:
                EXPECT_GE(f.gain, 4) << name << ": voice SDR gain on average";
                EXPECT_GE(f.least, 2) << name << ": voice SDR gain at least";
                break;
            case F::MusicKept: // on every memo with a voice and an instrument
                EXPECT_GE(f.keptLeast, 0.5) << name << ": the instrument's share the music stem keeps";
                break;
            case F::VoiceUnderInstrument: EXPECT_GE(f.underInstrument, 12) << name << ": voice stem under the instrument alone"; break;
            case F::MusicUnderVoice: EXPECT_GE(f.underVoice, 15) << name << ": music stem under the voice alone"; break;
            case F::InstrumentLabelled:
                EXPECT_GT(f.instrumentOf, 0) << name;
                EXPECT_GE(f.instrument, 0.9 * f.instrumentOf) << name << ": the instrument shown under a voice";
                break;
            case F::HumOrWhistle:
                EXPECT_GT(f.humOf, 0) << name;
                EXPECT_GE(f.hum, 0.8 * f.humOf) << name << ": a hum or whistle shown as such, without Vocals";
                break;
            case F::Tempo:
                EXPECT_GT(f.tempoOf, 0) << name;
                EXPECT_GE(f.tempo, 0.9 * f.tempoOf) << name << ": the tempo shown, within 3 % or at half or double";
                break;
            }
    }
}

// One family a run, so that the families spread over the test runner (the bowed strings, never
// tuned on, among them); the plucked string, the freepats guitars, the whistle and the hum are held to theirs by the tests further down.
class FamilyFloorsMet : public ::testing::TestWithParam<Family>
{
};

TEST_P(FamilyFloorsMet, WithTheShippedTrees) { expectFloorsMet(GetParam()); }

INSTANTIATE_TEST_SUITE_P(RealisticFamilies, FamilyFloorsMet,
                         ::testing::Values(Family::SampledGuitar, Family::SampledKeys, Family::Bowed,
                                         Family::DrumsAndBass, Family::SungVoice, Family::BreathyVoice,
                                         Family::Talk),
                         [](const ::testing::TestParamInfo<Family> &info) {
                             return QString(familyName(info.param)).replace(' ', '_').toStdString();
                         });

// The splitter reached through the engine with trees grown without the whistle (a small growth
// checked in beside the family table) hears a whistled memo otherwise than with the shipped
// trees: the left-out seam changes the judge, not just a file read.
TEST(RealisticFamilies, TreesGrownWithoutAFamilySplitItsMemoOtherwise)
{
    const std::optional<VoiceJudge> withoutWhistle =
        judge::readTreeFile(QString(VELLORY_JUDGE_DIR) + "/whistle-left-out-small.trees");
    ASSERT_TRUE(withoutWhistle);
    const Case c = family_hearing::casesOf(Family::Whistle).front();
    const QString folder = fixtures::freshFolder();
    const std::optional<Memo> memo = makeMemo(folder, c.spec);
    ASSERT_TRUE(memo);
    const auto shipped = split_quality::split(memo->path, memo->voicePath);
    const auto leftOut = split_quality::split(memo->path, memo->voicePath, withoutWhistle);
    ASSERT_TRUE(shipped && leftOut);
    ASSERT_EQ(shipped->voice.size(), leftOut->voice.size());
    double apart = 0, all = 0;
    for (size_t i = 0; i < shipped->voice.size(); ++i)
        apart += std::pow(shipped->voice[i] - leftOut->voice[i], 2), all += std::pow(shipped->voice[i], 2);
    EXPECT_GT(apart, 1e-3 * all) << "the voice stems are the same";
    QDir(folder).removeRecursively();
}

TEST(RealisticFamilies, InstrumentsNeverTunedOnSeparateAndAreFoundUnderAVoice)
{
    for (Family family : {Family::PluckedString, Family::OtherSampledGuitar}) {
        double gain = 0, least = 1e9;
        int separate = 0, found = 0, under = 0;
        for (const Outcome &o : heardFamily(family)) {
            if (o.separate) {
                gain += o.gainDb, least = std::min(least, o.gainDb), ++separate;
            }
            if (o.instrumentOnly) { // the voice stem of the instrument alone stays under its music
                EXPECT_GE(o.voiceUnderMusicDb, 12) << familyName(family);
            }
            if (o.instrumentLabelled)
                found += *o.instrumentLabelled, ++under;
            // A pluck starts with a burst of noise, but a string is no beat.
            EXPECT_FALSE(o.labels.split(',').contains("Beat")) << familyName(family) << ": " << qPrintable(o.labels);
        }
        ASSERT_GT(separate, 0);
        EXPECT_GE(gain / separate, 4) << familyName(family) << ": voice SDR gain on average";
        EXPECT_GE(least, 2) << familyName(family) << ": voice SDR gain at least";
        EXPECT_GE(double(found), 0.9 * under) << familyName(family) << ": the instrument shown under a voice";
        expectFloorsMet(family);
    }
}

// The hum was heard in tuning, but in a voice stem only by its shape, which this holds to.
TEST(RealisticFamilies, AWhistleOrAHumIsShownAsSuchOverInstrumentsAndAlone)
{
    for (Family family : {Family::Whistle, Family::Hum}) {
        int right = 0, of = 0;
        for (const Outcome &o : heardFamily(family))
            if (o.voiceLabelled)
                right += *o.voiceLabelled, ++of;
        ASSERT_GT(of, 0);
        EXPECT_GE(double(right), 0.8 * of) << familyName(family) << ": shown as such, without Vocals";
        expectFloorsMet(family);
    }
}

// The tempo shown once the stems are heard, where the piano under a hum or talk strikes its chords
// every two beats: the voice's syllables keep another time inside the tempo range, and the
// chords' bar of two beats lies past it.
TEST(RealisticFamilies, TheShownTempoFollowsChordsEveryTwoBeatsUnderAHumOrTalk)
{
    const QString folder = fixtures::freshFolder();
    int n = 0;
    for (Family family : {Family::Hum, Family::Talk})
        for (const Case &c : family_hearing::casesOf(family)) {
            if (c.spec.music != Music::Piano)
                continue;
            const QString own = QDir(folder).filePath(QString::number(n++));
            QDir().mkpath(own);
            const Outcome o = family_hearing::measure(c, own, false);
            ASSERT_TRUE(o.tempoRight) << qPrintable(c.spec.name);
            EXPECT_TRUE(*o.tempoRight) << familyName(family) << " over a piano at " << c.spec.bpm << " shows "
                                       << (o.bpm ? *o.bpm : 0);
        }
    EXPECT_EQ(n, 2);
}

// The tempo the recording itself gives, on the families never tuned on: strummed bars whose
// accents repeat at one and a half beats are heard at their beat, not at two thirds of it.
TEST(RealisticFamilies, TheRecordingsOwnTempoIsItsBeatOnFamiliesNeverTunedOn)
{
    const QString folder = fixtures::freshFolder();
    for (Family family : {Family::PluckedString, Family::OtherSampledGuitar, Family::Whistle}) {
        int right = 0, of = 0;
        QString heard;
        for (const Case &c : family_hearing::casesOf(family)) {
            if (c.spec.music == Music::None)
                continue;
            const std::optional<Memo> memo = makeMemo(folder, c.spec);
            ASSERT_TRUE(memo) << qPrintable(c.spec.name);
            const auto estimate = AudioAnalysis::estimateFromFile(memo->path, 0);
            ASSERT_TRUE(estimate) << qPrintable(c.spec.name);
            bool fits = false;
            for (double f : {1.0, 0.5, 2.0})
                fits = fits || (estimate->bpm && std::fabs(*estimate->bpm - c.spec.bpm * f) <= 0.03 * c.spec.bpm * f);
            right += fits, ++of;
            heard += QString(" %1 for %2;").arg(estimate->bpm.value_or(0), 0, 'f', 1).arg(c.spec.bpm);
            for (const QString &path : {memo->path, memo->voicePath, memo->musicPath})
                if (!path.isEmpty())
                    QFile::remove(path);
        }
        ASSERT_GT(of, 0);
        EXPECT_GE(double(right), 0.9 * of) << familyName(family) << ":" << qPrintable(heard);
    }
    QDir(folder).removeRecursively(); // with what making the memos left beside them
}

} // namespace
} // namespace vellory
