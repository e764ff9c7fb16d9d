#pragma once
// Small probes the playhead and memo screen checks read the app through, so their claims
// stay short, and the burst recording they play (its folder is a FixtureFolder, which removes it). None
// changes the app or keeps state; the frame probes read the frame-mark registry. Caller's thread (main for the marks).
#include "analysis/stems/chapter.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>
#include <utility>

namespace vellory {

class AppModel;
struct BrandMenuItem;
struct Memo;

// For each tab name, the frame marked "memotab:" + the name, or none.
QList<std::optional<QRectF>> memoTabFrames(const QStringList &tabNames);
// For each frame, whether it is there.
QList<bool> shownFlags(const QList<std::optional<QRectF>> &frames);
// The left edge of each frame that is there, in order; missing ones skipped.
QList<double> shownLefts(const QList<std::optional<QRectF>> &frames);
// Each frame's top rounded to a whole number, halves away from zero.
QList<int> roundedTops(const QList<QRectF> &frames);
// The frames marked "timeline:note:" + each id's upper-case text; ids without one skipped.
QList<QRectF> noteFlagFrames(const QList<QUuid> &noteIDs);
// The first memo, in list order, with chapters in the app model.
std::optional<Memo> firstMemoWithChapters(const QList<Memo> &memos, const AppModel &app);
// Some memo has a known length above 15 s (exactly 15 does not count).
bool hasMemoOver15Seconds(const QList<Memo> &memos);
// The first row titled exactly "Colour".
std::optional<BrandMenuItem> colourItem(const QList<BrandMenuItem> &rows);
// Every row's icon is a colour dot (true for no rows).
bool allShowColourDots(const QList<BrandMenuItem> &rows);
// A chapter with its place in its memo's chapter list.
using NumberedChapter = std::pair<int, Chapter>;
std::optional<NumberedChapter> lastNumberedChapter(const QList<NumberedChapter> &chapters);
std::optional<QUuid> lastID(const QList<QUuid> &ids);
bool isFirstID(const QUuid &id, const QList<QUuid> &ids);

// "none heard", or "N bursts, <least> to <most> ms, middle <the one at n / 2 sorted>", each
// offset rounded to a whole number (halves away from zero).
QString burstSummary(const QList<double> &offsetsMs);
// A 48 kHz, one channel, 16-bit WAV of `seconds` (whole frames): silence for the first
// second, then a 40 ms 660 Hz burst at 0.4 every half second. False when it could not be
// written; whatever was written stays.
bool writeBursts(const QString &path, double seconds);
// The burst fixture's sample at frame `n`.
float burstSample(qint64 n);

} // namespace vellory
