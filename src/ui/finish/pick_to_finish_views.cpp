/*
 * Lays out and paints the card that asks which song to finish first, and the strip with a line,
 * two actions and a close mark. The card keeps its rows and callbacks because it is torn down and
 * built again when the interface scale changes; build() makes the children in both cases. The
 * strip is built once, and only its line can change later. Callbacks are tested when they are
 * about to run, so empty ones do nothing.
 */
#include "ui/finish/pick_to_finish_views.h"

#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/page_column.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/finish/song_progress_bar.h"
#include "ui/tidy/tidy_close_button.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vellory {

namespace {

// One song of the card: its colour bar, name, progress and needs line, and a chevron.
class PickSongRow : public PlainWholeButton
{
public:
    PickSongRow(const PickRow &row, QWidget *parent) : PlainWholeButton(parent), m_row(row)
    {
        const double s = interfaceScale();
        setToolTip(QStringLiteral("Finish ") + row.name + QStringLiteral(" first"));
        setAccessibleName(row.name + QStringLiteral(". ") + row.needs);
        filmMark(this, QStringLiteral("pick:song:") + row.id.toString(QUuid::WithoutBraces).toUpper());
        auto *layout = new QHBoxLayout(this);
        // The left margin steps over the painted bar: 12 before it, 10 for the bar, 12 after it.
        // The 24 on the right keeps the texts clear of the chevron, which reaches about 22 in from
        // the edge. Moving either shape in paintEvent() means changing these sums.
        layout->setContentsMargins(int(12 * s + 10 * s + 12 * s), int(12 * s), int(12 * s + 12 * s), int(12 * s));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(int(4 * s));
        auto *name = new QLabel(row.name, this);
        name->setFont(appFont(Face::instrumentSansBold, 15 * s));
        texts->addWidget(name);
        texts->addWidget(new SongProgressBar(row.fraction, false, 3, this));
        auto *needs = new QLabel(row.needs, this);
        needs->setFont(appFont(Face::instrumentSansRegular, 12.5 * s));
        needs->setWordWrap(true);
        keepColour(needs, QPalette::WindowText, Theme::ink, 0.75);
        texts->addWidget(needs);
        layout->addLayout(texts, 1);
        // Leaves the 40-unit bar 12 above and below even when the texts are short.
        setMinimumHeight(int(64 * s));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const bool dark = isDarkAppearance(this);
        const double s = interfaceScale();
        {
            // This painter lives in its own block so that it has ended before the base class
            // paints; two painters may not be active on one widget at once.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(continuousRoundedRect(QRectF(rect()), 8 * s), Theme::card.resolve(dark));
            paintOutlineCard(p, this, QRectF(rect()), 1.5 * s, 8 * s);
            p.setPen(Qt::NoPen);
            p.setBrush(m_row.colour);
            p.drawRoundedRect(QRectF(12 * s, height() / 2.0 - 20 * s, 10 * s, 40 * s), 4 * s, 4 * s);
            QPen chevron(Theme::ink.resolve(dark), 2 * s);
            chevron.setCapStyle(Qt::RoundCap);
            p.setPen(chevron);
            const double x = width() - 18 * s;
            const double y = height() / 2.0;
            // The point of the chevron is at x + 2, which is 16 units from the right edge; its
            // arms start 5 units to the left, 5 above and 5 below the middle.
            p.drawPolyline(QPolygonF{{x - 3 * s, y - 5 * s}, {x + 2 * s, y}, {x - 3 * s, y + 5 * s}});
        }
        PlainWholeButton::paintEvent(event);
    }

private:
    PickRow m_row;
};

} // namespace

