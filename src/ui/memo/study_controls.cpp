/*
 * Builds the column of study tools for one memo and keeps it in step with the player. A slider,
 * segment or button hands its change to a callback, the callback acts on the player or the model,
 * and refresh() reads the result back and sets the widgets from it. Loop, sound and mode belong to
 * whichever memo the player holds, so holdsMemo() decides whether they are shown here or the
 * neutral state is. A full refresh also asks the listening model for the key, the stems and what
 * was heard; a live one reuses what the last full one left.
 */
#include "ui/memo/study_controls.h"

#include "model/app_model.h"
#include "model/listening/listening_model.h"
#include "model/owned_player.h"
#include "model/study/study_actions.h"
#include "platform/stem_availability.h"
#include "playback/player.h"
#include "study/marks_rules.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/chip.h"
#include "ui/design/controls/focus_ring.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/interaction/pointer_shape.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/memo/study_slider.h"
#include "ui/memos/memo_card.h"
#include "ui/panels/flow_layout.h"
#include "model/playing/playing_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

namespace {

// Whole pixels at the present scale, halves rounded away from zero: 14 at scale 1.25 is 17.5 and
// gives 18. Layouts and fixed sizes take whole numbers, while the painters below work with the
// unrounded scale.
int studyPx(double design) { return int(std::lround(design * interfaceScale())); }

// A section's title in the ink of the appearance it is drawn in: a colour taken when the
// column was made would stay behind when the appearance changes.
class StudySectionHeader : public QLabel
{
public:
    // The capitals are made once, here; a later setText() would have to bring its own.
    StudySectionHeader(const QString &title, QWidget *parent) : QLabel(title.toUpper(), parent) {}

protected:
    // QLabel's own painting is not called, so only the label's font, text and rectangle count. An
    // alignment, margin or word wrap set on it would not show.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QColor ink = Theme::ink.in(this);
        ink.setAlphaF(0.6);
        painter.setPen(ink);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

QLabel *studySectionHeader(const QString &title, QWidget *parent)
{
    auto *label = new StudySectionHeader(title, parent);
    QFont font = appFont(Face::instrumentSansBold, 12 * interfaceScale());
    // The spacing is absolute rather than a percentage of the font, so it has to be scaled along
    // with the point size.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6 * interfaceScale());
    label->setFont(font);
    label->setFixedHeight(studyPx(14));
    keepColour(label, QPalette::WindowText, Theme::ink, 0.6);
    markAsHeading(label);
    return label;
}

// A titled block: the header over its content, 4 points apart.
QWidget *studySection(const QString &title, QWidget *content, QWidget *parent)
{
    auto *block = new QWidget(parent);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(studyPx(4));
    column->addWidget(studySectionHeader(title, block));
    // The callers here make `content` without a parent. From this line the block owns it, and
    // hiding the block hides header and content together, which is how refresh() takes the loop
    // away.
    content->setParent(block);
    column->addWidget(content);
    return block;
}

// The loop pill's clear button: a small cross.
class StudyLoopClear : public PlainWholeButton
{
public:
    explicit StudyLoopClear(QWidget *parent) : PlainWholeButton(parent)
    {
        setFixedSize(studyPx(18), studyPx(18));
        setToolTip(QStringLiteral("Clear the loop (L)"));
        setAccessibleName(QStringLiteral("Clear the loop"));
        setFocusPolicy(Qt::StrongFocus);
        handPointer(this);
        focusRingModifier(this, 9);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double s = interfaceScale();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Theme::paper.in(this), 1.8 * s, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = QRectF(rect()).center();
        // Half the cross: at scale 1 its arms run 3.5 pixels out from the centre each way, 7
        // across, before the round caps.
        const double h = 3.5 * s;
        painter.drawLine(c + QPointF(-h, -h), c + QPointF(h, h));
        painter.drawLine(c + QPointF(-h, h), c + QPointF(h, -h));
    }
    // Clicks count only inside the circle that fits the square. In an 18 pixel button a point 8
    // right of and 8 below the centre is about 11.3 away, beyond the radius of 9, so the corner
    // lets it go.
    bool hitButton(const QPoint &pos) const override
    {
        const QPointF d = QPointF(pos) - QRectF(rect()).center();
        return std::hypot(d.x(), d.y()) <= width() / 2.0;
    }
};

// The accent capsule the loop's ends sit on.
class StudyLoopPill : public QWidget
{
public:
    explicit StudyLoopPill(QWidget *parent) : QWidget(parent) { setFixedHeight(studyPx(22)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double s = interfaceScale();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        painter.fillPath(continuousRoundedRect(r, r.height() / 2), Tint::shared().accentColour().in(this));
        strokeInside(painter, r, r.height() / 2, 1.5 * s, Theme::ink.in(this));
    }
};

// One segment of StudySegments.
class StudySegment : public PlainWholeButton
{
public:
    StudySegment(const QString &title, QWidget *parent) : PlainWholeButton(parent), m_title(title)
    {
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(studyPx(28));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        focusRingModifier(this, 8);
    }
    // Written by StudySegments::setSelected(), which also asks for the repaint; setting it alone
    // shows nothing until the next paint.
    bool chosen = false;
    QSize sizeHint() const override
    {
        // Measured in the same font paintEvent() draws with, plus 12 points of room on each side.
        // Change the two fonts together or titles may be cut.
        const QFontMetrics metrics(appFont(Face::instrumentSansSemiBold, 13 * interfaceScale()));
        return {metrics.horizontalAdvance(m_title) + studyPx(24), studyPx(28)};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Fills the square corners too; the mask that StudySegments sets on itself rounds the
        // row's outer ones.
        painter.fillRect(rect(), chosen ? Tint::shared().accentColour().in(this) : Theme::card.in(this));
        painter.setFont(appFont(Face::instrumentSansSemiBold, 13 * interfaceScale()));
        painter.setPen(chosen ? Theme::paper.in(this) : Theme::ink.in(this));
        painter.drawText(rect(), Qt::AlignCenter, m_title);
    }

private:
    QString m_title;
};

// Indexed by segment, so the order must match the titles All, Voice only, No voice given in the
// StudyControls constructor. refresh() goes the other way by casting the mode to int, so the
// enum's own values have to be 0, 1 and 2 in this order as well.
const StemMode kStudyModes[] = {StemMode::normal, StemMode::voice, StemMode::music};

} // namespace

Player *studyRealPlayer(AppModel &model)
{
    // The model's player is known here only by its interface and need not be an OwnedPlayer. Then
    // the result is null, and both callers in this file go on without a mode.
    if (auto *owned = dynamic_cast<OwnedPlayer *>(&model.player()))
        return &owned->real();
    return nullptr;
}

// A missing or empty key and a missing bpm are left out, not shown as blanks, and labels follow as
// they come, repeats included. No key, 92 and one label give two items; nothing at all gives an
// empty list, which refresh() shows as the line in place of chips.
QStringList studyHeardItems(const std::optional<QString> &key, const std::optional<int> &bpm, const QStringList &labels)
{
    QStringList items;
    if (key && !key->isEmpty())
        items << *key;
    if (bpm)
        items << QString::number(*bpm) + QStringLiteral(" bpm");
    items << labels;
    return items;
}

// ---- segments ---------------------------------------------------------------------------------

StudySegments::StudySegments(QStringList titles, QString label, std::function<void(int)> choose, QWidget *parent)
    : QWidget(parent), m_titles(std::move(titles)), m_label(std::move(label))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < m_titles.size(); ++i) {
        if (i > 0) {
            auto *divider = new QWidget(this);
            // At least one pixel, since at a small scale the width would round to 0 and the
            // divider would vanish.
            divider->setFixedSize(std::max(1, studyPx(1.5)), studyPx(28));
            divider->setAttribute(Qt::WA_TransparentForMouseEvents);
            // The name is how paintEvent() finds the dividers, as these plain widgets draw nothing
            // themselves.
            divider->setObjectName(QStringLiteral("StudySegmentDivider"));
            hideFromAccessibility(divider);
            row->addWidget(divider);
        }
        auto *segment = new StudySegment(m_titles[i], this);
        segment->setAccessibleName(m_label + QStringLiteral(": ") + m_titles[i]);
        // The click only reports its index. The highlight stays put until the receiver calls
        // setSelected(), so a refused choice leaves the row as it was.
        connect(segment, &QAbstractButton::clicked, this, [choose, i] { choose(i); });
        row->addWidget(segment, 1);
        m_segments << segment;
    }
    setFixedHeight(studyPx(28));
    setSelected(0);
}

