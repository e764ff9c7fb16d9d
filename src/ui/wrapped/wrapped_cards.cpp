/*
 * Runs the year in review on screen: the carousel holds the numbers and the card index, and the
 * card view draws one card and plays its changes. Arrow buttons, arrow keys, clicks and drags on
 * the card and the film counter all end in move(), which sets the index and calls restate(), the
 * one place that hands numbers and index to the card, the dots and the buttons. Share pictures are
 * rendered to files on a later turn of the event loop, so paging stays quick, and a second
 * restate() then shows the share buttons. Whatever changes the numbers must call makeStats()
 * first, clear the list of four files, schedule new ones and restate.
 */
#include "ui/wrapped/wrapped_cards.h"

#include "model/app_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/app_model_wrapped.h"
#include "model/study/export_actions.h"
#include "platform/logger.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/brand_checkbox.h"
#include "ui/design/controls/focus_ring.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/design/environment/film_director.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/environment/link_opener.h"
#include "ui/design/interaction/pointer_shape.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/panels/share_button.h"
#include "ui/wrapped/wrapped_art.h"
#include "ui/wrapped/wrapped_pictures.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QVariantAnimation>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

// Four dots of 7 with gaps of 6 make a row 46 wide. Each dot starts 13 after the one before, so
// the last runs from 39 to 46 and ends flush with the widget.
class WrappedPageDots : public QWidget
{
public:
    explicit WrappedPageDots(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(4 * 7 + 3 * 6, 7);
        setAccessibleName(QStringLiteral("Card 1 of 4"));
    }
    void setIndex(int index)
    {
        m_index = index;
        setAccessibleName(QStringLiteral("Card %1 of 4").arg(index + 1));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 4; ++i) {
            QColor fill = Theme::ink.in(this);
            fill.setAlphaF(0.2);
            p.setBrush(i == m_index ? Tint::shared().accentColour().in(this) : fill);
            p.drawEllipse(QRectF(i * 13, 0, 7, 7));
        }
    }

private:
    int m_index = 0;
};