// Keeps at most the first three rows, in the order given, as copies: a rebuild needs them long
// after the caller's list is gone.
PickToFinishCard::PickToFinishCard(const QList<PickRow> &rows, std::function<void(const QUuid &)> pick,
                                   std::function<void()> close, QWidget *parent)
    : QWidget(parent), m_shownRows(rows.mid(0, 3)), m_pick(std::move(pick)), m_close(std::move(close))
{
    build();
    // Every size of the card is read as it is made: a new interface size makes it again.
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        // The kept pointers are dropped before their widgets are deleted, so none is left
        // dangling. The colour is made invalid as well: with the old accent still stored, the next
        // paint would find no change and leave the new headings uncoloured.
        m_rows.clear();
        m_headingParts.clear();
        m_headingColour = QColor();
        m_notNow = nullptr;
        // Read before the deletion, which would take the focus away with a focused child.
        // Afterwards the focus goes to the card itself, so that Escape still reaches it.
        const bool focused = hasFocus() || isAncestorOf(QApplication::focusWidget());
        qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        // A widget takes no second layout while it has one, so the old one must go before build()
        // makes its own.
        delete layout();
        build();
        // Shown with the card at once, not a turn later as a layout shows what it is given.
        for (QWidget *part : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            part->show();
        if (focused)
            setFocus();
    });
}

// Expects a card with no layout and no children, and empty m_rows and m_headingParts, since it
// appends to both.
void PickToFinishCard::build()
{
    const double s = interfaceScale();
    setFixedWidth(int(500 * s));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(int(28 * s), int(28 * s), int(28 * s), int(28 * s));
    column->setSpacing(int(16 * s));
    // The pixel face does not wrap by itself: the question is laid out a line per heading.
    auto *heading = new QWidget(this);
    auto *headingLines = new QVBoxLayout(heading);
    headingLines->setContentsMargins(0, 0, 0, 0);
    headingLines->setSpacing(0);
    // The fixed width less both side margins, 444 units at scale 1; it has to follow the 500 and
    // the 28s above.
    const double room = (500 - 2 * 28) * s;
    QStringList words;
    const QString question = QStringLiteral("Which one do you want to finish first?");
    const auto addLine = [&](const QString &text) {
        auto *part = new PixelHeading(text, 28 * s, heading);
        headingLines->addWidget(part);
        m_headingParts.append(part);
    };
    // Greedy wrapping: each word is tried at the end of the current line, measured on a throwaway
    // heading of the same size. If "Which one do you" fits and adding "want" does not, the first
    // four words become a line and "want" starts the next. The test for an empty line lets a word
    // wider than the room stand alone instead of giving a blank line.
    for (const QString &word : question.split(QLatin1Char(' '))) {
        const QString trial = (words + QStringList{word}).join(QLatin1Char(' '));
        if (!words.isEmpty() && PixelHeading(trial, 28 * s).sizeHint().width() > room) {
            addLine(words.join(QLatin1Char(' ')));
            words = {word};
        } else {
            words.append(word);
        }
    }
    // The loop adds a line only when the next word overflows, so the last line is still waiting
    // here.
    addLine(words.join(QLatin1Char(' ')));
    // The question is split over several headings, so the whole sentence is given to the widget
    // that holds them.
    heading->setAccessibleName(question);
    markAsHeading(heading);
    filmMark(heading, "pick:heading");
    column->addWidget(heading);
    auto *line = new QLabel(QStringLiteral("These are the closest. Pick one and Vellory lines up what it needs."), this);
    line->setFont(appFont(Face::instrumentSansRegular, 15 * s));
    line->setWordWrap(true);
    column->addWidget(line);
    auto *list = new QVBoxLayout;
    list->setSpacing(int(10 * s));
    for (const PickRow &shown : std::as_const(m_shownRows)) {
        auto *row = new PickSongRow(shown, this);
        // The id is copied into the handler, so the click does not depend on the loop variable.
        connect(row, &QAbstractButton::clicked, this, [this, id = shown.id] {
            if (m_pick)
                m_pick(id);
        });
        list->addWidget(row);
        m_rows.append(row);
    }
    column->addLayout(list);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    m_notNow = new BrandButton(QStringLiteral("Not now"), BrandButton::Style::secondary, true, this);
    m_notNow->setToolTip(QStringLiteral("Close this. It won't ask again."));
    filmMark(m_notNow, "pick:notnow");
    connect(m_notNow, &QAbstractButton::clicked, this, [this] {
        if (m_close)
            m_close();
    });
    bottom->addWidget(m_notNow);
    column->addLayout(bottom);
}

