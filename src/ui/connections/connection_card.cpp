#include "ui/connections/connection_card.h"

#include "model/app_model.h"
#include "model/connections/connections_model.h"
#include "platform/clock.h"
#include "ui/connections/connection_rules.h"
#include "ui/design/art/cached_face.h"
#include "ui/design/art/hard_shadow.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/wrapped_text.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace vellory {

namespace {
int cardPx(double design) { return int(std::lround(design * interfaceScale())); }

const DynamicColour &connectionCardFill()
{
    static const DynamicColour fill = dynamicColour(0xF5EEDD, 0x151F49);
    return fill;
}

// The card's texts wrap; they are laid out once per width, not on every scroll frame.
WrappedText *connectionCardLabel(const QString &text, Face face, double size, QWidget *parent)
{
    return new WrappedText(text, appFont(face, size * interfaceScale()), parent);
}

void paintLabelColour(WrappedText *label, const QColor &colour) { label->setColour(colour); }
} // namespace

// ---- the curve --------------------------------------------------------------------------------

JoinCurve::JoinCurve(QWidget *parent) : QWidget(parent)
{
    setFixedSize(cardPx(18), cardPx(100));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void JoinCurve::setDrawn(double drawn)
{
    m_drawn = std::clamp(drawn, 0.0, 1.0);
    update();
}

QPointF JoinCurve::startPoint() const
{
    const double s = interfaceScale();
    return {width() - 2 * s, 23 * s};
}

QPointF JoinCurve::endPoint() const
{
    const double s = interfaceScale();
    return {width() - 2 * s, height() - 23 * s};
}

void JoinCurve::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = interfaceScale();
    const QColor accent = Tint::shared().accentColour().in(this);
    const QPointF start = startPoint();
    const QPointF end = endPoint();
    QPainterPath path(start);
    path.cubicTo(QPointF(-4 * s, start.y() + 4 * s), QPointF(-4 * s, end.y() - 4 * s), end);
    if (m_drawn > 0) {
        // While it draws in, trimmed to the drawn share of its length; measuring the curve is
        // dear, and a drawn curve is painted whole on every scroll frame.
        QPainterPath trimmed(start);
        if (m_drawn >= 1) {
            trimmed = path;
        } else {
            const int steps = 64;
            const double length = path.length();
            for (int i = 1; i <= steps; ++i)
                trimmed.lineTo(path.pointAtPercent(path.percentAtLength(length * m_drawn * i / steps)));
        }
        QPen pen(accent, 2.5 * s, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.drawPath(trimmed);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    const double r = 3.5 * s;
    painter.drawEllipse(start, r, r);
    if (m_drawn >= 0.98)
        painter.drawEllipse(end, r, r);
}

// ---- the pill ---------------------------------------------------------------------------------

NewPill::NewPill(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("New"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize NewPill::sizeHint() const
{
    const QFontMetricsF m(appFont(Face::instrumentSansBold, 11 * interfaceScale()));
    return QSize(int(std::ceil(m.horizontalAdvance(QStringLiteral("New")) + 16 * interfaceScale())),
                 int(std::ceil(m.height() + 4 * interfaceScale())));
}

void NewPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Tint::shared().accentColour().in(this));
    painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    painter.setPen(Theme::paper.in(this));
    painter.setFont(appFont(Face::instrumentSansBold, 11 * interfaceScale()));
    painter.drawText(r, Qt::AlignCenter, QStringLiteral("New"));
}

// ---- the card ---------------------------------------------------------------------------------

ConnectionCard::ConnectionCard(AppModel &model, const Connection &connection, std::optional<QString> message,
                               bool isNew, std::optional<int> drawOrder, const MemoRowMaker &makeRow, QWidget *parent)
    : QWidget(parent), m_model(model), m_connection(connection), m_message(std::move(message)), m_drawOrder(drawOrder)
{
    setObjectName(QStringLiteral("ConnectionCard"));
    const double s = interfaceScale();
    const QColor accent = Tint::shared().accentColour().in(this);
    auto *column = new QVBoxLayout(this);
    // The hard shadow's depth sits outside the card's face.
    column->setContentsMargins(cardPx(16), cardPx(16), cardPx(16) + cardPx(3), cardPx(16) + cardPx(3));
    column->setSpacing(cardPx(10));

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(cardPx(8));
    WrappedText *title = connectionCardLabel(model.connections().connectionHeadline(connection), Face::instrumentSansBold, 16, this);
    title->setObjectName(QStringLiteral("ConnectionTitle"));
    title->setAccessibleName(title->text());
    titleRow->addWidget(title, 1, Qt::AlignBaseline);
    if (isNew && !m_message) {
        m_pill = new NewPill(this);
        titleRow->addWidget(m_pill, 0, Qt::AlignVCenter);
    }
    column->addLayout(titleRow);

    auto *joined = new QHBoxLayout;
    joined->setSpacing(cardPx(6));
    m_curve = new JoinCurve(this);
    joined->addWidget(m_curve, 0, Qt::AlignTop);
    auto *rows = new QVBoxLayout;
    rows->setSpacing(cardPx(8));
    const MatchStart start = connectionMatchStart(connection);
    m_first = makeRow(connection.memoA, start.fromFirst);
    m_second = makeRow(connection.memoB, start.fromSecond);
    for (QWidget *row : {m_first, m_second}) {
        row->setParent(this);
        row->setFixedHeight(46);
        rows->addWidget(row);
    }
    joined->addLayout(rows, 1);
    column->addLayout(joined);

    if (m_message) {
        WrappedText *said = connectionCardLabel(*m_message, Face::instrumentSansSemiBold, 15, this);
        said->setObjectName(QStringLiteral("ConnectionMessage"));
        paintLabelColour(said, accent);
        said->setAccessibleName(*m_message);
        column->addWidget(said);
    } else {
        m_reason = connectionCardLabel(connectionReasonLine(connection) + QLatin1Char('.'), Face::instrumentSansSemiBold, 14, this);
        m_reason->setObjectName(QStringLiteral("ConnectionReason"));
        paintLabelColour(m_reason, accent);
        column->addWidget(m_reason);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(cardPx(10));
        const QSet<QString> pair{connection.memoA, connection.memoB};
        const QString words = model.linkPlanLabel(pair).words;
        m_link = new BrandButton(words, BrandButton::Style::primary, true, this);
        m_link->setAccessibleName(words);
        m_link->setToolTip(words == QStringLiteral("Make a Song") ? QStringLiteral("Start a song with these two")
                                                                  : QStringLiteral("Move the memo into that song"));
        const QByteArray mark = ("add:" + connection.id).toUtf8();
        filmMark(m_link, mark.constData());
        m_notSame = new BrandButton(QStringLiteral("Not the same"), BrandButton::Style::secondary, true, this);
        m_notSame->setAccessibleName(QStringLiteral("Not the same"));
        m_notSame->setToolTip(QStringLiteral("Never show this one again"));
        buttons->addWidget(m_link);
        buttons->addWidget(m_notSame);
        buttons->addStretch(1);
        column->addLayout(buttons);
        // The model changes the lists; the card is drawn anew from them, so a second press
        // before that finds the buttons off.
        // A link that did nothing, or a merge question answered no, leaves the card live.
        const auto settle = [this] {
            const QList<LeavingCard> &leaving = m_model.connectionsUI().leaving();
            const bool gone = std::any_of(leaving.cbegin(), leaving.cend(),
                                          [&](const LeavingCard &c) { return c.id == m_connection.id; });
            if (!gone && !m_model.connectionsUI().mergeQuestion()) {
                m_link->setEnabled(true);
                m_notSame->setEnabled(true);
            }
        };
        connect(&m_model.connectionsUI(), &ConnectionsUI::mergeQuestionChanged, this, settle);
        connect(m_link, &QAbstractButton::clicked, this, [this, pair, settle] {
            m_link->setEnabled(false);
            m_notSame->setEnabled(false);
            m_model.linkMemos(pair, m_connection);
            settle();
        });
        connect(m_notSame, &QAbstractButton::clicked, this, [this] {
            m_link->setEnabled(false);
            m_notSame->setEnabled(false);
            m_model.connections().notTheSame(m_connection);
        });
    }
    setAccessibleName(title->text());
    m_draw.setDuration(500);
    m_draw.setEasingCurve(easeOut());
    m_draw.setStartValue(0.0);
    m_draw.setEndValue(1.0);
    connect(&m_draw, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { m_curve->setDrawn(v.toDouble()); });
    Q_UNUSED(s);
}

void ConnectionCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    drawIn();
}

void ConnectionCard::drawIn()
{
    if (m_drawStarted) {
        if (m_curve->drawn() > 0 && m_draw.state() != QAbstractAnimation::Running)
            m_curve->setDrawn(1);
        return;
    }
    m_drawStarted = true;
    if (!m_drawOrder || reduceMotion()) {
        m_curve->setDrawn(1);
        return;
    }
    Clock::shared().schedule(qint64(*m_drawOrder) * 80, [this] { m_draw.start(); }, this);
}

void ConnectionCard::finishDrawing()
{
    m_drawStarted = true;
    m_draw.stop();
    m_curve->setDrawn(1);
}

void ConnectionCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double s = interfaceScale();
    const bool shadow = !hardShadowsHidden(this);
    const QColor fill = connectionCardFill().in(this);
    const QColor ink = Theme::ink.in(this);
    const QColor shadowInk = shadow ? Theme::shadowInk.in(this) : QColor();
    const QString key = QStringLiteral("connectioncard|%1|%2|%3|%4").arg(s).arg(fill.rgba()).arg(ink.rgba()).arg(shadow ? shadowInk.rgba() : 0u);
    paintCachedFace(painter, this, key, [&](QPainter &p) {
        const QRectF face = QRectF(rect()).adjusted(0, 0, -3 * s, -3 * s);
        paintHardShadow(p, this, face, 3 * s, 14 * s, shadow);
        p.fillPath(continuousRoundedRect(face, 14 * s), fill);
        strokeInside(p, face, 14 * s, 2 * s, ink);
    });
}

} // namespace vellory