namespace {

const DynamicColour kWrappedRaised = dynamicColour(0xFBF7EC, 0x151F49);

qint64 wrappedNowMs()
{
    // The timer starts on the first call and runs on for the whole process, so a value means
    // something only as a difference from another one. It is a monotonic clock: changing the
    // system time can't make a face jump.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

// The round previous and next buttons.
class WrappedArrowButton : public PlainWholeButton
{
public:
    WrappedArrowButton(bool forward, QWidget *parent) : PlainWholeButton(parent), m_forward(forward)
    {
        setFixedSize(34, 34);
        const QString name = forward ? QStringLiteral("Next card") : QStringLiteral("Previous card");
        setToolTip(name);
        setAccessibleName(name);
        setFocusPolicy(Qt::StrongFocus);
        handPointer(this);
        focusRingModifier(this, 17);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            // A disabled button stays in place but pale, so the row doesn't shift at the first and
            // last card.
            p.setOpacity(isEnabled() ? 1.0 : 0.3);
            const QRectF r(rect());
            p.setPen(Qt::NoPen);
            p.setBrush(kWrappedRaised.in(this));
            p.drawEllipse(r);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Theme::ink.in(this), 1.5));
            // The inset is half the 1.5 pen width, which keeps the whole ring within the widget
            // instead of clipping its outer half.
            p.drawEllipse(r.adjusted(0.75, 0.75, -0.75, -0.75));
            p.setPen(QPen(Theme::ink.in(this), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            const QPointF c = r.center();
            const double d = m_forward ? 1 : -1;
            // The sign of d mirrors the chevron. In the 34 box the centre is 17, so "next" has its
            // tip at (20, 17) and arms from x 14, and "previous" has its tip at (14, 17) and arms
            // from x 20.
            const QPointF tip(c.x() + 3 * d, c.y());
            p.drawPolyline(QList<QPointF>{QPointF(tip.x() - 6 * d, c.y() - 6), tip, QPointF(tip.x() - 6 * d, c.y() + 6)});
        }
        // The painter above lives in its own block so that it has ended before the base class
        // paints: two painters may not be active on one widget at once.
        PlainWholeButton::paintEvent(event);
    }

private:
    bool m_forward;
};

// Gives no value when the dialog is cancelled, which saveAllCards() takes as a quiet end. A
// chooser put in WrappedChoosers answers instead, and no dialog opens.
std::optional<QString> chooseWrappedFolder(QWidget *parent)
{
    if (const auto &chooser = WrappedChoosers::shared().folder)
        return chooser(parent);
    QFileDialog dialog(parent, QStringLiteral("Choose where to save the 4 cards."));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Save"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> chooseWrappedFile(QWidget *parent, const QString &proposed)
{
    if (const auto &chooser = WrappedChoosers::shared().file)
        return chooser(parent, proposed);
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("PNG picture (*.png)"));
    // A name typed without an extension gets this one.
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace

int &wrappedStartCard()
{
    // Handed out by reference so it can be set from outside. A carousel reads it once, while it is
    // constructed, and clamps it to 0…3, so a later change reaches only carousels made after it.
    static int card = 0;
    return card;
}

WrappedChoosers &WrappedChoosers::shared()
{
    static WrappedChoosers choosers;
    return choosers;
}

// ---- the card view ---------------------------------------------------------------------

namespace {

// The card is heard as a button that shows the next card, as a click on it does.
class WrappedCardAccessible : public QAccessibleWidget
{
public:
    explicit WrappedCardAccessible(WrappedCardView *card) : QAccessibleWidget(card, QAccessible::Button) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Help)
            return widget()->accessibleDescription();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        // Sends the same signal as a click, so the carousel's move() decides what happens, and at
        // the last card nothing does.
        if (name == pressAction())
            emit static_cast<WrappedCardView *>(widget())->step(+1);
    }
};

// Qt asks installed factories by class name. The name is spelt out here as text, so renaming the
// class or its namespace would silently lose the button role. Returning null for other objects
// leaves them to Qt's own handling.
QAccessibleInterface *wrappedCardAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("vellory::WrappedCardView") && object && object->isWidgetType())
        return new WrappedCardAccessible(static_cast<WrappedCardView *>(object));
    return nullptr;
}

} // namespace

