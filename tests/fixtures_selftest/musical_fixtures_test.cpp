// The musical fixtures must be what they claim: files ffprobe accepts, chords and keys
// whose pitch classes are right, beats where the truth puts them, voices at their pitches.
#include "fixtures/musical_fixtures.h"
#include "fixtures/realistic_memos.h"
#include "fixtures/tool_runner.h"
#include "signal_checks.h"
#include "support/signal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace vellory::fixtures;

namespace {

// ffprobe reads the file as 44.1 kHz mono of the claimed length.
void expectProbedWav(const QString &path, double duration, const QString &codec = "pcm_s16le")
{
    // An empty map means ffprobe failed or timed out. The assertion leaves only this helper, so
    // the calling test carries on and adds its own failures.
    const auto fields = checks::probe(path);
    ASSERT_FALSE(fields.isEmpty()) << path.toStdString();
    EXPECT_EQ(fields.value("codec_name"), codec);
    EXPECT_EQ(fields.value("sample_rate"), "44100");
    EXPECT_EQ(fields.value("channels"), "1");
    // Ten milliseconds of slack covers rounding in the printed duration, while a missing note or
    // beat would still show.
    EXPECT_NEAR(fields.value("duration").toDouble(), duration, 0.01);
}

// A file that cannot be read becomes an empty vector instead of an error here, so callers notice
// it through their own checks: a chroma of zeros, no pitch found, or sizes that differ.
std::vector<float> load(const QString &path)
{
    auto samples = readFixtureAudio(path);
    return samples ? *samples : std::vector<float>{};
}

// Signed distance in cents, positive when `hz` is sharp of the note. MIDI 69 is 440 Hz and a
// semitone is 100 cents, so 466.16 Hz against 69 gives about 100.
double centsBetween(double hz, int midi) { return 1200 * std::log2(hz / (440.0 * std::pow(2.0, (midi - 69) / 12.0))); }

} // namespace

// Checks names in both directions. The spelling depends on the mode as well as the pitch class: 1
// is Db in major but C# in minor, and 8 is Ab in major but G# in minor.
TEST(MusicalFixtures, KeyNamesFollowTheAppsSpelling)
{
    struct Case
    {
        // Pitch class from 0 to 11, with C = 0.
        int tonic;
        bool minor;
        const char *name;
    } cases[] = {{0, false, "C major"}, {1, false, "Db major"}, {1, true, "C# minor"}, {8, false, "Ab major"},
                 {8, true, "G# minor"}, {10, true, "Bb minor"}, {6, false, "F# major"}, {9, true, "A minor"}};
    for (const Case &c : cases) {
        EXPECT_EQ(KeySpec({c.tonic, c.minor}).name(), c.name);
        const auto parsed = KeySpec::fromName(c.name);
        // Stops the test here because the next two lines dereference the result.
        ASSERT_TRUE(parsed) << c.name;
        EXPECT_EQ(parsed->tonic, c.tonic);
        EXPECT_EQ(parsed->minor, c.minor);
    }
    // Parsing accepts more spellings than name() writes: Gb major is read as pitch class 6, which
    // the table above shows is written back as F# major.
    EXPECT_EQ(KeySpec::fromName("Gb major")->tonic, 6);
    // One bad name for each way to fail: an unknown letter, no mode, an unsupported mode, an
    // unknown accidental and no text at all.
    for (const char *bad : {"H major", "C", "C dorian", "Cx major", ""})
        EXPECT_FALSE(KeySpec::fromName(bad)) << bad;
}

// The case of a numeral sets the chord's quality, and the key sets its root. In a minor key the
// degrees are those of natural minor, so VII in A minor is G and not G#, while V is still E major
// because it is written in capitals.
TEST(MusicalFixtures, NumeralsResolveInTheirKey)
{
    struct Case
    {
        const char *key;
        const char *numeral;
        const char *chord;
    } cases[] = {{"C major", "I", "C"},    {"C major", "vi", "Am"},     {"C major", "bVII", "Bb"},
                 {"C major", "vii°", "Bdim"}, {"A minor", "i", "Am"},     {"A minor", "VI", "F"},
                 {"A minor", "III", "C"},  {"A minor", "VII", "G"},     {"A minor", "V", "E"},
                 {"Db major", "V", "Ab"},  {"F# minor", "iv", "Bm"},    {"Eb major", "ii", "Fm"}};
    for (const Case &c : cases) {
        // The key is dereferenced without a check, so each key name in the table has to be one
        // that fromName accepts.
        const auto chord = chordFromNumeral(*KeySpec::fromName(c.key), c.numeral);
        ASSERT_TRUE(chord) << c.numeral;
        EXPECT_EQ(chord->name(), c.chord) << c.key << " " << c.numeral;
    }
    // There are only seven degrees, and a numeral must keep to one case, since a mixed one would
    // leave the quality undecided. The key does not matter here, so a default one is passed.
    EXPECT_FALSE(chordFromNumeral({}, "VIII"));
    EXPECT_FALSE(chordFromNumeral({}, "Iv"));
}

