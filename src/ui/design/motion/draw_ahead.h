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

} // namespace vellory
