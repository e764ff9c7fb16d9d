#include "platform/speech/whisper_transcriber.h"

#include <QByteArray>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <tuple>

namespace vellory::speech::whisper {

namespace {

constexpr float kForbidden = -std::numeric_limits<float>::infinity();
constexpr double kSecondsPerTimestamp = 0.02;
constexpr double kSamplesPerSecond = 16000; // the model's rate

// The decoding rules of one step over `logits`, given the tokens chosen so far.
void applyRules(const ml::WhisperModel &model, const std::vector<int> &chosen, std::vector<float> &logits)
{
    const ml::WhisperTokenizer::Marks &marks = model.tokenizer().marks();
    const int vocabulary = int(logits.size()), timestamps = marks.timestampBegin;
    if (chosen.empty()) {
        for (int id : model.generation().suppressedFirst)
            logits[size_t(id)] = kForbidden;
    }
    for (int id : model.generation().suppressed)
        logits[size_t(id)] = kForbidden;
    logits[size_t(marks.noTimestamps)] = kForbidden;

    const bool lastWasTimestamp = !chosen.empty() && chosen.back() >= timestamps;
    const bool penultimateWasTimestamp = chosen.size() < 2 || chosen[chosen.size() - 2] >= timestamps;
    if (lastWasTimestamp) {
        if (penultimateWasTimestamp) // a pair is complete: text (or the end) comes next
            std::fill(logits.begin() + timestamps, logits.end(), kForbidden);
        else // a segment's closing timestamp or the end
            std::fill(logits.begin(), logits.begin() + marks.endOfText, kForbidden);
    }
    int lastTimestamp = -1;
    for (int id : chosen) {
        if (id >= timestamps)
            lastTimestamp = id;
    }
    if (lastTimestamp >= 0) {
        // Never back in time, and a closed segment's end is not repeated as a new start.
        const int lowest = lastWasTimestamp && !penultimateWasTimestamp ? lastTimestamp : lastTimestamp + 1;
        std::fill(logits.begin() + timestamps, logits.begin() + std::min(lowest, vocabulary), kForbidden);
    }
    if (chosen.empty()) {
        std::fill(logits.begin(), logits.begin() + timestamps, kForbidden);
        const int lastAllowed = timestamps + model.generation().maxInitialTimestamp;
        if (lastAllowed + 1 < vocabulary)
            std::fill(logits.begin() + lastAllowed + 1, logits.end(), kForbidden);
    }

    // Timestamps together likelier than any single text token: a timestamp it is.
    const float top = *std::max_element(logits.begin(), logits.end());
    if (top == kForbidden)
        return;
    double sum = 0;
    for (float v : logits)
        sum += std::exp(double(v - top));
    const double logSum = std::log(sum);
    double timestampSum = 0;
    for (int i = timestamps; i < vocabulary; ++i)
        timestampSum += std::exp(double(logits[size_t(i)] - top));
    const float bestText = *std::max_element(logits.begin(), logits.begin() + timestamps);
    if (timestampSum > 0 && std::log(timestampSum) - logSum > double(bestText - top) - logSum)
        std::fill(logits.begin(), logits.begin() + timestamps, kForbidden);
}

// The index of the largest value, and its probability under the softmax of all of them.
std::pair<int, double> likeliest(const std::vector<float> &logits)
{
    const auto best = std::max_element(logits.begin(), logits.end());
    double sum = 0;
    for (float v : logits)
        sum += std::exp(double(v - *best));
    return {int(best - logits.begin()), 1.0 / sum};
}

double probabilityOf(const std::vector<float> &logits, int id)
{
    const float top = *std::max_element(logits.begin(), logits.end());
    double sum = 0;
    for (float v : logits)
        sum += std::exp(double(v - top));
    return std::exp(double(logits[size_t(id)] - top)) / sum;
}

bool startsWord(const QByteArray &bytes)
{
    return bytes.startsWith(' ');
}

// Only punctuation: kept with the word before it.
bool isPunctuation(const QByteArray &bytes)
{
    return !bytes.isEmpty() && std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return std::ispunct(static_cast<unsigned char>(c)) != 0;
    });
}

