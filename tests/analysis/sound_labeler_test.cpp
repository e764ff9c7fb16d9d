/*
 * Runs generated recordings through the whole path from audio file to labels, and checks the
 * stages on the way: the class map, the collecting of windows, the quiet blocks, the chapters and
 * the handling of files that cannot be read. The recordings come from memo(), which writes each
 * one on first request into a folder shared by the tests, so the tests may run in any order. Where
 * the log matters, a LogCapture is set up before the call it watches.
 */
#include "analysis/listening/sound_class_map.h"
#include "analysis/listening/sound_label_rules.h"
#include "analysis/listening/sound_labeler.h"
#include "analysis/listening/window_collector.h"
#include "fixtures/audio_fixtures.h"
#include "fixtures/musical_fixtures.h"
#include "platform/logger.h"

#include <QSet>
#include <cmath>
#include <QFile>
#include <gtest/gtest.h>
#include <limits>

namespace vellory {
namespace {

using namespace fixtures;

// The generated memos, each made the first time a test asks for it.
QString memo(const QString &name)
{
    // Both statics last for the whole run, so a recording used by several tests is generated once.
    static const QString folder = freshFolder();
    static QSet<QString> made;
    const QString path = folder + "/" + name;
    if (made.contains(name))
        return path;
    // The name is noted before the file is written, so a recording that cannot be made is reported
    // once, at its first request.
    made.insert(name);
    // Shared between recordings on purpose: the low sung, hummed and piano melodies use the same
    // spec and differ only in the sound that carries it.
    MelodySpec low;
    low.tonicOctave = 3;
    MelodySpec high;
    high.key = KeySpec{7, false};
    ProgressionSpec guitar;
    guitar.timbre = Timbre::Guitar;
    guitar.key = KeySpec{9, true};
    guitar.numerals = {"i", "VI", "III", "VII"};
    guitar.bpm = 120;
    bool ok = false;
    // The name alone chooses the recipe. A name that matches no branch leaves `ok` false and fails
    // the expectation at the end.
    if (name == "speech.wav") {
        SpeechSpec speech;
        speech.text = "So this is the idea for the second verse, I think it goes somewhere after the chorus";
        ok = writeSpeech(path, speech).has_value();
    } else if (name == "other voice.wav") {
        SpeechSpec other;
        other.text = "Remember to change the words in the bridge, the last line is not working yet";
        other.voice = "en-us+f3";
        other.pitch = 70;
        ok = writeSpeech(path, other).has_value();
    } else if (name == "sung low.wav") {
        ok = writeVoiceMelody(path, low, VoiceStyle::Sung).has_value();
    } else if (name == "sung high.wav") {
        ok = writeVoiceMelody(path, high, VoiceStyle::Sung).has_value();
    } else if (name == "hummed.wav") {
        ok = writeVoiceMelody(path, low, VoiceStyle::Hummed).has_value();
    } else if (name == "whistled.wav") {
        ok = writeVoiceMelody(path, high, VoiceStyle::Whistled).has_value();
    } else if (name == "piano chords.wav") {
        ok = writeProgression(path, ProgressionSpec{}).has_value();
    } else if (name == "strummed chords.wav") {
        ok = writeProgression(path, guitar).has_value();
    } else if (name == "held chords.wav") {
        // The same chords as the strummed ones, but slower and not struck on every beat.
        ProgressionSpec held = guitar;
        held.everyBeat = false;
        held.bpm = 80;
        ok = writeProgression(path, held).has_value();
    } else if (name == "piano melody.wav") {
        ok = writeMelody(path, low, Timbre::Piano).has_value();
    } else if (name == "drums.wav") {
        ok = writeDrumPattern(path, DrumSpec{}).has_value();
    } else if (name == "silence.wav") {
        ok = writeSilence(path, 8);
    } else if (name == "room noise.wav") {
        ok = writeNoise(path, 8, 44100, 1, 0.02);
    } else if (name.endsWith(".m4a")) {
        // Asks for the WAV of the same name first, which generates it if needed, and then converts
        // that.
        ok = convertAudio(memo(QString(name).replace(".m4a", ".wav")), path);
    } else if (name.endsWith(" in a hissing room.wav")) {
        // White noise 20 dB under the memo's level, as long as the memo.
        const QString base = memo(QString(name).replace(" in a hissing room", ""));
        // Read only for its length: samples divided by kMusicRate gives the seconds of noise
        // needed to cover the memo to its end.
        const auto samples = readFixtureAudio(base);
        const QString noise = folder + "/hiss " + name;
        ok = samples && writeNoise(noise, double(samples->size()) / kMusicRate, kMusicRate, 1, 0.3) &&
             mixToFile(path, {MixPart{"memo", base, {}, 0, 0}, MixPart{"hiss", noise, {}, -24.8, 0}}).has_value();
    } else if (name == "talking far from the phone.wav") {
        // Talking far from the phone: 25 dB under the usual level.
        ok = mixToFile(path, {MixPart{"memo", memo("speech.wav"), {}, -25, 0}}).has_value();
    } else if (name == "drums under chords.wav") {
        // The chords' tones fill the window's spectrum; the kit's hits still burst above them.
        ok = mixToFile(path, {MixPart{"drums", memo("drums.wav"), {}, -6, 0},
                              MixPart{"chords", memo("piano chords.wav"), {}, 0, 0}})
                 .has_value();
    } else if (name == "sung over guitar.wav") {
        // The chords lie 6 dB under the voice, which has to come through as Vocals.
        ok = mixToFile(path, {MixPart{"voice", memo("sung low.wav"), {}, 0, 0.5},
                              MixPart{"chords", memo("strummed chords.wav"), {}, -6, 0}})
                 .has_value();
    }
    EXPECT_TRUE(ok) << name.toStdString();
    return path;
}

// Takes the same two steps for each memo: listen, then apply the guitar rule to the labels and the
// style found. The placeholder for a failed listen is in no allowed set, so such a memo fails its
// case with a readable name.
QStringList heardLabels(const char *name)
{
    const auto outcome = SoundLabeler::listen(memo(name), std::nullopt);
    if (!outcome)
        return {"(nothing)"};
    return applyGuitarRule(outcome->labels, outcome->style);
}

// The accuracy of the whole road from sound to labels on memos of a known kind: each
// must be heard as one of the labels its kind allows, and as nothing else.
TEST(SoundLabeler, HearsEachKindOfMemoAsItsLabel)
{
    struct Case
    {
        const char *memo;
        QSet<QString> allowed;
        // Null where any of the allowed labels will do. A hummed memo may also be heard as Vocals,
        // but Humming has to be among its labels.
        const char *mustHave = nullptr;
    };
    const Case cases[] = {
        {"speech.wav", {"Talking"}, "Talking"},
        {"other voice.wav", {"Talking"}, "Talking"},
        {"speech.m4a", {"Talking"}, "Talking"},
        {"sung low.wav", {"Vocals", "Humming"}},
        {"sung high.wav", {"Vocals", "Humming"}},
        {"sung low.m4a", {"Vocals", "Humming"}},
        {"hummed.wav", {"Vocals", "Humming"}, "Humming"},
        {"whistled.wav", {"Whistling"}, "Whistling"},
        {"piano chords.wav", {"Guitar", "Keys"}},
        {"strummed chords.wav", {"Guitar", "Keys"}},
        {"held chords.wav", {"Guitar", "Keys"}},
        {"piano melody.wav", {"Guitar", "Keys"}},
        {"drums.wav", {"Beat", "Perc"}, "Beat"},
        {"sung over guitar.wav", {"Vocals", "Humming", "Guitar", "Keys"}, "Vocals"},
        {"speech in a hissing room.wav", {"Talking"}, "Talking"},
        {"talking far from the phone.wav", {"Talking"}, "Talking"},
        {"sung low in a hissing room.wav", {"Vocals", "Humming"}},
        {"strummed chords in a hissing room.wav", {"Guitar", "Keys"}},
        {"drums in a hissing room.wav", {"Beat", "Perc"}, "Beat"},
        {"drums under chords.wav", {"Beat", "Perc", "Guitar", "Keys"}, "Beat"},
        {"silence.wav", {"Not sure"}},
        {"room noise.wav", {"Not sure"}},
    };
    for (const Case &c : cases) {
        const QStringList labels = heardLabels(c.memo);
        SCOPED_TRACE(c.memo + std::string(" heard as ") + labels.join(", ").toStdString());
        // An empty list would pass the loop below without checking anything.
        ASSERT_FALSE(labels.isEmpty());
        for (const QString &label : labels)
            EXPECT_TRUE(c.allowed.contains(label)) << label.toStdString();
        if (c.mustHave) {
            EXPECT_TRUE(labels.contains(c.mustHave));
        }
    }
}

// The rows and the classifier's list are compared in both directions, so a sound added to or
// removed from the classifier fails here until its row is settled.
TEST(SoundLabeler, TheClassifiersIdentifiersAreStyleIdentifiersWithTheirLabels)
{
    const QMap<QString, QString> &table = SoundLabeler::labelTable();
    for (const QString &id : SoundClassifier::knownClassifications())
        EXPECT_TRUE(styleLabels().contains(id)) << id.toStdString();
    struct Case
    {
        const char *identifier;
        const char *label; // nullptr: the identifier counts as no label
    };
    // Every sound the classifier can report has its row: the label it counts as, or none (a
    // sound such as "music" says nothing the app's labels say, so it counts as none of them).
    const Case cases[] = {
        {"speech", "Talking"},         {"singing", "Vocals"},        {"humming", "Humming"},
        {"whistling", "Whistling"},    {"guitar", "Guitar"},         {"acoustic_guitar", "Guitar"},
        {"electric_guitar", "Guitar"}, {"guitar_strum", "Guitar"},   {"bass_guitar", "Bass"},
        {"piano", "Keys"},             {"keyboard_musical", "Keys"}, {"organ", "Keys"},
        {"electric_piano", "Keys"},    {"synthesizer", "Keys"},      {"drum_kit", "Beat"},
        {"drum", "Beat"},              {"snare_drum", "Beat"},       {"bass_drum", "Beat"},
        {"hi_hat", "Beat"},            {"cymbal", "Beat"},           {"percussion", "Beat"},
        {"clapping", "Perc"},          {"finger_snapping", "Perc"},  {"music", nullptr},
        {"plucked_string_instrument", nullptr},
    };
    QStringList rows;
    for (const Case &c : cases) {
        rows.append(QString::fromLatin1(c.identifier));
        ASSERT_TRUE(SoundClassifier::knownClassifications().contains(c.identifier)) << c.identifier;
        // value() gives an empty string for an identifier that is not in the table, which is what
        // a row without a label expects.
        EXPECT_EQ(table.value(c.identifier), c.label ? QString(c.label) : QString()) << c.identifier;
    }
    for (const QString &id : SoundClassifier::knownClassifications())
        EXPECT_TRUE(rows.contains(id)) << "no row for the classifier's " << id.toStdString();
    // With each row known and each known sound in a row, equal sizes rule out a row listed twice.
    EXPECT_EQ(rows.size(), SoundClassifier::knownClassifications().size());
}

// The 36 made-up names get no label and the 16 real ones do. The 52 classes are logged 25 to a
// line in the order given, making lines of 25, 25 and 2. The 16 used ones are sorted by identifier
// and logged 15 to a line, which leaves "whistling" alone. With the heading that makes 1 + 3 + 2 =
// 6 lines.
TEST(SoundLabeler, ClassMapIsLoggedInGroups)
{
    QStringList known;
    for (int i = 0; i < 36; ++i)
        known.append(QStringLiteral("class_%1").arg(i, 2, 10, QLatin1Char('0')));
    for (const char *id : {"speech", "singing", "humming", "whistling", "guitar", "bass_guitar", "piano", "organ",
                           "drum", "hi_hat", "clapping", "choir", "synthesizer", "electric_guitar", "cymbal", "tap"})
        known.append(id);
    ASSERT_EQ(known.size(), 52);
    LogCapture capture;
    const QMap<QString, QString> map = buildSoundClassMap(known);
    EXPECT_EQ(map.size(), 16);
    const QStringList lines = capture.lines();
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], "Sound classifier has 52 classes");
    EXPECT_EQ(lines[1].split(' ').size(), 2 + 25) << "\"Sound classes:\" and 25 identifiers";
    EXPECT_EQ(lines[3], "Sound classes: cymbal tap");
    EXPECT_TRUE(lines[4].startsWith("Sound classes used: bass_guitar=Bass choir=Vocals clapping=Perc"));
    EXPECT_EQ(lines[5], "Sound classes used: whistling=Whistling");
}

