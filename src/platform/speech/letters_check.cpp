/*
 * Checks recognised words against the sound with a letter model. One way aligns the words' letters
 * to the audio frames with a Viterbi search over CTC states and scores each word; the other lets
 * the model read the stretch freely and measures how far that text is from the words. The second
 * way decides whether a window's words are kept when the recogniser's text repeats a run. Word
 * times given to the stretch helpers count from the start of `samples`.
 */
#include "platform/speech/letters_check.h"

#include "platform/letter_edits.h"
#include "platform/speech/whisper_transcriber.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vellory::speech::letters {

namespace {

// Marks a state that no path can reach.
constexpr double kNever = -std::numeric_limits<double>::infinity();

// Each frame's log probabilities (log softmax of its logits).
std::vector<double> logProbabilities(const std::vector<float> &logits, int letters)
{
    std::vector<double> out(logits.size());
    for (size_t f = 0; f + size_t(letters) <= logits.size(); f += size_t(letters)) {
        // The top logit is taken out before exp and added back after the log, so that large logits
        // cannot overflow; two equal logits give log(1/2), about -0.69, each.
        const float top = *std::max_element(logits.begin() + ptrdiff_t(f), logits.begin() + ptrdiff_t(f) + letters);
        double sum = 0;
        for (int k = 0; k < letters; ++k)
            sum += std::exp(double(logits[f + size_t(k)] - top));
        const double logSum = std::log(sum) + top;
        for (int k = 0; k < letters; ++k)
            out[f + size_t(k)] = double(logits[f + size_t(k)]) - logSum;
    }
    return out;
}

} // namespace

// A word's score is the mean, over its frames, of the aligned token's log probability minus the
// frame's best one: 0 when the path agrees with the model's first choice all along, lower the
// worse it fits. Results keep the index of `words`, and a word without a letter known to the model
// stays unscored.
std::vector<WordSound> wordSounds(const ml::LettersModel &model, const std::vector<float> &logits, const QStringList &words)
{
    const int letters = model.config().letters, blank = model.blank();
    const int frames = int(logits.size() / size_t(letters));
    std::vector<WordSound> out(size_t(words.size()));
    // The states: a blank before every letter and after the last; each letter knows its word.
    std::vector<int> tokens, wordOf;
    for (qsizetype w = 0; w < words.size(); ++w) {
        std::vector<int> own;
        for (QChar c : words[w]) {
            const int id = model.letterOf(c);
            if (id >= 0)
                own.push_back(id);
        }
        if (own.empty())
            continue;
        out[size_t(w)].hasLetters = true;
        // A break goes between words that have letters, and -1 marks it as belonging to none:
        // "ab", "c" gives four tokens with owners 0, 0, -1, 1.
        if (!tokens.empty()) {
            tokens.push_back(model.wordBreak());
            wordOf.push_back(-1);
        }
        for (int id : own) {
            tokens.push_back(id);
            wordOf.push_back(int(w));
        }
    }
    if (tokens.empty())
        return out;
    // Four tokens make nine states: even ones are blanks, and odd state s is token s / 2, so state
    // 3 is token 1.
    const int states = 2 * int(tokens.size()) + 1;
    const auto tokenAt = [&](int s) { return s % 2 == 0 ? blank : tokens[size_t(s / 2)]; };
    const std::vector<double> logp = logProbabilities(logits, letters);
    std::vector<double> score(size_t(states), kNever), next(size_t(states), kNever);
    std::vector<int8_t> from(size_t(frames) * size_t(states), 0); // steps back: 0, 1 or 2
    if (frames > 0) {
        // A path may begin in the leading blank or on the first letter.
        score[0] = logp[size_t(blank)];
        if (states > 1)
            score[1] = logp[size_t(tokenAt(1))];
    }
    for (int t = 1; t < frames; ++t) {
        const double *row = logp.data() + size_t(t) * size_t(letters);
        for (int s = 0; s < states; ++s) {
            // Staying in the same state is the starting choice and wins ties.
            double best = score[size_t(s)];
            int8_t step = 0;
            if (s >= 1 && score[size_t(s - 1)] > best)
                best = score[size_t(s - 1)], step = 1;
            // Skips the blank between two tokens, allowed when they differ; a double letter needs
            // its blank, since CTC merges direct repeats into one.
            if (s >= 2 && s % 2 == 1 && tokenAt(s) != tokenAt(s - 2) && score[size_t(s - 2)] > best)
                best = score[size_t(s - 2)], step = 2;
            next[size_t(s)] = best == kNever ? kNever : best + row[tokenAt(s)];
            from[size_t(t) * size_t(states) + size_t(s)] = step;
        }
        std::swap(score, next);
    }
    int s = states - 1;
    // A path may end on the last letter or in the blank after it.
    if (states > 1 && score[size_t(states - 2)] > score[size_t(s)])
        s = states - 2;
    // Too few frames leave both end states out of reach: "ll" needs three, for letter, blank,
    // letter.
    if (frames == 0 || score[size_t(s)] == kNever) {
        for (WordSound &w : out)
            if (w.hasLetters)
                w.score = kUnaligned;
        return out;
    }
    // Back along the path: each frame's state.
    std::vector<int> path(static_cast<size_t>(frames));
    for (int t = frames - 1; t >= 0; --t) {
        path[size_t(t)] = s;
        s -= from[size_t(t) * size_t(states) + size_t(s)];
    }
    // Each word's frames: from its first letter's first frame to its last letter's last.
    std::vector<int> first(size_t(words.size()), -1), last(size_t(words.size()), -1);
    for (int t = 0; t < frames; ++t) {
        const int state = path[size_t(t)];
        if (state % 2 == 0)
            continue;
        const int w = wordOf[size_t(state / 2)];
        if (w < 0)
            continue;
        if (first[size_t(w)] < 0)
            first[size_t(w)] = t;
        last[size_t(w)] = t;
    }
    for (qsizetype w = 0; w < words.size(); ++w) {
        if (!out[size_t(w)].hasLetters)
            continue;
        double sum = 0;
        // A complete path can skip blanks but no letter, so a word with letters has a first and a
        // last frame here, and the divisor below is at least 1. Blanks between its letters count
        // too.
        for (int t = first[size_t(w)]; t <= last[size_t(w)]; ++t) {
            const double *row = logp.data() + size_t(t) * size_t(letters);
            sum += row[tokenAt(path[size_t(t)])] - *std::max_element(row, row + letters);
        }
        out[size_t(w)].score = sum / double(last[size_t(w)] - first[size_t(w)] + 1);
    }
    return out;
}

