/*
 * Shows the feedback routes as a column of buttons and carries out the one pressed. The
 * constructor builds the fixed parts with an empty place for the rows; the first show event fills
 * it from the remembered route, the mail app and what the build names, then resizes the
 * surrounding window. A press goes to Feedback::send and then calls `close`, at once for a route
 * that opens a message and after a short wait for the copy route, so that its "Copied" can be
 * read.
 */
#include "ui/feedback/feedback_sheet.h"

#include "model/app_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/maker_addresses.h"
#include "songs/songs_model.h"
#include "ui/design/art/symbol_image.h"
#include "ui/design/controls/focus_ring.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/interaction/pointer_shape.h"
#include "ui/feedback/feedback_symbols.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

namespace {

constexpr qint64 kCopiedCloseMs = 900;

double s() { return interfaceScale(); }
// Rounds to whole pixels for layout: at a scale of 1.25, 28 becomes 35 and 14 becomes 18. Painting
// uses the unrounded s() instead.
int scaled(double size) { return int(std::lround(size * s())); }

QLabel *inkLabel(const QString &text, double size, double opacity, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps characters such as "<" in an address from being read as markup.
    label->setTextFormat(Qt::PlainText);
    // Wrapping makes a label's height depend on its width, which is why sizeHint asks the layout
    // for a height at the fixed width.
    label->setWordWrap(true);
    label->setFont(appFont(Face::instrumentSansRegular, size * s()));
    keepColour(label, QPalette::WindowText, Theme::ink, opacity);
    return label;
}

// The 28 × s square with the cross.
class CloseButton : public PlainWholeButton
{
public:
    explicit CloseButton(QWidget *parent) : PlainWholeButton(parent)
    {
        setFixedSize(scaled(28), scaled(28));
        setToolTip(QStringLiteral("Close"));
        setAccessibleName(QStringLiteral("Close"));
        setFocusPolicy(Qt::StrongFocus);
        handPointer(this);
        focusRingModifier(this, 8);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The inner block ends this painter before the base class paints, since a widget can
            // have only one active painter at a time.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            const QRectF r(rect());
            p.fillPath(continuousRoundedRect(r, 8 * s()), Theme::buttonFill.in(this));
            strokeInside(p, r, 8 * s(), 1.5 * s(), Theme::ink.in(this));
            const double box = 12 * s();
            paintSymbol(p, QStringLiteral("xmark"), QRectF(r.center().x() - box / 2, r.center().y() - box / 2, box, box),
                        Theme::ink.in(this));
        }
        PlainWholeButton::paintEvent(event);
    }
};

// One route: its symbol and title on a rounded row, the first one on the accent.
class FeedbackWayRow : public PlainWholeButton
{
public:
    FeedbackWayRow(Feedback::Way way, QString title, bool isFirst, QWidget *parent)
        : PlainWholeButton(parent), m_way(way), m_title(std::move(title)), m_isFirst(isFirst)
    {
        setFixedHeight(scaled(40));
        setToolTip(Feedback::help(way));
        setAccessibleName(m_title);
        setAccessibleDescription(Feedback::help(way));
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        handPointer(this);
        focusRingModifier(this, 8);
    }

    Feedback::Way way() const { return m_way; }
    // m_title is left untouched, so passing false brings the route's own name back. The accessible
    // name changes along with the painted text.
    void setCopied(bool copied)
    {
        m_copied = copied;
        setAccessibleName(copied ? QStringLiteral("Copied") : m_title);
        update();
    }

protected:
    void enterEvent(QEnterEvent *event) override
    {
        m_hovering = true;
        update();
        PlainWholeButton::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        m_hovering = false;
        update();
        PlainWholeButton::leaveEvent(event);
    }

    void paintEvent(QPaintEvent *event) override
    {
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            const QRectF r(rect());
            const QColor ground = m_isFirst    ? Tint::shared().accentColour().in(this)
                                  : m_hovering ? Tint::shared().washColour().in(this)
                                               : Theme::card.in(this);
            p.fillPath(continuousRoundedRect(r, 8 * s()), ground);
            strokeInside(p, r, 8 * s(), 1.5 * s(), Theme::ink.in(this));
            const QColor ink = m_isFirst ? Theme::paper.in(this) : Theme::ink.in(this);
            const double icon = 13 * s();
            const double x = 14 * s();
            // The symbol is centred in a column 20 wide: at scale 1 it starts at 14 + 3.5 = 17.5.
            const QRectF iconBox(x + (20 * s() - icon) / 2, r.center().y() - icon / 2, icon, icon);
            paintSymbol(p, m_copied ? QStringLiteral("checkmark") : Feedback::icon(m_way), iconBox, ink);
            p.setPen(ink);
            p.setFont(appFont(Face::instrumentSansSemiBold, 14 * s()));
            // Text starts 10 after the symbol column and stops 14 short of the right edge: at
            // scale 1 a row 344 wide gives a box from 44 to 330.
            const QRectF textBox(x + 20 * s() + 10 * s(), 0, r.width() - x - 30 * s() - 14 * s(), r.height());
            p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, m_copied ? QStringLiteral("Copied") : m_title);
        }
        PlainWholeButton::paintEvent(event);
    }

