#pragma once
#include <QString>
#include <QUuid>
#include <optional>

namespace vellory {

// The action offered with the app-wide toast: undo a change (by its undo token), open a
// song, see connections or play a demo.
struct ToastAction
{
    QUuid id;
    QString text;
    std::optional<QUuid> songID;
    std::optional<QUuid> token;
    bool seeConnections = false;
    std::optional<QUuid> playDemo;
    bool operator==(const ToastAction &) const = default;
};

} // namespace vellory
