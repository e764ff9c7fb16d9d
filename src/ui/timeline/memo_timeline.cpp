#include "ui/timeline/memo_timeline.h"

#include "export/stretch_render.h"
#include "model/app_model.h"
#include "model/owned_player.h"
#include "model/study/study_actions.h"
#include "playback/peaks.h"
#include "playback/player.h"
#include "playback/waveform_overview.h"
#include "study/memo_marks.h"
#include "study/memo_study.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/pointer_shape.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/song_colours.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/export/memo_drag.h"
#include "ui/goodbits/good_bits_section.h"
#include "ui/memo/memo_hint_pill.h"

#include <QAccessible>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

qint64 &memoTimelineDraws()
{
    static qint64 count = 0;
    return count;
}

QString timelineClock(double seconds) { return GoodBitsSection::clockText(seconds); }

QFont timelineTagFont() { return appFont(Face::instrumentSansSemiBold, 11 * interfaceScale()); }

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// Drawn shapes are clipped horizontally to the strip and never thinner than 2 s.
QRectF clippedBand(double xStart, double xEnd, double width, double top, double height, double s)
{
    const double x0 = std::max(0.0, xStart);
    return QRectF(x0, top, std::max(2 * s, std::min(xEnd, width) - x0), height);
}

} // namespace

