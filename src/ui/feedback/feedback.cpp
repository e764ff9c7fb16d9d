/*
 * Turns a chosen feedback route into a compose link and opens it, or puts the feedback address on
 * the clipboard when there is no link. The caller first narrows the routes with offeredWays, which
 * knows about the mail app, and wayAvailable, which knows what the build names; send then stores
 * the choice, builds subject and body, and hands them to composeURL. The address and web hosts
 * come from the shared MakerAddresses, and an empty one switches its routes off. The stored choice
 * comes back through wayOrder as the first route next time.
 */
#include "ui/feedback/feedback.h"

#include "platform/defaults.h"
#include "platform/mail_handler.h"
#include "platform/maker_addresses.h"
#include "ui/design/environment/link_opener.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSysInfo>
#include <QUrlQuery>

namespace vellory::Feedback {

namespace {

using Item = std::pair<QString, QString>;

QString address() { return MakerAddresses::shared().feedbackAddress; }

// Keeps "@", "(" and ")" readable and escapes the other reserved characters, so "(v1.0)" survives
// as written while "a&b" becomes "a%26b". The result is plain ASCII, which is why reading it as
// Latin-1 loses nothing.
QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "@()"));
}

// Name "=" value pairs joined by "&", every "+" standing as "%2B".
QString query(const QList<Item> &items)
{
    // Names and values are escaped before they are joined, so an "&" or "=" inside a subject or
    // body can't be taken for a separator.
    QStringList pairs;
    for (const auto &[name, value] : items)
        pairs.append(encoded(name) + QLatin1Char('=') + encoded(value));
    return pairs.join(QLatin1Char('&')).replace(QLatin1Char('+'), QStringLiteral("%2B"));
}

