#pragma once
// "Pick up where you left off": the song's cover (its colour with its best take's waveform),
// name, status line and progress, with "Hear it as a song", "Help me finish" and "Open
// song", and a "more" button that opens the "Pick another song" menu. Reads the model at
// every refresh; keeps nothing of its own.
#include "ui/home/home_host.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

class QBoxLayout;

namespace vellory {

class AppModel;
class BrandButton;
class CoverWaveform;
class HomeText;
class PlainWholeButton;
class SongProgressBar;

// The rows of the "Pick another song" menu for the card's song.
BrandMenuItems pickAnotherSongMenu(AppModel &model, const std::optional<QUuid> &current);

class PickUpCard : public QWidget
{
    Q_OBJECT
public:
    PickUpCard(AppModel &model, const QUuid &songID, HomeHost &host, QWidget *parent = nullptr);

    const QUuid &songID() const { return m_songID; }
    void setSong(const QUuid &songID);
    void refresh();

    QString shownName() const;
    QString statusLine() const;
    BrandButton *hearButton() const { return m_hear; }
    BrandButton *helpButton() const { return m_help; }
    BrandButton *openButton() const { return m_open; }
    PlainWholeButton *moreButton() const { return m_more; }
    CoverWaveform *waveform() const { return m_wave; }
    // The actions stand one under the other (a narrow card).
    bool actionsStacked() const;
    QRect coverRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void openMoreMenu();
    // Whether the actions stand one under the other in details this wide; stood so.
    bool stacksAt(int detailsWidth) const;
    void setActionsStacked(bool stack) const;
    void placeCover();
    // Makes the card take files dropped from other apps into its song; what an earlier call
    // hung on it for another song goes first.
    void takeDrops();

    AppModel &m_model;
    QUuid m_songID;
    HomeHost &m_host;
    QWidget *m_details;
    HomeText *m_name;
    HomeText *m_line;
    SongProgressBar *m_progress;
    QBoxLayout *m_actions;
    BrandButton *m_hear;
    BrandButton *m_help;
    BrandButton *m_open;
    PlainWholeButton *m_more;
    CoverWaveform *m_wave;
    QColor m_cover;
    std::optional<QString> m_askedWaveformFor;
    QList<QPointer<QObject>> m_dropParts; // what the drop hook hung on the card
};

} // namespace vellory
