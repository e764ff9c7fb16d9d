// The sound scores of the words the words stage would keep without its check against the sound,
// to measure where the check's threshold lies (tests/judge/words_kept.md): each memo of a set made
// by make_other_voices_set.py (its truth.tsv) heard with the check on but nothing dropped, then
// every window's words scored by the letters model over the stretch of the file that holds them.
// A developer's tool that runs for minutes; not a test.
//
//   words_sound FOLDER --model WHISPER-FOLDER --letters LETTERS-FOLDER [--part tune] [--threads N] --out FILE
//   words_sound --window CLIP --model WHISPER-FOLDER --out JSON
//
// The second writes what the speech model makes of CLIP heard as one window (its text tokens,
// their probabilities and times, the window's judgements), for a test's fixture.
//
// FILE: a line a word (W, file, family, part, sings, window, word, confidence, score, start, and
// what it is to the window's repeats: c a copy, r of a run a copy repeats, - neither) and a line a
// window (U, file, family, part, sings, window, the letters model's own greedy letters, and the
// letter errors over the window's stretch, over its copies' own and over its copies' and the runs
// they repeat; "-" for the last two in a window without a copy).
#include "platform/app_identity.h"
#include "platform/audio/audio_file.h"
#include "platform/letter_edits.h"
#include "platform/ml/letters_model.h"
#include "platform/speech/letters_check.h"
#include "platform/speech/speech_recognizer.h"
#include "platform/speech/whisper_transcriber.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <atomic>
#include <cstdio>
#include <limits>
#include <mutex>
#include <thread>
#include "judge_options.h"

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;

