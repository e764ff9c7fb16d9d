// The built-in splitter on memos as songwriters record them: a voice sung plainly, with light
// vibrato, breathily or hummed, over a sampled guitar or keys; the instruments alone; the voices
// alone. Three tables the splitter was tuned on (the second and third with sounds of their own)
// and one it never saw.
#include "analysis/features/melody.h"
#include "fixtures/audio_fixtures.h"
#include "fixtures/realistic_memos.h"
#include "split_quality.h"

#include <QDir>
#include <cmath>
#include <cstdio>
#include <random>
#include <gtest/gtest.h>

namespace vellory {
namespace {

using namespace fixtures::realistic;
using fixtures::KeySpec;

enum class Kind { Separate, InstrumentOnly, VoiceOnly };

struct Row
{
    const char *name;
    Music music;
    Voice voice;
    Condition condition;
    Kind kind;
};

const char *mannerName(Voice v)
{
    switch (v) {
    case Voice::Plain: return "plain";
    case Voice::Vibrato: return "vibrato";
    case Voice::Breathy: return "breathy";
    case Voice::Hummed: return "hummed";
    default: return "other";
    }
}

// The share of the line's notes the melody read from the voice stem finds: a note is found
// when a read note within a semitone overlaps half of it.
double notesFound(const std::vector<fixtures::NoteEvent> &truth, const std::vector<PitchNote> &read)
{
    int found = 0;
    for (const fixtures::NoteEvent &n : truth) {
        double covered = 0;
        for (const PitchNote &p : read) {
            if (std::fabs(p.pitch - n.midi) > 1.0)
                continue;
            covered += std::max(0.0, std::min(n.start + n.length, p.start + p.length) - std::max(n.start, p.start));
        }
        found += covered >= 0.5 * n.length;
    }
    return truth.empty() ? 1.0 : double(found) / double(truth.size());
}

// What a table must reach. The goals are a voice SDR gain of 4 dB on average and 2 dB at
// least, voice stems 12 dB under the music of an instrument alone, music 15 dB under a voice
// alone and 80 % of a plain or hummed line's notes read back. The floors are the goals where
// the splitter reaches them and a little under what it reaches today where it does not (the
// rendered instruments differ slightly from run to run), so a change that makes it worse shows.
struct Floors
{
    double meanGainDb;
    double leastGainDb;
    double voiceUnderInstrumentDb;
    double musicUnderVoiceDb;
    double notesFound;
};

const char *setName(Set set)
{
    switch (set) {
    case Set::Tuned: return "tuned";
    case Set::HeldOut: return "held-out";
    case Set::Wider: return "wider";
    case Set::Mixed: return "mixed";
    }
    return "";
}

std::vector<Row> rowsOf(Set set)
{
    const Music keys = set == Set::Tuned ? Music::Piano : Music::ElectricPiano;
    return {
        {"plain voice over strummed guitar", Music::Strummed, Voice::Plain, Condition::Clean, Kind::Separate},
        {"vibrato voice over strummed guitar", Music::Strummed, Voice::Vibrato, Condition::Room, Kind::Separate},
        {"breathy voice over picked guitar", Music::FingerPicked, Voice::Breathy, Condition::Clean, Kind::Separate},
        {"hummed line over picked guitar", Music::FingerPicked, Voice::Hummed, Condition::Phone, Kind::Separate},
        {"plain voice over keys", keys, Voice::Plain, Condition::Room, Kind::Separate},
        {"vibrato voice over keys", keys, Voice::Vibrato, Condition::Clean, Kind::Separate},
        {"breathy voice over keys", keys, Voice::Breathy, Condition::Phone, Kind::Separate},
        {"hummed line over keys", keys, Voice::Hummed, Condition::Clean, Kind::Separate},
        {"strummed guitar", Music::Strummed, Voice::None, Condition::Clean, Kind::InstrumentOnly},
        {"picked guitar", Music::FingerPicked, Voice::None, Condition::Clean, Kind::InstrumentOnly},
        {"keys", keys, Voice::None, Condition::Clean, Kind::InstrumentOnly},
        {"plain voice alone", Music::None, Voice::Plain, Condition::Clean, Kind::VoiceOnly},
        {"vibrato voice alone", Music::None, Voice::Vibrato, Condition::Room, Kind::VoiceOnly},
        {"breathy voice alone", Music::None, Voice::Breathy, Condition::Clean, Kind::VoiceOnly},
        {"hummed line alone", Music::None, Voice::Hummed, Condition::Clean, Kind::VoiceOnly},
    };
}

// The memo of row `i` of a set: its key, tempo and seed follow from its place in the table.
const Memo *memoOf(Set set, size_t i, const Row &row)
{
    struct Setting
    {
        KeySpec keyA, keyB;
        double bpm;
        std::uint32_t seed;
    };
    const Setting s = set == Set::Tuned     ? Setting{{7, false}, {9, true}, 92, 1}
                      : set == Set::HeldOut ? Setting{{2, false}, {5, false}, 104, 31}
                      : set == Set::Wider   ? Setting{{4, false}, {0, true}, 80, 61}
                                            : Setting{{10, false}, {7, true}, 96, 91};
    MemoSpec spec;
    spec.name = row.name;
    spec.set = set;
    spec.music = row.music;
    spec.voice = row.voice;
    spec.condition = row.condition;
    spec.key = i % 2 ? s.keyB : s.keyA;
    spec.bpm = s.bpm + 6 * double(i % 3);
    spec.seed = std::uint32_t(i) + s.seed;
    return cachedMemo(spec);
}

void runTable(Set set, const Floors &floors)
{
    const std::vector<Row> rows = rowsOf(set);
    const QString out = fixtures::freshFolder();

    double gainSum = 0, gainLeast = 1e9, foundSum = 0;
    int separated = 0, lines = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        const Memo *memo = memoOf(set, i, row);
        ASSERT_TRUE(memo) << row.name;
        const auto stems = split_quality::split(memo->path, memo->voicePath);
        ASSERT_TRUE(stems) << row.name;
        const split_quality::Measured m = split_quality::measure(*stems);
        EXPECT_LT(m.reconstructionDb, -40) << row.name << ": voice and music add back to the recording";

        QString melody;
        switch (row.kind) {
        case Kind::Separate: {
            gainSum += m.sdrGainDb;
            gainLeast = std::min(gainLeast, m.sdrGainDb);
            ++separated;
            // The voice is kept, not gated away with the instrument.
            EXPECT_GT(m.voiceLevelDb, m.truthLevelDb - 6)
                << row.name;
            if (row.voice == Voice::Plain || row.voice == Voice::Hummed) {
                const QString path = QDir(out).filePath(QString("voice-%1.wav").arg(i));
                ASSERT_TRUE(fixtures::writeFixtureWav(path, stems->voice, true));
                const auto read = readMelody(path);
                ASSERT_TRUE(read) << row.name;
                const double share = notesFound(memo->notes, *read);
                melody = QString(" | %1 line: notes found %2 %").arg(mannerName(row.voice)).arg(100 * share, 0, 'f', 0);
                foundSum += share;
                ++lines;
            }
            break;
        }
        case Kind::InstrumentOnly:
            EXPECT_GE(m.voiceUnderMusicDb, floors.voiceUnderInstrumentDb) << row.name;
            break;
        case Kind::VoiceOnly:
            EXPECT_GE(m.musicUnderVoiceDb, floors.musicUnderVoiceDb) << row.name;
            break;
        }
        std::printf("%-36s add back %6.1f dB | voice SDR gain %5.1f dB | voice over music %+6.1f dB%s\n", row.name,
                    m.reconstructionDb, m.sdrGainDb, m.musicUnderVoiceDb, qPrintable(melody));
    }
    const double mean = gainSum / separated;
    const double found = lines ? foundSum / lines : 0;
    std::printf("%s set: voice SDR gain %.1f dB on average, %.1f dB at least; %.0f %% of the notes found\n",
                setName(set), mean, gainLeast, 100 * found);
    EXPECT_GE(mean, floors.meanGainDb);
    EXPECT_GE(gainLeast, floors.leastGainDb);
    EXPECT_GE(found, floors.notesFound);
}

// Input with nothing to hear gives a quiet voice stem and numbers only, never a failure.
TEST(RealisticSplit, BadInputGivesAQuietVoice)
{
    const QString folder = fixtures::freshFolder();
    const size_t n = 44100 * 9;
    std::vector<float> silence(n, 0.0f), offset(n, 0.4f), click(n, 0.0f), square(n), noise(n);
    click[n / 2] = 0.99f;
    std::mt19937 random(5);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    for (size_t i = 0; i < n; ++i) {
        square[i] = std::clamp(3.0f * float(std::sin(2 * M_PI * 220 * double(i) / 44100)), -0.9f, 0.9f);
        noise[i] = uniform(random);
    }
    const std::pair<const char *, std::vector<float> *> cases[] = {
        {"silence", &silence}, {"dc offset", &offset}, {"a click", &click}, {"a clipped square wave", &square},
        {"white noise", &noise}};
    for (const auto &[name, samples] : cases) {
        const QString path = QDir(folder).filePath(QString(name).replace(' ', '-') + ".wav");
        ASSERT_TRUE(fixtures::writeFixtureWav(path, *samples, true));
        const auto stems = split_quality::split(path);
        ASSERT_TRUE(stems) << name;
        for (const std::vector<float> *stem : {&stems->voice, &stems->music})
            for (float v : *stem)
                ASSERT_TRUE(std::isfinite(v)) << name;
        const split_quality::Measured m = split_quality::measure(*stems);
        EXPECT_TRUE(m.voiceLevelDb < -60 || m.voiceUnderMusicDb >= 12)
            << name << ": voice " << m.voiceLevelDb << " dBFS, " << m.voiceUnderMusicDb << " dB under the music";
    }
}

// How the voice tracker follows the line under the music: the share of the notes' frames it
// reads at the note's pitch, at the octave or elsewhere, and how often it hears a voice where
// none sings. The separation stands on it: the voice's comb goes where the tracker says.
void trackTable(Set set, double rightFloor)
{
    const std::vector<Row> rows = rowsOf(set);
    split_quality::Tracking all;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        if (row.kind != Kind::Separate)
            continue;
        const Memo *memo = memoOf(set, i, row);
        ASSERT_TRUE(memo) << row.name;
        std::vector<split_quality::NoteSpan> line;
        for (const fixtures::NoteEvent &n : memo->notes)
            line.push_back({n.start, n.length, n.midi});
        const split_quality::Tracking t = split_quality::track(memo->path, line);
        std::printf("%-36s right %3.0f %% | octave %3.0f %% | elsewhere %3.0f %% | missed %3.0f %% | voice in silence %3.0f %%\n",
                    row.name, 100.0 * t.right / t.voiced, 100.0 * t.octave / t.voiced, 100.0 * t.wrong / t.voiced,
                    100.0 * (t.voiced - t.right - t.octave - t.wrong) / t.voiced, 100 * t.falseShare());
        for (auto [sum, part] : {std::pair{&all.voiced, t.voiced}, {&all.right, t.right}, {&all.octave, t.octave},
                                 {&all.wrong, t.wrong}, {&all.silent, t.silent}, {&all.falseVoice, t.falseVoice}})
            *sum += part;
    }
    std::printf("%s set: the tracker reads %.0f %% of the line's frames right (%.0f %% an octave off), hears a voice "
                "in %.0f %% of its silences\n",
                setName(set), 100 * all.rightShare(), 100.0 * all.octave / all.voiced,
                100 * all.falseShare());
    EXPECT_GE(all.rightShare(), rightFloor);
}

TEST(RealisticSplit, TheTrackerFollowsTheTunedLines) { trackTable(Set::Tuned, 0.8); }

TEST(RealisticSplit, TheTrackerFollowsTheWiderLines) { trackTable(Set::Wider, 0.8); }

TEST(RealisticSplit, TheTrackerFollowsTheMixedLines) { trackTable(Set::Mixed, 0.8); }

TEST(RealisticSplit, TheTrackerFollowsTheHeldOutLines) { trackTable(Set::HeldOut, 0.75); }

TEST(RealisticSplit, TheTunedSetSeparates) { runTable(Set::Tuned, {4.0, 2.0, 12.0, 15.0, 0.8}); }

TEST(RealisticSplit, TheWiderSetSeparates) { runTable(Set::Wider, {4.0, 2.0, 12.0, 15.0, 0.8}); }

TEST(RealisticSplit, TheMixedSetSeparates) { runTable(Set::Mixed, {4.0, 2.0, 12.0, 15.0, 0.8}); }

TEST(RealisticSplit, TheHeldOutSetSeparates) { runTable(Set::HeldOut, {4.0, 2.0, 12.0, 15.0, 0.8}); }

} // namespace
} // namespace vellory
