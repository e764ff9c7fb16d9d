/*
 * Builds the card that explains a marked passage and paints its face. The constructor does nearly
 * all the work: it asks goodBitWhyLines() for the text once, lays out a title row, one wrapped
 * label per line and the play button, then fixes the panel's size from that content. Memo and bit
 * are kept as copies in the panel, so the play button acts on what was passed in. Both buttons
 * dismiss the panel by clearing the study's open state, not by hiding the widget themselves.
 */
#include "ui/timeline/why_panel.h"

#include "analysis/takes/moment_finder.h"
#include "model/app_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/study/study_actions.h"
#include "study/memo_study.h"
#include "ui/design/art/symbol_image.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/plain_control.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/playback/playback_symbols.h"
#include "model/playing/playing_model.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

// Rounds to the nearest whole pixel, since layouts and fixed sizes take integers: 14 points at
// scale 1.25 are 17.5 and give 18.
int whyPixels(double points) { return int(std::lround(points * interfaceScale())); }

// The panel's small close square with the "xmark" symbol.
class WhyCloseButton : public PlainWholeButton
{
public:
    explicit WhyCloseButton(QWidget *parent) : PlainWholeButton(parent) { setFixedSize(whyPixels(20), whyPixels(20)); }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        PlainWholeButton::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The symbol is a square of 9 points centred in the 20 point button; at scale 1 it starts
        // 5.5 points in from each side.
        const double g = 9 * interfaceScale();
        paintSymbol(painter, QStringLiteral("xmark"), QRectF(QRectF(rect()).center() - QPointF(g / 2, g / 2), QSizeF(g, g)),
                    Theme::ink.in(this));
    }
};

} // namespace

// Three sources in falling order: a ready-made line is returned alone and nothing else is looked
// at; a bit without reasons still goes through markerReasons(), with no others and both levels at
// 0; else the stored reasons are passed on. The instrument word and the bit's start go along in
// both of the latter cases.
QStringList goodBitWhyLines(const GoodBit &bit, const std::optional<QString> &word)
{
    if (bit.line)
        return {*bit.line};
    if (!bit.why)
        return markerReasons({}, word, 0, 0, bit.start);
    return markerReasons(bit.why->others, word, bit.why->energy, bit.why->fullness, bit.start);
}

WhyPanel::WhyPanel(AppModel &model, const Memo &memo, const GoodBit &bit, QWidget *parent)
    : QWidget(parent), m_model(model), m_memo(memo), m_bit(bit)
{
    registerPlaybackSymbols();
    setObjectName(QStringLiteral("WhyPanel"));
    setAccessibleName(QStringLiteral("Why this is marked"));
    filmMark(this, "why:panel");
    const double s = interfaceScale();
    m_lines = goodBitWhyLines(bit, model.study().currentMemoInstrument());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(whyPixels(14), whyPixels(14), whyPixels(14), whyPixels(14));
    column->setSpacing(whyPixels(8));
    auto *top = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Why this is marked"), this);
    title->setFont(appFont(Face::instrumentSansBold, 14 * s));
    title->setAccessibleName(title->text());
    top->addWidget(title);
    top->addStretch(1);
    top->addSpacing(whyPixels(8));
    auto *close = new WhyCloseButton(this);
    MemoStudy *study = &model.study().study();
    // The action captures the study and not the panel, so it needs nothing from this widget when
    // it runs.
    setUpPlainControl(close, {.help = QStringLiteral("Close (Esc)"), .ringRadius = 4, .action = [study] {
                                  if (study->whyOpen())
                                      study->setWhyOpen(std::nullopt);
                              }});
    close->setAccessibleName(QStringLiteral("Close"));
    m_close = close;
    top->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(top);
    for (const QString &line : m_lines) {
        auto *text = new QLabel(line, this);
        text->setWordWrap(true);
        text->setFont(appFont(Face::instrumentSansRegular, 13 * s));
        column->addWidget(text);
    }
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, whyPixels(2), 0, 0);
    row->setSpacing(whyPixels(10));
    auto *play = new BrandButton(QStringLiteral("Play"), BrandButton::Style::primary, true, this);
    filmMark(play, "why:play");
    m_play = play;
    // The open state is cleared first, whether or not anything can play: without a folder the
    // click just dismisses the panel. With one, the play is logged before playback starts at the
    // bit's start, not at the memo's.
    connect(play, &QAbstractButton::clicked, this, [this, study] {
        if (study->whyOpen())
            study->setWhyOpen(std::nullopt);
        if (!m_model.folder())
            return;
        m_model.arrivals().logSongPlay(m_memo);
        m_model.playing().play(m_memo, m_bit.start);
    });
    row->addWidget(play);
    row->addStretch(1);
    column->addLayout(row);
    setFixedWidth(whyPixels(300));
    // The width has to be fixed first, because the wrapped labels' height depends on it.
    // heightForWidth() gives no positive value when the layout has no width-dependent height, and
    // the size hint is used then.
    setFixedHeight(heightForWidth(width()) > 0 ? heightForWidth(width()) : sizeHint().height());
}

void WhyPanel::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The face gives up 4 points at the right and bottom to make room for its hard shadow, the
    // same shape moved by those 4 points. At scale 1 a panel 300 wide has its face from 0 to 296
    // and the shadow from 4 to 300, so nothing is cut off. The shadow must be painted before the
    // face that covers it.
    const QRectF face = QRectF(rect()).adjusted(0, 0, -4 * s, -4 * s);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::shadowInk.in(this));
    painter.drawPath(continuousRoundedRect(face.translated(4 * s, 4 * s), 14 * s));
    painter.setBrush(Theme::card.in(this));
    painter.drawPath(continuousRoundedRect(face, 14 * s));
    strokeInside(painter, face, 14 * s, 2 * s, Theme::ink.in(this));
}

} // namespace vellory