WrappedCardView::WrappedCardView(double scale, QWidget *parent) : QWidget(parent), m_scale(scale)
{
    // A static initialiser runs once per process, so the factory isn't installed again for each
    // card view.
    static const bool accessible = [] {
        QAccessible::installFactory(wrappedCardAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setFixedSize(sizeHint());
    handPointer(this);
    setAccessibleDescription(QStringLiteral("Shows the next card"));
    m_transition = new QVariantAnimation(this);
    m_transition->setStartValue(0.0);
    m_transition->setEndValue(1.0);
    connect(m_transition, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // The old card's picture is let go as soon as the change is over. A null pixmap is also one of
    // the two signs paintEvent() uses to tell that nothing is moving.
    connect(m_transition, &QVariantAnimation::finished, this, [this] {
        m_leaving = QPixmap();
        update();
    });
    // One tick every 16 ms gives about 60 frames a second while a face is changing.
    m_frames = new QTimer(this);
    m_frames->setInterval(16);
    connect(m_frames, &QTimer::timeout, this, [this] {
        const double seconds = (wrappedNowMs() - m_startedMs) / 1000.0;
        const std::optional<double> settles = wrappedFaceSettles(m_stats, m_index);
        // A face without a settling time keeps the timer running. For the others, the update below
        // still draws one frame past the end, so the face rests in its finished state.
        if (settles && seconds > *settles)
            m_frames->stop();
        update();
    });
}

// Rounded to whole pixels: a scale of 0.7 gives 252 × 448.
QSize WrappedCardView::sizeHint() const
{
    return QSize(int(std::lround(360 * m_scale)), int(std::lround(640 * m_scale)));
}

// The identity decides how much starts over. A new one restarts the whole face and may play the
// change of cards; the same one with another favourite line restarts only the typing; otherwise
// the texts change in place.
void WrappedCardView::present(const WrappedStats &stats, int index, const QString &identity, bool forward)
{
    if (identity != m_identity) {
        // The leaving card slides out (or, with motion reduced, fades under the new one).
        if (!m_identity.isEmpty() && isVisible()) {
            // The running change is stopped first and the stats and index are replaced only at the
            // end, because grab() paints through paintEvent(): in this order it catches the old
            // card whole and at rest, not halfway through a slide or already the new one. The
            // first card has no identity before it, so it appears without a change.
            m_transition->stop();
            m_leaving = grab();
            m_forward = forward;
            m_transition->setDuration(reduceMotion() ? 150 : 300);
            m_transition->setEasingCurve(reduceMotion() ? easeOut() : easeInEaseOut());
            nameFade(m_transition, this, true);
            m_transition->start();
        }
        m_identity = identity;
        // Kept for as long as this identity shows. Without it no moment is passed to the drawing,
        // which then gives the face's final, still state.
        m_animated = !reduceMotion();
        m_startedMs = wrappedNowMs();
        m_typingStartedMs = m_startedMs;
        if (m_animated)
            m_frames->start();
        else
            m_frames->stop();
    } else if (wrappedFavouriteLine(stats) != wrappedFavouriteLine(m_stats)) {
        // The same face with another line (song names hidden or shown): the typing starts over.
        m_typingStartedMs = wrappedNowMs();
    }
    m_stats = stats;
    m_index = index;
    setAccessibleName(wrappedCardAccessibleText(stats, index));
    update();
}

// The carousel presents its card while it is being constructed, before it can be seen. Without a
// restart here part of the entry would be over by the time the card shows. Hiding and showing the
// view plays the entry again.
void WrappedCardView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The face's entry starts when the card comes on screen.
    m_startedMs = wrappedNowMs();
    m_typingStartedMs = m_startedMs;
    if (m_animated)
        m_frames->start();
}

void WrappedCardView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool reduced = reduceMotion();
    // The card follows the pointer at 0.3 of its distance, so a drag of 100 moves it by 30. With
    // motion reduced it stays put, though the drag still pages.
    const double shift = reduced ? 0 : m_drag * 0.3;
    p.translate(shift, 0);
    WrappedMoment moment;
    if (m_animated)
        moment = (wrappedNowMs() - m_startedMs) / 1000.0;
    const bool moving = !m_leaving.isNull() && m_transition->state() == QAbstractAnimation::Running;
    const double t = moving ? m_transition->currentValue().toDouble() : 1.0;
    const double w = width();
    const double direction = m_forward ? 1 : -1;
    // The old card stays opaque below while the new one gains opacity over it.
    if (moving && reduced) {
        p.drawPixmap(0, 0, m_leaving);
        p.setOpacity(t);
    } else if (moving) {
        // Both cards move by the same amount, so their edges stay together. Forward at width 252
        // and t = 0.25, the old card is at -63 and the new one at 189, which is where the old one
        // ends. Going back mirrors both signs.
        p.drawPixmap(QPointF(-direction * w * t, 0), m_leaving);
        p.translate(direction * w * (1 - t), 0);
    }
    WrappedMoment typing;
    if (m_animated)
        typing = (wrappedNowMs() - m_typingStartedMs) / 1000.0;
    drawWrappedCard(p, QSizeF(size()), m_stats, m_index, false, moment, typing);
}

// Uses the same clock and start as paintEvent(), so the count agrees with the line as it would be
// drawn now. When not animated, the whole line counts as typed.
int WrappedCardView::typedCount() const
{
    const WrappedMoment typing = m_animated ? WrappedMoment((wrappedNowMs() - m_typingStartedMs) / 1000.0) : std::nullopt;
    return wrappedTypedCount(wrappedFavouriteLine(m_stats), typing);
}

// A set m_pressAt means that a left press is under way; moves and releases without one are
// ignored.
void WrappedCardView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressAt = event->position();
}

void WrappedCardView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressAt)
        return;
    const QPointF moved = event->position() - *m_pressAt;
    // Below 20 in any direction the press still counts as a click. Once past it the press stays a
    // drag, even if the pointer comes back.
    if (!m_dragging && std::hypot(moved.x(), moved.y()) >= 20)
        m_dragging = true;
    if (m_dragging) {
        // Only the sideways part moves the card. An up or down drag still ends the click, so
        // letting go then does nothing.
        m_drag = moved.x();
        update();
    }
}

