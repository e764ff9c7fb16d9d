/*
 * Writes chord data to JSON objects and reads it back with strict checks. ChordFile hands each
 * memo's object to MemoChords, which relies on readInts and readInt for its three lists. Reading
 * is all or nothing: one missing or malformed field in one memo makes the whole file read as
 * nothing.
 */
#include "analysis/features/memo_chords.h"

#include <QJsonArray>
#include <cmath>
#include <limits>

namespace vellory {

namespace {

QJsonArray toArray(const std::vector<int> &values)
{
    QJsonArray a;
    for (int v : values)
        a.append(v);
    return a;
}

// Takes 2 or 2.0 but not 2.5, and leaves `out` untouched on failure. The range is tested before
// the cast because casting a double outside int's range is undefined.
bool readInt(const QJsonValue &v, int &out)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    if (std::floor(d) != d || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(d);
    return true;
}

// On failure `out` may hold the values read so far, so use it only after true.
bool readInts(const QJsonObject &o, const char *name, std::vector<int> &out)
{
    const QJsonValue v = o.value(QLatin1String(name));
    if (!v.isArray())
        return false;
    const QJsonArray a = v.toArray();
    out.clear();
    out.reserve(a.size());
    for (const QJsonValue &e : a) {
        int n;
        if (!readInt(e, n))
            return false;
        out.push_back(n);
    }
    return true;
}

} // namespace

QJsonObject MemoChords::toJson() const
{
    return QJsonObject{{QStringLiteral("changes"), toArray(changes)},
                       {QStringLiteral("beats"), toArray(beats)},
                       {QStringLiteral("main"), toArray(main)}};
}

std::optional<MemoChords> MemoChords::fromJson(const QJsonObject &o)
{
    MemoChords c;
    if (!readInts(o, "changes", c.changes) || !readInts(o, "beats", c.beats) || !readInts(o, "main", c.main))
        return std::nullopt;
    return c;
}

QJsonObject ChordFile::toJson() const
{
    QJsonObject m;
    for (auto it = memos.cbegin(); it != memos.cend(); ++it)
        m.insert(it.key(), it.value().toJson());
    return QJsonObject{{QStringLiteral("version"), version}, {QStringLiteral("memos"), m}};
}

std::optional<ChordFile> ChordFile::fromJson(const QJsonObject &o)
{
    ChordFile f;
    // The number must be present and whole, but it is not compared with kVersion here.
    if (!readInt(o.value(QStringLiteral("version")), f.version))
        return std::nullopt;
    const QJsonValue memos = o.value(QStringLiteral("memos"));
    if (!memos.isObject())
        return std::nullopt;
    const QJsonObject m = memos.toObject();
    for (auto it = m.constBegin(); it != m.constEnd(); ++it) {
        if (!it.value().isObject())
            return std::nullopt;
        auto c = MemoChords::fromJson(it.value().toObject());
        if (!c)
            return std::nullopt;
        f.memos.insert(it.key(), std::move(*c));
    }
    return f;
}

} // namespace vellory
