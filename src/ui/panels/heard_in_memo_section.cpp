/*
 * Shows words heard in recordings and lets the user act on them: a memo's lines as clickable rows,
 * a single hit as a painted row, and a hook offered as a song's name. The section reads its lines
 * from the listener's lyrics at every model change and rebuilds its rows only when those lines
 * differ from the ones on show. Clicks on either kind of row end in playHeardFrom, which hands the
 * memo and a start time to the good bits model. The hook chip keeps no answer of its own and
 * passes each one straight to a model.
 */
#include "ui/panels/heard_in_memo_section.h"

#include "model/app_model.h"
#include "platform/stem_availability.h"
#include "model/takes/goodbits_model.h"
#include "songs/songs_model.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/chip.h"
#include "ui/design/controls/equal_digits_label.h"
#include "ui/design/controls/plain_control.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/controls/section_header.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/controls/tabular_text.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "model/songhook/song_hook_model.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace vellory {
namespace {

// Builds one coloured span per word, so that words below the kSureWord confidence look faint
// within the same wrapped line. The colours are written into the text, which is why a change of
// theme needs the rows built again.
QString heardRowWords(const HeardLine &line, const QColor &ink)
{
    QColor faint = ink;
    faint.setAlphaF(0.45);
    QString html;
    for (const HeardWord &word : line.words) {
        const QColor &colour = word.confidence >= HeardInMemoSection::kSureWord ? ink : faint;
        // The word is escaped because the label reads this string as markup. It is also filled in
        // last, so a word that itself contains something like %1 isn't taken for a placeholder.
        html += QStringLiteral("<span style=\"color:rgba(%1,%2,%3,%4)\">%5 </span>")
                    .arg(colour.red())
                    .arg(colour.green())
                    .arg(colour.blue())
                    .arg(colour.alphaF())
                    .arg(word.text.toHtmlEscaped());
    }
    return html;
}

} // namespace

void playHeardFrom(AppModel &model, const Memo &memo, double seconds)
{
    model.goodBitsModel().playFrom(memo, seconds);
}

double HeardInMemoSection::lineTime(const HeardLine &line) { return line.words.isEmpty() ? 0 : line.words.first().start; }

// Starts 0.2 seconds early so the first word isn't clipped, but never before the recording begins:
// a line at 12.5 plays from 12.3, and one at 0.1 plays from 0. The row still displays lineTime,
// without this lead.
double HeardInMemoSection::playFrom(const HeardLine &line)
{
    return line.words.isEmpty() ? 0 : std::max(0.0, line.words.first().start - 0.2);
}

// Model changes go to refresh, which may find nothing new. Changes of appearance, tint or scale go
// to redraw, because they alter the look of the rows while the lines stay equal.
HeardInMemoSection::HeardInMemoSection(AppModel &model, const QString &memoID, PanelTexts texts, QWidget *parent)
    : QWidget(parent), m_model(model), m_memoID(memoID), m_texts(std::move(texts)), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    connect(&model, &AppModel::changed, this, &HeardInMemoSection::refresh);
    connect(&AppAppearance::shared(), &AppAppearance::changed, this, &HeardInMemoSection::redraw);
    connect(&Tint::shared(), &Tint::tintChanged, this, &HeardInMemoSection::redraw);
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, &HeardInMemoSection::redraw);
    refresh();
}

void HeardInMemoSection::redraw()
{
    // With no remembered lines the comparison in refresh can't match, so the rows are rebuilt even
    // though their words are the same.
    m_shown.reset();
    refresh();
}

// Searches the live children instead of keeping a list, so no pointer outlasts a rebuild.
QList<QAbstractButton *> HeardInMemoSection::rows() const { return findChildren<QAbstractButton *>(); }

