/*
 * Finds candidate memos that sound like one song's memos, and loads and saves the user's
 * dismissals. The StrayNeighbours constructor does the costly part once: it drops unusable
 * vectors, sorts the ids, measures the pairs and derives a cut-off from the nearest distances.
 * find only reads those tables, so it can be asked again with other songs or candidates. A memo's
 * index is its place in the sorted id list, and the vectors, neighbour lists and votes all rely on
 * it.
 */
#include "analysis/connections/strays.h"

#include "platform/logger.h"
#include "songs/text_order.h"
#include "store/state_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace vellory {

namespace {

// Repeats StrayFile's members for the JSON codec. A member added there must be added here and
// passed along in both load and save, or it is lost on the way.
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

using Near = StrayNeighbours::Near;

// Smaller first, NaN after every number, ties by index (that is, by memo id).
bool nearer(const Near &a, const Near &b)
{
    // std::sort needs a consistent order, which a plain < does not give once a NaN is among the
    // values.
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
    const std::optional<QByteArray> bytes = readStateBytes(location);
    if (!bytes)
        return {};
    const std::optional<StrayFileJson> decoded = decodeStateFile<StrayFileJson>(*bytes, location);
    if (!decoded)
        return {};
    return StrayFile{decoded->version, decoded->dismissed};
}

bool saveStrayFile(const StrayFile &file, const QString &location)
{
    const Status saved = writeStateBytesAt(location, encodeStateJson(StrayFileJson{file.version, file.dismissed}));
    if (!saved && saved.kind() != ErrorKind::heldBack)
        appLogger().error("Could not save strays.json: %{public}s", saved.error());
    return saved.ok();
}

qsizetype strayCutOffIndex(qsizetype distances, double fraction)
{
    // The product is cut down to a whole number: 12 distances at 0.9 give 10.8, so index 10. At
    // fraction 1 it would be 12, one past the end, and the clamp brings it back to 11.
    return std::clamp(qsizetype(fraction * double(distances)), qsizetype(0), distances - 1);
}

StrayNeighbours::StrayNeighbours(const StrayFeatures &features, double fraction) : m_features(features)
{
    for (auto it = m_features.cbegin(); it != m_features.cend(); ++it)
        if (usable(*it))
            m_ids << it.key();
    const qsizetype n = m_ids.size();
    // Four memos give each one exactly three others, enough to fill its slots in m_nearest. With
    // fewer the tables stay empty, which is why find repeats this test.
    if (n < 4)
        return;
    std::sort(m_ids.begin(), m_ids.end(), textLess);
    m_vectors.resize(size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        m_vectors[size_t(i)] = &*m_features.constFind(m_ids[i]);
        m_index.insert(m_ids[i], i);
    }

    // Each memo's three nearest, kept sorted while scanning: no list is sorted whole, and
    // each pair is measured once for both its memos. The order is total (distance, then
    // index), so the three found do not depend on the order of the scan.
    constexpr int k = 3;
    m_nearest.assign(size_t(n), {});
    m_held.assign(size_t(n), 0);
    auto offer = [this](qsizetype at, const Near &candidate) {
        std::array<Near, k> &near = m_nearest[size_t(at)];
        int &held = m_held[size_t(at)];
        if (held == k && !nearer(candidate, near[k - 1]))
            return;
        // A full list gives up its farthest entry. With 0.2, 0.4, 0.6 held, 0.3 starts at slot 2,
        // moves 0.4 there, stops behind 0.2 and lands in slot 1.
        int slot = held < k ? held++ : k - 1;
        while (slot > 0 && nearer(candidate, near[slot - 1])) {
            near[slot] = near[slot - 1];
            --slot;
        }
        near[slot] = candidate;
    };
    for (qsizetype i = 0; i < n; ++i)
        for (qsizetype j = i + 1; j < n; ++j) {
            const double d = featureDistance(*m_vectors[size_t(i)], *m_vectors[size_t(j)]);
            offer(i, {d, j});
            offer(j, {d, i});
        }
    std::vector<double> all;
    all.reserve(size_t(n) * k);
    for (const auto &near : m_nearest)
        for (const Near &one : near)
            all.push_back(one.distance);
    // Equal indices leave the distance alone to decide, with NaNs at the end. Should the cut-off
    // land on a NaN, no distance passes it and find returns nothing.
    std::sort(all.begin(), all.end(), [](double a, double b) { return nearer({a, 0}, {b, 0}); });
    m_cutOff = all[size_t(strayCutOffIndex(qsizetype(all.size()), fraction))];
}

QList<Stray> StrayNeighbours::find(const QHash<QString, QUuid> &songOf, const QSet<QString> &candidates,
                                   const QHash<QString, QSet<QUuid>> &dismissed) const
{
    QList<Stray> found;
    const qsizetype n = m_ids.size();
    if (n < 4)
        return found;
    std::vector<std::optional<QUuid>> songs(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i) {
        const auto s = songOf.constFind(m_ids[i]);
        if (s != songOf.cend())
            songs[size_t(i)] = *s;
    }
    for (const QString &candidate : candidates) {
        const auto at = m_index.constFind(candidate);
        if (at == m_index.cend())
            continue;
        const qsizetype i = *at;
        QHash<QUuid, int> votes;
        std::optional<QUuid> home;
        // A neighbour without a song takes up one of the three places but casts no vote. Only one
        // song can reach two votes of three: A, B, A gives A.
        for (const Near &b : m_nearest[size_t(i)])
            if (songs[size_t(b.index)] && ++votes[*songs[size_t(b.index)]] > 1)
                home = songs[size_t(b.index)];
        if (!home)
            continue;
        if (const auto d = dismissed.constFind(m_ids[i]); d != dismissed.cend() && d->contains(*home))
            continue;
        double closest = std::numeric_limits<double>::infinity();
        for (qsizetype j = 0; j < n; ++j)
            if (songs[size_t(j)] == home) {
                const double d = featureDistance(*m_vectors[size_t(i)], *m_vectors[size_t(j)]);
                if (d < closest) // NaN never counts as closer
                    closest = d;
            }
        // If no distance to the song is a number, closest is still infinite and a finite cut-off
        // rejects the memo.
        if (closest <= m_cutOff)
            found.append(Stray{m_ids[i], *home, closest});
    }
    // A QSet is walked in no fixed order, so the result needs sorting to come out the same each
    // time.
    std::sort(found.begin(), found.end(), [](const Stray &a, const Stray &b) {
        return nearerFirst({a.memoID, a.distance}, {b.memoID, b.distance});
    });
    return found;
}

QList<Stray> findStrays(const StrayFeatures &features, const QHash<QString, QUuid> &songOf,
                        const QSet<QString> &candidates, const QHash<QString, QSet<QUuid>> &dismissed,
                        double fraction, bool off)
{
    if (off)
        return {};
    return StrayNeighbours(features, fraction).find(songOf, candidates, dismissed);
}

} // namespace vellory
