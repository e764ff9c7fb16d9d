#include "platform/speech/speech_recognizer.h"

#include "fixtures/audio_fixtures.h"
#include "fixtures/musical_fixtures.h"
#include "platform/audio/audio_file.h"
#include "platform/speech/speech_test_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <future>

namespace vellory::speech {
namespace {

using testing::plainWords;
using testing::wordsHeard;

QStringList textsOf(const std::vector<Utterance> &utterances)
{
    QStringList texts;
    for (const Utterance &u : utterances) {
        for (const RecognisedWord &w : u)
            texts.append(w.text);
    }
    return texts;
}

// Speech by espeak-ng with `lead` seconds of silence before it and `tail` after.
QString spoken(const QString &folder, const QString &name, const fixtures::SpeechSpec &spec, double lead = 0.5,
               double tail = 0.5)
{
    const QString raw = QDir(folder).filePath(name + "-raw.wav");
    const QString path = QDir(folder).filePath(name + ".wav");
    if (!fixtures::writeSpeech(raw, spec))
        return {};
    auto speech = fixtures::readFixtureAudio(raw);
    if (!speech)
        return {};
    std::vector<float> samples(size_t(lead * fixtures::kMusicRate), 0.0f);
    samples.insert(samples.end(), speech->begin(), speech->end());
    samples.resize(samples.size() + size_t(tail * fixtures::kMusicRate), 0.0f);
    return fixtures::writeFixtureWav(path, samples) ? path : QString();
}

TEST(SpeechModel, TheUsEnglishModelIsFoundOnlyWhereAllItsFilesAre)
{
    EXPECT_EQ(installedLocales(), QStringList{"en_US"}) << "setup installs pocketsphinx-en-us";

    const QString empty = fixtures::freshFolder();
    EXPECT_TRUE(installedLocales(empty).isEmpty());

    // A model folder without its language model is not a model.
    const QString partial = fixtures::freshFolder();
    const QString source = defaultModelRoot() + "/en-us";
    QDir(partial).mkpath("en-us/en-us");
    for (const QString &name : QDir(source + "/en-us").entryList(QDir::Files))
        QFile::copy(source + "/en-us/" + name, partial + "/en-us/en-us/" + name);
    QFile::copy(source + "/cmudict-en-us.dict", partial + "/en-us/cmudict-en-us.dict");
    EXPECT_TRUE(installedLocales(partial).isEmpty());

    auto missing = SpeechRecognizer::make("en_US", partial);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.kind(), ErrorKind::unsupported);
    EXPECT_EQ(missing.error(), kNoModel);
    auto otherLocale = SpeechRecognizer::make("en_AU");
    ASSERT_FALSE(otherLocale);
    EXPECT_EQ(otherLocale.kind(), ErrorKind::unsupported);
}

// Sentences a songwriter might sing, spoken by espeak-ng's Klatt voices (its default voice
// is too far from human speech for the US English model).
TEST(SpeechRecognition, HearsMostWordsOfSpokenSentences)
{
    struct Case
    {
        const char *text;
        const char *voice;
        int wordsPerMinute;
    };
    const Case cases[] = {
        {"This is a quick idea for the second verse", "en-us+klatt", 160},
        {"I keep on holding on to you", "en-us+klatt6", 150},
        {"when the night comes I will be there", "en-us+klatt", 150},
        {"we could go down to the river tonight", "en-us+klatt3", 160},
        {"I never wanted to leave this town", "en-us+klatt6", 160},
        {"tell me what you want and I will give it", "en-us+klatt", 160},
        {"she said goodbye at the end of the street", "en-us+klatt3", 150},
        {"the summer rain is falling on the road", "en-us+klatt6", 150},
    };
    const QString folder = fixtures::freshFolder();
    int spokenWords = 0, heardWords = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        fixtures::SpeechSpec spec;
        spec.text = c.text;
        spec.voice = c.voice;
        spec.wordsPerMinute = c.wordsPerMinute;
        const QString path = spoken(folder, QString::number(spokenWords), spec);
        ASSERT_FALSE(path.isEmpty());
        const double duration = audio::probe(path)->duration;

        auto heard = transcribeFile(path, "en_US");
        ASSERT_TRUE(heard) << heard.error().toStdString();
        const QStringList words = plainWords(textsOf(*heard).join(' '));
        const QStringList truth = plainWords(c.text);
        spokenWords += int(truth.size());
        heardWords += wordsHeard(truth, words);
        std::printf("  %-45s -> %s\n", c.text, qPrintable(textsOf(*heard).join(' ')));

        double previousStart = -1;
        for (const Utterance &u : *heard) {
            for (const RecognisedWord &w : u) {
                EXPECT_GT(w.start, previousStart) << w.text.toStdString();
                EXPECT_LT(w.start, w.end);
                EXPECT_GE(w.start, 0.0);
                EXPECT_LE(w.end, duration + 0.02);
                EXPECT_GE(w.confidence, 0.0);
                EXPECT_LE(w.confidence, 1.0);
                EXPECT_FALSE(w.text.contains('(') || w.text.startsWith('<') || w.text.startsWith('['))
                    << "no fillers or pronunciation marks: " << w.text.toStdString();
                previousStart = w.start;
            }
        }
    }
    std::printf("  heard %d of %d words\n", heardWords, spokenWords);
    EXPECT_GE(heardWords, 0.6 * spokenWords);
}