void HeardInMemoSection::refresh()
{
    // Words are heard only through stems: where none can be made, nothing shows.
    const bool stems = m_model.services().stemsAvailable ? m_model.services().stemsAvailable()
                                                         : StemAvailability::isAvailable();
    // A memo without an entry gives an empty list, just as missing stems do, and both end with the
    // section hidden.
    const QList<HeardLine> lines = stems ? m_model.listener().lyrics().value(m_memoID) : QList<HeardLine>{};
    // The model's signal isn't specific to this memo. Returning here keeps the existing rows, and
    // any keyboard focus on them, through unrelated changes.
    if (m_shown == lines)
        return;
    m_shown = lines;
    // Deleting a layout item doesn't delete its widget, so each is deleted separately, the widget
    // first while the item can still name it.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    setVisible(!lines.isEmpty());
    if (lines.isEmpty())
        return;
    const double s = interfaceScale();
    m_column->setSpacing(int(std::lround(6 * s)));
    m_column->addWidget(new SectionHeader(QStringLiteral("Heard in this memo")));
    const QColor ink = Theme::ink.in(this);
    for (const HeardLine &line : lines) {
        auto *row = new PlainWholeButton;
        row->setCursor(Qt::PointingHandCursor);
        // The clock function may be unset; the time is then blank, both on screen and in the
        // spoken name.
        const QString at = m_texts.clock ? m_texts.clock(lineTime(line)) : QString();
        row->setAccessibleName(line.text() + QStringLiteral(", at ") + at);
        row->setAccessibleDescription(QStringLiteral("Plays from this line"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, int(std::lround(2 * s)), 0, int(std::lround(2 * s)));
        layout->setSpacing(int(std::lround(10 * s)));
        // The time's digits are of equal width, so the times of the lines stand in one column.
        auto *time = new EqualDigitsLabel;
        time->setText(at);
        keepAccentColour(time, QPalette::WindowText);
        time->setFont(appFont(Face::instrumentSansSemiBold, 12 * s));
        time->setFixedWidth(int(std::lround(40 * s)));
        time->setAlignment(Qt::AlignRight | Qt::AlignTop);
        auto *words = new QLabel(heardRowWords(line, ink));
        words->setTextFormat(Qt::RichText);
        words->setWordWrap(true);
        words->setFont(appFont(Face::instrumentSansRegular, 13 * s));
        // Both labels cover parts of the button, so they let the mouse through and a click on the
        // text reaches the row.
        words->setAttribute(Qt::WA_TransparentForMouseEvents);
        time->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(time, 0, Qt::AlignTop);
        layout->addWidget(words, 1);
        const double from = playFrom(line);
        // The start time is captured by value, but the memo is looked up at the click, since it
        // may have changed or gone after the row was built. If it is gone, the click does nothing.
        setUpPlainControl(row, {.help = QStringLiteral("Play from here"), .ringRadius = 6, .action = [this, from] {
                                    const auto it = m_model.songs().memos().constFind(m_memoID);
                                    if (it != m_model.songs().memos().constEnd())
                                        playHeardFrom(m_model, *it, from);
                                }});
        m_column->addWidget(row);
    }
}

// ---- a lyric hit ------------------------------------------------------------------------------

double LyricHitRow::playFrom(const LyricHit &hit) { return std::max(0.0, hit.word.start - 0.15); }

namespace {
// The row's indent and its corners are plain points; everything else grows with the scale.
constexpr double kHitIndent = 46;
constexpr double kHitRadius = 6;
} // namespace

LyricHitRow::LyricHitRow(AppModel &model, const Memo &memo, const LyricHit &hit, PanelTexts texts, QWidget *parent)
    : PlainWholeButton(parent), m_model(model), m_memo(memo), m_hit(hit),
      m_time(texts.clock ? texts.clock(hit.word.start) : QString())
{
    setCursor(Qt::PointingHandCursor);
    // Taller with the scale: the line and time in it grow, and a fixed 30 would clip them at Large.
    setFixedHeight(int(std::lround(30 * interfaceScale())));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Heard: ") + hit.line.text());
    setAccessibleDescription(QStringLiteral("Plays from ") + hit.word.text);
    setUpPlainControl(this, {.help = QStringLiteral("Play from this word"), .ringRadius = 6, .action = [this] {
                                 // Starts 0.15 seconds before the matched word, not at the start
                                 // of its line: a word at 8 seconds plays from 7.85, and one at
                                 // 0.1 plays from 0.
                                 playHeardFrom(m_model, m_memo, playFrom(m_hit));
                             }});
}

QSize LyricHitRow::sizeHint() const
{
    const double s = interfaceScale();
    // Only the 274 grows with the scale, not the indent: 320 by 30 at scale 1, and 457 by 45 at
    // scale 1.5.
    return QSize(int(std::lround(kHitIndent + 274 * s)), int(std::lround(30 * s)));
}

// The space left for the line's text between the quote mark and the time. At scale 1, a row 320
// wide with a time 30 wide has 76 taken on the left and 50 on the right, leaving 194. A row too
// narrow for its fixed parts gives a width of zero, not a negative one.
QRectF LyricHitRow::lineRoom() const
{
    // The indent, 12 of padding, the quote mark and 8, then the time and 8 at the end.
    const double s = interfaceScale();
    // Must be the font paintEvent uses for the time, or the room reserved here won't match what is
    // drawn.
    const QFontMetricsF timeMetrics(appFont(Face::instrumentSansSemiBold, 12 * s));
    const double left = kHitIndent + (12 + 10 + 8) * s;
    // The 12 is the padding at the right edge where paintEvent ends the time; the 8 keeps the line
    // clear of it.
    const double right = 12 * s + tabularAdvance(timeMetrics, m_time) + 8 * s;
    return QRectF(left, 0, std::max(0.0, width() - left - right), height());
}

// Measures with the same font that paintEvent draws the line in, so the shortened text fits its
// room. Only the painted text is cut; the accessible name keeps the whole line.
QString LyricHitRow::shownLine() const
{
    return QFontMetricsF(appFont(Face::instrumentSansMedium, 13 * interfaceScale()))
        .elidedText(m_hit.line.text(), Qt::ElideRight, lineRoom().width());
}

void LyricHitRow::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so the face, border, quote mark and texts all fade together.
    painter.setOpacity(labelOpacity());
    const QRectF face = QRectF(rect()).adjusted(kHitIndent, 0, 0, 0);
    painter.fillPath(continuousRoundedRect(face, kHitRadius), Theme::card.in(this));
    strokeInside(painter, face, kHitRadius, 1.5 * s, Theme::ink.in(this));
    const QColor accent = Tint::shared().accentColour().in(this);
    painter.setFont(appFont(Face::instrumentSansBold, 14 * s));
    painter.setPen(accent);
    painter.drawText(QRectF(face.left() + 12 * s, 0, 10 * s, height()), Qt::AlignCenter, QStringLiteral("\u201C"));
    painter.setFont(appFont(Face::instrumentSansMedium, 13 * s));
    painter.setPen(Theme::ink.in(this));
    painter.drawText(lineRoom(), Qt::AlignLeft | Qt::AlignVCenter, shownLine());
    // The time's digits are of equal width.
    const QFont timeFont = appFont(Face::instrumentSansSemiBold, 12 * s);
    const QFontMetricsF timeMetrics(timeFont);
    painter.setFont(timeFont);
    painter.setPen(accent);
    // The height given is the baseline that centres the text: in a row 30 high, a font 16 high
    // with an ascent of 12 sits at 19.
    drawTabular(painter,
                    QPointF(face.right() - 12 * s - tabularAdvance(timeMetrics, m_time),
                            (height() - timeMetrics.height()) / 2 + timeMetrics.ascent()),
                    m_time);
}

