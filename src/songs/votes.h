#pragma once
// Small votes over a list: the most common value, with ties settled so that the answer never
// depends on the order a hash is walked.
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace vellory {

// The entry with the highest count; between equal counts the text that sorts first in plain
// (code-unit, not locale) order. Nothing for an empty map.
std::optional<std::pair<QString, int>> topCount(const QHash<QString, int> &counts);
std::optional<std::pair<QString, int>> topCount(const QMap<QString, int> &counts);

// The most frequent text (ties as topCount). Nothing for an empty list.
std::optional<QString> mostCommonString(const QStringList &values);

// The most frequent integer; between equal counts the smaller one. Nothing for an empty list.
std::optional<int> mostCommonInt(const QList<int> &values);

} // namespace vellory
