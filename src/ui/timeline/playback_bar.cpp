/*
 * Builds the bar's row once in the constructor, then brings it up to date in follow(), which runs
 * at the constructor's end and again on each connected change of the model, the waveforms, the
 * settings or the player. follow() asks for the playing memo, hides the row when there is none,
 * and otherwise passes fresh state to the title, song link, track, stem chips and readout. Clicks
 * go the other way: they call the model or the player, and the bar waits for the next change
 * signal to show the result. m_memoID holds the memo of the last finished run, so what belongs to
 * one memo is made or loaded again only when it differs.
 */
#include "ui/timeline/playback_bar.h"

#include "model/app_model.h"
#include "model/listening/listening_model.h"
#include "model/relations/relations_model.h"
#include "model/owned_player.h"
#include "model/study/study_actions.h"
#include "model/takes/goodbits_model.h"
#include "playback/player.h"
#include "playback/waveform_overview.h"
#include "platform/desktop_settings.h"
#include "ui/design/motion/motion.h"
#include "ui/design/art/symbol_image.h"
#include "ui/design/controls/plain_control.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/design/controls/tabular_text.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/ink_colour.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/goodbits/good_bits_section.h"
#include "ui/memo/memo_title.h"
#include "ui/newmemos/new_memo_marks.h"
#include "ui/playback/waveform_track.h"
#include "ui/songs/song_link.h"
#include "ui/timeline/bar_controls.h"
#include "model/playing/playing_model.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

