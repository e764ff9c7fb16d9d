#pragma once
// The words and the order of the Connections page, kept apart from the widgets that draw
// them: the card list with its leaving cards, a card's reason line and match start, the
// count line and the nudge's heading.
#include "model/connections/connections_ui.h"

#include <QList>
#include <QString>
#include <optional>
#include <variant>

namespace vellory {

// One entry of the card list: a live connection or a card on its way out. Its id is the
// connection's either way, so an entry keeps its place when it turns from live to leaving.
struct ConnectionItem
{
    std::variant<Connection, LeavingCard> what;
    QString id() const;
    bool leaving() const { return std::holds_alternative<LeavingCard>(what); }
};

// The shown connections less those leaving, with each leaving card put back (by index,
// then in the order they were added) at its index clamped to the list's length.
QList<ConnectionItem> connectionItems(const QList<Connection> &shown, const QList<LeavingCard> &leaving);

// "Same melody, same chords, 7 months apart" (the card adds the "."): reasons mapped,
// repeats dropped, all but the first lower-cased, then the time apart.
QString connectionReasonLine(const Connection &connection);

// Where one of the two memo rows starts playing: the larger moment when it is 2 s or more,
// on the first row when a >= b.
struct MatchStart
{
    std::optional<double> fromFirst;
    std::optional<double> fromSecond;
    bool operator==(const MatchStart &) const = default;
};
MatchStart connectionMatchStart(const Connection &connection);

// The count line for shown numbers `total` and `fresh` (halves away from zero), with the
// noun from `finalTotal`; and its spoken form, always from the final numbers.
QString connectionsCountText(double total, double fresh, int finalTotal, int finalFresh);
QString connectionsCountLabel(int finalTotal, int finalFresh);

// "1 connection found." / "18 connections found.".
QString connectionsFoundText(int count);
// The found line for 18 and the chip for a match 564 s in read as they should.
bool connectionsWordingExamplesHold();

} // namespace vellory
