#include "analysis/features/analysis_result.h"

#include "platform/app_identity.h"
#include "platform/logger.h"

#include <QDir>
#include <QJsonDocument>
#include <QSaveFile>
#include <cmath>
#include <limits>

namespace vellory {

std::atomic<bool> preferOriginalAnalysis{true};

namespace {

// A required number: present and numeric.
bool readNumber(const QJsonObject &o, const char *name, double &out)
{
    const QJsonValue v = o.value(QLatin1String(name));
    if (!v.isDouble())
        return false;
    out = v.toDouble();
    return true;
}

// An optional member: absent or null reads as none; any other wrong type fails.
template <typename T, typename Read>
bool readOptional(const QJsonObject &o, const char *name, std::optional<T> &out, Read read)
{
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isUndefined() || v.isNull()) {
        out.reset();
        return true;
    }
    return read(v, out);
}

bool readDouble(const QJsonValue &v, std::optional<double> &out)
{
    if (!v.isDouble())
        return false;
    out = v.toDouble();
    return true;
}

bool readString(const QJsonValue &v, std::optional<QString> &out)
{
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

// Whole numbers only, as a strict integer decode would take them.
bool readInt(const QJsonValue &v, std::optional<int> &out)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    if (std::floor(d) != d || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(d);
    return true;
}

bool readBool(const QJsonValue &v, std::optional<bool> &out)
{
    if (!v.isBool())
        return false;
    out = v.toBool();
    return true;
}

bool readHeard(const QJsonValue &v, std::optional<HeardAnalysis> &out)
{
    if (!v.isObject())
        return false;
    out = HeardAnalysis::fromJson(v.toObject());
    return out.has_value();
}

} // namespace

HeardAnalysis HeardAnalysis::fromEstimate(const AudioAnalysis::Estimate &e)
{
    HeardAnalysis h;
    h.bpm = e.bpm;
    h.tempoConfidence = e.tempoConfidence;
    h.strengthHalf = e.strengthHalf;
    h.strengthDouble = e.strengthDouble;
    if (e.key)
        h.key = e.key->name();
    h.keyConfidence = e.keyConfidence;
    h.keyClarity = e.keyClarity;
    return h;
}

QJsonObject HeardAnalysis::toJson() const
{
    QJsonObject o;
    if (bpm)
        o.insert(QStringLiteral("bpm"), *bpm);
    o.insert(QStringLiteral("tempoConfidence"), tempoConfidence);
    o.insert(QStringLiteral("strengthHalf"), strengthHalf);
    o.insert(QStringLiteral("strengthDouble"), strengthDouble);
    if (key)
        o.insert(QStringLiteral("key"), *key);
    o.insert(QStringLiteral("keyConfidence"), keyConfidence);
    o.insert(QStringLiteral("keyClarity"), keyClarity);
    return o;
}

std::optional<HeardAnalysis> HeardAnalysis::fromJson(const QJsonObject &o)
{
    HeardAnalysis h;
    if (!readOptional(o, "bpm", h.bpm, readDouble) || !readOptional(o, "key", h.key, readString))
        return std::nullopt;
    if (!readNumber(o, "tempoConfidence", h.tempoConfidence) || !readNumber(o, "strengthHalf", h.strengthHalf)
        || !readNumber(o, "strengthDouble", h.strengthDouble) || !readNumber(o, "keyConfidence", h.keyConfidence)
        || !readNumber(o, "keyClarity", h.keyClarity))
        return std::nullopt;
    return h;
}

std::optional<int> AnalysisResult::shownBpm(const HeardAnalysis &h)
{
    if (h.bpm && std::isfinite(*h.bpm) && h.tempoConfidence >= 1.6)
        return static_cast<int>(std::lround(*h.bpm));
    return std::nullopt;
}

std::optional<QString> AnalysisResult::shownKey(const HeardAnalysis &h)
{
    if (h.key && h.keyConfidence >= 0.04 && h.keyClarity >= 0.25)
        return h.key;
    return std::nullopt;
}

AnalysisResult AnalysisResult::fromEstimate(const AudioAnalysis::Estimate &e)
{
    AnalysisResult r;
    r.heard = HeardAnalysis::fromEstimate(e);
    r.bpm = shownBpm(*r.heard);
    r.key = shownKey(*r.heard);
    return r;
}

void AnalysisResult::settle(bool stemsExpected)
{
    if (!original && !stems)
        return;

    const std::optional<HeardAnalysis> &first = preferOriginalAnalysis.load() ? original : stems;
    const std::optional<HeardAnalysis> &second = preferOriginalAnalysis.load() ? stems : original;
    const HeardAnalysis *keySource = nullptr;
    if (first && first->key)
        keySource = &*first;
    else if (second && second->key)
        keySource = &*second;

    // The stems decide the tempo as soon as they are heard, even when they found none.
    const HeardAnalysis *tempoSource = stems ? &*stems : (original ? &*original : nullptr);
    if (tempoSource && !tempoSource->bpm)
        tempoSource = nullptr;

    tempoWaitsForStems = (!stems && stemsExpected) ? std::optional<bool>(true) : std::nullopt;

    HeardAnalysis h;
    if (tempoSource) {
        h.bpm = tempoSource->bpm;
        h.tempoConfidence = tempoSource->tempoConfidence;
        h.strengthHalf = tempoSource->strengthHalf;
        h.strengthDouble = tempoSource->strengthDouble;
    }
    if (keySource) {
        h.key = keySource->key;
        h.keyConfidence = keySource->keyConfidence;
        h.keyClarity = keySource->keyClarity;
    }
    heard = h;
    bpm = shownBpm(h);
    key = shownKey(h);
}

std::optional<QString> AnalysisResult::summary() const
{
    QStringList parts;
    if (key)
        parts << *key;
    if (bpm)
        parts << QString::number(*bpm) + QStringLiteral(" bpm");
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(", "));
}