struct PendingWord
{
    QByteArray text;
    double probabilitySum = 0;
    int tokens = 0;
    int firstText = -1; // index of its first token among the window's text tokens
    int lastText = -1;
    double confidence = 0; // as heard (heldConfidences)
};

// The word's letters and digits, lower case: "Baby," and "baby" are one word.
QString plainWord(const QByteArray &text)
{
    QString out;
    for (QChar c : QString::fromUtf8(text).toLower())
        if (c.isLetterOrNumber())
            out.append(c);
    return out;
}

// Words in a row that, written again, are a copy: fewer (two) are common in speech ("of the").
constexpr size_t kCopiedRun = 3;
// The longest phrase the model goes round on sound it cannot read ("baby", "go by", "I'm not
// gonna run", "I'll be glad you love me"): a copy comes at most this many words after what it
// repeats. A sung line sung again is longer, and is heard again rather than copied.
constexpr size_t kLoopedPhrase = 6;

// How well each word of a window was heard: the mean probability of its tokens, but a word the
// model wrote again (in a run of three words or more that repeats a run at most kLoopedPhrase
// words before) no better than the run it repeats held, which is as well as its least likely
// word. Once a phrase is written
// the model copies it from its own text with tokens far likelier than the audio gave the first
// time; on a vowel sung on, the first time is a guess ("I'm not gonna run", each word under
// 0.25; "And then that's it", one word of four at 0.76) and the copies look sure (above 0.9).
// A line heard the first time keeps its copies.
std::vector<double> heldConfidences(const std::vector<PendingWord> &words)
{
    std::vector<double> held;
    std::vector<QString> plain;
    for (const PendingWord &w : words) {
        held.push_back(std::clamp(w.probabilitySum / std::max(w.tokens, 1), 0.0, 1.0));
        plain.push_back(plainWord(w.text));
    }
    std::vector<size_t> lettered; // words without a letter or digit are in no run
    for (size_t i = 0; i < words.size(); ++i)
        if (!plain[i].isEmpty())
            lettered.push_back(i);
    const size_t n = lettered.size();
    // Whether the run of kCopiedRun words from `from` repeats the one from `earlier`.
    const auto repeats = [&](size_t from, size_t earlier) {
        for (size_t k = 0; k < kCopiedRun; ++k)
            if (plain[lettered[from + k]] != plain[lettered[earlier + k]])
                return false;
        return true;
    };
    const auto runHeld = [&](size_t from) {
        double least = 1;
        for (size_t k = 0; k < kCopiedRun; ++k)
            least = std::min(least, held[lettered[from + k]]);
        return least;
    };
    for (size_t i = 1; i < n; ++i) {
        // Of the earlier runs this word repeats (at each place in a run), the best heard.
        std::optional<double> best;
        for (size_t at = 0; at < kCopiedRun && at <= i; ++at) {
            const size_t from = i - at;
            if (from + kCopiedRun > n)
                continue;
            for (size_t earlier = from > kLoopedPhrase ? from - kLoopedPhrase : 0; earlier < from; ++earlier)
                if (repeats(from, earlier))
                    best = std::max(best.value_or(0.0), runHeld(earlier));
        }
        if (best)
            held[lettered[i]] = std::min(held[lettered[i]], *best);
    }
    return held;
}

// The probability a word needs to count as heard: that of the words a line keeps.
constexpr double kHeldWord = 0.35;
// A window with fewer heard words than this share of its words is made up as a whole: the few
// that pass are islands in a phrase the model wrote itself ("it all" of "Eat it all, baby, baby,
// baby…", where no "baby" holds).
constexpr double kHeldShare = 1.0 / 3;
// Nor is a window in which a single word holds heard: for sound it cannot read the model writes
// a word of its own ("you", "Bye!", the "you" of "Thank you."), and one word sings no line.
constexpr int kHeldWords = 2;

