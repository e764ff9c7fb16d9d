#pragma once
// The song page's "Hear it as a song" button: starts hearing its song, or pauses and resumes
// it while that song is the one heard. Fed by two facts; a song with fewer than two parts
// that have a take cannot be heard, and the button then says how to make it possible.
#include <QAbstractButton>

namespace vellory {

class HearAsSongButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr char kLabel[] = "Hear it as a song";
    static constexpr char kCanHearHelp[] = "Play its parts in song order, each by its best take";

    explicit HearAsSongButton(QWidget *parent = nullptr);

    // `canHear`: the song has two parts with a take. `hearing`: its run is playing (not paused).
    void setState(bool canHear, bool hearing);
    bool canHear() const { return m_canHear; }
    bool hearing() const { return m_hearing; }
    // "pause.fill" while hearing, else "play.fill".
    QString glyph() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSizeF faceSize() const;
    bool m_canHear = false;
    bool m_hearing = false;
};

} // namespace vellory
