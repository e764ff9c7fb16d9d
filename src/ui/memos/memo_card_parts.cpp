/*
 * Supplies the working parts of a memo row: text that shortens to fit, clickable chips, the round
 * info button and the rename field. The text widget works lazily: its setters only drop cached
 * measurements, and the next size query or paint rebuilds them through font(), textAdvance() and
 * prepareShown(). The info button opens or closes a memo's detail through the app model, which
 * holds the open detail, so the button keeps no open state itself. The rename field finishes once,
 * whether by Return, Escape or loss of focus, and then clears the model's renaming memo.
 */
#include "ui/memos/memo_card_parts.h"

#include "model/app_model.h"
#include "model/parts/parts_model.h"
#include "songs/songs_model.h"
#include "ui/design/controls/focus_ring.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/interaction/picked_out.h"
#include "ui/design/interaction/pointer_shape.h"
#include "ui/design/controls/tabular_text.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/memos/row_click.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <cmath>

namespace vellory {

namespace {
double cardPartsScale() { return InterfaceScale::shared().value(); }
// Counts QChar units. It limits both what the field accepts and what cleanName() keeps.
constexpr int kMemoNameLimit = 255;
constexpr double kInfoDragSlack = 6;
} // namespace

CardText::CardText(Face face, double designSize, Colour colour, Qt::Alignment align, QWidget *parent)
    : QWidget(parent), m_face(face), m_size(designSize), m_colour(std::move(colour)), m_align(align)
{
    // Clicks pass through to the parent, so the row hears a press made on its text.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CardText::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    setAccessibleName(text);
    m_hint.reset();
    m_textAdvance.reset();
    // No widget is -1 wide, so the next prepareShown() cannot take its early return and must fit
    // the new text.
    m_shownWidth = -1;
    updateGeometry();
    update();
}

// Equal-width digits change the measured length, so the cached hint and advance go along with the
// fitted text.
void CardText::setEqualDigits(bool equal)
{
    if (equal == m_equalDigits)
        return;
    m_equalDigits = equal;
    m_hint.reset();
    m_textAdvance.reset();
    m_shownWidth = -1;
    updateGeometry();
    update();
}

// Rebuilds the font only when the interface scale has changed. Everything measured with the old
// font is dropped here too, so callers must fetch the font before they trust a cached size.
QFont CardText::font() const
{
    const double scale = cardPartsScale();
    if (scale != m_fontScale) {
        m_fontScale = scale;
        m_font = appFont(m_face, m_size * scale);
        m_font.setStyleHint(QFont::SansSerif);
        m_hint.reset();
        m_textAdvance.reset();
        m_shownWidth = -1;
    }
    return m_font;
}

void CardText::prepareShown() const
{
    // Must come before the width check: a changed scale resets m_shownWidth here, and at an
    // unchanged width the old text would otherwise be kept.
    const QFont f = font();
    if (m_shownWidth == width())
        return;
    m_shownWidth = width();
    const QFontMetricsF metrics(f);
    // Most texts fit: measured once, they are shown whole and not cut again.
    const double whole = textAdvance();
    if (whole <= width()) {
        m_shown = m_text;
        m_shownAdvance = whole;
    } else {
        // A text 130 wide in a widget 100 wide is cut with an ellipsis and measured again, because
        // alignment needs the advance of what is really drawn.
        m_shown = metrics.elidedText(m_text, Qt::ElideRight, width());
        m_shownAdvance = metrics.horizontalAdvance(m_shown);
    }
    m_shownLayout = QStaticText(m_shown);
    m_shownLayout.setTextFormat(Qt::PlainText);
    // Only marks the layout as stale; paintEvent() prepares it if it has to draw.
    m_shownLayoutReady = false;
}

double CardText::textAdvance() const
{
    const QFont f = font();
    if (!m_textAdvance)
        m_textAdvance = m_equalDigits ? tabularAdvance(QFontMetricsF(f), m_text)
                                      : QFontMetricsF(f).horizontalAdvance(m_text);
    return *m_textAdvance;
}

QString CardText::shownText() const
{
    prepareShown();
    return m_shown;
}

// The area the visible text covers, at full widget height. With a width of 200 and an advance of
// 80, x is 120 when right aligned, 60 when centred and 0 otherwise.
QRectF CardText::textRect() const
{
    prepareShown();
    double x = 0;
    if (m_align & Qt::AlignRight)
        x = width() - m_shownAdvance;
    else if (m_align & Qt::AlignHCenter)
        x = (width() - m_shownAdvance) / 2;
    return QRectF(x, 0, m_shownAdvance, height());
}

QSize CardText::sizeHint() const
{
    const QFont f = font();
    if (!m_hint) {
        const QFontMetricsF metrics(f);
        // Rounding up and adding one leaves slack, so a label given its hinted width passes the
        // fit test in prepareShown(): an advance of 80.2 asks for 82.
        m_hint = QSize(int(std::ceil(textAdvance())) + 1, int(std::ceil(metrics.height())));
    }
    return *m_hint;
}

// Zero width lets a layout squeeze the text down to its ellipsis, while the height stays fixed.
QSize CardText::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void CardText::paintEvent(QPaintEvent *)
{
    prepareShown();
    // Asked for at each paint, so a colour that depends on the current theme is up to date.
    const QColor colour = m_colour(this);
    QPainter painter(this);
    // The key joins text, colour, scale and alignment, with null characters keeping neighbouring
    // fields apart. The scale goes in as whole thousandths, so 1.25 becomes 1250.
    const QString key = m_shown + QChar(0) + QString::number(colour.rgba()) + QChar(0)
                        + QString::number(qint64(std::llround(m_fontScale * 1000))) + QChar(0) + QString::number(int(m_align));
    m_picture.paint(painter, this, key, [&](QPainter &p) {
        p.setFont(m_font);
        p.setPen(colour);
        double x = 0;
        if (m_align & Qt::AlignRight)
            x = width() - m_shownAdvance;
        else if (m_align & Qt::AlignHCenter)
            x = (width() - m_shownAdvance) / 2;
        const double y = (height() - QFontMetricsF(m_font).height()) / 2;
        // Equal digits are used only for uncut text. A shortened one was measured with the plain
        // advance, so it is drawn the plain way to match. This call is given the baseline, hence
        // the added ascent, while static text is placed by its top left corner.
        if (m_equalDigits && m_shown == m_text) {
            drawTabular(p, QPointF(x, y + QFontMetricsF(m_font).ascent()), m_shown);
            return;
        }
        // Laid out only when it is drawn: a kept picture shows it the rest of the time.
        if (!m_shownLayoutReady) {
            m_shownLayout.prepare(QTransform(), m_font);
            m_shownLayoutReady = true;
        }
        p.drawStaticText(QPointF(x, y), m_shownLayout);
    });
}

ChipButton::ChipButton(const QString &text, Chip::Kind kind, bool active, QWidget *parent)
    : PlainWholeButton(parent), m_chip(new Chip(text, kind, active, this))
{
    // The chip only paints; the button around it has to receive the mouse.
    m_chip->setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::TabFocus);
    handPointer(this, true);
    focusRingModifier(this, 10);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ChipButton::sizeHint() const { return m_chip->sizeHint(); }
void ChipButton::resizeEvent(QResizeEvent *) { m_chip->setGeometry(rect()); }

void ChipButton::mousePressEvent(QMouseEvent *event)
{
    RowClick::claimPress();
    PlainWholeButton::mousePressEvent(event);
}

InfoButton::InfoButton(AppModel &model, const QString &memoID, const QString &title, std::function<bool()> inputBlocked,
                       QWidget *parent)
    : PlainWholeButton(parent), m_model(model), m_memoID(memoID), m_inputBlocked(std::move(inputBlocked))
{
    setFocusPolicy(Qt::TabFocus);
    handPointer(this, true);
    focusRingModifier(this, 11);
    setToolTip(QStringLiteral("Info (Ctrl+I)"));
    filmMark(this, ("info:" + memoID.toStdString()).c_str());
    setTitle(title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The keyboard's press and the screen reader's activation.
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A click can also be triggered from code or by assistive tools, so a hidden button has to
        // refuse it here as well.
        if (m_showing)
            toggle(m_model, m_memoID, m_inputBlocked && m_inputBlocked());
    });
    // Starts hidden, until the owner calls setShowing(true).
    setShowing(false);
}