// How unlike a heard word a timed word is: unlikely, or far shorter or longer than words are said.
double oddness(const RecognisedWord &word)
{
    const double seconds = word.end - word.start;
    double score = word.confidence < 0.15 ? 1.0 : 0.0;
    if (seconds < 0.133)
        score += (0.133 - seconds) * 15;
    if (seconds > 2.0)
        score += seconds - 2.0;
    return score;
}

bool hasLetterOrDigit(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// A segment made up rather than heard: its first words (up to eight) together are odd.
bool madeUp(Utterance::const_iterator first, Utterance::const_iterator last)
{
    double score = 0;
    int counted = 0;
    for (auto it = first; it != last && counted < 8; ++it) {
        if (!hasLetterOrDigit(it->text))
            continue;
        score += oddness(*it);
        ++counted;
    }
    return counted == 0 || score >= 3 || score + 0.01 >= counted;
}

void timeSegment(std::vector<PendingWord> &words, double start, double end, Utterance &out,
                 const std::vector<double> &textTimes, double offset, double seconds)
{
    const size_t segmentStart = out.size();
    qsizetype characters = 0;
    std::vector<QString> texts;
    for (const PendingWord &w : words) {
        texts.push_back(QString::fromUtf8(w.text).trimmed());
        characters += std::max<qsizetype>(texts.back().size(), 1);
    }
    end = std::max(end, start);
    qsizetype before = 0;
    std::vector<size_t> aligned; // the pending word of each word put out
    for (size_t i = 0; i < words.size(); ++i) {
        const qsizetype length = std::max<qsizetype>(texts[i].size(), 1);
        const double from = start + (end - start) * double(before) / double(characters);
        before += length;
        const double to = start + (end - start) * double(before) / double(characters);
        if (texts[i].isEmpty())
            continue;
        out.push_back({texts[i], from, to, words[i].confidence});
        aligned.push_back(i);
    }
    // Judged made up by the segment's even share of its time: where the aligned times of
    // words the model made up fall says little.
    if (madeUp(out.begin() + ptrdiff_t(segmentStart), out.end())) {
        out.resize(segmentStart);
    } else {
        for (size_t k = 0; k < aligned.size(); ++k) {
            const PendingWord &w = words[aligned[k]];
            const size_t first = size_t(w.firstText), after = size_t(w.lastText) + 1;
            if (after >= textTimes.size())
                continue;
            RecognisedWord &word = out[segmentStart + k];
            word.start = offset + std::min(textTimes[first], seconds);
            word.end = offset + std::min(std::max(textTimes[after], textTimes[first]), seconds);
            // A segment's last word ends by the segment's closing timestamp, not where the next
            // segment's first word begins.
            if (end > word.start)
                word.end = std::min(word.end, end);
            // Nor does its first word start after the segment's opening timestamp: across a
            // pause the alignment lets the word before run on into it.
            if (k == 0 && segmentStart > 0 && start < word.start)
                word.start = std::max(start, out[segmentStart - 1].end);
        }
    }
    words.clear();
}

// The cheapest path through `cost` (rows × columns) from its first cell to its last, moving
// down, right or both: for each row, the first column the path reaches it at.
std::vector<int> firstColumns(const std::vector<float> &cost, int rows, int columns)
{
    const float inf = std::numeric_limits<float>::infinity();
    const size_t stride = size_t(columns) + 1;
    std::vector<float> total((size_t(rows) + 1) * stride, inf);
    std::vector<uint8_t> step((size_t(rows) + 1) * stride, 0);
    total[0] = 0;
    for (int j = 1; j <= columns; ++j) {
        for (int i = 1; i <= rows; ++i) {
            const float diagonal = total[size_t(i - 1) * stride + size_t(j - 1)];
            const float up = total[size_t(i - 1) * stride + size_t(j)];
            const float left = total[size_t(i) * stride + size_t(j - 1)];
            float best;
            uint8_t how;
            if (diagonal < up && diagonal < left)
                best = diagonal, how = 0;
            else if (up < diagonal && up < left)
                best = up, how = 1;
            else
                best = left, how = 2;
            total[size_t(i) * stride + size_t(j)] = cost[size_t(i - 1) * size_t(columns) + size_t(j - 1)] + best;
            step[size_t(i) * stride + size_t(j)] = how;
        }
    }
    std::vector<int> first(size_t(rows), 0);
    int i = rows, j = columns;
    while (i > 0 || j > 0) {
        if (i > 0 && j > 0)
            first[size_t(i - 1)] = j - 1; // the last one written on the way back is the first
        const uint8_t how = i == 0 ? 2 : j == 0 ? 1 : step[size_t(i) * stride + size_t(j)];
        if (how == 0)
            --i, --j;
        else if (how == 1)
            --i;
        else
            --j;
    }
    return first;
}

// Where each text token of `tokens` begins (and where the text ends): the alignment heads'
// cross-attention over the window's audio frames, each head's weights standardised over the
// tokens and smoothed by a median of seven frames, averaged, and the cheapest monotonic path
// of tokens through frames.
std::vector<double> alignText(const ml::WhisperModel &model, ml::WhisperModel::Decoder &decoder,
                              const std::vector<int> &tokens, size_t samples)
{
    const ml::WhisperTokenizer::Marks &marks = model.tokenizer().marks();
    const ml::WhisperConfig &config = model.config();
    std::vector<int> sequence{marks.startOfTranscript, marks.english, marks.transcribe, marks.noTimestamps};
    const size_t lead = sequence.size() - 1; // the row that predicts the first text token
    for (int id : tokens)
        if (model.tokenizer().isText(id))
            sequence.push_back(id);
    const int texts = int(sequence.size() - lead - 1);
    sequence.push_back(marks.endOfText);
    if (model.generation().alignmentHeads.empty() || texts == 0 || int(sequence.size()) > config.targetPositions)
        return {};
    const int frames = std::clamp(int(samples / 320), 1, config.sourcePositions); // 50 frames a second
    std::vector<std::vector<float>> weights;
    std::vector<float> logits;
    decoder.rewind();
    if (!decoder.feed(sequence, logits, &weights))
        return {};
    const int allRows = int(sequence.size()), rows = texts + 1;
    std::vector<float> matrix(size_t(rows) * size_t(frames), 0.0f);
    std::vector<float> head(size_t(allRows) * size_t(frames)), window;
    for (const std::vector<float> &w : weights) {
        // The weights over the audio's frames only, each row summing to one again.
        for (int r = 0; r < allRows; ++r) {
            const float *in = w.data() + size_t(r) * size_t(config.sourcePositions);
            double sum = 0;
            for (int f = 0; f < frames; ++f)
                sum += in[f];
            for (int f = 0; f < frames; ++f)
                head[size_t(r) * size_t(frames) + size_t(f)] = sum > 0 ? float(in[f] / sum) : 0.0f;
        }
        for (int f = 0; f < frames; ++f) {
            double mean = 0, square = 0;
            for (int r = 0; r < allRows; ++r)
                mean += head[size_t(r) * size_t(frames) + size_t(f)];
            mean /= allRows;
            for (int r = 0; r < allRows; ++r) {
                const double d = head[size_t(r) * size_t(frames) + size_t(f)] - mean;
                square += d * d;
            }
            const double deviation = std::sqrt(square / allRows);
            for (int r = 0; r < allRows; ++r) {
                float &v = head[size_t(r) * size_t(frames) + size_t(f)];
                v = deviation > 0 ? float((v - mean) / deviation) : 0.0f;
            }
        }
        for (int r = 0; r < rows; ++r) {
            const float *in = head.data() + (lead + size_t(r)) * size_t(frames);
            for (int f = 0; f < frames; ++f) {
                window.clear();
                for (int k = f - 3; k <= f + 3; ++k) { // mirrored at the ends
                    int at = k < 0 ? -k : k >= frames ? 2 * (frames - 1) - k : k;
                    window.push_back(in[std::clamp(at, 0, frames - 1)]);
                }
                std::nth_element(window.begin(), window.begin() + 3, window.end());
                matrix[size_t(r) * size_t(frames) + size_t(f)] += window[3] / float(weights.size());
            }
        }
    }
    for (float &v : matrix)
        v = -v;
    std::vector<double> times;
    for (int column : firstColumns(matrix, rows, frames))
        times.push_back(column / 50.0);
    return times;
}

// The reference decoding's judgements of a window: no speech when the no-speech mark is likelier
// than 0.6 while the tokens average under -1 in log probability; text that compresses by more
// than 2.4 times repeats itself: one that keeps doing so as it grows is a loop.
constexpr double kNoSpeechAbove = 0.6;
constexpr double kLogProbabilityBelow = -1.0;
constexpr double kCompressionAbove = 2.4;
constexpr double kTemperatures[] = {0.0, 0.2, 0.4, 0.6, 0.8, 1.0};
// The most tokens a full window of singing gives (see loopCheckFrom).
constexpr int kLoopCheckFrom = 128;
constexpr int kLoopCheckEvery = 8;

double compressionRatio(const QByteArray &utf8)
{
    if (utf8.isEmpty())
        return 0;
    // qCompress puts a four-byte length before the zlib stream.
    const qsizetype compressed = qCompress(utf8).size() - 4;
    return compressed <= 0 ? 0 : double(utf8.size()) / double(compressed);
}

double compressionRatio(const ml::WhisperModel &model, const std::vector<int> &tokens)
{
    return compressionRatio(model.tokenizer().text(tokens).toUtf8());
}

// Words that go round a phrase of three words or fewer: four words or more, at most three of
// them different and each of those said twice on average ("I'm leaving I'm leaving"). A
// sung line repeated is not this: its phrase is longer.
bool circlesAPhrase(const ml::WhisperModel &model, const std::vector<int> &tokens)
{
    QStringList words;
    for (const QString &word : model.tokenizer().text(tokens).toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QString letters;
        for (QChar c : word)
            if (c.isLetterOrNumber())
                letters.append(c);
        if (!letters.isEmpty())
            words.append(letters);
    }
    const qsizetype distinct = QSet<QString>(words.begin(), words.end()).size();
    return words.size() >= 4 && distinct <= 3 && distinct * 2 <= words.size();
}

// One token drawn from the softmax of logits / temperature; `uniform` in [0, 1).
int drawn(const std::vector<float> &logits, double temperature, double uniform)
{
    const float top = *std::max_element(logits.begin(), logits.end());
    double sum = 0;
    for (float v : logits)
        sum += std::exp(double(v - top) / temperature);
    double at = uniform * sum;
    int last = 0;
    for (size_t i = 0; i < logits.size(); ++i) {
        if (logits[i] == kForbidden)
            continue;
        last = int(i);
        at -= std::exp(double(logits[i] - top) / temperature);
        if (at < 0)
            return int(i);
    }
    return last;
}

// The tokens a window's audio can give at most, words and timestamps: past them a decoding whose
// text compresses past the limit is a loop, cut off there rather than run on to the window's last
// position. As many as a window of singing gives for a full window, fewer for a short one.
int loopCheckFrom(size_t samples)
{
    const double seconds = double(samples) / kSamplesPerSecond;
    return std::clamp(int(std::lround(24 + 6 * seconds)), 32, kLoopCheckFrom);
}

// One decoding of a window at one temperature, a step at a time: greedy at temperature 0, else
// drawn, seeded by the temperature so the same window always gives the same text.
class Try
{
public:
    Try(double temperature, int loopFrom)
        : m_temperature(temperature), m_random(std::uint64_t(std::lround(temperature * 1000)) + 1), m_loopFrom(loopFrom)
    {
    }

    // Chooses the next token from `logits` (those after the tokens so far): the token to feed,
    // or nothing when the text is over.
    std::optional<int> step(const ml::WhisperModel &model, std::vector<float> &logits)
    {
        applyRules(model, m_text.tokens, logits);
        int token;
        double probability;
        if (m_temperature > 0) {
            token = drawn(logits, m_temperature, m_uniform(m_random));
            probability = probabilityOf(logits, token);
        } else {
            std::tie(token, probability) = likeliest(logits);
        }
        m_logProbabilitySum += std::log(std::max(probability, 1e-30));
        if (token == model.tokenizer().marks().endOfText)
            return std::nullopt;
        m_text.tokens.push_back(token);
        m_text.probabilities.push_back(float(probability));
        const int n = int(m_text.tokens.size());
        if (n >= m_loopFrom && n % kLoopCheckEvery == 0 && compressionRatio(model, m_text.tokens) > kCompressionAbove) {
            m_text.repeating = true;
            return std::nullopt;
        }
        return token;
    }

    WindowText finished()
    {
        m_text.averageLogProbability = m_logProbabilitySum / double(m_text.tokens.size() + 1);
        m_text.temperature = m_temperature;
        return std::move(m_text);
    }

private:
    double m_temperature;
    std::mt19937_64 m_random;
    std::uniform_real_distribution<double> m_uniform{0.0, 1.0};
    int m_loopFrom;
    WindowText m_text;
    double m_logProbabilitySum = 0;
};

struct OpenWindow
{
    size_t samples = 0;
    std::unique_ptr<ml::WhisperModel::Decoder> decoder;
    std::vector<float> afterPrompt;
    double noSpeech = 0;
    std::optional<WindowText> kept;
    int triesGoingRound = 0;
    bool settled = false;
};

} // namespace

