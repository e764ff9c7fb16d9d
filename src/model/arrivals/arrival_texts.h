#pragma once
// The words about new recordings and about the last look at the folders.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace vellory {

// "3 new recordings: 1 filed under Velvet Sky, 2 added to Loose ideas." One name per
// filed memo (names may repeat).
QString newRecordingsText(const QStringList &filedUnder, int loose, int setAside);
// "Last checked 3 minutes ago."; a check stamped after `now` reads as just done.
QString lastCheckedText(const std::optional<QDateTime> &lastChecked, const QDateTime &now);

// The wording table and the last-checked examples hold.
bool newRecordingTextExamplesHold();
// The library read's wait before a changing recording counts as written holds on its examples.
bool settleAgeExamplesHold();

} // namespace vellory
