/*
 * Lays out one block per part along a time axis with a playhead above them, and reports a click on
 * a block as that block's start time. The geometry comes from partStripLayout, which works on
 * plain values without any widget. setRun and setTime store what they are given and, like a
 * resize, end in place, which works out the layout again and applies it to the widgets. Blocks are
 * made anew only when the list of part names changes.
 */
#include "ui/playback/part_strip.h"

#include "ui/design/controls/plain_control.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QPainter>
#include <algorithm>

namespace vellory {

namespace {

// One part's block: its name on a rounded face, filled with the accent while it plays.
class PartBlock : public PlainWholeButton
{
public:
    PartBlock(const QString &part, QWidget *parent) : PlainWholeButton(parent), m_part(part)
    {
        setUpPlainControl(this, {.help = QStringLiteral("Play from the ") + part.toLower(), .ringRadius = 6});
        // Also sets the accessible name, so it has to run once although m_playing is already
        // false.
        setPlaying(false);
    }
    void setPlaying(bool playing)
    {
        m_playing = playing;
        setAccessibleName(playing ? m_part + QStringLiteral(", playing") : m_part);
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        PlainWholeButton::paintEvent(event);
        const double s = interfaceScale();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF face(rect());
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_playing ? Tint::shared().accentColour().in(this) : Theme::buttonFill.in(this));
        painter.drawPath(continuousRoundedRect(face, 6 * s));
        strokeInside(painter, face, 6 * s, 1.5 * s, Theme::ink.in(this));
        painter.setFont(appFont(Face::instrumentSansSemiBold, 11.5 * s));
        painter.setPen(m_playing ? Theme::paper.in(this) : Theme::ink.in(this));
        const QRectF text = face.adjusted(4 * s, 0, -4 * s, 0);
        painter.drawText(text, Qt::AlignCenter, painter.fontMetrics().elidedText(m_part, Qt::ElideRight, int(text.width())));
    }

private:
    QString m_part;
    bool m_playing = false;
};

// The playhead: an ink bar above the blocks that takes no clicks.
class PlayheadMark : public QWidget
{
public:
    explicit PlayheadMark(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(QString());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::ink.in(this));
    }
};

} // namespace

PartStripLayout partStripLayout(int parts, const std::vector<double> &starts, double duration, double t, QSizeF strip,
                                double scale)
{
    // The floor keeps the divisions below defined when the duration is 0, as it may be before a
    // run is set.
    const double total = std::max(0.1, duration);
    const double W = strip.width();
    const double H = strip.height();
    const int n = int(starts.size());
    PartStripLayout out;
    for (int i = 0; i < parts; ++i) {
        // A part without a start of its own is placed at 0, and a block with no start after it
        // ends at the total.
        const double start = i < n ? starts[size_t(i)] : 0.0;
        const double end = i + 1 < n ? starts[size_t(i + 1)] : total;
        // With starts 0 and 10, a duration of 40 and a strip 400 wide at scale 1, the blocks begin
        // at 0 and 100 and are 97 and 297 wide. The 3 taken off is the gap to the next block; the
        // floor of 2 keeps a very short part visible.
        const double width = std::max((end - start) / total * W - 3 * scale, 2.0);
        out.blocks.emplace_back(start / total * W, (H - 30 * scale) / 2, width, 30 * scale);
    }
    // Keeps the whole bar inside the strip at the end: at 400 wide and scale 1 it stops at 398,
    // even when t runs past the total.
    const double x = std::min(W * t / total, W - 2 * scale);
    out.playhead = QRectF(x, (H - 40 * scale) / 2, 2 * scale, 40 * scale);
    return out;
}

HearBarPartStrip::HearBarPartStrip(QWidget *parent) : QWidget(parent), m_playhead(new PlayheadMark(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize HearBarPartStrip::sizeHint() const
{
    const double s = interfaceScale();
    return QSize(int(300 * s), int(44 * s));
}

void HearBarPartStrip::setRun(const std::vector<QString> &parts, const std::vector<double> &starts, double duration)
{
    // The bar calls this at each refresh, so equal names must leave the blocks alone: one deleted
    // between press and release would lose its click.
    if (parts != m_parts) {
        for (PlainWholeButton *block : m_blocks)
            delete block;
        m_blocks.clear();
        for (size_t i = 0; i < parts.size(); ++i) {
            auto *block = new PartBlock(parts[i], this);
            const QByteArray mark = "hearbar:block:" + QByteArray::number(qulonglong(i));
            filmMark(block, mark.constData());
            // Captures the index and not the time, because the starts can change while the blocks
            // stay. The bound covers a run with fewer starts than parts.
            connect(block, &QAbstractButton::clicked, this, [this, i] {
                emit playFrom(i < m_starts.size() ? m_starts[i] : 0.0);
            });
            // A child added to a parent that is already visible stays hidden until it is shown.
            block->show();
            m_blocks.push_back(block);
        }
        // Has to change together with m_blocks: the layout gets its length from m_parts, and place
        // reads it with the indices of m_blocks.
        m_parts = parts;
    }
    m_starts = starts;
    m_duration = duration;
    place();
}

void HearBarPartStrip::setTime(double t, int current)
{
    m_t = t;
    m_current = current;
    place();
}

PartStripLayout HearBarPartStrip::currentLayout() const
{
    return partStripLayout(int(m_parts.size()), m_starts, m_duration, m_t, QSizeF(size()), interfaceScale());
}

void HearBarPartStrip::place()
{
    const PartStripLayout layout = currentLayout();
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        // Rounds outwards to whole pixels: a block from 10.4 to 20.2 covers 10 to 21.
        m_blocks[i]->setGeometry(layout.blocks[i].toAlignedRect());
        static_cast<PartBlock *>(m_blocks[i])->setPlaying(int(i) == m_current);
    }
    m_playhead->setGeometry(layout.playhead.toAlignedRect());
    // Blocks made later are stacked above older siblings, so the playhead is lifted over them
    // again.
    m_playhead->raise();
}

void HearBarPartStrip::resizeEvent(QResizeEvent *) { place(); }

} // namespace vellory