WindowText decodeWindow(const ml::WhisperModel &model, const float *samples, size_t count, int threads)
{
    const WindowAudio audio{samples, count};
    return std::move(decodeWindows(model, std::span(&audio, 1), nullptr, threads).front());
}

std::vector<WindowText> decodeWindows(const ml::WhisperModel &model, std::span<const WindowAudio> audio,
                                      const std::atomic<bool> *stop, int threads)
{
    const ml::WhisperTokenizer::Marks &marks = model.tokenizer().marks();
    const auto stopped = [stop] { return stop && stop->load(); };
    std::vector<OpenWindow> windows(audio.size());
    for (size_t w = 0; w < audio.size() && !stopped(); ++w) {
        OpenWindow &window = windows[w];
        window.samples = audio[w].count;
        const std::vector<float> encoded = model.encode(model.features().compute(audio[w].samples, audio[w].count), threads);
        window.decoder = std::make_unique<ml::WhisperModel::Decoder>(model, encoded, threads);
        const int start = marks.startOfTranscript;
        window.decoder->feed(std::span(&start, 1), window.afterPrompt);
        window.noSpeech = probabilityOf(window.afterPrompt, marks.noSpeech);
        const int task[] = {marks.english, marks.transcribe};
        window.decoder->feed(task, window.afterPrompt);
    }
    if (stopped())
        return std::vector<WindowText>(audio.size());

    for (double temperature : kTemperatures) {
        std::vector<size_t> open; // the windows tried at this temperature
        for (size_t w = 0; w < windows.size(); ++w)
            if (!windows[w].settled)
                open.push_back(w);
        if (open.empty() || stopped())
            break;
        std::vector<Try> tries;
        std::vector<std::vector<float>> logits;
        for (size_t w : open) {
            OpenWindow &window = windows[w];
            if (temperature > 0) { // the prompt again from the start: only its keys and values were kept
                window.decoder->rewind();
                const int prompt[] = {marks.startOfTranscript, marks.english, marks.transcribe};
                std::vector<float> unused;
                window.decoder->feed(prompt, unused);
            }
            tries.emplace_back(temperature, loopCheckFrom(window.samples));
            logits.push_back(window.afterPrompt);
        }
        // Every window still decoding takes its step together with the others.
        std::vector<size_t> decoding(open.size());
        for (size_t i = 0; i < open.size(); ++i)
            decoding[i] = i;
        while (!decoding.empty() && !stopped()) {
            std::vector<size_t> next;
            std::vector<ml::WhisperModel::Decoder *> decoders;
            std::vector<int> tokens;
            std::vector<std::vector<float> *> outs;
            for (size_t i : decoding) {
                const std::optional<int> token = tries[i].step(model, logits[i]);
                ml::WhisperModel::Decoder &decoder = *windows[open[i]].decoder;
                if (!token || decoder.position() >= model.config().targetPositions)
                    continue;
                next.push_back(i);
                decoders.push_back(&decoder);
                tokens.push_back(*token);
                outs.push_back(&logits[i]);
            }
            if (!decoders.empty())
                ml::WhisperModel::Decoder::feedTogether(decoders, tokens, outs);
            decoding = std::move(next);
        }
        for (size_t i = 0; i < open.size(); ++i) {
            OpenWindow &window = windows[open[i]];
            WindowText text = tries[i].finished();
            text.noSpeechProbability = window.noSpeech;
            text.repeating = text.repeating || circlesAPhrase(model, text.tokens);
            window.triesGoingRound += text.repeating ? 1 : 0;
            // Likely no speech is not tried again: the window gives nothing whatever the temperature.
            const bool silent = window.noSpeech > kNoSpeechAbove;
            // A sung line repeated compresses well too, and is heard no better at a higher
            // temperature: only a loop or a short phrase going round is tried again.
            const bool good = !text.repeating && text.averageLogProbability >= kLogProbabilityBelow;
            // Of tries that all fail, the likeliest one that does not repeat itself stands.
            std::optional<WindowText> &kept = window.kept;
            if (!kept || (kept->repeating && !text.repeating)
                || (kept->repeating == text.repeating && text.averageLogProbability > kept->averageLogProbability))
                kept = std::move(text);
            window.settled = silent || good;
        }
    }
    std::vector<WindowText> texts;
    for (size_t w = 0; w < windows.size(); ++w) {
        if (stopped() || !windows[w].kept) {
            texts.emplace_back();
            continue;
        }
        WindowText text = std::move(*windows[w].kept);
        text.triesGoingRound = windows[w].triesGoingRound;
        text.textTimes = alignText(model, *windows[w].decoder, text.tokens, audio[w].count);
        texts.push_back(std::move(text));
    }
    return texts;
}

