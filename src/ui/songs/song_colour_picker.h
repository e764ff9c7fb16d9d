#pragma once
// One song's row of eight colour swatches: a click picks that colour, a click on the picked
// one takes the pick off so the song shows its automatic colour again. It keeps nothing: the
// pick is read from the model each time it changes.
#include "songs/song_colour.h"
#include "ui/design/controls/plain_whole_button.h"

#include <QList>
#include <QUuid>
#include <QWidget>
#include <optional>

namespace vellory {

class SongsModel;
class SongsPageModel;

class SongColourSwatch : public PlainWholeButton
{
    Q_OBJECT
public:
    SongColourSwatch(SongColour colour, QWidget *parent = nullptr);
    SongColour colour() const { return m_colour; }
    bool picked() const { return m_picked; }
    // "Take the colour off" on the picked swatch, else "Make this song teal".
    void setPicked(bool picked);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    SongColour m_colour;
    bool m_picked = false;
};

class SongColourPicker : public QWidget
{
    Q_OBJECT
public:
    // Follows the Songs page area (picks and previews) and the songs (names a kept pick is
    // found again by).
    SongColourPicker(SongsPageModel &page, const SongsModel &songs, const QUuid &songID, QWidget *parent = nullptr);
    const QList<SongColourSwatch *> &swatches() const { return m_swatches; }

private:
    void follow();

    SongsPageModel &m_page;
    QUuid m_songID;
    QList<SongColourSwatch *> m_swatches;
};

} // namespace vellory
