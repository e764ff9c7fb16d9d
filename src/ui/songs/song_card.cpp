/*
 * Shows one song as a card that a grid can point at another song through rebind. Model signals
 * lead to refreshSoon, which gathers them into one queued refresh; refresh copies the song's state
 * into members, and place then wraps the text and sets the child widgets. Painting reads those
 * members and works in layers, from shadow through gold glow and cached face to shine, so hovering
 * and scrolling mostly copy pictures. Hover, keyboard focus and playback meet in followPlayButton.
 * A finished song also holds the shared gold breath, and a waiting celebration is taken out of the
 * finish model once shown.
 */
#include "ui/songs/song_card.h"

#include "model/app_model.h"
#include "model/arrivals/new_memos.h"
#include "model/songspage/songs_page_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/finish/finish_model.h"
#include "platform/clock.h"
#include "playback/waveform_overview.h"
#include "songs/songs_model.h"
#include "ui/design/art/cached_face.h"
#include "ui/design/art/hard_shadow.h"
#include "ui/design/controls/focus_ring.h"
#include "ui/design/controls/play_button.h"
#include "ui/design/environment/film_director.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/input_mode.h"
#include "ui/design/interaction/pointer_hover.h"
#include "ui/design/interaction/pointer_shape.h"
#include "ui/design/interaction/space_owner.h"
#include "ui/design/motion/motion.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/song_colours.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/finish/song_progress_bar.h"
#include "ui/menus/menu_entry.h"
#include "ui/newmemos/new_memo_marks.h"
#include "ui/songs/cover_waveform.h"
#include "ui/songs/gold_look.h"
#include "ui/songs/song_ink.h"
#include "ui/songs/song_menu.h"
#include "ui/songs/sound_mix_bar.h"
#include "ui/tour/tour_spots.h"
#include "model/playing/playing_model.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QTextLayout>
#include <QVariantAnimation>
#include <cmath>

namespace vellory {

namespace {
// Points at scale 1. The radius goes unscaled to the focus ring, the tour mark and the drop
// target, while painting multiplies it by the scale.
constexpr double kRadius = 14;
constexpr double kCover = 96;

// The first `maxLines` lines of `text` wrapped at `width`, the last cut short when more follow.
QStringList wrapLines(const QString &text, const QFont &font, double width, int maxLines);

// Wrapped lines are kept for every card: a grid points its cards at other songs as it scrolls,
// and a song's name is laid out once per width, not again each time a card shows it.
QStringList songCardKeptLines(const QString &text, const QFont &font, double width, int maxLines)
{
    // The null characters in the key keep its parts from running together. Past 4000 entries the
    // whole store is emptied; callers hold their own copies of the lists, so lines already on a
    // card are not affected.
    static QHash<QString, QStringList> kept;
    const QString key = text + QChar(0) + font.key() + QChar(0) + QString::number(width) + QChar(0) + QString::number(maxLines);
    if (const auto found = kept.constFind(key); found != kept.cend())
        return *found;
    if (kept.size() > 4000)
        kept.clear();
    return *kept.insert(key, wrapLines(text, font, width, maxLines));
}

QStringList wrapLines(const QString &text, const QFont &font, double width, int maxLines)
{
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The last allowed line takes the whole remaining text and lets elidedText shorten it.
        // With maxLines 2, the first line is cut where the layout breaks it and the second is
        // everything after that, with an ellipsis if it does not fit.
        if (lines.size() == maxLines - 1) {
            const QString rest = text.mid(line.textStart());
            lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}
// Screen readers hear the card as one button: its default action opens the song, a named
// action plays its best take.
const QString kPlayAction = QStringLiteral("Play the best take");

class SongCardAccessible : public QAccessibleWidget
{
public:
    explicit SongCardAccessible(SongCard *card) : QAccessibleWidget(card, QAccessible::Button) {}
    // Reporting no children keeps the play button and the bars inside the card from being met as
    // separate elements. child() has to agree with this.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QStringList actionNames() const override { return {pressAction(), kPlayAction}; }
    void doAction(const QString &name) override
    {
        auto *card = static_cast<SongCard *>(widget());
        if (name == pressAction())
            card->openSong();
        else if (name == kPlayAction)
            card->playBestTake();
    }
};

// Qt offers objects of many classes to an installed factory, and null passes them on. The name
// compared is the meta-object's, namespace included, so renaming the class or the namespace means
// changing this string too.
QAccessibleInterface *songCardAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("vellory::SongCard") && object && object->isWidgetType())
        return new SongCardAccessible(static_cast<SongCard *>(object));
    return nullptr;
}

} // namespace