namespace {

// Rounds to whole pixels, halves away from zero: 30 points at a scale of 1.25 make 37.5 and so 38.
int barPixels(double points) { return int(std::lround(points * interfaceScale())); }

// Measuring and painting both take the font from here; with two different fonts sizeHint() would
// no longer fit the drawn text.
QFont barTimeFont() { return appFont(Face::instrumentSansSemiBold, 13 * interfaceScale()); }

// Two arrows out to the corners: "see it big".
void registerExpandSymbol()
{
    const QString name = QStringLiteral("arrow.up.left.and.arrow.down.right");
    // Each bar's constructor comes through here, so a second bar finds the name taken and leaves
    // the first drawing in place.
    if (hasSymbol(name))
        return;
    registerSymbol(name, [](QPainter &p, const QRectF &b, const QColor &c) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        const double w = b.width();
        p.setPen(QPen(c, 0.13 * w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // All offsets are shares of the width, so the box is taken to be square. In a box 100 wide
        // the shafts run from 15,15 to 45,45 and from 85,85 to 55,55, with a gap between them, and
        // the inset of 15 keeps the round caps of the 13 wide pen inside.
        const QPointF a = b.topLeft() + QPointF(0.15 * w, 0.15 * w);
        const QPointF z = b.bottomRight() - QPointF(0.15 * w, 0.15 * w);
        p.drawLine(a, a + QPointF(0.3 * w, 0.3 * w));
        p.drawLine(z, z - QPointF(0.3 * w, 0.3 * w));
        p.drawPolyline(QPolygonF{a + QPointF(0, 0.3 * w), a, a + QPointF(0.3 * w, 0)});
        p.drawPolyline(QPolygonF{z - QPointF(0, 0.3 * w), z, z - QPointF(0.3 * w, 0)});
        p.restore();
    });
}

// The time, a faint slash and the length, in the accent; one element for assistive tools.
class BarTimeReadout : public QWidget
{
public:
    // Keeps a reference to the bar's own m_readout, not a copy, so whoever assigns a new readout
    // must call changed() afterwards.
    explicit BarTimeReadout(const BarReadout &readout, QWidget *parent) : QWidget(parent), m_readout(readout)
    {
        setObjectName(QStringLiteral("BarTimeReadout"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(barTimeFont());
        const double gap = 4 * interfaceScale();
        // Digits of equal width, so the readout keeps its width and place as the time runs.
        const double width = tabularAdvance(metrics, m_readout.time) + tabularAdvance(metrics, QStringLiteral("/"))
                             + tabularAdvance(metrics, m_readout.length) + 2 * gap;
        // Rounded up, so that a fraction of a pixel does not cut off the last digit.
        return QSize(int(std::ceil(width)), int(std::ceil(metrics.height())));
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The size is fixed anew because the text can grow, as from 9:59 to 10:00, and the row then
    // has to make room for it.
    void changed()
    {
        setAccessibleName(m_readout.spoken);
        setFixedSize(sizeHint());
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QFont font = barTimeFont();
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        const double gap = 4 * interfaceScale();
        const QColor accent = Tint::shared().accentColour().in(this);
        double x = 0;
        // Draws one piece at x and moves x on. The widths and gaps add up as in sizeHint(), so the
        // two must change together. The extra pixel gives the text room for rounding and is not
        // counted in x.
        const auto put = [&](const QString &text, const QColor &colour) {
            painter.setPen(colour);
            const double width = tabularAdvance(metrics, text);
            drawTabularIn(painter, QRectF(x, 0, width + 1, height()), Qt::AlignLeft, text);
            x += width + gap;
        };
        put(m_readout.time, accent);
        put(QStringLiteral("/"), inkColour(0.4).in(this));
        put(m_readout.length, accent);
    }

private:
    const BarReadout &m_readout;
};

// The 30 s square that opens the memo screen.
class BarExpandButton : public PlainWholeButton
{
public:
    BarExpandButton(std::function<void()> action, QWidget *parent) : PlainWholeButton(parent)
    {
        setObjectName(QStringLiteral("BarExpandButton"));
        // The focus ring's radius is the same 8 points as the corner drawn in paintEvent(); change
        // them together.
        setUpPlainControl(this, {.help = QStringLiteral("See the whole memo big"), .ringRadius = 8, .action = std::move(action)});
        setAccessibleName(QStringLiteral("Expand"));
        setFixedSize(barPixels(30), barPixels(30));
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
        painter.setBrush(Theme::buttonFill.in(this));
        painter.drawPath(continuousRoundedRect(face, 8 * s));
        strokeInside(painter, face, 8 * s, 1.5 * s, Theme::ink.in(this));
        // The 13-point glyph sits in the middle of the 30-point face, with 8.5 points free on each
        // side.
        const double g = 13 * s;
        paintSymbol(painter, QStringLiteral("arrow.up.left.and.arrow.down.right"),
                    QRectF(face.center() - QPointF(g / 2, g / 2), QSizeF(g, g)), Theme::ink.in(this));
    }
};

QString barClock(double seconds) { return GoodBitsSection::clockText(seconds); }

} // namespace

// Without a length the dash stands in the spoken text too: 65 seconds give "1:05", "–" and "1:05
// of –".
BarReadout barReadout(double time, std::optional<double> length)
{
    BarReadout out;
    out.time = barClock(time);
    out.length = length ? barClock(*length) : QString(QChar(0x2013));
    out.spoken = out.time + QStringLiteral(" of ") + out.length;
    return out;
}

PlaybackBar::PlaybackBar(AppModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    // The expand button paints its symbol by name, so the name has to be registered before the
    // first paint.
    registerExpandSymbol();
    setObjectName(QStringLiteral("PlaybackBar"));
    // Qt no longer clears the background for the bar, so paintEvent() has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The row's widgets are made with the bar as parent, but adding them to m_row moves them into
    // m_face, which carries that layout. Moving or hiding m_face therefore moves or hides the
    // whole row.
    m_face = new QWidget(this);
    m_face->setObjectName(QStringLiteral("PlaybackBarFace"));
    m_row = new QHBoxLayout(m_face);
    m_play = new BarPlayButton(false, QString(), [this] { m_model.playing().togglePlay(); }, this);
    m_row->addWidget(m_play);

    m_titleColumn = new QWidget(this);
    auto *column = new QVBoxLayout(m_titleColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    auto *titleLine = new QHBoxLayout;
    titleLine->setContentsMargins(0, 0, 0, 0);
    titleLine->setSpacing(barPixels(6));
    m_titleLine = titleLine;
    m_pill = new NewMemoPill(m_titleColumn);
    filmMark(m_pill, "new:bar");
    titleLine->addWidget(m_pill, 0);
    titleLine->addStretch(1);
    column->addLayout(titleLine);
    m_songSlot = new QWidget(m_titleColumn);
    auto *songLine = new QHBoxLayout(m_songSlot);
    songLine->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_songSlot);
    column->addStretch(1);
    m_row->addWidget(m_titleColumn, 0);

    m_track = new WaveformTrack(48, this);
    m_track->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_track, &WaveformTrack::togglePlay, this, [this] { m_model.playing().togglePlay(); });
    connect(m_track, &WaveformTrack::seekToFraction, this, [this](double f) { m_model.playing().seekPlaying(f); });
    connect(m_track, &WaveformTrack::skipBy, this, [this](double by) {
        PlayerSeam &player = m_model.player();
        const auto memo = m_model.playing().playingMemo();
        // Without a known length only the start holds the seek back. In a memo of 60 seconds a
        // skip of +5 from 58 seeks to 60, and one of -5 from 3 seeks to 0.
        const double limit = memo && memo->duration ? *memo->duration : std::numeric_limits<double>::infinity();
        player.seek(std::clamp(player.currentTime() + by, 0.0, limit));
    });
    // A diamond plays its good bit; its menu says it is not one.
    connect(m_track, &WaveformTrack::playGoodBit, this, [this](int index) {
        const auto memo = m_model.playing().playingMemo();
        if (!memo)
            return;
        // The list is read again at the click, as it may have become shorter since the track got
        // its diamonds; an index past its end does nothing.
        const std::vector<GoodBit> bits = m_model.goodBitsModel().goodBits(*memo);
        if (index < int(bits.size()))
            m_model.playing().play(*memo, bits[size_t(index)].start);
    });
    connect(m_track, &WaveformTrack::dismissGoodBit, this, [this](int index) {
        const auto memo = m_model.playing().playingMemo();
        if (!memo)
            return;
        // The index counts in the list that follow() turned into the track's diamonds, so the bit
        // itself is looked up here before it is removed.
        const std::vector<GoodBit> bits = m_model.goodBitsModel().goodBits(*memo);
        if (index < int(bits.size()))
            m_model.relations().removeMoment(bits[size_t(index)], *memo);
    });
    m_row->addWidget(m_track, 1);

    // m_readout is still empty at this point; the follow() below fills it and gives the widget its
    // first real size.
    m_time = new BarTimeReadout(m_readout, this);
    m_row->addWidget(m_time, 0);
    m_expand = new BarExpandButton([this] { m_model.setShowingBigPlayer(true); }, this);
    m_row->addWidget(m_expand, 0);

    connect(&m_model, &AppModel::changed, this, &PlaybackBar::follow);
    connect(&m_model, &AppModel::loadedMemoChanged, this, &PlaybackBar::follow);
    connect(&m_model.waveforms(), &WaveformOverviews::waveformsChanged, this, &PlaybackBar::follow);
    connect(&m_model.study().chapterSetting(), &ChapterSetting::onChanged, this, &PlaybackBar::follow);
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, &PlaybackBar::follow);
    // The loading shimmer stands still once the desktop asks for less motion.
    connect(&DesktopSettings::shared(), &DesktopSettings::changed, this, &PlaybackBar::follow);
    // Has to come last, as it uses the row, the title column, the track and the time made above.
    follow();
}

PlaybackBar::~PlaybackBar() = default;

QSize PlaybackBar::sizeHint() const { return QSize(900, barPixels(84)); }

int PlaybackBar::fullHeight() const { return barPixels(84); }

// At scale 1 a rise of 0.25 makes the bar 21 pixels high out of 84, and a value past the end, such
// as 1.05, counts as 1. follow() works the height out from m_rise again, so a refresh halfway up
// does not make the bar jump.
void PlaybackBar::setRise(double rise)
{
    m_rise = std::clamp(rise, 0.0, 1.0);
    setFixedHeight(int(std::lround(fullHeight() * m_rise)));
    setWholeFade(this, m_rise);
}

void PlaybackBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The face keeps its full height whatever the bar's, so a bar halfway up shows the upper half
    // of the row, cut off at its edge, instead of a squeezed row.
    m_face->setGeometry(0, 0, width(), fullHeight());
}

// Signals and stem chips need the real Player behind the model's seam. With another kind of
// PlayerSeam m_player is null: no player signals and no chips, while follow() still reads the
// state and time through the seam.
void PlaybackBar::followPlayer()
{
    auto *owned = dynamic_cast<OwnedPlayer *>(&m_model.player());
    Player *player = owned ? &owned->real() : nullptr;
    // This runs on each follow(), so without the return the same signals would be connected again
    // every time.
    if (player == m_player)
        return;
    // m_player turns null by itself when its player is destroyed, so only a living one is
    // disconnected.
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    if (player) {
        connect(player, &Player::isPlayingChanged, this, &PlaybackBar::follow);
        connect(player, &Player::currentTimeChanged, this, &PlaybackBar::follow);
    }
    // The chips were made for the previous player and must not outlive the change; follow() makes
    // new ones if the memo has stems.
    delete m_stems;
    m_stems = nullptr;
}

void PlaybackBar::follow()
{
    // Comes first, because the stem chips further down are made for the current m_player.
    followPlayer();
    const double s = interfaceScale();
    m_row->setContentsMargins(barPixels(20), 0, barPixels(20), 0);
    m_row->setSpacing(barPixels(18));
    setFixedHeight(int(std::lround(fullHeight() * m_rise)));
    m_face->setGeometry(0, 0, width(), fullHeight());
    const std::optional<Memo> memo = m_model.playing().playingMemo();
    // Only direct children are switched, so the widgets inside the face keep their own visibility,
    // such as that of the "New" pill.
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->setVisible(memo.has_value());
    if (!memo) {
        // With the id forgotten, the next memo counts as new even if it is the same one: its song
        // link is made and its waveform asked for again.
        m_memoID.reset();
        update();
        return;
    }
    const PlayerSeam &player = m_model.player();
    m_play->setState(player.playing(), memo->title);

    // The title column keeps its width whatever the title.
    m_titleColumn->setFixedWidth(barPixels(220));
    m_titleColumn->layout()->setSpacing(barPixels(2));
    // The title and the song's link, made again for a new memo or a new scale (their sizes
    // are fixed when made).
    const bool rescaled = m_titleScale != s;
    if (!m_title || m_title->memo().id != memo->id || rescaled) {
        delete m_title;
        // The action holds its own copy of the id, as the local memo is gone by the time of a
        // click.
        const QString id = memo->id;
        m_title = new MemoTitle(*memo, 14 * s, BodyWeight::semibold, QStringLiteral("bar"),
                                [this, id] { m_model.study().showSong(id); }, m_titleColumn);
        m_titleScale = s;
        m_titleLine->insertWidget(0, m_title, 0);
    } else if (m_title->memo().title != memo->title) {
        m_title->setMemo(*memo);
    }
    const bool isNew = m_model.newMemos().unseenIDs().contains(memo->id) || m_model.playing().newlyPlayed() == memo->id;
    m_pill->setVisible(isNew);
    // m_memoID still names the memo of the last run here, which is how a change of memo shows.
    if (!m_song || m_memoID != memo->id || rescaled) {
        delete m_song;
        SongLink::Look look;
        look.size = 11 * s;
        look.weight = BodyWeight::medium;
        look.opacity = 0.6;
        look.loose = QStringLiteral("Loose");
        look.place = QStringLiteral("bar");
        m_song = new SongLink(m_model, memo->id, look, m_songSlot);
        m_songSlot->layout()->addWidget(m_song);
    }

    // The overview waveform, asked for once per memo.
    if (m_memoID != memo->id)
        m_model.loadWaveform(*memo, false);
    // A state is built from nothing on each run. While the overview is not there yet its values
    // are simply left out, and waveformsChanged brings follow() back for them.
    WaveformTrackState track;
    track.title = memo->title;
    track.duration = memo->duration;
    if (const auto found = m_model.waveforms().waveforms().constFind(memo->id);
        found != m_model.waveforms().waveforms().constEnd())
        track.values = *found;
    if (m_model.study().chapterSetting().on())
        for (const Chapter &chapter : m_model.listening().chapters(*memo))
            track.chapters.push_back({chapter.start, chapter.label});
    // The order must stay that of goodBits(), since the handlers in the constructor look up the
    // track's index in that list.
    const std::vector<GoodBit> bits = m_model.goodBitsModel().goodBits(*memo);
    for (const GoodBit &bit : bits)
        track.goodBits.emplace_back(bit.start, bit.end);
    track.hideMarkers = m_model.defaults().boolValue(QStringLiteral("hideMarkers"));
    track.reduceMotion = reduceMotion();
    track.isCurrent = true;
    track.isPlaying = player.playing();
    track.time = player.currentTime();
    m_track->setState(track);


    // The stem chips only while the memo's stems can be played.
    const bool stems = m_player && m_model.listening().hasStems(memo->id);
    if (stems && (!m_stems || rescaled)) {
        // Their sizes are fixed when made: at a new scale they are made again.
        delete m_stems;
        // stems is true only with a player, so m_player can be dereferenced here.
        m_stems = new StemToggles(*m_player, this);
        m_row->insertWidget(m_row->indexOf(m_time), m_stems, 0);
    } else if (!stems && m_stems) {
        delete m_stems;
        m_stems = nullptr;
    }
    if (m_stems)
        m_stems->show();

    // Assigned before changed() is called, as the readout widget measures and speaks this very
    // object.
    m_readout = barReadout(player.currentTime(), memo->duration);
    static_cast<BarTimeReadout *>(m_time)->changed();
    // Set only now, because the checks above compare it with the new memo.
    m_memoID = memo->id;
    update();
}


void PlaybackBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::paper.in(this));
    painter.fillRect(QRectF(0, 0, width(), 2 * interfaceScale()), Theme::ink.in(this));
}

} // namespace vellory