// Each chord's three pitch classes are the strongest in its stretch, the whole piece keeps
// to its scale, and where the progression leaves no doubt the strongest key is the claimed one.
TEST(MusicalFixtures, ProgressionsSoundTheirChordsAndKeys)
{
    struct Case
    {
        const char *key;
        QStringList numerals;
        Timbre timbre;
        double bpm;
        bool keyIsClear; // natural-minor loops may read as their relative major
        // One entry longer than the numerals, because the piece closes on the tonic chord. Chord
        // names use one spelling per root whatever the key, which is why V of F# minor is listed
        // as Db and IV of Db major as F#.
        QStringList chords;
    } cases[] = {
        {"C major", {"I", "V", "vi", "IV"}, Timbre::Piano, 100, true, {"C", "G", "Am", "F", "C"}},
        {"A minor", {"i", "VI", "III", "VII"}, Timbre::Guitar, 90, false, {"Am", "F", "C", "G", "Am"}},
        {"A minor", {"i", "iv", "V", "i"}, Timbre::Piano, 120, true, {"Am", "Dm", "E", "Am", "Am"}},
        {"Db major", {"I", "IV", "V", "I"}, Timbre::Guitar, 110, true, {"Db", "F#", "Ab", "Db", "Db"}},
        {"F# minor", {"i", "iv", "V", "i"}, Timbre::Guitar, 75, true, {"F#m", "Bm", "Db", "F#m", "F#m"}},
        {"Bb major", {"I", "vi", "IV", "V"}, Timbre::Piano, 140, true, {"Bb", "Gm", "Eb", "F", "Bb"}},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.numerals.join(' ').toStdString());
        ProgressionSpec spec;
        spec.key = *KeySpec::fromName(c.key);
        spec.numerals = c.numerals;
        spec.timbre = c.timbre;
        spec.bpm = c.bpm;
        spec.repeats = 1;
        // The pointer difference is the index of the case, giving 0.wav, 1.wav and so on. It works
        // only because `c` is a reference into the array; a copy would have an unrelated address.
        const QString path = dir.filePath(QString("%1.wav").arg(&c - cases));
        const auto made = writeProgression(path, spec);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->key, c.key);
        EXPECT_EQ(made->chords, c.chords);
        // Four beats for each chord including the closing one: five chords make 20 beat times.
        EXPECT_EQ(made->beatTimes.size(), size_t(4 * c.chords.size()));
        expectProbedWav(path, made->duration);

        const std::vector<float> samples = load(path);
        // Length of one 4/4 bar in seconds, which is also the length of one chord: 2.4 s at 100
        // BPM.
        const double bar = 4 * 60.0 / c.bpm;
        for (int i = 0; i < c.chords.size(); ++i) {
            const double start = spec.leadIn + i * bar;
            // Starts 50 ms into the bar to get past the chord change. Frames that do not fit
            // before the end are dropped by the analysis, so the next chord cannot leak in.
            const auto bins = checks::chroma(samples, start + 0.05, start + bar);
            // Pitch classes ranked from strongest to weakest; the bins themselves stay in place so
            // they can still be indexed by pitch class.
            std::vector<int> order(12);
            std::iota(order.begin(), order.end(), 0);
            std::sort(order.begin(), order.end(), [&](int a, int b) { return bins[size_t(a)] > bins[size_t(b)]; });
            const std::vector<int> wanted = chordFromNumeral(spec.key, i < c.numerals.size() ? c.numerals[i]
                                                                                              : (spec.key.minor ? "i" : "I"))
                                                ->pitchClasses();
            const std::vector<int> top(order.begin(), order.begin() + 3);
            // Order within the top three is free, since which chord tone is loudest depends on the
            // voicing and timbre. This form of is_permutation reads as many elements from `wanted`
            // as `top` has, so the chord must have at least three pitch classes.
            EXPECT_TRUE(std::is_permutation(top.begin(), top.end(), wanted.begin())) << "chord " << i;
        }

        // Everything sounds within the scale (harmonic minor where the progression uses V).
        const auto whole = checks::chroma(samples);
        // A major V in a minor key brings in the raised seventh. In A minor that is (9 + 11) % 12
        // = 8, the G# of the E chord, which then takes the place of G in the sum below.
        const bool raisedSeventh = spec.key.minor && c.numerals.contains("V");
        double inScale = raisedSeventh ? whole[size_t((spec.key.tonic + 11) % 12)] : 0.0;
        // Only the roots are used, so the capitals do not matter: the seven roots are the seven
        // steps of the scale, in major and natural minor alike.
        for (const char *step : {"I", "II", "III", "IV", "V", "VI", "VII"}) {
            if (!(raisedSeventh && QString(step) == "VII"))
                inScale += whole[size_t(chordFromNumeral(spec.key, step)->root)];
        }
        // The chroma sums to 1, so this is a share. The remaining tenth leaves room for overtones
        // outside the scale, such as the C# in the fifth harmonic of an A.
        EXPECT_GT(inScale, 0.9);
        if (c.keyIsClear) {
            const auto [tonic, isMinor] = checks::strongestKey(whole);
            EXPECT_EQ(KeySpec({tonic, isMinor}).name(), c.key);
        }
    }
}

