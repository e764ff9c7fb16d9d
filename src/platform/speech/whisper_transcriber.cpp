#include "platform/speech/whisper_transcriber.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vellory::speech::whisper {

namespace {

constexpr float kForbidden = -std::numeric_limits<float>::infinity();
constexpr double kSecondsPerTimestamp = 0.02;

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
};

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

void timeSegment(std::vector<PendingWord> &words, double start, double end, Utterance &out)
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
    for (size_t i = 0; i < words.size(); ++i) {
        const qsizetype length = std::max<qsizetype>(texts[i].size(), 1);
        const double from = start + (end - start) * double(before) / double(characters);
        before += length;
        const double to = start + (end - start) * double(before) / double(characters);
        if (!texts[i].isEmpty())
            out.push_back({texts[i], from, to, std::clamp(words[i].probabilitySum / words[i].tokens, 0.0, 1.0)});
    }
    words.clear();
    if (madeUp(out.begin() + ptrdiff_t(segmentStart), out.end()))
        out.resize(segmentStart);
}

} // namespace

WindowText decodeWindow(const ml::WhisperModel &model, const float *samples, size_t count)
{
    const ml::WhisperTokenizer::Marks &marks = model.tokenizer().marks();
    const std::vector<float> encoded = model.encode(model.features().compute(samples, count));
    ml::WhisperModel::Decoder decoder(model, encoded);
    WindowText text;
    std::vector<float> logits;
    const int start = marks.startOfTranscript;
    decoder.feed(std::span(&start, 1), logits);
    text.noSpeechProbability = probabilityOf(logits, marks.noSpeech);
    const int task[] = {marks.english, marks.transcribe};
    decoder.feed(task, logits);
    double logProbabilitySum = 0;
    for (;;) {
        applyRules(model, text.tokens, logits);
        const auto [token, probability] = likeliest(logits);
        logProbabilitySum += std::log(std::max(probability, 1e-30));
        if (token == marks.endOfText)
            break;
        text.tokens.push_back(token);
        text.probabilities.push_back(float(probability));
        if (!decoder.feed(std::span(&token, 1), logits))
            break;
    }
    text.averageLogProbability = logProbabilitySum / double(text.tokens.size() + 1);
    return text;
}

bool holdsSpeech(const ml::WhisperModel &model, const WindowText &text)
{
    if (text.noSpeechProbability > 0.6 && text.averageLogProbability < -1.0)
        return false;
    const QByteArray utf8 = model.tokenizer().text(text.tokens).toUtf8();
    if (utf8.trimmed().isEmpty())
        return false;
    // qCompress puts a four-byte length before the zlib stream.
    const qsizetype compressed = qCompress(utf8).size() - 4;
    return compressed <= 0 || double(utf8.size()) / double(compressed) <= 2.4;
}

Utterance wordsOf(const ml::WhisperModel &model, const WindowText &text, double offsetSeconds, double seconds)
{
    const ml::WhisperTokenizer &tokenizer = model.tokenizer();
    Utterance out;
    std::vector<PendingWord> words;
    std::optional<double> segmentStart;
    for (size_t i = 0; i < text.tokens.size(); ++i) {
        const int id = text.tokens[i];
        if (tokenizer.isTimestamp(id)) {
            const double at = (id - tokenizer.marks().timestampBegin) * kSecondsPerTimestamp;
            if (segmentStart && !words.empty())
                timeSegment(words, offsetSeconds + *segmentStart, offsetSeconds + std::min(at, seconds), out),
                    segmentStart.reset();
            else
                segmentStart = std::min(at, seconds);
            continue;
        }
        const QByteArray &bytes = tokenizer.bytes(id);
        if (bytes.isEmpty())
            continue;
        if (!segmentStart)
            segmentStart = out.empty() ? 0.0 : out.back().end - offsetSeconds;
        if (words.empty() || (startsWord(bytes) && !isPunctuation(bytes.mid(1))))
            words.push_back({});
        words.back().text.append(bytes);
        words.back().probabilitySum += text.probabilities[i];
        words.back().tokens += 1;
    }
    if (!words.empty())
        timeSegment(words, offsetSeconds + segmentStart.value_or(0), offsetSeconds + seconds, out);
    return out;
}

} // namespace vellory::speech::whisper
