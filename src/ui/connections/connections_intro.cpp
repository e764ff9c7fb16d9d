/*
 * Lays a dimmed layer with an intro card over a page, once for each stored "seen" key. showIfNew
 * opens it and publishes it to the shared IntroState, close fades it out, and leave ends it at
 * once when the page hides. One animation drives the opacity and the card's scale, another draws
 * the picture's parts together through m_together. m_present holds from opening until the card is
 * gone and m_closing marks the fade-out; the methods that open, close and leave check or reset
 * both. The card's contents are rebuilt whole at a new interface scale, so pointers to its parts
 * change.
 */
#include "ui/connections/connections_intro.h"

#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "platform/assert_main_thread.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/uptime.h"
#include "ui/design/art/hard_shadow.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/decoration_overlay.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/environment/environment.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/motion/motion.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/songs/sound_chip.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace vellory {

namespace {
// Counted from the moment the intro closes or is left, not from the end of its fade; the 150 ms
// fade is over well before it.
constexpr qint64 kIntroFollowUpMs = 400;
// How far the connections picture's first card starts past the right edge of its 230 points.
constexpr double kPictureOverflow = 24;

// The intro's little picture: two memo cards drawn together by a dotted curve, or three
// sound chips that grow a little.
class IntroPicture : public QWidget
{
public:
    IntroPicture(IntroState::Kind kind, const ConnectionsIntro *intro, QWidget *parent)
        : QWidget(parent), m_kind(kind), m_intro(intro)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const double s = interfaceScale();
        if (kind == IntroState::Kind::connections) {
            // The 230-wide picture with room either side for the cards as they start, past its
            // edges, before they come together.
            setFixedSize(int((230 + 2 * kPictureOverflow) * s), int(108 * s));
        } else {
            setFixedSize(int(380 * s), int(60 * s));
            // The chips stay hidden as widgets: paintChips draws pictures of them instead, which
            // lets the painter scale the row as one.
            for (const char *label : {"Keys", "Guitar", "Vocals"}) {
                auto *chip = new SoundChip(QString::fromUtf8(label), false, this);
                chip->hide();
                m_chips << chip;
            }
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double t = m_intro->together();
        if (m_kind == IntroState::Kind::sounds) {
            // The row grows from its own size at 0 to 1.15 times that at 1.
            paintChips(painter, 1 + 0.15 * t);
            return;
        }
        const double s = interfaceScale();
        // The origin moves to the left edge of the 230 points, so x below may be negative without
        // being cut off.
        painter.translate(kPictureOverflow * s, 0);
        const QColor accent = Tint::shared().accentColour().in(this);
        // The curve's points are plain points; only its line grows with the scale.
        QPainterPath curve(QPointF(28, 22));
        curve.cubicTo(QPointF(-6, 30), QPointF(-6, 78), QPointF(28, 86));
        // At 0 there is no curve yet, and a round-capped pen could still leave a dot for it.
        if (t > 0) {
            QPainterPath drawn(curve.pointAtPercent(0));
            // The drawn part is rebuilt from 48 short lines of equal length. A percentage on a
            // Bézier path does not run evenly with length, so percentAtLength converts: at t =
            // 0.5, step 24 lies a quarter of the way along.
            for (int i = 1; i <= 48; ++i)
                drawn.lineTo(curve.pointAtPercent(curve.percentAtLength(curve.length() * t * i / 48)));
            QPen pen(accent, 2.5 * s, Qt::CustomDashLine, Qt::RoundCap);
            // Dashes are measured in pen widths: at scale 1 each dash is 2.5 long with 15 before
            // the next, and the round caps take 1.25 from the gap at either end.
            pen.setDashPattern({1, 6});
            painter.setPen(pen);
            painter.drawPath(drawn);
        }
        // Both cards end at x = 30. The first starts at 64, so its right edge is at 64 + 190 =
        // 254, which is the 24 points of overflow past 230; the second starts at -4.
        paintExample(painter, QPointF(64 + (30 - 64) * t, 4) * s, QStringLiteral("car park melody"), QStringLiteral("March"));
        paintExample(painter, QPointF(-4 + (30 + 4) * t, 68) * s, QStringLiteral("kitchen keys"), QStringLiteral("September"));
    }

private:
    void paintExample(QPainter &painter, QPointF at, const QString &name, const QString &month)
    {
        const double s = interfaceScale();
        const QRectF capsule(at, QSizeF(190, 34) * s);
        const double radius = capsule.height() / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(dynamicColour(0xF5EEDD, 0x151F49).in(this));
        painter.drawRoundedRect(capsule, radius, radius);
        painter.setBrush(Qt::NoBrush);
        const double border = 1.5 * s;
        painter.setPen(QPen(Theme::ink.in(this), border));
        // A stroke is centred on its path, so the path moves in by half the border, and the radius
        // with it, to keep the outline within the capsule.
        const QRectF inside = capsule.adjusted(border / 2, border / 2, -border / 2, -border / 2);
        painter.drawRoundedRect(inside, radius - border / 2, radius - border / 2);
        const double margin = 10 * s;
        const double dotSide = 14 * s;
        const QPointF dot(capsule.left() + margin + dotSide / 2, capsule.center().y());
        painter.setPen(Qt::NoPen);
        painter.setBrush(Tint::shared().accentColour().in(this));
        painter.drawEllipse(dot, dotSide / 2, dotSide / 2);
        // The play mark on the dot.
        painter.setBrush(Theme::paper.in(this));
        QPolygonF play;
        play << dot + QPointF(-1.5, -3) * s << dot + QPointF(3, 0) * s << dot + QPointF(-1.5, 3) * s;
        painter.drawPolygon(play);
        painter.setPen(Theme::ink.in(this));
        painter.setFont(appFont(Face::instrumentSansSemiBold, 12 * s));
        const double textLeft = capsule.left() + margin + dotSide + 8 * s;
        // The name and the month share this rectangle, one aligned to each end.
        const QRectF text(textLeft, capsule.top(), capsule.right() - margin - textLeft, capsule.height());
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, name);
        QColor faint = Theme::ink.in(this);
        faint.setAlphaF(0.65);
        painter.setPen(faint);
        painter.setFont(appFont(Face::instrumentSansRegular, 11 * s));
        painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, month);
    }

    void paintChips(QPainter &painter, double scale)
    {
        const double s = interfaceScale();
        double total = 0;
        for (SoundChip *chip : m_chips)
            total += chip->sizeHint().width();
        // Gaps lie between chips only. Chips 60, 70 and 80 wide at scale 1 take 210 + 16 = 226, so
        // the row starts at -113.
        total += 8 * s * (m_chips.size() - 1);
        // With the origin in the middle, the scaling grows the row evenly from its centre.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.scale(scale, scale);
        double x = -total / 2;
        for (SoundChip *chip : m_chips) {
            // No layout sizes these hidden chips, so each gets its hinted size before its picture
            // is taken.
            chip->resize(chip->sizeHint());
            const QPixmap face = chip->grab();
            painter.drawPixmap(QPointF(x, -chip->height() / 2.0), face);
            x += chip->width() + 8 * s;
        }
    }

    IntroState::Kind m_kind;
    const ConnectionsIntro *m_intro;
    QList<SoundChip *> m_chips;
};