namespace {

// The stretch of `samples` (count of them) that holds `words`, a quarter of a second either side.
std::pair<size_t, size_t> stretchOf(const Utterance &words, size_t count)
{
    constexpr double kAround = 0.25;
    double from = words.front().start, to = words.front().end;
    for (const RecognisedWord &w : words) {
        from = std::min(from, w.start);
        to = std::max(to, w.end);
    }
    const double rate = ml::LettersModel::kSampleRate;
    // Words from 0.1 to 1.5 s give 0 to 1.75 s: both ends are held within the samples, and `last`
    // never falls below `first`.
    const size_t first = size_t(std::clamp((from - kAround) * rate, 0.0, double(count)));
    const size_t last = size_t(std::clamp((to + kAround) * rate, double(first), double(count)));
    return {first, last - first};
}

} // namespace

std::vector<WordSound> stretchSounds(const ml::LettersModel &model, const float *samples, size_t count,
                                     const Utterance &words, int threads)
{
    if (words.empty())
        return {};
    QStringList texts;
    for (const RecognisedWord &w : words)
        texts.append(w.text);
    const auto [first, length] = stretchOf(words, count);
    return wordSounds(model, model.logits(samples + first, length, threads), texts);
}

double letterErrors(const ml::LettersModel &model, const float *samples, size_t count, const Utterance &words, int threads)
{
    QStringList plain;
    for (const RecognisedWord &w : words) {
        QString letters;
        // Characters the model has no letter for are dropped, as they would count as errors
        // whatever the sound.
        for (QChar c : w.text.toLower())
            if (model.letterOf(c) >= 0)
                letters.append(c);
        if (!letters.isEmpty())
            plain.append(letters);
    }
    const QString said = plain.join(QLatin1Char(' '));
    // Nothing to compare counts as no errors; this also keeps an empty `words` from stretchOf,
    // which reads the first word.
    if (said.isEmpty())
        return 0;
    const auto [first, length] = stretchOf(words, count);
    const QString read = model.greedyText(model.logits(samples + first, length, threads));
    // 2 edits against 10 characters, spaces between words counted, give 0.2.
    return double(letterEdits(said, read)) / double(said.size());
}

Utterance keptBySound(const ml::LettersModel &model, const float *samples, size_t count, Utterance words,
                      double mostErrors, int threads)
{
    const auto kept = [](const RecognisedWord &w) { return w.confidence >= whisper::kHeldWord; };
    // If no word reaches the confidence bound, the list goes back unchanged and the model is not
    // run.
    if (std::none_of(words.begin(), words.end(), kept))
        return words;
    // The words stand or fall together: one error rate is taken over the whole stretch.
    if (letterErrors(model, samples, count, words, threads) > mostErrors)
        return {};
    return words;
}

Utterance windowWords(const ml::WhisperModel &whisper, const ml::LettersModel *letters, const whisper::WindowText &text,
                      const float *samples, size_t count, double offsetSeconds, double mostErrors)
{
    const double seconds = double(count) / ml::LettersModel::kSampleRate;
    // Without a letter model or a repeated run, the recogniser's words are returned with no check
    // by sound.
    if (!letters || !whisper::repeatsARun(whisper, text))
        return whisper::wordsOf(whisper, text, offsetSeconds, seconds);
    Utterance words = whisper::wordsOf(whisper, text, offsetSeconds, seconds, false);
    // Times are made relative to the samples for the check and put back after it: with an offset
    // of 30 s, 31.2 becomes 1.2.
    for (RecognisedWord &w : words)
        w.start -= offsetSeconds, w.end -= offsetSeconds;
    words = keptBySound(*letters, samples, count, std::move(words), mostErrors);
    for (RecognisedWord &w : words)
        w.start += offsetSeconds, w.end += offsetSeconds;
    return words;
}

} // namespace vellory::speech::letters
