#pragma once
// The tile that stands for one song: its colour (gold when finished) with the overview of its
// best take, its name, the count line, a new-memo dot, how close it is to done and its sound
// mix. A click or Return opens the song; Space, or the play button that shows under the
// pointer, plays its best take; a right click opens the song's menu. Every value is read from
// the app model at each refresh; the card keeps only hover, focus and its shine.
#include "library/memo.h"
#include "songs/song_colour.h"
#include "ui/design/art/kept_picture.h"
#include "ui/songs/gold_look.h"
#include "ui/songs/song_view_host.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>
#include <tuple>

class QPainter;
class QVariantAnimation;

namespace vellory {

class AppModel;
class CoverWaveform;
class NewDot;
class PlayButton;
class SongProgressBar;
class SoundMixBar;

// How many times each song's card has shone for turning gold since launch (the
// self-checks read and clear it).
QHash<QUuid, int> &cardShineCounts();

class SongCard : public QWidget
{
    Q_OBJECT
public:
    SongCard(AppModel &model, const QUuid &songID, SongViewHost &host, QWidget *parent = nullptr);
    ~SongCard() override;

    const QUuid &songID() const { return m_songID; }
    // The card's own rounded rectangle within the widget (it leaves room for shadow and glow).
    QRectF cardRect() const;
    QRectF coverRect() const;
    // Room kept around the card on each side, at scale `s`.
    static double outerMargin(double s);
    static double cardHeight(double s) { return 264 * s; }

    // What the card shows now (tests and the self-checks read them).
    QString shownName() const;
    QString countLine() const { return m_countLine; }
    QString needsLine() const { return m_needs; }
    bool finished() const { return m_finished; }
    // The glow behind a finished card as it is painted now; none on a card without one.
    std::optional<GoldGlowReading> glowReading() const;
    bool hovered() const { return m_hovered; }
    bool showsControls() const;
    std::optional<Memo> bestTake() const { return m_bestTake; }
    PlayButton *playButton() const { return m_play; }
    CoverWaveform *waveform() const { return m_wave; }
    int hoverShines() const { return m_hoverShines; }
    void playBestTake();
    void openSong();

    // Reads everything again from the model (after a change of the model: once per turn).
    void refresh();
    // Makes this card stand for another song (a grid reuses the cards of rows scrolled away):
    // what it showed of the old song goes, its drop target follows the new one.
    void rebind(const QUuid &songID);
    void refreshSoon();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // The glow's blur at scale `s`: painted and read alike.
    static double glowBlur(double s) { return 7 * s; }
    // Hovered: the pointer is over the card, or a film pretends it is.
    void followHover();
    void setHovered(bool hovered);
    void place();
    // The play button comes with the controls and goes with them, fading.
    void followPlayButton();
    void requestWaveform();
    void startShine();
    void takeDrops();
    QRectF restingRect() const;
    void paintFace(QPainter &painter, bool dark, double s);
    // What every card of one colour and size shares: its shape, cover and outlines.
    void paintFrame(QPainter &painter, bool dark, double s);
    QString restingKey(bool dark, double s) const;
    QString faceKey(bool dark, double s) const;
    // `picture` drawn again by `draw` only when `wanted` differs from the key it was drawn for.
    const QPixmap &cachedPicture(QPixmap &picture, QString &key, const QString &wanted,
                                 const std::function<void(QPainter &)> &draw);

    AppModel &m_model;
    QUuid m_songID;
    SongViewHost &m_host;

    QString m_name;
    QString m_countLine;
    QString m_needs;
    bool m_finished = false;
    bool m_celebrating = false;
    bool m_hasNew = false;
    double m_fraction = 0;
    std::optional<Memo> m_bestTake;
    std::optional<QString> m_askedWaveformFor;

    bool m_pointerOver = false;
    bool m_hovered = false;
    bool m_pressed = false;
    double m_lift = 0;
    int m_hoverShines = 0;
    double m_shine = -1; // the pass under way, 0 to 1; below 0 when none
    bool m_holdingBreath = false;
    // The finish area's breath (a card kept past its model lets it go untouched).
    QPointer<GoldBreath> m_breath;
    bool m_refreshQueued = false;
    QString m_wrapKey;
    QStringList m_nameLines;
    QStringList m_needsLines;
    SongColour m_colour = SongColour::blue;

    CoverWaveform *m_wave;
    QWidget *m_playHolder; // what fades as the button comes and goes
    PlayButton *m_play;
    NewDot *m_newDot;
    SongProgressBar *m_progress;
    SoundMixBar *m_mix;
    QVariantAnimation *m_liftMotion;
    QVariantAnimation *m_shineMotion;
    QVariantAnimation *m_playMotion;
    double m_playShown = 0;      // the play button's fade, 0 gone to 1 whole
    bool m_controlsShown = false; // whether the controls showed at the last look
    QList<QPointer<QObject>> m_dropParts; // what the drop hook hung on the card
    // The card's face, drawn once per change of what it shows.
    QPixmap m_facePicture;
    QString m_faceKey;
    SplitPicture m_face; // the face with its opaque middle kept apart, copied rather than blended
    // The resting key's inputs and the key made of them, kept: paints are frequent.
    mutable QString m_restingKey;
    mutable std::tuple<int, int, double, double, bool> m_restingInputs{-1, -1, 0, 0, false};
};

// The card's accessibility line: name, count line, then "finished" or the needs line.
QString songCardAccessibleText(const QString &name, const QString &countLine, bool finished, const QString &needs);

} // namespace vellory
