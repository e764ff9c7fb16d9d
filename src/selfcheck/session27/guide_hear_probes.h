#pragma once
// Small computations of the guide and hear checks over what they read: the hear-as-song
// steps and render, the memos, the guide's state. Pure but for the marks conditions.
#include "analysis/stems/chapter.h"
#include "library/memo.h"
#include "playback/hear_as_song.h"
#include "study/marks_file.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vellory {

// Each duration in whole milliseconds, halves away from zero, and " ms" ("32 ms").
QStringList joinMillisecondTexts(const std::vector<double> &seconds);
// End less start of each step, in step order.
std::vector<double> stepLengths(const std::vector<HearAsSong::Step> &steps);
// For each pair of neighbouring blocks i, i + 1: start i + length i - start i + 1; as many
// values as pairs, no more than there are lengths.
std::vector<double> joinOverlaps(const std::vector<double> &blockStarts, const std::vector<double> &lengths);
// The memo with the latest date, the one listed first among equal dates; none for no memos.
std::optional<QString> newestMemoID(const QList<Memo> &memos);
// The first memo whose id is the table's text for the key; none when either is missing.
std::optional<Memo> memoByLookup(const QList<Memo> &memos, const QHash<QString, QString> &table, const QString &key);
// "Chorus: <title of the step's memo>", "?" for a memo the library does not know.
QString stepLine(const HearAsSong::Step &step, const QHash<QString, Memo> &memos);
// "12 to 40 s": start and end cut toward zero.
QString stepSpanText(const HearAsSong::Step &step);
// No demo of the list is the hear-as-song one.
bool noSavedHearDemo(const QList<Demo> &demos);
// The chapter table with the memo's chapters replaced by "Music" at 0 s and `label` at `at`.
QMap<QString, QList<Chapter>> setTwoChapters(QMap<QString, QList<Chapter>> chapters, const QString &memoID,
                                             const QString &label, double at);
// The guide's chosen section is "songs".
bool guideShowsSongs(const std::optional<QString> &chosen);
// The texts of the list the one text does not contain (exact, case-sensitive), in order.
QStringList notContained(const QStringList &texts, const QString &in);
// Two measures of a rectangle cut toward zero, joined by the separator ("490,304").
QString rectText(double first, double second, const QString &separator);

} // namespace vellory
