#pragma once
// The sung sections a comparison side carries and the two word measures the pair score
// asks of them. A stand-in with the section matcher's names until the takes library's
// section matching lands; then the side takes its sections from there.
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vellory::SectionMatch {

struct Section
{
    double start = 0;
    double end = 0;
    double sung = 0;              // a moment inside the section, seconds
    QHash<QString, double> words; // word to weight
    bool operator==(const Section &) const = default;
};

struct Shared
{
    double sum = 0;
    double momentA = 0;
    double momentB = 0;
};

// The best pair of sections sharing at least three words, by the sum of their weight products.
std::optional<Shared> bestShared(const std::vector<Section> &a, const std::vector<Section> &b);

// Matched words of the best local alignment of the first 400 words of each list.
int sharedWordOrder(const QStringList &a, const QStringList &b);

} // namespace vellory::SectionMatch