// Never calls `choose`, so refresh() can set the row from the player without starting another
// change. An index outside the row is kept as it is and leaves no segment chosen.
void StudySegments::setSelected(int index)
{
    m_selected = index;
    for (int i = 0; i < m_segments.size(); ++i) {
        auto *segment = static_cast<StudySegment *>(m_segments[i]);
        segment->chosen = i == index;
        setAccessibleSelected(segment, i == index);
        segment->update();
    }
}

void StudySegments::paintEvent(QPaintEvent *)
{
    // The dividers and the rounded outline; the segments paint themselves under the clip below.
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (QWidget *child : findChildren<QWidget *>(QStringLiteral("StudySegmentDivider")))
        painter.fillRect(child->geometry(), Theme::ink.in(this));
    // A mask cuts the child widgets as well, which a clip on this painter could not do because
    // they paint themselves. It is worked out at each paint and so follows the row's size and the
    // scale.
    setMask(QRegion(continuousRoundedRect(rect(), 8 * s).toFillPolygon().toPolygon()));
    strokeInside(painter, rect(), 8 * s, 1.5 * s, Theme::ink.in(this));
}

// ---- the column --------------------------------------------------------------------------------

StudyControls::StudyControls(AppModel &model, const Memo &memo, QWidget *parent)
    : QWidget(parent), m_model(model), m_memo(memo)
{
    setObjectName(QStringLiteral("StudyControls"));
    filmMark(this, "memoscreen:right");
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(studyPx(10));
    column->setAlignment(Qt::AlignTop);

    // 1. The loop.
    m_loopPill = new StudyLoopPill(nullptr);
    filmMark(m_loopPill, "loop:pill");
    auto *pillRow = new QHBoxLayout(m_loopPill);
    pillRow->setContentsMargins(studyPx(12), 0, studyPx(6), 0);
    pillRow->setSpacing(studyPx(6));
    m_loopLabel = new QLabel(m_loopPill);
    m_loopLabel->setFont(appFont(Face::instrumentSansSemiBold, 13 * interfaceScale()));
    pillRow->addWidget(m_loopLabel);
    auto *clear = new StudyLoopClear(m_loopPill);
    connect(clear, &QAbstractButton::clicked, this, [this] { m_model.player().setLoop(std::nullopt); refresh(); });
    m_loopClear = clear;
    pillRow->addWidget(clear);
    // The stretch after the pill takes the spare width, so the capsule stays as wide as its text
    // and button instead of filling the column.
    auto *pillHolder = new QWidget;
    auto *holderRow = new QHBoxLayout(pillHolder);
    holderRow->setContentsMargins(0, 0, 0, 0);
    holderRow->addWidget(m_loopPill);
    holderRow->addStretch(1);
    m_loopBlock = studySection(QStringLiteral("Loop"), pillHolder, this);
    filmMark(m_loopBlock, "loop:heading");
    column->addWidget(m_loopBlock);

    // 2. Reset, at the trailing end of a row that keeps its height.
    m_resetRow = new QWidget(this);
    m_resetRow->setFixedHeight(studyPx(26));
    auto *resetLine = new QHBoxLayout(m_resetRow);
    resetLine->setContentsMargins(0, 0, 0, 0);
    resetLine->addStretch(1);
    m_reset = new BrandButton(QStringLiteral("Reset"), BrandButton::Style::secondary, true, m_resetRow);
    m_reset->setToolTip(QStringLiteral("Speed, pitch and varispeed back to normal"));
    filmMark(m_reset, "slider:reset");
    connect(m_reset, &QAbstractButton::clicked, this, [this] {
        m_model.study().resetSound(m_memo);
        refresh();
    });
    resetLine->addWidget(m_reset);
    // 26 points, or the button's own height with its shadow when that is more.
    m_resetRow->setFixedHeight(std::max(studyPx(26), m_reset->sizeHint().height()));
    column->addWidget(m_resetRow);

    // 3. The sliders.
    auto *sliders = new QWidget(this);
    auto *sliderColumn = new QVBoxLayout(sliders);
    sliderColumn->setContentsMargins(0, 0, 0, 0);
    sliderColumn->setSpacing(studyPx(6));
    // The order Speed, Pitch, Varispeed is fixed: refresh() addresses the sliders by index 0, 1
    // and 2. Each gets three callbacks: a place along the track, a step of -1 or 1, and a reset.
    // None checks its limits, because changeSound() clamps the outcome; a step of speed from 1
    // gives 1.05.
    m_sliders << new StudySlider(
        QStringLiteral("Speed"), QStringLiteral("slider:speed"),
        [this](double p) { changeSound([p](StudySound s) { s.speed = float(rateFromPlace(p)); return s; }); },
        [this](int n) { changeSound([n](StudySound s) { s.speed = float(s.speed + n * 0.05); return s; }); },
        [this] { changeSound([](StudySound s) { s.speed = 1; return s; }); }, sliders);
    m_sliders << new StudySlider(
        QStringLiteral("Pitch"), QStringLiteral("slider:pitch"),
        [this](double p) {
            const bool fine = studySliderAltHeld();
            changeSound([p, fine](StudySound s) { s.pitch = float(semitonesFromPlace(p, fine)); return s; });
        },
        [this](int n) {
            const bool fine = studySliderAltHeld();
            changeSound([n, fine](StudySound s) {
                // Without Alt a step lands on a whole semitone even from between two: from 2.3 one
                // up is 3.3, rounded to 3. With Alt it moves by a tenth, to 2.4.
                s.pitch = float(fine ? s.pitch + n * 0.1 : std::round(double(s.pitch) + n));
                return s;
            });
        },
        [this] { changeSound([](StudySound s) { s.pitch = 0; return s; }); }, sliders);
    m_sliders << new StudySlider(
        QStringLiteral("Varispeed"), QStringLiteral("slider:varispeed"),
        [this](double p) { changeSound([p](StudySound s) { s.varispeed = float(rateFromPlace(p)); return s; }); },
        [this](int n) { changeSound([n](StudySound s) { s.varispeed = float(s.varispeed + n * 0.05); return s; }); },
        [this] { changeSound([](StudySound s) { s.varispeed = 1; return s; }); }, sliders);
    for (StudySlider *slider : m_sliders)
        sliderColumn->addWidget(slider);
    column->addWidget(sliders);

    // 4. What to hear, where stems can be made at all.
    if (StemAvailability::isAvailable()) {
        // Where stems are not available this part is skipped, and m_sound, m_needsStems and
        // m_soundBlock stay null. Code that uses them has to test for that, as refresh() and
        // needsStemsShown() do.
        auto *content = new QWidget;
        auto *soundColumn = new QVBoxLayout(content);
        soundColumn->setContentsMargins(0, 0, 0, 0);
        soundColumn->setSpacing(studyPx(4));
        m_sound = new StudySegments({QStringLiteral("All"), QStringLiteral("Voice only"), QStringLiteral("No voice")},
                                    QStringLiteral("Sound"), [this](int i) { chooseMode(i); }, content);
        soundColumn->addWidget(m_sound);
        m_needsStems = new QLabel(QStringLiteral("Needs stems"), content);
        m_needsStems->setFont(appFont(Face::instrumentSansSemiBold, 11 * interfaceScale()));
        m_needsStems->setFixedHeight(studyPx(12));
        soundColumn->addWidget(m_needsStems);
        m_soundBlock = studySection(QStringLiteral("Sound"), content, this);
        filmMark(m_soundBlock, "study:sound");
        column->addWidget(m_soundBlock);
    }

    // 5. What was heard.
    auto *heard = new QWidget;
    auto *heardColumn = new QVBoxLayout(heard);
    heardColumn->setContentsMargins(0, 0, 0, 0);
    m_heardChips = new QWidget(heard);
    // Not kept in a member: rebuildHeard() reaches it through m_heardChips->layout().
    new FlowLayout(6 * interfaceScale(), m_heardChips);
    m_heardChips->setMinimumHeight(studyPx(24));
    heardColumn->addWidget(m_heardChips);
    m_stillListening = new QLabel(QStringLiteral("Still listening."), heard);
    m_stillListening->setFont(appFont(Face::instrumentSansRegular, 13 * interfaceScale()));
    // As high as the least height of the chips it stands in for, so swapping the two does not move
    // a single line of content.
    m_stillListening->setFixedHeight(studyPx(24));
    heardColumn->addWidget(m_stillListening);
    m_heardBlock = studySection(QStringLiteral("Heard"), heard, this);
    column->addWidget(m_heardBlock);
    column->addStretch(1);
    // Has to come last. It writes to nearly the whole column, and pointers such as m_loopBlock and
    // m_reset have no default value before they are made above.
    refresh();
}