// How many celebration shines have been started for each song during this run. Shines started by
// hovering are not added here.
QHash<QUuid, int> &cardShineCounts()
{
    static QHash<QUuid, int> counts;
    return counts;
}

// For a song "Harbour" with the count line "4 ideas", this reads "Harbour, 4 ideas, finished", or
// the needs line in place of the last word while the song is unfinished.
QString songCardAccessibleText(const QString &name, const QString &countLine, bool finished, const QString &needs)
{
    return name + QStringLiteral(", ") + countLine + QStringLiteral(", ") + (finished ? QStringLiteral("finished") : needs);
}

// Empty room on each side of the card inside the widget. A widget cannot paint beyond its own
// rectangle, and the hard shadow and the lift both go past the card's resting edge.
double SongCard::outerMargin(double s) { return 9 * s; }

// The order matters towards the end: refresh may hold the breath, so m_breath is set before it,
// and followHover may start a shine, which depends on the finished and celebrating flags refresh
// has read.
SongCard::SongCard(AppModel &model, const QUuid &songID, SongViewHost &host, QWidget *parent)
    : QWidget(parent), m_model(model), m_songID(songID), m_host(host),
      m_wave(new CoverWaveform({}, QColor(), this)), m_newDot(new NewDot(this)),
      m_progress(new SongProgressBar(0, false, 4, this)), m_mix(new SoundMixBar({}, 4, this)),
      m_liftMotion(new QVariantAnimation(this)), m_shineMotion(new QVariantAnimation(this)),
      m_playMotion(new QVariantAnimation(this))
{
    // A static initialiser installs the accessibility factory once, with the first card, however
    // many cards follow.
    static const bool accessible = [] {
        QAccessible::installFactory(songCardAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    const QString uuid = songKey(songID);
    filmMark(this, ("card:" + uuid).toUtf8().constData());
    filmMark(m_newDot, ("newdot:" + uuid).toUtf8().constData());
    TourSpotMark::mark(this, QStringLiteral("song:") + uuid, kRadius);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    handPointer(this, true);
    // The button keeps its own press dim: the fade is its holder's.
    m_playHolder = new QWidget(this);
    m_play = new PlayButton(false, QString(), 40 * interfaceScale(), [this] { playBestTake(); }, m_playHolder);
    // The card itself takes the keyboard focus and handles Space, so the button is left out of the
    // tab order.
    m_play->setFocusPolicy(Qt::NoFocus);
    m_playHolder->hide();
    m_wave->hide();
    m_newDot->hide();

    PointerHover::attach(this, false, [this](bool lit) {
        m_pointerOver = lit;
        followHover();
    });
    // A film pretends the pointer is over one song's card.
    connect(&FilmDirector::shared(), &FilmDirector::hoverSongChanged, this, [this] { followHover(); });
    focusRingModifier(this, kRadius);
    SpaceOwner::attach(this, [this] { return hasFocus(); });
    BrandMenuCatcher::attach(this, [this](QPointF) { return songMenuItems(m_model, m_songID); });
    takeDrops();

    m_liftMotion->setDuration(120);
    m_liftMotion->setEasingCurve(easeOut());
    // place runs on each step because the child widgets have to rise with the painted card.
    connect(m_liftMotion, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_lift = v.toDouble();
        place();
        update();
    });
    m_playMotion->setObjectName(QStringLiteral("vellory.playFade"));
    m_playMotion->setDuration(120);
    m_playMotion->setEasingCurve(easeOut());
    connect(m_playMotion, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_playShown = v.toDouble();
        // Hidden at zero, so a button that has faded out cannot be clicked.
        m_playHolder->setVisible(m_playShown > 0);
        setWholeFade(m_playHolder, m_playShown);
    });
    m_shineMotion->setDuration(900);
    m_shineMotion->setEasingCurve(easeInEaseOut());
    m_shineMotion->setStartValue(0.0);
    m_shineMotion->setEndValue(1.0);
    connect(m_shineMotion, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_shine = v.toDouble();
        update(coverRect().toAlignedRect());
    });
    // A value above 1 marks a sweep that ran to its end: paintEvent stops drawing it and hideEvent
    // does not take it for one cut short.
    connect(m_shineMotion, &QVariantAnimation::finished, this, [this] { m_shine = 2; });
    m_breath = &model.finish().goldBreath();
    // The breath is shared and keeps changing, so cards that are not gold or not on screen skip
    // the repaint.
    connect(m_breath, &GoldBreath::opacityChanged, this, [this] {
        if (m_finished && isVisible())
            update();
    });
    connect(&model, &AppModel::changed, this, &SongCard::refreshSoon);
    // The new dot follows the marks themselves, which change without the model's signal.
    connect(&model.newMemos(), &NewMemos::fileChanged, this, &SongCard::refreshSoon);
    connect(&model.waveforms(), &WaveformOverviews::waveformsChanged, this, [this](const QString &memoID) {
        if (m_bestTake && m_bestTake->id == memoID)
            refreshSoon();
    });
    connect(&model.finish(), &FinishModel::goldToShineChanged, this, &SongCard::refreshSoon);
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        updateGeometry();
        place();
    });
    connect(&InputMode::shared(), &InputMode::keyboardChanged, this, [this] { place(); });
    refresh();
    followHover();
}

