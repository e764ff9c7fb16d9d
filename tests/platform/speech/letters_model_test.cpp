#include "platform/ml/letters_model.h"

#include "platform/audio/audio_file.h"
#include "platform/ml/hub_models.h"
#include "platform/ml/whisper_model.h"
#include "platform/speech/letters_check.h"
#include "platform/speech/speech_recognizer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

namespace vellory::speech {
namespace {

const ml::LettersModel &lettersModel()
{
    static const std::shared_ptr<const ml::LettersModel> model = [] {
        const std::optional<ml::FoundModel> found = ml::findHubModel(QStringLiteral("facebook/wav2vec2-base-960h"));
        EXPECT_TRUE(found) << "setup fetches facebook/wav2vec2-base-960h";
        auto loaded = ml::LettersModel::load(found ? found->folder : QString());
        EXPECT_TRUE(loaded) << loaded.error().toStdString();
        return loaded ? *loaded : nullptr;
    }();
    return *model;
}

// The reference implementation's letters and logits on fixed clips (tests/judge/letters_reference.py):
// the same greedy letters, every logit kept there within 5e-3 of its (logits run to about ±20; float sums in another order differ by up to 2.4e-3).
TEST(LettersModel, LettersAndLogitsAreTheReferenceImplementationsOnFixedClips)
{
    const QString speech = QStringLiteral(VELLORY_WHISPER_CLIPS "/..");
    QFile file(speech + "/letters_clips/reference.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject reference = QJsonDocument::fromJson(file.readAll()).object();
    ASSERT_EQ(reference.value("model").toString(), "facebook/wav2vec2-base-960h");
    const int every = reference.value("every").toInt();
    const QJsonArray clips = reference.value("clips").toArray();
    ASSERT_GE(clips.size(), 4);
    const ml::LettersModel &model = lettersModel();
    for (const QJsonValue &c : clips) {
        const QJsonObject clip = c.toObject();
        SCOPED_TRACE(clip.value("file").toString().toStdString());
        audio::DecodeRequest request;
        request.sampleRate = kSampleRate;
        const auto samples = audio::readMono(speech + "/" + clip.value("file").toString(), request);
        ASSERT_TRUE(samples);
        const int letters = model.config().letters;
        // With helper threads as without: the same logits.
        for (int threads : {1, 3}) {
            const std::vector<float> logits = model.logits(samples->data(), samples->size(), threads);
            ASSERT_EQ(int(logits.size()), clip.value("frames").toInt() * letters);
            EXPECT_EQ(model.greedyText(logits), clip.value("letters").toString());
            double worst = 0;
            qsizetype worstAt = 0;
            const QJsonArray kept = clip.value("logits").toArray();
            for (qsizetype i = 0; i < kept.size(); ++i) {
                const QJsonArray row = kept[i].toArray();
                ASSERT_EQ(row.size(), letters);
                for (int k = 0; k < letters; ++k) {
                    const double diff = std::abs(row[k].toDouble() - logits[size_t(i * every * letters + k)]);
                    if (diff > worst)
                        worst = diff, worstAt = i * every;
                }
            }
            EXPECT_LE(worst, 5e-3) << "threads " << threads;
            std::printf("  %s: worst logit difference %.2g (frame %lld)\n", qPrintable(clip.value("file").toString()), worst,
                        (long long)worstAt);
        }
    }
}


// Frames that read `text` (a letter a frame or two, blanks between words): the likeliest token of
// each frame is the text's, the others far below.
std::vector<float> framesReading(const ml::LettersModel &model, const QString &text)
{
    const int letters = model.config().letters;
    std::vector<float> logits;
    const auto frame = [&](int id) {
        std::vector<float> row(size_t(letters), -10.0f);
        row[size_t(id)] = 10.0f;
        logits.insert(logits.end(), row.begin(), row.end());
    };
    frame(model.blank());
    for (QChar c : text) {
        if (c == QLatin1Char(' ')) {
            frame(model.wordBreak());
        } else {
            frame(model.letterOf(c));
            frame(model.letterOf(c));
        }
        frame(model.blank());
    }
    return logits;
}

// Words forced through frames: a word the frames read scores 0, one they do not read far below,
// a word without letters is not scored, and frames too few for the letters score every word the
// lowest.
TEST(LettersCheck, AWordScoresByHowWellTheFramesReadItsLetters)
{
    const ml::LettersModel &model = lettersModel();
    struct Case
    {
        const char *frames;
        QStringList words;
        std::vector<int> holding; // per word: 1 reads, 0 does not, -1 not scored
    };
    const Case cases[] = {
        {"let it go let it go", {"Let", "it", "go,", "let", "it", "go."}, {1, 1, 1, 1, 1, 1}},
        {"let it go ah ah ah", {"Let", "it", "go,", "let", "it", "go."}, {1, 1, 1, 0, 0, 0}},
        {"ooo", {"I'm", "going", "to", "be"}, {0, 0, 0, 0}},
        {"all the way", {"all", "-", "the", "way"}, {1, -1, 1, 1}},
        {"hello", {"hello"}, {1}},
        {"hello", {"help"}, {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frames);
        const std::vector<letters::WordSound> sounds = letters::wordSounds(model, framesReading(model, c.frames), c.words);
        ASSERT_EQ(sounds.size(), size_t(c.words.size()));
        for (size_t i = 0; i < sounds.size(); ++i) {
            SCOPED_TRACE(c.words[qsizetype(i)].toStdString());
            EXPECT_EQ(sounds[i].hasLetters, c.holding[i] >= 0);
            if (c.holding[i] == 1)
                EXPECT_GT(sounds[i].score, -0.01);
            if (c.holding[i] == 0)
                EXPECT_LT(sounds[i].score, -1);
        }
    }
    // Two frames cannot hold five letters.
    const std::vector<float> reading = framesReading(model, "a");
    const std::vector<float> two(reading.begin(), reading.begin() + 2 * model.config().letters);
    const std::vector<letters::WordSound> unaligned = letters::wordSounds(model, two, {"hello"});
    EXPECT_EQ(unaligned.front().score, letters::kUnaligned);
}


// Windows of the speech model's own text on voices of our making (tests/judge/words_kept.md; the
// text written by words_sound --window): loops made up on scat and on a hum lose their words, a
// hook sung again keeps its copies, checked at the words stage's threshold; a window whose text
// repeats no run is left to the text, the letters model not run. Judged by the text alone, the
// hook loses every word; with every window judged by the sound, the hum without a repeat loses
// its two words.
TEST(LettersCheck, TheSoundKeepsAHookSungAgainAndDropsWordsMadeUpOnScatAndHums)
{
    const QString folder = QStringLiteral(VELLORY_WHISPER_CLIPS "/../sound_check");
    const std::optional<ml::FoundModel> tiny = ml::findHubModel(QStringLiteral("openai/whisper-tiny"));
    ASSERT_TRUE(tiny);
    auto whisperModel = ml::WhisperModel::load(tiny->folder);
    ASSERT_TRUE(whisperModel) << whisperModel.error().toStdString();
    struct Case
    {
        const char *clip;
        const char *kept; // the words kept, as plain words (the first "hold" is heard too weakly to keep)
    };
    const Case cases[] = {
        {"scat_loop", ""},      // "I'm going to love you" six times
        {"scat_six_loop", ""},  // "I'm happy to see you all" four times, over guitar and drums
        {"hum_mm_loop", ""},    // "And I feel it" fourteen times, over a piano
        {"hum_loop", "you watching"}, // "Thank you for watching!": no run repeated
        {"hook_hold_on", "on hold on hold on to me hold on hold on to me"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clip);
        QFile file(folder + "/" + c.clip + ".json");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
        whisper::WindowText text;
        for (const QJsonValue &v : saved.value("tokens").toArray())
            text.tokens.push_back(v.toInt());
        for (const QJsonValue &v : saved.value("probabilities").toArray())
            text.probabilities.push_back(float(v.toDouble()));
        for (const QJsonValue &v : saved.value("textTimes").toArray())
            text.textTimes.push_back(v.toDouble());
        text.noSpeechProbability = saved.value("noSpeechProbability").toDouble();
        text.averageLogProbability = saved.value("averageLogProbability").toDouble();
        text.temperature = saved.value("temperature").toDouble();
        text.repeating = saved.value("repeating").toBool();
        text.triesGoingRound = saved.value("triesGoingRound").toInt();
        ASSERT_TRUE(whisper::holdsSpeech(**whisperModel, text));
        audio::DecodeRequest request;
        request.sampleRate = kSampleRate;
        const auto samples = audio::readMono(folder + "/" + c.clip + ".wav", request);
        ASSERT_TRUE(samples);
        const Utterance words = letters::windowWords(**whisperModel, &lettersModel(), text, samples->data(),
                                                     samples->size(),
                                                     0, SoundCheck{}.mostLetterErrors);
        QStringList kept;
        for (const RecognisedWord &w : words)
            if (w.confidence >= whisper::kHeldWord) {
                QString plain;
                for (QChar ch : w.text.toLower())
                    if (ch.isLetterOrNumber() || ch == QLatin1Char('\''))
                        plain.append(ch);
                kept.append(plain);
            }
        EXPECT_EQ(kept.join(' ').toStdString(), c.kept);
    }
}

} // namespace
} // namespace vellory::speech