// Beats are where the truth says and nowhere near as strong in between; the tempo read
// from the onsets is the claimed one.
TEST(MusicalFixtures, RhythmsKeepTheirTempo)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *name;
        double bpm;
        // Writes the fixture at the given path and tempo. The tempo is passed in, not repeated in
        // each lambda, so the one requested is the one checked.
        std::function<std::optional<MusicalFixture>(const QString &, double)> make;
    } cases[] = {
        {"drums 70", 70, [](const QString &p, double bpm) { return writeDrumPattern(p, {bpm, 4, true, 0.1, 3}); }},
        {"drums 120", 120, [](const QString &p, double bpm) { return writeDrumPattern(p, {bpm, 4, true, 0.1, 4}); }},
        {"drums 160 no hats", 160,
         [](const QString &p, double bpm) { return writeDrumPattern(p, {bpm, 8, false, 0.1, 5}); }},
        {"guitar strums 96", 96,
         [](const QString &p, double bpm) {
             ProgressionSpec spec;
             spec.timbre = Timbre::Guitar;
             spec.bpm = bpm;
             return writeProgression(p, spec);
         }},
        {"piano 132", 132,
         [](const QString &p, double bpm) {
             ProgressionSpec spec;
             // G major, so the second progression is not in the same key as the default one has to
             // be.
             spec.key = {7, false};
             spec.bpm = bpm;
             return writeProgression(p, spec);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString(c.name) + ".wav");
        const auto made = c.make(path, c.bpm);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->bpm, c.bpm);
        expectProbedWav(path, made->duration);
        const auto onsets = checks::onsetStrength(load(path));
        // The search stays between 0.7 and 1.4 times the claimed tempo because autocorrelation
        // also peaks at half and double time. For 120 BPM it covers 84 to 168, leaving out 60 and
        // 240, and the answer must lie within 118.8 to 121.2.
        EXPECT_NEAR(checks::tempoBetween(onsets, c.bpm * 0.7, c.bpm * 1.4), c.bpm, c.bpm * 0.01);

        // About 344.5 hops a second at 44.1 kHz, so one onset value covers roughly 2.9 ms.
        const double hopsPerSecond = double(kMusicRate) / checks::kOnsetHop;
        // Greatest onset strength within `width` seconds either side of `t`. Hops before the start
        // or past the end are skipped, and a range wholly outside gives 0.
        auto strongestNear = [&](double t, double width) {
            double best = 0;
            for (long h = std::lround((t - width) * hopsPerSecond); h <= std::lround((t + width) * hopsPerSecond); ++h)
                if (h >= 0 && size_t(h) < onsets.size())
                    best = std::max(best, onsets[size_t(h)]);
            return best;
        };
        const double beat = 60.0 / c.bpm;
        std::vector<double> onBeat, between;
        for (double t : made->beatTimes) {
            // A beat may be up to 25 ms off the stated time.
            onBeat.push_back(strongestNear(t, 0.025));
            // Looks from 0.18 to 0.42 of a beat after the beat, which is 90 to 210 ms at 120 BPM.
            // That is clear of the beat's own attack and stops short of the half beat, where hats
            // or strums may sound.
            between.push_back(strongestNear(t + beat * 0.3, beat * 0.12));
        }
        // Sorts a copy, because the loop below pairs `onBeat` with `between` and `beatTimes` by
        // index.
        std::vector<double> sorted = onBeat;
        std::sort(sorted.begin(), sorted.end());
        // The median, so that a few very loud or very weak beats do not shift the level the others
        // are held to.
        const double typical = sorted[sorted.size() / 2];
        for (size_t b = 0; b < onBeat.size(); ++b) {
            EXPECT_GT(onBeat[b], 0.5 * typical) << "beat at " << made->beatTimes[b];
            EXPECT_LT(between[b], 0.3 * typical) << "between beats after " << made->beatTimes[b];
        }
    }
}

