#pragma once
// A screen that fades in over the page it stands on, drawn cheaply on every frame: the screen
// draws itself as it is, whole, and a cover laid over it draws one picture of what stood
// beneath it, ever fainter. Drawing the screen through an opacity effect instead costs a new
// picture of the whole screen on every frame, and the page beneath drawn again under it; here
// the page beneath is taken once (read from what the window shows, or drawn), and each frame
// draws only the screen's own parts and the picture. What changes on the screen during the fade
// shows at once, at the fade's opacity.
// The cover takes no pointer or focus and is not read out: the screen takes keys, clicks and
// focus from its first frame.
#include <QImage>

#include <functional>

class QWidget;

namespace vellory {

// Into `kept`: what the window shows now where `screen`, still hidden, is about to show, read
// from the pixels the window already keeps, once what waits to be drawn there is drawn, instead
// of drawing the page again. False when they can't stand for it (nothing kept, something shown
// over that area). `kept` is the screen's own, reused from one showing to the next.
bool pictureBeneathAsShown(QWidget *screen, QImage &kept);
// Readies `kept` ahead for such pictures of `screen` at its size, its memory already touched.
void keepRoomForPictureBeneath(QWidget *screen, QImage &kept);

// Fades `screen` in over what stands beneath it in its window: `ms` long, easing out, named as
// the screen's "fade in", begun `aheadMs` into it so its first frame already shows the screen.
// `beneath` is that picture taken as the screen showed; null (or of another size), the page
// beneath is drawn for it. `whole` runs once the screen stands whole and the cover is gone. Does
// nothing (and returns false) while one such fade already runs on `screen`.
bool fadeInOverPicture(QWidget *screen, QImage beneath, int ms, int aheadMs, std::function<void()> whole);

// Whether such a fade runs on `screen` now, and how far the screen shows through it (1 when
// none runs).
bool fadingInOverPicture(const QWidget *screen);
double shownOverPicture(const QWidget *screen);

} // namespace vellory