void InfoButton::setMemoID(const QString &memoID)
{
    if (m_memoID == memoID)
        return;
    m_memoID = memoID;
    filmMark(this, ("info:" + memoID.toStdString()).c_str());
}

// One count shared by all info buttons. It is returned by reference, so a caller can also reset
// it.
int &InfoButton::presses()
{
    static int count = 0;
    return count;
}

// Closes the detail if it already shows this memo, on whatever screen and even while input is
// blocked. Opening needs the songs screen and unblocked input; otherwise the press is counted but
// changes nothing.
void InfoButton::toggle(AppModel &model, const QString &memoID, bool inputBlocked)
{
    ++presses();
    const Detail mine = Detail::memo(memoID);
    if (model.detail() == mine) {
        model.setDetail(std::nullopt);
        return;
    }
    if (model.screen() == Screen::songs && !inputBlocked)
        model.setDetail(mine);
}

void InfoButton::setShowing(bool showing)
{
    m_showing = showing;
    // Hidden, the button keeps its room but takes no hits and is not offered to screen readers.
    setAttribute(Qt::WA_TransparentForMouseEvents, !showing);
    setFocusPolicy(showing ? Qt::TabFocus : Qt::NoFocus);
    setHiddenFromAccessibility(this, !showing);
    update();
}

