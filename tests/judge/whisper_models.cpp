// The speech models of the hub (tiny, base, small) measured on memos with known words
// (espeak-ng talk of four sets, alone and over a quiet guitar; lines spoken by its Klatt voices
// at a singer's pace, alone and four joined; realistic sung memos, alone and over a guitar or
// a piano): the word error rate by part, the word start error on words said one by one at known
// times, and the processor seconds per audio minute (the whole process's, every window thread
// counted), as a table (tests/judge/whisper_models.md). A developer's tool that runs for
// minutes; not a test. Usage: whisper_models [--threads N] MODEL...  (a repo id the app finds,
// such as openai/whisper-base, or a model folder; N memos at once, 4 unless told).
#include "fixtures/audio_fixtures.h"
#include "fixtures/musical_fixtures.h"
#include "fixtures/realistic_memos.h"
#include "platform/app_identity.h"
#include "platform/ml/hub_models.h"
#include "platform/speech/speech_recognizer.h"
#include "platform/speech/speech_test_support.h"
#include "support/word_errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;

namespace {

struct Sample
{
    QString path;
    QStringList truth;
    int part = 0; // index into kParts
    double seconds = 0;
};

// The parts of the set, each with an error rate of its own in the table.
const char *const kParts[] = {"talk", "talk over guitar", "spoken lines", "joined lines", "sung", "sung over music"};
constexpr int kPartCount = int(std::size(kParts));

double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

std::vector<Sample> talkMemos()
{
    namespace r = fixtures::realistic;
    std::vector<Sample> samples;
    for (r::Set set : {r::Set::Tuned, r::Set::HeldOut, r::Set::Wider, r::Set::Mixed}) {
        for (std::uint32_t seed = 0; seed < 4; ++seed) {
            for (bool overGuitar : {false, true}) {
                r::MemoSpec spec;
                spec.name = QStringLiteral("talk-%1-%2-%3").arg(int(set)).arg(seed).arg(overGuitar);
                spec.set = set;
                spec.voice = r::Voice::Talk;
                spec.seed = seed;
                if (overGuitar) {
                    spec.music = seed % 2 ? r::Music::FingerPicked : r::Music::Strummed;
                    spec.key = {int(seed * 5 % 12), false};
                    spec.voiceDb = 15;
                }
                if (const r::Memo *memo = r::cachedMemo(spec))
                    samples.push_back({memo->path, test::wordsOf(memo->text), overGuitar ? 1 : 0, memo->seconds});
            }
        }
    }
    // Lines a songwriter might sing, spoken by espeak-ng's Klatt voices at a singer's pace, each
    // with half a second of quiet around it, in four voices and speeds.
    const char *const lines[] = {
        "This is a quick idea for the second verse", "I keep on holding on to you",
        "when the night comes I will be there",       "we could go down to the river tonight",
        "I never wanted to leave this town",          "tell me what you want and I will give it",
        "she said goodbye at the end of the street",  "the summer rain is falling on the road",
    };
    const char *const voices[] = {"en-us+klatt", "en-us+klatt3", "en-us+klatt6", "en-us+klatt2"};
    const QString folder = fixtures::freshFolder();
    for (int i = 0; i < 16; ++i) {
        fixtures::SpeechSpec spec;
        spec.text = QString::fromLatin1(lines[i % 8]);
        spec.voice = QString::fromLatin1(voices[(i + i / 8) % 4]);
        spec.wordsPerMinute = 150 + 10 * (i % 2) + 10 * (i / 8);
        const QString raw = QStringLiteral("%1/line%2-raw.wav").arg(folder).arg(i);
        const QString path = QStringLiteral("%1/line%2.wav").arg(folder).arg(i);
        if (!fixtures::writeSpeech(raw, spec))
            continue;
        const auto speech = fixtures::readFixtureAudio(raw);
        if (!speech)
            continue;
        std::vector<float> padded(size_t(0.5 * fixtures::kMusicRate), 0.0f);
        padded.insert(padded.end(), speech->begin(), speech->end());
        padded.resize(padded.size() + size_t(0.5 * fixtures::kMusicRate), 0.0f);
        if (fixtures::writeFixtureWav(path, padded))
            samples.push_back({path, test::wordsOf(spec.text), 2, double(padded.size()) / fixtures::kMusicRate});
    }
    // Four memos at a time joined with 1.5 s of quiet between them: memos of several utterances,
    // heard in one window.
    const size_t single = samples.size();
    for (size_t first = 0; first + 4 <= single; first += 4) {
        std::vector<float> joined;
        QStringList truth;
        for (size_t i = first; i < first + 4; ++i) {
            const auto audio = fixtures::readFixtureAudio(samples[i].path);
            if (!audio)
                continue;
            joined.insert(joined.end(), audio->begin(), audio->end());
            joined.resize(joined.size() + size_t(1.5 * fixtures::kMusicRate), 0.0f);
            truth += samples[i].truth;
        }
        const QString path = QStringLiteral("%1/joined%2.wav").arg(folder).arg(first / 4);
        if (!joined.empty() && fixtures::writeFixtureWav(path, joined))
            samples.push_back({path, truth, 3, double(joined.size()) / fixtures::kMusicRate});
    }
    // Sung memos as the realistic set makes them: espeak-ng singing the words one a note on the
    // line's pitches, plain or with vibrato, alone and over a strummed guitar or a piano, in
    // three of the sets.
    const char *const lyrics[] = {
        "the lights are shining on the water and I am coming home to you tonight",
        "I see the moon above the town and I will wait for you",
        "the slow train is leaving in the morning rain",
        "hold me close and tell me that you never want to go",
    };
    for (r::Set set : {r::Set::Tuned, r::Set::HeldOut, r::Set::Wider}) {
        for (std::uint32_t seed = 0; seed < 4; ++seed) {
            r::MemoSpec spec;
            spec.name = QStringLiteral("sung-%1-%2").arg(int(set)).arg(seed);
            spec.set = set;
            spec.voice = seed % 2 ? r::Voice::Vibrato : r::Voice::Plain;
            spec.seed = seed + 11;
            spec.lyrics = QString::fromLatin1(lyrics[(seed + int(set)) % 4]);
            spec.seconds = 16;
            if (seed >= 2) {
                spec.music = seed == 2 ? r::Music::Strummed : r::Music::Piano;
                spec.key = {int((seed + int(set)) * 7 % 12), false};
                spec.voiceDb = 10;
            }
            if (const r::Memo *memo = r::cachedMemo(spec))
                samples.push_back({memo->path, test::wordsOf(memo->text), seed >= 2 ? 5 : 4, memo->seconds});
        }
    }
    return samples;
}

// Sentences said one word at a time by espeak-ng, 0.12 s apart: each word's start is known.
struct TimedSample
{
    QString path;
    QStringList words;
    std::vector<double> starts;
};

std::vector<TimedSample> timedSentences()
{
    const char *const sentences[] = {"the summer rain is falling on the old road", "hold me close and never let me go",
                                     "I will wait for you down by the water", "the slow train leaves in the morning"};
    const QString folder = fixtures::freshFolder();
    std::vector<TimedSample> samples;
    for (int i = 0; i < int(std::size(sentences)); ++i) {
        TimedSample t;
        std::vector<float> audio(size_t(0.8 * fixtures::kMusicRate), 0.0f);
        for (const QString &word : QString::fromLatin1(sentences[i]).split(' ')) {
            const QString raw = QStringLiteral("%1/w%2-%3.wav").arg(folder).arg(i).arg(word);
            fixtures::SpeechSpec spec;
            spec.text = word;
            spec.voice = i % 2 ? QStringLiteral("en-us+klatt3") : QStringLiteral("en-us");
            if (!fixtures::writeSpeech(raw, spec))
                continue;
            const std::vector<float> said = fixtures::readFixtureAudio(raw).value_or(std::vector<float>{});
            const auto loud = [](float s) { return std::fabs(s) > 0.02f; };
            const auto first = std::find_if(said.begin(), said.end(), loud);
            const auto last = std::find_if(said.rbegin(), said.rend(), loud).base();
            if (first >= last)
                continue;
            t.words.append(word.toLower());
            t.starts.push_back(double(audio.size()) / fixtures::kMusicRate);
            audio.insert(audio.end(), first, last);
            audio.resize(audio.size() + size_t(0.12 * fixtures::kMusicRate), 0.0f);
        }
        audio.resize(audio.size() + size_t(0.5 * fixtures::kMusicRate), 0.0f);
        t.path = QStringLiteral("%1/timed%2.wav").arg(folder).arg(i);
        if (fixtures::writeFixtureWav(t.path, audio))
            samples.push_back(t);
    }
    return samples;
}

struct Heard
{
    int errors = 0;
};

QStringList wordsSaid(const QString &path, const QString &model, std::vector<double> *starts = nullptr)
{
    const auto heard = speech::transcribeFile(path, QStringLiteral("en_US"), nullptr, model);
    QStringList said;
    if (!heard)
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(heard.error()));
    else
        for (const speech::Utterance &u : *heard)
            for (const speech::RecognisedWord &w : u) {
                said.append(speech::testing::plain(w.text));
                if (starts)
                    starts->push_back(w.start);
            }
    return said;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int threads = 4;
    QStringList models;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--threads") && i + 1 < args.size())
            threads = std::max(1, args[++i].toInt());
        else
            models.append(args[i]);
    }
    if (models.isEmpty()) {
        std::fprintf(stderr, "usage: whisper_models [--threads N] MODEL...\n");
        return 2;
    }

    const std::vector<Sample> samples = talkMemos();
    const std::vector<TimedSample> timed = timedSentences();
    double audioSeconds = 0;
    int words = 0;
    for (const Sample &s : samples) {
        audioSeconds += s.seconds;
        words += int(s.truth.size());
    }
    std::fprintf(stderr, "%zu memos made\n", samples.size());

    std::printf("| model | word error rate | %s | %s | %s | %s | %s | %s | word start error (mean, s) | words timed | "
                "processor s per audio minute |\n",
                kParts[0], kParts[1], kParts[2], kParts[3], kParts[4], kParts[5]);
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const QString &named : models) {
        const std::optional<ml::FoundModel> found = QDir(named).exists() ? std::nullopt : ml::findHubModel(named);
        const QString model = found ? found->folder : named;
        // Loaded once before the clock starts: the load is not the words' cost.
        wordsSaid(timed.front().path, model);
        std::vector<Heard> heard(samples.size());
        std::atomic<size_t> next{0};
        const double cpuBefore = processSeconds();
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&] {
                for (size_t m = next++; m < samples.size(); m = next++) {
                    const QStringList said = wordsSaid(samples[m].path, model);
                    heard[m].errors = test::wordErrors(samples[m].truth, said);
                    std::fprintf(stderr, "%s | %s\n", qPrintable(samples[m].truth.join(' ')), qPrintable(said.join(' ')));
                }
            });
        for (std::thread &t : pool)
            t.join();
        const double cpu = processSeconds() - cpuBefore;

        double startError = 0;
        int timedWords = 0, spokenTimed = 0;
        for (const TimedSample &t : timed) {
            std::vector<double> starts;
            const QStringList said = wordsSaid(t.path, model, &starts);
            spokenTimed += int(t.words.size());
            qsizetype from = 0;
            for (qsizetype i = 0; i < t.words.size(); ++i) {
                const qsizetype at = said.indexOf(t.words[i], from);
                if (at < 0)
                    continue;
                startError += std::fabs(starts[size_t(at)] - t.starts[size_t(i)]);
                ++timedWords;
                from = at + 1;
            }
        }
        double rates[kPartCount];
        int errors = 0;
        for (int p = 0; p < kPartCount; ++p) {
            int e = 0, spoken = 0;
            for (size_t m = 0; m < samples.size(); ++m) {
                if (samples[m].part != p)
                    continue;
                e += heard[m].errors;
                spoken += int(samples[m].truth.size());
            }
            rates[p] = double(e) / std::max(spoken, 1);
            errors += e;
        }
        std::printf("| %s | %.3f | %.3f | %.3f | %.3f | %.3f | %.3f | %.3f | %.3f | %d of %d | %.1f |\n",
                    qPrintable(named), double(errors) / std::max(words, 1),
                    rates[0], rates[1], rates[2], rates[3], rates[4], rates[5], startError / std::max(timedWords, 1),
                    timedWords, spokenTimed, cpu / (audioSeconds / 60));
        std::fflush(stdout);
    }
    std::printf("\n%zu memos (%.1f audio minutes), %d words spoken, heard %d at a time.\n", samples.size(),
                audioSeconds / 60, words, threads);
    return 0;
}