// ---- the hook chip -----------------------------------------------------------------------------

HookChip::HookChip(AppModel &model, const QUuid &songID, const QString &hook, QWidget *parent)
    : QWidget(parent), m_model(model), m_songID(songID), m_hook(hook)
{
    setObjectName(QStringLiteral("HookChip"));
    setAccessibleName(QStringLiteral("Call it ") + hook + QStringLiteral("?"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(8 * interfaceScale()));
    auto *chip = new Chip(QStringLiteral("Call it '") + hook + QStringLiteral("'?"), Chip::Kind::suggestion, false);
    // The widget itself already speaks the question, so the visible chip is hidden to keep it from
    // being read twice.
    hideFromAccessibility(chip);
    row->addWidget(chip, 0, Qt::AlignVCenter);
    auto *yes = new BrandButton(QStringLiteral("Yes"), BrandButton::Style::primary, true);
    yes->setToolTip(QStringLiteral("Rename the song to ") + hook);
    row->addWidget(yes, 0, Qt::AlignVCenter);
    auto *notThat = new BrandButton(QStringLiteral("Not that"), BrandButton::Style::secondary, true);
    notThat->setToolTip(QStringLiteral("Never suggest this name again"));
    row->addWidget(notThat, 0, Qt::AlignVCenter);
    m_yes = yes;
    m_notThat = notThat;
    // Either answer takes the chip away with the page's next look at the hook.
    connect(yes, &QAbstractButton::clicked, this, [this] { m_model.songs().renameSong(m_songID, m_hook); });
    // The hook goes first and the song second, the reverse of the order renameSong takes.
    connect(notThat, &QAbstractButton::clicked, this, [this] { m_model.songHook().rejectHook(m_hook, m_songID); });
}

} // namespace vellory