void SongCard::takeDrops()
{
    // Copied by value on purpose: children() returns a reference, which would already hold the new
    // objects when the lists are compared. The difference is what the host added, kept so that
    // rebind can delete it.
    const QObjectList before = children();
    m_host.takeDrops(this, m_songID, kRadius);
    for (QObject *child : children())
        if (!before.contains(child))
            m_dropParts.append(child);
}

// Points the card at another song without building it anew. What belonged to the old song is
// cleared first, and refresh then reads the new one. With the celebrating flag down, refresh sees
// a waiting celebration as a change and starts its shine. The hold on the breath is left alone,
// since refresh takes or releases it by comparing.
void SongCard::rebind(const QUuid &songID)
{
    if (songID == m_songID)
        return;
    m_songID = songID;
    const QString uuid = songKey(songID);
    filmMark(this, ("card:" + uuid).toUtf8().constData());
    filmMark(m_newDot, ("newdot:" + uuid).toUtf8().constData());
    TourSpotMark::mark(this, QStringLiteral("song:") + uuid, kRadius);
    // The drop target names its song: hang a new one for the new song.
    for (const QPointer<QObject> &part : std::as_const(m_dropParts))
        delete part.data();
    m_dropParts.clear();
    takeDrops();
    m_shineMotion->stop();
    // Below 0 means no sweep has begun for this song, so nothing is painted and hideEvent leaves a
    // waiting celebration in place.
    m_shine = -1;
    m_celebrating = false;
    m_hoverShines = 0;
    m_askedWaveformFor.reset();
    m_wrapKey.clear();
    refresh();
}

SongCard::~SongCard()
{
    // Each hold needs its release, so a gold card that goes away gives its own back.
    if (m_holdingBreath && m_breath)
        m_breath->release();
}

QSize SongCard::sizeHint() const
{
    const double s = interfaceScale();
    const double m = outerMargin(s);
    return QSize(int(260 * s + 2 * m), int(std::ceil(cardHeight(s) + 2 * m)));
}

QSize SongCard::minimumSizeHint() const { return sizeHint(); }

// Where the card lies without its lift. The cached pictures are drawn in this position and moved
// when painted, so a lift does not force them to be redrawn.
QRectF SongCard::restingRect() const
{
    const double s = interfaceScale();
    const double m = outerMargin(s);
    return QRectF(m, m, width() - 2 * m, cardHeight(s));
}

QRectF SongCard::cardRect() const { return restingRect().translated(0, -m_lift); }

QRectF SongCard::coverRect() const
{
    const QRectF card = cardRect();
    return QRectF(card.left(), card.top(), card.width(), kCover * interfaceScale());
}

QString SongCard::shownName() const { return m_name.isEmpty() ? QStringLiteral("New song") : m_name; }

// Focus counts only while the keyboard is in use, so clicking a card does not leave its controls
// showing.
bool SongCard::showsControls() const { return m_hovered || (hasFocus() && InputMode::shared().keyboard()); }

void SongCard::refreshSoon()
{
    if (m_refreshQueued)
        return;
    // Several signals in one turn of the event loop lead to a single refresh. The flag falls
    // before refresh runs, so a signal raised during it queues another instead of being lost.
    m_refreshQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refreshQueued = false;
            refresh();
        },
        Qt::QueuedConnection);
}

