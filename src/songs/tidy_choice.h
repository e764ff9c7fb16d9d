#pragma once
#include <QList>
#include <QString>

namespace vellory {

// What a tidy in one naming style would do, for the tidy sheet.
struct TidyChoice
{
    struct Line
    {
        QString id;
        QString oldName;
        QString newName;
        bool operator==(const Line &) const = default;
    };
    int renames = 0;
    QList<Line> preview;
    bool operator==(const TidyChoice &) const = default;
};

} // namespace vellory