void WrappedCardView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressAt)
        return;
    const bool dragged = m_dragging;
    const double distance = (event->position() - *m_pressAt).x();
    // The drag is cleared before the signal goes out. The signal leads straight through move() to
    // present(), which grabs the card, and a leftover offset would be baked into the leaving
    // picture.
    m_pressAt.reset();
    m_dragging = false;
    m_drag = 0;
    update();
    if (!dragged)
        emit step(+1);
    else if (distance < -50)
        emit step(+1);
    else if (distance > 50)
        emit step(-1);
}

// ---- the carousel ----------------------------------------------------------------------

WrappedCards::WrappedCards(AppModel &model, double scale, std::function<void()> onDone, const QString &doneTitle,
                           std::optional<int> year, QWidget *parent)
    : QWidget(parent), m_model(model), m_scale(scale), m_onDone(std::move(onDone)), m_year(year),
      m_index(std::clamp(wrappedStartCard(), 0, 3))
{
    // The index was clamped when it was initialised, so a start card of 9 opens card 3. All the
    // widgets that restate() touches have to be made below before it is called at the end.
    setObjectName(QStringLiteral("WrappedCards"));
    setFocusPolicy(Qt::StrongFocus);
    // A film pages through the cards by stepping the director's counter.
    connect(&FilmDirector::shared(), &FilmDirector::wrappedStepChanged, this, [this] { move(1); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *cardRow = new QHBoxLayout;
    cardRow->setSpacing(14);
    m_previous = new WrappedArrowButton(false, this);
    m_next = new WrappedArrowButton(true, this);
    m_card = new WrappedCardView(scale, this);
    cardRow->addStretch(1);
    cardRow->addWidget(m_previous, 0, Qt::AlignVCenter);
    cardRow->addWidget(m_card, 0, Qt::AlignVCenter);
    cardRow->addWidget(m_next, 0, Qt::AlignVCenter);
    cardRow->addStretch(1);
    column->addLayout(cardRow);
    connect(m_previous, &QAbstractButton::clicked, this, [this] { move(-1); });
    connect(m_next, &QAbstractButton::clicked, this, [this] { move(+1); });
    connect(m_card, &WrappedCardView::step, this, [this](int by) { move(by); });

    m_dots = new WrappedPageDots(this);
    column->addWidget(m_dots, 0, Qt::AlignHCenter);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(12);
    auto *save = new BrandButton(QStringLiteral("Save"), BrandButton::Style::secondary, true, this);
    save->setToolTip(QStringLiteral("Save this card as a 1080 by 1920 picture"));
    connect(save, &QAbstractButton::clicked, this, &WrappedCards::saveThisCard);
    auto *saveAll = new BrandButton(QStringLiteral("Save images"), BrandButton::Style::secondary, true, this);
    saveAll->setToolTip(QStringLiteral("Save all 4 cards as 1080 by 1920 pictures"));
    connect(saveAll, &QAbstractButton::clicked, this, &WrappedCards::saveAllCards);
    filmMark(saveAll, "wrapped:saveimages");
    m_share = new BrandButton(QStringLiteral("Share"), BrandButton::Style::secondary, true, this);
    m_share->setToolTip(QStringLiteral("Share this card"));
    connect(m_share, &QAbstractButton::clicked, this, [this] {
        // What is shared follows the numbers shown, also just after a change.
        if (m_sharesPending)
            prepareShares();
        // No value means that no picture of a card has been written yet.
        if (m_shareURL)
            share({*m_shareURL}, m_share);
    });
    m_shareAllButton = new BrandButton(QStringLiteral("Share all 4"), BrandButton::Style::primary, true, this);
    m_shareAllButton->setToolTip(QStringLiteral("Share all four cards"));
    connect(m_shareAllButton, &QAbstractButton::clicked, this, [this] {
        if (m_sharesPending)
            prepareShares();
        // An empty list, as when one of the four pictures failed, makes share() return without
        // opening anything.
        share(m_shareAll, m_shareAllButton);
    });
    m_hide = new BrandCheckbox(QStringLiteral("Hide song names"), false, false, this);
    m_hide->setTitleFace(Face::instrumentSansRegular);
    m_hide->setToolTip(QStringLiteral("Show every number without naming a song"));
    filmMark(m_hide, "wrapped:hidenames");
    // The order matters: the numbers are remade first, then the four files are dropped, since
    // prepareShares() leaves a complete list alone and would go on sharing pictures made with the
    // old choice. restate() hides "Share all 4" until the new files are there.
    connect(m_hide, &QAbstractButton::toggled, this, [this](bool on) {
        m_hideNames = on;
        makeStats();
        m_shareAll.clear();
        scheduleShares();
        restate();
    });
    // The share buttons keep their room while hidden, so the sheet keeps its width as they come and go.
    for (QWidget *w : std::initializer_list<QWidget *>{m_share, m_shareAllButton}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{save, saveAll, m_share, m_shareAllButton, m_hide})
        actions->addWidget(w, 0, Qt::AlignVCenter);
    // Without a callback there is no done button, and Return and Enter are passed on by
    // keyPressEvent().
    if (m_onDone) {
        actions->addStretch(1);
        auto *done = new BrandButton(doneTitle, BrandButton::Style::primary, true, this);
        // The tip goes by the exact title: "Done" closes something, any other title leads on into
        // the app.
        done->setToolTip(doneTitle == QLatin1String("Done") ? QStringLiteral("Close this") : QStringLiteral("Into Vellory"));
        connect(done, &QAbstractButton::clicked, this, [this] {
            if (m_onDone)
                m_onDone();
        });
        actions->addWidget(done, 0, Qt::AlignVCenter);
    }
    column->addLayout(actions);

    // restate() hands m_stats to the card, so the numbers have to exist first. Pictures for
    // sharing aren't made here but wait for the first show.
    makeStats();
    restate();
}

void WrappedCards::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show takes the focus, which lets the arrow keys work at once, and orders the
    // share pictures. Later shows leave both alone.
    if (m_appeared)
        return;
    m_appeared = true;
    setFocus(Qt::OtherFocusReason);
    // The numbers were made with the carousel; the share pictures follow its first picture.
    scheduleShares();
    restate();
}

void WrappedCards::setYear(std::optional<int> year)
{
    // Choosing the year already shown costs no new count and no new pictures.
    if (year == m_year)
        return;
    m_year = year;
    makeStats();
    m_shareAll.clear();
    scheduleShares();
    restate();
}

// Starts from the model each time, not from m_stats, so unticking "Hide song names" brings the
// names back. For 2024 it also counts 2023 to compare with; for all time that step is skipped.
// Names are hidden last, on the finished numbers.
void WrappedCards::makeStats()
{
    WrappedStats numbers = wrappedStats(m_model, m_year);
    if (m_year) {
        const WrappedStats last = wrappedStats(m_model, *m_year - 1);
        numbers.compare = numbers.againstLastYear(last, *m_year - 1);
    }
    if (m_hideNames)
        numbers = numbers.hidingNames();
    m_stats = numbers;
}

void WrappedCards::scheduleShares()
{
    // Rendering a picture takes a tenth of a second: after the card has been drawn, once.
    if (m_sharesPending)
        return;
    m_sharesPending = true;
    // However many changes come before the loop turns, one timer is waiting, and it reads the
    // index when it fires: going quickly from card 0 to 2 renders card 2 only. With this object as
    // its context, the timer is dropped if the carousel is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_sharesPending = false;
        prepareShares();
        restate();
    });
}