void StudyControls::setMemo(const Memo &memo)
{
    // Compared before m_memo is overwritten. Another memo forces the heard block to be rebuilt;
    // the same memo with new details rebuilds it only if its items or damage changed.
    const bool other = memo.id != m_memo.id;
    m_memo = memo;
    if (other)
        m_heardBuilt = false;
    refresh();
}

bool StudyControls::holdsMemo() const { return m_model.player().currentID() == m_memo.id; }

// While another memo is in the player its sound is not this one's, so the sliders get a default
// StudySound.
StudySound StudyControls::currentSound() const { return holdsMemo() ? m_model.player().sound() : StudySound{}; }

void StudyControls::changeSound(const std::function<StudySound(const StudySound &)> &change)
{
    // Moving a slider is enough to bring the memo into the player. The second check covers an open
    // that did not get it there: then nothing is changed, so the other memo's sound is left alone.
    if (!holdsMemo())
        m_model.study().openMemoStudy(m_memo);
    if (!holdsMemo())
        return;
    // Starts from the player's sound at this moment, not from what the sliders show, so a callback
    // that sets one field keeps the other two.
    const StudySound changed = change(m_model.player().sound());
    m_model.player().setSound(m_memo.id, StudySound::clamped(changed.speed, changed.pitch, changed.varispeed));
    // Live, since a drag comes through here at each mouse move and a change of sound alters
    // neither the analysis nor the labels.
    refresh(true);
}

