#pragma once
// The open offer to carry a song's new name into its memos' names: "Update N memo names to
// X?" with Not now and Update. Shown only while the offer's song still has that name.
// Main thread.
#include "ui/tidy/corner_card_motion.h"

#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace vellory {

class BrandButton;
class SongRenames;

class SongRenameCard : public QWidget
{
    Q_OBJECT
public:
    // `songName` gives a song's current name; `update` applies the offer (song, old name).
    SongRenameCard(SongRenames &renames, std::function<QString(const QUuid &)> songName,
                   std::function<void(const QUuid &, const QString &)> update, QWidget *parent = nullptr);

    // "Update 2 memo names to Blue Moon?"
    static QString question(int count, const QString &name);
    // "Apply to 1 memo", "Apply to 3 memos": the song-style button.
    static QString applyLine(int count);

    QString text() const;
    QLabel *questionLabel() const { return m_question; }
    BrandButton *notNowButton() const { return m_notNow; }
    BrandButton *updateButton() const { return m_update; }
    // Shows the card when the offer stands and the songs screen is up.
    void refresh(bool onSongsScreen);
    // The card's opacity now: a new offer comes in from clear, sliding in from the trailing
    // edge on a spring, and an offer that goes slides back out that way as it clears (a fade
    // of 0.12 s alone with motion reduced).
    double opacity() const;
    // How far right of its place the card is drawn now, in pixels.
    double slideOffset() const;
    // The length of one coming or going, in milliseconds.
    int entryMs() const { return m_motion.durationMs(); }
    // True while the card is on its way out (still shown).
    bool leaving() const { return m_motion.leaving(); }
    // Jumps a running motion to `ms` into it, or to its end (still pictures, tests).
    void seekMotion(int ms);
    void finishMotion();
    // As wide as the question on one line, at most 340 points, and as high as its lines need
    // at that width.
    QSize sizeHint() const override;

signals:
    // The card has finished going and is hidden: the corner's stack of cards is smaller.
    void gone();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int hintedWidth() const;

    SongRenames &m_renames;
    std::function<QString(const QUuid &)> m_songName;
    QLabel *m_question;
    BrandButton *m_notNow;
    BrandButton *m_update;
    bool m_onSongs = true;
    std::optional<QUuid> m_shownID;
    CornerCardMotion m_motion;
};

// A renamed song's question and the Apply button's words come out as written, and only a
// name worth remembering is kept as a former name (examples; `worthRemembering` is the rule
// judged, the app's own when none).
bool renamedSongQuestionExamplesHold(const std::function<bool(const QString &name)> &worthRemembering = {});

} // namespace vellory
