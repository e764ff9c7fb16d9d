#pragma once
// The small cards of the Home page: the still-building card while the library is listened
// to, the "Listening" pill, the waiting-to-sort card above an empty page and the empty card.
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

namespace vellory {

class AppModel;
class BrandButton;
class BuildRing;
class BuildText;
class HomeText;
class TabularText;

// "Still building: 60 of 120" with the ring, what is happening now and two buttons; takes no
// room unless a quick or heavy pass runs.
class StillBuildingCard : public QWidget
{
    Q_OBJECT
public:
    StillBuildingCard(AppModel &model, std::function<void()> startTour, QWidget *parent = nullptr);
    void refresh();
    QString title() const;
    // The welcome-back line while a resumed build greets, else what the listening does now.
    QString nowText() const;
    BuildText *nowLine() const { return m_now; }
    BrandButton *watchButton() const { return m_watch; }
    BrandButton *whatButton() const { return m_what; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppModel &m_model;
    BuildRing *m_ring;
    TabularText *m_title;
    HomeText *m_welcome;
    BuildText *m_now;
    QString m_lastNow;
    BrandButton *m_watch;
    BrandButton *m_what;
};

// The pill with a pulsing dot and "Listening".
class ListeningState : public QWidget
{
    Q_OBJECT
public:
    explicit ListeningState(QWidget *parent = nullptr);
    double dotOpacity() const { return m_dot; }
    bool pulsing() const { return m_pulse.state() == QAbstractAnimation::Running; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    double m_dot = 1;
    QVariantAnimation m_pulse;
};

// "Nothing sorted yet." with how many memos wait and "Sort them into songs".
class WaitingToSortCard : public QWidget
{
    Q_OBJECT
public:
    WaitingToSortCard(AppModel &model, std::function<QString(qint64)> waitingText, QWidget *parent = nullptr);
    void refresh();
    QString line() const;
    BrandButton *sortButton() const { return m_sort; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppModel &m_model;
    std::function<QString(qint64)> m_waitingText;
    HomeText *m_line;
    BrandButton *m_sort;
};

// "No memos yet." with "Import".
class HomeEmptyCard : public QWidget
{
    Q_OBJECT
public:
    explicit HomeEmptyCard(AppModel &model, QWidget *parent = nullptr);
    BrandButton *importButton() const { return m_import; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BrandButton *m_import;
};

} // namespace vellory
