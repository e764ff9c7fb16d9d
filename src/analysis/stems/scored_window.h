#pragma once
#include <QMap>
#include <QString>

namespace vellory {

// One classifier window as the app keeps it: for each app label, the highest confidence
// among the window's classifications that map to that label.
struct ScoredWindow
{
    double start = 0;  // seconds into the file; 0 when the classifier's value is not finite
    QMap<QString, double> scores;
    double length = 0; // seconds; 0 when not finite or negative

    bool operator==(const ScoredWindow &) const = default;
};

} // namespace vellory