// Strict parsing refuses malformed text instead of repairing it; the empty result travels through
// composeURL to send, which then copies the address.
std::optional<QUrl> link(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace

// This order is the default order of the rows, and wayFromStoredText searches this list too: a new
// route missing here could be neither offered nor remembered.
QList<Way> allWays() { return {Way::mail, Way::gmail, Way::outlook, Way::copy}; }

// These words are written to the settings by send, so changing one makes a choice stored earlier
// unreadable and the order falls back to the default.
QString storedText(Way way)
{
    switch (way) {
    case Way::mail: return QStringLiteral("mail");
    case Way::gmail: return QStringLiteral("gmail");
    case Way::outlook: return QStringLiteral("outlook");
    case Way::copy: return QStringLiteral("copy");
    }
    return {};
}

std::optional<Way> wayFromStoredText(const QString &text)
{
    for (Way way : allWays())
        if (storedText(way) == text)
            return way;
    return std::nullopt;
}

QString title(Way way, const std::optional<QString> &mailApp)
{
    switch (way) {
    case Way::mail: return mailApp ? *mailApp : QStringLiteral("Mail app");
    case Way::gmail: return QStringLiteral("Gmail");
    // A desktop mail app called "Outlook" already takes that title for the mail row, so the web
    // route gets a longer one to keep the two rows apart. Without a mail app the comparison is
    // false and the short title stays.
    case Way::outlook: return mailApp == QStringLiteral("Outlook") ? QStringLiteral("Outlook on the web") : QStringLiteral("Outlook");
    case Way::copy: return QStringLiteral("Copy address");
    }
    return {};
}

QString help(Way way)
{
    switch (way) {
    case Way::mail: return QStringLiteral("Open a new message in your mail app");
    case Way::gmail: return QStringLiteral("Open a new message in Gmail, in your browser");
    case Way::outlook: return QStringLiteral("Open a new message in Outlook, in your browser");
    case Way::copy: return QStringLiteral("Copy ") + address();
    }
    return {};
}

// The names must match those registered by registerFeedbackSymbols; both web routes share one
// symbol.
QString icon(Way way)
{
    switch (way) {
    case Way::mail: return QStringLiteral("envelope");
    case Way::gmail:
    case Way::outlook: return QStringLiteral("globe");
    case Way::copy: return QStringLiteral("doc.on.doc");
    }
    return {};
}

QList<Way> wayOrder(const std::optional<QString> &remembered)
{
    // Nothing remembered and an unknown word end the same way, in the default order. "outlook"
    // gives outlook, mail, gmail, copy.
    const std::optional<Way> first = remembered ? wayFromStoredText(*remembered) : std::nullopt;
    if (!first)
        return allWays();
    QList<Way> order{*first};
    for (Way way : allWays())
        if (way != *first)
            order.append(way);
    return order;
}

QList<Way> offeredWays(const std::optional<QString> &remembered, const std::optional<QString> &mailApp)
{
    QList<Way> ways = wayOrder(remembered);
    // Taken out after ordering, so a remembered mail route without a mail app simply leaves gmail
    // in front.
    if (!mailApp)
        ways.removeAll(Way::mail);
    return ways;
}

// Looks only at what the build names, not at whether a mail app exists. Its conditions mirror the
// early returns in composeURL; if the two drift apart, a row could be offered that has no link to
// open.
bool wayAvailable(Way way)
{
    const MakerAddresses &maker = MakerAddresses::shared();
    // Without an address even the copy route has nothing to give, so no route is available.
    if (maker.feedbackAddress.isEmpty())
        return false;
    switch (way) {
    case Way::gmail: return !maker.gmailComposeHost.isEmpty();
    case Way::outlook: return !maker.outlookComposeHost.isEmpty();
    case Way::mail:
    case Way::copy: return true;
    }
    return false;
}

namespace {
QString withoutMicrosoft(QString name)
{
    // The 10 is the length of "Microsoft " with its space. The match is case-sensitive and touches
    // only the front of the name.
    if (name.startsWith(QLatin1String("Microsoft ")))
        name.remove(0, 10);
    return name;
}
} // namespace

std::optional<QString> mailAppName()
{
    const std::optional<QString> name = defaultMailtoAppName();
    if (!name)
        return std::nullopt;
    // The shortened name is what lets title() recognise "Outlook" when the desktop reports
    // "Microsoft Outlook".
    return withoutMicrosoft(*name);
}

// Only the last extension goes: "/Applications/Microsoft Outlook.app" becomes "Outlook", while
// "A.b.app" would keep "A.b".
QString appName(const QString &path) { return withoutMicrosoft(QFileInfo(path).completeBaseName()); }

QString messageVersion()
{
    const QString built = builtShortVersion();
    return built.isEmpty() ? QStringLiteral("1.0") : built;
}

QString systemText() { return QSysInfo::prettyProductName(); }

QString subject(const QString &version) { return QStringLiteral("Vellory feedback (v") + version + QLatin1Char(')'); }

// The two leading line breaks leave room above the details for the user's own words.
QString body(const QString &system, const QString &version, qint64 memoCount)
{
    return QStringLiteral("\n\nLinux: ") + system + QStringLiteral("\nVellory: ") + version + QStringLiteral("\nMemos: ")
           + QString::number(memoCount);
}

std::optional<QUrl> composeURL(Way way, const QString &subject, const QString &body)
{
    const MakerAddresses &maker = MakerAddresses::shared();
    // The copy route and a missing address end here, before any link is put together.
    if (way == Way::copy || maker.feedbackAddress.isEmpty())
        return std::nullopt;
    switch (way) {
    case Way::mail:
        return link(QStringLiteral("mailto:") + encoded(maker.feedbackAddress) + QLatin1Char('?')
                    + query({{QStringLiteral("subject"), subject}, {QStringLiteral("body"), body}}));
    // Gmail's compose page takes the subject as "su", unlike the "subject" used by the other two
    // links.
    case Way::gmail:
        if (maker.gmailComposeHost.isEmpty())
            return std::nullopt;
        return link(QStringLiteral("https://") + maker.gmailComposeHost + QStringLiteral("/mail/?")
                    + query({{QStringLiteral("view"), QStringLiteral("cm")},
                             {QStringLiteral("fs"), QStringLiteral("1")},
                             {QStringLiteral("to"), maker.feedbackAddress},
                             {QStringLiteral("su"), subject},
                             {QStringLiteral("body"), body}}));
    case Way::outlook:
        if (maker.outlookComposeHost.isEmpty())
            return std::nullopt;
        return link(QStringLiteral("https://") + maker.outlookComposeHost + QStringLiteral("/mail/0/deeplink/compose?")
                    + query({{QStringLiteral("to"), maker.feedbackAddress},
                             {QStringLiteral("subject"), subject},
                             {QStringLiteral("body"), body}}));
    case Way::copy: break;
    }
    return std::nullopt;
}

// Meant for a route that passed wayAvailable, which guarantees an address for the fallback below.
void send(Way way, qint64 memoCount)
{
    // Stored before the link is tried, so the route is remembered even when it ends in a copied
    // address.
    Defaults::shared().setValue(QStringLiteral("feedbackWay"), storedText(way));
    const QString version = messageVersion();
    const std::optional<QUrl> url = composeURL(way, subject(version), body(systemText(), version, memoCount));
    // Reached by the copy route and by any route whose link could not be built.
    if (!url) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(address());
        return;
    }
    openLink(*url);
}