// Each degree of the melody becomes one note, and the pitch measured in the audio must agree with
// the note list that was returned.
TEST(MusicalFixtures, MelodiesPlayTheirNotes)
{
    QTemporaryDir dir;
    for (Timbre timbre : {Timbre::Piano, Timbre::Guitar}) {
        MelodySpec spec;
        spec.key = {4, true}; // E minor
        const QString path = dir.filePath(timbre == Timbre::Piano ? "piano.wav" : "guitar.wav");
        const auto made = writeMelody(path, spec, timbre);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->key, "E minor");
        // Must hold before the notes are indexed below.
        ASSERT_EQ(made->notes.size(), spec.degrees.size());
        // 64 is E4, the tonic in the default octave, and 67 is the G three semitones above it.
        EXPECT_EQ(made->notes.front().midi, 64);
        EXPECT_EQ(made->notes[2].midi, 67); // the minor third
        expectProbedWav(path, made->duration);
        const auto samples = load(path);
        for (const NoteEvent &note : made->notes) {
            // The 2048-sample window is centred 100 ms into the note, past the attack. With the
            // extra samples needed for the longest lag, it reads from about 77 to 140 ms after the
            // start, so the note must still be sounding then.
            const auto pitch = checks::pitchAt(samples, note.start + 0.1);
            ASSERT_TRUE(pitch) << note.start;
            // Neighbouring notes are 100 cents apart, so 30 cents cannot mistake one for another.
            EXPECT_NEAR(centsBetween(pitch->first, note.midi), 0, 30) << "note at " << note.start;
        }
    }
}

// Sung and hummed notes are voiced and on pitch; the hum keeps little above 2 kHz; the
// whistle sounds around 1–2 kHz.
TEST(MusicalFixtures, VoicesAreVoicedAndOnPitch)
{
    QTemporaryDir dir;
    struct Case
    {
        VoiceStyle style;
        const char *name;
        int tonicOctave;
    } cases[] = {{VoiceStyle::Sung, "sung", 3}, {VoiceStyle::Sung, "sung high", 4}, {VoiceStyle::Hummed, "hummed", 3},
                 {VoiceStyle::Whistled, "whistled", 4}};
    // Filled in by two different cases and compared after the loop, as neither share says much
    // alone.
    double sungHighShare = 0, hummedHighShare = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MelodySpec spec;
        spec.key = {9, true}; // A minor
        spec.tonicOctave = c.tonicOctave;
        const QString path = dir.filePath(QString(c.name) + ".wav");
        const auto made = writeVoiceMelody(path, spec, c.style);
        ASSERT_TRUE(made);
        expectProbedWav(path, made->duration);
        const auto samples = load(path);
        for (const NoteEvent &note : made->notes) {
            // Read at the middle of the note, the point farthest from the notes on either side.
            const auto pitch = checks::pitchAt(samples, note.start + note.length / 2);
            ASSERT_TRUE(pitch) << "note at " << note.start;
            // Wider than the 30 cents given to piano and guitar, to allow for a voice's movement
            // around its pitch, yet a note a full semitone off still fails.
            EXPECT_NEAR(centsBetween(pitch->first, note.midi), 0, 60) << "note at " << note.start;
            EXPECT_LT(pitch->second, 0.2) << "note at " << note.start;
            if (c.style == VoiceStyle::Whistled) {
                EXPECT_GE(pitch->first, 800);
                EXPECT_LE(pitch->first, 2500);
            }
        }
        // Single whistled notes may range from 800 to 2500 Hz, but the melody as a whole must
        // centre between 1 and 2 kHz.
        if (c.style == VoiceStyle::Whistled) {
            std::vector<int> midi;
            for (const NoteEvent &note : made->notes)
                midi.push_back(note.midi);
            // Puts the middle value in its place without sorting the rest. A median MIDI note of
            // 88, for example, would be 1318.5 Hz.
            std::nth_element(midi.begin(), midi.begin() + midi.size() / 2, midi.end());
            const double median = 440 * std::pow(2.0, (midi[midi.size() / 2] - 69) / 12.0);
            EXPECT_GE(median, 1000);
            EXPECT_LE(median, 2000);
        }
        // Only the sung melody in octave 3 is the yardstick: the hum is in the same octave, so the
        // comparison shows the style and not the register.
        if (c.style == VoiceStyle::Sung && c.tonicOctave == 3)
            sungHighShare = checks::energyAbove(samples, 2000);
        if (c.style == VoiceStyle::Hummed)
            hummedHighShare = checks::energyAbove(samples, 2000);
    }
    EXPECT_GT(sungHighShare, 0.0);
    // A tenth of the energy share, or 10 dB less.
    EXPECT_LT(hummedHighShare, sungHighShare / 10);
}