void SongCard::refresh()
{
    SongsModel &songs = m_model.songs();
    m_name = songs.songName(m_songID);
    // Read before the celebration is looked at, because startShine returns at once for a song that
    // is not finished.
    m_finished = m_model.finish().isFinished(m_songID);
    const bool celebrating = m_model.finish().goldToShine().contains(m_songID);
    if (celebrating != m_celebrating) {
        m_celebrating = celebrating;
        m_hoverShines = 0;
        // A hidden card does not spend its celebration here; showEvent starts it when the card
        // appears.
        if (celebrating && isVisible())
            startShine();
    }
    m_bestTake = m_model.songsPage().bestTake(m_songID);
    m_countLine = m_model.songsPage().songCountLine(
        m_songID, [this](const QDateTime &from, const QDateTime &to) { return m_host.dayRange(from, to); });
    m_hasNew = m_model.arrivals().songHasNewMemos(m_songID);
    const FinishLine::Progress progress = m_model.finish().finishProgress(m_songID);
    m_fraction = progress.fraction();
    m_needs = m_model.songsPage().songNeedsLine(m_songID);
    m_mix->setMix(m_model.songsPage().soundMix(m_songID));
    m_progress->setFraction(m_fraction);

    m_colour = m_model.songsPage().songColour(m_songID);
    m_wave->setColour(m_finished ? goldInk() : songInkColour(m_colour));
    const auto &levels = m_model.waveforms().waveforms();
    const auto found = m_bestTake ? levels.constFind(m_bestTake->id) : levels.constEnd();
    if (found != levels.constEnd()) {
        m_wave->setLevels(*found);
        m_wave->show();
    } else {
        // Hidden rather than left as it was, since a reused card may still carry another song's
        // levels.
        m_wave->hide();
    }
    const bool playing = m_bestTake && m_model.player().currentID() == m_bestTake->id && m_model.player().playing();
    m_play->setPlaying(playing);
    if (m_bestTake)
        m_play->setTitle(m_bestTake->title);
    // Hold and release are called on a change only, which keeps them paired: refreshing a gold
    // card twice holds the breath once.
    if (m_finished != m_holdingBreath) {
        m_holdingBreath = m_finished;
        m_finished ? m_breath->hold() : m_breath->release();
        m_hoverShines = 0;
    }
    const QString uuid = songKey(m_songID);
    // An invalid QVariant removes the dynamic property, so an unfinished song carries no gold
    // mark.
    setProperty("goldMark", m_finished ? QVariant(QStringLiteral("gold:") + uuid) : QVariant());
    setAccessibleName(songCardAccessibleText(shownName(), m_countLine, m_finished, m_needs));
    setToolTip(QString());
    if (isVisible())
        requestWaveform();
    place();
    update();
}

void SongCard::requestWaveform()
{
    // Asks once per take. The id is remembered even when the levels are already there, and a new
    // best take has a different id and is asked for again.
    if (!m_bestTake || m_askedWaveformFor == m_bestTake->id)
        return;
    m_askedWaveformFor = m_bestTake->id;
    if (!m_model.waveforms().waveforms().contains(m_bestTake->id))
        m_model.loadWaveform(*m_bestTake, true);
}

