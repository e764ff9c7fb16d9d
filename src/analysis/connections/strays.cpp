#include "analysis/connections/strays.h"

#include "platform/logger.h"
#include "platform/regular_file.h"
#include "songs/text_order.h"
#include "store/json_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace vellory {

namespace {

struct StrayFileJson
{
    int version = 1;
    QMap<QString, QList<QUuid>> dismissed;
    static auto jsonMembers()
    {
        return std::tuple(json::member("dismissed", &StrayFileJson::dismissed),
                          json::member("version", &StrayFileJson::version));
    }
};

// One neighbour: the index of a usable memo (indices follow text order) and its distance.
struct Near
{
    double distance;
    qsizetype index;
};

// Smaller first, NaN after every number, ties by index (that is, by memo id).
bool nearer(const Near &a, const Near &b)
{
    const bool aNaN = std::isnan(a.distance), bNaN = std::isnan(b.distance);
    if (aNaN != bNaN)
        return bNaN;
    if (!aNaN && a.distance != b.distance)
        return a.distance < b.distance;
    return a.index < b.index;
}

bool usable(const StrayVector &v)
{
    // NaN counts as a value other than 0.
    return std::any_of(v.cbegin(), v.cend(), [](double x) { return x != 0; });
}

} // namespace

void StrayFile::dismiss(const QString &memoID, const QUuid &songID)
{
    QList<QUuid> &songs = dismissed[memoID];
    if (!songs.contains(songID))
        songs.append(songID);
}

StrayFile loadStrayFile(const QString &location)
{
    const Result<QByteArray> bytes = readRegularFile(location);
    if (!bytes)
        return {};
    const Result<StrayFileJson> decoded = decodeStateJson<StrayFileJson>(*bytes);
    if (!decoded)
        return {};
    return StrayFile{decoded->version, decoded->dismissed};
}

bool saveStrayFile(const StrayFile &file, const QString &location)
{
    auto fail = [](const QString &why) {
        appLogger().error("Could not save strays.json: %{public}s", why);
        return false;
    };
    if (!QDir().mkpath(QFileInfo(location).absolutePath()))
        return fail(QStringLiteral("could not make the folder %1").arg(QFileInfo(location).absolutePath()));
    const Result<QByteArray> bytes = encodeStateJson(StrayFileJson{file.version, file.dismissed});
    if (!bytes)
        return fail(bytes.failure().text());
    QSaveFile out(location);
    if (!out.open(QIODevice::WriteOnly) || out.write(*bytes) != bytes->size() || !out.commit())
        return fail(out.errorString());
    return true;
}

qsizetype strayCutOffIndex(qsizetype distances, double fraction)
{
    return std::clamp(qsizetype(fraction * double(distances)), qsizetype(0), distances - 1);
}

QList<Stray> findStrays(const StrayFeatures &features, const QHash<QString, QUuid> &songOf,
                        const QSet<QString> &candidates, const QHash<QString, QSet<QUuid>> &dismissed,
                        double fraction, bool off)
{
    QList<Stray> found;
    if (off)
        return found;
    QStringList ids;
    for (auto it = features.cbegin(); it != features.cend(); ++it)
        if (usable(*it))
            ids << it.key();
    const qsizetype n = ids.size();
    if (n < 4)
        return found;
    std::sort(ids.begin(), ids.end(), textLess);

    std::vector<const StrayVector *> vectors(n);
    std::vector<std::optional<QUuid>> songs(n);
    for (qsizetype i = 0; i < n; ++i) {
        vectors[i] = &*features.constFind(ids[i]);
        const auto s = songOf.constFind(ids[i]);
        if (s != songOf.cend())
            songs[i] = *s;
    }

    // Each memo's three nearest, kept sorted while scanning: no list is sorted whole, and
    // each pair is measured once for both its memos. The order is total (distance, then
    // index), so the three found do not depend on the order of the scan.
    constexpr int k = 3;
    struct Best
    {
        std::array<Near, k> near;
        int held = 0;
        void offer(const Near &candidate)
        {
            if (held == k && !nearer(candidate, near[k - 1]))
                return;
            int at = held < k ? held++ : k - 1;
            while (at > 0 && nearer(candidate, near[at - 1])) {
                near[at] = near[at - 1];
                --at;
            }
            near[at] = candidate;
        }
    };
    std::vector<Best> nearest(n);
    for (qsizetype i = 0; i < n; ++i)
        for (qsizetype j = i + 1; j < n; ++j) {
            const double d = featureDistance(*vectors[i], *vectors[j]);
            nearest[i].offer({d, j});
            nearest[j].offer({d, i});
        }
    std::vector<double> all;
    all.reserve(size_t(n) * k);
    for (const Best &b : nearest)
        for (const Near &near : b.near)
            all.push_back(near.distance);
    std::sort(all.begin(), all.end(), [](double a, double b) { return nearer({a, 0}, {b, 0}); });
    const double cutOff = all[size_t(strayCutOffIndex(qsizetype(all.size()), fraction))];

    for (qsizetype i = 0; i < n; ++i) {
        if (!candidates.contains(ids[i]))
            continue;
        QHash<QUuid, int> votes;
        std::optional<QUuid> home;
        for (const Near &b : nearest[i].near)
            if (songs[b.index] && ++votes[*songs[b.index]] > 1)
                home = songs[b.index];
        if (!home)
            continue;
        if (const auto d = dismissed.constFind(ids[i]); d != dismissed.cend() && d->contains(*home))
            continue;
        double closest = std::numeric_limits<double>::infinity();
        for (qsizetype j = 0; j < n; ++j)
            if (songs[j] == home) {
                const double d = featureDistance(*vectors[i], *vectors[j]);
                if (d < closest) // NaN never counts as closer
                    closest = d;
            }
        if (closest <= cutOff)
            found.append(Stray{ids[i], *home, closest});
    }
    std::sort(found.begin(), found.end(), [](const Stray &a, const Stray &b) {
        return nearerFirst({a.memoID, a.distance}, {b.memoID, b.distance});
    });
    return found;
}

} // namespace vellory