TEST(MusicalFixtures, SpeechIsSpokenAt44kMono)
{
    // A machine without the tool fails this test instead of skipping it.
    ASSERT_TRUE(haveTool("espeak-ng")) << "espeak-ng should be installed by scripts/setup";
    QTemporaryDir dir;
    // Both keep the same default text, so the speaking rate is the only difference between the two
    // files.
    SpeechSpec slow, fast;
    slow.wordsPerMinute = 120;
    fast.wordsPerMinute = 220;
    const auto a = writeSpeech(dir.filePath("slow.wav"), slow);
    const auto b = writeSpeech(dir.filePath("fast.wav"), fast);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->text, slow.text);
    expectProbedWav(a->path, a->duration);
    EXPECT_GT(a->duration, 1.0);
    // The rates differ by 220 / 120, about 1.83. Asking only for 1.3 leaves room for parts of the
    // speech that do not shrink with the rate.
    EXPECT_GT(a->duration, b->duration * 1.3);
    // Speech is brought to an RMS of 0.1, which is 20 dB below full scale, give or take a tenth.
    EXPECT_NEAR(vellory::test::rms(load(a->path)), 0.1, 0.01);
}

// The stems are the parts at their gains and offsets and add up to the mix; a mix that
// would clip is scaled as a whole.
TEST(MusicalFixtures, MixesAddUpToTheirStems)
{
    QTemporaryDir dir;
    MelodySpec melody;
    const auto voice = writeVoiceMelody(dir.filePath("voice.wav"), melody, VoiceStyle::Sung);
    const auto chords = writeProgression(dir.filePath("chords.wav"), {});
    ASSERT_TRUE(voice && chords);

    struct Case
    {
        const char *name;
        double voiceDb, chordsDb;
        // Whether the sum would pass full scale. At 18 dB each part is about 7.9 times louder, so
        // the mix has to be scaled down.
        bool clips;
    } cases[] = {{"voice over chords", 0, -6, false}, {"voice 12 dB under", -12, 0, false}, {"too loud", 18, 18, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString stems = dir.filePath(QString(c.name) + " stems");
        // Each part gives its gain in dB and then its start in seconds: the voice enters at 0.5 s
        // and the chords at 0.
        const auto mix = mixToFile(dir.filePath(QString(c.name) + ".wav"),
                                   {{"voice", voice->path, {}, c.voiceDb, 0.5}, {"chords", chords->path, {}, c.chordsDb, 0}},
                                   stems);
        ASSERT_TRUE(mix);
        // The stems are read by position below, in the order the parts were given: voice first,
        // then chords.
        ASSERT_EQ(mix->stemPaths.size(), 2);
        // The mix is stored as floats. A 16-bit step is about 3e-5, coarser than the 1e-5 allowed
        // when the stems are added up below.
        expectProbedWav(mix->mixPath, mix->duration, "pcm_f32le");
        // The mix lasts until its last part ends, counting the voice's late entry.
        EXPECT_NEAR(mix->duration, std::max(voice->duration + 0.5, chords->duration), 1e-3);
        EXPECT_EQ(mix->scale < 1.0, c.clips);

        const auto all = load(mix->mixPath), v = load(mix->stemPaths[0]), m = load(mix->stemPaths[1]);
        // Both stems are padded to the length of the mix, which lets the loop below use one index
        // for all three.
        ASSERT_EQ(all.size(), v.size());
        ASSERT_EQ(all.size(), m.size());
        double worst = 0, peak = 0;
        for (size_t i = 0; i < all.size(); ++i) {
            worst = std::max(worst, double(std::fabs(all[i] - v[i] - m[i])));
            peak = std::max(peak, double(std::fabs(all[i])));
        }
        // Holds for the scaled case too, so the stems must carry the same scale as the mix and not
        // their levels before it.
        EXPECT_LT(worst, 1e-5);
        EXPECT_LE(peak, 1.0);
        // Exactly zero, as the padding before the entry is digital silence.
        EXPECT_EQ(vellory::test::rms(v, 0, size_t(0.5 * kMusicRate)), 0.0); // the voice enters at 0.5 s
        // The voice file has an RMS of 0.1 before mixing. At -12 dB the gain is about 0.251, so
        // the stem should measure about 0.0251 when the scale is 1.
        const double expectedVoiceRms = 0.1 * std::pow(10, c.voiceDb / 20) * mix->scale;
        // Measures only the span where the voice sounds; the padding around it would pull the RMS
        // down.
        EXPECT_NEAR(vellory::test::rms(v, size_t(0.5 * kMusicRate), size_t((0.5 + voice->duration) * kMusicRate)),
                    expectedVoiceRms, expectedVoiceRms * 0.02);
    }
}

// The seed must fix every random choice in a render: two runs with one seed agree sample for
// sample, and another seed gives different audio.
TEST(MusicalFixtures, SameSeedSameAudio)
{
    QTemporaryDir dir;
    ProgressionSpec spec;
    spec.timbre = Timbre::Guitar;
    ASSERT_TRUE(writeProgression(dir.filePath("a.wav"), spec));
    ASSERT_TRUE(writeProgression(dir.filePath("b.wav"), spec));
    spec.seed = 2;
    ASSERT_TRUE(writeProgression(dir.filePath("c.wav"), spec));
    // Compared without tolerance, so even a rounding difference between runs fails.
    EXPECT_EQ(load(dir.filePath("a.wav")), load(dir.filePath("b.wav")));
    EXPECT_NE(load(dir.filePath("a.wav")), load(dir.filePath("c.wav")));
}

// A score rendered again, in another folder, by another process, must come out byte for byte
// the same: the judges' examples and every realistic figure are made from these renders. Three
// renders, as a renderer that varies from run to run need not vary on every one.
TEST(RealisticMemos, TheSameMemoRendersAlikeEveryTime)
{
    using namespace vellory::fixtures::realistic;
    // Talk over a steel-string guitar of either sound set: the freepats ones are scores timidity
    // once rendered differently on about one run in three.
    const struct
    {
        const char *name;
        Sounds sounds;
        Music music;
        KeySpec key;
        double bpm;
        std::uint32_t seed;
    } cases[] = {
        {"soundfont strums", Sounds::FluidR3, Music::Strummed, {9, false}, 93, 1219},
        {"freepats strums", Sounds::FreePats, Music::Strummed, {9, false}, 93, 1219},
        {"freepats strums in a minor key", Sounds::FreePats, Music::Strummed, {7, true}, 115, 1327},
        {"freepats picking", Sounds::FreePats, Music::FingerPicked, {11, false}, 113, 1300},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MemoSpec spec;
        // The same name for each render, so the folder is the only input that changes.
        spec.name = "again";
        spec.music = c.music;
        spec.voice = Voice::Talk;
        spec.sounds = c.sounds;
        spec.key = c.key;
        spec.bpm = c.bpm;
        spec.seed = c.seed;
        QTemporaryDir dir;
        // Bytes of the first render, which the later ones are compared with; empty until there has
        // been one.
        QByteArray first;
        // The folder names differ in length as well as in text, so a render that depends on its
        // path in either way would show.
        for (const QString sub : {"a", "bb", "a-longer-folder-name"}) {
            const QString folder = dir.filePath(sub);
            ASSERT_TRUE(QDir().mkpath(folder));
            const std::optional<Memo> memo = makeMemo(folder, spec);
            ASSERT_TRUE(memo);
            // Only the music is compared, not the voice or the finished memo.
            QFile music(memo->musicPath);
            ASSERT_TRUE(music.open(QIODevice::ReadOnly));
            const QByteArray bytes = music.readAll();
            // Also keeps the test below sound: an empty render would leave `first` empty, and the
            // next one would be taken for the first.
            ASSERT_FALSE(bytes.isEmpty());
            if (first.isEmpty())
                first = bytes;
            else
                EXPECT_TRUE(bytes == first) << "rendered differently in " << sub.toStdString();
        }
    }
}