// Sets the children's geometry from the lifted card and is the one place that wraps the text. The
// lines must be current before painting, because faceKey and paintFace read them from the members.
// It also calls followPlayButton, so a caller whose change affects the controls needs no more than
// place.
void SongCard::place()
{
    const double s = interfaceScale();
    const QRectF cover = coverRect();
    const QRectF card = cardRect();
    m_wave->setGeometry(cover.adjusted(12 * s, 14 * s, -12 * s, -14 * s).toRect());
    const double playSize = 40 * s;
    m_playHolder->setGeometry(QRectF(cover.right() - 8 * s - playSize, cover.bottom() - 8 * s - playSize, playSize, playSize)
                                  .toRect());
    m_play->setGeometry(m_playHolder->rect());
    followPlayButton();

    const double left = card.left() + 14 * s;
    const double textWidth = card.width() - 28 * s;
    const QFont nameFont = appFont(Face::instrumentSansBold, 18 * s);
    // Lines are wrapped here, once per change of text or width, and drawn from what is kept.
    const QString wrapKey = shownName() + QChar(0) + m_needs + QChar(0) + QString::number(textWidth) + QChar(0)
                            + QString::number(s);
    if (wrapKey != m_wrapKey) {
        m_wrapKey = wrapKey;
        m_nameLines = songCardKeptLines(shownName(), nameFont, textWidth, 2);
        m_needsLines = songCardKeptLines(m_needs, appFont(Face::instrumentSansMedium, 13 * s), textWidth, 2);
    }
    const double nameBottom = cover.bottom() + 12 * s + m_nameLines.size() * QFontMetricsF(nameFont).lineSpacing();
    const QFont countFont = appFont(Face::instrumentSansRegular, 13 * s);
    const QFontMetricsF countMetrics(countFont);
    const double countTop = nameBottom + 6 * s;
    const QSize dot = m_newDot->sizeHint();
    // Sits 6 × s after the count line. The line's width is capped at the text width because
    // paintFace shortens a longer one to that.
    m_newDot->setGeometry(QRectF(left + std::min(countMetrics.horizontalAdvance(m_countLine), textWidth) + 6 * s,
                                 countTop + (countMetrics.height() - dot.height()) / 2, dot.width(), dot.height())
                              .toRect());
    m_newDot->setVisible(m_hasNew);

    const double mixBottom = card.bottom() - 14 * s;
    m_mix->setGeometry(QRectF(left, mixBottom - 4 * s, textWidth, 4 * s).toRect());
    // Measured up from the card's bottom, with the same steps paintFace takes for the words. At s
    // = 1 with the bottom at 300, the mix bar spans 282 to 286, the needs lines start at 240 and
    // the progress bar spans 230 to 234. The 34 × s leave room for the two needs lines.
    const double needsTop = mixBottom - 4 * s - 2 * s - 6 * s - 34 * s;
    m_progress->setGeometry(QRectF(left, needsTop - 6 * s - 4 * s, textWidth, 4 * s).toRect());
    m_progress->setVisible(!m_finished);
}

void SongCard::resizeEvent(QResizeEvent *) { place(); }

std::optional<GoldGlowReading> SongCard::glowReading() const
{
    if (!m_finished)
        return std::nullopt;
    return readGoldGlow(*m_breath, glowBlur(interfaceScale()));
}

