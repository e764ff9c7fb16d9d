#pragma once
// One saved demo on a song's shelf: play and pause, click to open, drag out as one WAV, and
// Rename, Export demo and Delete on a right click. The host wires the signals to the app
// model and tells the card when its demo plays.
#include "study/marks_file.h"
#include "ui/menus/brand_menu_item.h"

#include <QRectF>
#include <QVariantAnimation>
#include <QWidget>
#include <memory>

class QBoxLayout;
class QLabel;

class QPainter;

namespace vellory {

class DemoNameEditor;
class DemoStrip;
class TabularText;
class PlayButton;
class PointerHover;

class DemoCard : public QWidget
{
    Q_OBJECT
public:
    explicit DemoCard(const Demo &demo, QWidget *parent = nullptr);
    ~DemoCard() override;

    void setDemo(const Demo &demo);
    const Demo &demo() const { return m_demo; }
    // The demo player is on this demo and playing.
    void setPlaying(bool playing);
    bool playing() const { return m_playing; }
    // "1:23": the expected length.
    QString lengthText() const;

    void startRenaming();
    bool renaming() const;
    // The right-click rows, built afresh at every right click.
    BrandMenuItems menuItems();
    QRect playButtonRect() const;

    // The pointer is over the card: it rises 2 × s over a shadow 5 × s deep.
    bool hovering() const { return m_hovering; }
    // How far the face is raised now, in pixels.
    double rise() const { return m_rise; }
    // Where the face rests (the shadow stays here), and where it is drawn now.
    QRectF restingFaceRect() const;
    QRectF faceRect() const { return restingFaceRect().translated(0, -m_rise); }
    // Jumps a running rise to its end (still pictures, tests).
    void finishMotion();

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

private:
    void updateTexts();
    void setHovering(bool hovering);
    void placeFace();

    Demo m_demo;
    bool m_playing = false;
    bool m_dragged = false;
    std::optional<QPoint> m_pressedAt;
    PlayButton *m_play = nullptr;
    std::unique_ptr<DemoNameEditor> m_name;
    TabularText *m_length = nullptr;
    DemoStrip *m_strip = nullptr;
    QBoxLayout *m_column = nullptr;
    QBoxLayout *m_row = nullptr;
    PointerHover *m_hover = nullptr;
    bool m_hovering = false;
    double m_rise = 0;
    QVariantAnimation m_riseMove;
};

// The card's paper: hard shadow, rounded face and ink edge, shared by the demo's panels.
// Gives the face's rectangle.
QRectF paintDemoPaper(QPainter &painter, QWidget *widget);
// The same with the shadow `depth` deep under `resting` and the face raised by `rise`.
QRectF paintDemoPaper(QPainter &painter, QWidget *widget, const QRectF &resting, double depth, double rise);

} // namespace vellory
