#pragma once
// The app never writes into a folder it reads recordings from. Locations are compared in a
// canonical form: the longest part of the path that exists with its links resolved, then the
// rest cleaned of "." and "..". Texts compare exactly (letter case counts). Pure; any thread.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vellory {

QString canonicalLocation(const QString &path);

// The location is one of the folders or lies inside one.
bool isInsideAny(const QString &location, const QStringList &folders);
// The location and a folder are the same, or one lies inside the other.
bool overlapsAny(const QString &location, const QStringList &folders);

// Removes the "Vellory-drag-" and "Vellory-share-" items of `folder` last changed more than a
// day before `now`, never following links; other names stay. Answers how many went.
int clearTempLeftovers(const QString &folder, const QDateTime &now);

bool writeGuardExamplesHold();
bool tempLeftoverExamplesHold();

} // namespace vellory