void SongCard::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    const bool dark = isDarkAppearance(this);
    const bool lifted = m_hovered && !reduceMotion();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double radius = kRadius * s;
    const QRectF card = cardRect();
    // The card itself is drawn once per change of what it shows and copied at its lift.
    const QString wantedFace = faceKey(dark, s);
    if (m_facePicture.isNull() || wantedFace != m_faceKey || m_face.whole().isNull()) {
        // Let go of the old face first, so its picture's memory is drawn over in place.
        m_face.clear();
        // If just m_face was empty, the key still matches and cachedPicture hands the picture back
        // without drawing it again.
        cachedPicture(m_facePicture, m_faceKey, wantedFace, [&](QPainter &q) { paintFace(q, dark, s); });
        // Below its rounded ends the card's face is opaque from side to side.
        m_face.set(m_facePicture, restingRect().adjusted(2 * s, radius + 2 * s, -2 * s, -(radius + 2 * s)));
    }
    // The face picture holds the card at rest; this offset raises it.
    const QPointF faceAt(0, -m_lift);
    // The shadow stays where the card rests while the card lifts.
    if (lifted) {
        paintHardShadow(p, this, restingRect(), 7 * s, radius);
    } else {
        // Every resting card of one size casts the same shadow: it is drawn once for all of them.
        struct Shadow
        {
            QPixmap whole;
            SplitPicture around; // cut around a face's opaque middle
            QRect hole;
        };
        // Held for the whole run and never torn down: pictures must not outlive the application.
        static auto &shadows = *new QHash<QString, Shadow>;
        // Holds everything the shared shadow depends on: widget size, scale, pixel ratio,
        // appearance, and the shadow's colour or its absence. Anything new that alters the shadow
        // has to be added, or cards would share a wrong picture.
        const QString key = restingKey(dark, s) + (hardShadowsHidden(this) ? QStringLiteral(" none")
                                                                          : QLatin1Char(' ') + QString::number(Theme::shadowInk.in(this).rgba()));
        auto found = shadows.find(key);
        if (found == shadows.end()) {
            // Resizing the window makes a new key for each width, so the store is emptied at 16
            // entries rather than left to grow.
            if (shadows.size() >= 16)
                shadows.clear();
            Shadow made;
            QPixmap picture;
            QString drawnFor;
            // The local picture starts out null, so cachedPicture is certain to draw here.
            made.whole = cachedPicture(picture, drawnFor, key, [&](QPainter &q) {
                paintHardShadow(q, this, restingRect(), 4 * s, radius);
            });
            found = shadows.insert(key, made);
        }
        // What lies under the face's opaque middle never shows: only the rest is drawn.
        if (m_face.coversCore(p, faceAt)) {
            if (found->hole != m_face.core() || found->around.whole().isNull()) {
                found->around.setAround(found->whole, m_face.core());
                found->hole = m_face.core();
            }
            found->around.paintAround(p, faceAt);
        } else {
            p.drawPixmap(0, 0, found->whole);
        }
    }
    // Painted before the face, so the glow shows around the card and not over it.
    if (m_finished) {
        paintGoldGlow(p, *m_breath, card, radius, glowBlur(s));
        const QString uuid = songKey(m_songID);
        const QRectF cover = coverRect();
        filmMarkPainted(this, QStringLiteral("goldglow:") + uuid, card.adjusted(-14 * s, -14 * s, 14 * s, 14 * s));
        filmMarkPainted(this, QStringLiteral("gold:") + uuid, cover);
        filmMarkPainted(this, QStringLiteral("gold:shine:") + uuid, cover);
        if (m_hovered)
            filmMarkPainted(this, QStringLiteral("gold:hovershine:") + uuid, cover);
    }
    m_face.paint(p, faceAt);
    if (m_finished && m_shine >= 0 && m_shine <= 1 && !reduceMotion()) {
        const QRectF cover = coverRect();
        p.save();
        p.setClipPath(continuousRoundedRect(card, radius));
        // Stops 2 × s above the cover's lower edge, so the light does not wash over the ink line
        // there. paintGoldShine narrows this clip further and does not replace it.
        p.setClipRect(QRectF(cover.left(), cover.top(), cover.width(), cover.height() - 2 * s), Qt::IntersectClip);
        paintGoldShine(p, cover, m_shine, s);
        p.restore();
    }
}

QString SongCard::restingKey(bool dark, double s) const
{
    // The key is asked for more than once per paint, so its text is rebuilt only when one of these
    // inputs changes.
    const std::tuple<int, int, double, double, bool> inputs{width(), height(), s, devicePixelRatioF(), dark};
    if (inputs != m_restingInputs) {
        m_restingInputs = inputs;
        m_restingKey = QString::number(width()) + QLatin1Char('x') + QString::number(height()) + QLatin1Char('@')
                       + QString::number(s) + QLatin1Char('/') + QString::number(devicePixelRatioF())
                       + (dark ? QLatin1Char('d') : QLatin1Char('l'));
    }
    return m_restingKey;
}

// Lists what paintFace draws from. The accent colour is included for gold cards alone, as it
// colours their "Finished." line. Something new on the face has to enter this key too, or the old
// picture stays on screen after a change.
QString SongCard::faceKey(bool dark, double s) const
{
    const QChar gap(0);
    return restingKey(dark, s) + gap + m_nameLines.join(gap) + gap + m_countLine + gap + m_needsLines.join(gap) + gap
           + (m_finished ? QStringLiteral("gold") + Tint::shared().accentColour().resolve(dark).name()
                         : storedText(m_colour));
}

const QPixmap &SongCard::cachedPicture(QPixmap &picture, QString &key, const QString &wanted,
                                       const std::function<void(QPainter &)> &draw)
{
    if (!picture.isNull() && key == wanted)
        return picture;
    key = wanted;
    const double ratio = devicePixelRatioF();
    // In device pixels: a widget 278 points wide at a ratio of 1.5 gets 417. Because the picture
    // carries the ratio, the callers still draw in points.
    const QSize pixels = (QSizeF(size()) * ratio).toSize().expandedTo(QSize(1, 1));
    // Drawn again in the same memory when the size holds: fresh memory costs more than drawing.
    if (picture.size() != pixels || picture.devicePixelRatio() != ratio) {
        picture = QPixmap(pixels);
        picture.setDevicePixelRatio(ratio);
    }
    // Reused memory still holds the former drawing, which would show through wherever the new one
    // leaves gaps.
    picture.fill(Qt::transparent);
    QPainter q(&picture);
    q.setRenderHint(QPainter::Antialiasing);
    q.setRenderHint(QPainter::TextAntialiasing);
    draw(q);
    return picture;
}