bool holdsSpeech(const ml::WhisperModel &model, const WindowText &text)
{
    if (text.noSpeechProbability > kNoSpeechAbove && text.averageLogProbability < kLogProbabilityBelow)
        return false;
    // A vowel sung, hummed or breathed on: the likeliest readings hold it on ("Beeee-e-e", "oh,
    // oh, oh") and the one drawn that does not ("baby, baby") is made up. A line with words that
    // no try reads well goes round at one temperature at most; a held sound at two or more.
    if (text.averageLogProbability < kLogProbabilityBelow && text.triesGoingRound >= 2)
        return false;
    if (model.tokenizer().text(text.tokens).trimmed().isEmpty())
        return false;
    return !text.repeating && !circlesAPhrase(model, text.tokens);
}

std::optional<double> closedUntil(const ml::WhisperModel &model, const WindowText &text)
{
    const ml::WhisperTokenizer &tokenizer = model.tokenizer();
    int timestamps = 0;
    for (int id : text.tokens)
        timestamps += tokenizer.isTimestamp(id) ? 1 : 0;
    // Timestamps come in pairs around each segment: an odd count leaves the last one open.
    if (text.tokens.empty() || !tokenizer.isTimestamp(text.tokens.back()) || timestamps % 2 != 0)
        return std::nullopt;
    return (text.tokens.back() - tokenizer.marks().timestampBegin) * kSecondsPerTimestamp;
}

