/*
 * Announces newly arrived memos with a counted heading, one wrapped sentence about how many match
 * a song, and one or two buttons. setCounts takes in the numbers: it rewrites the heading,
 * replaces the sentence and has rebuildButtons choose the buttons from the stored match count.
 * Clicks and keys end in the same two signals, sortThem and closeWithoutSorting; the sheet sorts
 * nothing and doesn't close itself, so whoever listens must do both. The constructor has to make
 * the heading and the button row before its own call to setCounts, which uses them.
 */
#include "ui/newmemos/new_memos_sheet.h"

#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/controls/wrapped_text.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

namespace {
// The sheet's ground: cream in light, navy blue in dark.
const DynamicColour &sheetPaper()
{
    static const DynamicColour colour = dynamicColour(0xF5EEDD, 0x1B265B);
    return colour;
}
} // namespace

QString NewMemosSheet::titleText(int newMemos)
{
    // The singular is for exactly 1: 0 gives "0 new memos." and 3 gives "3 new memos."
    return newMemos == 1 ? QStringLiteral("1 new memo.") : QStringLiteral("%1 new memos.").arg(newMemos);
}

QString NewMemosSheet::bodyText(int matches)
{
    if (matches == 0)
        return QStringLiteral("None of them match a song yet. They'll wait in Loose ideas.");
    if (matches == 1)
        return QStringLiteral("1 looks like it goes with songs you've got.");
    return QStringLiteral("%1 look like they go with songs you've got.").arg(matches);
}

NewMemosSheet::NewMemosSheet(QWidget *parent) : QWidget(parent)
{
    const double s = interfaceScale();
    const int inset = int(std::lround(30 * s));
    setFixedWidth(int(std::lround(440 * s))); // the inset lies inside the width
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(int(std::lround(18 * s)));
    m_title = new PixelHeading(titleText(0), 30 * s, this);
    m_title->setColour(accentInk());
    markAsHeading(m_title);
    column->addWidget(m_title, 0, Qt::AlignLeft);
    // With no sentence yet, the setCounts(0, 0) below gets past its early return. The stored
    // counts also start at 0, so without the null test the sheet would open with neither sentence
    // nor buttons.
    m_body = nullptr;
    m_buttonRow = new QWidget(this);
    auto *row = new QHBoxLayout(m_buttonRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(std::lround(12 * s)));
    column->addWidget(m_buttonRow, 0, Qt::AlignLeft);
    setCounts(0, 0);
}

void NewMemosSheet::setCounts(int newMemos, int matches)
{
    // The same counts again keep the buttons, and with them the one that has the keys.
    if (m_body && newMemos == m_newMemos && matches == m_matches)
        return;
    const double s = interfaceScale();
    m_title->setText(titleText(newMemos));
    m_title->setColour(accentInk());
    auto *column = static_cast<QVBoxLayout *>(layout());
    if (m_body) {
        column->removeWidget(m_body);
        delete m_body;
    }
    // The longest sentence is wider than the sheet's column: it wraps.
    m_body = new WrappedText(bodyText(matches), appFont(Face::instrumentSansRegular, 16 * s), this);
    m_body->setColour([](const QWidget *w) { return Theme::ink.in(w); });
    // Index 1 lies between the heading at 0 and the button row, which moved up to 1 when the old
    // sentence was taken out.
    column->insertWidget(1, m_body);
    // Both counts are stored before rebuildButtons, which reads m_matches to choose the buttons.
    m_newMemos = newMemos;
    m_matches = matches;
    rebuildButtons();
}

void NewMemosSheet::rebuildButtons()
{
    // Deleting a widget also takes it out of its layout, so just the list of pointers is left to
    // clear.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    auto *row = static_cast<QHBoxLayout *>(m_buttonRow->layout());
    auto add = [&](const QString &text, BrandButton::Style style, const QString &tip, auto signal) {
        auto *button = new BrandButton(text, style, false, m_buttonRow);
        button->setToolTip(tip);
        // The click is tied straight to one of the sheet's signals, with no slot between. The
        // parameter is auto so that a pointer to either signal can be passed in.
        connect(button, &QAbstractButton::clicked, this, signal);
        row->addWidget(button);
        m_buttons.append(button);
    };
    if (m_matches == 0) {
        add(QStringLiteral("Got it"), BrandButton::Style::primary, QStringLiteral("Close this"),
            &NewMemosSheet::closeWithoutSorting);
    } else {
        add(QStringLiteral("Sort them"), BrandButton::Style::primary, QStringLiteral("Sort them into their songs"),
            &NewMemosSheet::sortThem);
        add(QStringLiteral("Leave them loose"), BrandButton::Style::secondary,
            QStringLiteral("Leave them in Loose ideas"), &NewMemosSheet::closeWithoutSorting);
    }
}

QSize NewMemosSheet::sizeHint() const
{
    const int width = int(std::lround(440 * interfaceScale()));
    // The height depends on how the sentence wraps, so the layout is asked at the fixed width. At
    // scale 1 that is 440, of which the insets leave 380 for the text.
    return QSize(width, layout()->totalHeightForWidth(width));
}

QString NewMemosSheet::title() const { return m_title->text(); }
QString NewMemosSheet::body() const { return m_body ? m_body->text() : QString(); }
QList<BrandButton *> NewMemosSheet::buttons() const { return m_buttons; }

void NewMemosSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), sheetPaper().in(this));
}

void NewMemosSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return does what the primary button does: "Got it" with no matches, "Sort them"
        // otherwise. Both signals return void, so the choice can stand as one emitted expression.
        Q_EMIT(m_matches == 0 ? closeWithoutSorting() : sortThem());
        return;
    }
    // Esc stands for "Leave them loose", so it is taken here just when that button exists. With no
    // matches it goes on to QWidget's own handling.
    if (event->key() == Qt::Key_Escape && m_matches > 0) {
        Q_EMIT closeWithoutSorting();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vellory