SoundClassifierWindow resultWindow(double start, double duration, QList<SoundClassification> classifications)
{
    return SoundClassifierWindow{start, duration, std::move(classifications)};
}

// One window feeds two records. Its scores keep the highest value per label, while the style sums
// add up per identifier across windows. Speech at 0.29 and 0.3 therefore sums to 0.59, but gives
// one hit, as a hit starts at 0.3.
TEST(SoundLabeler, KeepingAWindow)
{
    WindowCollector collector;
    SoundLabeler::keepWindow(resultWindow(1.5, 3, {{"guitar", 0.5}, {"acoustic_guitar", 0.7}, {"speech", 0.29},
                                                   {"piano", 0.01}, {"music", 0.3}}),
                             collector);
    // A start that is not a number and a negative length are both stored as 0, and the window
    // itself is kept.
    SoundLabeler::keepWindow(resultWindow(std::numeric_limits<double>::quiet_NaN(), -1, {{"speech", 0.3}}), collector);
    ASSERT_EQ(collector.storedWindows.size(), 2);
    const SoundLabeler::Window &first = collector.storedWindows[0];
    EXPECT_DOUBLE_EQ(first.start, 1.5);
    EXPECT_DOUBLE_EQ(first.length, 3);
    EXPECT_DOUBLE_EQ(first.scores.value("Guitar"), 0.7) << "the higher of two guitar identifiers";
    EXPECT_DOUBLE_EQ(first.scores.value("Talking"), 0.29);
    // "music" counts as no label, so it is absent from the scores and appears only in the style
    // record.
    EXPECT_FALSE(first.scores.contains("Music"));
    EXPECT_DOUBLE_EQ(collector.storedWindows[1].start, 0);
    EXPECT_DOUBLE_EQ(collector.storedWindows[1].length, 0);

    EXPECT_DOUBLE_EQ(collector.styleSums.value("speech"), 0.59);
    EXPECT_EQ(collector.styleHits.value("speech"), 1) << "0.3 is a hit, 0.29 is not";
    EXPECT_FALSE(collector.styleSums.contains("piano")) << "0.01 adds nothing";
    EXPECT_EQ(collector.styleHits.value("music"), 1);

    // A failure also releases `done`, so code waiting for the end of the analysis is let go and
    // can then read the error.
    collector.didFail("read failed");
    EXPECT_EQ(collector.storedError, QString("read failed"));
    EXPECT_EQ(collector.storedWindows.size(), 2) << "windows before a failure stay";
    EXPECT_TRUE(collector.done.tryAcquire());
}