namespace {

// Walks a window's text as wordsOf reads it: its words, gathered segment by segment, each
// segment handed to `close` with its start and end in seconds from the window's start. Text
// before any timestamp starts where `lastEnd` says the words put out so far end.
template <typename Close, typename LastEnd>
void walkSegments(const ml::WhisperModel &model, const WindowText &text, double seconds, Close close, LastEnd lastEnd)
{
    const ml::WhisperTokenizer &tokenizer = model.tokenizer();
    std::vector<PendingWord> words;
    std::optional<double> segmentStart;
    int textIndex = -1;
    for (size_t i = 0; i < text.tokens.size(); ++i) {
        const int id = text.tokens[i];
        if (tokenizer.isTimestamp(id)) {
            const double at = (id - tokenizer.marks().timestampBegin) * kSecondsPerTimestamp;
            if (segmentStart && !words.empty())
                close(words, *segmentStart, std::min(at, seconds)), segmentStart.reset();
            else
                segmentStart = std::min(at, seconds);
            continue;
        }
        if (!tokenizer.isText(id))
            continue;
        ++textIndex;
        const QByteArray &bytes = tokenizer.bytes(id);
        if (bytes.isEmpty())
            continue;
        if (!segmentStart)
            segmentStart = lastEnd();
        if (words.empty() || (startsWord(bytes) && !isPunctuation(bytes.mid(1))))
            words.push_back({});
        if (words.back().firstText < 0)
            words.back().firstText = textIndex;
        words.back().lastText = textIndex;
        words.back().text.append(bytes);
        words.back().probabilitySum += text.probabilities[i];
        words.back().tokens += 1;
    }
    if (!words.empty())
        close(words, segmentStart.value_or(0), seconds);
}

} // namespace

