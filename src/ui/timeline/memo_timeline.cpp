/*
 * Draws a memo's waveform with its flags, diamonds, snippets and chapter blocks, and turns
 * presses, keys and menus on them into calls on the study, the player and the study actions. The
 * items are painted, not widgets: functions such as noteFlagRect() and diamondRect() give their
 * places, and painting, hit tests and keyboard focus share them. Setters and most signals lead to
 * follow(), which brings the derived state up to date and asks for a paint. A press picks its
 * target in mousePressEvent(), keeps it in m_press through the moves and is finished by
 * pressEnded().
 */
#include "ui/design/interaction/accessibility.h"
#include "ui/design/motion/motion.h"
#include "ui/design/motion/shown_fade.h"
#include "ui/timeline/memo_timeline.h"

#include "export/stretch_render.h"
#include "model/app_model.h"
#include "model/relations/relations_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/owned_player.h"
#include "model/study/reason_rework.h"
#include "model/study/study_actions.h"
#include "platform/assert_main_thread.h"
#include "platform/dev_gates.h"
#include "playback/first_look.h"
#include "playback/peaks.h"
#include "playback/player.h"
#include "playback/waveform_overview.h"
#include "study/memo_marks.h"
#include "study/memo_study.h"
#include "ui/design/controls/focus_ring.h"
#include "ui/design/environment/film_director.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/space_owner.h"
#include "ui/design/interaction/pointer_shape.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/song_colours.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/export/memo_drag.h"
#include "ui/goodbits/good_bits_section.h"
#include "ui/memo/ink_field.h"
#include "ui/memo/memo_hint_pill.h"
#include "ui/memo/memo_marks_menus.h"
#include "ui/menus/brand_menu_item.h"
#include "ui/menus/menu_entry.h"
#include "ui/timeline/why_panel.h"
#include "ui/tour/tour_spots.h"
#include "model/playing/playing_model.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

// The strip is heard as one adjustable element: its name, the player's time as its value,
// five seconds a step. What is laid over it (the hint pill, the why panel, a note's field)
// stays reachable.
class MemoTimelineAccessible : public SteppedSliderAccessible
{
public:
    // The step is passed on as a closure, so assistive tools and the Up and Down keys end in the
    // same step() and share its limits.
    explicit MemoTimelineAccessible(MemoTimeline *timeline)
        : SteppedSliderAccessible(timeline, [timeline](int direction) { timeline->step(direction); }, false)
    {
    }
};

QAccessibleInterface *memoTimelineAccessible(const QString &className, QObject *object)
{
    // The cast below is unchecked, so the class name and the widget test must both hold first.
    // Returning null leaves the object to Qt's other factories.
    if (className == QLatin1String("vellory::MemoTimeline") && object && object->isWidgetType())
        return new MemoTimelineAccessible(static_cast<MemoTimeline *>(object));
    return nullptr;
}

qint64 &memoTimelineDraws()
{
    static qint64 count = 0;
    return count;
}

QString timelineClock(double seconds) { return GoodBitsSection::clockText(seconds); }

QFont timelineTagFont() { return appFont(Face::instrumentSansSemiBold, 11 * interfaceScale()); }

QColor timelineWithAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// Drawn shapes are clipped horizontally to the strip and never thinner than 2 s.
QRectF timelineBand(double xStart, double xEnd, double width, double top, double height, double s)
{
    // At scale 1 and width 600, a band from -20 to 50 becomes 0 to 50, and one from 100 to 101 is
    // widened to 2. A band wholly outside would still come out 2 s wide, so callers skip those
    // before they ask.
    const double x0 = std::max(0.0, xStart);
    return QRectF(x0, top, std::max(2 * s, std::min(xEnd, width) - x0), height);
}


// A note's flag: the triangle keeps fixed points; the pole runs the frame's height.
void paintTimelineNoteFlag(QPainter &painter, QPointF topLeft, double height, const QColor &colour, const QColor &line,
                           double s)
{
    painter.save();
    painter.translate(topLeft);
    const QPolygonF triangle{QPointF(2, 2), QPointF(12, 5.5), QPointF(2, 9)};
    painter.setPen(QPen(line, s));
    painter.setBrush(colour);
    painter.drawPolygon(triangle);
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRectF(1, 1, 1.5 * s, height - 2), line);
    painter.restore();
}

// The small field at a note's flag: the bare flag, then the text field on its dark ground.
class TimelineNoteFieldHost : public QWidget
{
public:
    TimelineNoteFieldHost(QColor colour, QWidget *parent) : QWidget(parent), m_colour(colour) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double s = interfaceScale();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Centres the flag, which is 18 s high: at scale 1 in a field 24 high it starts 3 down.
        const double flagTop = (height() - 18 * s) / 2;
        paintTimelineNoteFlag(painter, QPointF(0, flagTop), 18 * s, m_colour, Theme::ink.in(this), s);
        const QRectF ground(17 * s, 0, width() - 17 * s, height());
        painter.fillPath(continuousRoundedRect(ground, 5 * s), QColor(14, 20, 48));
    }

private:
    QColor m_colour;
};
} // namespace