// The same recording serves all four cases, so the duration passed in decides, not the length of
// the audio. The limit of 300 seconds is inclusive, and without a duration there are no chapters.
TEST(SoundLabeler, ChaptersOnlyForLongMemos)
{
    struct Case
    {
        std::optional<double> duration;
        bool chapters;
    };
    const Case cases[] = {{std::nullopt, false}, {299.9, false}, {300, true}, {1200, true}};
    for (const Case &c : cases) {
        const auto outcome = SoundLabeler::listen(memo("sung low.wav"), c.duration);
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(outcome->chapters.has_value(), c.chapters) << c.duration.value_or(-1);
        // The windows are handed back only together with the chapters.
        EXPECT_EQ(outcome->windows.has_value(), c.chapters) << c.duration.value_or(-1);
        EXPECT_FALSE(outcome->usedFallback);
        ASSERT_TRUE(outcome->style.has_value());
        EXPECT_FALSE(outcome->style->faint.has_value()) << "a memo with real labels has no faint label";
        if (c.chapters) {
            EXPECT_EQ(outcome->chapters->first().start, 0);
            EXPECT_EQ(outcome->chapters->first().label, "Vocals");
            // Every window was clear, so the quiet blocks were never read: all count as silent.
            EXPECT_EQ(outcome->windows->silent, QList<bool>(outcome->windows->silent.size(), true));
        }
    }
}