namespace {

// The words of a window's text, every segment's in a row (their times unread): copies are judged
// across the whole window, whatever segment they fall in.
std::vector<PendingWord> allWords(const ml::WhisperModel &model, const WindowText &text)
{
    std::vector<PendingWord> all;
    walkSegments(
        model, text, 0.0,
        [&all](std::vector<PendingWord> &words, double, double) {
            all.insert(all.end(), words.begin(), words.end());
            words.clear();
        },
        [] { return 0.0; });
    return all;
}

} // namespace

Utterance wordsOf(const ml::WhisperModel &model, const WindowText &text, double offsetSeconds, double seconds)
{
    const std::vector<PendingWord> all = allWords(model, text);
    const std::vector<double> held = heldConfidences(all);
    int lettered = 0, heard = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (plainWord(all[i].text).isEmpty())
            continue;
        ++lettered;
        heard += held[i] >= kHeldWord ? 1 : 0;
    }
    Utterance out;
    if (heard < kHeldWords || heard < kHeldShare * lettered)
        return out;
    size_t next = 0;
    walkSegments(
        model, text, seconds,
        [&](std::vector<PendingWord> &words, double start, double end) {
            for (PendingWord &w : words)
                w.confidence = held[next++];
            timeSegment(words, offsetSeconds + start, offsetSeconds + end, out, text.textTimes, offsetSeconds, seconds);
        },
        [&] { return out.empty() ? 0.0 : out.back().end - offsetSeconds; });
    return out;
}

} // namespace vellory::speech::whisper
