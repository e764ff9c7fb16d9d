#pragma once
#include <QString>
#include <QUuid>
#include <optional>

namespace vellory {

// The action offered with the app-wide toast: undo a change (by its undo token), open a
// song or play a demo. `id` is new for every raise and names it to its expiry.
struct ToastAction
{
    QUuid id;
    QString text;
    std::optional<QUuid> songID;
    std::optional<QUuid> token;
    std::optional<QUuid> playDemo;
    bool operator==(const ToastAction &) const = default;
};

} // namespace vellory