// The counterpart of the all-silent default above: the added quiet leaves windows without a clear
// label, so the blocks are read and the flags tell the sung start from the silent end.
TEST(SoundLabeler, UnclearWindowsReadTheQuietBlocks)
{
    const auto sung = readFixtureAudio(memo("sung low.wav"));
    ASSERT_TRUE(sung);
    std::vector<float> samples = *sung;
    // Twelve seconds of zeros follow the melody.
    samples.resize(samples.size() + 12 * kMusicRate, 0.0f);
    const QString path = freshFolder() + "/sung then quiet.wav";
    ASSERT_TRUE(writeFixtureWav(path, samples));

    // The duration is over the 300 second limit, as the windows checked below would be missing
    // otherwise.
    const auto outcome = SoundLabeler::listen(path, 320);
    ASSERT_TRUE(outcome && outcome->windows);
    EXPECT_FALSE(outcome->windows->silent.first());
    EXPECT_TRUE(outcome->windows->silent.last());
    EXPECT_EQ(outcome->labels, QStringList{"Vocals"});
}

// Hearing nothing is still a result, unlike a file that cannot be read. The faint label must hold
// a value here, even an empty one: an optional without a value is unequal to any string, and that
// state belongs to memos with real labels.
TEST(SoundLabeler, NothingClearGivesNotSureWithTheFaintLabel)
{
    const auto silent = SoundLabeler::listen(memo("silence.wav"), std::nullopt);
    ASSERT_TRUE(silent.has_value());
    EXPECT_EQ(silent->labels, QStringList{"Not sure"});
    EXPECT_EQ(silent->style->faint, QString()) << "nothing heard even faintly";
    EXPECT_TRUE(silent->style->mean.isEmpty());

    // A header without samples: no windows at all.
    const QString empty = freshFolder() + "/empty.wav";
    // No windows at all leads to the same labels and the same empty faint label as windows of
    // silence.
    ASSERT_TRUE(writeWav(empty, {}, 44100));
    const auto none = SoundLabeler::listen(empty, std::nullopt);
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->labels, QStringList{"Not sure"});
    EXPECT_EQ(none->style, (StyleSound{{}, {}, QString()}));
}

