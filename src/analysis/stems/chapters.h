#pragma once
#include "analysis/stems/chapter.h"
#include "analysis/stems/chapter_scores.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace vellory::Chapters {

// Labels below this mean confidence never name a window on their own.
inline constexpr double kStrongThreshold = 0.4;
inline constexpr double kWeakThreshold = 0.25;
inline constexpr double kShortestChapter = 20;
inline constexpr int kMostChapters = 40;

// The labels that the voice stem decides once it has been heard.
const QStringList &voiceLabels();
// The order in which two names are joined ("Guitar and vocals").
const QStringList &nameOrder();

// A judged window while chapters are being made.
struct Window
{
    double start = 0;
    QString label;
    bool soft = false;
};

using LabelFilter = std::optional<QSet<QString>>;

// A window's label from its mean confidences: up to two strong labels joined, else
// "Quiet" when silent, else the best weak label, else "Music" (those three soft).
std::pair<QString, bool> judge(const QMap<QString, double> &means, bool silent, double threshold = kStrongThreshold);

// A memo's chapters from its kept scores: each window judged with its neighbours, the
// labels limited to `filter` when one is given.
QList<Chapter> fromScores(const LabelFilter &filter, double length, const ChapterScores::Memo &scores);

// Runs of like windows become chapters; short ones are merged away; the first starts at 0.
QList<Chapter> build(QList<Window> windows, double length);
QList<Window> mergeLike(const QList<Window> &windows);
QList<Window> mergeShort(QList<Window> chapters, double minimum, double length);

// Whether a window lies in quiet sound: at least 0.9 of the blocks it covers are quiet.
// Without flags every window counts as quiet.
bool isQuiet(const std::optional<QList<bool>> &flags, double start, double length, double step);

// Where the music starts: the first chapter that is neither "Talking" nor "Quiet", or 0.
// With `lengthFromWindows` the memo's length comes from its last window.
double musicStart(const ChapterScores::Memo &scores, double length, bool lengthFromWindows);

// Writes chapters.json (memo id to chapters); a failure is logged.
void save(const QMap<QString, QList<Chapter>> &chapters);

// The rules on fixed examples.
bool chapterExamplesSelfCheck();
bool chapterQuietRulesSelfCheck();

} // namespace vellory::Chapters

namespace vellory {

inline constexpr char kChaptersFileName[] = "chapters.json";

// What a screen reader says for a chapter: "Chapter at 2 minutes 5, Guitar".
QString chapterAccessibilityLabel(const QString &label, double start);

} // namespace vellory
