#pragma once
// The short wordings of times and dates the panels show, which the app shell owns: the root
// view fills both members.
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace vellory {

struct PanelTexts
{
    std::function<QString(std::optional<double> seconds)> clock; // "m:ss", an en dash for none
    std::function<QString(const QDateTime &date)> dateTime;      // "5 Mar, 2:07 pm"
};

} // namespace vellory
