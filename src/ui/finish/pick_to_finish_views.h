#pragma once
// The one-time card that asks which song to finish first, and the strip the picked song's
// page shows under its header with "Help me finish" and "Find my best takes".
#include <QColor>
#include <QList>
#include <QUuid>
#include <QWidget>
#include <functional>

class QLabel;

namespace vellory {

class BrandButton;
class PixelHeading;
class PlainWholeButton;

struct PickRow
{
    QUuid id;
    QString name;
    double fraction = 0;
    QString needs;
    QColor colour;
};

class PickToFinishCard : public QWidget
{
    Q_OBJECT
public:
    // At most the first three rows are shown. `pick` takes a row's song; `close` is
    // "Not now" and Esc.
    PickToFinishCard(const QList<PickRow> &rows, std::function<void(const QUuid &)> pick, std::function<void()> close,
                     QWidget *parent = nullptr);
    QList<PlainWholeButton *> rowButtons() const { return m_rows; }
    BrandButton *notNowButton() const { return m_notNow; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();

    QList<PickRow> m_shownRows;
    std::function<void(const QUuid &)> m_pick;
    QList<PlainWholeButton *> m_rows;
    QList<PixelHeading *> m_headingParts;
    QColor m_headingColour;
    BrandButton *m_notNow = nullptr;
    std::function<void()> m_close;
};

class FinishStrip : public QWidget
{
    Q_OBJECT
public:
    struct Actions
    {
        std::function<void()> helpMeFinish;
        std::function<void()> findBestTakes;
        std::function<void()> close;
    };
    // `line` is finishStripLine of the song's name and its needs line.
    FinishStrip(const QString &line, Actions actions, QWidget *parent = nullptr);
    void setLine(const QString &line);
    QString line() const;
    BrandButton *helpButton() const { return m_help; }
    BrandButton *takesButton() const { return m_takes; }
    PlainWholeButton *closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_line;
    BrandButton *m_help;
    BrandButton *m_takes;
    PlainWholeButton *m_close;
};

} // namespace vellory