namespace {

using vellory::judge::option;

// What a window's word is to the runs of its text that repeat: a copy (in a run of
// whisper::kCopiedRun words or more that repeats an earlier run of the window, as far as it keeps
// repeating it), of a run a copy repeats and no copy itself, or neither. Words are compared by
// their letters and digits, lower case; a word without any is neither.
enum class Copying : uint8_t { neither, copy, repeated };

std::vector<Copying> copiesOf(const speech::Utterance &words)
{
    std::vector<size_t> lettered;
    std::vector<QString> plain;
    for (size_t i = 0; i < words.size(); ++i) {
        QString p;
        for (QChar c : words[i].text.toLower())
            if (c.isLetterOrNumber())
                p.append(c);
        if (!p.isEmpty()) {
            lettered.push_back(i);
            plain.push_back(p);
        }
    }
    const size_t n = plain.size();
    std::vector<bool> copy(n, false), repeated(n, false);
    for (size_t from = 1; from < n; ++from)
        for (size_t earlier = 0; earlier < from; ++earlier) {
            size_t length = 0;
            while (from + length < n && plain[from + length] == plain[earlier + length])
                ++length;
            if (length < speech::whisper::kCopiedRun)
                continue;
            for (size_t k = 0; k < length; ++k) {
                copy[from + k] = true;
                repeated[earlier + k] = true;
            }
        }
    std::vector<Copying> out(words.size(), Copying::neither);
    for (size_t j = 0; j < n; ++j)
        out[lettered[j]] = copy[j] ? Copying::copy : repeated[j] ? Copying::repeated : Copying::neither;
    return out;
}

// The stretch of `samples` that holds `words` (times from the samples' start), a quarter of a
// second either side, as the words stage reads it.
std::pair<size_t, size_t> stretchOf(const speech::Utterance &words, size_t count)
{
    double from = words.front().start, to = words.front().end;
    for (const speech::RecognisedWord &w : words) {
        from = std::min(from, w.start);
        to = std::max(to, w.end);
    }
    const double rate = ml::LettersModel::kSampleRate;
    const size_t first = size_t(std::clamp((from - 0.25) * rate, 0.0, double(count)));
    const size_t last = size_t(std::clamp((to + 0.25) * rate, double(first), double(count)));
    return {first, last - first};
}

// The letter errors (as letters::letterErrors) of the words marked in `which`: each stretch of
// marked words in a row read by the letters model apart, the edits summed over all their letters.
double letterErrorsOf(const ml::LettersModel &model, const float *samples, size_t count,
                      const speech::Utterance &words, const std::vector<bool> &which)
{
    int edits = 0, said = 0;
    speech::Utterance run;
    QStringList runLetters;
    const auto read = [&] {
        if (run.empty())
            return;
        const QString letters = runLetters.join(QLatin1Char(' '));
        const auto [first, length] = stretchOf(run, count);
        edits += letterEdits(letters, model.greedyText(model.logits(samples + first, length)));
        said += int(letters.size());
        run.clear();
        runLetters.clear();
    };
    for (size_t i = 0; i < words.size(); ++i) {
        QString letters;
        for (QChar c : words[i].text.toLower())
            if (model.letterOf(c) >= 0)
                letters.append(c);
        if (letters.isEmpty()) // a word without letters neither starts nor ends a stretch
            continue;
        if (which[i]) {
            run.push_back(words[i]);
            runLetters.append(letters);
        } else {
            read();
        }
    }
    read();
    return said == 0 ? 0 : double(edits) / double(said);
}

int dumpWindow(const QString &clip, const QString &modelFolder, const QString &outPath)
{
    auto model = ml::WhisperModel::load(modelFolder);
    audio::DecodeRequest request;
    request.sampleRate = speech::kSampleRate;
    const auto samples = audio::readMono(clip, request);
    if (!model || !samples) {
        std::fprintf(stderr, "no model or no clip\n");
        return 1;
    }
    const speech::whisper::WindowText text = speech::whisper::decodeWindow(**model, samples->data(), samples->size());
    QJsonArray tokens, probabilities, times;
    for (int t : text.tokens)
        tokens.append(t);
    for (float p : text.probabilities)
        probabilities.append(double(p));
    for (double t : text.textTimes)
        times.append(t);
    const QJsonObject out{{"text", (*model)->tokenizer().text(text.tokens)},
                          {"tokens", tokens},
                          {"probabilities", probabilities},
                          {"textTimes", times},
                          {"noSpeechProbability", text.noSpeechProbability},
                          {"averageLogProbability", text.averageLogProbability},
                          {"temperature", text.temperature},
                          {"repeating", text.repeating},
                          {"triesGoingRound", text.triesGoingRound}};
    QFile file(outPath);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QJsonDocument(out).toJson());
    std::printf("%s\n", qPrintable(out.value("text").toString()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QString model = option(args, "--model", QString()), lettersFolder = option(args, "--letters", QString()),
                  part = option(args, "--part", "tune"), outPath = option(args, "--out", QString());
    const int threads = option(args, "--threads", "4").toInt();
    if (const QString clip = option(args, "--window", QString()); !clip.isEmpty())
        return dumpWindow(clip, model, outPath);
    if (args.size() != 1 || model.isEmpty() || lettersFolder.isEmpty() || outPath.isEmpty()) {
        std::fprintf(stderr, "usage: words_sound FOLDER --model M --letters L [--part tune] [--threads N] --out FILE\n");
        return 2;
    }
    const QDir folder(args.front());
    QFile truth(folder.filePath("truth.tsv"));
    if (!truth.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no truth.tsv in %s\n", qPrintable(folder.path()));
        return 2;
    }
    std::vector<QStringList> memos;
    for (const QByteArray &row : truth.readAll().split('\n')) {
        const QStringList cells = QString::fromUtf8(row).split('\t');
        if (cells.size() >= 4 && cells[0] != "file" && (part == "all" || cells[2] == part))
            memos.push_back(cells);
    }
    auto letters = ml::LettersModel::load(lettersFolder);
    if (!letters) {
        std::fprintf(stderr, "%s\n", qPrintable(letters.error()));
        return 1;
    }
    QFile out(outPath);
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(outPath));
        return 1;
    }
    std::mutex lock;
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < std::max(1, threads); ++t) {
        pool.emplace_back([&] {
            for (size_t i; (i = next.fetch_add(1)) < memos.size();) {
                const QStringList &memo = memos[i];
                const QString path = folder.filePath(memo[0]);
                const speech::SoundCheck everything{true, lettersFolder, std::numeric_limits<double>::infinity()};
                const auto heard = speech::transcribeFile(path, "en_US", nullptr, model, everything);
                audio::DecodeRequest request;
                request.sampleRate = ml::LettersModel::kSampleRate;
                const auto samples = audio::readMono(path, request);
                if (!heard || !samples) {
                    std::fprintf(stderr, "%s: not heard\n", qPrintable(memo[0]));
                    continue;
                }
                QByteArray lines;
                const QString head = memo.mid(0, 4).join('\t');
                int window = 0;
                for (const speech::Utterance &words : *heard) {
                    if (words.empty())
                        continue;
                    const std::vector<speech::letters::WordSound> sounds =
                        speech::letters::stretchSounds(**letters, samples->data(), samples->size(), words);
                    const std::vector<Copying> marks = copiesOf(words);
                    std::vector<bool> copies, copiesAndRuns;
                    for (Copying c : marks) {
                        copies.push_back(c == Copying::copy);
                        copiesAndRuns.push_back(c != Copying::neither);
                    }
                    const bool copied = std::find(copies.begin(), copies.end(), true) != copies.end();
                    const auto errorsOf = [&](const std::vector<bool> &which) {
                        return copied ? QString::number(letterErrorsOf(**letters, samples->data(),
                                                                                        samples->size(), words, which),
                                                        'f', 4)
                                      : QStringLiteral("-");
                    };
                    double from = words.front().start, to = words.back().end;
                    for (size_t w = 0; w < words.size(); ++w) {
                        const char mark = marks[w] == Copying::copy       ? 'c'
                                          : marks[w] == Copying::repeated ? 'r'
                                                                                           : '-';
                        lines += QStringLiteral("W\t%1\t%2\t%3\t%4\t%5\t%6\t%7\n")
                                     .arg(head)
                                     .arg(window)
                                     .arg(words[w].text.trimmed())
                                     .arg(words[w].confidence, 0, 'f', 4)
                                     .arg(sounds[w].hasLetters ? sounds[w].score : 1.0, 0, 'f', 4)
                                     .arg(words[w].start, 0, 'f', 2)
                                     .arg(QChar::fromLatin1(mark))
                                     .toUtf8();
                        from = std::min(from, words[w].start);
                        to = std::max(to, words[w].end);
                    }
                    const size_t first = size_t(std::clamp((from - 0.25) * 16000, 0.0, double(samples->size())));
                    const size_t last = size_t(std::clamp((to + 0.25) * 16000, double(first), double(samples->size())));
                    lines += QStringLiteral("U\t%1\t%2\t%3\t%4\t%5\t%6\n")
                                 .arg(head)
                                 .arg(window)
                                 .arg((*letters)->greedyText((*letters)->logits(samples->data() + first, last - first)))
                                 .arg(speech::letters::letterErrors(**letters, samples->data(), samples->size(), words),
                                      0, 'f', 4)
                                 .arg(errorsOf(copies), errorsOf(copiesAndRuns))
                                 .toUtf8();
                    ++window;
                }
                if (window == 0)
                    lines += QStringLiteral("U\t%1\t-1\t\n").arg(head).toUtf8();
                std::lock_guard guard(lock);
                out.write(lines);
                out.flush();
                std::fprintf(stderr, "%zu/%zu %s\n", i + 1, memos.size(), qPrintable(memo[0]));
            }
        });
    }
    for (std::thread &t : pool)
        t.join();
    return 0;
}
