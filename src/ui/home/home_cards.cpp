/*
 * Builds the cards Home shows while memos are being read, wait to be sorted or are absent, and the
 * small pill that marks a memo being listened to. The building and waiting cards set up their
 * widgets once and then copy the model's state into them in refresh(); they connect to no change
 * of the model, so their owner has to call it again. The pill needs no such call: showing it
 * starts its pulse and hiding it stops it. The empty card is fixed once built. Actions go straight
 * to the model, apart from the tour, which the owner passes in.
 */
#include "ui/home/home_cards.h"

#include "model/app_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/firstrun/building_figures.h"
#include "model/home/home_texts.h"
#include "model/import/import_model.h"
#include "ui/building/building_parts.h"
#include "ui/design/art/hard_shadow.h"
#include "platform/announce.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/build_text.h"
#include "ui/design/controls/tabular_text.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/ink_colour.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/home/home_text.h"

#include <QPainter>
#include <algorithm>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {
namespace {
// Whole pixels for layouts; the painting code multiplies by the scale without rounding, so the two
// can differ by a fraction of a pixel.
int cardsScaled(double design) { return int(std::lround(design * interfaceScale())); }
QColor cardsInk(const QWidget *w) { return Theme::ink.in(w); }

// Below the still-building card, before what follows it on the page.
constexpr int kGapBelow = 26;

// `below`: room under the card, in pixels, left unpainted.
void paintWashCard(QWidget *card, double radius, double below = 0)
{
    const double s = interfaceScale();
    QPainter painter(card);
    painter.setRenderHint(QPainter::Antialiasing);
    // `below` arrives in pixels, while `radius` is a design size that is scaled here.
    const QRectF face = QRectF(card->rect()).adjusted(0, 0, 0, -below);
    painter.fillPath(continuousRoundedRect(face, radius * s), Tint::shared().washColour().in(card));
    strokeInside(painter, face, radius * s, 2 * s, Theme::ink.in(card));
}
} // namespace

// `startTour` may be empty: the card then still shows its button, but disabled.
StillBuildingCard::StillBuildingCard(AppModel &model, std::function<void()> startTour, QWidget *parent)
    : QWidget(parent), m_model(model), m_ring(new BuildRing(44, 5, false, this))
{
    const double s = interfaceScale();
    setObjectName(QStringLiteral("StillBuildingCard"));
    auto *row = new QHBoxLayout(this);
    // The gap below the card is its own, so it goes with the card.
    row->setContentsMargins(cardsScaled(16), cardsScaled(12), cardsScaled(16), cardsScaled(12 + kGapBelow));
    row->setSpacing(cardsScaled(14));
    row->addWidget(m_ring);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(cardsScaled(3));
    // Digits of one width: the count ticks over without shifting the line.
    m_title = new TabularText(QString(), appFont(Face::instrumentSansBold, 16 * s), cardsInk);
    // This line and m_now share one place under the title; refresh() shows one and hides the
    // other.
    m_welcome = new HomeText(QString(), appFont(Face::instrumentSansSemiBold, 13 * s), cardsInk);
    // What the listening does now, as the building screen words it: ink at 0.8, shortened in the
    // middle, each new text fading in.
    m_now = new BuildText(QString(), Face::instrumentSansMedium, 13, 0.8);
    m_now->setFades(true);
    markAsFrequentlyUpdating(m_now);
    lines->addWidget(m_title);
    lines->addWidget(m_welcome);
    lines->addWidget(m_now);
    row->addLayout(lines, 1);
    m_watch = new BrandButton(QStringLiteral("Watch it build"), BrandButton::Style::secondary, true);
    m_watch->setToolTip(QStringLiteral("Back to the building screen"));
    filmMark(m_watch, "building:watch");
    connect(m_watch, &QAbstractButton::clicked, this, [this] { m_model.firstRun().watchItBuild(); });
    m_what = new BrandButton(QStringLiteral("What am I looking at?"), BrandButton::Style::secondary, true);
    m_what->setToolTip(QStringLiteral("How Vellory works"));
    filmMark(m_what, "building:what");
    // Tested before the lambda below moves startTour away, after which its content can no longer
    // be relied on.
    m_what->setEnabled(bool(startTour));
    connect(m_what, &QAbstractButton::clicked, this, [startTour = std::move(startTour)] {
        if (startTour)
            startTour();
    });
    row->addWidget(m_watch);
    row->addWidget(m_what);
    refresh();
}

QString StillBuildingCard::title() const { return m_title->text(); }
// Follows the same choice as refresh(). isHidden() tells which line was chosen even while the
// card's page is not on screen.
QString StillBuildingCard::nowText() const { return m_welcome->isHidden() ? m_now->text() : m_welcome->text(); }

