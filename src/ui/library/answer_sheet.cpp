/*
 * Lays out a question with two answers and runs the matching callback, from a click or from the
 * keyboard. The constructor moves both callbacks into members, which the key handler calls, and
 * gives each button a copy. A subclass supplies the wording and fills the middle line through
 * setLine(), which it can call again whenever its numbers change.
 */
#include "ui/library/answer_sheet.h"

#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

namespace {

int scaled(double size) { return int(std::lround(size * interfaceScale())); }

// A label that wraps onto as many lines as it needs, drawn in ink for the appearance it
// sits in.
class InkLine : public QLabel
{
public:
    explicit InkLine(QWidget *parent) : QLabel(parent)
    {
        setWordWrap(true);
        setFont(appFont(Face::instrumentSansRegular, 15 * interfaceScale()));
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

protected:
    // Draws the text itself so that the ink colour is looked up at each paint instead of coming
    // from the label's palette.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(Theme::ink.in(this));
        painter.drawText(contentsRect(), int(alignment()) | Qt::TextWordWrap, text());
    }
};

} // namespace

AnswerSheet::AnswerSheet(const QString &heading, Answer no, Answer yes, QWidget *parent)
    : QWidget(parent), m_answerNo(std::move(no.run)), m_answerYes(std::move(yes.run))
{
    // Key presses reach keyPressEvent() only when the sheet can hold the focus.
    setFocusPolicy(Qt::StrongFocus);
    setFixedWidth(scaled(480));
    auto *column = new QVBoxLayout(this);
    const int inset = scaled(30);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(scaled(16));

    m_heading = new PixelHeading(heading, 28 * interfaceScale(), this);
    m_heading->setColour(accentInk());
    markAsHeading(m_heading);
    // The heading holds the colour it was given, so a new tint has to be handed to it.
    connect(&Tint::shared(), &Tint::tintChanged, m_heading,
            [this] { m_heading->setColour(accentInk()); });
    column->addWidget(m_heading, 0, Qt::AlignLeft);

    m_line = new InkLine(this);
    column->addWidget(m_line);

    auto *buttons = new QWidget(this);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, scaled(6), 0, 0);
    row->setSpacing(scaled(12));
    row->addStretch(1);
    // The callback comes as its own argument because `answer.run` was already moved into a member;
    // only the title and help are still to be read there. Both callbacks must be set, as calling
    // an empty std::function throws.
    const auto button = [&](const Answer &answer, BrandButton::Style style, const std::function<void()> &run) {
        auto *made = new BrandButton(answer.title, style, true, buttons);
        made->setToolTip(answer.help);
        made->setAccessibleName(answer.title);
        connect(made, &QAbstractButton::clicked, this, [run] { run(); });
        row->addWidget(made);
        return made;
    };
    m_no = button(no, BrandButton::Style::secondary, m_answerNo);
    m_yes = button(yes, BrandButton::Style::primary, m_answerYes);
    column->addWidget(buttons);
}

QString AnswerSheet::heading() const { return m_heading->text(); }

QString AnswerSheet::line() const { return m_line->text(); }

void AnswerSheet::setLine(const QString &text) { m_line->setText(text); }

void AnswerSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::panel.in(this));
}

// The two answer keys stop here, and any other key goes on to QWidget, which leaves it to the
// parent.
void AnswerSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        m_answerNo();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_answerYes();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vellory