namespace {

QStringList titles(const QList<Way> &ways, const std::optional<QString> &mailApp)
{
    QStringList out;
    for (Way way : ways)
        out.append(title(way, mailApp));
    return out;
}

// Name to value over a link's query items; an item without a value removes its name.
QHash<QString, QString> decodedQuery(const QUrl &url)
{
    QHash<QString, QString> table;
    // Split while still encoded and decoded piece by piece; decoding first would turn an escaped
    // "&" in a body into a separator.
    const QString text = url.toString(QUrl::FullyEncoded);
    const qsizetype mark = text.indexOf(QLatin1Char('?'));
    if (mark < 0)
        return table;
    for (const QString &pair : text.mid(mark + 1).split(QLatin1Char('&'))) {
        // Only the first "=" divides name from value, and a later pair with the same name replaces
        // the earlier one.
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        const QString name = QUrl::fromPercentEncoding(pair.left(equals < 0 ? pair.size() : equals).toUtf8());
        if (equals < 0)
            table.remove(name);
        else
            table.insert(name, QUrl::fromPercentEncoding(pair.mid(equals + 1).toUtf8()));
    }
    return table;
}

} // namespace

// Stops at the first example that fails. It opens no link and leaves settings and clipboard alone,
// because it calls the building functions and not send.
bool feedbackExamplesHold()
{
    const std::optional<QString> none;
    const auto text = [](const char *t) { return std::optional<QString>(QString::fromLatin1(t)); };
    if (titles(allWays(), none) != QStringList{"Mail app", "Gmail", "Outlook", "Copy address"})
        return false;
    const QList<Way> outlookFirst = wayOrder(text("outlook"));
    if (outlookFirst != QList<Way>{Way::outlook, Way::mail, Way::gmail, Way::copy}
        || titles(outlookFirst, none) != QStringList{"Outlook", "Mail app", "Gmail", "Copy address"})
        return false;
    if (wayOrder(text("nonsense")) != allWays())
        return false;
    if (titles(allWays(), text("Outlook")) != QStringList{"Outlook", "Gmail", "Outlook on the web", "Copy address"}
        || titles(allWays(), text("Mail")) != QStringList{"Mail", "Gmail", "Outlook", "Copy address"})
        return false;
    if (titles(offeredWays(none, none), none) != QStringList{"Gmail", "Outlook", "Copy address"}
        || offeredWays(text("gmail"), none) != QList<Way>{Way::gmail, Way::outlook, Way::copy})
        return false;
    if (appName(QStringLiteral("/Applications/Microsoft Outlook.app")) != QLatin1String("Outlook")
        || appName(QStringLiteral("/System/Applications/Mail.app")) != QLatin1String("Mail"))
        return false;
    const MakerAddresses &maker = MakerAddresses::shared();
    // The "+", spaces and parentheses are there to exercise the escaping on the way into a link
    // and back.
    const QString system = QStringLiteral("Example OS 1.2 (build 3+4)");
    const QString version = QStringLiteral("1.0");
    const QString made = subject(version);
    const QString mailBody = body(system, version, 245);
    // The link examples depend on what the build names: without an address all of them are
    // skipped, and without a host just that web route's.
    if (!maker.feedbackAddress.isEmpty()) {
        const auto mail = composeURL(Way::mail, made, mailBody);
        // The expected prefix pins spaces as "%20" and bare parentheses; the decoded body must
        // then equal the original, line breaks included.
        if (!mail || !mail->toString(QUrl::FullyEncoded).startsWith(QStringLiteral("mailto:") + maker.feedbackAddress
                                                                    + QStringLiteral("?subject=Vellory%20feedback%20(v1.0)"))
            || decodedQuery(*mail).value(QStringLiteral("body")) != mailBody)
            return false;
        if (!maker.gmailComposeHost.isEmpty()) {
            const auto gmail = composeURL(Way::gmail, made, mailBody);
            if (!gmail
                || !gmail->toString(QUrl::FullyEncoded)
                        .startsWith(QStringLiteral("https://") + maker.gmailComposeHost + QStringLiteral("/mail/?view=cm&fs=1&to=")
                                    + maker.feedbackAddress + QStringLiteral("&su="))
                || decodedQuery(*gmail).value(QStringLiteral("su")) != made
                || decodedQuery(*gmail).value(QStringLiteral("body")) != mailBody)
                return false;
        }
        if (!maker.outlookComposeHost.isEmpty()) {
            const auto outlook = composeURL(Way::outlook, made, mailBody);
            if (!outlook
                || !outlook->toString(QUrl::FullyEncoded)
                        .startsWith(QStringLiteral("https://") + maker.outlookComposeHost
                                    + QStringLiteral("/mail/0/deeplink/compose?to=") + maker.feedbackAddress
                                    + QStringLiteral("&subject="))
                || decodedQuery(*outlook).value(QStringLiteral("subject")) != made
                || decodedQuery(*outlook).value(QStringLiteral("body")) != mailBody)
                return false;
        }
    }
    if (!mailBody.contains(QLatin1String("Memos: 245")))
        return false;
    return !composeURL(Way::copy, made, mailBody).has_value();
}

} // namespace vellory::Feedback