QJsonObject AnalysisResult::toJson() const
{
    QJsonObject o;
    if (key)
        o.insert(QStringLiteral("key"), *key);
    if (bpm)
        o.insert(QStringLiteral("bpm"), *bpm);
    if (heard)
        o.insert(QStringLiteral("heard"), heard->toJson());
    if (original)
        o.insert(QStringLiteral("original"), original->toJson());
    if (stems)
        o.insert(QStringLiteral("stems"), stems->toJson());
    if (tempoWaitsForStems)
        o.insert(QStringLiteral("tempoWaitsForStems"), *tempoWaitsForStems);
    return o;
}

std::optional<AnalysisResult> AnalysisResult::fromJson(const QJsonObject &o)
{
    AnalysisResult r;
    if (!readOptional(o, "key", r.key, readString) || !readOptional(o, "bpm", r.bpm, readInt)
        || !readOptional(o, "heard", r.heard, readHeard) || !readOptional(o, "original", r.original, readHeard)
        || !readOptional(o, "stems", r.stems, readHeard)
        || !readOptional(o, "tempoWaitsForStems", r.tempoWaitsForStems, readBool))
        return std::nullopt;
    return r;
}

namespace AudioAnalysis {

QByteArray encodeKept(const KeptMap &results)
{
    QJsonObject o;
    for (auto it = results.cbegin(); it != results.cend(); ++it)
        o.insert(it.key(), it.value().toJson());
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

std::optional<KeptMap> decodeKept(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    KeptMap out;
    const QJsonObject o = doc.object();
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
        if (!it.value().isObject())
            return std::nullopt;
        auto r = AnalysisResult::fromJson(it.value().toObject());
        if (!r)
            return std::nullopt;
        out.insert(it.key(), std::move(*r));
    }
    return out;
}

void save(const KeptMap &results)
{
    const QString folder = dataFolder();
    if (!QDir().mkpath(folder)) {
        appLogger().error("Could not save analysis: %{public}s", QStringLiteral("The folder “%1” could not be made.").arg(folder));
        return;
    }
    QSaveFile file(QDir(folder).filePath(QStringLiteral("analysis.json")));
    if (!file.open(QIODevice::WriteOnly)) {
        appLogger().error("Could not save analysis: %{public}s", file.errorString());
        return;
    }
    const QByteArray bytes = encodeKept(results);
    if (file.write(bytes) != bytes.size() || !file.commit())
        appLogger().error("Could not save analysis: %{public}s", file.errorString());
}

} // namespace AudioAnalysis

} // namespace vellory