// Shared between cards through the key built in paintFace, so it may depend only on size, scale,
// ratio, appearance and the song's colour or gold. The outline goes on last and covers the edges
// of the fills.
void SongCard::paintFrame(QPainter &p, bool dark, double s)
{
    const double radius = kRadius * s;
    const QRectF card = restingRect();
    const QPainterPath shape = continuousRoundedRect(card, radius);
    p.fillPath(shape, Theme::paper.resolve(dark));
    p.save();
    p.setClipPath(shape);
    const QRectF cover(card.left(), card.top(), card.width(), kCover * s);
    if (m_finished)
        p.fillRect(cover, goldGradient(cover));
    else
        p.fillRect(cover, songColour(m_colour));
    const QColor ink = Theme::ink.resolve(dark);
    p.fillRect(QRectF(cover.left(), cover.bottom() - 2 * s, cover.width(), 2 * s), ink);
    p.restore();
    strokeInside(p, card, radius, 2 * s, ink);
}

void SongCard::paintFace(QPainter &p, bool dark, double s)
{
    // The frame is shared by every card of its colour; the words stand well inside its outline.
    paintCachedFace(p, this, QStringLiteral("songcard|") + restingKey(dark, s) + QLatin1Char('|')
                                 + (m_finished ? QStringLiteral("gold") : storedText(m_colour)),
                    [&](QPainter &q) { paintFrame(q, dark, s); });
    const QRectF card = restingRect();
    const QRectF cover(card.left(), card.top(), card.width(), kCover * s);
    const QColor ink = Theme::ink.resolve(dark);
    // Words are drawn clipped to the card's shape, as they always were.
    p.save();
    p.setClipPath(continuousRoundedRect(card, kRadius * s));

    const double left = card.left() + 14 * s;
    const double textWidth = card.width() - 28 * s;
    const QFont nameFont = appFont(Face::instrumentSansBold, 18 * s);
    const QFontMetricsF nameMetrics(nameFont);
    p.setFont(nameFont);
    p.setPen(ink);
    double y = cover.bottom() + 12 * s;
    // Starts 12 × s under the cover and leaves 6 × s after the name, the same steps by which place
    // finds the top of the count line for the new dot.
    for (const QString &line : std::as_const(m_nameLines)) {
        p.drawText(QPointF(left, y + nameMetrics.ascent()), line);
        y += nameMetrics.lineSpacing();
    }
    y += 6 * s;
    const QFont countFont = appFont(Face::instrumentSansRegular, 13 * s);
    const QFontMetricsF countMetrics(countFont);
    QColor faint = ink;
    faint.setAlphaF(0.7f);
    p.setFont(countFont);
    p.setPen(faint);
    p.drawText(QPointF(left, y + countMetrics.ascent()), countMetrics.elidedText(m_countLine, Qt::ElideRight, textWidth));

    const double mixTop = card.bottom() - 14 * s - 4 * s;
    if (m_finished) {
        const QFont doneFont = appFont(Face::instrumentSansBold, 13 * s);
        p.setFont(doneFont);
        p.setPen(Tint::shared().accentColour().resolve(dark));
        p.drawText(QPointF(left, mixTop - 8 * s - QFontMetricsF(doneFont).descent()), QStringLiteral("Finished."));
    } else {
        const QFont needsFont = appFont(Face::instrumentSansMedium, 13 * s);
        QColor needsInk = ink;
        needsInk.setAlphaF(0.75f);
        p.setFont(needsFont);
        p.setPen(needsInk);
        const QFontMetricsF needsMetrics(needsFont);
        // The same height place calls needsTop, reached here from the mix bar's top edge.
        double ny = mixTop - 2 * s - 6 * s - 34 * s;
        for (const QString &line : std::as_const(m_needsLines)) {
            p.drawText(QPointF(left, ny + needsMetrics.ascent()), line);
            ny += needsMetrics.lineSpacing();
        }
    }
    p.restore();
}

