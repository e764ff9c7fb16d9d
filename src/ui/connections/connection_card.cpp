#include "ui/connections/connection_card.h"

#include "model/app_model.h"
#include "model/relations/relations_model.h"
#include "model/connections/connections_model.h"
#include "platform/clock.h"
#include "ui/connections/connection_rules.h"
#include "ui/design/art/cached_face.h"
#include "ui/design/art/hard_shadow.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/wrapped_text.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/kept_colour.h"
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
#include <bit>
#include <cmath>
#include <iterator>
#include <vector>

namespace vellory {

namespace {
int cardPx(double design) { return int(std::lround(design * interfaceScale())); }

const DynamicColour &connectionCardFill()
{
    static const DynamicColour fill = dynamicColour(0xF5EEDD, 0x151F49);
    return fill;
}

// The card's texts wrap; they are laid out once per width, not on every scroll frame.
QFont connectionCardTitleFont() { return appFont(Face::instrumentSansBold, 16 * interfaceScale()); }
QFont connectionCardReasonFont() { return appFont(Face::instrumentSansSemiBold, 14 * interfaceScale()); }
QFont connectionCardMessageFont() { return appFont(Face::instrumentSansSemiBold, 15 * interfaceScale()); }

// The column's side margins, the hard shadow's depth on the right included.
int connectionCardSides() { return cardPx(16) + cardPx(16) + cardPx(3); }

// The answers' row: as tall as the taller of the two compact buttons, whatever their words.
int connectionCardButtonsHeight()
{
    static double measuredAt = 0;
    static int height = 0;
    if (measuredAt != interfaceScale()) {
        const BrandButton link(QStringLiteral("Make a Song"), BrandButton::Style::primary, true);
        const BrandButton notSame(QStringLiteral("Not the same"), BrandButton::Style::secondary, true);
        height = std::max(link.sizeHint().height(), notSame.sizeHint().height());
        measuredAt = interfaceScale();
    }
    return height;
}
} // namespace

// ---- the curve --------------------------------------------------------------------------------

JoinCurve::JoinCurve(QWidget *parent) : QWidget(parent)
{
    setFixedSize(cardPx(18), cardPx(100));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hideFromAccessibility(this);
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

namespace {

// The join curve measured once for a size and scale: Qt's measure of the whole curve and of
// its part up to each of a row of evenly spaced parameters. Every card's curve has the same
// size, and measuring a curve is dear: a curve drawing in asks where 64 lengths lie on every
// frame.
struct JoinCurveMeasure
{
    QSize size;
    double scale = 0;
    QPointF points[4];
    double length = 0;
    std::vector<double> upTo; // upTo[i]: the length up to the parameter i / kSteps
    // Qt's measure at the parameters where the kept row was too close to call.
    mutable QHash<quint64, double> measured;

    static constexpr int kSteps = 256;

    // Qt's own curves split as a + t (b − a).
    static QPointF between(const QPointF &a, const QPointF &b, double t) { return a + t * (b - a); }

    // The point at parameter t, worked out as Qt's own curves do.
    QPointF at(double t) const
    {
        const double m = 1 - t;
        const auto one = [&](double p1, double p2, double p3, double p4) {
            double a = p1 * m + p2 * t;
            double b = p2 * m + p3 * t;
            const double c = p3 * m + p4 * t;
            a = a * m + b * t;
            b = b * m + c * t;
            return a * m + b * t;
        };
        return {one(points[0].x(), points[1].x(), points[2].x(), points[3].x()),
                one(points[0].y(), points[1].y(), points[2].y(), points[3].y())};
    }

    // Qt's measure of the curve up to parameter t.
    double measuredUpTo(double t) const
    {
        const QPointF p01 = between(points[0], points[1], t), p12 = between(points[1], points[2], t),
                      p23 = between(points[2], points[3], t);
        const QPointF p012 = between(p01, p12, t), p123 = between(p12, p23, t);
        QPainterPath part(points[0]);
        part.cubicTo(p01, p012, between(p012, p123, t));
        return part.length();
    }

    void measure(const QPainterPath &path, const QPointF (&curve)[4])
    {
        std::copy(std::begin(curve), std::end(curve), points);
        length = path.length();
        upTo.assign(kSteps + 1, 0.0);
        for (int i = 1; i <= kSteps; ++i)
            upTo[size_t(i)] = measuredUpTo(double(i) / kSteps);
        measured.clear();
    }

    // The length up to parameter t, between the two measured parameters around it.
    double lengthUpTo(double t) const
    {
        const double at = std::clamp(t, 0.0, 1.0) * kSteps;
        const int i = std::min(int(at), kSteps - 1);
        return upTo[size_t(i)] + (upTo[size_t(i) + 1] - upTo[size_t(i)]) * (at - i);
    }

    // The parameter where the curve's first `along` of its length ends, found as Qt finds it
    // (halving until a part's length is within 0.01 of it), so the curve ends where Qt's own
    // measure puts it; the parts' lengths far from it come from the kept row.
    double parameterAt(double along) const
    {
        if (along > length || qFuzzyCompare(along, length))
            return 1;
        double t = 0.5;
        double lastBigger = 1;
        // The halving can wander for hundreds of steps before it settles; each step here is cheap.
        for (int step = 0; step < 65536; ++step) {
            // Qt's measure wanders a little between the kept parameters: near the answer,
            // where that could change a step, the part is measured as Qt measures it.
            double partLength = lengthUpTo(t);
            if (std::abs(partLength - along) < 0.03) {
                const quint64 key = std::bit_cast<quint64>(t);
                auto found = measured.constFind(key);
                if (found == measured.cend()) {
                    // Every draw-in asks at its own shares: the kept answers stay few.
                    if (measured.size() >= 4096)
                        measured.clear();
                    found = measured.insert(key, measuredUpTo(t));
                }
                partLength = *found;
            }
            if (std::abs(partLength - along) < 0.01)
                break;
            if (partLength < along) {
                t += (lastBigger - t) * 0.5;
            } else {
                lastBigger = t;
                t -= t * 0.5;
            }
        }
        return t;
    }
};

const JoinCurveMeasure &joinCurveMeasure(const QPainterPath &path, const QPointF (&curve)[4], QSize size, double scale)
{
    static JoinCurveMeasure kept;
    if (kept.size != size || kept.scale != scale || kept.upTo.empty() ||
        !std::equal(std::begin(curve), std::end(curve), std::begin(kept.points))) {
        kept.size = size;
        kept.scale = scale;
        kept.measure(path, curve);
    }
    return kept;
}

} // namespace

void JoinCurve::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintCurve(painter);
}

void JoinCurve::paintCurve(QPainter &painter, bool measureAnew)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = interfaceScale();
    const QColor accent = Tint::shared().accentColour().in(this);
    const QPointF start = startPoint();
    const QPointF end = endPoint();
    const QPointF curve[4] = {start, QPointF(-4 * s, start.y() + 4 * s), QPointF(-4 * s, end.y() - 4 * s), end};
    QPainterPath path(start);
    path.cubicTo(curve[1], curve[2], curve[3]);
    if (m_drawn > 0) {
        // While it draws in, trimmed to the drawn share of its length; a drawn curve is
        // painted whole on every scroll frame.
        QPainterPath trimmed(start);
        if (m_drawn >= 1) {
            trimmed = path;
        } else if (m_trimmedAt == m_drawn && m_trimmedSize == size() && m_trimmedScale == s &&
                   m_trimmedAnew == measureAnew) {
            // Repainted while the share stands still (the list scrolled): the same points.
            trimmed = m_trimmed;
        } else {
            const int steps = 64;
            if (measureAnew) {
                const double length = path.length();
                for (int i = 1; i <= steps; ++i)
                    trimmed.lineTo(path.pointAtPercent(path.percentAtLength(length * m_drawn * i / steps)));
            } else {
                const JoinCurveMeasure &measure = joinCurveMeasure(path, curve, size(), s);
                for (int i = 1; i <= steps; ++i)
                    trimmed.lineTo(measure.at(measure.parameterAt(measure.length * m_drawn * i / steps)));
            }
            m_trimmed = trimmed;
            m_trimmedAt = m_drawn;
            m_trimmedSize = size();
            m_trimmedScale = s;
            m_trimmedAnew = measureAnew;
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

QSize NewPill::size()
{
    const QFontMetricsF m(appFont(Face::instrumentSansBold, 11 * interfaceScale()));
    return QSize(int(std::ceil(m.horizontalAdvance(QStringLiteral("New")) + 16 * interfaceScale())),
                 int(std::ceil(m.height() + 4 * interfaceScale())));
}

QSize NewPill::sizeHint() const { return size(); }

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
    : QWidget(parent), m_model(model), m_makeRow(makeRow)
{
    setObjectName(QStringLiteral("ConnectionCard"));
    m_column = new QVBoxLayout(this);
    // The hard shadow's depth sits outside the card's face.
    m_column->setContentsMargins(cardPx(16), cardPx(16), cardPx(16) + cardPx(3), cardPx(16) + cardPx(3));
    m_column->setSpacing(cardPx(10));

    m_titleRow = new QHBoxLayout;
    m_titleRow->setSpacing(cardPx(8));
    m_title = new WrappedText(QString(), connectionCardTitleFont(), this);
    m_title->setObjectName(QStringLiteral("ConnectionTitle"));
    markAsHeading(m_title);
    m_titleRow->addWidget(m_title, 1, Qt::AlignBaseline);
    m_column->addLayout(m_titleRow);

    auto *joined = new QHBoxLayout;
    joined->setSpacing(cardPx(6));
    m_curve = new JoinCurve(this);
    joined->addWidget(m_curve, 0, Qt::AlignTop);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(cardPx(8));
    joined->addLayout(m_rows, 1);
    m_column->addLayout(joined);

    m_draw.setDuration(500);
    m_draw.setEasingCurve(easeOut());
    m_draw.setStartValue(0.0);
    m_draw.setEndValue(1.0);
    connect(&m_draw, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { m_curve->setDrawn(v.toDouble()); });
    bind(connection, std::move(message), isNew, drawOrder);
}

QWidget *ConnectionCard::makeMemoRow(const QString &memoID, std::optional<double> from)
{
    QWidget *row = m_makeRow(memoID, from);
    row->setParent(this);
    row->setFixedHeight(46);
    row->show();
    return row;
}

void ConnectionCard::makeAnswers()
{
    m_reason = new WrappedText(QString(), connectionCardReasonFont(), this);
    m_reason->setObjectName(QStringLiteral("ConnectionReason"));
    m_column->addWidget(m_reason);
    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(cardPx(10));
    m_link = new BrandButton(QString(), BrandButton::Style::primary, true, this);
    m_notSame = new BrandButton(QStringLiteral("Not the same"), BrandButton::Style::secondary, true, this);
    m_notSame->setAccessibleName(QStringLiteral("Not the same"));
    m_notSame->setToolTip(QStringLiteral("Never show this one again"));
    m_buttons->addWidget(m_link);
    m_buttons->addWidget(m_notSame);
    m_buttons->addStretch(1);
    m_column->addLayout(m_buttons);
    // The model changes the lists; the card is drawn anew from them, so a second press
    // before that finds the buttons off.
    connect(&m_model.connectionsUI(), &ConnectionsUI::mergeQuestionChanged, this, &ConnectionCard::settleAnswers);
    connect(m_link, &QAbstractButton::clicked, this, [this] {
        if (m_message)
            return;
        m_link->setEnabled(false);
        m_notSame->setEnabled(false);
        const Connection connection = m_connection;
        m_model.relations().linkMemos(QSet<QString>{connection.memoA, connection.memoB}, connection);
        settleAnswers();
    });
    connect(m_notSame, &QAbstractButton::clicked, this, [this] {
        if (m_message)
            return;
        m_link->setEnabled(false);
        m_notSame->setEnabled(false);
        const Connection connection = m_connection;
        m_model.relations().connections().notTheSame(connection);
    });
}

// A link that did nothing, or a merge question answered no, leaves the card live.
void ConnectionCard::settleAnswers()
{
    if (m_message || !m_link)
        return;
    const QList<LeavingCard> &leaving = m_model.connectionsUI().leaving();
    const bool gone =
        std::any_of(leaving.cbegin(), leaving.cend(), [&](const LeavingCard &c) { return c.id == m_connection.id; });
    if (!gone && !m_model.connectionsUI().mergeQuestion()) {
        m_link->setEnabled(true);
        m_notSame->setEnabled(true);
    }
}

void ConnectionCard::bind(const Connection &connection, std::optional<QString> message, bool isNew,
                          std::optional<int> drawOrder)
{
    m_connection = connection;
    m_message = std::move(message);
    m_drawOrder = drawOrder;
    m_isNew = isNew;
    const QString headline = m_model.relations().connections().connectionHeadline(connection);
    m_title->setText(headline);
    m_title->setAccessibleName(headline);
    setAccessibleName(headline);

    const bool pill = isNew && !m_message;
    if (pill && !m_pill) {
        m_pill = new NewPill(this);
        m_titleRow->addWidget(m_pill, 0, Qt::AlignVCenter);
        m_pill->show();
    } else if (!pill && m_pill) {
        delete m_pill;
        m_pill = nullptr;
    }

    // Rows showing other memos are made again; the old ones may be inside their own click.
    const MatchStart start = connectionMatchStart(connection);
    const auto placeRow = [this](QWidget *&row, std::pair<QString, std::optional<double>> &madeFor, int index,
                                 const QString &memoID, std::optional<double> from) {
        if (row && madeFor.first == memoID && madeFor.second == from)
            return;
        QWidget *made = makeMemoRow(memoID, from);
        if (row) {
            m_rows->removeWidget(row);
            row->hide();
            row->deleteLater();
        }
        m_rows->insertWidget(index, made);
        row = made;
        madeFor = {memoID, from};
    };
    placeRow(m_first, m_firstFor, 0, connection.memoA, start.fromFirst);
    placeRow(m_second, m_secondFor, 1, connection.memoB, start.fromSecond);

    if (m_message) {
        if (!m_said) {
            m_said = new WrappedText(QString(), connectionCardMessageFont(), this);
            m_said->setObjectName(QStringLiteral("ConnectionMessage"));
            markAsFrequentlyUpdating(m_said);
            m_column->insertWidget(2, m_said);
        }
        m_said->setColour(accentInk());
        m_said->setText(*m_message);
        m_said->setAccessibleName(*m_message);
        m_said->show();
        if (m_reason) {
            m_reason->hide();
            m_link->hide();
            m_notSame->hide();
        }
    } else {
        if (!m_reason)
            makeAnswers();
        if (m_said)
            m_said->hide();
        m_reason->setColour(accentInk());
        m_reason->setText(connectionReasonLine(connection) + QLatin1Char('.'));
        const QString words = m_model.relations().linkPlanLabel(QSet<QString>{connection.memoA, connection.memoB}).words;
        m_link->setText(words);
        m_link->setAccessibleName(words);
        m_link->setToolTip(words == QStringLiteral("Make a Song") ? QStringLiteral("Start a song with these two")
                                                                  : QStringLiteral("Move the memo into that song"));
        filmMark(m_link, QStringLiteral("add:") + connection.id);
        m_link->setEnabled(true);
        m_notSame->setEnabled(true);
        m_reason->show();
        m_link->show();
        m_notSame->show();
    }

    // A card pointed at a connection draws its curve in as a new card would.
    ++m_drawGeneration;
    m_draw.stop();
    m_drawStarted = false;
    m_curve->setDrawn(0);
    if (m_bound && isVisible())
        drawIn();
    m_bound = true;
}

ConnectionCardShape ConnectionCard::shapeOf(AppModel &model, const Connection &connection,
                                            const std::optional<QString> &message, bool isNew)
{
    ConnectionCardShape shape;
    shape.title = model.relations().connections().connectionHeadline(connection);
    shape.leaving = message.has_value();
    shape.lower = message ? *message : connectionReasonLine(connection) + QLatin1Char('.');
    shape.withPill = isNew && !message;
    return shape;
}

// ---- heights without cards ------------------------------------------------------------------

void ConnectionCardHeights::measureAt(int width)
{
    if (m_scale == interfaceScale() && m_width == width)
        return;
    if (m_scale != interfaceScale()) {
        m_advances.clear();
        const auto face = [](const QFont &font) {
            const QFontMetricsF metrics(font);
            return Face{font, std::ceil(metrics.lineSpacing() - metrics.leading()), metrics.maxWidth()};
        };
        m_title = face(connectionCardTitleFont());
        m_reason = face(connectionCardReasonFont());
        m_message = face(connectionCardMessageFont());
        m_pill = NewPill::size();
        m_buttons = connectionCardButtonsHeight();
    }
    m_heights.clear();
    m_scale = interfaceScale();
    m_width = width;
}

int ConnectionCardHeights::textHeight(const Face &face, QChar kind, const QString &text, int width)
{
    const QString key = kind + text;
    if (const auto it = m_heights.constFind(key); it != m_heights.cend())
        return *it;
    // A line that surely fits takes no layout: at most its widest glyph a character, or its
    // measured width, with room to spare for the last glyph's overhang. Letters outside the
    // font's own may come from a wider one, so only those texts are bounded by glyph count.
    const double spare = face.widest;
    const bool ownLetters = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x250; });
    bool fits = ownLetters && text.size() * face.widest + spare < width;
    if (!fits) {
        auto advance = m_advances.constFind(key);
        if (advance == m_advances.cend())
            advance = m_advances.insert(key, QFontMetricsF(face.font).horizontalAdvance(text));
        fits = *advance + spare < width;
    }
    const int height = fits ? int(face.oneLine) : WrappedText::heightFor(text, face.font, width);
    m_heights.insert(key, height);
    return height;
}

int ConnectionCardHeights::heightFor(const ConnectionCardShape &shape, int width)
{
    measureAt(width);
    const int inner = width - connectionCardSides();
    const int title = textHeight(m_title, shape.withPill ? u'p' : u't', shape.title,
                                 shape.withPill ? inner - cardPx(8) - m_pill.width() : inner);
    const int lower = textHeight(shape.leaving ? m_message : m_reason, shape.leaving ? u'm' : u'r', shape.lower, inner);
    // The column: its margins, the title row, the joined rows, then the lower text and the answers.
    const int titleRow = shape.withPill ? std::max(title, m_pill.height()) : title;
    const int joined = std::max(cardPx(100), 2 * 46 + cardPx(8));
    int height = cardPx(16) + cardPx(16) + cardPx(3) + titleRow + cardPx(10) + joined + cardPx(10) + lower;
    if (!shape.leaving)
        height += cardPx(10) + m_buttons;
    return height;
}

QList<QWidget *> ConnectionCard::tabStops() const
{
    QList<QWidget *> stops;
    for (QWidget *row : {m_first, m_second}) {
        if (!row)
            continue;
        if (row->focusPolicy() & Qt::TabFocus)
            stops << row;
        for (QWidget *child : row->findChildren<QWidget *>())
            if (child->focusPolicy() & Qt::TabFocus)
                stops << child;
    }
    if (!m_message && m_link)
        stops << m_link << m_notSame;
    return stops;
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
    const int generation = m_drawGeneration;
    Clock::shared().schedule(
        qint64(*m_drawOrder) * 80,
        [this, generation] {
            if (generation == m_drawGeneration)
                m_draw.start();
        },
        this);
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
    paintFace(painter);
}

void ConnectionCard::paintFace(QPainter &painter, bool kept)
{
    const double s = interfaceScale();
    const bool shadow = !hardShadowsHidden(this);
    const QColor fill = connectionCardFill().in(this);
    const QColor ink = Theme::ink.in(this);
    const QColor shadowInk = shadow ? Theme::shadowInk.in(this) : QColor();
    const QString key = QStringLiteral("connectioncard|%1|%2|%3|%4").arg(s).arg(fill.rgba()).arg(ink.rgba()).arg(shadow ? shadowInk.rgba() : 0u);
    const auto draw = [&](QPainter &p) {
        const QRectF face = QRectF(rect()).adjusted(0, 0, -3 * s, -3 * s);
        paintHardShadow(p, this, face, 3 * s, 14 * s, shadow);
        p.fillPath(continuousRoundedRect(face, 14 * s), fill);
        strokeInside(p, face, 14 * s, 2 * s, ink);
    };
    // Well inside its corners and outline the face is its opaque fill alone: that middle is
    // filled, which costs far less than blending the kept picture over it, and only the
    // edges come from the picture.
    if (!kept) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
        painter.restore();
        return;
    }
    const int inset = int(std::ceil(16 * s)) + 1;
    const int depth = int(std::ceil(3 * s));
    const QRect middle = rect().adjusted(inset, inset, -(inset + depth), -(inset + depth));
    if (middle.width() <= 0 || middle.height() <= 0) {
        paintCachedFace(painter, this, key, draw);
        return;
    }
    // The edges go as four bands, each clipped to a plain rectangle: a picture clipped to a
    // shape with a hole, or a band as tall as the card, is handed to the painter's helper
    // threads in slices, and on one core every frame would wait for them to take turns.
    const QRect bands[] = {QRect(0, 0, width(), middle.top()), QRect(0, middle.bottom() + 1, width(), height() - middle.bottom() - 1),
                           QRect(0, middle.top(), middle.left(), middle.height()),
                           QRect(middle.right() + 1, middle.top(), width() - middle.right() - 1, middle.height())};
    for (const QRect &band : bands) {
        painter.setClipRect(band);
        paintCachedFace(painter, this, key, draw);
    }
    painter.setClipping(false);
    painter.fillRect(middle, fill);
}

std::function<void(const QString &)> &connectionCardMoveHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

} // namespace vellory
