#pragma once
#include <QString>

namespace vellory {

// What the Listener is doing, as the listening pill shows it.
struct ListenerActivity
{
    enum class Kind { none, listening, splitting, waiting, sorting, connections };

    Kind kind = Kind::none;
    QString text; // a memo's title (listening, splitting) or a reason (waiting)

    static ListenerActivity listening(const QString &title) { return {Kind::listening, title}; }
    static ListenerActivity splitting(const QString &title) { return {Kind::splitting, title}; }
    static ListenerActivity waiting(const QString &reason) { return {Kind::waiting, reason}; }

    // The pill's line ("Listening to "…"", "Waiting: the computer is busy", …).
    QString line() const;
    // A title of at most 38 characters as it is; a longer one cut to 36, trimmed, with "…".
    static QString shortTitle(const QString &title);

    bool operator==(const ListenerActivity &) const = default;
};

} // namespace vellory
