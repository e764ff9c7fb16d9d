#pragma once
// A hidden page laid out and drawn once off screen before its first visit, so the visit finds
// its widgets polished, the rows its size holds built and its pictures and glyphs cached.
#include <QEvent>

class QWidget;

namespace vellory {

// Sent to a page as it is drawn ahead: a page that builds its content only while shown builds
// it now, as its first show would, without doing what being shown does.
QEvent::Type drawAheadEvent();

// Lays the hidden `page` out at its size and draws it once off screen, never showing it.
void drawAhead(QWidget *page);

// Whether `widget` is in a page being drawn ahead now. While it is drawn the hidden page and
// its widgets stand marked shown: a widget shown then stays so marked under the hidden page.
bool beingDrawnAhead(const QWidget *widget);

} // namespace vellory
