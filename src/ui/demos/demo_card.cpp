#include "ui/demos/demo_card.h"

#include "study/demo_audio.h"
#include "ui/demos/demo_strip.h"
#include "ui/design/art/hard_shadow.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/goodbits/good_bits_section.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

namespace {
constexpr int kDragStartPoints = 6;
} // namespace

DemoCard::DemoCard(const Demo &demo, QWidget *parent) : QWidget(parent), m_demo(demo)
{
    const double s = interfaceScale();
    setFixedWidth(int(std::ceil(270 * s)));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Click to open. Drag out as one WAV."));
    setObjectName(QStringLiteral("demo:card:") + demo.id.toString(QUuid::WithoutBraces).toUpper());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(int(12 * s), int(12 * s), int(12 * s), int(12 * s));
    column->setSpacing(int(10 * s));
    auto *row = new QHBoxLayout;
    row->setSpacing(int(10 * s));
    row->addSpacing(int(30 * s)); // the play button is drawn here
    m_name = new QLabel(this);
    m_name->setFont(appFont(Face::instrumentSansBold, 15 * s));
    row->addWidget(m_name);
    m_field = new QLineEdit(this);
    m_field->setFont(appFont(Face::instrumentSansBold, 15 * s));
    m_field->setPlaceholderText(QStringLiteral("Demo name"));
    m_field->setFrame(false);
    m_field->hide();
    m_field->installEventFilter(this);
    row->addWidget(m_field);
    row->addStretch(1);
    row->addSpacing(int(6 * s));
    m_length = new QLabel(this);
    QFont lengthFont = appFont(Face::instrumentSansSemiBold, 12 * s);
    lengthFont.setStyleHint(QFont::Monospace, QFont::PreferDefault); // digits of one width where the face allows
    m_length->setFont(lengthFont);
    row->addWidget(m_length);
    column->addLayout(row);
    m_strip = new DemoStrip(demo.blocks, 240, this);
    column->addWidget(m_strip);
    updateTexts();
}

void DemoCard::setDemo(const Demo &demo)
{
    m_demo = demo;
    m_strip->setBlocks(demo.blocks);
    updateTexts();
}

void DemoCard::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    updateTexts();
    update();
}

QString DemoCard::lengthText() const { return GoodBitsSection::clockText(DemoAudio::expectedLength(m_demo).seconds); }

void DemoCard::updateTexts()
{
    m_name->setText(m_demo.name);
    m_length->setText(lengthText());
    QPalette p = m_length->palette();
    QColor dim = Theme::ink.in(this);
    dim.setAlphaF(0.7f);
    p.setColor(QPalette::WindowText, dim);
    m_length->setPalette(p);
    QStringList parts;
    for (const DemoBlock &b : m_demo.blocks)
        parts.append(b.part);
    setAccessibleName(m_demo.name + QStringLiteral(", ") + lengthText() + QStringLiteral(", ") +
                      parts.join(QStringLiteral(", ")));
}

QRect DemoCard::playButtonRect() const
{
    const double s = interfaceScale();
    const int side = int(std::round(30 * s));
    const int top = int(12 * s) + (m_name->sizeHint().height() - side) / 2;
    return QRect(int(12 * s), std::max(top, int(12 * s) - 4), side, side);
}

void DemoCard::startRenaming()
{
    m_renaming = true;
    m_field->setText(m_demo.name);
    m_name->hide();
    m_field->show();
    QTimer::singleShot(0, m_field, [field = m_field] { field->setFocus(); });
}

void DemoCard::endRenaming(bool commit)
{
    if (!m_renaming)
        return;
    m_renaming = false;
    m_field->hide();
    m_name->show();
    if (commit)
        Q_EMIT renamed(m_field->text());
}

bool DemoCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                endRenaming(true);
                return true;
            }
            if (key == Qt::Key_Escape) {
                endRenaming(false);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            endRenaming(true);
        }
    }
    return QWidget::eventFilter(watched, event);
}

QMenu *DemoCard::makeMenu()
{
    auto *menu = new QMenu(this);
    connect(menu->addAction(QStringLiteral("Rename")), &QAction::triggered, this, &DemoCard::startRenaming);
    connect(menu->addAction(QStringLiteral("Export demo")), &QAction::triggered, this, &DemoCard::exportAsked);
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Delete")), &QAction::triggered, this, &DemoCard::deleteAsked);
    return menu;
}

void DemoCard::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = makeMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void DemoCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressedAt = event->position().toPoint();
    m_dragged = false;
}

void DemoCard::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressedAt || m_dragged || m_renaming)
        return;
    const QPoint moved = event->position().toPoint() - *m_pressedAt;
    if (std::max(std::abs(moved.x()), std::abs(moved.y())) >= kDragStartPoints) {
        m_dragged = true;
        Q_EMIT dragStarted();
    }
}

void DemoCard::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressedAt && !m_dragged && event->button() == Qt::LeftButton;
    const QPoint at = event->position().toPoint();
    m_pressedAt.reset();
    m_dragged = false;
    if (!click)
        return;
    if (playButtonRect().contains(at))
        Q_EMIT playToggled();
    else if (!m_renaming)
        Q_EMIT opened();
}

QRectF paintDemoPaper(QPainter &painter, QWidget *widget)
{
    const double s = interfaceScale();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(widget->rect()).adjusted(0, 0, -3 * s, -3 * s);
    paintHardShadow(painter, widget, card, 3 * s, 14 * s);
    painter.fillPath(continuousRoundedRect(card, 14 * s), Theme::card.in(widget));
    strokeInside(painter, card, 14 * s, 2 * s, Theme::ink.in(widget));
    return card;
}

void DemoCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintDemoPaper(painter, this);

    // The play button: an accent disc with a triangle, or two bars while playing.
    const QRectF button = playButtonRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Tint::shared().accentColour().in(this));
    painter.drawEllipse(button);
    painter.setBrush(Theme::paper.in(this));
    const QPointF c = button.center();
    const double r = button.width() * 0.22;
    if (m_playing) {
        painter.drawRect(QRectF(c.x() - r, c.y() - r, r * 0.7, 2 * r));
        painter.drawRect(QRectF(c.x() + r * 0.3, c.y() - r, r * 0.7, 2 * r));
    } else {
        const QPointF tri[3] = {{c.x() - r * 0.7, c.y() - r}, {c.x() - r * 0.7, c.y() + r}, {c.x() + r, c.y()}};
        painter.drawPolygon(tri, 3);
    }
}

} // namespace vellory