MemoTimeline::MemoTimeline(AppModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("MemoTimeline"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    filmMark(this, "timeline");
    m_tick.setInterval(16);
    connect(&m_tick, &QTimer::timeout, this, [this] { update(); });
    connect(&m_model, &AppModel::changed, this, &MemoTimeline::follow);
    connect(&m_model, &AppModel::loadedMemoChanged, this, &MemoTimeline::follow);
    MemoStudy &st = study();
    for (auto signal : {&MemoStudy::startChanged, &MemoStudy::spanChanged, &MemoStudy::durationChanged,
                        &MemoStudy::whyOpenChanged, &MemoStudy::hoveredBlockChanged})
        connect(&st, signal, this, &MemoTimeline::follow);
    connect(&st, &MemoStudy::selectionChanged, this, &MemoTimeline::follow);
    connect(&st, &MemoStudy::loopPreviewChanged, this, &MemoTimeline::follow);
    connect(&st, &MemoStudy::othersChanged, this, &MemoTimeline::follow);
    connect(&m_model.study().marks(), &MemoMarks::revisionChanged, this, &MemoTimeline::follow);
    connect(&PeakStore::shared(), &PeakStore::readyChanged, this, [this](const QString &id) {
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
    if (auto *owned = dynamic_cast<OwnedPlayer *>(&m_model.player())) {
        Player &player = owned->real();
        connect(&player, &Player::isPlayingChanged, this, &MemoTimeline::follow);
        connect(&player, &Player::currentIDChanged, this, &MemoTimeline::follow);
        connect(&player, &Player::loopChanged, this, &MemoTimeline::follow);
        connect(&player, &Player::currentTimeChanged, this, [this] {
            if (!m_tick.isActive())
                update();
        });
    }
    m_pill = new MemoHintPill(m_model.study().hints(), this);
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
    const bool fresh = !m_memo || m_memo->id != memo.id;
    m_memo = memo;
    if (fresh) {
        m_anchor.reset();
        m_fixedEnd.reset();
        m_sliding.reset();
        m_noteDrag.reset();
        load();
    }
    follow();
}

void MemoTimeline::setChapters(const QList<Chapter> &chapters)
{
    m_chapters = chapters;
    follow();
}

void MemoTimeline::setGoodBits(const std::vector<GoodBit> &goodBits)
{
    m_goodBits = goodBits;
    update();
}

void MemoTimeline::setWaveHeight(double waveHeight)
{
    m_waveHeight = std::max(0.0, waveHeight);
    setFixedHeight(int(std::ceil(timelineHeight(m_waveHeight))));
    updateGeometry();
    follow();
}

QSize MemoTimeline::sizeHint() const { return QSize(600, int(std::ceil(timelineHeight(m_waveHeight)))); }
QSize MemoTimeline::minimumSizeHint() const { return QSize(1, int(std::ceil(timelineHeight(m_waveHeight)))); }

// Peaks first, then the overview built at once (not waiting its turn in the queue).
void MemoTimeline::load()
{
    if (!m_memo)
        return;
    const quint64 generation = ++m_loadGeneration;
    const Memo memo = *m_memo;
    QPointer<MemoTimeline> self(this);
    PeakStore::shared().load(memo, [self, generation, memo] {
        if (!self || self->m_loadGeneration != generation)
            return;
        self->m_model.loadWaveform(memo, false);
        self->update();
    });
}

double MemoTimeline::w() const { return std::max(1, width()); }
double MemoTimeline::timeAt(double x) const { return study().time(x, w()); }
double MemoTimeline::xOf(double t) const { return study().x(t, w()); }

double MemoTimeline::snapped(double t) const
{
    QList<double> edges;
    for (const Chapter &chapter : m_chapters)
        edges.append(chapter.start);
    edges.append(study().duration());
    return study().snap(t, edges, w(), interfaceScale());
}

bool MemoTimeline::playingHere() const
{
    const PlayerSeam &player = m_model.player();
    return m_memo && player.currentID == m_memo->id && player.playing;
}

double MemoTimeline::playheadTime() const
{
    const PlayerSeam &player = m_model.player();
    if (!m_memo || player.currentID != m_memo->id)
        return 0;
    return player.currentTime;
}

double MemoTimeline::shownTime() const
{
    if (playingHere())
        if (auto *owned = dynamic_cast<OwnedPlayer *>(&m_model.player()))
            return owned->real().liveTime();
    return playheadTime();
}

std::optional<TimeRange> MemoTimeline::loopNow() const
{
    const PlayerSeam &player = m_model.player();
    if (!m_memo || player.currentID != m_memo->id)
        return std::nullopt;
    if (const auto preview = study().loopPreview())
        return preview;
    return player.loop;
}

std::optional<TimeRange> MemoTimeline::stretch() const
{
    if (const auto selection = study().selection())
        return selection;
    const PlayerSeam &player = m_model.player();
    if (m_memo && player.currentID == m_memo->id)
        return player.loop;
    return std::nullopt;
}

QHash<QUuid, int> MemoTimeline::noteRowsNow() const
{
    if (!m_memo)
        return {};
    const double s = interfaceScale();
    const QFontMetricsF metrics(timelineTagFont());
    QList<NoteFlagPlace> places;
    for (const TimeNote &note : m_model.study().marks().notes(m_memo->id)) {
        const QString shortText = noteShortText(note.text);
        double width = 14 * s;
        if (!shortText.isEmpty())
            width += 3 * s + std::ceil(metrics.horizontalAdvance(shortText));
        const double start = m_noteDrag && m_noteDrag->first == note.id ? m_noteDrag->second : note.start;
        places.append({note.id, start, width});
    }
    const double frameWidth = std::max(1.0, study().frame.width() > 0 ? study().frame.width() : double(width()));
    return noteRows(places, study().start(), study().span(), frameWidth, s);
}

TimelineLanes MemoTimeline::lanes() const
{
    return timelineLanes(m_waveHeight, highestRow(noteRowsNow()), interfaceScale());
}

std::vector<float> MemoTimeline::columnsNow() const
{
    if (!m_memo)
        return {};
    const int n = int(w() / (3 * interfaceScale()));
    const auto &ready = PeakStore::shared().ready();
    const auto peaks = ready.constFind(m_memo->id);
    const auto &overviews = m_model.waveforms().waveforms();
    const auto overview = overviews.constFind(m_memo->id);
    return timelineColumns(peaks != ready.constEnd() ? &*peaks : nullptr,
                           overview != overviews.constEnd() ? &*overview : nullptr, n, study().start(), study().span(),
                           study().duration());
}

void MemoTimeline::follow()
{
    syncTick();
    placePill();
    reportFrame();
    updateAccessibility();
    update();
}

void MemoTimeline::syncTick()
{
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
    const QRectF area(0, l.waveTop, w(), std::max(0.0, l.wave - 8 * s));
    m_pill->setGeometry(int((area.width() - size.width()) / 2), int(area.bottom() - size.height()), size.width(),
                        size.height());
    m_pill->raise();
}

void MemoTimeline::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    follow();
}

void MemoTimeline::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    reportFrame();
}

// ---- drawing -------------------------------------------------------------------------------

void MemoTimeline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TimelineLanes l = lanes();
    painter.save();
    painter.translate(0, l.waveTop);
    paintWave(painter, l, shownTime());
    painter.restore();
    paintSnippets(painter, l);
    paintChapterLane(painter, l);
    paintMarkers(painter, l);
    paintReadouts(painter, l);
}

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
                painter.fillRect(clippedBand(xOf(bit.start), xOf(bit.end), width, 0, h, s), wash);
    // b) bars, accent left of the playhead
    const bool here = m_memo && m_model.player().currentID == m_memo->id;
    const double playX = (time - study().start()) / study().span() * width;
    const std::vector<float> columns = columnsNow();
    const QColor rest = withAlpha(line, 0.35);
    for (size_t i = 0; i < columns.size(); ++i) {
        const double bh = std::max(2 * s, double(columns[i]) * h);
        const double x = double(i) * 3 * s;
        painter.setBrush(here && x < playX ? accent : rest);
        painter.drawPath(continuousRoundedRect(QRectF(x, (h - bh) / 2, 2 * s, bh), 1 * s));
    }
    // c) chapter ticks (none at 0)
    for (const Chapter &chapter : m_chapters) {
        const double x = xOf(chapter.start);
        if (chapter.start > 0 && x >= 0 && x <= width)
            painter.fillRect(QRectF(x - s, h - 10 * s, 2 * s, 10 * s), line);
    }
    // d) note stretches
    if (m_memo)
        for (const TimeNote &note : m_model.study().marks().notes(m_memo->id)) {
            if (!note.end || xOf(*note.end) < 0 || xOf(note.start) > width)
                continue;
            painter.fillRect(clippedBand(xOf(note.start), xOf(*note.end), width, 0, 3 * s, s),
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
        painter.drawRect(QRectF(x0, 0, std::max(2 * s, x1 - x0), h).adjusted(1, 1, -1, -1));
        painter.setPen(Qt::NoPen);
    }
    // f) loop bracket
    if (const auto loop = here ? loopNow() : std::nullopt; loop && xOf(loop->upper) >= 0 && xOf(loop->lower) <= width) {
        const QRectF r = clippedBand(xOf(loop->lower), std::min(width, xOf(loop->upper)), width, 0, h, s);
        painter.fillRect(QRectF(r.left(), h - 4 * s, r.width(), 4 * s), accent);
        painter.fillRect(QRectF(r.left(), h - 12 * s, 2 * s, 12 * s), accent);
        painter.fillRect(QRectF(r.right() - 2 * s, h - 12 * s, 2 * s, 12 * s), accent);
    }
    // g) selection with its knobs
    if (const auto sel = study().selection(); sel && xOf(sel->upper) >= 0 && xOf(sel->lower) <= width) {
        painter.fillRect(clippedBand(xOf(sel->lower), std::min(width, xOf(sel->upper)), width, 0, h, s),
                         withAlpha(accent, 0.2));
        for (double e : {xOf(sel->lower), xOf(sel->upper)}) {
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

void MemoTimeline::paintSnippets(QPainter &painter, const TimelineLanes &l)
{
    if (!m_memo)
        return;
    const double s = interfaceScale();
    const double width = w();
    QList<Snippet> snippets = m_model.study().marks().snippetsForMemo(m_memo->id, m_memo->duration);
    std::stable_sort(snippets.begin(), snippets.end(), [](const auto &a, const auto &b) { return a.start < b.start; });
    const QColor accent = Tint::shared().accentColour().in(this);
    for (const Snippet &snippet : snippets) {
        if (snippet.end < snippet.start)
            continue; // a stretch that ends before it starts draws nothing
        if (xOf(snippet.end) < 0 || xOf(snippet.start) > width)
            continue;
        const QRectF band = clippedBand(xOf(snippet.start), xOf(snippet.end), width, l.snippetTop + 3 * s, 6 * s, s);
        painter.setPen(Qt::NoPen);
        painter.setBrush(snippet.colour ? songColour(*snippet.colour) : accent);
        painter.drawPath(continuousRoundedRect(band, 3 * s));
    }
}

int MemoTimeline::chapterAt(const QPointF &p) const
{
    const TimelineLanes l = lanes();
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
    const double end = index + 1 < m_chapters.size() ? m_chapters[index + 1].start : study().duration();
    const auto place = chapterBlockPlace(index, m_chapters[index].start, end, study().start(), study().span(), w(),
                                         interfaceScale());
    if (!place)
        return {};
    return QRectF(place->x, lanes().chapterTop, place->width, 28 * interfaceScale());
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
        const double radius = std::min(block.width() / 2, 6 * s);
        painter.setPen(Qt::NoPen);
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
    if (x < -8 * s || x > w() + 8 * s)
        return {};
    const TimelineLanes l = lanes();
    return QRectF(x - 8 * s, l.noteLane - 16 * s - 1 * s, 16 * s, 16 * s);
}

QRectF MemoTimeline::noteFlagRect(const QUuid &note) const
{
    if (!m_memo)
        return {};
    const QHash<QUuid, int> rows = noteRowsNow();
    if (!rows.contains(note))
        return {};
    const double s = interfaceScale();
    const QFontMetricsF metrics(timelineTagFont());
    for (const TimeNote &n : m_model.study().marks().notes(m_memo->id)) {
        if (n.id != note)
            continue;
        const double start = m_noteDrag && m_noteDrag->first == n.id ? m_noteDrag->second : n.start;
        const QString shortText = noteShortText(n.text);
        double width = 14 * s;
        if (!shortText.isEmpty())
            width += 3 * s + std::ceil(metrics.horizontalAdvance(shortText));
        const int row = rows.value(note);
        return QRectF(xOf(start), lanes().noteLane - (row + 1) * 15 * s - 1 * s, width, 14 * s);
    }
    return {};
}

void MemoTimeline::paintMarkers(QPainter &painter, const TimelineLanes &l)
{
    const double s = interfaceScale();
    const QColor line = Theme::ink.in(this);
    const QColor accent = Tint::shared().accentColour().in(this);
    if (m_memo) {
        painter.setFont(timelineTagFont());
        for (const TimeNote &note : m_model.study().marks().notes(m_memo->id)) {
            const QRectF flag = noteFlagRect(note.id);
            if (flag.isEmpty())
                continue;
            const QColor colour = note.colour ? songColour(*note.colour) : accent;
            // The pole down to the wave, the square flag, then the short text.
            painter.fillRect(QRectF(flag.left() - 0.75 * s, flag.top(), 1.5 * s, l.noteLane - flag.top()), colour);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawPath(continuousRoundedRect(QRectF(flag.left(), flag.top(), 11 * s, 11 * s), 2 * s));
            const QString text = noteShortText(note.text);
            if (!text.isEmpty()) {
                painter.setPen(line);
                painter.drawText(QRectF(flag.left() + 14 * s, flag.top() - 2 * s, flag.width(), 15 * s),
                                 Qt::AlignLeft | Qt::AlignVCenter, text);
            }
        }
    }
    if (m_model.defaults().boolValue(QStringLiteral("hideMarkers")))
        return;
    for (int i = 0; i < int(m_goodBits.size()); ++i) {
        const QRectF frame = diamondRect(i);
        if (frame.isEmpty())
            continue;
        painter.save();
        painter.translate(frame.center());
        painter.rotate(45);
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
    if (m_hover && !m_anchor && !m_fixedEnd && !study().whyOpen()) {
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
        paintTag(painter, text, std::clamp(mid, half, std::max(half, w() - half)), l.chapterTop - 13);
    }
}

// ---- pointer -------------------------------------------------------------------------------

int MemoTimeline::diamondAt(const QPointF &p) const
{
    if (m_model.defaults().boolValue(QStringLiteral("hideMarkers")))
        return -1;
    for (int i = int(m_goodBits.size()) - 1; i >= 0; --i)
        if (diamondRect(i).contains(p))
            return i;
    return -1;
}

std::optional<QUuid> MemoTimeline::noteAt(const QPointF &p) const
{
    if (!m_memo)
        return std::nullopt;
    for (const TimeNote &note : m_model.study().marks().notes(m_memo->id))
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
    if (x < -6 * s || x > w() + 6 * s)
        return {};
    const TimelineLanes l = lanes();
    return QRectF(x - 6 * s, l.waveTop, 12 * s, l.wave);
}

void MemoTimeline::updateCursor(const QPointF &p)
{
    if (handle(true).contains(p) || handle(false).contains(p))
        setCursor(Qt::SizeHorCursor);
    else if (grabArea().contains(p))
        setCursor(Qt::OpenHandCursor);
    else if (chapterAt(p) >= 0 || diamondAt(p) >= 0)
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
        m_noteDrag.reset();
    } else if (const int c = chapterAt(p); c >= 0) {
        m_press = Press::chapter;
        m_pressIndex = c;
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
    const bool overWave = p.y() >= l.waveTop && p.y() <= l.waveTop + l.wave;
    const std::optional<QPointF> hover = overWave ? std::optional<QPointF>(p) : std::nullopt;
    if (hover != m_hover) {
        m_hover = hover;
        update();
    }
    // A chapter name that does not fit shows in the tag while the pointer is on its block.
    const int block = event->buttons() == Qt::NoButton ? chapterAt(p) : -1;
    std::optional<int> hovered;
    if (block >= 0) {
        const double nameWidth = QFontMetricsF(timelineTagFont()).horizontalAdvance(m_chapters[block].label);
        if (!(nameWidth > 0 && chapterBlockRect(block).width() >= nameWidth + 12 * interfaceScale()))
            hovered = block;
    }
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
        if (!m_anchor && std::abs(p.x() - m_pressPoint.x()) <= 4 * s)
            return;
        if (!m_anchor)
            m_anchor = snapped(timeAt(m_pressPoint.x()));
        const double t = snapped(timeAt(p.x()));
        const double lo = std::max(0.0, std::min(t, *m_anchor));
        const double hi = std::min(std::max(t, *m_anchor), length);
        study().setSelection(hi - lo >= 0.1 ? std::optional<TimeRange>(TimeRange{lo, hi}) : std::nullopt);
        break;
    }
    case Press::grab: {
        if (m_outPress == m_pressNumber)
            return;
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
        const auto note = noteAt(m_pressPoint);
        if (!note && !m_noteDrag)
            return;
        if (!m_noteDrag && std::abs(p.x() - m_pressPoint.x()) <= 4 * s)
            return;
        const QUuid id = m_noteDrag ? m_noteDrag->first : *note;
        m_noteDrag = std::pair<QUuid, double>(id, timeAt(p.x()));
        update();
        break;
    }
    default: break;
    }
    m_pressMoved = true;
}

void MemoTimeline::slideOrTakeOut(const QPointF &p)
{
    const auto d = stretch();
    if (!d && !m_sliding)
        return;
    const auto selection = study().selection();
    const auto loop = m_model.player().currentID == m_memo->id ? m_model.player().loop : std::nullopt;
    Sliding sliding = m_sliding.value_or(Sliding{
        *d, timeAt(m_pressPoint.x()) - d->lower,
        loop && (!selection || (loop->lower == selection->lower && loop->upper == selection->upper))});
    const TimelineLanes l = lanes();
    if (p.y() < l.noteLane || p.y() > l.noteLane + l.wave) {
        m_sliding.reset();
        if (selection)
            study().setSelection(sliding.from);
        study().setLoopPreview(std::nullopt);
        m_outPress = m_pressNumber;
        takeOut(sliding.from);
        return;
    }
    m_sliding = sliding;
    const double len = sliding.from.upper - sliding.from.lower;
    const double t = timeAt(p.x());
    const double newLo = std::min(std::max(0.0, study().duration() - len), std::max(0.0, t - sliding.grab));
    if (selection)
        study().setSelection(TimeRange{newLo, newLo + len});
    if (sliding.looped)
        study().setLoopPreview(TimeRange{newLo, newLo + len});
}

// The stretch as a WAV: rendered as the drag begins, one drag per press.
void MemoTimeline::takeOut(const TimeRange &from)
{
    if (!m_memo || !stretchDraggable(from.lower, from.upper))
        return;
    QString source = m_memo->url;
    if (QFileInfo(source).isRelative() && m_model.folder())
        source = *m_model.folder() + QLatin1Char('/') + source;
    const QString name = stretchFileName(m_memo->title, from.lower, from.upper) + QStringLiteral(".wav");
    auto render = StretchRender::make(source, source, from.lower, from.upper, name);
    beginStretchDrag(this, render, std::nullopt, m_memo->title);
}

void MemoTimeline::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_memo) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pressEnded(event->position(), event->modifiers());
    m_press = Press::none;
    updateCursor(event->position());
}