void StudyControls::chooseMode(int index)
{
    if (!m_model.listening().hasStems(m_memo.id))
        return;
    // Unlike a slider, choosing what to hear starts the memo playing if the player does not hold
    // it.
    if (!holdsMemo())
        m_model.playing().play(m_memo);
    // The clamp keeps the index inside the three modes. Without a real player no mode is set, and
    // the refresh below puts the highlight back on All.
    if (Player *player = studyRealPlayer(m_model))
        player->setMode(kStudyModes[std::clamp(index, 0, 2)]);
    refresh();
}

// These ask isHidden(), not isVisible(): a widget in a window that is not on screen counts as not
// visible, though it was never hidden, and the answers would then depend on the window.
bool StudyControls::loopShown() const { return !m_loopBlock->isHidden(); }
QString StudyControls::loopText() const { return m_loopLabel->text(); }
bool StudyControls::resetShown() const { return !m_reset->isHidden(); }
bool StudyControls::needsStemsShown() const { return m_needsStems && !m_needsStems->isHidden(); }
QString StudyControls::heardLine() const { return m_stillListening->isHidden() ? QString() : m_stillListening->text(); }
QWidget *StudyControls::resetButton() const { return m_reset; }

void StudyControls::rebuildHeard(const QStringList &items)
{
    QLayout *flow = m_heardChips->layout();
    // takeAt() hands the layout item over, so it is deleted here. The item does not own its chip,
    // which goes separately: hidden at once, because deleteLater() leaves it alive until the event
    // loop runs.
    while (QLayoutItem *item = flow->takeAt(0)) {
        if (QWidget *chip = item->widget()) {
            chip->hide();
            chip->deleteLater();
        }
        delete item;
    }
    for (const QString &item : items) {
        auto *chip = new Chip(item, Chip::Kind::sound, false, m_heardChips);
        flow->addWidget(chip);
        // A child made under a parent already on screen starts hidden, so it is shown explicitly.
        chip->show();
    }
    m_heardChips->setVisible(!items.isEmpty());
    // Reads m_damaged, which refresh() must have set before calling.
    m_stillListening->setText(m_damaged ? MemoCard::damagedLine() : QStringLiteral("Still listening."));
    m_stillListening->setVisible(items.isEmpty());
    // One sentence for a screen reader, such as "Heard: A minor, 92 bpm". While still listening
    // the name is empty.
    m_heardBlock->setAccessibleName(m_damaged         ? MemoCard::damagedLine()
                                    : items.isEmpty() ? QString()
                                                      : QStringLiteral("Heard: ") + items.join(QStringLiteral(", ")));
    m_heardChips->updateGeometry();
}

