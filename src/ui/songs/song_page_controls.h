#pragma once
// Small controls of the song page: the pill back to the Songs grid, and the gold "Finished"
// tag by a finished song's title.
#include "ui/design/controls/back_pill.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

namespace vellory {

class AppModel;

class SongSettingsPanel;
class SongsPageModel;

// "Songs", read as "Back to Songs"; a click takes one step back from the song page.
BackPill *makeBackToSongsButton(AppModel &model, BackPill::Colour colour, QWidget *parent = nullptr);

// The round "Song info" button of a song page's heading: opens the song's detail panel at the
// side, or closes it when it already shows this song.
class SongInfoButton : public PlainWholeButton
{
    Q_OBJECT
public:
    SongInfoButton(AppModel &model, const QUuid &songID, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    AppModel &m_model;
    QUuid m_songID;
};

// The round "Song settings" (gear) button of a song page's heading: opens or closes the song's
// settings panel, which hangs below it in a popup while the shared panel switch names its
// song. It tells the Songs page area when it comes on screen and when it leaves.
class SongSettingsButton : public PlainWholeButton
{
    Q_OBJECT
public:
    SongSettingsButton(AppModel &model, const QUuid &songID, QWidget *parent = nullptr);
    ~SongSettingsButton() override;
    QSize sizeHint() const override;
    // The panel showing now, or none.
    SongSettingsPanel *panel() const;
    QWidget *popover() const { return m_popover; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void follow();
    void dismissed();
    void tellArea(bool onScreen);

    AppModel &m_model;
    QPointer<SongsPageModel> m_songsPage;
    QUuid m_songID;
    QPointer<QWidget> m_popover;
};

// "Finished" in gold ink on the gold gradient, 72 × 20 × s.
class FinishedTag : public QWidget
{
    Q_OBJECT
public:
    explicit FinishedTag(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vellory
