// The recogniser's search settings measured on talk memos with known words (espeak-ng voices
// of four sets, alone and over a quiet guitar, lines spoken by its Klatt voices at a singer's
// pace, and realistic sung memos): the word error rate, over all and by part, and the
// processor seconds the words take, per setting, as a table (tests/judge/word_settings.md). A developer's tool
// that runs for minutes; not a test. --threads N hears N memos at once (4 unless told);
// --settings 1,4 only the rows given (and the old settings').
#include "fixtures/audio_fixtures.h"
#include "fixtures/musical_fixtures.h"
#include "fixtures/realistic_memos.h"
#include "platform/app_identity.h"
#include "platform/speech/speech_recognizer.h"
#include "support/word_errors.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;

namespace {

struct Setting
{
    const char *name;
    speech::DecoderSettings settings;
};

struct Sample
{
    QString path;
    QStringList truth;
    int part = 0; // index into kParts
};

// The parts of the set, each with an error rate of its own in the table.
const char *const kParts[] = {"talk", "spoken lines", "joined", "sung"};

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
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
                    samples.push_back({memo->path, test::wordsOf(memo->text), 0});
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
            samples.push_back({path, test::wordsOf(spec.text), 1});
    }
    // Four memos at a time joined with 1.5 s of quiet between them: memos of several utterances,
    // where what the decoder carries from one utterance to the next could show.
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
            samples.push_back({path, truth, 2});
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
                samples.push_back({memo->path, test::wordsOf(memo->text), 3});
        }
    }
    return samples;
}

struct Heard
{
    int errors = 0;
    int heard = 0;
    double seconds = 0;
    QStringList said;
    int utterances = 0;
};

