#pragma once
// The records a memo list's sections and the label and part counts are given in; views read
// them without the app model.
#include "library/memo.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace vellory {

// One row of the label and part counts.
struct LabelCount
{
    QString label;
    int count = 0;
    bool isPart = false;
    bool operator==(const LabelCount &) const = default;
};

// One section of a memo list.
struct MemoSection
{
    QString id;
    std::optional<QString> title;
    QList<Memo> memos;
    std::optional<QString> heading; // a large heading above the section
    std::optional<QString> note;    // a line under the heading
};

using PartOverrides = QMap<QString, QString>; // memo id -> chosen part

} // namespace vellory