private:
    Feedback::Way m_way;
    QString m_title;
    bool m_isFirst;
    bool m_copied = false;
    bool m_hovering = false;
};

} // namespace

FeedbackSheet::FeedbackSheet(AppModel &model, std::function<void()> close, QWidget *parent)
    : QWidget(parent), m_model(model), m_close(std::move(close))
{
    setObjectName(QStringLiteral("FeedbackSheetView"));
    // Done before anything is painted, as the cross and the rows draw their symbols by name.
    registerFeedbackSymbols();
    // sizeHint reads this width back through minimumWidth(), so the sheet must keep a fixed width.
    setFixedWidth(scaled(400));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(scaled(28), scaled(28), scaled(28), scaled(28));
    column->setSpacing(scaled(16));

    auto *header = new QHBoxLayout;
    auto *heading = new PixelHeading(QStringLiteral("Send feedback."), 28 * s(), this);
    heading->setColour(accentInk());
    heading->setAccessibleName(heading->text());
    markAsHeading(heading);
    header->addWidget(heading, 0, Qt::AlignTop);
    header->addStretch(1);
    auto *closeButton = new CloseButton(this);
    connect(closeButton, &QAbstractButton::clicked, this, [this] {
        if (m_close)
            m_close();
    });
    header->addWidget(closeButton, 0, Qt::AlignTop);
    column->addLayout(header);

    // Kept as a member because fillRows replaces the question when there is no route to offer.
    m_question = inkLabel(QStringLiteral("How do you write your email?"), 15, 1.0, this);
    column->addWidget(m_question);
    // Holds the place between the question and the address note, so rows added later land there
    // and not at the bottom.
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(scaled(8));
    column->addLayout(m_rows);
    const QString address = MakerAddresses::shared().feedbackAddress;
    if (!address.isEmpty())
        column->addWidget(inkLabel(QStringLiteral("It goes to ") + address + QStringLiteral(". Vellory sends nothing itself."),
                                   12, 0.7, this));
}

QSize FeedbackSheet::sizeHint() const
{
    const int width = minimumWidth();
    return {width, layout()->heightForWidth(width)};
}

void FeedbackSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Showing the sheet again must not add a second set of rows. The flag is set before filling,
    // so a show event arriving meanwhile changes nothing.
    if (!m_filled) {
        m_filled = true;
        fillRows();
    }
}

void FeedbackSheet::fillRows()
{
    const QVariant last = Defaults::shared().value(QStringLiteral("feedbackWay"));
    // A stored value of another type than text counts as nothing remembered.
    const std::optional<QString> remembered = last.typeId() == QMetaType::QString ? std::optional(last.toString()) : std::nullopt;
    m_mailApp = Feedback::mailAppName();
    m_ways.clear();
    // Two filters in turn: offeredWays drops mail when there is no mail app, wayAvailable drops
    // what the build can't serve.
    for (Feedback::Way way : Feedback::offeredWays(remembered, m_mailApp))
        if (Feedback::wayAvailable(way))
            m_ways.append(way);
    for (qsizetype i = 0; i < m_ways.size(); ++i) {
        // The highlight goes to the first row left after filtering, which need not be the
        // remembered route: "mail" remembered without a mail app puts it on Gmail, if the build
        // names its host.
        auto *row = new FeedbackWayRow(m_ways[i], Feedback::title(m_ways[i], m_mailApp), i == 0, this);
        // The route is captured by value, since the loop index is gone by the time of a click.
        connect(row, &QAbstractButton::clicked, this, [this, way = m_ways[i]] { press(way); });
        m_rows->addWidget(row);
        // The sheet is on screen already: a row added now shows at once, not a turn later.
        row->show();
    }
    // A build that names no feedback address has no route to offer: it says so instead of
    // asking a question it cannot act on.
    if (m_ways.isEmpty()) {
        m_question->setText(QStringLiteral("This build has no feedback address, so there is nowhere to send a message from here."));
        m_question->setAccessibleName(m_question->text());
    }
    // The sheet was sized before the rows came: it grows to hold them and its wrapped lines.
    updateGeometry();
    // Without an enclosing window, window() is the sheet itself and no resize is asked for here.
    if (QWidget *sheet = window(); sheet != this)
        sheet->adjustSize();
}

void FeedbackSheet::press(Feedback::Way way)
{
    // The memo count is read at the press, so the message carries the current number.
    Feedback::send(way, m_model.songs().allMemosCount());
    if (way != Feedback::Way::copy) {
        // `close` may take the sheet away, so no member is touched after it.
        if (m_close)
            m_close();
        return;
    }
    m_copied = true;
    // The rows have no meta-object of their own, so a typed child search would also hand back
    // the sheet's other buttons.
    for (QWidget *child : findChildren<QWidget *>())
        if (auto *row = dynamic_cast<FeedbackWayRow *>(child); row && row->way() == Feedback::Way::copy)
            row->setCopied(true);
    // The close outlives the sheet: it is the presenter's own action.
    Clock::shared().schedule(kCopiedCloseMs, [close = m_close] {
        if (close)
            close();
    }, qApp);
}

void FeedbackSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::panel.in(this));
}

} // namespace vellory
