#pragma once
#include "platform/ml/letters_model.h"
#include "platform/speech/whisper_transcriber.h"
#include "platform/speech/recognised_word.h"

#include <QStringList>
#include <vector>

// The words heard checked against the sound by a model that hears letters frame by frame with
// no language model, so it cannot make up a fluent phrase the sound does not hold.
namespace vellory::speech::letters {

// How well the sound holds one word's letters, where the window's words are forced through the
// letters model's frames (the best path through the words' letters, word breaks between them,
// and blanks): over the frames the path gives the word (from its first letter to its last), the
// mean of the log probability of the path's letter or blank less that of the frame's likeliest
// one (0: the frames read the word as the model itself reads them; lower: the path is forced).
// None for a word without a letter the model knows; the lowest score for every word when the
// frames are too few for the letters.
struct WordSound
{
    bool hasLetters = false;
    double score = 0;
};

inline constexpr double kUnaligned = -1e9;

// Scores of `words` (in order) over `logits` (frames × letters, as LettersModel::logits gives).
std::vector<WordSound> wordSounds(const ml::LettersModel &model, const std::vector<float> &logits,
                                  const QStringList &words);

// The sound scores of a window's words (times in seconds from `samples`' start) over the stretch
// of `samples` that holds them (a quarter of a second either side).
std::vector<WordSound> stretchSounds(const ml::LettersModel &model, const float *samples, size_t count,
                                     const Utterance &words, int threads = 1);

// How far the letters model's own reading of the stretch that holds a window's words (its greedy
// letters) is from the words' letters: the edits between the two over the words' letters, words
// apart by a space.
double letterErrors(const ml::LettersModel &model, const float *samples, size_t count, const Utterance &words,
                    int threads = 1);

// A window's words as the sound keeps them: none where its letter errors are above `mostErrors`
// (the words were made up rather than heard), else all of them. A window without a word that
// would be kept (confidence kHeldWord or more) is not looked at.
Utterance keptBySound(const ml::LettersModel &model, const float *samples, size_t count, Utterance words,
                      double mostErrors, int threads = 1);

// The words of one window as the words stage keeps them: whisper::wordsOf over the window's text
// (timed from `offsetSeconds`, `samples` being the window's from there). A window whose text
// repeats a run of its own (whisper::repeatsARun), however far apart, is judged by the sound where
// the letters model is there: its copies keep their own confidence and keptBySound keeps the
// window's words or none (a hook sung again, or a loop the speech model made up on a melody that
// comes round). A window without a repeat, or without the letters model, is judged by the text
// alone, the letters model not run.
Utterance windowWords(const ml::WhisperModel &whisper, const ml::LettersModel *letters, const whisper::WindowText &text,
                      const float *samples, size_t count, double offsetSeconds, double mostErrors);

} // namespace vellory::speech::letters
