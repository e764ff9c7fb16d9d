/*
 * Shows a memo's song name as a link and opens that song on a click that stays near its starting
 * point. follow() runs at construction, on a new memo and at each songs revision, and brings
 * focus, pointer, frame mark, tooltip and size into line with the lookup in song(). Press, move
 * and release share m_pressAt, which is set only while a left press on a live link goes on. The
 * counters and the press flag are shared by all links.
 */
#include "ui/songs/song_link.h"

#include "model/app_model.h"
#include "songs/songs_model.h"
#include "ui/design/controls/plain_control.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/pointer_shape.h"
#include "ui/design/tokens/theme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace vellory {

namespace {
qint64 g_openCount = 0;
qint64 g_hoverCount = 0;
// Links only ever set this to true; the reference from innerPressTaken() lets other code put it
// back to false.
bool g_innerPressTaken = false;
constexpr double kPressSlop = 6;
} // namespace

qint64 SongLink::openCount() { return g_openCount; }
qint64 SongLink::hoverCount() { return g_hoverCount; }
bool &SongLink::innerPressTaken() { return g_innerPressTaken; }

SongLink::SongLink(AppModel &model, const QString &memoID, Look look, QWidget *parent)
    : PlainWholeButton(parent), m_model(model), m_memoID(memoID), m_look(std::move(look))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const auto hovered = [this](bool lit) {
        // A loose memo never counts as hovered, and a repeated report while already lit doesn't
        // raise the count again.
        const bool accepted = lit && m_inSong;
        if (accepted && !m_hovering)
            ++g_hoverCount;
        m_hovering = accepted;
        update();
    };
    setUpPlainControl(this, {.ringRadius = 4, .hovered = hovered, .action = [this] { open(); }});
    // The memo's song and its name come from the songs' revision.
    connect(&model.songs(), &SongsModel::revisionChanged, this, &SongLink::follow);
    follow();
}

void SongLink::mark(bool inSong)
{
    // A memo in no song shows its loose text, which is no link: it publishes no frame.
    const QString name = inSong ? QStringLiteral("songlink:%1:%2").arg(m_look.place, m_memoID) : QString();
    if (name == m_markName)
        return;
    m_markName = name;
    if (name.isEmpty())
        filmUnmark(this);
    else
        filmMark(this, name);
}

void SongLink::setMemoID(const QString &memoID)
{
    if (memoID == m_memoID)
        return;
    m_memoID = memoID;
    // A press begun on the former memo must not open the new one's song on release. The hover is
    // cleared here too, because follow() clears it only when the link goes from a song to none.
    m_pressAt.reset();
    setDown(false);
    m_hovering = false;
    follow();
}

std::optional<std::pair<QUuid, QString>> SongLink::song() const
{
    const auto &byMemo = m_model.songs().songByMemo();
    const auto found = byMemo.constFind(m_memoID);
    if (found == byMemo.constEnd())
        return std::nullopt;
    return *found;
}

QString SongLink::shownText() const
{
    const auto s = song();
    return s ? s->second : m_look.loose;
}

void SongLink::follow()
{
    const auto s = song();
    const bool inSong = s.has_value();
    // Done only when the memo gains or loses a song; a rename skips this and just refreshes the
    // texts below.
    if (inSong != m_inSong) {
        m_inSong = inSong;
        setFocusPolicy(inSong ? Qt::TabFocus : Qt::NoFocus);
        handPointer(this, inSong);
        if (!inSong)
            m_hovering = false;
    }
    mark(inSong);
    setToolTip(inSong ? QStringLiteral("Open ") + s->second : QString());
    setAccessibleName(inSong ? QStringLiteral("Open the song ") + s->second : m_look.loose);
    // sizeHint() measures the shown text, so the layout has to ask again after a rename.
    updateGeometry();
    update();
}

void SongLink::open()
{
    // Looked up afresh, so a memo that has left its song opens nothing and isn't counted.
    const auto s = song();
    if (!s)
        return;
    ++g_openCount;
    m_model.openSong(s->first, true);
}

QFont SongLink::font() const
{
    QFont f = appFont(faceFor(m_look.weight), m_look.size);
    f.setUnderline(m_hovering && m_inSong);
    return f;
}

QColor SongLink::textColour() const
{
    QColor c = Theme::ink.in(this);
    double opacity = m_look.opacity;
    if (!m_inSong)
        opacity = m_look.looseOpacity.value_or(m_look.opacity);
    else if (m_hovering)
        opacity = std::min(m_look.opacity + 0.3, 1.0);
    c.setAlphaF(float(opacity));
    return c;
}

QSize SongLink::sizeHint() const
{
    const QFontMetricsF metrics(appFont(faceFor(m_look.weight), m_look.size));
    // Rounded up because paintEvent() elides to the widget's width: a name 40.2 wide given only 40
    // would lose its end.
    return QSize(int(std::ceil(metrics.horizontalAdvance(shownText()))), int(std::ceil(metrics.height())));
}

// Zero width lets a tight layout squeeze the link, and the name is then elided.
QSize SongLink::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void SongLink::paintEvent(QPaintEvent *)
{
    const QFont shownFont = font();
    const QColor colour = textColour();
    const QString shown = shownText();
    QPainter painter(this);
    // The null characters keep the text, colour and font parts from running together into the key
    // of a different picture.
    const QString key = shown + QChar(0) + QString::number(colour.rgba()) + QChar(0) + shownFont.key();
    m_picture.paint(painter, this, key, [&](QPainter &p) {
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(shownFont);
        p.setPen(colour);
        const QString text = QFontMetricsF(p.font()).elidedText(shown, Qt::ElideRight, width());
        p.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter, text);
    });
}

// The press is handled here, not by the button's own click, so a press that travels 6 points
// or more opens nothing.
void SongLink::mousePressEvent(QMouseEvent *event)
{
    // Ignoring the press lets Qt offer it to the parent widget, so a loose word doesn't block what
    // it lies on.
    if (!m_inSong || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    g_innerPressTaken = true;
    m_pressAt = event->position();
    setDown(true);
    event->accept();
}

void SongLink::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressAt)
        g_innerPressTaken = true;
    event->accept();
}

void SongLink::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressAt) {
        event->ignore();
        return;
    }
    g_innerPressTaken = true;
    const QPointF moved = event->position() - *m_pressAt;
    m_pressAt.reset();
    setDown(false);
    event->accept();
    // Each axis is compared on its own, between the press and release points: (5, 5) opens the
    // song, (6, 0) doesn't. The press state is already cleared when open() hands control to the
    // model.
    if (std::abs(moved.x()) < kPressSlop && std::abs(moved.y()) < kPressSlop)
        open();
}

} // namespace vellory
