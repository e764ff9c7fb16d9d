/*
 * Turns the activity's kind and text into the one line shown to the user, shortening memo titles
 * but passing waiting reasons on uncut.
 */
#include "analysis/listening/listener_activity.h"

namespace vellory {

QString ListenerActivity::shortTitle(const QString &title)
{
    if (title.size() <= 38)
        return title;
    // A 39-character title comes out at 37 at most; trimming keeps a space at the cut from
    // standing before the ellipsis.
    return title.left(36).trimmed() + QChar(0x2026);
}

QString ListenerActivity::line() const
{
    switch (kind) {
    case Kind::listening:
        return QStringLiteral("Listening to \"") + shortTitle(text) + QLatin1Char('"');
    case Kind::splitting:
        return QStringLiteral("Splitting voice from music in \"") + shortTitle(text) + QLatin1Char('"');
    case Kind::waiting:
        // These two reasons are matched exactly, case included, to read as a sentence; any other
        // is shown as given.
        if (text == QLatin1String("busy"))
            return QStringLiteral("Waiting: the computer is busy");
        if (text == QLatin1String("running hot"))
            return QStringLiteral("Waiting: the computer is running hot");
        return QStringLiteral("Waiting: ") + text;
    case Kind::sorting:
        return QStringLiteral("Sorting into songs");
    case Kind::connections:
        return QStringLiteral("Looking for connections");
    // Gives an empty line, as the other kinds return inside the switch.
    case Kind::none:
        break;
    }
    return QString();
}

} // namespace vellory