void PickToFinishCard::paintEvent(QPaintEvent *)
{
    const bool dark = isDarkAppearance(this);
    // The accent follows the appearance the card is drawn in.
    const QColor accent = Tint::shared().accentColour().resolve(dark);
    // Painting sets the colour only when the accent differs from the last one used, so that
    // ordinary repaints leave the headings alone. The first paint after build() always does it, as
    // the stored colour is then invalid.
    if (m_headingColour != accent) {
        m_headingColour = accent;
        for (PixelHeading *part : m_headingParts)
            part->setColour(accent);
    }
    QPainter p(this);
    p.fillRect(rect(), Theme::panel.resolve(dark));
}

void PickToFinishCard::keyPressEvent(QKeyEvent *event)
{
    // Escape runs the same callback as "Not now". Other keys, and Escape without a callback, go to
    // the base class, which lets them pass on to the parent.
    if (event->key() == Qt::Key_Escape && m_close) {
        m_close();
        return;
    }
    QWidget::keyPressEvent(event);
}

FinishStrip::FinishStrip(const QString &line, Actions actions, QWidget *parent) : QWidget(parent)
{
    const double s = interfaceScale();
    filmMark(this, "pick:strip");
    auto *row = new QHBoxLayout(this);
    const int margin = int(pageSideMargin());
    // The extra 1.5 at the bottom is room for the ink line that paintEvent() draws there.
    row->setContentsMargins(margin, int(10 * s), margin, int(10 * s + 1.5 * s));
    row->setSpacing(int(12 * s));
    m_line = new QLabel(line, this);
    m_line->setFont(appFont(Face::instrumentSansSemiBold, 14 * s));
    filmMark(m_line, "pick:strip:line");
    row->addWidget(m_line, 0, Qt::AlignVCenter);
    row->addStretch();
    // The stretch can shrink to nothing in a narrow window; this fixed space still holds the line
    // and the buttons apart.
    row->addSpacing(int(8 * s));
    m_help = new BrandButton(QStringLiteral("Help me finish"), BrandButton::Style::primary, true, this);
    m_help->setToolTip(QStringLiteral("See the bits that could fit this song"));
    filmMark(m_help, "pick:strip:help");
    row->addWidget(m_help, 0, Qt::AlignVCenter);
    m_takes = new BrandButton(QStringLiteral("Find my best takes"), BrandButton::Style::secondary, true, this);
    m_takes->setToolTip(QStringLiteral("Pick the best take of each part and put them on the shelf as snippets"));
    filmMark(m_takes, "pick:strip:takes");
    row->addWidget(m_takes, 0, Qt::AlignVCenter);
    m_close = new TidyCloseButton({24, 4, 2, 6}, this);
    m_close->setToolTip(QStringLiteral("Close this"));
    m_close->setAccessibleName(QStringLiteral("Close"));
    row->addWidget(m_close, 0, Qt::AlignVCenter);
    // Wraps a callback in a handler that owns a copy, since `actions` ends with the constructor,
    // and that does nothing when the callback is empty.
    const auto run = [](const std::function<void()> &f) {
        return [f] {
            if (f)
                f();
        };
    };
    connect(m_help, &QAbstractButton::clicked, this, run(actions.helpMeFinish));
    connect(m_takes, &QAbstractButton::clicked, this, run(actions.findBestTakes));
    connect(m_close, &QAbstractButton::clicked, this, run(actions.close));
}

void FinishStrip::setLine(const QString &line) { m_line->setText(line); }
QString FinishStrip::line() const { return m_line->text(); }

void FinishStrip::paintEvent(QPaintEvent *)
{
    const bool dark = isDarkAppearance(this);
    const double s = interfaceScale();
    QPainter p(this);
    p.fillRect(rect(), Tint::shared().washColour().resolve(dark));
    // Drawn after the wash, along the bottom edge and as thick as the extra bottom margin, so it
    // does not run under the buttons.
    p.fillRect(QRectF(0, height() - 1.5 * s, width(), 1.5 * s), Theme::ink.resolve(dark));
}

} // namespace vellory