void MemoTimeline::pressEnded(const QPointF &p, Qt::KeyboardModifiers modifiers)
{
    PlayerSeam &player = m_model.player();
    const bool shift = modifiers & Qt::ShiftModifier;
    switch (m_press) {
    case Press::wave: {
        if (m_anchor) {
            m_anchor.reset();
            update();
            return;
        }
        const double t = timeAt(p.x());
        if (shift) {
            study().extendSelection(snapped(t), player.currentTime);
            return;
        }
        study().setSelection(std::nullopt);
        study().setOthers({});
        study().setWhyOpen(std::nullopt);
        if (player.currentID == m_memo->id)
            player.seek(t);
        else
            m_model.play(*m_memo, t);
        break;
    }
    case Press::grab: {
        if (!m_sliding) {
            if (m_outPress == m_pressNumber)
                return;
            const double t = timeAt(p.x());
            if (shift)
                study().extendSelection(t, player.currentTime);
            else if (player.currentID == m_memo->id)
                player.seek(t);
            else
                m_model.play(*m_memo, t);
            return;
        }
        const Sliding sliding = *m_sliding;
        m_sliding.reset();
        if (sliding.looped) {
            const auto r = study().loopPreview() ? study().loopPreview() : study().selection();
            if (r)
                player.setLoop(r);
        }
        study().setLoopPreview(std::nullopt);
        m_outPress = m_pressNumber;
        break;
    }
    case Press::startHandle:
    case Press::endHandle: m_fixedEnd.reset(); break;
    case Press::chapter:
        if (!m_pressMoved && chapterAt(p) == m_pressIndex)
            playChapter(m_pressIndex);
        break;
    case Press::diamond:
        if (!m_pressMoved && diamondAt(p) == m_pressIndex) {
            const GoodBit &bit = m_goodBits[size_t(m_pressIndex)];
            study().setWhyOpen(bit.start);
            if (player.currentID == m_memo->id)
                player.seek(bit.start);
            else
                m_model.play(*m_memo, bit.start);
        }
        break;
    case Press::note:
        if (m_noteDrag) {
            const auto [id, to] = *m_noteDrag;
            m_noteDrag.reset();
            m_model.study().moveTimeNote(id, *m_memo, to);
        } else if (const auto note = noteAt(p)) {
            for (const TimeNote &n : m_model.study().marks().notes(m_memo->id))
                if (n.id == *note) {
                    if (player.currentID == m_memo->id)
                        player.seek(n.start);
                    else
                        m_model.play(*m_memo, n.start);
                }
        }
        break;
    case Press::none: break;
    }
    update();
}

