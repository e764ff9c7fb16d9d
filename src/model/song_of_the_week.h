#pragma once
// The song to suggest for a week: fewest missing pieces, then the one worked on last, then the
// smaller id text. A pick is remembered as "<week key>|<SONG UUID>" and found again only in
// the same week. A rule with no view; the self-checks run its examples.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

namespace vellory::SongOfTheWeek {

struct Candidate
{
    QUuid id;
    int missing = 0;
    QDateTime workedOn;
    bool operator==(const Candidate &) const = default;
};

std::optional<QUuid> pick(const QList<Candidate> &candidates);
std::optional<QUuid> storedPick(const std::optional<QString> &stored, const QString &week);
bool examplesHold();

} // namespace vellory::SongOfTheWeek