// The card's face: a raised card with an ink border and a hard shadow.
class IntroCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double s = interfaceScale();
        // The strip of 6 points at the right and bottom is kept for the shadow; fillCard adds the
        // same 6 to the card's width and to those two margins, so the contents are centred on the
        // face, not on the widget.
        const QRectF face = QRectF(rect()).adjusted(0, 0, -6 * s, -6 * s);
        paintHardShadow(painter, this, face, 6 * s, 14 * s);
        painter.fillPath(continuousRoundedRect(face, 14 * s), Theme::card.in(this));
        strokeInside(painter, face, 14 * s, 2 * s, Theme::ink.in(this));
    }
};
} // namespace

// These keys are what earlier runs have stored: under a changed key, an intro already seen would
// open again.
QString ConnectionsIntro::seenKey(Kind kind)
{
    return kind == Kind::connections ? QStringLiteral("connectionsBannerHidden") : QStringLiteral("soundsIntroSeen");
}

ConnectionsIntro::ConnectionsIntro(AppModel &model, Kind kind, QWidget *page)
    : QWidget(page), m_model(model), m_intro(&model.navigation().intro()), m_kind(kind), m_card(new IntroCard(this)), m_picture(nullptr), m_gotIt(nullptr),
      m_fade(new QGraphicsOpacityEffect(this))
{
    setObjectName(kind == Kind::connections ? QStringLiteral("ConnectionsIntro") : QStringLiteral("SoundsIntro"));
    // The page's empty line and focus rings lie under the dim, not over the card.
    DecorationOverlay::keepAboveDecorations(this);
    m_card->setObjectName(QStringLiteral("IntroCard"));
    // This name is also the heading's text: fillCard splits it into lines, so it has to be set
    // before that call.
    m_card->setAccessibleName(kind == Kind::connections ? QStringLiteral("Good call. This is the magic.")
                                                        : QStringLiteral("Sounds"));
    // The card is a dialog of its own for screen readers: nothing behind it is reachable.
    m_card->setProperty("accessibleModal", true);
    fillCard();
    // Made again at a new scale, open or not, so the card never keeps the old one's sizes.
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        fillCard();
        place();
    });
    // The card's own pointer effects work over the dimmed page.
    setEnvironmentValue(m_card, env::behindDim, false);

    // A widget holds one graphics effect at a time. The fade sits on the whole layer, which leaves
    // the card free for its own growing effect.
    setGraphicsEffect(m_fade);
    m_fade->setOpacity(0);
    m_showAnim.setEasingCurve(easeOut());
    m_showAnim.setDuration(150);
    connect(&m_showAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setOpacity(v.toDouble()); });
    m_togetherAnim.setEasingCurve(easeOut());
    m_togetherAnim.setDuration(500);
    m_togetherAnim.setStartValue(0.0);
    m_togetherAnim.setEndValue(1.0);
    // The picture is looked up at each step, not captured, because fillCard replaces it when the
    // scale changes.
    connect(&m_togetherAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_together = v.toDouble();
        m_picture->update();
    });
    // Through eventFilter the page tells of its resizing and hiding, and the card of changes to
    // its frame.
    page->installEventFilter(this);
    m_card->installEventFilter(this);
    hide();
}