void MemoTimeline::playChapter(int index)
{
    if (!m_memo || index < 0 || index >= m_chapters.size() || !m_model.folder())
        return;
    m_model.logSongPlay(*m_memo);
    m_model.play(*m_memo, m_chapters[index].start);
}

void MemoTimeline::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hover.reset();
    if (study().hoveredBlock())
        study().setHoveredBlock(std::nullopt);
    update();
}

// Adjusting from the keyboard or assistive tools: 5 s either way within the memo.
void MemoTimeline::keyPressEvent(QKeyEvent *event)
{
    PlayerSeam &player = m_model.player();
    if (m_memo && player.currentID == m_memo->id && event->modifiers() == Qt::NoModifier
        && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        const double by = event->key() == Qt::Key_Up ? 5 : -5;
        const double limit = m_memo->duration.value_or(std::numeric_limits<double>::infinity());
        player.seek(std::clamp(player.currentTime + by, 0.0, limit));
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MemoTimeline::updateAccessibility()
{
    if (!m_memo)
        return;
    setAccessibleName(QStringLiteral("Waveform of ") + m_memo->title
                      + QStringLiteral(". Drag across it to pick out a stretch."));
    const QString value = timelineClock(m_model.player().currentTime) + QStringLiteral(" of ")
                          + (m_memo->duration ? timelineClock(*m_memo->duration) : QStringLiteral("–"));
    if (accessibleDescription() != value)
        setAccessibleDescription(value);
}

} // namespace vellory
