#pragma once
// Sung sections: a memo cut into a few stretches between pauses and chapter starts, each
// with a weighted set of the words sung in it, and the comparison of two memos' sections.
// Everything here is pure and safe on any thread.
#include "analysis/features/pitch_note.h"
#include "analysis/listening/heard_word.h"
#include "analysis/stems/chapter.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vellory {

// One stretch of a memo, in seconds from its start; end >= start.
struct SoundSection
{
    double start = 0;
    double end = 0;
    bool operator==(const SoundSection &) const = default;
};

namespace SectionMatch {

// A section of the table: its stretch, where singing starts in it (the earliest counted
// word, else `start`), and word token to weight. The weights form a unit vector; a section
// with fewer than two weighted tokens has an empty map.
struct Section
{
    double start = 0;
    double end = 0;
    double sung = 0;
    QHash<QString, double> words;
    bool operator==(const Section &) const = default;
};

// One memo's sections ordered by start.
using Sections = std::vector<Section>;
// Memo id to its sections.
using Table = QMap<QString, Sections>;

// What one memo brings to the table.
struct MemoWords
{
    QList<SoundSection> sections;
    QList<HeardWord> words;
};

// The best-matching section pair of two memos: its score (0 … 1) and where singing starts
// in each memo's section.
struct PairMatch
{
    double score = 0;
    double sungA = 0;
    double sungB = 0;
    bool operator==(const PairMatch &) const = default;
};

// Words heard with less confidence than this count nowhere.
inline constexpr double kMinimumConfidence = 0.3;

// A word's text lower-cased with everything but letters and "'" dropped; none when fewer
// than three characters remain.
std::optional<QString> wordToken(const QString &text);

// The memo cut into at most 12 sections, each at least 8 s long where the memo allows;
// never empty. A duration that is not a finite number counts as 0.
QList<SoundSection> soundSections(const std::vector<PitchNote> &notes, const QList<HeardWord> &words,
                                  const QList<Chapter> &chapters, double duration);

// Weights every memo's sections against all sections of the input; memos with no
// sections get no row.
Table makeTable(const QMap<QString, MemoWords> &memos);

// The pair of sections (A's outside, B's inside, in table order) with the highest score
// among those sharing at least three tokens; none when no pair scores above 0.
std::optional<PairMatch> bestPair(const Sections &a, const Sections &b);

// The memo's word tokens in order, repeats kept, from words of confidence 0.3 or more.
QStringList spokenWords(const QList<HeardWord> &words);

// How many equal words the best in-order local alignment of the two lists holds; each
// list is cut to its first 400 words.
int wordsInOrder(const QStringList &a, const QStringList &b);

// "Chorus at 2:10" when the title spells a song part, else "From 1:15"; none below 2 s.
std::optional<QString> momentLabel(const QString &title, double seconds);

// The evaluation switches; read only in the self-check build, off everywhere else.
bool usesSections();
bool usesWordOrder();

} // namespace SectionMatch

// The built-in examples of the section functions.
bool sectionMatchSelfCheck();

} // namespace vellory
