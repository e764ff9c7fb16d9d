/*
 * Checks speech recognition from raw samples up to whole files, against recordings whose words and
 * times are known because the tests generate them or a reference file lists them. decodeWindow and
 * decodeWindows turn samples into tokens, wordsOf turns a window's tokens into words with
 * confidences, and transcribeFile takes a path all the way to utterances of timed words. The
 * decoding tests share one model held by tinyModel, while transcribeFile is handed a model folder
 * and its loads are counted by modelLoads. That count and the allowance of windows heard at once
 * outlive a single test, so tests compare counts before and after, and hand back the places they
 * take.
 */
#include "platform/speech/speech_recognizer.h"

#include "fixtures/audio_fixtures.h"
#include "fixtures/musical_fixtures.h"
#include "fixtures/realistic_memos.h"
#include "platform/audio/audio_file.h"
#include "platform/ml/hub_models.h"
#include "platform/ml/whisper_model.h"
#include "platform/shared_allowance.h"
#include "platform/speech/speech_test_support.h"
#include "platform/speech/whisper_transcriber.h"
#include "support/eventually.h"
#include "support/word_errors.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include "support/eventually.h"
#include "platform/shared_allowance.h"

#include <gtest/gtest.h>

#include <future>

namespace vellory::speech {
namespace {

using testing::plainWords;
using testing::wordsHeard;

// The smallest model, found as the app finds its models (setup fetches it).
QString modelFolder()
{
    // The static runs the lookup on the first call and keeps its answer for the process, so a
    // missing model is reported in whichever test asks first and not again in later ones.
    static const QString folder = [] {
        const std::optional<ml::FoundModel> found = ml::findHubModel(QStringLiteral("openai/whisper-tiny"));
        // EXPECT and not ASSERT, because ASSERT returns without a value and so does not compile in
        // a lambda that returns one.
        EXPECT_TRUE(found) << "setup fetches openai/whisper-tiny";
        return found ? found->folder : QString();
    }();
    return folder;
}

// The static shared pointer owns the model until the process ends, so the reference handed out
// outlives any test that uses it. Loading happens on the first call, and the tests that decode
// directly share the result.
const ml::WhisperModel &tinyModel()
{
    static const std::shared_ptr<const ml::WhisperModel> model = [] {
        auto loaded = ml::WhisperModel::load(modelFolder());
        EXPECT_TRUE(loaded) << loaded.error().toStdString() << " (setup fetches openai/whisper-tiny)";
        return loaded ? *loaded : nullptr;
    }();
    return *model;
}

// Flattens the utterances in order, which drops both their borders and the word times. The texts
// stay as the recogniser wrote them, so callers that compare against a known sentence join them
// and pass the result through plainWords.
QStringList textsOf(const std::vector<Utterance> &utterances)
{
    QStringList texts;
    for (const Utterance &u : utterances) {
        for (const RecognisedWord &w : u)
            texts.append(w.text);
    }
    return texts;
}

// A file that cannot be read marks the test as failed and gives an empty vector, so the caller
// carries on with no samples.
std::vector<float> clipSamples(const QString &path)
{
    audio::DecodeRequest request;
    // Asking for kSampleRate is what lets callers turn seconds into sample positions by
    // multiplying with that constant, as the 30 second limit and the sung pieces do.
    request.sampleRate = kSampleRate;
    auto samples = audio::readMono(path, request);
    EXPECT_TRUE(samples) << path.toStdString();
    return samples ? *samples : std::vector<float>{};
}

// The reference implementation's greedy tokens on the fixed clips (tests/judge/whisper_reference.py).
TEST(WhisperModel, GreedyTokensAreTheReferenceImplementationsOnFixedClips)
{
    // QStringLiteral works on a string literal at compile time, so the build has to define this
    // macro as a quoted path.
    const QString clips = QStringLiteral(VELLORY_WHISPER_CLIPS);
    QFile file(clips + "/reference.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject reference = QJsonDocument::fromJson(file.readAll()).object();
    // Tokens are ids in one model's vocabulary, so a reference written for another model would
    // make each comparison below meaningless.
    ASSERT_EQ(reference.value("model").toString(), "openai/whisper-tiny");
    const QJsonArray cases = reference.value("clips").toArray();
    // A missing or misspelt "clips" entry reads as an empty array, and the loop would then pass
    // without comparing anything.
    ASSERT_GE(cases.size(), 3);
    const ml::WhisperModel &model = tinyModel();
    for (const QJsonValue &c : cases) {
        const QJsonObject clip = c.toObject();
        SCOPED_TRACE(clip.value("file").toString().toStdString());
        std::vector<int> expected;
        for (const QJsonValue &t : clip.value("tokens").toArray())
            expected.push_back(t.toInt());
        const std::vector<float> samples = clipSamples(clips + "/" + clip.value("file").toString());
        const whisper::WindowText text = whisper::decodeWindow(model, samples.data(), samples.size());
        // The whole sequence has to match, order and length included. The ids say little to a
        // reader, so a failure also prints the text they stand for.
        EXPECT_EQ(text.tokens, expected) << model.tokenizer().text(text.tokens).toStdString();
    }
}

// Windows decoded together (each step of all of them at once) give each window the text, token
// probabilities and temperature it gets decoded alone, with or without helper threads: the fixed clips (silence among them) and
// pieces of a sung memo over a guitar, some of which are tried again at higher temperatures
// while the others decode.
TEST(WhisperModel, WindowsDecodedTogetherGiveEachTheTextItGetsAlone)
{
    using namespace fixtures::realistic;
    const QString clips = QStringLiteral(VELLORY_WHISPER_CLIPS);
    // Holds the audio of all the windows. The four fixed clips come first and the pieces of the
    // sung memo after them, and results are matched to these by index later.
    std::vector<std::vector<float>> samples;
    for (const char *name : {"sentence.wav", "river.wav", "over_strings.wav", "silence.wav"})
        samples.push_back(clipSamples(clips + "/" + name));
    MemoSpec spec;
    spec.name = "sung-pieces";
    spec.music = Music::Strummed;
    spec.voice = Voice::Plain;
    spec.seconds = 40;
    spec.lyrics = "when the night comes down I will be there for you and we could go down to the river";
    const Memo *memo = cachedMemo(spec);
    ASSERT_TRUE(memo);
    const std::vector<float> sung = clipSamples(memo->path);
    // The pieces are given as start and length in seconds: 0 to 30, 8 to 11.5 and 20 to 32 of the
    // 40 second memo. They overlap, and their lengths differ so that windows of unequal size are
    // decoded side by side.
    for (const auto &[from, seconds] : {std::pair{0.0, 30.0}, {8.0, 3.5}, {20.0, 12.0}}) {
        // The count is cut to what is left after the start, so a memo that ends inside a piece
        // gives a shorter piece instead of a read past its end. The start itself has to lie within
        // the memo.
        const size_t at = size_t(from * kSampleRate), count = std::min(sung.size() - at, size_t(seconds * kSampleRate));
        samples.emplace_back(sung.begin() + ptrdiff_t(at), sung.begin() + ptrdiff_t(at + count));
    }
    const ml::WhisperModel &model = tinyModel();
    // A WindowAudio is a pointer and a count into a vector of samples and not a copy made here, so
    // samples is filled before this loop and left alone until the last decode.
    std::vector<whisper::WindowAudio> windows;
    for (const std::vector<float> &s : samples)
        windows.push_back({s.data(), s.size()});
    const std::vector<whisper::WindowText> together = whisper::decodeWindows(model, windows);
    ASSERT_EQ(together.size(), windows.size());
    // And with helper threads sharing each window's work.
    const std::vector<whisper::WindowText> helped = whisper::decodeWindows(model, windows, nullptr, 4);
    ASSERT_EQ(helped.size(), windows.size());
    // Turns true once a window decoded alone ends at a temperature above 0. If none did, the
    // comparisons would pass without having covered a retry, so the test fails at the end.
    bool retried = false;
    for (size_t i = 0; i < windows.size(); ++i) {
        SCOPED_TRACE(i);
        // The window decoded by itself is the yardstick for both runs above. It gets the same
        // pointer and count, so any difference comes from sharing the work and not from the audio.
        const whisper::WindowText alone = whisper::decodeWindow(model, windows[i].samples, windows[i].count);
        EXPECT_EQ(together[i].tokens, alone.tokens) << model.tokenizer().text(together[i].tokens).toStdString();
        // Probabilities are compared exactly and not within a tolerance: decoding in company or
        // with helper threads must not change even the rounding. A change to the order in which
        // floats are summed can break this while the tokens still agree.
        EXPECT_EQ(together[i].probabilities, alone.probabilities);
        EXPECT_EQ(together[i].temperature, alone.temperature);
        EXPECT_EQ(together[i].triesGoingRound, alone.triesGoingRound);
        EXPECT_EQ(together[i].textTimes, alone.textTimes);
        EXPECT_EQ(helped[i].tokens, alone.tokens);
        EXPECT_EQ(helped[i].probabilities, alone.probabilities);
        EXPECT_EQ(helped[i].textTimes, alone.textTimes);
        retried = retried || alone.temperature > 0;
    }
    EXPECT_TRUE(retried) << "no window was tried again: the case shows nothing of the retries";
}

// The words stage's path (voiced stretches packed into windows, windows judged, retried at higher
// temperatures, words timed and screened) against the bare pass (one greedy decoding of the
// whole clip, every token kept) on talk, talk over strings and sung lines alone and over music:
// it never loses a clip the bare pass hears, and its word error rate stays within 0.02.
TEST(SpeechRecognition, TheWordsStagesPathHearsWhatTheBarePassHears)
{
    using namespace fixtures::realistic;
    // A recording and the words it should hold: the text in reference.json for a fixed clip, or
    // the text of the memo for a sung one.
    struct Clip
    {
        QString path, truth;
    };
    std::vector<Clip> clips;
    const QString fixed = QStringLiteral(VELLORY_WHISPER_CLIPS);
    QFile file(fixed + "/reference.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Clips whose reference text is empty are left out: they add no words to the total that the
    // error rates are divided by, and wordless audio has a test of its own below.
    for (const QJsonValue &c : QJsonDocument::fromJson(file.readAll()).object().value("clips").toArray())
        if (!c.toObject().value("text").toString().isEmpty())
            clips.push_back({fixed + "/" + c.toObject().value("file").toString(), c.toObject().value("text").toString()});
    const std::tuple<Music, Voice, const char *> sung[] = {
        {Music::None, Voice::Plain, "we could go down to the river and stay there all night"},
        {Music::Strummed, Voice::Plain, "the summer rain is falling on the road back home"},
        {Music::Piano, Voice::Vibrato, "when the night comes down I will be there for you"},
    };
    for (const auto &[music, voice, words] : sung) {
        MemoSpec spec;
        // The list has grown by one clip on each turn, so the number gives the three memos
        // different names.
        spec.name = QString("sung-%1").arg(clips.size());
        spec.music = music;
        spec.voice = voice;
        spec.lyrics = QString::fromLatin1(words);
        spec.seconds = 12;
        spec.voiceDb = 6;
        const Memo *memo = cachedMemo(spec);
        ASSERT_TRUE(memo);
        clips.push_back({memo->path, memo->text});
    }
    const ml::WhisperModel &model = tinyModel();
    // Errors are summed over all the clips and divided once at the end, so a long line weighs more
    // than a short one and a single misheard word in a short clip does not decide the test.
    int said = 0, bareErrors = 0, stageErrors = 0;
    for (const Clip &clip : clips) {
        SCOPED_TRACE(clip.path.toStdString());
        const QStringList truth = plainWords(clip.truth);
        const std::vector<float> samples = clipSamples(clip.path);
        // A longer clip would be compared unfairly, since transcribeFile takes a recording of any
        // length while the bare pass gets a single window.
        ASSERT_LE(samples.size(), size_t(30 * kSampleRate)) << "the bare pass hears one window";
        const whisper::WindowText bare = whisper::decodeWindow(model, samples.data(), samples.size());
        const QStringList bareWords = plainWords(model.tokenizer().text(bare.tokens));
        // Takes the same file through the full path. It is handed the folder and not the model
        // above, so finding and loading the model is part of what runs here.
        auto heard = transcribeFile(clip.path, "en_US", nullptr, modelFolder());
        ASSERT_TRUE(heard) << heard.error().toStdString();
        const QStringList stageWords = plainWords(textsOf(*heard).join(' '));
        std::printf("  %-50s bare: %s\n  %-50s stage: %s\n", qPrintable(clip.truth), qPrintable(bareWords.join(' ')), "",
                    qPrintable(stageWords.join(' ')));
        // Lost: where the bare pass hears words, the stage hears fewer than half as many.
        EXPECT_GE(wordsHeard(truth, stageWords) * 2, wordsHeard(truth, bareWords)) << "a clip the bare pass hears is heard";
        said += int(truth.size());
        bareErrors += test::wordErrors(truth, bareWords);
        stageErrors += test::wordErrors(truth, stageWords);
    }
    // The margin is on the rate and not on the count: with 100 words said and 20 bare errors, 21
    // stage errors pass and 23 fail. The casts keep the divisions from being cut down to whole
    // numbers.
    EXPECT_LE(double(stageErrors) / said, double(bareErrors) / said + 0.02)
        << stageErrors << " errors against the bare pass's " << bareErrors << " of " << said << " words";
}

// Speech by espeak-ng with `lead` seconds of silence before it and `tail` after.
QString spoken(const QString &folder, const QString &name, const fixtures::SpeechSpec &spec, double lead = 0.5,
               double tail = 0.5)
{
    // The synthesiser's own output and the padded copy go to separate files, both named after
    // `name`, so calls that share a folder need different names to keep their recordings apart.
    const QString raw = QDir(folder).filePath(name + "-raw.wav");
    const QString path = QDir(folder).filePath(name + ".wav");
    if (!fixtures::writeSpeech(raw, spec))
        return {};
    auto speech = fixtures::readFixtureAudio(raw);
    if (!speech)
        return {};
    // The lead is counted in samples at kMusicRate, the rate the padded file is built at, so 0.5 s
    // is half that many zeros. Whatever quiet the synthesiser leaves around its speech comes on
    // top of this.
    std::vector<float> samples(size_t(lead * fixtures::kMusicRate), 0.0f);
    samples.insert(samples.end(), speech->begin(), speech->end());
    samples.resize(samples.size() + size_t(tail * fixtures::kMusicRate), 0.0f);
    // A step that fails gives an empty path, here as in the early returns above, so callers check
    // the path before they use it.
    return fixtures::writeFixtureWav(path, samples) ? path : QString();
}

// espeak-ng's samples of one word with its quiet lead and tail cut off.
std::vector<float> spokenWord(const QString &folder, const QString &word)
{
    const QString raw = QDir(folder).filePath(word + ".wav");
    fixtures::SpeechSpec spec;
    spec.text = word;
    spec.wordsPerMinute = 150;
    if (!fixtures::writeSpeech(raw, spec))
        return {};
    std::vector<float> samples = fixtures::readFixtureAudio(raw).value_or(std::vector<float>{});
    // Both signs count as sound, since a wave may begin with its negative half. Anything at or
    // below 0.02 is treated as quiet.
    const auto loud = [](float s) { return std::fabs(s) > 0.02f; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    // Searching backwards finds the last loud sample, and base() points one past it, as the end of
    // a range should. For 0, 0, 0.5, 0.3, 0 the start is index 2 and the end index 4, which keeps
    // 0.5 and 0.3.
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    // With no loud sample at all the first search stops at the end and the second at the
    // beginning, so the range would run backwards. The comparison turns that case, and a file that
    // gave no samples, into an empty result.
    return first < last ? std::vector<float>(first, last) : std::vector<float>{};
}

// spokenWord cuts each word to its first loud sample, so the position where it is appended is the
// moment it begins. Untrimmed, the synthesiser's own lead would shift the true times by an unknown
// amount.
TEST(SpeechRecognition, WordTimesAreWithinThreeTenthsOfASecondOfWhereEachWordIsSaid)
{
    // Words said one by one at known times: where each one starts is known to the sample.
    const QString folder = fixtures::freshFolder();
    const QStringList words{"summer", "rain", "is", "falling", "on", "the", "old", "road"};
    std::vector<float> samples(size_t(0.8 * fixtures::kMusicRate), 0.0f);
    std::vector<double> starts;
    for (const QString &word : words) {
        const std::vector<float> said = spokenWord(folder, word);
        ASSERT_FALSE(said.empty()) << word.toStdString();
        // Taken before the word is appended, so it is the word's first sample. The first word
        // starts at 0.8 s, and a word 0.4 s long there would put the second at 0.8 + 0.4 + 0.12 =
        // 1.32 s.
        starts.push_back(double(samples.size()) / fixtures::kMusicRate);
        samples.insert(samples.end(), said.begin(), said.end());
        samples.resize(samples.size() + size_t(0.12 * fixtures::kMusicRate), 0.0f);
    }
    samples.resize(samples.size() + size_t(0.5 * fixtures::kMusicRate), 0.0f);
    const QString path = QDir(folder).filePath("words.wav");
    ASSERT_TRUE(fixtures::writeFixtureWav(path, samples));

    auto heard = transcribeFile(path, "en_US", nullptr, modelFolder());
    ASSERT_TRUE(heard) << heard.error().toStdString();
    std::vector<RecognisedWord> all;
    for (const Utterance &u : *heard)
        all.insert(all.end(), u.begin(), u.end());
    QStringList texts;
    for (const RecognisedWord &w : all)
        texts.append(testing::plain(w.text));
    // Stops the test unless the words match one for one. The loop below pairs heard and said words
    // by index, so one missing or extra word would compare the times of different words or run
    // past the end of starts.
    ASSERT_EQ(texts, words) << textsOf(*heard).join(' ').toStdString();
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(words[qsizetype(i)].toStdString());
        std::printf("  %-8s said at %.2f s, heard at %.2f s\n", qPrintable(words[qsizetype(i)]), starts[i], all[i].start);
        EXPECT_NEAR(all[i].start, starts[i], 0.3);
        EXPECT_LT(all[i].start, all[i].end);
        // A confidence of exactly 0 is refused and exactly 1 allowed.
        EXPECT_GT(all[i].confidence, 0.0);
        EXPECT_LE(all[i].confidence, 1.0);
    }
}

// Sentences a songwriter might sing, spoken by espeak-ng.
TEST(SpeechRecognition, HearsSpokenSentencesAndTimesThemFromTheFilesStart)
{
    struct Case
    {
        const char *text;
        const char *voice;
        double lead;
    };
    // The leads differ so that times counted from the first voice, and not from the start of the
    // file, would show: the second sentence begins no earlier than 4.0 s, and a word of it timed
    // before 3.65 s fails.
    const Case cases[] = {
        {"This is a quick idea for the second verse", "en-us+klatt", 0.5},
        {"I keep on holding on to you", "en-us+klatt6", 4.0},
        {"she said goodbye at the end of the street", "en-us", 1.0},
    };
    const QString folder = fixtures::freshFolder();
    int spokenWords = 0, heardWords = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The running word count serves as the file name. It grows with each sentence, so no case
        // overwrites the recording of another.
        const QString path = spoken(folder, QString::number(spokenWords), {c.text, c.voice, 150, 50}, c.lead);
        ASSERT_FALSE(path.isEmpty());
        const double duration = audio::probe(path)->duration;
        auto heard = transcribeFile(path, "en_US", nullptr, modelFolder());
        ASSERT_TRUE(heard) << heard.error().toStdString();
        const QStringList truth = plainWords(c.text);
        // Both counts run over all the cases, because the share of words heard is judged on the
        // three sentences together. A weak result on one voice can be made up by the others.
        spokenWords += int(truth.size());
        heardWords += wordsHeard(truth, plainWords(textsOf(*heard).join(' ')));
        std::printf("  %-45s -> %s\n", c.text, qPrintable(textsOf(*heard).join(' ')));
        // Below any real time, so the first word passes. It is set once for the file and not for
        // each utterance, so the starts must not go backwards from one utterance to the next
        // either.
        double previousStart = -1;
        for (const Utterance &u : *heard) {
            for (const RecognisedWord &w : u) {
                EXPECT_GE(w.start, c.lead - 0.35) << "nothing is heard in the silence before";
                EXPECT_GE(w.start, previousStart) << w.text.toStdString();
                EXPECT_LE(w.start, w.end);
                // The small allowance covers rounding in the times and the length. A word ending
                // clearly after the recording does is a timing error.
                EXPECT_LE(w.end, duration + 0.02);
                EXPECT_FALSE(w.text.contains("<|")) << "no control marks";
                previousStart = w.start;
            }
        }
    }
    // The three sentences have 25 words, and 0.7 of that is 17.5, so 18 have to be heard.
    EXPECT_GE(heardWords, 0.7 * spokenWords);
}

// A recording too long to hold whole is read run by run: the words of a line at its start and
// of one ten minutes in are heard and timed where they were said.
TEST(SpeechRecognition, ALongRecordingIsHeardRunByRunAndTimedFromItsStart)
{
    const QString folder = fixtures::freshFolder();
    // No padding here or for the second line, because the test sets the silence itself by where it
    // copies each line into the long recording.
    const QString first = spoken(folder, "first", {"This is a quick idea for the second verse", "en-us+klatt", 150, 50}, 0, 0);
    const QString second = spoken(folder, "second", {"she said goodbye at the end of the street", "en-us", 150, 50}, 0, 0);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    const std::vector<float> a = fixtures::readFixtureAudio(first).value(), b = fixtures::readFixtureAudio(second).value();
    const double firstAt = 2.0, secondAt = 615.0, length = 640.0;
    // The buffer starts as 640 s of silence and the lines are copied over it, not inserted, so the
    // second line stays at 615 s whatever the length of the first.
    std::vector<float> samples(size_t(length * fixtures::kMusicRate), 0.0f);
    std::copy(a.begin(), a.end(), samples.begin() + ptrdiff_t(firstAt * fixtures::kMusicRate));
    std::copy(b.begin(), b.end(), samples.begin() + ptrdiff_t(secondAt * fixtures::kMusicRate));
    const QString path = QDir(folder).filePath("long.m4a");
    ASSERT_TRUE(fixtures::writeSamples(path, samples, fixtures::kMusicRate));

    auto heard = transcribeFile(path, "en_US", nullptr, modelFolder());
    ASSERT_TRUE(heard) << heard.error().toStdString();
    QStringList early, late;
    for (const Utterance &u : *heard) {
        for (const RecognisedWord &w : u) {
            // A word has to lie wholly within its line, with 0.35 s to spare at either end. For
            // the second line that means a start of 614.65 s or later, so a run timed from its own
            // beginning and not from the file's would miss both ranges.
            const bool inFirst = w.start >= firstAt - 0.35 && w.end <= firstAt + double(a.size()) / fixtures::kMusicRate + 0.35;
            const bool inSecond = w.start >= secondAt - 0.35 && w.end <= secondAt + double(b.size()) / fixtures::kMusicRate + 0.35;
            // A word outside both lines was either made up in the silence or timed wrongly. It is
            // still added to the early words below, so it shows in the printed line.
            EXPECT_TRUE(inFirst || inSecond) << w.text.toStdString() << " at " << w.start;
            (inSecond ? late : early).append(w.text);
        }
    }
    std::printf("  heard: %s / %s\n", qPrintable(early.join(' ')), qPrintable(late.join(' ')));
    // Six of the nine words in each line are enough: this test is about finding and placing the
    // lines, not about exact hearing. The lines are counted apart, so a good first one cannot hide
    // a lost second.
    EXPECT_GE(wordsHeard(plainWords("This is a quick idea for the second verse"), plainWords(early.join(' '))), 6);
    EXPECT_GE(wordsHeard(plainWords("she said goodbye at the end of the street"), plainWords(late.join(' '))), 6);
}

// Music, a hum, a whistle, a line sung on vowels, a breathy voice (each alone and over a guitar),
// silence and room noise hold no words: nothing is made up.
TEST(SpeechRecognition, MemosWithoutWordsGiveNoWords)
{
    using namespace fixtures::realistic;
    struct Case
    {
        const char *name;
        Music music;
        Voice voice;
    };
    const Case cases[] = {
        {"strummed guitar", Music::Strummed, Voice::None},
        {"picked guitar", Music::FingerPicked, Voice::None},
        {"hummed line", Music::None, Voice::Hummed},
        {"whistled line", Music::None, Voice::Whistled},
        {"plain voice on vowels", Music::None, Voice::Plain},
        {"vibrato voice on vowels", Music::None, Voice::Vibrato},
        {"breathy voice", Music::None, Voice::Breathy},
        {"plain voice on vowels over a guitar", Music::Strummed, Voice::Plain},
        {"vibrato voice on vowels over a guitar", Music::Strummed, Voice::Vibrato},
        {"breathy voice over a guitar", Music::Strummed, Voice::Breathy},
        {"hummed line over a guitar", Music::Strummed, Voice::Hummed},
        {"whistled line over a guitar", Music::Strummed, Voice::Whistled},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // No lyrics are set, unlike the sung clips further up, so the cases with a voice hold
        // singing without words. That is the hard part: the sound resembles speech, yet any word
        // in the result fails the test.
        MemoSpec spec;
        spec.name = c.name;
        spec.music = c.music;
        spec.voice = c.voice;
        spec.seconds = 6;
        const Memo *memo = cachedMemo(spec);
        ASSERT_TRUE(memo);
        auto heard = transcribeFile(memo->path, "en_US", nullptr, modelFolder());
        ASSERT_TRUE(heard) << heard.error().toStdString();
        EXPECT_TRUE(textsOf(*heard).isEmpty()) << textsOf(*heard).join(' ').toStdString();
    }
    const QString folder = fixtures::freshFolder();
    const QString silence = QDir(folder).filePath("silence.wav");
    // Plain silence and a file of no length are checked apart. Both must succeed with an empty
    // text, so that a caller can tell a recording without words from one that could not be heard.
    ASSERT_TRUE(fixtures::writeSilence(silence, 3.0));
    auto quiet = transcribeFile(silence, "en_US", nullptr, modelFolder());
    ASSERT_TRUE(quiet);
    EXPECT_TRUE(textsOf(*quiet).isEmpty());
    const QString empty = QDir(folder).filePath("empty.wav");
    ASSERT_TRUE(fixtures::writeSilence(empty, 0.0));
    auto nothing = transcribeFile(empty, "en_US", nullptr, modelFolder());
    ASSERT_TRUE(nothing) << "no samples: no words, and nothing to hear again";
    EXPECT_TRUE(textsOf(*nothing).isEmpty());
}

// A window's text as the model gave it: each token (its bytes, or a timestamp "<|3.68|>") with
// the probability it had when chosen.
struct Piece
{
    // A leading space belongs to the token and marks the start of a word: " Sound" followed by
    // "ing" is one word in two tokens, and "'t" continues " don".
    const char *token;
    float probability;
};

// Builds by hand what decoding would return, so the screening of words can be tested on fixed
// texts without any audio. Tokens and probabilities are filled in step, one of each for a piece,
// and the other fields keep their defaults.
whisper::WindowText windowText(const ml::WhisperModel &model, std::initializer_list<Piece> pieces)
{
    const ml::WhisperTokenizer &tokenizer = model.tokenizer();
    whisper::WindowText text;
    for (const Piece &p : pieces) {
        const QByteArray bytes(p.token);
        int id = -1;
        if (bytes.startsWith("<|")) {
            // Timestamps are ids counted up from timestampBegin in steps of 0.02 s. "<|3.68|>"
            // loses its two marks at either end, and 3.68 / 0.02 gives the id 184 above the first.
            // It is rounded because the division may land just below the whole number, and a plain
            // cast would then give 183.
            id = tokenizer.marks().timestampBegin + int(std::lround(bytes.mid(2, bytes.size() - 4).toDouble() / 0.02));
        } else {
            // Looks through the ids below endOfText for one with exactly these bytes and stops at
            // the first. A piece must therefore be a single token of the vocabulary, cut the way
            // the tokenizer cuts it.
            for (int i = 0; i < tokenizer.marks().endOfText && id < 0; ++i)
                id = tokenizer.bytes(i) == bytes ? i : -1;
        }
        // An id still at -1 means the vocabulary has no such token. That fails the test and names
        // the piece, which points at the table and not at the screening of words.
        EXPECT_GE(id, 0) << p.token;
        text.tokens.push_back(id);
        text.probabilities.push_back(p.probability);
    }
    return text;
}

// What the model reads into a voice sung on syllables is a phrase guessed at the first time
// (each word unlikely) and then copied from its own text with sure tokens: the copies hold no
// better than the guess, so none is kept; nor is the lone word it writes for sound it cannot
// read. A line heard the first time keeps its copies, and a pair of words said again is no copy. The texts are the model's own on generated voices
// (tests/judge/words_kept.md).
TEST(SpeechRecognition, WordsTheModelCopiedFromItsOwnGuessAreNotKept)
{
    const ml::WhisperModel &model = tinyModel();
    struct Case
    {
        const char *name;
        whisper::WindowText text;
        const char *kept; // the words of confidence 0.35 or more, as a line keeps them
    };
    // In the first six cases nothing may be kept, however sure the later tokens are: " run" is
    // guessed at 0.12 and copied at 0.97. In the last three, words are kept one by one. " Oh" has
    // 0.13 the first time and stays out even where it is repeated at 0.50 and 0.62, while "don't"
    // is kept although " don" alone has 0.06. In the last case the second "fun of", at 0.87 and
    // 0.74, stays although the first "fun" had 0.15.
    const Case cases[] = {
        {"'ma mo' sung over a guitar",
         windowText(model, {{"<|0|>", 0.86f}, {" I", 0.04f}, {"'m", 0.39f}, {" not", 0.14f}, {" gonna", 0.20f},
                            {" run", 0.12f}, {",", 0.26f}, {" I", 0.81f}, {"'m", 0.98f}, {" not", 0.92f},
                            {" gonna", 0.97f}, {" run", 0.97f}, {",", 0.51f}, {" I", 0.92f}, {"'m", 0.98f},
                            {" not", 0.67f}, {" gonna", 0.99f}, {" run", 0.97f}, {"<|8|>", 0.08f}}),
         ""},
        {"'la lee' sung alone, each copy a segment of its own",
         windowText(model, {{"<|0|>", 0.87f},  {" Sound", 0.05f}, {"ing", 0.25f},   {" on", 0.08f},    {" the", 0.19f},
                            {" floor", 0.11f}, {"<|3|>", 0.09f},  {"<|3|>", 0.61f}, {" Sound", 0.58f}, {"ing", 0.98f},
                            {" on", 0.92f},    {" the", 0.96f},   {" floor", 0.92f}, {"<|6|>", 0.19f}, {"<|6|>", 0.91f},
                            {" Sound", 0.97f}, {"ing", 0.99f},    {" on", 0.97f},    {" the", 0.99f},  {" floor", 0.96f},
                            {"<|8|>", 0.32f},  {"<|8|>", 0.98f},  {" Sound", 0.98f}, {"ing", 0.99f},   {" on", 0.98f},
                            {" the", 0.99f},   {" floor", 0.98f}, {"<|10|>", 0.49f}}),
         ""},
        {"'nay nay' sung breathy: two sure words among copies of a guess",
         windowText(model, {{"<|0|>", 0.89f}, {" Eat", 0.01f}, {" it", 0.81f},  {" all", 0.53f},  {",", 0.24f},
                            {" baby", 0.06f}, {",", 0.31f},    {" baby", 0.14f}, {",", 0.53f},    {" baby", 0.87f},
                            {",", 0.55f},     {" baby", 0.97f}, {",", 0.59f},    {" baby", 0.98f}, {",", 0.65f},
                            {" baby", 0.99f}, {",", 0.68f},    {" baby", 0.99f}, {",", 0.69f},    {" baby", 0.99f},
                            {",", 0.69f},     {" baby", 0.99f}, {",", 0.67f},    {" baby", 0.99f}, {".", 0.03f},
                            {"<|12.08|>", 0.06f}}),
         ""},
        {"'nay nay' sung breathy over a piano",
         windowText(model, {{"<|0|>", 0.89f}, {" See", 0.03f},  {" the", 0.48f}, {" glory", 0.12f}, {" of", 0.56f},
                            {" the", 0.40f},  {" Lord", 0.29f}, {",", 0.24f},    {" the", 0.27f},   {" glory", 0.73f},
                            {" of", 0.91f},   {" the", 0.94f},  {" Lord", 0.82f}, {",", 0.44f},     {" the", 0.53f},
                            {" glory", 0.86f}, {" of", 0.94f},  {" the", 0.96f}, {" Lord", 0.95f},  {".", 0.35f},
                            {"<|13|>", 0.06f}}),
         ""},
        {"'dum' sung over a piano and drums: the model's word for sound it cannot read",
         windowText(model, {{"<|0|>", 0.91f}, {" Thank", 0.05f}, {" you", 0.94f}, {".", 0.63f}, {"<|2|>", 0.04f}}),
         ""},
        {"'ee' sung over a guitar and drums: a lone sure word",
         windowText(model, {{"<|0|>", 0.87f}, {" Bye", 0.70f}, {"!", 0.57f}, {"<|2|>", 0.05f}}),
         ""},
        {"a line sung three times, its words heard but one the first time",
         windowText(model, {{"<|0|>", 0.76f},    {" Oh", 0.13f},  {",", 0.23f},      {" don", 0.06f},
                            {"'t", 1.00f},       {" go", 0.45f},  {" down", 0.80f},  {" too", 0.24f},
                            {"<|3.68|>", 0.04f}, {"<|3.68|>", 0.69f}, {" Oh", 0.50f}, {",", 0.87f},
                            {" don", 0.70f},     {"'t", 1.00f},   {" go", 0.96f},    {" down", 0.78f},
                            {"<|6.08|>", 0.02f}, {"<|6.08|>", 0.85f}, {" Oh", 0.62f}, {",", 0.95f},
                            {" don", 0.95f},     {"'t", 1.00f},   {" go", 0.90f},    {" down", 0.58f},
                            {"<|7.6|>", 0.05f}}),
         "dont go down dont go down dont go down"},
        {"a chorus heard well both times",
         windowText(model, {{"<|0|>", 0.80f}, {" Hold", 0.62f}, {" my", 0.81f},  {" hand", 0.74f}, {" and", 0.55f},
                            {" never", 0.66f}, {" let", 0.90f}, {" me", 0.97f},  {" go", 0.93f},   {"<|4|>", 0.20f},
                            {"<|4|>", 0.80f}, {" Hold", 0.95f}, {" my", 0.98f},  {" hand", 0.97f}, {" and", 0.90f},
                            {" never", 0.96f}, {" let", 0.99f}, {" me", 0.99f},  {" go", 0.98f},   {"<|8|>", 0.30f}}),
         "hold my hand and never let me go hold my hand and never let me go"},
        {"a sentence saying two words again",
         windowText(model, {{"<|0|>", 0.90f},  {" This", 0.49f},  {" was", 0.41f}, {" a", 0.30f},  {" rare", 0.10f},
                            {" fun", 0.15f},   {" of", 0.43f},    {" rich", 0.31f}, {",", 0.85f},   {" maybe", 0.76f},
                            {" slower", 0.74f}, {" fun", 0.87f},  {" of", 0.74f},   {" the", 0.61f}, {" rest", 0.98f},
                            {".", 0.69f},      {"<|3.6|>", 0.04f}}),
         "this was of rich maybe slower fun of the rest"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList kept;
        // wordsOf may still return doubtful words with a low confidence. Dropped here means below
        // 0.35, so the test applies that limit itself and compares what remains.
        for (const RecognisedWord &w : whisper::wordsOf(model, c.text, 0, 12))
            if (w.confidence >= 0.35)
                kept.append(testing::plain(w.text));
        // As a std::string the left side is compared by content. Two plain character pointers
        // would be compared by address.
        EXPECT_EQ(kept.join(' ').toStdString(), c.kept);
    }
}

// The model folder with every file linked but `broken`, which is left out or replaced.
QString modelCopy(const QString &broken, const QByteArray *replacement)
{
    // A new folder for each call, so changing a file in it touches neither the shared model nor
    // another test's copy.
    const QString folder = fixtures::freshFolder();
    // The files are linked and not copied, which spares a second copy of the weights for each
    // case. The replacement is written as a file of its own, never through a link, so the real
    // model keeps its contents. A null replacement leaves the file out, and a name the model
    // folder lacks changes nothing.
    for (const QString &name : QDir(modelFolder()).entryList(QDir::Files)) {
        if (name != broken)
            QFile::link(QDir(modelFolder()).filePath(name), QDir(folder).filePath(name));
        else if (replacement)
            fixtures::writeTextFile(QDir(folder).filePath(name), *replacement);
    }
    return folder;
}

TEST(SpeechRecognition, AMissingOrAlteredModelFileIsAReasonNeverACrash)
{
    const QString folder = fixtures::freshFolder();
    const QString path = spoken(folder, "s", {"I keep on holding on to you", "en-us+klatt6", 150, 50});
    ASSERT_FALSE(path.isEmpty());
    // The starting point for the checks below: the whole folder offers en_US, so an empty list
    // later on is due to the one file taken away.
    EXPECT_EQ(installedLocales(modelFolder()), QStringList{"en_US"});

    for (const char *name : {"model.safetensors", "vocab.json", "added_tokens.json", "config.json",
                             "preprocessor_config.json", "generation_config.json"}) {
        SCOPED_TRACE(name);
        const QString missing = modelCopy(name, nullptr);
        EXPECT_TRUE(installedLocales(missing).isEmpty());
        auto heard = transcribeFile(path, "en_US", nullptr, missing);
        ASSERT_FALSE(heard);
        // A missing file is reported as a model that cannot be used, the same kind as a file with
        // the wrong contents, so callers handle the two alike.
        EXPECT_EQ(heard.kind(), ErrorKind::unsupported);

        // Valid JSON without the expected entries, so for the JSON files the loader has to notice
        // missing contents and not just a syntax error. For the weights it is simply not a weight
        // file.
        const QByteArray garbage("{\"not\": \"the file\"}");
        auto altered = transcribeFile(path, "en_US", nullptr, modelCopy(name, &garbage));
        ASSERT_FALSE(altered);
        // No model to hear with, the loader's reason under it: not a failure of the memo's.
        EXPECT_EQ(altered.kind(), ErrorKind::unsupported) << altered.error().toStdString();
        EXPECT_TRUE(altered.failure().anyOf({ErrorKind::undecodable})) << altered.error().toStdString();
    }
    // The model is whole and the recording readable here, so the language alone is the reason for
    // the refusal.
    auto otherLanguage = transcribeFile(path, "fr_FR", nullptr, modelFolder());
    ASSERT_FALSE(otherLanguage);
    EXPECT_EQ(otherLanguage.kind(), ErrorKind::unsupported);

    // Text under an audio file's name. The model is whole, so the fault lies with the recording,
    // and the kind has to be readFailed and not unsupported.
    const QString text = QDir(folder).filePath("notes.m4a");
    ASSERT_TRUE(fixtures::writeTextFile(text));
    auto unreadable = transcribeFile(text, "en_US", nullptr, modelFolder());
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.kind(), ErrorKind::readFailed);
}

// A model that did not load is not loaded again for every memo (each try reads the whole weight
// file): it is tried again once one of its files changed, and then heard with once put right.
TEST(SpeechRecognition, AModelThatFailedToLoadIsTriedAgainOnlyOnceAFileChanged)
{
    const QString folder = fixtures::freshFolder();
    const QString path = spoken(folder, "s", {"I keep on holding on to you", "en-us+klatt6", 150, 50});
    ASSERT_FALSE(path.isEmpty());
    // The second text is longer than the first, so the rewritten file differs in size as well as
    // in content.
    const QByteArray garbage("{\"not\": \"the file\"}"), otherGarbage("{\"still\": \"not the file at all\"}");
    for (const char *name : {"model.safetensors", "config.json", "vocab.json"}) {
        SCOPED_TRACE(name);
        const QString broken = modelCopy(name, &garbage);
        const QString file = QDir(broken).filePath(QLatin1String(name));
        // The count runs for the whole process and other tests add to it, so the test looks at the
        // difference from here.
        const int before = modelLoads();
        for (int memo = 0; memo < 3; ++memo) {
            auto heard = transcribeFile(path, "en_US", nullptr, broken);
            ASSERT_FALSE(heard);
            EXPECT_EQ(heard.kind(), ErrorKind::unsupported);
            EXPECT_TRUE(heard.failure().anyOf({ErrorKind::undecodable})) << heard.error().toStdString();
        }
        EXPECT_EQ(modelLoads() - before, 1) << "three memos, one failed load";
        // Changed but still wrong: tried once more, then remembered again.
        ASSERT_TRUE(fixtures::writeTextFile(file, otherGarbage));
        // Two calls after one change: the first tries the new contents and fails, the second must
        // answer from that remembered failure. Together they add one load, which makes two.
        EXPECT_FALSE(transcribeFile(path, "en_US", nullptr, broken));
        EXPECT_FALSE(transcribeFile(path, "en_US", nullptr, broken));
        EXPECT_EQ(modelLoads() - before, 2);
        // Put right: loaded and heard with.
        ASSERT_TRUE(QFile::remove(file));
        // Linking does not replace an existing file, which is why the altered one is removed
        // first.
        ASSERT_TRUE(QFile::link(QDir(modelFolder()).filePath(QLatin1String(name)), file));
        auto heard = transcribeFile(path, "en_US", nullptr, broken);
        ASSERT_TRUE(heard) << heard.error().toStdString();
        EXPECT_FALSE(textsOf(*heard).isEmpty());
        // One load for the first contents, one for the second and one for the restored file, which
        // shows that the earlier failures do not outlast the repair.
        EXPECT_EQ(modelLoads() - before, 3);
    }
}

// A recording whose later audio was overwritten: the words said before the damage, or none,
// never a failure that would have the memo heard again on every run.
TEST(SpeechRecognition, ARecordingThatDecodesPartwayGivesTheWordsBeforeTheDamage)
{
    const QString folder = fixtures::freshFolder();
    // The 4 s of silence after the first line leave room for the damage to begin between the
    // lines, clear of the words of either.
    const QString first = spoken(folder, "first", {"we could go down to the river tonight", "en-us+klatt3", 150, 50}, 0.5, 4.0);
    const QString second = spoken(folder, "second", {"she sold a yellow balloon", "en-us", 150, 50}, 0.5, 0.5);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    auto both = fixtures::readFixtureAudio(first).value();
    const auto later = fixtures::readFixtureAudio(second).value();
    // Measured while the buffer holds just the first line and its tail, so it has to come before
    // the second line is appended. Two seconds before that end lies in the middle of the 4 s of
    // silence.
    const double damagedFrom = double(both.size()) / fixtures::kMusicRate - 2.0;
    both.insert(both.end(), later.begin(), later.end());
    const QString whole = QDir(folder).filePath("whole.m4a");
    ASSERT_TRUE(fixtures::writeSamples(whole, both, fixtures::kMusicRate));
    const QString damaged = QDir(folder).filePath("damaged.m4a");
    const double total = double(both.size()) / fixtures::kMusicRate;
    // The place of the damage is passed as a share of the whole length. With 7 s before the damage
    // in a recording of 12 s, that is about 0.58.
    ASSERT_TRUE(fixtures::writeGarbledAudioCopy(whole, damaged, damagedFrom / total));

    auto heard = transcribeFile(damaged, "en_US", nullptr, modelFolder());
    ASSERT_TRUE(heard) << heard.error().toStdString();
    const QStringList words = plainWords(textsOf(*heard).join(' '));
    // Four of the eight words will do, since this test is about keeping what came before the
    // damage and not about how well it is heard.
    EXPECT_GE(wordsHeard(plainWords("we could go down to the river tonight"), words), 4) << words.join(' ').toStdString();
    // The "a" of the second sentence is left out of the list, so a stray article in the result
    // does not count as hearing the damaged line.
    EXPECT_EQ(wordsHeard(plainWords("she sold yellow balloon"), words), 0) << words.join(' ').toStdString();
    for (const Utterance &u : *heard)
        for (const RecognisedWord &w : u)
            EXPECT_LT(w.start, damagedFrom) << w.text.toStdString();
}

TEST(SpeechRecognition, AStopEndsTheWorkWithoutWords)
{
    const QString folder = fixtures::freshFolder();
    const QString path = spoken(folder, "s", {"I keep on holding on to you", "en-us+klatt6", 150, 50});
    ASSERT_FALSE(path.isEmpty());
    // Set before the call, so the outcome does not depend on timing. The recording and the model
    // are both good, which leaves the stop as the one reason to fail, and it has to come back as
    // an error and not as an empty text.
    std::atomic<bool> stop{true};
    auto heard = transcribeFile(path, "en_US", &stop, modelFolder());
    ASSERT_FALSE(heard);
    EXPECT_EQ(heard.kind(), ErrorKind::cancelled);
}

// Lines said with long quiet between them: each heard alone, and all of them in one memo, where
// their stretches share windows.
struct SpokenLines
{
    QString memo;
    // One file for each line, in the same order as starts.
    std::vector<QString> alone;
    std::vector<double> starts; // of each line's file in the memo
};

// Writes each line to a file of its own and also joins them all into one memo, so the same samples
// can be heard both ways. If a file cannot be written the result is empty, and callers check the
// memo path for that.
SpokenLines spokenLines(const QString &folder, const std::vector<std::vector<float>> &lines, double quiet)
{
    SpokenLines out;
    std::vector<float> memo;
    for (size_t i = 0; i < lines.size(); ++i) {
        const QString path = QDir(folder).filePath(QString("line-%1.wav").arg(i));
        if (!fixtures::writeFixtureWav(path, lines[i]))
            return {};
        // The quiet goes between lines and not before the first, so the first start is 0. Two
        // lines of 3 s with 9 s of quiet start at 0 and 12.
        if (i > 0)
            memo.resize(memo.size() + size_t(quiet * fixtures::kMusicRate), 0.0f);
        out.starts.push_back(double(memo.size()) / fixtures::kMusicRate);
        memo.insert(memo.end(), lines[i].begin(), lines[i].end());
        out.alone.push_back(path);
    }
    out.memo = QDir(folder).filePath("memo.wav");
    return fixtures::writeFixtureWav(out.memo, memo) ? out : SpokenLines{};
}

// Speaks the lines first and then joins them as above. Each brings 0.5 s of silence at either end,
// so the voices lie at least 1 s further apart than `quiet` says: 3 s becomes 4 s or more.
SpokenLines spokenLines(const QString &folder, const std::vector<fixtures::SpeechSpec> &specs, double quiet)
{
    std::vector<std::vector<float>> lines;
    for (size_t i = 0; i < specs.size(); ++i) {
        const auto samples = fixtures::readFixtureAudio(spoken(folder, QString("said-%1").arg(i), specs[i], 0.5, 0.5));
        if (!samples)
            return {};
        lines.push_back(*samples);
    }
    return spokenLines(folder, lines, quiet);
}

// Keeps each word's times and confidence, which textsOf drops, and runs through the utterances in
// order.
std::vector<RecognisedWord> allWords(const std::vector<Utterance> &heard)
{
    std::vector<RecognisedWord> all;
    for (const Utterance &u : heard)
        all.insert(all.end(), u.begin(), u.end());
    return all;
}

// One entry for each word, so an index here is the same word's index in the list passed in.
QStringList plainTexts(const std::vector<RecognisedWord> &words)
{
    QStringList texts;
    for (const RecognisedWord &w : words)
        texts.append(testing::plain(w.text));
    return texts;
}

// The same lines are heard twice, each from its own file and all from one memo, and the first
// hearing sets how many words the second must find. That keeps the small model's own mistakes from
// failing the test.
TEST(SpeechRecognition, LinesPackedIntoOneWindowLoseNoWordOfEachLineHeardAloneAndAreTimedWhereTheyWereSaid)
{
    // Three lines of words said one by one at known times, 9 s apart: one window holds them all,
    // the quiet between them cut short.
    const QString folder = fixtures::freshFolder();
    const std::vector<QStringList> said{{"summer", "rain", "is", "falling"}, {"on", "the", "old", "road"},
                                        {"river", "never", "wanted", "home"}};
    std::vector<std::vector<float>> lines;
    std::vector<std::vector<double>> starts; // of each word in its line
    for (const QStringList &words : said) {
        lines.emplace_back(size_t(0.8 * fixtures::kMusicRate), 0.0f);
        starts.emplace_back();
        for (const QString &word : words) {
            const std::vector<float> samples = spokenWord(folder, word);
            ASSERT_FALSE(samples.empty()) << word.toStdString();
            // Counted from the start of the word's own line. The line's place in the memo is added
            // later, once spokenLines has set it.
            starts.back().push_back(double(lines.back().size()) / fixtures::kMusicRate);
            lines.back().insert(lines.back().end(), samples.begin(), samples.end());
            lines.back().resize(lines.back().size() + size_t(0.12 * fixtures::kMusicRate), 0.0f);
        }
        lines.back().resize(lines.back().size() + size_t(0.5 * fixtures::kMusicRate), 0.0f);
    }
    const SpokenLines memo = spokenLines(folder, lines, 9.0);
    ASSERT_FALSE(memo.memo.isEmpty());
    QStringList aloneTexts;
    for (size_t i = 0; i < memo.alone.size(); ++i) {
        auto heard = transcribeFile(memo.alone[i], "en_US", nullptr, modelFolder());
        ASSERT_TRUE(heard) << heard.error().toStdString();
        aloneTexts += plainTexts(allWords(*heard));
    }
    auto packed = transcribeFile(memo.memo, "en_US", nullptr, modelFolder());
    ASSERT_TRUE(packed) << packed.error().toStdString();
    // Shows that the lines really did share a window. With one window for each line the checks
    // below would say nothing about packing.
    EXPECT_EQ(packed->size(), 1u) << "one window for 30 s of memo with 8 s of words";
    const std::vector<RecognisedWord> together = allWords(*packed);
    // The model reads each word with the audio around it: with the other lines beside it a word
    // may come out otherwise, but no word said is lost.
    QStringList allSaid;
    for (const QStringList &words : said)
        allSaid += words;
    EXPECT_GE(wordsHeard(allSaid, plainTexts(together)), wordsHeard(allSaid, aloneTexts))
        << plainTexts(together).join(' ').toStdString() << " against " << aloneTexts.join(' ').toStdString();
    // Each word said and heard in the memo, where it was said.
    size_t next = 0;
    for (size_t line = 0; line < said.size(); ++line)
        for (qsizetype w = 0; w < said[line].size(); ++w) {
            // The search goes on after the last word matched, so a heard word is used once and the
            // order of the lines is kept. Matching is by plain text, which lets capitals and
            // punctuation differ.
            const auto heard = std::find_if(together.begin() + ptrdiff_t(std::min(next, together.size())), together.end(),
                                            [&](const RecognisedWord &r) { return testing::plain(r.text) == said[line][w]; });
            // A word that was not heard is passed over and `next` stays put, so the following word
            // is searched for from the same place. Lost words are already counted in the
            // comparison above.
            if (heard == together.end())
                continue;
            SCOPED_TRACE(said[line][w].toStdString());
            // The quiet was cut short for the window, so the recogniser has to map its times back
            // to the file. If the second line begins at 13 s, its first word, 0.8 s into the line,
            // has to be heard at about 13.8 s.
            EXPECT_NEAR(heard->start, memo.starts[line] + starts[line][size_t(w)], 0.3);
            next = size_t(heard - together.begin()) + 1;
        }
}

TEST(SpeechRecognition, WindowsAndCallsRunSideBySideOnOneModel)
{
    // Eight lines with quiet between: more voice than one window holds, so two windows of one
    // memo, heard at once, each timed in the file.
    const QString folder = fixtures::freshFolder();
    const char *const texts[] = {"we could go down to the river tonight and stay there until the morning comes",
                                 "I never wanted to leave this town but the road was calling out my name",
                                 "the summer rain is falling on the road back home to you",
                                 "she said goodbye at the end of the street and walked away alone"};
    std::vector<fixtures::SpeechSpec> specs;
    // The four texts are said twice, first in one voice and then in the other, which gives eight
    // recordings.
    for (int i = 0; i < 8; ++i)
        specs.push_back({texts[i % 4], i < 4 ? "en-us+klatt3" : "en-us", 150, 50});
    const SpokenLines lines = spokenLines(folder, specs, 3.0);
    ASSERT_FALSE(lines.memo.isEmpty());

    // Taken before the first call here, so it covers that hearing as well as the three run side by
    // side.
    const int loadsBefore = modelLoads();
    auto alone = transcribeFile(lines.memo, "en_US", nullptr, modelFolder());
    ASSERT_TRUE(alone) << alone.error().toStdString();
    // Two utterances mean two windows. The checks on hearing several windows at once depend on the
    // memo needing more than one.
    ASSERT_EQ(alone->size(), 2u) << textsOf(*alone).join(' ').toStdString();
    ASSERT_FALSE((*alone)[0].empty());
    ASSERT_FALSE((*alone)[1].empty());
    // The windows may finish in either order, but their words have to come back in the order of
    // the file.
    EXPECT_LT((*alone)[0].back().end, (*alone)[1].front().start);
    EXPECT_GT((*alone)[1].back().end, 30.0) << "the second window's words are timed in the file";

    // The runs borrow `lines` by reference. That holds because futures from std::async wait for
    // their task when destroyed, and these are destroyed before `lines` even if an assertion
    // leaves the test early.
    std::vector<std::future<Result<std::vector<Utterance>>>> runs;
    for (int i = 0; i < 3; ++i)
        runs.push_back(std::async(std::launch::async, [&] { return transcribeFile(lines.memo, "en_US", nullptr, modelFolder()); }));
    for (auto &run : runs) {
        auto together = run.get();
        ASSERT_TRUE(together);
        // Each run must give exactly the first result, times and confidences included as far as
        // the words' own comparison covers them.
        EXPECT_EQ(*together, *alone);
    }
    // No load at all is fine too, as when an earlier test has left the model in memory.
    EXPECT_LE(modelLoads() - loadsBefore, 1) << "the model is loaded once, not once a file";

    // The windows heard at once are shared by every memo: one that finds a single place free is
    // heard a window at a time, and one that finds none waits its turn; the words stay the same.
    SharedAllowance &places = windowsHeardAtOnce();
    // What follows counts on a known number of free places. One still held from before would leave
    // none free after the next line, where the test wants exactly one.
    ASSERT_EQ(places.freeNow(), places.places()) << "the memos above gave every place back";
    // What take returns is added up in `others`, so that all of it can go back in one call later.
    std::int64_t others = places.take(places.places() - 1);
    auto oneAtATime = transcribeFile(lines.memo, "en_US", nullptr, modelFolder());
    ASSERT_TRUE(oneAtATime);
    EXPECT_EQ(*oneAtATime, *alone);
    // Takes the last place, so the next memo finds none and has to wait.
    others += places.take(1);
    ASSERT_EQ(places.freeNow(), 0);
    auto waiting = std::async(std::launch::async, [&] { return transcribeFile(lines.memo, "en_US", nullptr, modelFolder()); });
    // Waits until the run is really queued. If the places were given back sooner, it could find
    // them free and the test would show nothing about waiting.
    ASSERT_TRUE(test::eventually([&] { return places.waitingNow() == 1; }));
    // This has to come before get(): the run waits for places this test holds, and waiting for its
    // result first would block both for good.
    places.giveBack(others);
    auto afterWaiting = waiting.get();
    ASSERT_TRUE(afterWaiting);
    EXPECT_EQ(*afterWaiting, *alone);
    // The memo that waited has returned its places as well, so nothing is left held for later
    // work.
    EXPECT_EQ(places.freeNow(), places.places());
}

} // namespace
} // namespace vellory::speech