void ConnectionsIntro::fillCard()
{
    // Whatever the card held at the last scale goes; the keys stay on "Got it" if they were there.
    const bool gotItFocused = m_gotIt && m_gotIt->hasFocus();
    // A widget takes a new layout only once its old one is gone. Deleting a layout leaves the
    // widgets it arranged, so the parts are deleted separately.
    delete m_card->layout();
    for (QWidget *child : m_card->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        delete child;
    const double s = interfaceScale();
    m_card->setFixedWidth(int(440 * s) + int(6 * s));
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(int(28 * s), int(26 * s), int(28 * s) + int(6 * s), int(22 * s) + int(6 * s));
    column->setSpacing(int(14 * s));
    m_picture = new IntroPicture(m_kind, this, m_card);
    hideFromAccessibility(m_picture);
    column->addWidget(m_picture, 0, Qt::AlignHCenter);
    // The heading wraps onto as many centred lines as it needs.
    const int room = int(384 * s);
    // A word joins the last line while the result still fits 384 points, the face's 440 less its
    // two margins of 28; otherwise it starts a new line. A single word wider than that still gets
    // a line to itself.
    QStringList lines;
    for (const QString &word : m_card->accessibleName().split(QLatin1Char(' '))) {
        const QString longer = lines.isEmpty() ? word : lines.last() + QLatin1Char(' ') + word;
        if (!lines.isEmpty() && PixelHeading(longer, 26 * s).sizeHint().width() <= room)
            lines.last() = longer;
        else
            lines << word;
    }
    for (const QString &line : lines) {
        auto *heading = new PixelHeading(line, 26 * s, m_card);
        heading->setColour(accentInk());
        // Screen readers hear the heading once, whole, from its first line.
        if (line == lines.first()) {
            heading->setAccessibleName(m_card->accessibleName());
            markAsHeading(heading);
        } else {
            hideFromAccessibility(heading);
        }
        column->addWidget(heading, 0, Qt::AlignHCenter);
    }
    auto *text = new QLabel(m_kind == Kind::connections
                                ? QStringLiteral("Each card is two memos that sound alike, even months apart. Play both. "
                                                 "Then add one to a song, or say they're not the same.")
                                : QStringLiteral("Every memo, grouped by what's in it. Pick keys, guitar or vocals to "
                                                 "hear just those."),
                            m_card);
    text->setFont(appFont(Face::instrumentSansRegular, 14 * s));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter);
    keepColour(text, QPalette::WindowText, Theme::ink);
    column->addWidget(text);
    column->addSpacing(int(6 * s));
    m_gotIt = new BrandButton(QStringLiteral("Got it"), BrandButton::Style::primary, false, m_card);
    m_gotIt->setAccessibleName(QStringLiteral("Got it"));
    m_gotIt->setToolTip(QStringLiteral("Close this"));
    filmMark(m_gotIt, "intro:gotit");
    column->addWidget(m_gotIt, 0, Qt::AlignHCenter);
    // The connection goes with the old button when the card is refilled, so each new button needs
    // its own.
    connect(m_gotIt, &QAbstractButton::clicked, this, &ConnectionsIntro::close);
    // Parts made in a card on screen would stay hidden until a later turn, after place() has
    // measured the column without them: they show now, before anything measures the card.
    if (m_card->isVisible())
        for (QWidget *part : m_card->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            part->show();
    if (gotItFocused)
        m_gotIt->setFocus();
}

// Already true while the intro is open for the first time, since showIfNew stores it on opening.
bool ConnectionsIntro::seen() const { return m_model.defaults().boolValue(seenKey(m_kind)); }

// Sets the layer's opacity and the card's scale together, so the two cannot drift apart: 0.5 gives
// 0.98. With reduced motion the scale stays at 1 and only the opacity changes.
void ConnectionsIntro::setOpacity(double opacity)
{
    m_fade->setOpacity(opacity);
    // The card grows from 0.96 about its centre as it fades in, and shrinks back as it fades out.
    const double scale = reduceMotion() ? 1.0 : 0.96 + 0.04 * std::clamp(opacity, 0.0, 1.0);
    // At full size the effect is taken off, which also deletes it, and the settled card is painted
    // without one. The next fade makes a new one.
    if (scale >= 1) {
        if (m_card->graphicsEffect())
            m_card->setGraphicsEffect(nullptr);
    } else {
        auto *grow = dynamic_cast<GrowFadeEffect *>(m_card->graphicsEffect());
        if (!grow) {
            grow = new GrowFadeEffect(m_card);
            m_card->setGraphicsEffect(grow);
        }
        grow->scale = scale;
        // The scale is a plain field, so the effect has to be told to repaint.
        grow->update();
    }
    update();
}

double ConnectionsIntro::cardScale() const
{
    const auto *grow = dynamic_cast<const GrowFadeEffect *>(m_card->graphicsEffect());
    return grow ? grow->scale : 1.0;
}

// Tells the shared state whether this intro is up. The fields and the navigation flag are set
// before changed() goes out, so listeners read the new values.
void ConnectionsIntro::publish(bool onScreen)
{
    // The model (and its intro state) can be gone before the page that held the intro.
    if (!m_intro)
        return;
    IntroState &state = *m_intro;
    if (onScreen) {
        state.kindUp = m_kind;
        // The callback lives in the shared state and may outlast this widget; the guarded pointer
        // then makes it do nothing.
        state.close = [self = QPointer<ConnectionsIntro>(this)] {
            if (self)
                self->close();
        };
    } else {
        state.kindUp.reset();
        state.close = nullptr;
    }
    m_model.navigation().setIntroUp(onScreen);
    emit state.changed();
}

void ConnectionsIntro::showIfNew()
{
    assertMainThread();
    if (seen() || m_present || !m_intro)
        return;
    const IntroState &state = *m_intro;
    // The callback is optional. While a tour runs the method returns before the key is stored, so
    // the intro can still open on a later call.
    if (state.tourRunning && state.tourRunning())
        return;
    // Stored on opening, not on closing, so quitting with the card still up counts as having seen
    // it.
    m_model.defaults().setValue(seenKey(m_kind), true);
    // A close whose fade was cut short by leaving the page must not end this opening.
    QObject::disconnect(m_closeEnd);
    // Set before place(), which publishes the card's frame only while the intro is present.
    m_present = true;
    m_closing = false;
    // Each way out has to erase this again: the end of a close, leave() and finishMotion().
    m_intro->drawn.insert(m_kind);
    place();
    show();
    raise();
    publish(true);
    if (reduceMotion()) {
        m_showing = true;
        m_together = 1;
        setOpacity(1);
        return;
    }
    m_showing = true;
    m_showAnim.stop();
    setOpacity(0);
    m_showAnim.setStartValue(0.0);
    m_showAnim.setEndValue(1.0);
    m_showAnim.start();
    m_together = 0;
    // The picture starts moving 350 ms after opening, 200 ms after the fade has ended, and takes
    // 500 ms. The intro may have been closed by then, hence the check.
    Clock::shared().schedule(350, [this] {
        if (m_present && !m_closing)
            m_togetherAnim.start();
    }, this);
}

void ConnectionsIntro::close()
{
    assertMainThread();
    // A second click during the fade stops here, so the follow-up is scheduled once per close.
    if (!m_present || m_closing)
        return;
    m_closing = true;
    if (IntroState *intro = m_intro.data()) {
        intro->introClosedAt = systemUptime();
        // The shared state hears of the close as the fade starts, not as it ends. It is cleared
        // only if it still names this kind, so another intro's entry is left alone.
        if (intro->kindUp == m_kind)
            publish(false);
        Clock::shared().schedule(kIntroFollowUpMs, [intro] { emit intro->followUpDue(); }, intro);
    }
    m_showing = false;
    // What ends a close, run at once with reduced motion and otherwise when the fade finishes.
    const auto gone = [this] {
        m_present = false;
        m_closing = false;
        if (m_intro)
            m_intro->drawn.erase(m_kind);
        hide();
    };
    if (reduceMotion()) {
        setOpacity(0);
        gone();
        return;
    }
    m_showAnim.stop();
    // Starting from the present opacity avoids a jump when the intro is closed while still fading
    // in: at 0.4 it fades from 0.4 to 0.
    m_showAnim.setStartValue(m_fade->opacity());
    m_showAnim.setEndValue(0.0);
    // The same animation also fades the intro in, so this connection must fire once only, or the
    // next opening would hide itself at its end. The handle is kept so that showIfNew and leave
    // can cut it.
    m_closeEnd = QObject::connect(&m_showAnim, &QAbstractAnimation::finished, this, gone, Qt::SingleShotConnection);
    m_showAnim.start();
}

// Ends the intro without a fade, also in the middle of a close.
void ConnectionsIntro::leave()
{
    assertMainThread();
    if (!m_present)
        return;
    m_present = false;
    m_closing = false;
    if (m_intro)
        m_intro->drawn.erase(m_kind);
    // A stopped fade never tells its end: the close it carried is over here.
    QObject::disconnect(m_closeEnd);
    m_showAnim.stop();
    m_togetherAnim.stop();
    hide();
    // A close under way has already cleared kindUp and scheduled its own follow-up, so this part
    // is for an intro left while still open.
    if (m_intro && m_intro->kindUp == m_kind) {
        // Read before publish(false) below, which clears it.
        const bool wasUp = m_model.navigation().introUp();
        if (wasUp) {
            IntroState *intro = m_intro.data();
            Clock::shared().schedule(kIntroFollowUpMs, [intro] { emit intro->followUpDue(); }, intro);
        }
        publish(false);
    }
}

// Jumps to where the running motion would end: fully shown, or gone if the intro was closing.
void ConnectionsIntro::finishMotion()
{
    assertMainThread();
    if (m_showAnim.state() == QAbstractAnimation::Running) {
        m_showAnim.setCurrentTime(m_showAnim.duration());
        m_showAnim.stop();
        setOpacity(m_showAnim.endValue().toDouble());
        // If reaching the end has already run the close's own ending, m_closing is false by now
        // and this is passed over.
        if (m_closing) {
            m_present = false;
            m_closing = false;
            if (m_intro)
                m_intro->drawn.erase(m_kind);
            hide();
        }
    }
    // An intro that has just gone is no longer present, so its picture is left alone.
    if (m_present) {
        m_togetherAnim.stop();
        m_together = 1;
        m_picture->update();
    }
}

// Fits the layer to the page and centres the card in it. It runs again whenever the page's size,
// the layer's size or the card's contents change.
void ConnectionsIntro::place()
{
    if (QWidget *page = parentWidget())
        setGeometry(page->rect());
    // The card keeps its fixed width; its height follows its text at that width.
    const int cardWidth = m_card->maximumWidth();
    QLayout *column = m_card->layout();
    const QSize size(cardWidth, column->hasHeightForWidth() ? column->heightForWidth(cardWidth) : column->sizeHint().height());
    m_card->setGeometry((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
    // The frame is given in the window's coordinates, and only while the intro is present, so a
    // hidden card does not report a place.
    if (m_present && window() && m_intro) {
        m_intro->cardFrame = QRectF(m_card->mapTo(window(), QPoint(0, 0)), QSizeF(m_card->size()));
        emit m_intro->changed();
    }
}

bool ConnectionsIntro::eventFilter(QObject *watched, QEvent *event)
{
    // No layout ties this layer to the page's size, so it follows the page here.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    if (watched == parentWidget() && event->type() == QEvent::Hide)
        leave();
    // Keeps the published frame in step when the card itself moves or changes size; unlike
    // place(), this does not emit changed().
    if (watched == m_card && (event->type() == QEvent::Move || event->type() == QEvent::Resize) && m_present && m_intro)
        m_intro->cardFrame = QRectF(m_card->mapTo(window(), QPoint(0, 0)), QSizeF(m_card->size()));
    return QWidget::eventFilter(watched, event);
}

void ConnectionsIntro::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // place() sets the geometry to the page's rectangle again; once the two are equal, no further
    // resize follows.
    place();
}

void ConnectionsIntro::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor dim = isDarkAppearance(this) ? QColor(0x05081A) : QColor(0x0E1430);
    // The fade effect multiplies this: at opacity 0.5 the dim's strength is 0.225.
    dim.setAlphaF(0.45);
    painter.fillRect(rect(), dim);
}

void ConnectionsIntro::mousePressEvent(QMouseEvent *event)
{
    // A click on the dim closes the intro; the card takes its own clicks.
    if (!m_card->geometry().contains(event->position().toPoint()))
        close();
    // An ignored press would go on to the parent, the page under the dim.
    event->accept();
}

// Makes both intros open once more, at most one time for these stored settings.
void bringIntrosBackOnce(Defaults &defaults, bool selfCheckBuild)
{
    if (selfCheckBuild || defaults.boolValue(QStringLiteral("popupsBackAfterTour")))
        return;
    // Stored even when nothing is removed below, so a later run does not bring back intros seen
    // after this one.
    defaults.setValue(QStringLiteral("popupsBackAfterTour"), true);
    const QString connections = ConnectionsIntro::seenKey(IntroState::Kind::connections);
    const QString sounds = ConnectionsIntro::seenKey(IntroState::Kind::sounds);
    // Both have to be seen; if only one is, both keys stay as they are.
    if (defaults.boolValue(connections) && defaults.boolValue(sounds)) {
        defaults.remove(connections);
        defaults.remove(sounds);
    }
}

} // namespace vellory