Heard hear(const Sample &s, const speech::DecoderSettings &settings)
{
    Heard h;
    const double began = threadSeconds();
    const auto heard = speech::transcribeFile(s.path, QStringLiteral("en_US"), nullptr, speech::defaultModelRoot(), settings);
    h.seconds = threadSeconds() - began;
    QStringList said;
    if (heard)
        for (const speech::Utterance &u : *heard)
            for (const speech::RecognisedWord &w : u)
                said.append(w.text.toLower());
    h.errors = test::wordErrors(s.truth, said);
    h.heard = int(said.size());
    h.said = said;
    h.utterances = heard ? int(heard->size()) : 0;
    return h;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int threads = 4;
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--threads")); at > 0 && at + 1 < args.size())
        threads = std::max(1, args[at + 1].toInt());

    using speech::DecoderSettings;
    const DecoderSettings old; // the settings words were first heard with
    auto with = [&](auto change) {
        DecoderSettings s = old;
        change(s);
        return s;
    };
    auto ds2 = [](DecoderSettings &s) { s.frameStep = 2; };
    auto noLookahead = [](DecoderSettings &s) { s.lookahead = 0; };
    auto beams40 = [](DecoderSettings &s) { s.beam = 1e-40; s.wordBeam = 1e-24; };
    auto wpf3 = [](DecoderSettings &s) { s.maxWordsPerFrame = 3; };
    auto all = [&](auto... changes) { return with([&](DecoderSettings &s) { (changes(s), ...); }); };
    const std::vector<Setting> settings = {
        {"old settings", old},
        {"frames every 2nd (-ds 2)", all(ds2)},
        {"frames every 3rd (-ds 3)", with([](DecoderSettings &s) { s.frameStep = 3; })},
        {"no lookahead (-pl_window 0)", all(noLookahead)},
        {"-topn 2", with([](DecoderSettings &s) { s.topN = 2; })},
        {"beams 1e-40 / 1e-24", all(beams40)},
        {"beams 1e-30 / 1e-20", with([](DecoderSettings &s) { s.beam = 1e-30; s.wordBeam = 1e-20; })},
        {"-maxhmmpf 1500", with([](DecoderSettings &s) { s.maxModelsPerFrame = 1500; })},
        {"-maxhmmpf 800", with([](DecoderSettings &s) { s.maxModelsPerFrame = 800; })},
        {"-maxwpf 3", all(wpf3)},
        {"beams 1e-40 / 1e-24, -maxwpf 3", all(beams40, wpf3)},
        {"-ds 2, beams 1e-40 / 1e-24", all(ds2, beams40)},
        {"-ds 2, beams 1e-40 / 1e-24, -maxwpf 3", all(ds2, beams40, wpf3)},
        {"-ds 2, no lookahead, beams 1e-40 / 1e-24, -maxwpf 3", all(ds2, noLookahead, beams40, wpf3)},
        {"no lookahead, beams 1e-40 / 1e-24, -maxwpf 3", all(noLookahead, beams40, wpf3)},
        {"-beam 1e-40", with([](DecoderSettings &s) { s.beam = 1e-40; })},
        {"-wbeam 1e-24", with([](DecoderSettings &s) { s.wordBeam = 1e-24; })},
        {"beams 1e-36 / 1e-22", with([](DecoderSettings &s) { s.beam = 1e-36; s.wordBeam = 1e-22; })},
        {"beams 1e-40 / 1e-24, -maxhmmpf 2000", all(beams40, [](DecoderSettings &s) { s.maxModelsPerFrame = 2000; })},
        {"beams 1e-44 / 1e-26, -maxhmmpf 2000",
         with([](DecoderSettings &s) { s.beam = 1e-44; s.wordBeam = 1e-26; s.maxModelsPerFrame = 2000; })},
        {"beams 1e-40 / 1e-24, -topn 3", all(beams40, [](DecoderSettings &s) { s.topN = 3; })},
        {"-beam 1e-46", with([](DecoderSettings &s) { s.beam = 1e-46; })},
        {"-beam 1e-44", with([](DecoderSettings &s) { s.beam = 1e-44; })},
        {"-maxhmmpf 2000", with([](DecoderSettings &s) { s.maxModelsPerFrame = 2000; })},
        {"-maxhmmpf 2500", with([](DecoderSettings &s) { s.maxModelsPerFrame = 2500; })},
        {"-ds 2, -maxwpf 3", all(ds2, wpf3)},
        {"-maxwpf 3, -maxhmmpf 2500", all(wpf3, [](DecoderSettings &s) { s.maxModelsPerFrame = 2500; })},
        {"-maxwpf 4", with([](DecoderSettings &s) { s.maxWordsPerFrame = 4; })},
        {"-maxwpf 3, -maxhmmpf 2500, -beam 1e-46",
         all(wpf3, [](DecoderSettings &s) { s.maxModelsPerFrame = 2500; s.beam = 1e-46; })},
        {"each utterance fresh (nothing carried over)", with([](DecoderSettings &s) { s.freshUtterances = true; })},
        {"the app's settings now", DecoderSettings::chosen()},
        {"-topn 3", with([](DecoderSettings &s) { s.topN = 3; })},
        {"longer lookahead (-pl_window 10)", with([](DecoderSettings &s) { s.lookahead = 10; })},
        {"-maxhmmpf 1000", with([](DecoderSettings &s) { s.maxModelsPerFrame = 1000; })},
        {"-ds 2, -maxhmmpf 1500", all(ds2, [](DecoderSettings &s) { s.maxModelsPerFrame = 1500; })},
        {"-pl_window 10, -maxhmmpf 1500",
         with([](DecoderSettings &s) { s.lookahead = 10; s.maxModelsPerFrame = 1500; })},
        {"-topn 3, -maxhmmpf 1500", with([](DecoderSettings &s) { s.topN = 3; s.maxModelsPerFrame = 1500; })},
    };
    // --settings 5,9 measures only those rows (the old settings, row 0, are always measured first).
    std::vector<Setting> chosen = {settings.front()};
    if (const qsizetype at = args.indexOf(QStringLiteral("--settings")); at > 0 && at + 1 < args.size()) {
        for (const QString &n : args[at + 1].split(','))
            if (const int i = n.toInt(); i > 0 && i < int(settings.size()))
                chosen.push_back(settings[size_t(i)]);
    } else {
        chosen = settings;
    }

    const std::vector<Sample> samples = talkMemos();
    std::fprintf(stderr, "%zu talk memos made\n", samples.size());
    // Each memo is heard with every setting in a row on one thread, the old ones first, so each
    // setting's cost is a ratio to the old settings' measured just before it on the same thread: the
    // machine's drift and load cancel out of the ratios, which are given as medians.
    std::vector<std::vector<Heard>> heard(samples.size(), std::vector<Heard>(chosen.size()));
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (size_t m = next++; m < samples.size(); m = next++) {
                for (size_t i = 0; i < chosen.size(); ++i)
                    heard[m][i] = hear(samples[m], chosen[i].settings);
                std::fprintf(stderr, "memo %zu heard\n", m);
            }
        });
    for (std::thread &t : pool)
        t.join();

    int words = 0;
    for (const Sample &s : samples)
        words += int(s.truth.size());
    auto rateOf = [&](size_t i, int part = -1) {
        int errors = 0, spoken = 0;
        for (size_t m = 0; m < samples.size(); ++m) {
            if (part >= 0 && samples[m].part != part)
                continue;
            errors += heard[m][i].errors;
            spoken += int(samples[m].truth.size());
        }
        return double(errors) / std::max(spoken, 1);
    };
    const double baseRate = rateOf(0);
    int several = 0;
    for (size_t m = 0; m < samples.size(); ++m)
        several += heard[m][0].utterances > 1;
    std::printf("| setting | word error rate | against the old | %s | %s | %s | %s | words heard | memos heard otherwise | processor s | cost against the old (median, range of middle half) |\n",
                kParts[0], kParts[1], kParts[2], kParts[3]);
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (size_t i = 0; i < chosen.size(); ++i) {
        int said = 0, otherwise = 0;
        double seconds = 0;
        std::vector<double> ratios;
        for (size_t m = 0; m < samples.size(); ++m) {
            said += heard[m][i].heard;
            otherwise += heard[m][i].said != heard[m][0].said;
            seconds += heard[m][i].seconds;
            if (heard[m][0].seconds > 0)
                ratios.push_back(heard[m][i].seconds / heard[m][0].seconds);
        }
        std::sort(ratios.begin(), ratios.end());
        const double lo = ratios.empty() ? 0 : ratios[ratios.size() / 4];
        const double hi = ratios.empty() ? 0 : ratios[ratios.size() * 3 / 4];
        const double rate = rateOf(i);
        std::printf("| %s | %.3f | %+.3f | %.3f | %.3f | %.3f | %.3f | %d | %d | %.1f | %.2f× (%.2f–%.2f) |\n", chosen[i].name,
                    rate, rate - baseRate, rateOf(i, 0), rateOf(i, 1), rateOf(i, 2), rateOf(i, 3), said, otherwise,
                    seconds, median(ratios), lo, hi);
    }
    std::printf("\n%zu memos (%d of several utterances), %d words spoken, each heard with every setting in turn on one of "
                "%d threads.\n",
                samples.size(), several, words, threads);
    return 0;
}