MemoTimeline::MemoTimeline(AppModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("MemoTimeline"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    filmMark(this, "timeline");
    TourSpotMark::mark(this, QStringLiteral("memo:wave"), 6);
    // The area is given as a function because it moves with the selection, the loop and the
    // visible window.
    TourSpotMark::markArea(this, QStringLiteral("memo:selection"), 4, 0, [this] { return grabArea(); });
    // Some sixty repaints a second, for the moving playhead. syncTick() runs the timer only while
    // this memo plays and the strip is visible.
    m_tick.setInterval(16);
    connect(&m_tick, &QTimer::timeout, this, [this] { update(); });
    connect(&m_model, &AppModel::changed, this, &MemoTimeline::follow);
    connect(&m_model, &AppModel::loadedMemoChanged, this, &MemoTimeline::follow);
    MemoStudy &st = study();
    for (auto signal : {&MemoStudy::startChanged, &MemoStudy::spanChanged, &MemoStudy::durationChanged,
                        &MemoStudy::whyOpenChanged, &MemoStudy::hoveredBlockChanged})
        connect(&st, signal, this, &MemoTimeline::follow);
    connect(&st, &MemoStudy::selectionChanged, this, &MemoTimeline::follow);
    connect(&st, &MemoStudy::editingNoteChanged, this, &MemoTimeline::follow);
    connect(&st, &MemoStudy::editingAtFlagChanged, this, &MemoTimeline::follow);
    connect(&st, &MemoStudy::loopPreviewChanged, this, &MemoTimeline::follow);
    connect(&st, &MemoStudy::othersChanged, this, &MemoTimeline::follow);
    connect(&m_model.study().marks(), &MemoMarks::revisionChanged, this, &MemoTimeline::follow);
    connect(&PeakStore::shared(), &PeakStore::readyChanged, this, [this](const QString &id) {
        // The signal names the memo whose peaks came in; a strip showing another one has nothing
        // new to draw.
        if (m_memo && m_memo->id == id)
            update();
    });
    connect(&m_model.waveforms(), &WaveformOverviews::waveformsChanged, this, [this](const QString &id) {
        if (m_memo && m_memo->id == id)
            update();
    });
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        updateGeometry();
        follow();
    });
    connect(&Tint::shared(), &Tint::tintChanged, this, [this] { update(); });
    // The signals belong to the real player behind the seam. With another kind of player nothing
    // is connected here, and the strip hears of playback through the model's signals alone.
    if (auto *owned = dynamic_cast<OwnedPlayer *>(&m_model.player())) {
        Player &player = owned->real();
        connect(&player, &Player::isPlayingChanged, this, &MemoTimeline::follow);
        connect(&player, &Player::currentIDChanged, this, &MemoTimeline::follow);
        connect(&player, &Player::loopChanged, this, &MemoTimeline::follow);
        connect(&player, &Player::currentTimeChanged, this, [this] {
            // While the timer runs, the next tick paints the new time anyway. With it stopped, a
            // seek would otherwise leave the playhead where it was.
            if (!m_tick.isActive())
                update();
        });
    }
    // A right click: a chapter block's rows over the chapter lane, else the wave's rows.
    BrandMenuCatcher::attach(this, [this](QPointF screenPoint) {
        const QPointF p = mapFromGlobal(screenPoint.toPoint());
        if (const int block = chapterAt(p); block >= 0)
            return chapterBlockMenu(block);
        if (const auto note = noteAt(p); note && m_memo)
            for (const TimeNote &n : noteLayout().notes)
                if (n.id == *note)
                    return timeNoteMenuItems(n, m_memo->id, true, m_model);
        if (const int d = diamondAt(p); d >= 0 && m_memo)
            return itemMenu({KeyItem::Kind::diamond, d, {}, {}, {}});
        // The fallback is the stretch's start, and only for a point inside the grab area.
        // menuTime() uses it when the point lies outside the frame last reported to the study;
        // without one it takes the player's time.
        const auto d = stretch();
        const std::optional<double> fallback = grabArea().contains(p) && d ? std::optional<double>(d->lower) : std::nullopt;
        return menuItems(menuTime(QPointF(mapTo(window(), p.toPoint())), fallback));
    });
    // The keyboard's place among the painted flags, diamonds and blocks.
    m_ring = FocusRing::attach(
        this, 4, [this] { return hasFocus() && m_keyItem.has_value(); },
        [this] { return m_keyItem ? m_keyItem->rect : QRectF(); });
    // Space is claimed just for a focused diamond, the one item that keyPressEvent() lets Space
    // press.
    m_spaceOwner = SpaceOwner::attach(this, [this] {
        return hasFocus() && m_keyItem && m_keyItem->kind == KeyItem::Kind::diamond;
    });
    // A function-local static runs its initialiser once, so the factory is installed one time
    // however many strips are made.
    static const bool accessible = [] {
        QAccessible::installFactory(memoTimelineAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    m_pill = new MemoHintPill(m_model.study().hints(), this);
    // The pill lies over the wave; letting the mouse through keeps drags and clicks there going to
    // the strip.
    m_pill->setAttribute(Qt::WA_TransparentForMouseEvents);
    placePill();
    updateAccessibility();
}

MemoTimeline::~MemoTimeline() = default;

MemoStudy &MemoTimeline::study() const { return m_model.study().study(); }

qint64 MemoTimeline::waveformDrawCount() { return memoTimelineDraws(); }

double MemoTimeline::timelineHeight(double waveHeight) { return vellory::timelineHeight(waveHeight, interfaceScale()); }

void MemoTimeline::setMemo(const Memo &memo)
{
    assertMainThread();
    // The same id with new contents replaces the copy and leaves a drag under way alone. Another
    // id drops the half-done gestures, whose times belong to the memo before, and asks for the new
    // waveform.
    const bool fresh = !m_memo || m_memo->id != memo.id;
    m_memo = memo;
    if (fresh) {
        m_anchor.reset();
        m_fixedEnd.reset();
        m_sliding.reset();
        m_noteDrag.reset();
        load();
        // Bits kept before reasons were kept get theirs from a look at this memo alone.
        fillMissingReasons(m_model, memo);
    }
    follow();
}

void MemoTimeline::setChapters(const QList<Chapter> &chapters)
{
    assertMainThread();
    m_chapters = chapters;
    follow();
    // Painting places the zones too; doing it here means a right click that comes before the next
    // paint already meets the new blocks.
    placeChapterZones();
}

void MemoTimeline::setGoodBits(const std::vector<GoodBit> &goodBits)
{
    assertMainThread();
    m_goodBits = goodBits;
    follow();
}

void MemoTimeline::setWaveHeight(double waveHeight)
{
    assertMainThread();
    // A negative height counts as 0. The strip's height is then rounded up, so the last lane does
    // not lose a part of a pixel.
    m_waveHeight = std::max(0.0, waveHeight);
    setFixedHeight(int(std::ceil(timelineHeight(m_waveHeight))));
    updateGeometry();
    follow();
}

QSize MemoTimeline::sizeHint() const { return QSize(600, int(std::ceil(timelineHeight(m_waveHeight)))); }
// The minimum width of 1 lets a layout squeeze the strip well below its preferred 600.
QSize MemoTimeline::minimumSizeHint() const { return QSize(1, int(std::ceil(timelineHeight(m_waveHeight)))); }

// The memo's waveform is read once the strip has drawn a frame of the memo without it: for a
// memo never opened the reads are builds, whole decodes of the recording on other threads,
// and started with the open they would take the processor from the screen's first frame.
void MemoTimeline::load()
{
    if (!m_memo)
        return;
    // Each load carries the number it began with. Raising it here makes the callbacks of earlier
    // loads stale, and they return without touching the new memo's strip. m_loadWaits is what
    // tells paintEvent() to begin.
    ++m_loadGeneration;
    m_loadWaits = true;
    update();
}

// Peaks first, then the overview built at once (not waiting its turn in the queue). A memo
// whose peaks must be built shows a first look of its overview meanwhile: a few short reads,
// in before the screen has faded in, and only then the build, a whole decode that would take
// the processor from them.
void MemoTimeline::startLoad()
{
    if (!m_memo)
        return;
    const quint64 generation = m_loadGeneration;
    // Copied, since m_memo may hold another memo by the time the callbacks run.
    const Memo memo = *m_memo;
    // The pointer turns null when the strip is deleted. It is tested before the generation,
    // because reading the generation already needs the strip.
    QPointer<MemoTimeline> self(this);
    // This may run at once or after the first look is in, and the peaks take time as well, so the
    // strip and the generation are tested at the start and again once the peaks have loaded.
    auto peaks = [self, generation, memo] {
        if (!self || self->m_loadGeneration != generation)
            return;
        PeakStore::shared().load(memo, [self, generation, memo] {
            if (!self || self->m_loadGeneration != generation)
                return;
            self->m_model.loadWaveform(memo, false);
            self->update();
        });
    };
    WaveformOverviews &overviews = m_model.waveforms();
    switch (waveReadOf(memo, overviews)) {
    case WaveRead::inMemory:
        peaks();
        break;
    case WaveRead::keptPeaks:
        // Kept peaks are read in a moment; the first look stands in should they prove stale.
        overviews.sketch(memo);
        peaks();
        break;
    case WaveRead::keptOverview: {
        // A kept overview is a finer look than the first one, and one small read.
        QPointer<WaveformOverviews> kept(&overviews);
        // Warming may leave the memo without an overview; only then is the first look taken. The
        // guard here is on the overviews and not on the strip, because the result is kept there.
        overviews.warm({memo}, [kept, memo] {
            if (kept && !kept->waveforms().contains(memo.id))
                kept->sketch(memo);
        });
        peaks();
        break;
    }
    case WaveRead::firstLook:
        // Taken ahead when the memo was selected alone; the whole decode waits for it.
        overviews.sketch(memo, peaks);
        break;
    }
}

// At least 1, so a strip that has not been laid out yet does not pass a width of 0 to the
// conversions between time and x.
double MemoTimeline::w() const { return std::max(1, width()); }
double MemoTimeline::timeAt(double x) const { return study().time(x, w()); }
double MemoTimeline::xOf(double t) const { return study().x(t, w()); }

double MemoTimeline::snapped(double t) const
{
    // The chapter starts and the memo's end are offered as edges. Drags on the wave and the
    // handles snap, as does a shift click on the wave; sliding a stretch and moving a flag use the
    // plain time under the pointer.
    QList<double> edges;
    for (const Chapter &chapter : m_chapters)
        edges.append(chapter.start);
    edges.append(study().duration());
    return study().snap(t, edges, w(), interfaceScale());
}

bool MemoTimeline::playingHere() const
{
    const PlayerSeam &player = m_model.player();
    return m_memo && player.currentID() == m_memo->id && player.playing();
}

double MemoTimeline::playheadTime() const
{
    const PlayerSeam &player = m_model.player();
    // For a memo that is not the player's current one the playhead rests at 0, whatever time the
    // player is at.
    if (!m_memo || player.currentID() != m_memo->id)
        return 0;
    return player.currentTime();
}

double MemoTimeline::shownTime() const
{
    // While this memo plays, the paint takes the live time from the real player. With another kind
    // of player it falls back to the seam's current time below.
    if (playingHere())
        if (auto *owned = dynamic_cast<OwnedPlayer *>(&m_model.player()))
            return owned->real().liveTime();
    return playheadTime();
}

std::optional<TimeRange> MemoTimeline::loopNow() const
{
    const PlayerSeam &player = m_model.player();
    if (!m_memo || player.currentID() != m_memo->id)
        return std::nullopt;
    // The preview wins over the player's loop. During a slide the bracket moves with the pointer
    // while the player keeps its old loop until pressEnded() sets the new one.
    if (const auto preview = study().loopPreview())
        return preview;
    return player.loop();
}

std::optional<TimeRange> MemoTimeline::stretch() const
{
    // The selection comes before the loop. Unlike loopNow() this ignores the preview, so without a
    // selection the grab area stays on the player's loop during a slide.
    if (const auto selection = study().selection())
        return selection;
    const PlayerSeam &player = m_model.player();
    if (m_memo && player.currentID() == m_memo->id)
        return player.loop();
    return std::nullopt;
}

// The notes, their flags' widths and rows, made again only when the marks, the window, the
// width, the scale or a note drag change: drawing and hit tests ask many times per frame.
const MemoTimeline::NoteLayout &MemoTimeline::noteLayout() const
{
    const double s = interfaceScale();
    const double frameWidth = std::max(1.0, study().frame.width() > 0 ? study().frame.width() : double(width()));
    // The key has to hold whatever the layout below depends on. An input left out of it would keep
    // old flags on the strip after that input changed.
    NoteLayout::Key key{m_memo ? m_memo->id : QString(), m_model.study().marks().revision(), study().start(),
                        study().span(), frameWidth, s, m_noteDrag};
    // The reference handed out points into m_notes and is good until a call finds a different key
    // and replaces the layout. A caller must not keep it across a change of marks, window or
    // width.
    if (m_notes && m_notes->key == key)
        return *m_notes;
    NoteLayout layout;
    layout.key = key;
    if (m_memo) {
        layout.notes = m_model.study().marks().notes(m_memo->id);
        // Label widths outlive a layout: zooming and scrolling make a new one every frame.
        if (m_labelWidthsScale != s) {
            // The widths are measured in the scaled font, so a new scale makes them wrong as a
            // whole.
            m_labelWidths.clear();
            m_labelWidthsScale = s;
        }
        const QFontMetricsF metrics(timelineTagFont());
        QList<NoteFlagPlace> places;
        for (const TimeNote &note : layout.notes) {
            const QString shortText = noteShortText(note.text);
            // A bare flag takes 14 s. A label adds a gap of 3 s and its own width rounded up: at
            // scale 1 a label of 40.2 gives 14 + 3 + 41 = 58.
            double width = 14 * s;
            if (!shortText.isEmpty()) {
                auto known = m_labelWidths.constFind(shortText);
                if (known == m_labelWidths.constEnd())
                    known = m_labelWidths.insert(shortText, std::ceil(metrics.horizontalAdvance(shortText)));
                width += 3 * s + *known;
            }
            // A dragged note is laid out where the pointer holds it, while the note in the list
            // keeps its stored start. The drag is part of the key, so each step of it makes a new
            // layout.
            const double start = m_noteDrag && m_noteDrag->first == note.id ? m_noteDrag->second : note.start;
            layout.widths.insert(note.id, width);
            layout.starts.insert(note.id, start);
            places.append({note.id, start, width});
        }
        layout.rows = noteRows(places, study().start(), study().span(), frameWidth, s);
        layout.highest = highestRow(layout.rows);
    }
    m_notes = std::move(layout);
    return *m_notes;
}

QHash<QUuid, int> MemoTimeline::noteRowsNow() const { return noteLayout().rows; }

TimelineLanes MemoTimeline::lanes() const
{
    // The lanes depend on how many rows the flags need, so adding, moving or zooming notes can
    // shift the wave and the lanes under it.
    return timelineLanes(m_waveHeight, noteLayout().highest, interfaceScale());
}

std::vector<float> MemoTimeline::columnsNow() const
{
    if (!m_memo)
        return {};
    // One column for each 3 s of width, the step at which paintWave() sets its bars: 600 at scale
    // 1 gives 200 columns.
    const int n = int(w() / (3 * interfaceScale()));
    const auto &ready = PeakStore::shared().ready();
    const auto peaks = ready.constFind(m_memo->id);
    // The overview, or while it is not in, its first look.
    const Waveform *overview = nullptr;
    // The finished overviews are searched first, and the test for one already found keeps a first
    // look from replacing it.
    for (const QHash<QString, Waveform> *kept : {&m_model.waveforms().waveforms(), &m_model.waveforms().sketches()})
        if (const auto found = kept->constFind(m_memo->id); !overview && found != kept->constEnd())
            overview = &*found;
    return timelineColumns(peaks != ready.constEnd() ? &*peaks : nullptr, overview, n, study().start(), study().span(),
                           study().duration());
}

// Clearing the hovered block here can bring hoveredBlockChanged back to this method. By then no
// block is hovered, so the inner call goes straight on to the rest.
void MemoTimeline::follow()
{
    // A zoom, a scroll or a wider strip can make the hovered block's name fit: written in its
    // block, it leaves the floating tag.
    if (const std::optional<int> block = study().hoveredBlock(); block && chapterNameFits(*block))
        study().setHoveredBlock(std::nullopt);
    syncTick();
    syncWhy();
    syncNoteField();
    // This comes after syncNoteField() because keyItems() leaves out a flag whose field is open;
    // checked earlier, the focus could stay on a flag that is no longer drawn. The match is copied
    // back whole, so its rectangle is the new one.
    if (m_keyItem) {
        // The focused item follows its note, bit or block as the window moves; gone, the strip keeps focus.
        const QList<KeyItem> items = keyItems();
        const auto it = std::find(items.cbegin(), items.cend(), *m_keyItem);
        if (it == items.cend())
            m_keyItem.reset();
        else
            m_keyItem = *it;
        focusChanged();
    }
    placePill();
    reportFrame();
    updateAccessibility();
    update();
}

void MemoTimeline::syncTick()
{
    // start() on a running timer would begin its interval again, and follow() is called often, so
    // the timer is touched only when its state has to change.
    const bool animate = playingHere() && isVisible();
    if (animate && !m_tick.isActive())
        m_tick.start();
    else if (!animate && m_tick.isActive())
        m_tick.stop();
}

void MemoTimeline::reportFrame()
{
    if (!isVisible())
        return;
    // Kept in window coordinates, for menuTime() and for the width in noteLayout(). While the
    // strip is hidden the last frame stays as it was.
    study().frame = QRectF(mapTo(window(), QPoint(0, 0)), QSizeF(size()));
}

void MemoTimeline::placePill()
{
    if (!m_pill)
        return;
    const bool shown = m_model.showingBigPlayer();
    m_pill->setVisible(shown);
    if (!shown)
        return;
    const TimelineLanes l = lanes();
    const QSize size = m_pill->sizeHint();
    const double s = interfaceScale();
    // The pill is centred and stands on the bottom of this area, 8 s above the bottom of the wave.
    // At scale 1 with a wave 100 high, its lower edge is 92 below the wave's top.
    const QRectF area(0, l.waveTop, w(), std::max(0.0, l.wave - 8 * s));
    m_pill->setGeometry(int((area.width() - size.width()) / 2), int(area.bottom() - size.height()), size.width(),
                        size.height());
    m_pill->raise();
}

void MemoTimeline::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    follow();
    placeChapterZones();
}