void StudyControls::refresh(bool live)
{
    const bool holds = holdsMemo();
    const PlayerSeam &player = m_model.player();
    // The loop.
    const bool loop = holds && player.loop().has_value();
    if (loop) {
        // Written only while there is a loop. Otherwise the label keeps its last text, so
        // loopText() means something only when loopShown() is true.
        const QString text = markClockText(player.loop()->lower) + QStringLiteral(" to ") + markClockText(player.loop()->upper);
        m_loopLabel->setText(text);
        keepColour(m_loopLabel, QPalette::WindowText, Theme::paper);
        m_loopPill->setAccessibleName(QStringLiteral("Looping ") + text);
    }
    m_loopBlock->setVisible(loop);
    // Reset and the sliders.
    const StudySound sound = currentSound();
    // Hides the button and not its row, so the sliders below do not jump.
    m_reset->setVisible(holds && !sound.isNeutral());
    std::optional<AnalysisResult> analysis;
    if (!live) {
        analysis = m_model.listening().analysis(m_memo);
        // No analysis or no key in it gives no key, and the pitch readout then shows the shift
        // alone. The result is kept for live refreshes, which do not ask for the analysis.
        m_key = analysis && analysis->key ? MusicalKey::fromName(*analysis->key) : std::nullopt;
    }
    const std::optional<MusicalKey> key = m_key;
    // setValues() only displays and calls no callback, so a refresh cannot set off another change
    // of sound.
    m_sliders[0]->setValues({speedReadout(sound.speed), std::nullopt, ratePlace(sound.speed)});
    m_sliders[1]->setValues({pitchReadout(key, sound.pitch), std::nullopt, pitchPlace(sound.pitch)});
    m_sliders[2]->setValues({varispeedReadout(sound.varispeed), varispeedTip(sound.varispeed), ratePlace(sound.varispeed)});
    // What to hear.
    if (m_sound) {
        // The enabled flag set a few lines below doubles as the memory of the last full answer,
        // which spares a live refresh the lookup.
        const bool stems = live ? m_sound->isEnabled() : m_model.listening().hasStems(m_memo.id);
        int chosen = 0;
        if (holds)
            if (Player *real = studyRealPlayer(m_model))
                chosen = int(real->mode());
        m_sound->setSelected(chosen);
        m_sound->setEnabled(stems);
        for (QWidget *segment : m_sound->segments())
            handPointer(segment, stems);
        setWholeFade(m_sound, stems ? 1.0 : 0.45);
        m_needsStems->setVisible(!stems);
    }
    // What was heard.
    if (live)
        return;
    // A recording that does not decode was never heard: it says so, as the lists do, and not
    // what a listen of nothing guessed.
    const bool damaged = m_model.listening().isDamaged(m_memo.id);
    // A damaged memo gets an empty list whatever the analysis holds.
    const QStringList items = damaged ? QStringList()
                                      : studyHeardItems(analysis ? analysis->key : std::nullopt,
                                                        analysis ? analysis->bpm : std::nullopt,
                                                        m_model.listening().shownLabels(m_memo));
    // Chips are remade only on a difference. Damage is compared by itself because the list can be
    // empty both before and after, while the line shown has to change from listening to damaged.
    if (!m_heardBuilt || items != m_heard || damaged != m_damaged) {
        m_heardBuilt = true;
        m_heard = items;
        m_damaged = damaged;
        rebuildHeard(items);
    }
}

} // namespace vellory