// Covers text under an audio name, a recording cut short, a file of no bytes and a path with no
// file. All four must end the same way, so a caller need not tell them apart.
TEST(SoundLabeler, UnreadableFilesGiveNothingAndOneLogLine)
{
    const QString folder = freshFolder();
    ASSERT_TRUE(writeTextFile(folder + "/notes.m4a"));
    ASSERT_TRUE(writeTruncatedCopy(memo("speech.m4a"), folder + "/cut.m4a", 300));
    QFile empty(folder + "/empty.m4a"); // a recording of 0 bytes
    // Opening for writing is what creates the file; nothing is put in it.
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    for (const QString &path : {folder + "/notes.m4a", folder + "/cut.m4a", folder + "/empty.m4a", folder + "/missing.wav"}) {
        // A new capture for each path keeps the count of one entry from including the path before.
        LogCapture capture;
        EXPECT_FALSE(SoundLabeler::listen(path, 400).has_value()) << path.toStdString();
        // Stops the test here if nothing was logged, since first() needs an entry to return.
        ASSERT_EQ(capture.entries().size(), 1) << path.toStdString();
        EXPECT_EQ(capture.entries().first().level, LogLevel::Error);
        EXPECT_TRUE(capture.entries().first().text.startsWith("Could not listen to a memo: "));
    }
}

// The flag is set before the calls and the recording is a readable one, so the flag alone explains
// the missing result. A stop asked for by the caller is no error, hence no "Could not listen"
// line, though other lines may be logged.
TEST(SoundLabeler, AStoppedListenGivesNothingQuietly)
{
    std::atomic<bool> stop{true};
    LogCapture capture;
    EXPECT_FALSE(SoundLabeler::listen(memo("speech.wav"), 400, &stop).has_value());
    EXPECT_FALSE(SoundLabeler::classifyFile(memo("speech.wav"), &stop).ok());
    EXPECT_FALSE(SoundLabeler::classifyByReading(memo("speech.wav"), &stop).ok());
    EXPECT_TRUE(capture.lines().filter("Could not listen").isEmpty());
}

// The two ways must give the same number of windows and the same top labels; the scores themselves
// are not compared. The style limits below are checked on the direct result only.
TEST(SoundLabeler, BothWaysOfClassifyingAgree)
{
    const auto direct = SoundLabeler::classifyFile(memo("speech.m4a"));
    const auto reading = SoundLabeler::classifyByReading(memo("speech.m4a"));
    ASSERT_TRUE(direct.ok() && reading.ok());
    ASSERT_EQ(direct->windows.size(), reading->windows.size());
    EXPECT_EQ(SoundLabeler::topLabels(direct->windows), SoundLabeler::topLabels(reading->windows));
    EXPECT_GE(direct->style.mean.value("speech"), 0.4);
    EXPECT_GE(direct->style.share.value("speech"), 0.5);
}

// One second of silence and one of tone make 22050 samples, which is 40 blocks of 551 with 10
// samples left over. The tone starts at sample 11025. Blocks 0 to 19 end at 11020 and are silent;
// block 20 holds 5 zeros and then 546 samples of tone, so it already counts as sound.
TEST(SoundLabeler, QuietBlocks)
{
    std::vector<float> samples(kMusicRate, 0.0f);
    const auto tone = sineSamples(440, 1, kMusicRate, 0.3);
    samples.insert(samples.end(), tone.begin(), tone.end());
    const QString path = freshFolder() + "/quiet then tone.wav";
    ASSERT_TRUE(writeFixtureWav(path, samples));
    const auto flags = SoundLabeler::quietBlocks(path);
    ASSERT_TRUE(flags.has_value());
    ASSERT_EQ(flags->size(), 22050 / 551) << "a last incomplete block gives no flag";
    for (int i = 0; i < flags->size(); ++i)
        EXPECT_EQ((*flags)[i], i < 20) << i;
    // A missing file gives no list at all, rather than an empty one.
    EXPECT_FALSE(SoundLabeler::quietBlocks(freshFolder() + "/missing.wav").has_value());
}

} // namespace
} // namespace vellory