// Writes the current card's file, and on the last card all four as well. It runs from the timer or
// straight from a share button when the timer hasn't fired yet. File numbers start at 1, so index
// 0 is written as number 1.
void WrappedCards::prepareShares()
{
    if (const std::optional<QByteArray> png = wrappedCardPNG(m_stats, m_index)) {
        const QString path = wrappedShareURL(m_index + 1);
        if (writeWrappedFileReplacing(path, *png))
            m_shareURL = path;
    }
    // The full set is made only on the card that offers "Share all 4", and is kept until the year
    // or the names setting changes.
    if (m_index == 3 && m_shareAll.size() != 4) {
        QStringList files;
        for (int card = 0; card < 4; ++card) {
            const std::optional<QByteArray> png = wrappedCardPNG(m_stats, card);
            const QString path = wrappedShareURL(card + 1);
            // One failure gives up the set. The paths are gathered in a local list, so m_shareAll
            // holds either none or four, which restate() relies on.
            if (!png || !writeWrappedFileReplacing(path, *png))
                return;
            files << path;
        }
        m_shareAll = files;
    }
}

void WrappedCards::restate()
{
    // The identity is index and year, as "1-2024", or "1-0" for all time. Hiding names isn't part
    // of it, so that change doesn't slide the card or restart its entry.
    m_card->present(m_stats, m_index, QStringLiteral("%1-%2").arg(m_index).arg(m_year.value_or(0)), m_forward);
    m_dots->setIndex(m_index);
    m_previous->setEnabled(m_index > 0);
    m_next->setEnabled(m_index < 3);
    m_share->setVisible(m_shareURL.has_value());
    m_shareAllButton->setVisible(m_index == 3 && m_shareAll.size() == 4);
}

