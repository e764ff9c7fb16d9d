#pragma once
// Feedback by the user's own mail route: a new message in the mail app that handles
// "mailto" links, on Gmail's or Outlook's web compose page, or the maker's address
// copied. The app sends nothing itself. The route used last is offered first next time.
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace vellory::Feedback {

enum class Way { mail, gmail, outlook, copy };

QList<Way> allWays();
// "mail", "gmail", "outlook", "copy"; any other text names no way.
QString storedText(Way way);
std::optional<Way> wayFromStoredText(const QString &text);

QString title(Way way, const std::optional<QString> &mailApp);
QString help(Way way);
// The row's symbol name.
QString icon(Way way);

// All four ways, the remembered one first, the others in case order.
QList<Way> wayOrder(const std::optional<QString> &remembered);
// The same, without the mail route when no mail app handles "mailto" links.
QList<Way> offeredWays(const std::optional<QString> &remembered, const std::optional<QString> &mailApp);
// Whether this build names what the route needs (the address, the compose host).
bool wayAvailable(Way way);

// The desktop's mail app for "mailto" links (its name, "Microsoft " taken off the front);
// none without one.
std::optional<QString> mailAppName();
// The last path part without its extension, "Microsoft " taken off the front.
QString appName(const QString &path);

// The message version: the built short version, "1.0" without one.
QString messageVersion();
// The system as the message names it.
QString systemText();
QString subject(const QString &version);
QString body(const QString &system, const QString &version, qint64 memoCount);

// The compose link of a route; none for copy and whenever no valid link results.
std::optional<QUrl> composeURL(Way way, const QString &subject, const QString &body);

// Remembers the route, builds the message and opens its link, or copies the address when
// there is no link.
void send(Way way, qint64 memoCount);

// The built-in examples check.
bool feedbackExamplesHold();

} // namespace vellory::Feedback