void MemoTimeline::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // A move changes nothing inside the strip; the frame in window coordinates is the one thing
    // that depends on it.
    reportFrame();
}

// ---- drawing -------------------------------------------------------------------------------

void MemoTimeline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TimelineLanes l = lanes();
    // paintWave() draws with y = 0 at the wave's top. The methods after it use the strip's own
    // coordinates, so the shift is undone before they run.
    painter.save();
    painter.translate(0, l.waveTop);
    paintWave(painter, l, shownTime());
    painter.restore();
    paintSnippets(painter, l);
    paintChapterLane(painter, l);
    paintMarkers(painter, l);
    paintReadouts(painter, l);
    publishFrameMarks(l);
    // A zoom or a scroll moves the blocks without resizing the strip, and follow() does not place
    // the zones. Doing it with the paint keeps the right click regions on the blocks just drawn.
    placeChapterZones();
    if (m_loadWaits) {
        // After this frame has gone to the screen; dropped when another memo came meanwhile,
        // whose load waits for a frame of its own.
        m_loadWaits = false;
        // The queued call runs from the event loop, after this paint has returned. Naming the
        // strip as its context drops the call if the strip is deleted first.
        QMetaObject::invokeMethod(this, [this, generation = m_loadGeneration] {
            if (generation == m_loadGeneration)
                startLoad();
        }, Qt::QueuedConnection);
    }
}

