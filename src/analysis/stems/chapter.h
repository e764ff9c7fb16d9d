#pragma once
#include "store/json_codec.h"

#include <QString>
#include <optional>

namespace vellory {

// A chapter of a memo: where it starts, what is heard in it, and whether that was heard
// only faintly. Made lists start at 0 with rising starts and never hold `soft` false;
// a decoded false counts as not soft but stays unequal to an absent one.
struct Chapter
{
    double start = 0;
    QString label;
    std::optional<bool> soft;

    bool isSoft() const { return soft.value_or(false); }
    bool operator==(const Chapter &) const = default;

    static auto jsonMembers()
    {
        return std::tuple(json::member("start", &Chapter::start), json::member("label", &Chapter::label),
                          json::member("soft", &Chapter::soft));
    }
};

} // namespace vellory