// The card shows itself in the Quick and Heavy phases and hides in any other. When it hides, the
// texts and m_lastNow keep their last values.
void StillBuildingCard::refresh()
{
    const ListenProgress progress = m_model.listener().progress();
    const bool running = progress.phase == ListenProgress::Phase::Quick || progress.phase == ListenProgress::Phase::Heavy;
    setVisible(running);
    if (!running)
        return;
    // Counted as Home counts: a damaged recording has been read (it is in the listening's count)
    // and holds nothing to hear, so it is in neither number.
    int damaged = 0;
    // Walks the whole library on each refresh, adding one for each memo that does not count as in.
    for (const Memo &memo : m_model.songs().allMemos())
        damaged += memoCountsAsIn(m_model, memo) ? 0 : 1;
    // Corrects a copy, because the ring below needs the raw figures. With 24 in the library, 10
    // done and 2 damaged, the title is given 22 and 8; the floor of 0 covers a moment when fewer
    // are done than are damaged.
    ListenProgress counted = progress;
    counted.library = std::max(0, counted.library - damaged);
    counted.done = std::max(0, counted.done - damaged);
    m_title->setText(stillBuildingTitle(counted, m_model.songs().allMemosCount() - damaged));
    // Takes the uncorrected progress, so a damaged recording that has been read still moves the
    // ring on.
    m_ring->set(overallFraction(progress), false);
    // A welcome line, while there is one, takes the place of what the listening does now.
    const std::optional<QString> welcome = m_model.firstRun().welcomeBackLine();
    m_welcome->setText(welcome.value_or(QString()));
    m_welcome->setVisible(welcome.has_value());
    m_now->setVisible(!welcome);
    const QString now = m_model.listener().activity().line();
    m_now->setText(now);
    // Announces a line once, when it changes, however often refresh() runs. The line is remembered
    // even when it is not spoken, so one that arrived behind the welcome line is not read out
    // late.
    if (now != m_lastNow) {
        m_lastNow = now;
        if (!now.isEmpty() && !welcome && isVisible())
            announce(now);
    }
}

void StillBuildingCard::paintEvent(QPaintEvent *)
{
    // The gap matches the layout: the bottom margin of 38 is 12 inside the face and 26 below it.
    paintWashCard(this, 14, kGapBelow * interfaceScale());
}

