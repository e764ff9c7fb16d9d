/*
 * Turns connection data into the order and the wording the page shows, with plain functions that
 * keep no state between calls. Live and leaving entries are merged into one list; the other
 * functions build a text or a start time from their arguments alone. The shown and the spoken
 * count share one noun helper, so they agree on singular and plural.
 */
#include "ui/connections/connection_rules.h"

#include "ui/goodbits/good_bits_section.h"
#include "ui/panels/mini_memo_row.h"

#include <algorithm>
#include <cmath>

namespace vellory {

QString ConnectionItem::id() const
{
    if (const auto *c = std::get_if<Connection>(&what))
        return c->id;
    return std::get<LeavingCard>(what).id;
}

QList<ConnectionItem> connectionItems(const QList<Connection> &shown, const QList<LeavingCard> &leaving)
{
    // A connection can be in both lists while its card leaves; its live entry is then skipped, so
    // it appears once.
    QSet<QString> leavingIDs;
    for (const LeavingCard &card : leaving)
        leavingIDs.insert(card.id);
    QList<ConnectionItem> items;
    for (const Connection &c : shown)
        if (!leavingIDs.contains(c.id))
            items.append(ConnectionItem{c});
    QList<LeavingCard> byIndex = leaving;
    // Lower indexes go in first, so an insert at a higher index leaves them where they are. Live
    // a, b with cards X at 1 and Y at 9 gives a, X, b, Y: 9 is clamped to 3.
    std::stable_sort(byIndex.begin(), byIndex.end(),
                     [](const LeavingCard &a, const LeavingCard &b) { return a.index < b.index; });
    for (const LeavingCard &card : byIndex)
        items.insert(std::clamp<qsizetype>(card.index, 0, items.size()), ConnectionItem{card});
    return items;
}

QString connectionReasonLine(const Connection &connection)
{
    QStringList reasons;
    for (const QString &reason : connection.reasons) {
        QString mapped = reason;
        // Mapping comes before the repeat check, so two different "You sang" reasons end up as one
        // "Same line". With the origin "lyric", all reasons become that.
        if (connection.origin == QStringLiteral("lyric") || reason.startsWith(QStringLiteral("You sang")))
            mapped = QStringLiteral("Same line");
        else if (reason.startsWith(QStringLiteral("Same chords")))
            mapped = QStringLiteral("Same chords");
        if (!reasons.contains(mapped))
            reasons << mapped;
    }
    for (qsizetype i = 1; i < reasons.size(); ++i)
        reasons[i] = reasons[i].toLower();
    QString line = reasons.join(QStringLiteral(", "));
    QString when = connection.when;
    // "Recorded 7 months apart (May)" becomes "7 months apart": nine characters go from the front,
    // then everything from the first " (".
    if (when.startsWith(QStringLiteral("Recorded ")))
        when = when.mid(9);
    if (const qsizetype cut = when.indexOf(QStringLiteral(" (")); cut >= 0)
        when = when.left(cut);
    if (!when.isEmpty())
        line += (line.isEmpty() ? QString() : QStringLiteral(", ")) + when;
    return line;
}

MatchStart connectionMatchStart(const Connection &connection)
{
    const double a = connection.momentA.value_or(0);
    const double b = connection.momentB.value_or(0);
    // A missing moment counts as 0. Moments 1.5 and 12 give 12 on the second row; 1.5 and 1.9 give
    // no start at all.
    if (std::max(a, b) < 2.0)
        return {};
    return a >= b ? MatchStart{a, std::nullopt} : MatchStart{std::nullopt, b};
}

namespace {
QString connectionNoun(int finalTotal)
{
    return finalTotal == 1 ? QStringLiteral("connection") : QStringLiteral("connections");
}
} // namespace

QString connectionsCountText(double total, double fresh, int finalTotal, int finalFresh)
{
    // The final numbers choose the sentence and the noun, so neither changes while the shown
    // numbers run: 17.5 with finals 18 and 0 reads "18 connections."
    if (finalTotal == 0)
        return QStringLiteral("No connections right now.");
    const QString head = QString::number(qint64(std::round(total))) + QLatin1Char(' ') + connectionNoun(finalTotal);
    if (finalFresh == 0)
        return head + QLatin1Char('.');
    return head + QStringLiteral(". ") + QString::number(qint64(std::round(fresh))) + QStringLiteral(" new.");
}

QString connectionsCountLabel(int finalTotal, int finalFresh)
{
    QString label = QString::number(finalTotal) + QLatin1Char(' ') + connectionNoun(finalTotal);
    if (finalFresh != 0)
        label += QStringLiteral(", ") + QString::number(finalFresh) + QStringLiteral(" new");
    return label;
}

QString connectionsFoundText(int count)
{
    return count == 1 ? QStringLiteral("1 connection found.") : QString::number(count) + QStringLiteral(" connections found.");
}


bool connectionsWordingExamplesHold()
{
    // 564 s is 9 × 60 + 24, hence 9:24.
    return connectionsFoundText(18) == QLatin1String("18 connections found.") &&
           matchAtText(GoodBitsSection::clockText(564)) == QLatin1String("Match at 9:24");
}

} // namespace vellory