TEST(SpeechRecognition, TimesCountFromTheStartOfTheFileAcrossUtterances)
{
    // Two phrases with a long pause between them: two utterances, the second timed after the pause.
    const QString folder = fixtures::freshFolder();
    fixtures::SpeechSpec first{"this is a quick idea for the second verse", "en-us+klatt", 160, 50};
    fixtures::SpeechSpec second{"I never wanted to leave this town", "en-us+klatt6", 160, 50};
    const QString a = spoken(folder, "a", first, 2.0, 0.0);
    const QString b = spoken(folder, "b", second, 3.0, 0.5);
    auto aSamples = fixtures::readFixtureAudio(a);
    auto bSamples = fixtures::readFixtureAudio(b);
    ASSERT_TRUE(aSamples && bSamples);
    const double secondStarts = double(aSamples->size()) / fixtures::kMusicRate + 3.0;
    std::vector<float> both = *aSamples;
    both.insert(both.end(), bSamples->begin(), bSamples->end());
    const QString path = QDir(folder).filePath("both.wav");
    ASSERT_TRUE(fixtures::writeFixtureWav(path, both));

    auto heard = transcribeFile(path, "en_US");
    ASSERT_TRUE(heard);
    std::vector<Utterance> spokenParts;
    for (const Utterance &u : *heard) {
        if (!u.empty())
            spokenParts.push_back(u);
    }
    ASSERT_EQ(spokenParts.size(), 2u);
    EXPECT_GE(spokenParts[0].front().start, 1.7) << "two seconds of silence come first";
    EXPECT_LE(spokenParts[0].back().end, secondStarts - 2.5);
    EXPECT_GE(spokenParts[1].front().start, secondStarts - 0.3);
}

TEST(SpeechRecognition, SilenceGivesNoWordsAndFailuresAreReasons)
{
    const QString folder = fixtures::freshFolder();
    const QString silence = QDir(folder).filePath("silence.wav");
    ASSERT_TRUE(fixtures::writeSilence(silence, 3.0));
    auto quiet = transcribeFile(silence, "en_US");
    ASSERT_TRUE(quiet);
    EXPECT_TRUE(textsOf(*quiet).isEmpty());

    const QString text = QDir(folder).filePath("notes.m4a");
    ASSERT_TRUE(fixtures::writeTextFile(text));
    auto unreadable = transcribeFile(text, "en_US");
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.kind(), ErrorKind::readFailed);

    auto noModel = transcribeFile(silence, "en_AU");
    ASSERT_FALSE(noModel);
    EXPECT_EQ(noModel.kind(), ErrorKind::unsupported);
}

TEST(SpeechRecognition, AStopEndsTheWorkWithoutWords)
{
    const QString folder = fixtures::freshFolder();
    const QString path = spoken(folder, "s", {"I keep on holding on to you", "en-us+klatt6", 150, 50});
    ASSERT_FALSE(path.isEmpty());
    std::atomic<bool> stop{true};
    auto heard = transcribeFile(path, "en_US", &stop);
    ASSERT_FALSE(heard);
    EXPECT_EQ(heard.kind(), ErrorKind::cancelled);
}

TEST(SpeechRecognition, ConcurrentCallsShareNothing)
{
    const QString folder = fixtures::freshFolder();
    const QString path = spoken(folder, "s", {"we could go down to the river tonight", "en-us+klatt3", 160, 50});
    auto alone = transcribeFile(path, "en_US");
    ASSERT_TRUE(alone);
    std::vector<std::future<Result<std::vector<Utterance>>>> runs;
    for (int i = 0; i < 3; ++i)
        runs.push_back(std::async(std::launch::async, [&] { return transcribeFile(path, "en_US"); }));
    for (auto &run : runs) {
        auto together = run.get();
        ASSERT_TRUE(together);
        EXPECT_EQ(*together, *alone);
    }
}

// The model folder seen through a new path: a recogniser made for it is a fresh one.
QString freshModelRoot()
{
    const QString root = fixtures::freshFolder();
    QFile::link(defaultModelRoot() + "/en-us", root + "/en-us");
    return root;
}

TEST(SpeechRecognition, AKeptRecogniserHearsEachFileAsAFreshOneDoes)
{
    const QString folder = fixtures::freshFolder();
    const QStringList files{
        spoken(folder, "a", {"this is a quick idea for the second verse", "en-us+klatt", 160, 50}),
        spoken(folder, "b", {"the summer rain is falling on the road", "en-us+klatt6", 150, 50}, 1.0, 2.0),
        spoken(folder, "c", {"tell me what you want and I will give it", "en-us+klatt3", 160, 50}),
    };
    std::vector<std::vector<Utterance>> fresh;
    for (const QString &path : files) {
        ASSERT_FALSE(path.isEmpty());
        auto heard = transcribeFile(path, "en_US", nullptr, freshModelRoot());
        ASSERT_TRUE(heard);
        ASSERT_FALSE(textsOf(*heard).isEmpty());
        fresh.push_back(*heard);
    }

    // One kept recogniser over the three files, then over them again the other way round.
    const QString root = freshModelRoot();
    const int setUpsBefore = decoderSetUps();
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 3; ++i) {
            const int file = round == 0 ? i : 2 - i;
            SCOPED_TRACE(files[file].toStdString());
            auto kept = transcribeFile(files[file], "en_US", nullptr, root);
            ASSERT_TRUE(kept);
            EXPECT_EQ(*kept, fresh[size_t(file)]) << "same words, times and confidences";
        }
    }
    EXPECT_EQ(decoderSetUps() - setUpsBefore, 1) << "the model is loaded once, not once a file";
}

} // namespace
} // namespace vellory::speech