void WrappedCards::move(int step)
{
    // At index 3 a step on clamps back to 3 and returns, so no slide plays and no picture is made.
    const int target = std::clamp(m_index + step, 0, 3);
    if (target == m_index)
        return;
    // present() reads the direction during restate(), so it has to be set before that call.
    m_forward = step > 0;
    m_index = target;
    scheduleShares();
    restate();
}

void WrappedCards::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left: move(-1); return;
    case Qt::Key_Right: move(+1); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_onDone) {
            // Returning here keeps the key from the base class, which would pass it on to the
            // parent widget.
            m_onDone();
            return;
        }
        break;
    default: break;
    }
    QWidget::keyPressEvent(event);
}

void WrappedCards::saveThisCard()
{
    // Rendered before the dialog opens, so the file holds the card as it was when save was
    // pressed, and a failed render asks for no name.
    const std::optional<QByteArray> png = wrappedCardPNG(m_stats, m_index);
    if (!png)
        return;
    const std::optional<QString> chosen =
        chooseWrappedFile(window(), QStringLiteral("Vellory Wrapped %1.png").arg(m_index + 1));
    if (!chosen || chosen->isEmpty())
        return;
    // The check wants a folder, so the file's own name is taken off. A true answer ends the save
    // before anything is written.
    if (refuseIfReadFolder(m_model, QFileInfo(*chosen).absolutePath()))
        return;
    QString error;
    if (!writeWrappedFileReplacing(*chosen, *png, &error)) {
        appLogger().error("Wrapped save failed: %{public}s", error);
        // Said where the user looks, as a failed "Save images" is; a save that works says nothing.
        m_model.cornerCards().showToast(QStringLiteral("Couldn't save this card."));
    }
}

void WrappedCards::saveAllCards()
{
    const std::optional<QString> folder = chooseWrappedFolder(window());
    if (!folder || folder->isEmpty())
        return;
    if (refuseIfReadFolder(m_model, *folder))
        return;
    int saved = 0;
    // A failed card is logged or passed over and the rest are still tried. Three out of four
    // leaves three files in the folder and the message that not all could be saved.
    for (int number = 1; number <= 4; ++number) {
        const std::optional<QByteArray> png = wrappedCardPNG(m_stats, number - 1);
        if (!png)
            continue;
        QString error;
        if (!writeWrappedFileNew(wrappedPictureURL(*folder, number), *png, &error)) {
            appLogger().error("Wrapped save failed: %{public}s", error);
            continue;
        }
        ++saved;
    }
    m_model.cornerCards().showToast(saved == 4 ? QStringLiteral("Saved 4 images.") : QStringLiteral("Couldn't save all 4 images."));
}

void WrappedCards::share(const QStringList &files, QWidget *anchor)
{
    if (files.isEmpty())
        return;
    // A hook set in WrappedChoosers takes the place of the share menu altogether.
    if (const auto &hook = WrappedChoosers::shared().share)
        return hook(anchor, files);
    openShareMenu(anchor, files);
}

} // namespace vellory
