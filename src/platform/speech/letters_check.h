#pragma once
#include "platform/ml/letters_model.h"
#include "platform/speech/recognised_word.h"
#include "platform/speech/sound_holds.h"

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

// A window's words as the sound keeps them: where words would be kept (confidence kHeldWord or
// more), none when the median of their sound scores is below `holds.window`, else those whose
// own score reaches `holds.word`; a window left with fewer than kHeldWords such words keeps none.
// A window without a word that would be kept is not looked at.
Utterance keptBySound(const ml::LettersModel &model, const float *samples, size_t count, Utterance words, Holds holds,
                      int threads = 1);

} // namespace vellory::speech::letters
