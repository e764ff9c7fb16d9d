/*
 * Builds the value by recursion over its type, chosen at compile time: records go member by
 * member, containers entry by entry, and plain types end the descent. Two numbers travel along:
 * `depth` stops types that contain themselves, and `pick` varies the entries of one container.
 */
#pragma once
// A filled-in value of any type the JSON codec maps, to seed the fuzz drivers of state files:
// every member present, lists and maps of two entries, plain sample values. Types with a
// mapping of their own (enums stored as text) keep their default value.
#include "store/json_codec.h"

#include <vector>

namespace vellory::fuzz {

// The traits match the exact container type only; a class derived from QList, say, falls through
// to the default value.
template <class T>
struct IsList : std::false_type
{
};
template <class E>
struct IsList<QList<E>> : std::true_type
{
};
template <class E>
struct IsList<std::vector<E>> : std::true_type
{
};
template <class T>
struct IsSet : std::false_type
{
};
template <class E>
struct IsSet<QSet<E>> : std::true_type
{
};
template <class T>
struct IsMap : std::false_type
{
};
template <class K, class V>
struct IsMap<QMap<K, V>> : std::true_type
{
};
template <class K, class V>
struct IsMap<QHash<K, V>> : std::true_type
{
};

template <class T>
void fillSample(T &value, int depth, int pick);

template <class K>
K sampleKey(int pick)
{
    // The digit completes the last group of the UUID, so pick 0 and pick 1 give different keys.
    // Any other key type must convert from QString, or the map doesn't compile.
    if constexpr (std::is_same_v<K, QUuid>)
        return QUuid(QStringLiteral("{4F1C2A3B-5D6E-4F70-8A9B-0C1D2E3F4A5%1}").arg(pick % 10));
    else
        return QStringLiteral("key %1").arg(pick);
}

template <class T>
void fillSample(T &value, int depth, int pick)
{
    if constexpr (JsonRecord<T>) {
        // A record holding a list of itself has records at depths 0, 2 and 4 filled; those at
        // depth 6 stay default, and the recursion ends.
        if (depth > 5)
            return;
        // Members share the record's `pick`, so two strings of one record get the same text.
        std::apply([&](const auto &...m) { (fillSample(value.*(m.field), depth + 1, pick), ...); }, T::jsonMembers());
    } else if constexpr (std::is_same_v<T, QString>) {
        value = pick % 2 ? QStringLiteral("Verse") : QStringLiteral("Chorus");
    } else if constexpr (std::is_same_v<T, bool>) {
        // Must come before the integral branch, since bool is an integral type too.
        value = pick % 2 == 0;
    } else if constexpr (std::is_enum_v<T>) {
        value = T{};
    } else if constexpr (std::is_integral_v<T>) {
        value = T(1 + pick);
    } else if constexpr (std::is_floating_point_v<T>) {
        value = T(0.5 + pick);
    } else if constexpr (std::is_same_v<T, QUuid>) {
        value = sampleKey<QUuid>(pick);
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        value = QDateTime(QDate(2025, 3, 7), QTime(14, 5, pick % 60), Qt::UTC);
    } else if constexpr (std::is_same_v<T, QByteArray>) {
        value = QByteArray("sample");
    } else if constexpr (json::IsOptional<T>::value) {
        typename T::value_type inner{};
        // Keeps `depth` as it is: an optional adds no level of its own.
        fillSample(inner, depth, pick);
        value = std::move(inner);
    } else if constexpr (IsList<T>::value) {
        if (depth > 5)
            return;
        for (int i = 0; i < 2; ++i) {
            typename T::value_type e{};
            fillSample(e, depth + 1, pick + i);
            value.push_back(std::move(e));
        }
    } else if constexpr (IsSet<T>::value) {
        // Entries that come out equal merge, so a set of enums gets one entry, not two.
        for (int i = 0; i < 2; ++i) {
            typename T::value_type e{};
            fillSample(e, depth + 1, pick + i);
            value.insert(std::move(e));
        }
    } else if constexpr (IsMap<T>::value) {
        if (depth > 5)
            return;
        using K = std::remove_cvref_t<decltype(value.begin().key())>;
        for (int i = 0; i < 2; ++i) {
            // The expression inside decltype is never evaluated; it only names the map's value
            // type and inserts nothing.
            std::remove_cvref_t<decltype(value[sampleKey<K>(0)])> e{};
            fillSample(e, depth + 1, pick + i);
            value.insert(sampleKey<K>(pick + i), std::move(e));
        }
    }
    // Anything else has a mapping of its own: its default value stands.
}

template <class T>
T sampleValue()
{
    T value{};
    fillSample(value, 0, 0);
    return value;
}

} // namespace vellory::fuzz