void InfoButton::setTitle(const QString &title) { setAccessibleName(QStringLiteral("Info for ") + title); }

QSize InfoButton::sizeHint() const
{
    const int side = int(std::lround(22 * cardPartsScale()));
    return {side, side};
}

void InfoButton::paintEvent(QPaintEvent *)
{
    if (!m_showing)
        return;
    const double s = cardPartsScale();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double d = 18 * s;
    const QRectF circle(QPointF((width() - d) / 2, (height() - d) / 2), QSizeF(d, d));
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::card.in(this));
    p.drawEllipse(circle);
    const double line = 1.5 * s;
    p.setPen(QPen(Theme::ink.in(this), line));
    p.setBrush(Qt::NoBrush);
    // A pen straddles its path, so the outline is inset by half its width. At scale 1 a 1.5 line
    // on a 16.5 circle ends exactly at the 18 of the filled disc.
    p.drawEllipse(circle.adjusted(line / 2, line / 2, -line / 2, -line / 2));
    // The "i": a dot over a short stem.
    const QColor ink = Theme::ink.in(this);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    const QPointF c = circle.center();
    p.drawEllipse(QPointF(c.x(), c.y() - 3.6 * s), 1.3 * s, 1.3 * s);
    p.drawRoundedRect(QRectF(c.x() - 1.2 * s, c.y() - 1.2 * s, 2.4 * s, 5.6 * s), 0.8 * s, 0.8 * s);
}

// Does not call the base class, so a mouse press never emits clicked() and the release handler
// alone toggles, once per press.
void InfoButton::mousePressEvent(QMouseEvent *event)
{
    RowClick::claimPress();
    m_pressAt = event->globalPosition();
    setDown(true);
    event->accept();
}

void InfoButton::mouseReleaseEvent(QMouseEvent *event)
{
    RowClick::claimPress();
    setDown(false);
    event->accept();
    const QPointF moved = event->globalPosition() - m_pressAt;
    // Measured in global coordinates on each axis: a release 5 across and 5 down still counts as a
    // click, while 6 on either axis is a drag. An empty m_inputBlocked means not blocked.
    if (std::abs(moved.x()) < kInfoDragSlack && std::abs(moved.y()) < kInfoDragSlack)
        toggle(m_model, m_memoID, m_inputBlocked && m_inputBlocked());
}

MemoRenameField::MemoRenameField(AppModel &model, const Memo &memo, QWidget *parent)
    : QLineEdit(parent), m_model(model), m_memo(memo)
{
    setFrame(false);
    setPlaceholderText(QStringLiteral("Memo name"));
    setAccessibleName(QStringLiteral("Memo name"));
    setFont(appFont(Face::instrumentSansSemiBold, 15 * cardPartsScale()));
    setMaxLength(kMemoNameLimit);
    setText(memo.title);
    pickOutWholeText(this);
    // Focus waits for the next turn of the event loop, after the code creating the field has
    // finished placing it. Passing this as context cancels the call if the field is destroyed
    // first.
    QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}

// Drops control and format characters, such as tabs and zero-width spaces, and stops at the limit.
// Only kept characters count towards it, and a name made solely of dropped ones comes out empty.
QString MemoRenameField::cleanName(const QString &typed)
{
    QString clean;
    clean.reserve(std::min<qsizetype>(typed.size(), kMemoNameLimit));
    for (const QChar c : typed) {
        if (clean.size() >= kMemoNameLimit)
            break;
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            continue;
        clean.append(c);
    }
    return clean;
}

void MemoRenameField::commit(bool save)
{
    if (m_done)
        return;
    // Set before the model is touched: clearing the renaming memo can take focus from this field,
    // and the resulting commit must do nothing. It also stops a focus loss after Escape from
    // saving.
    m_done = true;
    if (save) {
        const QString name = cleanName(text());
        m_model.songs().renameMemo(m_memo.id, name);
        // Gets the memo this field was opened for together with the same cleaned name, so parts
        // and memo are renamed alike.
        m_model.songParts().partsFollowRename(m_memo, name);
    }
    if (m_model.songs().renamingMemoID())
        m_model.songs().setRenamingMemoID(std::nullopt);
}

void MemoRenameField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        commit(true);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        commit(false);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void MemoRenameField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Leaving the field saves, but only while the model still has this memo being renamed. If
    // renaming was cleared or moved to another memo, the typed text is dropped.
    if (m_model.songs().renamingMemoID() == m_memo.id)
        commit(true);
}

} // namespace vellory