ListeningState::ListeningState(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Listening"));
    setToolTip(QStringLiteral("I'm listening to this one now"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The pulse starts and ends at full strength with its low of 0.35 halfway, so one round runs
    // into the next without a jump. Each round takes 1.6 seconds.
    m_pulse.setStartValue(1.0);
    m_pulse.setKeyValueAt(0.5, 0.35);
    m_pulse.setEndValue(1.0);
    m_pulse.setDuration(1600);
    // Repeats without end, so hideEvent() has to stop it or it would keep running behind a hidden
    // pill.
    m_pulse.setLoopCount(-1);
    m_pulse.setEasingCurve(easeInEaseOut());
    connect(&m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_dot = v.toDouble();
        update();
    });
}

QSize ListeningState::sizeHint() const
{
    const double s = interfaceScale();
    const QFontMetricsF metrics(appFont(Face::instrumentSansSemiBold, 11 * s));
    // Matches what paintEvent() draws: 8 of padding, the dot's 7, a gap of 5, the word, then 8
    // again. Rounded up so that the word is not cut.
    return QSize(int(std::ceil(16 * s + 7 * s + 5 * s + metrics.horizontalAdvance(QStringLiteral("Listening")))),
                 int(std::ceil(6 * s + std::max(7 * s, metrics.height()))));
}

void ListeningState::showEvent(QShowEvent *)
{
    // Stopping the pulse can leave the dot half faded. Without this a pill shown again under
    // reduced motion would stay that way.
    m_dot = 1;
    // Each appearance starts a fresh pulse; with reduced motion the dot stays lit.
    if (!reduceMotion())
        m_pulse.start();
}

void ListeningState::hideEvent(QHideEvent *) { m_pulse.stop(); }

void ListeningState::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect());
    // Half the height makes the ends full half circles at any scale.
    const double radius = pill.height() / 2;
    painter.fillPath(continuousRoundedRect(pill, radius), Tint::shared().washColour().in(this));
    strokeInside(painter, pill, radius, 1.5 * s, Theme::ink.in(this));
    QColor dot = Tint::shared().accentColour().in(this);
    dot.setAlphaF(m_dot);
    // The dot has no outline; the pen is set again below, or the word would not be drawn.
    painter.setPen(Qt::NoPen);
    painter.setBrush(dot);
    // Centred by height: in a pill 20 high at scale 1 the dot starts at 6.5.
    painter.drawEllipse(QRectF(8 * s, (height() - 7 * s) / 2, 7 * s, 7 * s));
    painter.setFont(appFont(Face::instrumentSansSemiBold, 11 * s));
    painter.setPen(Theme::ink.in(this));
    // The word starts at 20, which is the padding of 8, the dot's 7 and the gap of 5.
    painter.drawText(QRectF(20 * s, 0, width() - 20 * s, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Listening"));
}

// `waitingText` turns a count of memos into the line under the title. It may be empty, and the
// line is then blank.
WaitingToSortCard::WaitingToSortCard(AppModel &model, std::function<QString(qint64)> waitingText, QWidget *parent)
    : QWidget(parent), m_model(model), m_waitingText(std::move(waitingText))
{
    const double s = interfaceScale();
    setObjectName(QStringLiteral("WaitingToSortCard"));
    filmMark(this, "home:waitingcard");
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(cardsScaled(16), cardsScaled(12), cardsScaled(16), cardsScaled(12));
    row->setSpacing(cardsScaled(14));
    auto *lines = new QVBoxLayout;
    lines->setSpacing(cardsScaled(3));
    auto *title = new HomeText(QStringLiteral("Nothing sorted yet."), appFont(Face::instrumentSansBold, 16 * s), cardsInk);
    markAsHeading(title);
    QFont lineFont = appFont(Face::instrumentSansRegular, 13 * s);
    m_line = new HomeText(QString(), lineFont, cardsInk);
    m_line->setTabularDigits(true);
    lines->addWidget(title);
    lines->addWidget(m_line);
    row->addLayout(lines);
    // The stretch takes the spare width and pushes the button to the right edge; the spacing after
    // it keeps the text and the button apart when there is none to spare.
    row->addStretch(1);
    row->addSpacing(cardsScaled(12));
    m_sort = new BrandButton(QStringLiteral("Sort them into songs"), BrandButton::Style::primary);
    m_sort->setToolTip(QStringLiteral("Sort my memos into songs"));
    filmMark(m_sort, "home:sortwaiting");
    connect(m_sort, &QAbstractButton::clicked, this, [this] { m_model.sortIfWaiting(); });
    row->addWidget(m_sort);
    refresh();
}

QString WaitingToSortCard::line() const { return m_line->text(); }

// The button is disabled while songs load and does not come back by itself: another refresh() is
// needed once loading ends.
void WaitingToSortCard::refresh()
{
    m_line->setText(m_waitingText ? m_waitingText(m_model.count()) : QString());
    m_sort->setEnabled(!m_model.isLoadingSongs());
}

// No room is left below, so the face fills the whole widget.
void WaitingToSortCard::paintEvent(QPaintEvent *) { paintWashCard(this, 14); }

HomeEmptyCard::HomeEmptyCard(AppModel &model, QWidget *parent) : QWidget(parent)
{
    const double s = interfaceScale();
    setObjectName(QStringLiteral("HomeEmptyCard"));
    filmMark(this, "home:empty");
    // The shadow's room is added to the width and to the right and bottom margins alike. At scale
    // 1 the widget is 464 wide, the card 460, and the content stays centred on the card rather
    // than on the widget.
    const int shadow = cardsScaled(4);
    setFixedWidth(cardsScaled(460) + shadow);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(cardsScaled(36), cardsScaled(36), cardsScaled(36) + shadow, cardsScaled(36) + shadow);
    column->setSpacing(cardsScaled(14));
    auto *heading = new PixelHeading(QStringLiteral("No memos yet."), 34 * s);
    heading->setColour(accentInk());
    markAsHeading(heading);
    column->addWidget(heading, 0, Qt::AlignHCenter);
    auto *body = new HomeText(QStringLiteral("Record something in Voice Memos, or bring recordings in from somewhere else."),
                              appFont(Face::instrumentSansRegular, 15 * s), cardsInk, 0);
    body->setAlignment(Qt::AlignHCenter);
    column->addWidget(body);
    column->addSpacing(cardsScaled(4));
    m_import = new BrandButton(QStringLiteral("Import"), BrandButton::Style::primary);
    m_import->setToolTip(QStringLiteral("Bring recordings in"));
    // The import view is opened by a flag in the model; the card itself opens nothing and stays as
    // it is.
    connect(m_import, &QAbstractButton::clicked, &model, [&model] { model.importModel().setShowingImport(true); });
    column->addWidget(m_import, 0, Qt::AlignHCenter);
    // The page lays the card out by its size hint, which takes the line unwrapped: it stands as
    // tall as its wrapped line and whole button need at its fixed width.
    setMinimumHeight(column->totalHeightForWidth(width()));
}

void HomeEmptyCard::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Leaves out the strip that the constructor reserved, so the shadow falls inside the widget
    // and is not clipped.
    const QRectF card = QRectF(rect()).adjusted(0, 0, -4 * s, -4 * s);
    paintHardShadow(painter, this, card, 4 * s, 14 * s);
    painter.fillPath(continuousRoundedRect(card, 14 * s), Theme::card.in(this));
    strokeInside(painter, card, 14 * s, 2 * s, Theme::ink.in(this));
}

} // namespace vellory
