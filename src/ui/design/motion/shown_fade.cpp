#include "ui/design/motion/shown_fade.h"

#include "ui/design/interaction/accessibility.h"
#include "ui/design/motion/motion.h"
#include "ui/design/motion/whole_fade.h"

#include <QPainter>
#include <QVariantAnimation>

namespace vellory {

namespace {
constexpr int kControlFadeMs = 150; // the usual pace, as the welcome-back line
constexpr int kBuildDoneFadeMs = 300;
// Marks the fade a control runs, which is named for the control it fades.
const char kControlFade[] = "vellory.controlFade";
const char kControlFadeOwned[] = "vellory.controlFadeOwned"; // its opacity is the fade's to set
const char kLabelFade[] = "labelFade"; // a whole button's own fade, under its press's dimming
// The control as it draws itself, over nothing: a grab would lay the window's ground colour
// under it, a box that shows wherever the control stood on another colour.
QPixmap pictureOf(QWidget *control)
{
    const qreal ratio = control->devicePixelRatioF();
    QPixmap face(control->size() * ratio);
    face.setDevicePixelRatio(ratio);
    face.fill(Qt::transparent);
    control->render(&face, QPoint(), QRegion(), QWidget::DrawChildren);
    return face;
}
} // namespace

ControlPace ControlPace::usual() { return {kControlFadeMs, easeInEaseOut()}; }

ControlPace ControlPace::buildDone() { return {kBuildDoneFadeMs, easeOut()}; }

FadingGhost::FadingGhost(const QPixmap &face, double opacity, QWidget *over, const ControlPace &pace, const QWidget *of)
    : QWidget(over), m_face(face), m_start(opacity), m_opacity(opacity)
{
    setObjectName(QStringLiteral("FadingGhost"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hideFromAccessibility(this);
    auto *fade = new QVariantAnimation(this);
    fade->setDuration(pace.ms);
    fade->setEasingCurve(pace.curve);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    if (of)
        nameFade(fade, of, false);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = m_start * value.toDouble();
        update();
    });
    connect(fade, &QVariantAnimation::finished, this, &QObject::deleteLater);
    fade->start();
}

void FadingGhost::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(0, 0, m_face);
}

void restAt(QWidget *control, double rest)
{
    control->setProperty(kControlFadeOwned, true);
    setWholeFade(control, rest);
}

QVariantAnimation *runningControlFade(const QWidget *control)
{
    for (auto *fade : control->findChildren<QVariantAnimation *>(Qt::FindDirectChildrenOnly))
        if (fade->property(kControlFade).toBool())
            return fade;
    return nullptr;
}

namespace {
QVariantAnimation *newControlFade(QWidget *control, const ControlPace &pace)
{
    auto *fade = new QVariantAnimation(control);
    fade->setProperty(kControlFade, true);
    fade->setDuration(pace.ms);
    fade->setEasingCurve(pace.curve);
    fade->setStartValue(0.0);
    // Named once its length is set: the name tells the fade to whoever watches.
    nameFade(fade, control, true);
    return fade;
}
} // namespace

void fadeShown(QWidget *control, bool shown, QWidget *screen, double rest, const ControlPace &asked)
{
    if (control->isHidden() != shown)
        return; // already as asked
    // A fade still running ends where it was going.
    delete runningControlFade(control);
    const ControlPace pace = reduceMotion() ? ControlPace{asked.reducedMs, asked.curve} : asked;
    const bool animate = pace.ms > 0 && screen && screen->isVisible() && !screen->window()->isMinimized();
    // A control with an effect of its own (a link that dims while pressed) keeps it: it comes
    // in at once and only its picture fades out.
    const bool ownEffect = control->graphicsEffect() && !control->property(kControlFadeOwned).toBool();
    // One that dims as a whole when pressed takes the fade in through that same dimming.
    if (ownEffect && shown && control->metaObject()->indexOfProperty(kLabelFade) >= 0) {
        control->setVisible(true);
        control->setProperty(kLabelFade, animate ? 0.0 : 1.0);
        if (!animate)
            return;
        auto *fade = newControlFade(control, pace);
        fade->setEndValue(1.0);
        QObject::connect(fade, &QVariantAnimation::valueChanged, control,
                         [control](const QVariant &value) { control->setProperty(kLabelFade, value.toDouble()); });
        QObject::connect(fade, &QVariantAnimation::finished, control, [control] { control->setProperty(kLabelFade, 1.0); });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    if (ownEffect) {
        if (control->metaObject()->indexOfProperty(kLabelFade) >= 0)
            control->setProperty(kLabelFade, 1.0);
        if (!shown && animate && control->isVisible() && !control->size().isEmpty()) {
            auto *ghost = new FadingGhost(pictureOf(control), 1.0, screen, pace, control);
            ghost->setGeometry(QRect(control->mapTo(screen, QPoint(0, 0)), control->size()));
            ghost->show();
            ghost->raise();
        }
        control->setVisible(shown);
        return;
    }
    control->setProperty(kControlFadeOwned, true);
    if (shown) {
        control->setVisible(true);
        if (!animate) {
            setWholeFade(control, rest);
            return;
        }
        setWholeFade(control, 0.0);
        auto *fade = newControlFade(control, pace);
        fade->setEndValue(rest);
        QObject::connect(fade, &QVariantAnimation::valueChanged, control,
                         [control](const QVariant &value) { setWholeFade(control, value.toDouble()); });
        QObject::connect(fade, &QVariantAnimation::finished, control, [control, rest] { setWholeFade(control, rest); });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    if (animate && control->isVisible() && !control->size().isEmpty()) {
        // The picture is taken plain; the ghost fades from the opacity the control had.
        const double was = wholeFade(control);
        setWholeFade(control, 1);
        auto *ghost = new FadingGhost(pictureOf(control), was, screen, pace, control);
        ghost->setGeometry(QRect(control->mapTo(screen, QPoint(0, 0)), control->size()));
        ghost->show();
        ghost->raise();
    }
    setWholeFade(control, rest);
    control->setVisible(false);
}

} // namespace vellory
