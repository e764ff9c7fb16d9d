#pragma once
#include "platform/ml/whisper_model.h"
#include "platform/speech/recognised_word.h"

#include <atomic>
#include <optional>
#include <span>
#include <vector>

// Greedy decoding of one window of speech by an encoder-decoder speech model, and the words
// of what it heard.
namespace vellory::speech::whisper {

// What the model made of one window.
struct WindowText
{
    std::vector<int> tokens;          // after the prompt, up to (without) the end of text
    std::vector<float> probabilities; // each token's probability when it was chosen
    double noSpeechProbability = 0;   // of the no-speech mark at the first step
    double averageLogProbability = 0; // over the tokens and the end of text
    double temperature = 0;           // of the try whose text this is
    bool repeating = false;           // cut off as it went round a loop, or repeating itself
    int triesGoingRound = 0;          // of the window's tries, those that went round in circles
    // Where each text token (timestamps left out) begins, then where the text ends, in seconds
    // from the window's start, by the model's alignment heads; empty when it has none.
    std::vector<double> textTimes;
};

// English, the transcribe task, timestamps on: each step's choice is the likeliest token
// the rules allow (the suppressed tokens; timestamps in pairs and never going back; a first
// timestamp within the first second; a timestamp whenever timestamps together are likelier
// than any one text token). A text that goes round in circles (a phrase of three words or
// fewer, or a loop: cut off early once its text compresses by more than 2.4 times past the tokens
// the window's length can give) or averages under -1 in log probability is tried again at
// temperatures 0.2, 0.4 … 1.0, each drawn with a fixed seed, until one holds; a window whose
// no-speech mark is likelier than 0.6 is not tried again. Of tries that all fail, the likeliest
// that does not loop is given.
// With threads above one, the window's work is shared with helper threads (the same text).
WindowText decodeWindow(const ml::WhisperModel &model, const float *samples, size_t count, int threads = 1);

struct WindowAudio
{
    const float *samples = nullptr;
    size_t count = 0;
};

// Several windows decoded as decodeWindow decodes each (the same text for each), their decoding
// steps taken together so each step reads the model's weights once for all of them; a window's
// tries at higher temperatures go on with the other windows still trying. With `stop` set part
// way, the texts are empty.
std::vector<WindowText> decodeWindows(const ml::WhisperModel &model, std::span<const WindowAudio> windows,
                                      const std::atomic<bool> *stop = nullptr, int threads = 1);

// Whether a window's text is worth keeping: neither judged to be no speech (the no-speech
// mark likelier than 0.6 while the tokens average below -1 in log probability) nor going round
// in circles (cut off as a loop, or round a phrase of three words or fewer), nor a held sound:
// every try failed and two or more of them went round in circles. A sung line repeated, which
// compresses well, is kept.
bool holdsSpeech(const ml::WhisperModel &model, const WindowText &text);

// Where the window's text ends, in seconds from the window's start: its last timestamp when that
// closes a segment; nothing when the text runs to the window's end (a segment left open) or has
// no timestamp.
std::optional<double> closedUntil(const ml::WhisperModel &model, const WindowText &text);

// Words of a window's text timed from `offsetSeconds` (the window's start in the file):
// split at the tokens that begin with a blank, each word from where its first token begins to
// where the token after it begins (by the alignment heads; without them, shared out by
// characters within the timed segment that holds it), its confidence the mean probability of
// its tokens, but that of a word the model wrote again (in a run of three words or more that
// repeats a run of the window at most six words before: a short phrase going round) no more
// than the least likely word of that run: the model copies its own text with sure tokens
// whether or not the audio holds it again.
// A window of which fewer than a third of the words reach 0.35 (as sure as the words a line
// keeps), or only one, gives none: the few that do are islands in a phrase the model made up,
// and a lone word is the model's own for sound it cannot read.
// A segment left open ends at `seconds`, the window's length. A segment whose words look made
// up rather than heard gives none: without a letter or digit, or its first words together too
// unlikely (below 0.15) or too short or long (under 0.133 s, over 2 s) for words as said.
Utterance wordsOf(const ml::WhisperModel &model, const WindowText &text, double offsetSeconds, double seconds);

} // namespace vellory::speech::whisper
