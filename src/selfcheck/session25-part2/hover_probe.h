#pragma once
// Session 25's hover probe: the real pointer moved onto a song card, the All tab, a card that
// comes up under a still pointer and a memo row, each light timed from the move (under 35 ms
// holds), with nothing lit while the pointer rests away. Only on the harness display: elsewhere
// its clauses are skipped with the reason. Main thread.
#include <QList>
#include <QRectF>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// The first card frame (in sort order) clear of the window's top and bottom by more than 60.
std::optional<QRectF> hoverCardTarget(const QList<std::optional<QRectF>> &cardsInOrder, double windowHeight);
// "… lit 12 ms after …" or "… lit never after …": the light's words in a note.
QString hoverLitWords(const std::optional<int> &ms);

QCoro::Task<bool> session25HoverProbe(AppModel &app);

} // namespace vellory