namespace {

// A clear region over part of the chapter lane that opens its own menu on a right click and
// passes every other pointer event on to the timeline under it.
class ChapterZoneView : public QWidget
{
public:
    explicit ChapterZoneView(QWidget *timeline) : QWidget(timeline)
    {
        setFocusPolicy(Qt::NoFocus);
        // Moves without a button reach the timeline only through a region that tracks them.
        setMouseTracking(true);
    }

protected:
    // An ignored mouse event goes on to the parent widget, here the timeline, with its position in
    // the parent's coordinates, so presses and drags work as if the region were not there.
    void mousePressEvent(QMouseEvent *event) override { event->ignore(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->ignore(); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->ignore(); }
    void mouseMoveEvent(QMouseEvent *event) override { event->ignore(); }
};

} // namespace

// Zones are made once for each place in the chapter list and used again as the chapters change.
// The menu closure keeps the index and looks up the chapter at that place on the click.
QWidget *MemoTimeline::chapterZone(QList<QPointer<QWidget>> &zones, int index, bool line)
{
    // The list is filled with empty pointers up to the index. An empty one, or one whose widget
    // has since been deleted, gets a new region below.
    while (zones.size() <= index)
        zones.append(QPointer<QWidget>());
    if (!zones[index]) {
        auto *zone = new ChapterZoneView(this);
        zone->setObjectName(line ? QStringLiteral("chapterline") : QStringLiteral("chapterblock"));
        // The rows are read at the click, for the chapters the timeline shows then.
        BrandMenuCatcher::attach(zone, [this, index, line](QPointF) {
            if (!line)
                return chapterBlockMenu(index);
            QList<BrandMenuItem> rows;
            // The first chapter has no split in front of it, so its row list stays empty, as does
            // that of an index past the current chapters.
            if (!m_memo || index < 1 || index >= m_chapters.size())
                return rows;
            StudyActions &actions = m_model.study();
            const Memo memo = *m_memo;
            // The start and the memo are copied into the row, because the chapters may have
            // changed by the time it is chosen.
            const double start = m_chapters[index].start;
            rows.append(BrandMenuItem::action(QStringLiteral("Remove split"),
                                              BrandIcon::symbol(QStringLiteral("arrow.triangle.merge"), IconMove::nudge),
                                              [&actions, memo, start] { actions.removeChapter(start, memo); }));
            return rows;
        });
        zones[index] = zone;
    }
    return zones[index];
}

void MemoTimeline::placeChapterZones()
{
    const double s = interfaceScale();
    const double top = lanes().chapterTop;
    // Without a memo the count is 0, and the loops below hide the zones that exist.
    const int count = m_memo ? int(m_chapters.size()) : 0;
    const auto place = [](QWidget *zone, const QRectF &frame) {
        const QRect at = frame.toAlignedRect();
        if (frame.isEmpty()) {
            zone->hide();
            return;
        }
        // This runs with each paint, so the geometry is set only when it differs, which spares the
        // zones needless move and resize events.
        if (zone->geometry() != at)
            zone->setGeometry(at);
        zone->show();
    };
    const qsizetype blocksBefore = m_blockZones.size();
    // The loop also covers zones left from a longer chapter list; they get an empty frame and
    // hide, ready for later use.
    for (int i = 0; i < std::max(count, int(m_blockZones.size())); ++i) {
        QWidget *zone = chapterZone(m_blockZones, i, false);
        place(zone, i < count ? chapterBlockRect(i) : QRectF());
    }
    // A line stands over the end of the block before it: new blocks go under the lines.
    if (m_blockZones.size() != blocksBefore)
        for (const QPointer<QWidget> &line : std::as_const(m_lineZones))
            if (line)
                line->raise();
    for (int i = 0; i < std::max(count, int(m_lineZones.size())); ++i) {
        QWidget *zone = chapterZone(m_lineZones, i, true);
        // The frame stays empty for a zone past the list and for a chapter without a split zone in
        // view, and an empty frame hides the line.
        QRectF frame;
        if (const auto left = i < count ? chapterSplitZoneX(i, xOf(m_chapters[i].start), w(), s) : std::nullopt)
            frame = QRectF(*left, top, 9 * s, 28 * s);
        place(zone, frame);
    }
}

// The painted things' frames, as drawn, for films and the self-checks.
void MemoTimeline::publishFrameMarks(const TimelineLanes &l)
{
    // Building the names and rectangles costs time in each paint, so nothing is worked out unless
    // marks are wanted.
    if (!m_memo || !frameMarksOn())
        return;
    const auto mark = [this](const QString &name, const QRectF &rect) { filmMarkPainted(this, name, rect); };
    const double s = interfaceScale();
    mark(QStringLiteral("timeline:selection"), grabArea());
    mark(QStringLiteral("timeline:handle:start"), handle(true));
    mark(QStringLiteral("timeline:handle:end"), handle(false));
    const QList<Snippet> kept = snippetsByStart();
    for (int i = 0; i < kept.size(); ++i)
        mark(QStringLiteral("timeline:snippet:") + kept[i].id.toString(QUuid::WithoutBraces).toUpper(), snippetBandRect(i));
    for (const TimeNote &note : noteLayout().notes)
        if (!(m_noteField && m_noteFieldFor == note.id))
            mark(QStringLiteral("timeline:note:") + note.id.toString(QUuid::WithoutBraces).toUpper(), noteFlagRect(note.id));
    QSet<int> diamonds;
    if (!m_model.defaults().boolValue(QStringLiteral("hideMarkers")))
        for (int i = 0; i < int(m_goodBits.size()); ++i)
            if (const QRectF rect = diamondRect(i); !rect.isEmpty()) {
                mark(QStringLiteral("diamond:%1").arg(i), rect);
                diamonds.insert(i);
            }
    // A diamond no longer drawn (markers hidden, scrolled out, gone) takes its mark back
    // while marks follow what is on screen.
    for (const int i : std::as_const(m_markedDiamonds))
        if (!diamonds.contains(i))
            FrameMarks::shared().forgetMark(QStringLiteral("diamond:%1").arg(i));
    m_markedDiamonds = diamonds;
    if (m_chapters.isEmpty())
        return;
    mark(QStringLiteral("timeline:strip"), QRectF(0, l.chapterTop, w(), 28 * s));
    const QFontMetricsF metrics(timelineTagFont());
    for (int i = 0; i < m_chapters.size(); ++i) {
        const QRectF block = chapterBlockRect(i);
        mark(QStringLiteral("chapterblock:%1").arg(i), block);
        const double nameWidth = metrics.horizontalAdvance(m_chapters[i].label);
        if (!block.isEmpty() && nameWidth > 0 && block.width() >= nameWidth + 12 * s)
            mark(QStringLiteral("chaptername:%1").arg(i),
                 QRectF(block.left() + 6 * s, block.top(), nameWidth, block.height()));
        if (const auto left = chapterSplitZoneX(i, xOf(m_chapters[i].start), w(), s))
            mark(QStringLiteral("chapterline:%1").arg(i), QRectF(*left, l.chapterTop, 9 * s, 28 * s));
    }
    // Repeats the conditions and the placing of the chapter tag in paintReadouts(). The two have
    // to change together, or the mark no longer lies where the tag is drawn.
    if (const auto block = study().hoveredBlock(); block && *block >= 0 && *block < m_chapters.size() && !showsHoverReadout()) {
        const Chapter &chapter = m_chapters[*block];
        const double end = *block + 1 < m_chapters.size() ? m_chapters[*block + 1].start : study().duration();
        const double mid = std::clamp((xOf(chapter.start) + xOf(end)) / 2, 0.0, w());
        const QString text = timelineClock(chapter.start) + QStringLiteral("  ") + chapter.label;
        const double width = tagWidth(text);
        const double height = metrics.height() + 4 * s;
        const double centre = std::clamp(mid, width / 2, std::max(width / 2, w() - width / 2));
        mark(QStringLiteral("chapterlabel"), QRectF(centre - width / 2, l.chapterTop - 13 - height / 2, width, height));
    }
}

// The pointer's tag gives way to a selection being drawn, a handle being dragged and an open why
// panel. Painting and frame marks ask the same question here, so they agree on which tag is up.
bool MemoTimeline::showsHoverReadout() const { return m_hover && !m_anchor && !m_fixedEnd && !study().whyOpen(); }

// The lettered steps are in stacking order: the bands lie under the bars, the selection covers
// both and the playhead comes last, over everything else.
void MemoTimeline::paintWave(QPainter &painter, const TimelineLanes &l, double time)
{
    ++memoTimelineDraws();
    const double s = interfaceScale();
    const double width = w();
    const double h = l.wave;
    const QColor accent = Tint::shared().accentColour().in(this);
    const QColor wash = Tint::shared().washColour().in(this);
    const QColor line = Theme::ink.in(this);
    painter.setPen(Qt::NoPen);
    const bool hideMarkers = m_model.defaults().boolValue(QStringLiteral("hideMarkers"));
    // a) good-bit bands
    if (!hideMarkers)
        for (const GoodBit &bit : m_goodBits)
            if (xOf(bit.end) >= 0 && xOf(bit.start) <= width)
                painter.fillRect(timelineBand(xOf(bit.start), xOf(bit.end), width, 0, h, s), wash);
    // b) bars, accent left of the playhead
    const bool here = m_memo && m_model.player().currentID() == m_memo->id;
    // Maps the time onto the visible window: with a start of 10, a span of 20 and a width of 600,
    // time 15 falls at 150. At scale 1 the bar at 147 is then lit and the one at 150 is not.
    const double playX = (time - study().start()) / study().span() * width;
    const std::vector<float> columns = columnsNow();
    // Each bar is 2 s wide with 1 s corners: at these sizes the corners are the softened end
    // rows of the bar, so it is drawn as three rectangles, the ends at part strength (paths
    // for hundreds of bars cost several milliseconds a frame).
    const QColor rest = timelineWithAlpha(line, 0.35);
    const QColor restEnd = timelineWithAlpha(line, 0.35 * 0.6);
    const QColor accentEnd = timelineWithAlpha(accent, 0.6);
    const auto paintBars = [&](QPainter &target) {
        for (size_t i = 0; i < columns.size(); ++i) {
            // A silent column still gets a height of 2 s. The middle rectangle is then 0 high and
            // the two softened end rows make up the bar.
            const double bh = std::max(2 * s, double(columns[i]) * h);
            const double x = double(i) * 3 * s;
            const bool lit = here && x < playX;
            const double top = (h - bh) / 2;
            target.fillRect(QRectF(x, top + s, 2 * s, bh - 2 * s), lit ? accent : rest);
            target.fillRect(QRectF(x, top, 2 * s, s), lit ? accentEnd : restEnd);
            target.fillRect(QRectF(x, top + bh - s, 2 * s, s), lit ? accentEnd : restEnd);
        }
    };
    // Blended straight onto the page, each pixel row of each see-through bar is a blend of its
    // own: some 20 ms a frame across a full window, the memo screen's first frame waiting on
    // it. Written into a clear layer as they stand and the layer laid down in one pass, the
    // same bars take well under a millisecond. The layer sits on whole device pixels, the
    // bars inside it shifted by what is left, so they land where they did.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The layer is placed by a plain shift to whole pixels, which holds only while the painter is
    // moved and not scaled or turned. Otherwise, or with no bars, they are drawn directly.
    if (painter.worldTransform().type() <= QTransform::TxTranslate && !columns.empty()) {
        const QPointF at = painter.deviceTransform().map(QPointF(0, 0));
        // What is left past the whole device pixel, turned back into the painter's units: at a
        // ratio of 1.5, an origin at device x 45.75 leaves 0.75 of a pixel, a shift of 0.5.
        const QPointF shift((at.x() - std::floor(at.x())) / ratio, (at.y() - std::floor(at.y())) / ratio);
        // The extra pixel each way leaves room for the bars once they are shifted inside the
        // layer.
        QImage layer(int(std::ceil(width * ratio)) + 1, int(std::ceil(h * ratio)) + 1, QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(ratio);
        layer.fill(Qt::transparent);
        {
            // The inner painter lives in its own block so that it has finished with the layer
            // before the layer is drawn.
            QPainter bars(&layer);
            bars.setRenderHint(QPainter::Antialiasing);
            bars.setCompositionMode(QPainter::CompositionMode_Source);
            bars.translate(shift);
            paintBars(bars);
        }
        // Starting at minus the shift puts the layer's corner on a whole device pixel and cancels
        // the shift the bars were given inside it.
        painter.drawImage(-shift, layer);
    } else {
        paintBars(painter);
    }
    // c) chapter ticks (none at 0)
    for (const Chapter &chapter : m_chapters) {
        const double x = xOf(chapter.start);
        if (chapter.start > 0 && x >= 0 && x <= width)
            painter.fillRect(QRectF(x - s, h - 10 * s, 2 * s, 10 * s), line);
    }
    // d) note stretches
    if (m_memo)
        for (const TimeNote &note : noteLayout().notes) {
            if (!note.end || xOf(*note.end) < 0 || xOf(note.start) > width)
                continue;
            painter.fillRect(timelineBand(xOf(note.start), xOf(*note.end), width, 0, 3 * s, s),
                             note.colour ? songColour(*note.colour) : accent);
        }
    // e) other stretches, dashed
    for (const TimeRange &other : study().others()) {
        if (xOf(other.upper) < 0 || xOf(other.lower) > width)
            continue;
        const double x0 = std::max(0.0, xOf(other.lower));
        const double x1 = std::min(width, xOf(other.upper));
        QPen pen(accent, 2 * s, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setDashPattern({5.0 / 2, 4.0 / 2}); // in line widths: 5 s and 4 s at 2 s
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on its path, so at scale 1 its 2 wide line would lie half outside the
        // stretch; the inset of 1 brings it inside.
        painter.drawRect(QRectF(x0, 0, std::max(2 * s, x1 - x0), h).adjusted(1, 1, -1, -1));
        painter.setPen(Qt::NoPen);
    }
    // f) loop bracket
    if (const auto loop = here ? loopNow() : std::nullopt; loop && xOf(loop->upper) >= 0 && xOf(loop->lower) <= width) {
        // Clipped to the strip before the posts are drawn, so a loop that runs out of view shows a
        // post at the strip's edge.
        const QRectF r = timelineBand(xOf(loop->lower), std::min(width, xOf(loop->upper)), width, 0, h, s);
        painter.fillRect(QRectF(r.left(), h - 4 * s, r.width(), 4 * s), accent);
        painter.fillRect(QRectF(r.left(), h - 12 * s, 2 * s, 12 * s), accent);
        painter.fillRect(QRectF(r.right() - 2 * s, h - 12 * s, 2 * s, 12 * s), accent);
    }
    // g) selection with its knobs
    if (const auto sel = study().selection(); sel && xOf(sel->upper) >= 0 && xOf(sel->lower) <= width) {
        painter.fillRect(timelineBand(xOf(sel->lower), std::min(width, xOf(sel->upper)), width, 0, h, s),
                         timelineWithAlpha(accent, 0.2));
        for (double e : {xOf(sel->lower), xOf(sel->upper)}) {
            // Each end is tested by itself: an edge scrolled out of view gets neither line nor
            // knob, while the tint still runs up to the strip's edge.
            if (e < -1 || e > width + 1)
                continue;
            painter.fillRect(QRectF(e - s, 0, 2 * s, h), accent);
            const QRectF knob(e - 4 * s, h / 2 - 11 * s, 8 * s, 22 * s);
            const QPainterPath path = continuousRoundedRect(knob, 3 * s);
            painter.fillPath(path, accent);
            painter.strokePath(path, QPen(line, 1.5 * s));
        }
    }
    // h) playhead
    if (const double x = xOf(time); x >= 0 && x <= width)
        painter.fillRect(QRectF(x - s, 0, 2 * s, h), line);
}

QList<Snippet> MemoTimeline::snippetsByStart() const
{
    if (!m_memo)
        return {};
    QList<Snippet> kept = m_model.study().marks().snippetsForMemo(m_memo->id, m_memo->duration);
    // The snippet indexes held in m_pressIndex and in a KeyItem count in this order, so a lookup
    // by index has to go through this method. The stable sort keeps snippets with equal starts in
    // the order the marks give them.
    std::stable_sort(kept.begin(), kept.end(), [](const auto &a, const auto &b) { return a.start < b.start; });
    return kept;
}

QRectF MemoTimeline::snippetBandRect(int index) const
{
    const QList<Snippet> kept = snippetsByStart();
    if (index < 0 || index >= kept.size())
        return {};
    const Snippet &snippet = kept[index];
    if (snippet.end < snippet.start)
        return {}; // a stretch that ends before it starts draws nothing
    const double s = interfaceScale();
    const double width = w();
    const double xs = xOf(snippet.start), xe = xOf(snippet.end);
    const double x0 = xs >= 0 ? xs : 0;
    const double x1 = xe < width ? xe : width;
    // A snippet with no width left after clipping is dropped unless its start lies on the strip.
    // Such a one is drawn at the least width, 5 s: from 200 to 201.5 at scale 1 it covers 200 to
    // 205.
    if (!(x1 > x0) && !(xs >= 0 && xs <= width))
        return {};
    return QRectF(x0, lanes().snippetTop + 2 * s, std::max(5 * s, x1 - x0), 8 * s);
}

int MemoTimeline::snippetAt(const QPointF &p) const
{
    const int count = int(snippetsByStart().size());
    const double s = interfaceScale();
    // Bands are painted from first to last, so the search goes backwards and finds the one on top.
    // The reach of 2 s above and below makes a band 8 s high take presses over 12 s.
    for (int i = count - 1; i >= 0; --i)
        if (snippetBandRect(i).adjusted(0, -2 * s, 0, 2 * s).contains(p))
            return i;
    return -1;
}

void MemoTimeline::paintSnippets(QPainter &painter, const TimelineLanes &l)
{
    Q_UNUSED(l);
    const double s = interfaceScale();
    const QColor accent = Tint::shared().accentColour().in(this);
    const QList<Snippet> kept = snippetsByStart();
    for (int i = 0; i < kept.size(); ++i) {
        const QRectF band = snippetBandRect(i);
        if (band.isEmpty())
            continue;
        painter.setPen(Qt::NoPen);
        painter.setBrush(kept[i].colour ? songColour(*kept[i].colour) : accent);
        painter.drawPath(continuousRoundedRect(band, 3 * s));
        strokeInside(painter, band, 3 * s, s, Theme::ink.in(this));
    }
}

int MemoTimeline::chapterAt(const QPointF &p) const
{
    const TimelineLanes l = lanes();
    // A point above or below the lane is turned away before any block is worked out, which matters
    // because this runs on each pointer move.
    if (p.y() < l.chapterTop || p.y() > l.chapterTop + 28 * interfaceScale())
        return -1;
    for (int i = 0; i < m_chapters.size(); ++i)
        if (chapterBlockRect(i).contains(p))
            return i;
    return -1;
}

QRectF MemoTimeline::chapterBlockRect(int index) const
{
    if (index < 0 || index >= m_chapters.size())
        return {};
    // A block runs to the next chapter's start, the last one to the memo's end: starts of 0, 30
    // and 75 in a memo of 120 seconds give 0 to 30, 30 to 75 and 75 to 120.
    const double end = index + 1 < m_chapters.size() ? m_chapters[index + 1].start : study().duration();
    const auto place = chapterBlockPlace(index, m_chapters[index].start, end, study().start(), study().span(), w(),
                                         interfaceScale());
    // A block without a place in the window gives an empty rectangle. Painting, zones and keyboard
    // items take an empty rectangle to mean that the thing is not drawn.
    if (!place)
        return {};
    return QRectF(place->x, lanes().chapterTop, place->width, 28 * interfaceScale());
}

bool MemoTimeline::chapterNameFits(int index) const
{
    // Until its name has a width, a block counts as too narrow for it.
    if (index < 0 || index >= m_chapters.size())
        return false;
    const double nameWidth = QFontMetricsF(timelineTagFont()).horizontalAdvance(m_chapters[index].label);
    // Room of 6 s on each side of the name, the same test that paintChapterLane() uses to write
    // it: at scale 1 a name 50 wide needs a block of 62. If the two differed, a name could show
    // twice or not at all.
    return nameWidth > 0 && chapterBlockRect(index).width() >= nameWidth + 12 * interfaceScale();
}

void MemoTimeline::paintChapterLane(QPainter &painter, const TimelineLanes &l)
{
    if (m_chapters.isEmpty())
        return;
    const double s = interfaceScale();
    const QColor line = Theme::ink.in(this);
    const QFont font = timelineTagFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    for (int i = 0; i < m_chapters.size(); ++i) {
        const QRectF block = chapterBlockRect(i);
        if (block.isEmpty())
            continue;
        // The corners are held to half the width: at scale 1 a block 8 wide gets a radius of 4 and
        // not 6.
        const double radius = std::min(block.width() / 2, 6 * s);
        painter.setPen(Qt::NoPen);
        // The colour goes by the chapter's place in the memo and not by its place on screen, so
        // blocks keep their colours while the strip scrolls.
        painter.setBrush(i % 2 == 0 ? Tint::shared().washColour().in(this) : Theme::paper.in(this));
        painter.drawPath(continuousRoundedRect(block, radius));
        strokeInside(painter, block, radius, 1.5 * s, line);
        const double nameWidth = metrics.horizontalAdvance(m_chapters[i].label);
        if (nameWidth > 0 && block.width() >= nameWidth + 12 * s) {
            painter.setPen(line);
            painter.save();
            painter.setClipRect(block);
            painter.drawText(block.adjusted(6 * s, 0, -6 * s, 0), Qt::AlignLeft | Qt::AlignVCenter, m_chapters[i].label);
            painter.restore();
        }
    }
    Q_UNUSED(l);
}

QRectF MemoTimeline::diamondRect(int index) const
{
    if (index < 0 || index >= int(m_goodBits.size()))
        return {};
    const double s = interfaceScale();
    const double x = xOf(m_goodBits[size_t(index)].start);
    if (x < 0 || x > w())
        return {};
    // On the lowest note row, one point down, centred on the bit's start.
    return QRectF(x - 8 * s, 15 * s * noteLayout().highest + 1, 16 * s, 16 * s);
}

WhyPanel *MemoTimeline::whyPanel() const { return m_why.data(); }

QString MemoTimeline::diamondLabel(int index) const
{
    if (index < 0 || index >= int(m_goodBits.size()))
        return {};
    return QStringLiteral("Good bit %1 of %2, %3. Why this is marked.")
        .arg(index + 1)
        .arg(m_goodBits.size())
        .arg(timelineClock(m_goodBits[size_t(index)].start));
}

void MemoTimeline::toggleWhy(int index)
{
    assertMainThread();
    if (index < 0 || index >= int(m_goodBits.size()))
        return;
    const double start = m_goodBits[size_t(index)].start;
    // The open bit is remembered by its start and not by its index, so the panel stays with its
    // bit when the list changes order. The same start again closes it.
    study().setWhyOpen(study().whyOpen() == start ? std::nullopt : std::optional<double>(start));
}

// The panel for the first listed bit within 0.01 s of the open one, placed by its start.
void MemoTimeline::syncWhy()
{
    const auto open = study().whyOpen();
    const GoodBit *bit = nullptr;
    if (open && m_memo)
        for (const GoodBit &b : m_goodBits)
            if (std::abs(b.start - *open) <= 0.01) {
                bit = &b;
                break;
            }
    // The panel comes and goes with a fade, easing out over 0.12 s; one that leaves fades where
    // it stood.
    const ControlPace pace{120, easeOut()};
    // Deleting the panel leaves the guarded pointer null. That is what makes the code below see an
    // arriving panel when one bit takes over from another.
    const auto fadeAway = [&] {
        fadeShown(m_why, false, this, 1, pace);
        delete m_why;
    };
    if (!bit) {
        if (m_why)
            fadeAway();
        return;
    }
    // The panel was built from a copy of its bit, so when the listed bit no longer equals that
    // copy a new panel is made instead of the old one being updated.
    if (m_why && !(m_why->bit() == *bit))
        fadeAway();
    const bool arriving = !m_why;
    if (arriving) {
        m_why = new WhyPanel(m_model, *m_memo, *bit, this);
        // Hidden until it has been moved, so the fade begins with the panel already at its bit.
        m_why->hide();
    }
    const double s = interfaceScale();
    // Starts 20 s left of the bit but keeps its 300 s inside the strip. At scale 1 and width 600,
    // a bit at 500 gives min(300, 480) = 300 and a bit at 10 gives 0.
    const double x = std::min(std::max(0.0, w() - 300 * s), std::max(0.0, xOf(bit->start) - 20 * s));
    m_why->move(int(std::lround(x)), int(std::lround(lanes().noteLane + 4 * s)));
    if (arriving)
        fadeShown(m_why, true, this, 1, pace);
    m_why->raise();
}

QRectF MemoTimeline::noteFlagRect(const QUuid &note) const
{
    const NoteLayout &layout = noteLayout();
    const auto row = layout.rows.constFind(note);
    // A note without a row in the layout has no flag. The empty rectangle keeps it out of
    // painting, hit tests and keyboard items alike.
    if (row == layout.rows.constEnd())
        return {};
    const double s = interfaceScale();
    const TimelineLanes l = timelineLanes(m_waveHeight, layout.highest, s);
    Q_UNUSED(l);
    // Rows count upwards from the lowest: at scale 1 with a highest row of 2, row 0 lies at y = 30
    // and row 2 at y = 0. Starting 2 s left of the note's time brings the pole close to it.
    return QRectF(xOf(layout.starts.value(note)) - 2 * s, 15 * s * (layout.highest - *row), layout.widths.value(note),
                  18 * s);
}

void MemoTimeline::paintMarkers(QPainter &painter, const TimelineLanes &l)
{
    const double s = interfaceScale();
    const QColor line = Theme::ink.in(this);
    const QColor accent = Tint::shared().accentColour().in(this);
    if (m_memo) {
        painter.setFont(timelineTagFont());
        const QList<TimeNote> notes = noteLayout().notes;
        // Flags go first and diamonds over them, which matches the press order, where a diamond is
        // tested before a flag.
        for (const TimeNote &note : notes) {
            const QRectF flag = noteFlagRect(note.id);
            if (flag.isEmpty())
                continue;
            // The field at the flag stands in for the flag while the note is edited there.
            if (m_noteField && m_noteFieldFor == note.id)
                continue;
            const QColor colour = note.colour ? songColour(*note.colour) : accent;
            paintTimelineNoteFlag(painter, flag.topLeft(), flag.height(), colour, line, s);
            const QString text = noteShortText(note.text);
            if (!text.isEmpty()) {
                painter.setPen(colour);
                // The label begins 17 s in, past the 14 s flag and the 3 s gap that noteLayout()
                // counted into the flag's width.
                painter.drawText(QRectF(flag.left() + 17 * s, flag.top(), flag.width(), flag.height()),
                                 Qt::AlignLeft | Qt::AlignVCenter, text);
            }
        }
    }
    // The setting hides the diamonds here and the bands in paintWave(), but not the notes above.
    // diamondAt() and keyItems() test it too, so a hidden diamond takes neither presses nor focus.
    if (m_model.defaults().boolValue(QStringLiteral("hideMarkers")))
        return;
    for (int i = 0; i < int(m_goodBits.size()); ++i) {
        const QRectF frame = diamondRect(i);
        if (frame.isEmpty())
            continue;
        painter.save();
        painter.translate(frame.center());
        painter.rotate(45);
        // Turned by 45 degrees, a square of 8 s reaches about 11.3 s from corner to corner and
        // stays within the 16 s frame that takes the presses.
        const QRectF square(-4 * s, -4 * s, 8 * s, 8 * s);
        painter.setPen(Qt::NoPen);
        painter.fillRect(square, accent);
        painter.setPen(QPen(line, 1 * s));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(square.adjusted(0.5 * s, 0.5 * s, -0.5 * s, -0.5 * s));
        painter.restore();
    }
}

double MemoTimeline::tagWidth(const QString &text) const
{
    const double s = interfaceScale();
    return std::ceil(QFontMetricsF(timelineTagFont()).horizontalAdvance(text)) + 12 * s;
}

void MemoTimeline::paintTag(QPainter &painter, const QString &text, double centreX, double centreY)
{
    const double s = interfaceScale();
    const QFont font = timelineTagFont();
    const double width = tagWidth(text);
    const double height = QFontMetricsF(font).height() + 4 * s;
    const QRectF tag(centreX - width / 2, centreY - height / 2, width, height);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::card.in(this));
    painter.drawPath(continuousRoundedRect(tag, 4 * s));
    strokeInside(painter, tag, 4 * s, 1.5 * s, Theme::ink.in(this));
    painter.setPen(Theme::ink.in(this));
    painter.setFont(font);
    painter.drawText(tag, Qt::AlignCenter, text);
}

QString MemoTimeline::hoverText() const
{
    if (!m_hover)
        return {};
    const double t = timeAt(m_hover->x());
    QString text = timelineClock(t);
    // The last chapter in the list that has started by this time wins, which relies on the
    // chapters being sorted by start. Before the first start the text is the time alone.
    const Chapter *inside = nullptr;
    for (const Chapter &chapter : m_chapters)
        if (chapter.start <= t)
            inside = &chapter;
    if (inside)
        text += QStringLiteral("  ") + inside->label;
    return text;
}

void MemoTimeline::paintReadouts(QPainter &painter, const TimelineLanes &l)
{
    const double s = interfaceScale();
    // At most one tag is drawn: when the pointer's readout shows, the hovered chapter has to wait.
    if (showsHoverReadout()) {
        const QString text = hoverText();
        paintTag(painter, text, readoutTagCentre(m_hover->x(), tagWidth(text), w(), s), 9);
        return;
    }
    const auto block = study().hoveredBlock();
    if (block && *block >= 0 && *block < m_chapters.size()) {
        const Chapter &chapter = m_chapters[*block];
        const double end = *block + 1 < m_chapters.size() ? m_chapters[*block + 1].start : study().duration();
        const double mid = std::clamp((xOf(chapter.start) + xOf(end)) / 2, 0.0, w());
        const QString text = timelineClock(chapter.start) + QStringLiteral("  ") + chapter.label;
        const double half = tagWidth(text) / 2;
        // std::clamp() needs an upper bound no lower than the lower one, which a strip narrower
        // than the tag would break. With a strip of 80 and a tag of 100, the bounds are 50 and
        // max(50, 30) = 50, so the tag starts at the left edge.
        paintTag(painter, text, std::clamp(mid, half, std::max(half, w() - half)), l.chapterTop - 13);
    }
}

// ---- pointer -------------------------------------------------------------------------------

int MemoTimeline::diamondAt(const QPointF &p) const
{
    if (m_model.defaults().boolValue(QStringLiteral("hideMarkers")))
        return -1;
    // Later diamonds are painted over earlier ones, so the search from the end finds the one the
    // user sees on top.
    for (int i = int(m_goodBits.size()) - 1; i >= 0; --i)
        if (diamondRect(i).contains(p))
            return i;
    return -1;
}

QString MemoTimeline::noteFlagHelp(const QString &text, double start)
{
    const QString move = QStringLiteral("Drag it sideways to move it.");
    if (!text.isEmpty())
        return text + u' ' + move;
    return QStringLiteral("Note at ") + timelineClock(start) + QStringLiteral(". ") + move;
}

// In the order a press looks: the handles (no help of their own) over the grab area, then the
// diamonds, the flags and the bands.
QString MemoTimeline::helpTextAt(const QPointF &p) const
{
    if (!m_memo || handle(true).contains(p) || handle(false).contains(p))
        return {};
    if (grabArea().contains(p))
        return QStringLiteral("Drag along to move it; drag up or down off the waveform to take it out as a WAV");
    if (diamondAt(p) >= 0)
        return QStringLiteral("Why this is marked");
    if (const auto note = noteAt(p)) {
        for (const TimeNote &n : noteLayout().notes)
            if (n.id == *note)
                return noteFlagHelp(n.text, n.start);
    }
    if (chapterAt(p) >= 0)
        return {};
    if (const int band = snippetAt(p); band >= 0)
        return snippetsByStart().value(band).name;
    return {};
}

bool MemoTimeline::event(QEvent *event)
{
    // The items are not widgets and cannot carry tooltips of their own, so the text is chosen by
    // position. Where there is no text, a tooltip left from another item is hidden.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString text = helpTextAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

std::optional<QUuid> MemoTimeline::noteAt(const QPointF &p) const
{
    if (!m_memo)
        return std::nullopt;
    // The whole flag rectangle counts, label included. Where flags overlap, the first in the list
    // is taken.
    for (const TimeNote &note : noteLayout().notes)
        if (noteFlagRect(note.id).contains(p))
            return note.id;
    return std::nullopt;
}

QRectF MemoTimeline::grabArea() const
{
    const auto d = stretch();
    if (!d)
        return {};
    const double x0 = std::max(0.0, xOf(d->lower));
    const double x1 = std::min(w(), xOf(d->upper));
    // Covers a stretch scrolled out of view as well as one without length; the empty rectangle
    // then contains no point.
    if (!(x1 > x0))
        return {};
    const TimelineLanes l = lanes();
    return QRectF(x0, l.waveTop, std::max(2 * interfaceScale(), x1 - x0), l.wave);
}

QRectF MemoTimeline::handle(bool start) const
{
    const auto sel = study().selection();
    if (!sel)
        return {};
    const double s = interfaceScale();
    const double x = xOf(start ? sel->lower : sel->upper);
    // A handle reaches 6 s outside its edge, so it is still of use when the edge itself lies up to
    // that far beyond the strip.
    if (x < -6 * s || x > w() + 6 * s)
        return {};
    const TimelineLanes l = lanes();
    // Inside the stretch a handle reaches at most a quarter of its width, so a narrow stretch
    // keeps its middle for sliding.
    const double inward = std::min(6 * s, std::abs(xOf(sel->upper) - xOf(sel->lower)) / 4);
    return start ? QRectF(x - 6 * s, l.waveTop, 6 * s + inward, l.wave)
                 : QRectF(x - inward, l.waveTop, 6 * s + inward, l.wave);
}

void MemoTimeline::updateCursor(const QPointF &p)
{
    // In the order a press picks its target: what the pointer shows is what a press takes.
    if (handle(true).contains(p) || handle(false).contains(p))
        pointerShape(this, PointerShape::sideways);
    else if (grabArea().contains(p))
        pointerShape(this, PointerShape::openHand);
    else if (diamondAt(p) >= 0)
        setCursor(Qt::PointingHandCursor);
    else if (noteAt(p))
        pointerShape(this, PointerShape::sideways); // a flag is dragged sideways
    else if (chapterAt(p) >= 0 || snippetAt(p) >= 0)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void MemoTimeline::mousePressEvent(QMouseEvent *event)
{
    if (!m_memo || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF p = event->position();
    // m_outPress holds the number of a press whose stretch has been taken out. Comparing the two
    // makes later moves and the release of that press do nothing more.
    ++m_pressNumber;
    m_pressPoint = p;
    m_pressMoved = false;
    m_pressIndex = -1;
    const TimelineLanes l = lanes();
    if (handle(true).contains(p))
        m_press = Press::startHandle;
    else if (handle(false).contains(p))
        m_press = Press::endHandle;
    else if (grabArea().contains(p))
        m_press = Press::grab;
    else if (const int d = diamondAt(p); d >= 0) {
        m_press = Press::diamond;
        m_pressIndex = d;
    } else if (const auto note = noteAt(p)) {
        m_press = Press::note;
        m_pressNote = *note;
        m_noteDrag.reset();
        // Qt's own double click handler passes the event on to the press handler, so a double
        // click arrives here with its own type.
        if (event->type() == QEvent::MouseButtonDblClick) {
            // Editing at the flag: the memo screen's notes tab holds the field.
            study().setEditingAtFlag(true);
            // Set after the place of editing, because noteEditedAtFlag() needs both: the follow()
            // that this change sets off then finds everything in place and opens the field.
            study().setEditingNote(*note);
            // With no target left, the release of the double click does not seek to the note.
            m_press = Press::none;
        }
    } else if (const int c = chapterAt(p); c >= 0) {
        m_press = Press::chapter;
        m_pressIndex = c;
    } else if (const int band = snippetAt(p); band >= 0) {
        m_press = Press::snippet;
        m_pressIndex = band;
    } else if (p.y() >= l.waveTop && p.y() <= l.waveTop + l.wave)
        m_press = Press::wave;
    else
        m_press = Press::none;
    event->accept();
}

void MemoTimeline::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    const TimelineLanes l = lanes();
    // The pointer's time is shown over the wave alone; on the other lanes the hover is empty and
    // its tag goes.
    const bool overWave = p.y() >= l.waveTop && p.y() <= l.waveTop + l.wave;
    const std::optional<QPointF> hover = overWave ? std::optional<QPointF>(p) : std::nullopt;
    if (hover != m_hover) {
        m_hover = hover;
        update();
    }
    // A chapter name that does not fit shows in the tag while the pointer is on its block.
    const int block = event->buttons() == Qt::NoButton ? chapterAt(p) : -1;
    std::optional<int> hovered;
    if (block >= 0 && !chapterNameFits(block))
        hovered = block;
    if (study().hoveredBlock() != hovered)
        study().setHoveredBlock(hovered);
    if (!(event->buttons() & Qt::LeftButton) || m_press == Press::none || !m_memo) {
        updateCursor(p);
        return;
    }
    const double s = interfaceScale();
    const double length = study().duration();
    switch (m_press) {
    case Press::wave: {
        // The first 4 s sideways still count as a click. Once the anchor is set the limit no
        // longer applies, so a drag can come back close to where it began.
        if (!m_anchor && std::abs(p.x() - m_pressPoint.x()) <= 4 * s)
            return;
        // Anchored at the press and not at the current point, so the distance used up by the limit
        // is part of the selection.
        if (!m_anchor)
            m_anchor = snapped(timeAt(m_pressPoint.x()));
        const double t = snapped(timeAt(p.x()));
        // Either direction works: an anchor at 12 with the pointer at 8 selects 8 to 12. The ends
        // are kept between 0 and the memo's end.
        const double lo = std::max(0.0, std::min(t, *m_anchor));
        const double hi = std::min(std::max(t, *m_anchor), length);
        // Coming back to less than 0.1 s from the anchor clears the selection. A handle drag
        // differs: there the last selection long enough is kept.
        study().setSelection(hi - lo >= 0.1 ? std::optional<TimeRange>(TimeRange{lo, hi}) : std::nullopt);
        break;
    }
    case Press::grab: {
        if (m_outPress == m_pressNumber)
            return;
        // Measured in both directions, unlike a drag on the wave, because moving up or down is how
        // a stretch is taken out.
        if (!m_sliding && QLineF(p, m_pressPoint).length() <= 4 * s)
            return;
        slideOrTakeOut(p);
        break;
    }
    case Press::startHandle:
    case Press::endHandle: {
        const auto d = study().selection();
        if (!d)
            return;
        // The end that is not held is remembered at the first move. The handle can then be dragged
        // across it: a start handle with the other end at 20, taken to 25, selects 20 to 25.
        if (!m_fixedEnd)
            m_fixedEnd = m_press == Press::startHandle ? d->upper : d->lower;
        const double t = snapped(timeAt(p.x()));
        const double lo = std::max(0.0, std::min(t, *m_fixedEnd));
        const double hi = std::min(std::max(*m_fixedEnd, t), length);
        if (hi - lo >= 0.1)
            study().setSelection(TimeRange{lo, hi});
        break;
    }
    case Press::note: {
        if (!m_noteDrag && std::abs(p.x() - m_pressPoint.x()) <= 3)
            return;
        // A stretch note never runs past the memo's end.
        double noteLength = 0;
        for (const TimeNote &n : noteLayout().notes)
            if (n.id == m_pressNote && n.end)
                noteLength = *n.end - n.start;
        const double t = timeAt(p.x());
        // In a memo of 60 seconds, a note 10 long dragged to 55 stops at 50. The inner limit of 0
        // covers a note longer than the memo. This is a preview; the note is moved in
        // pressEnded().
        m_noteDrag = std::pair<QUuid, double>(m_pressNote, std::min(std::max(t, 0.0), std::max(length - noteLength, 0.0)));
        update();
        break;
    }
    default: break;
    }
    // Chapter, diamond and snippet presses come here on any move, and their release then does
    // nothing. The returns above leave the press counted as not moved.
    m_pressMoved = true;
}

void MemoTimeline::slideOrTakeOut(const QPointF &p)
{
    const auto d = stretch();
    if (!d && !m_sliding)
        return;
    const auto selection = study().selection();
    const auto loop = m_model.player().currentID() == m_memo->id ? m_model.player().loop() : std::nullopt;
    // The first stretch, the pointer's distance from its start and the question of the loop are
    // settled on the first move and carried in m_sliding. The loop goes along when there is no
    // selection or when both cover the same stretch.
    Sliding sliding = m_sliding.value_or(Sliding{
        *d, timeAt(m_pressPoint.x()) - d->lower,
        loop && (!selection || (loop->lower == selection->lower && loop->upper == selection->upper))});
    const TimelineLanes l = lanes();
    if (p.y() < l.noteLane || p.y() > l.noteLane + l.wave) {
        // Leaving the band ends the slide: the selection returns to where it began, and what is
        // taken out is that first stretch, not the place it had been slid to.
        m_sliding.reset();
        if (selection)
            study().setSelection(sliding.from);
        study().setLoopPreview(std::nullopt);
        // Marked before takeOut(), so that a move arriving while the drag is under way is stopped
        // in mouseMoveEvent() and starts no second one.
        m_outPress = m_pressNumber;
        takeOut(sliding.from);
        return;
    }
    m_sliding = sliding;
    const double len = sliding.from.upper - sliding.from.lower;
    const double t = timeAt(p.x());
    // Keeps the length and the pointer's hold. A stretch from 10 to 14 pressed at 12 has a grab of
    // 2, so the pointer at 20 gives 18 to 22; in a memo of 30 seconds the start stops at 26.
    const double newLo = std::min(std::max(0.0, study().duration() - len), std::max(0.0, t - sliding.grab));
    if (selection)
        study().setSelection(TimeRange{newLo, newLo + len});
    if (sliding.looped)
        study().setLoopPreview(TimeRange{newLo, newLo + len});
}

// The stretch as a WAV: rendered as the drag begins, one drag per press.
void MemoTimeline::takeOut(const TimeRange &from)
{
    // Asked before anything is rendered; a stretch that may not be dragged starts no work.
    if (!m_memo || !stretchDraggable(from.lower, from.upper))
        return;
    beginStretchDrag(this, m_model.study().makeStretchDrag(*m_memo, from.lower, from.upper), std::nullopt, std::nullopt);
}

void MemoTimeline::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_memo) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pressEnded(event->position(), event->modifiers());
    // Cleared after pressEnded(), which reads the target to decide what the release means.
    m_press = Press::none;
    updateCursor(event->position());
}

void MemoTimeline::pressEnded(const QPointF &p, Qt::KeyboardModifiers modifiers)
{
    PlayerSeam &player = m_model.player();
    const bool shift = modifiers & Qt::ShiftModifier;
    switch (m_press) {
    case Press::wave: {
        // With an anchor the press was a drag, and the selection was set during the moves. The
        // release only ends it and neither seeks nor clears.
        if (m_anchor) {
            m_anchor.reset();
            update();
            return;
        }
        const double t = timeAt(p.x());
        // A shift click extends the selection and returns, so the clearing and the seek of a plain
        // click do not follow.
        if (shift) {
            study().extendSelection(snapped(t), player.currentTime());
            return;
        }
        study().setSelection(std::nullopt);
        study().setOthers({});
        study().setWhyOpen(std::nullopt);
        // When the player holds this memo, a click seeks within it. Otherwise it starts the memo
        // from that time.
        if (player.currentID() == m_memo->id)
            player.seek(t);
        else
            m_model.playing().play(*m_memo, t);
        break;
    }
    case Press::grab: {
        // Without a slide the press was a click on the stretch: it seeks or plays as on the bare
        // wave but leaves the selection in place. If the stretch was taken out, nothing is left to
        // do.
        if (!m_sliding) {
            if (m_outPress == m_pressNumber)
                return;
            const double t = timeAt(p.x());
            if (shift)
                study().extendSelection(t, player.currentTime());
            else if (player.currentID() == m_memo->id)
                player.seek(t);
            else
                m_model.playing().play(*m_memo, t);
            return;
        }
        const Sliding sliding = *m_sliding;
        m_sliding.reset();
        if (sliding.looped) {
            // The player's loop is set here once, at the place the preview reached, and not at
            // each step of the slide.
            const auto r = study().loopPreview() ? study().loopPreview() : study().selection();
            if (r)
                player.setLoop(r);
        }
        // Dropped after the new loop is set. In the other order loopNow() would fall back to the
        // old loop for a moment.
        study().setLoopPreview(std::nullopt);
        m_outPress = m_pressNumber;
        break;
    }
    case Press::startHandle:
    case Press::endHandle: m_fixedEnd.reset(); break;
    case Press::chapter:
        // A release on another block, or after a move, cancels the click, as with an ordinary
        // button.
        if (!m_pressMoved && chapterAt(p) == m_pressIndex)
            playChapter(m_pressIndex);
        break;
    case Press::diamond:
        if (!m_pressMoved && diamondAt(p) == m_pressIndex)
            toggleWhy(m_pressIndex);
        break;
    case Press::note:
        if (m_noteDrag) {
            // Copied out because the reset below empties the drag. A place within 0.001 s of the
            // stored start counts as not moved, and nothing is saved.
            const auto [id, to] = *m_noteDrag;
            m_noteDrag.reset();
            for (const TimeNote &n : noteLayout().notes)
                if (n.id == id && std::abs(n.start - to) > 0.001)
                    m_model.study().moveTimeNote(id, *m_memo, to);
        } else {
            for (const TimeNote &n : noteLayout().notes)
                if (n.id == m_pressNote) {
                    player.seek(n.start);
                    if (study().tab() != MemoStudy::Tab::notes)
                        study().setTab(MemoStudy::Tab::notes);
                }
        }
        break;
    case Press::snippet:
        if (!m_pressMoved && snippetAt(p) == m_pressIndex)
            selectSnippet(m_pressIndex);
        break;
    case Press::none: break;
    }
    update();
}

double MemoTimeline::menuTime(std::optional<QPointF> p, std::optional<double> fallback) const
{
    const QRectF frame = study().frame;
    // The point and the frame are both in window coordinates. The 4 points of slack above and
    // below accept a click just off the strip, and a frame no wider than 1 counts as not reported
    // yet.
    if (p && frame.width() > 1 && frame.adjusted(0, -4, 0, 4).contains(*p))
        return study().time(p->x() - frame.left(), frame.width());
    return fallback.value_or(m_model.player().currentTime());
}

QList<BrandMenuItem> MemoTimeline::menuItems(double t)
{
    assertMainThread();
    QList<BrandMenuItem> rows;
    if (!m_memo)
        return rows;
    // The rows run later, so they carry copies of the memo and the times: they act on the stretch
    // as it was when the menu opened, even if the selection has moved since.
    const Memo memo = *m_memo;
    StudyActions &actions = m_model.study();
    const bool chapters = actions.chapterSetting().on();
    const auto icon = [](const char *name) { return BrandIcon::symbol(QString::fromLatin1(name), IconMove::pop); };
    const auto sel = study().selection();
    // Both ends belong to the selection. A time inside it gets the rows about the stretch, and the
    // rows about a single time are left for points outside.
    if (sel && sel->lower <= t && t <= sel->upper) {
        const double lo = sel->lower, hi = sel->upper;
        BrandMenuItem snippet = BrandMenuItem::action(QStringLiteral("Make a snippet"), icon("scissors"), [&actions, memo, lo, hi] {
            actions.makeSnippet(memo, lo, hi, std::nullopt);
        });
        snippet.shortcut = QStringLiteral("Shift+Ctrl+S");
        rows.append(snippet);
        rows.append(BrandMenuItem::action(QStringLiteral("Add a note"), icon("flag"), [&actions, memo, lo, hi] {
            actions.addTimeNote(memo, lo, hi, QString(), std::nullopt);
        }));
        BrandMenuItem loop = BrandMenuItem::action(QStringLiteral("Loop this"), icon("repeat"), [&actions, memo, lo, hi] {
            actions.playStretch(memo, lo, hi);
        });
        loop.shortcut = QStringLiteral("L");
        rows.append(loop);
        if (chapters)
            rows.append(BrandMenuItem::action(QStringLiteral("Split here"), icon("square.split.2x1"), [&actions, memo, lo, hi] {
                actions.splitChapters({lo, hi}, memo);
            }));
        // A snippet already kept over the same stretch (within 0.05 s at both ends) is recoloured.
        QList<Snippet> kept = actions.marks().snippetsForMemo(memo.id, memo.duration);
        std::stable_sort(kept.begin(), kept.end(), [](const auto &a, const auto &b) { return a.start < b.start; });
        std::optional<QUuid> same;
        for (const Snippet &k : kept)
            if (std::abs(k.start - lo) <= 0.05 && std::abs(k.end - hi) <= 0.05) {
                same = k.id;
                break;
            }
        QList<BrandMenuItem> colours;
        for (SongColour colour : allSongColours()) {
            QString name = storedText(colour);
            // Makes the first letter a capital for the row, which needs the stored name to have at
            // least one letter.
            name[0] = name[0].toUpper();
            colours.append(BrandMenuItem::action(name, BrandIcon::colourDot(songColour(colour)), [&actions, memo, lo, hi, same, colour] {
                // With a snippet already over this stretch, the colour goes to that one. Otherwise
                // a new snippet is made in the colour, so picking a second colour does not leave
                // two on top of each other.
                if (same)
                    actions.setSnippetColour(*same, colour);
                else
                    actions.makeSnippet(memo, lo, hi, colour);
            }));
        }
        rows.append(BrandMenuItem::submenu(QStringLiteral("Colour"), icon("paintpalette"), colours));
        BrandMenuItem copy = BrandMenuItem::action(QStringLiteral("Copy"), icon("doc.on.doc"), [&actions, memo, lo, hi] {
            actions.copyStretch(memo, std::nullopt, lo, hi);
        });
        copy.shortcut = QStringLiteral("Ctrl+C");
        rows.append(copy);
        return rows;
    }
    rows.append(BrandMenuItem::action(QStringLiteral("Add a note here"), icon("flag"), [&actions, memo, t] {
        // Passing nothing as the end makes a note at one time; the row for a selection passes both
        // ends and makes a note over a stretch.
        actions.addTimeNote(memo, t, std::nullopt, QString(), std::nullopt);
    }));
    if (chapters)
        rows.append(BrandMenuItem::action(QStringLiteral("Split here"), icon("square.split.2x1"), [&actions, memo, t] {
            actions.splitChapters({t}, memo);
        }));
    return rows;
}

QList<BrandMenuItem> MemoTimeline::chapterBlockMenu(int index)
{
    assertMainThread();
    QList<BrandMenuItem> rows;
    if (!m_memo || index < 0 || index >= m_chapters.size())
        return rows;
    const Memo memo = *m_memo;
    StudyActions &actions = m_model.study();
    // Held as a pointer so that the Rename row can copy it into its closure, which outlives this
    // call.
    MemoStudy *st = &study();
    const double start = m_chapters[index].start;
    const double end = index + 1 < m_chapters.size() ? m_chapters[index + 1].start : st->duration();
    rows.append(BrandMenuItem::action(QStringLiteral("Rename"), BrandIcon::symbol(QStringLiteral("pencil"), IconMove::wiggle), [st, start] {
        // The tab is changed only when another one is open, and before the rename begins.
        if (st->tab() != MemoStudy::Tab::chapters)
            st->setTab(MemoStudy::Tab::chapters);
        st->setRenamingChapter(start);
    }));
    rows.append(BrandMenuItem::action(QStringLiteral("Loop this"), BrandIcon::symbol(QStringLiteral("repeat"), IconMove::pop),
                                      [&actions, memo, start, end] { actions.playStretch(memo, start, end); }));
    // Removing a split joins a chapter to the one before it, which the first chapter does not
    // have.
    if (index >= 1) {
        rows.append(BrandMenuItem::divider());
        rows.append(BrandMenuItem::action(QStringLiteral("Remove split"),
                                          BrandIcon::symbol(QStringLiteral("arrow.triangle.merge"), IconMove::nudge),
                                          [&actions, memo, start] { actions.removeChapter(start, memo); }));
    }
    return rows;
}

void MemoTimeline::playChapter(int index)
{
    // Without a folder in the model neither the log entry nor the playing takes place.
    if (!m_memo || index < 0 || index >= m_chapters.size() || !m_model.folder())
        return;
    m_model.arrivals().logSongPlay(*m_memo);
    m_model.playing().play(*m_memo, m_chapters[index].start);
}

void MemoTimeline::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // No further move arrives once the pointer is gone, so the readout and the chapter tag would
    // otherwise stay on the strip.
    m_hover.reset();
    if (study().hoveredBlock())
        study().setHoveredBlock(std::nullopt);
    update();
}

// Adjusting from the keyboard or assistive tools: 5 s either way within the memo. With a
// painted item focused, Return (and Space on a diamond) does what its click does, and the
// menu key or Shift+F10 opens its menu.
void MemoTimeline::keyPressEvent(QKeyEvent *event)
{
    if (m_keyItem) {
        // Enter on the number pad comes with the keypad modifier set, so that one is let through
        // along with no modifier at all.
        const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
        const bool press = plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                                     || (event->key() == Qt::Key_Space && m_keyItem->kind == KeyItem::Kind::diamond));
        if (press) {
            activate(*m_keyItem);
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
            const QList<BrandMenuItem> rows = itemMenu(*m_keyItem);
            // A snippet has no rows, so no menu opens for it, yet the key is accepted and goes no
            // further.
            if (!rows.isEmpty())
                openBrandMenu(rows, QRectF(mapTo(window(), m_keyItem->rect.topLeft().toPoint()), m_keyItem->rect.size()),
                              window());
            event->accept();
            return;
        }
    }
    // Up and Down are taken only while the player holds this memo; otherwise they go on to the
    // base class and may serve a parent.
    if (m_memo && m_model.player().currentID() == m_memo->id && event->modifiers() == Qt::NoModifier
        && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        step(event->key() == Qt::Key_Up ? 1 : -1);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MemoTimeline::step(int direction)
{
    if (!m_memo || direction == 0)
        return;
    PlayerSeam &player = m_model.player();
    // A memo of unknown length has no upper limit here. With a length of 60 a step forward from 58
    // stops at 60, and a step back from 3 stops at 0.
    const double limit = m_memo->duration.value_or(std::numeric_limits<double>::infinity());
    player.seek(std::clamp(player.currentTime() + (direction > 0 ? 5.0 : -5.0), 0.0, limit));
}

void MemoTimeline::updateAccessibility()
{
    if (!m_memo)
        return;
    // A focused flag, diamond or block is what a screen reader names.
    const QString name = m_keyItem && hasFocus() ? m_keyItem->label
                                                 : QStringLiteral("Waveform of ") + m_memo->title
                                                       + QStringLiteral(". Drag across it to pick out a stretch.");
    // follow() comes here often, so the name is set only when it differs. The event goes out only
    // with the focus on the strip, to have the newly focused item read.
    if (accessibleName() != name) {
        setAccessibleName(name);
        if (hasFocus()) {
            QAccessibleEvent named(this, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&named);
        }
    }
    const QString value = timelineClock(m_model.player().currentTime()) + QStringLiteral(" of ")
                          + (m_memo->duration ? timelineClock(*m_memo->duration) : QStringLiteral("–"));
    if (accessibleDescription() != value)
        setAccessibleDescription(value);
}

// ---- the field at a note's flag ----------------------------------------------------------------

std::optional<QUuid> MemoTimeline::noteEditedAtFlag() const
{
    // Three things must hold: a note is being edited, its editing belongs at the flag, and the
    // note still exists. When one fails, syncNoteField() takes the field away.
    const std::optional<QUuid> editing = study().editingNote();
    if (!m_memo || !editing || !study().editingAtFlag())
        return std::nullopt;
    for (const TimeNote &note : noteLayout().notes)
        if (note.id == *editing)
            return editing;
    return std::nullopt;
}

InkField *MemoTimeline::noteFieldNow() const { return m_noteField ? m_noteInk.data() : nullptr; }

QRectF MemoTimeline::noteFieldRect() const
{
    const std::optional<QUuid> id = noteEditedAtFlag();
    if (!id)
        return {};
    const double s = interfaceScale();
    const NoteLayout &layout = noteLayout();
    const int row = layout.rows.value(*id, 0);
    const double x = xOf(layout.starts.value(*id));
    const double fieldWidth = 240 * s;
    // Lines up with the flag but stays inside the strip. At scale 1 and width 600 the left edge is
    // at most 600 - 240 - 20 = 340: a note at 500 gets 340, a note at 100 gets 98.
    const double left = std::max(0.0, std::min(std::max(0.0, w() - fieldWidth - 20 * s), x - 2 * s));
    // The field grows with what its editor asks for and is at least as high as the 18 s flag it
    // stands in for.
    const double height = std::max(18 * s, m_noteInk ? double(m_noteInk->sizeHint().height()) : 18 * s);
    return QRectF(left, 15 * s * (layout.highest - row), 17 * s + fieldWidth, height);
}

void MemoTimeline::syncNoteField()
{
    const std::optional<QUuid> id = noteEditedAtFlag();
    if (m_noteField && (!id || *id != m_noteFieldFor)) {
        // The field is given up before its host goes, unless it has already finished, so it does
        // not outlast the note or the mode it was opened for.
        if (m_noteInk && !m_noteInk->isDone())
            m_noteInk->abandon();
        m_noteField->hide();
        // The field's own save and cancel calls can lead back here through follow(). Deleting it
        // later lets that code return before its widget is gone.
        m_noteField->deleteLater();
        m_noteField = nullptr;
        m_noteInk = nullptr;
        m_noteFieldFor = QUuid();
    }
    if (!id)
        return;
    if (!m_noteField) {
        TimeNote note;
        // The closures below take a copy of the note, so the save gets the note as it was when
        // editing began, even if the list is made again meanwhile.
        for (const TimeNote &n : noteLayout().notes)
            if (n.id == *id)
                note = n;
        const double s = interfaceScale();
        const QString memoID = m_memo->id;
        const QColor colour = note.colour ? songColour(*note.colour) : Tint::shared().accentColour().in(this);
        auto *host = new TimelineNoteFieldHost(colour, this);
        filmMark(host, "note:flagfield");
        auto *ink = new InkField(
            note.text, QStringLiteral("What to remember here"), 500, 12 * s, false,
            [this, note, memoID](const QString &typed) { m_model.study().saveNoteEdit(note, memoID, typed); },
            [this, id = note.id, memoID] { m_model.study().cancelNoteEdit(id, memoID); }, host);
        m_noteField = host;
        m_noteInk = ink;
        m_noteFieldFor = *id;
        host->show();
        // Focus is given once, when the field is made. follow() comes here often, and doing it
        // each time would pull the focus back from wherever the user had gone.
        ink->editor()->setFocus(Qt::OtherFocusReason);
    }
    const QRect frame = noteFieldRect().toAlignedRect();
    m_noteField->setGeometry(frame);
    const double s = interfaceScale();
    // The first 17 s belong to the bare flag, the same width that the host leaves clear when it
    // paints the dark ground.
    m_noteInk->setGeometry(int(std::lround(17 * s)), 0, frame.width() - int(std::lround(17 * s)), frame.height());
    m_noteField->raise();
}

// ---- the keyboard among the painted items ------------------------------------------------------

QList<MemoTimeline::KeyItem> MemoTimeline::keyItems() const
{
    QList<KeyItem> items;
    if (!m_memo)
        return items;
    QList<TimeNote> notes = noteLayout().notes;
    // Flags go by the start they are drawn at, so one being dragged takes its place in the order
    // as it moves. The stable sort keeps notes with equal starts in list order.
    std::stable_sort(notes.begin(), notes.end(), [this](const TimeNote &a, const TimeNote &b) {
        return noteLayout().starts.value(a.id) < noteLayout().starts.value(b.id);
    });
    for (const TimeNote &note : notes) {
        const QRectF rect = noteFlagRect(note.id);
        if (rect.isEmpty() || (m_noteField && m_noteFieldFor == note.id))
            continue;
        // A flag is known by its note's id, and its index stays -1. The other kinds carry their
        // place in their own list instead.
        items.append({KeyItem::Kind::flag, -1, note.id, rect,
                      QStringLiteral("Note at ") + timelineClock(note.start) + QStringLiteral(": ") + note.text});
    }
    if (!m_model.defaults().boolValue(QStringLiteral("hideMarkers")))
        for (int i = 0; i < int(m_goodBits.size()); ++i)
            if (const QRectF rect = diamondRect(i); !rect.isEmpty())
                items.append({KeyItem::Kind::diamond, i, {}, rect, diamondLabel(i)});
    // Snippets follow the flags and diamonds, and the chapter blocks come last. This is the order
    // Tab walks in, and an item with no rectangle in view is left out of it.
    const QList<Snippet> kept = snippetsByStart();
    for (int i = 0; i < kept.size(); ++i)
        if (const QRectF rect = snippetBandRect(i); !rect.isEmpty())
            items.append({KeyItem::Kind::snippet, i, {}, rect,
                          QStringLiteral("Snippet ") + kept[i].name + QStringLiteral(", ")
                              + stretchLengthText(kept[i].start, kept[i].end)});
    for (int i = 0; i < m_chapters.size(); ++i)
        if (const QRectF rect = chapterBlockRect(i); !rect.isEmpty())
            items.append({KeyItem::Kind::block, i, {}, rect,
                          QStringLiteral("Play from ") + timelineClock(m_chapters[i].start) + QStringLiteral(", ")
                              + m_chapters[i].label});
    return items;
}

std::optional<MemoTimeline::KeyItem> MemoTimeline::focusedItem() const { return hasFocus() ? m_keyItem : std::nullopt; }

bool MemoTimeline::focusNextPrevChild(bool next)
{
    // Tab steps through the painted items before leaving the strip; Shift+Tab steps back.
    if (hasFocus()) {
        const QList<KeyItem> items = keyItems();
        qsizetype at = m_keyItem ? items.indexOf(*m_keyItem) : -1;
        // With three items, Tab goes from none (-1) through 0, 1 and 2 and then finds 3, past the
        // end. Shift+Tab with none goes to 2, and from 0 it finds -1. Both ends fall through to
        // the block below.
        at = next ? at + 1 : (at < 0 ? items.size() - 1 : at - 1);
        if (at >= 0 && at < items.size()) {
            m_keyItem = items[at];
            focusChanged();
            return true;
        }
        // Past the last item Tab clears the item and lets Qt move the focus on. Before the first,
        // Shift+Tab stops at the strip with no item.
        if (m_keyItem) {
            m_keyItem.reset();
            focusChanged();
            if (!next)
                return true; // back onto the strip itself
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void MemoTimeline::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Arriving backwards lands on the last item, as reading order would.
    if (event->reason() == Qt::BacktabFocusReason) {
        const QList<KeyItem> items = keyItems();
        if (!items.isEmpty())
            m_keyItem = items.last();
    } else {
        // Arriving by Tab or by a click starts with no item, so an item left from an earlier visit
        // does not come back.
        m_keyItem.reset();
    }
    focusChanged();
}

void MemoTimeline::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // m_keyItem is kept, and the ring and the space owner are asked again: their conditions
    // include the focus, so both let go.
    focusChanged();
}

void MemoTimeline::focusChanged()
{
    // Neither watches m_keyItem by itself. Without these calls the ring would stay around the old
    // item, and Space would go on being claimed after the focus left a diamond.
    if (m_ring)
        m_ring->refresh();
    if (m_spaceOwner)
        m_spaceOwner->refresh();
    updateAccessibility();
    update();
}

void MemoTimeline::activate(const KeyItem &item)
{
    // The outcomes match those of a click in pressEnded(), so a change to what a click does has to
    // be made in both.
    switch (item.kind) {
    case KeyItem::Kind::flag:
        for (const TimeNote &n : noteLayout().notes)
            if (n.id == item.note) {
                m_model.player().seek(n.start);
                if (study().tab() != MemoStudy::Tab::notes)
                    study().setTab(MemoStudy::Tab::notes);
            }
        break;
    case KeyItem::Kind::diamond: toggleWhy(item.index); break;
    case KeyItem::Kind::snippet: selectSnippet(item.index); break;
    case KeyItem::Kind::block: playChapter(item.index); break;
    }
}

void MemoTimeline::selectSnippet(int index)
{
    const QList<Snippet> kept = snippetsByStart();
    // The index may come from an earlier moment, and the snippet can have been removed since, so
    // it is checked against the list as it is now.
    if (index < 0 || index >= kept.size())
        return;
    // Shows the snippet by selecting its stretch; the player is neither moved nor started.
    study().setSelection(TimeRange{kept[index].start, kept[index].end});
    if (study().tab() != MemoStudy::Tab::snippets)
        study().setTab(MemoStudy::Tab::snippets);
}

QList<BrandMenuItem> MemoTimeline::itemMenu(const KeyItem &item)
{
    switch (item.kind) {
    case KeyItem::Kind::flag:
        for (const TimeNote &n : noteLayout().notes)
            if (n.id == item.note && m_memo)
                return timeNoteMenuItems(n, m_memo->id, true, m_model);
        return {};
    case KeyItem::Kind::diamond: {
        if (!m_memo || item.index < 0 || item.index >= int(m_goodBits.size()))
            return {};
        // The bit and the memo are copied into the row, because the list may be replaced while the
        // menu is open and an index could then name another bit.
        const GoodBit bit = m_goodBits[size_t(item.index)];
        const Memo memo = *m_memo;
        return {BrandMenuItem::action(QStringLiteral("Remove marker"),
                                      BrandIcon::symbol(QStringLiteral("xmark.diamond"), IconMove::wiggle),
                                      [this, bit, memo] { m_model.relations().removeMoment(bit, memo); })};
    }
    case KeyItem::Kind::snippet: return {};
    case KeyItem::Kind::block: return chapterBlockMenu(item.index);
    }
    return {};
}

} // namespace vellory
