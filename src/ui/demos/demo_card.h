#pragma once
// One saved demo on a song's shelf: play and pause, click to open, drag out as one WAV, and
// Rename, Export demo and Delete on a right click. The host wires the signals to the app
// model and tells the card when its demo plays.
#include "study/marks_file.h"

#include <QRectF>
#include <QWidget>

class QLabel;
class QLineEdit;
class QMenu;

class QPainter;

namespace vellory {

class DemoStrip;

class DemoCard : public QWidget
{
    Q_OBJECT
public:
    explicit DemoCard(const Demo &demo, QWidget *parent = nullptr);

    void setDemo(const Demo &demo);
    const Demo &demo() const { return m_demo; }
    // The demo player is on this demo and playing.
    void setPlaying(bool playing);
    bool playing() const { return m_playing; }
    // "1:23": the expected length.
    QString lengthText() const;

    void startRenaming();
    bool renaming() const { return m_renaming; }
    // The right-click menu, built afresh (tests read its rows).
    QMenu *makeMenu();
    QRect playButtonRect() const;

Q_SIGNALS:
    void playToggled();
    void opened();
    void renamed(const QString &draft);
    void exportAsked();
    void deleteAsked();
    void dragStarted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void endRenaming(bool commit);
    void updateTexts();

    Demo m_demo;
    bool m_playing = false;
    bool m_renaming = false;
    bool m_dragged = false;
    std::optional<QPoint> m_pressedAt;
    QLabel *m_name = nullptr;
    QLineEdit *m_field = nullptr;
    QLabel *m_length = nullptr;
    DemoStrip *m_strip = nullptr;
};

// The card's paper: hard shadow, rounded face and ink edge, shared by the demo's panels.
// Gives the face's rectangle.
QRectF paintDemoPaper(QPainter &painter, QWidget *widget);

} // namespace vellory
