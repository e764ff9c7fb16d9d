#pragma once
// The capsule in the top bar that tells the user the app is still listening in the
// background: a ring and "Listening 139 of 245", or a check and "All in" once every memo
// was heard. A click goes Home. The bar picks the whole line, the numbers or the ring alone.
#include "analysis/listening/listen_progress.h"
#include "ui/design/controls/plain_whole_button.h"

#include <QObject>
#include <optional>

namespace vellory {

class AppModel;
class RingLayer;

// "Listening 139 of 245" and "139 of 245" (done held at total).
QString listeningPillLine(int done, int total);
QString listeningPillShortLine(int done, int total);
// The examples of the texts hold.
bool listeningPillTextsSelfCheck();
// Whether the pill shows for a progress: not while idle, nor while the run is held back;
// after a run it stays ("All in").
bool listeningPillShows(const ListenProgress &progress, bool paused);

// A progress the self-checks make the pill show, whatever the Listener says.
class PillForTest : public QObject
{
    Q_OBJECT
public:
    static PillForTest &shared();
    const std::optional<ListenProgress> &progress() const { return m_progress; }
    void set(const std::optional<ListenProgress> &progress);
    Q_SIGNAL void changed();

private:
    PillForTest() = default;
    std::optional<ListenProgress> m_progress;
};

class ListeningPill : public PlainWholeButton
{
    Q_OBJECT
public:
    enum class Size { full, shortPill, ring };
    explicit ListeningPill(AppModel &model, QWidget *parent = nullptr);

    void setSize(Size size);
    Size size() const { return m_size; }
    // Whether it shows now, and what: the line (also its accessible name) and the text drawn.
    bool shown() const { return m_shown; }
    bool done() const { return m_done; }
    QString line() const;
    QString shownText() const;
    static QString stillListeningHint();
    void refresh();
    // The progress ring, which slides to each new fraction; hidden once the check shows.
    RingLayer *ring() const { return m_ring; }

    QSize sizeHint() const override;

signals:
    // It came to show or to go (the bar fades it).
    void shownChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ListenProgress progressNow() const;
    QRectF pillRect() const;
    QRectF ringRect() const;

    AppModel &m_model;
    Size m_size = Size::full;
    bool m_shown = false;
    bool m_done = false;
    bool m_hovering = false;
    ListenProgress m_progress;
    RingLayer *m_ring;
};

} // namespace vellory