void SongCard::followPlayButton()
{
    // Only the controls' coming and going fades (0.12 s, easing out); the button of a take that
    // starts or stops playing under a card left alone comes and goes at once.
    const bool controls = showsControls();
    // The button shows while the controls do or while its take is playing, and not at all without
    // a take.
    const double target = m_bestTake && (controls || m_play->isPlaying()) ? 1 : 0;
    const bool fades = controls != m_controlsShown && !reduceMotion() && isVisible();
    m_controlsShown = controls;
    const bool running = m_playMotion->state() == QAbstractAnimation::Running;
    if (fades && m_playShown != target) {
        m_playMotion->stop();
        // Starts from the present level, so a pointer leaving when the button is at 0.6 fades it
        // from 0.6 to 0 without a jump.
        m_playMotion->setStartValue(m_playShown);
        m_playMotion->setEndValue(target);
        m_playMotion->start();
        return;
    }
    // The lift calls place, and so this method, on each of its steps. Without this return the
    // second call would cut the fade short and jump to its end.
    if (running && m_playMotion->endValue().toDouble() == target)
        return;
    m_playMotion->stop();
    m_playShown = target;
    m_playHolder->setVisible(target > 0);
    setWholeFade(m_playHolder, target);
}

void SongCard::followHover() { setHovered(m_pointerOver || FilmDirector::shared().hoverSong() == m_songID); }

void SongCard::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    // During a celebration the hover does not restart the sweep, which would also count it a
    // second time.
    if (hovered && m_finished && !reduceMotion() && !m_celebrating) {
        ++m_hoverShines;
        startShine();
    }
    const double target = hovered && !reduceMotion() ? 3 * interfaceScale() : 0;
    m_liftMotion->stop();
    // With reduced motion the target is 0, so a lift left over from before is dropped at once.
    if (reduceMotion()) {
        m_lift = target;
    } else {
        m_liftMotion->setStartValue(m_lift);
        m_liftMotion->setEndValue(target);
        m_liftMotion->start();
    }
    place();
    update();
}

void SongCard::startShine()
{
    if (reduceMotion() || !m_finished)
        return;
    m_shineMotion->stop();
    // Set before the first animation step, so hideEvent can tell at once that a sweep is under
    // way.
    m_shine = 0;
    m_shineMotion->start();
    if (m_celebrating) {
        ++cardShineCounts()[m_songID];
        const QUuid id = m_songID;
        AppModel *model = &m_model;
        // Runs 400 ms after the 900 ms sweep ends and takes the song off the waiting list. It
        // captures the model and the id rather than the card, which may by then show another song
        // or be gone. If hideEvent has already removed the id, nothing is written.
        Clock::shared().schedule(1300, [model, id] {
            QSet<QUuid> waiting = model->finish().goldToShine();
            if (waiting.remove(id))
                model->finish().setGoldToShine(waiting);
        }, &m_model);
    }
}

void SongCard::openSong() { m_model.openSong(m_songID, true); }

void SongCard::playBestTake()
{
    if (m_bestTake)
        m_model.playing().play(*m_bestTake);
    // Brings the button's playing state up to date at once instead of waiting for a signal.
    refresh();
}

void SongCard::keyPressEvent(QKeyEvent *event)
{
    // While the user is typing or input is blocked, Return and Space go to QWidget, which ignores
    // them and so lets them travel on to the parent. Space on a card without a take does the same.
    const bool leftAlone = m_host.typing() || m_host.inputBlocked();
    if (event->modifiers() == Qt::NoModifier && !leftAlone) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            openSong();
            return;
        }
        if (event->key() == Qt::Key_Space && m_bestTake) {
            playBestTake();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void SongCard::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ControlModifier);
    event->accept();
}

void SongCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Opens the song if the button went down here and comes up inside the widget, its empty margin
    // included. Dragging off before letting go cancels the click.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        openSong();
}

void SongCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    requestWaveform();
    // Picks up a celebration that refresh found while the card was hidden.
    if (m_celebrating)
        startShine();
}

void SongCard::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Forgetting the request lets the next showing ask again if the levels are still missing.
    m_askedWaveformFor.reset();
    // A celebration cut short by leaving the screen still counts as shown.
    if (m_celebrating && m_shine >= 0 && m_shine <= 1) {
        QSet<QUuid> waiting = m_model.finish().goldToShine();
        if (waiting.remove(m_songID))
            m_model.finish().setGoldToShine(waiting);
    }
}

void SongCard::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // place ends up asking showsControls, which reads the focus, so the play button comes and goes
    // with it.
    place();
}

void SongCard::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    place();
}

} // namespace vellory
