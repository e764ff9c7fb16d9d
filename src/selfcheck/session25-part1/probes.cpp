/*
 * Turns frame marks, memo lists and menu rows into plain values for checks to compare, and makes
 * the bursts recording. writeBursts puts pcm16Header's 44 bytes first and then one burstSample for
 * each frame, both built on kBurstRate. The burst times are a contract with playheadOffsets, which
 * looks for starts at 1.0 s and every half second after, so the two have to change together.
 */
#include "selfcheck/session25-part1/probes.h"

#include "library/memo.h"
#include "model/app_model.h"
#include "model/listening/listening_model.h"
#include "selfcheck/kit/marks.h"
#include "ui/menus/brand_menu_item.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace vellory {
namespace {

constexpr int kBurstRate = 48000;

int wholeHalfAway(double value) { return int(std::round(value)); }

// The 44 bytes of a 16-bit PCM WAV header for `frames` frames of one channel.
QByteArray pcm16Header(qint64 frames)
{
    QByteArray header(44, '\0');
    auto put32 = [&](int at, quint32 v) { qToLittleEndian<quint32>(v, header.data() + at); };
    auto put16 = [&](int at, quint16 v) { qToLittleEndian<quint16>(v, header.data() + at); };
    const quint32 dataBytes = quint32(frames * 2);
    header.replace(0, 4, "RIFF");
    // This size leaves out the first 8 bytes of the file, so it is the other 36 header bytes plus
    // the data: 10 frames give 20 data bytes and 56 here.
    put32(4, 36 + dataBytes);
    // Writes two four-letter codes at once; the space at the end belongs to the second.
    header.replace(8, 8, "WAVEfmt ");
    put32(16, 16);
    put16(20, 1); // linear PCM
    put16(22, 1);
    put32(24, kBurstRate);
    put32(28, kBurstRate * 2);
    put16(32, 2);
    put16(34, 16);
    header.replace(36, 4, "data");
    put32(40, dataBytes);
    return header;
}

} // namespace

// Keeps one entry for each name, in the same order, so shownFlags lines up with the names;
// shownLefts drops the gaps and doesn't.
QList<std::optional<QRectF>> memoTabFrames(const QStringList &tabNames)
{
    QList<std::optional<QRectF>> out;
    for (const QString &name : tabNames)
        out << markFrame(QStringLiteral("memotab:") + name);
    return out;
}

QList<bool> shownFlags(const QList<std::optional<QRectF>> &frames)
{
    QList<bool> out;
    for (const std::optional<QRectF> &frame : frames)
        out << frame.has_value();
    return out;
}

QList<double> shownLefts(const QList<std::optional<QRectF>> &frames)
{
    QList<double> out;
    for (const std::optional<QRectF> &frame : frames)
        if (frame)
            out << frame->left();
    return out;
}

QList<int> roundedTops(const QList<QRectF> &frames)
{
    QList<int> out;
    // A QRectF with a negative height has its top below its bottom, so the smaller of the two is
    // taken.
    for (const QRectF &frame : frames)
        out << wholeHalfAway(std::min(frame.top(), frame.bottom()));
    return out;
}

// QUuid writes its text in lower case, so it is raised here to match the mark's name exactly.
QList<QRectF> noteFlagFrames(const QList<QUuid> &noteIDs)
{
    QList<QRectF> out;
    for (const QUuid &id : noteIDs)
        if (const std::optional<QRectF> frame =
                markFrame(QStringLiteral("timeline:note:") + id.toString(QUuid::WithoutBraces).toUpper()))
            out << *frame;
    return out;
}

std::optional<Memo> firstMemoWithChapters(const QList<Memo> &memos, const AppModel &app)
{
    for (const Memo &memo : memos)
        if (!app.listening().chapters(memo).isEmpty())
            return memo;
    return std::nullopt;
}

bool hasMemoOver15Seconds(const QList<Memo> &memos)
{
    return std::any_of(memos.cbegin(), memos.cend(), [](const Memo &m) { return m.duration && *m.duration > 15; });
}

std::optional<BrandMenuItem> colourItem(const QList<BrandMenuItem> &rows)
{
    for (const BrandMenuItem &row : rows)
        if (row.title == QLatin1String("Colour"))
            return row;
    return std::nullopt;
}

bool allShowColourDots(const QList<BrandMenuItem> &rows)
{
    return std::all_of(rows.cbegin(), rows.cend(),
                       [](const BrandMenuItem &row) { return row.icon.kind() == BrandIcon::Kind::colourDot; });
}

std::optional<NumberedChapter> lastNumberedChapter(const QList<NumberedChapter> &chapters)
{
    return chapters.isEmpty() ? std::nullopt : std::optional<NumberedChapter>(chapters.last());
}

std::optional<QUuid> lastID(const QList<QUuid> &ids)
{
    return ids.isEmpty() ? std::nullopt : std::optional<QUuid>(ids.last());
}

bool isFirstID(const QUuid &id, const QList<QUuid> &ids) { return !ids.isEmpty() && ids.first() == id; }

QString burstSummary(const QList<double> &offsetsMs)
{
    if (offsetsMs.isEmpty())
        return QStringLiteral("none heard");
    QList<double> sorted = offsetsMs;
    std::sort(sorted.begin(), sorted.end());
    // Offsets of 4.4, -2.5, 7.6 and 1 read "4 bursts, -3 to 8 ms, middle 4".
    return QStringLiteral("%1 bursts, %2 to %3 ms, middle %4")
        .arg(sorted.size())
        .arg(wholeHalfAway(sorted.first()))
        .arg(wholeHalfAway(sorted.last()))
        .arg(wholeHalfAway(sorted.at(sorted.size() / 2)));
}

// The first burst fills frames 48000 up to about 49920, and the next starts at 72000. 660 Hz makes
// whole cycles in half a second, so each burst starts at the sine's zero and passes
// playheadOffsets' 0.1 level within its first millisecond.
float burstSample(qint64 n)
{
    const double t = double(n) / kBurstRate;
    if (t < 1.0 || std::fmod(t - 1.0, 0.5) >= 0.04)
        return 0.0f;
    return float(0.4 * std::sin(2.0 * std::numbers::pi * 660.0 * t));
}

bool writeBursts(const QString &path, double seconds)
{
    // NaN would get through both comparisons, so isfinite has to be asked as well.
    if (!std::isfinite(seconds) || seconds < 0 || seconds * kBurstRate > double(std::numeric_limits<quint32>::max() / 2))
        return false;
    const qint64 frames = qint64(seconds * kBurstRate);
    QByteArray bytes = pcm16Header(frames);
    bytes.resize(44 + frames * 2);
    for (qint64 n = 0; n < frames; ++n) {
        // Clamping first keeps the scaled value within 16 bits; a sample of 0.4 is stored as
        // 13107.
        const float sample = std::clamp(burstSample(n), -1.0f, 1.0f);
        qToLittleEndian<qint16>(qint16(std::lround(sample * 32767.0f)), bytes.data() + 44 + n * 2);
    }
    QFile file(path);
    // flush pushes out what QFile still holds in its buffer, so a failure at that point also gives
    // false.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace vellory
