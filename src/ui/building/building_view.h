#pragma once
// The building screen: how far the first full listen (or a watched build) has come, told
// with a heading, a ring and the time left, what is done now with a way to skip it, the
// steps, the memo wall and the counters, and the controls to finish later, stop, go back
// Home or, once everything is in, see the result. Redraws once a second and on every change
// of the model.
#include "model/firstrun/building_figures.h"
#include "model/firstrun/first_run_model.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QHBoxLayout;

namespace vellory {

class AppModel;
class BrandButton;
class BuildRing;
class BuildText;
class BumpCounter;
class MemoWall;
class PixelHeading;
class QuietLink;
class StepRow;

class BuildingView : public QWidget, private BuildingScreen
{
    Q_OBJECT
public:
    explicit BuildingView(AppModel *model, QWidget *parent = nullptr);
    ~BuildingView() override;

    // Works every figure out again and shows it.
    void refresh();
    // The system uptime when a building screen last came on screen (read by the self-checks).
    static std::optional<double> &shownAtUptime();
    // Called each time a building screen comes on screen, right after its first frame is
    // drawn; set by the self-checks that record what its first frames show.
    static std::function<void(AppModel &)> &onAppear();

    const BuildingFigures &figures() const { return m_figures; }
    PixelHeading *heading() const { return m_heading; }
    BuildRing *ring() const { return m_ring; }
    BuildText *timeLine() const { return m_time; }
    BuildText *nowLine() const { return m_now; }
    BuildText *welcomeLine() const { return m_welcome; }
    QuietLink *skipLink() const { return m_skip; }
    MemoWall *wall() const { return m_wall; }
    const QList<StepRow *> &steps() const { return m_steps; }
    const QList<BumpCounter *> &counters() const { return m_counters; }
    QWidget *leavePanel() const { return m_leave; }
    BrandButton *showMeButton() const { return m_showMe; }
    BrandButton *cancelButton() const { return m_cancel; }
    BrandButton *finishLaterButton() const { return m_finishLater; }
    BrandButton *backHomeButton() const { return m_backHome; }
    int ticks() const { return m_ticks; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void tick();
    void rebuildSteps(bool splits);
    void returnPressed();
    bool willShow() const override;

    QPointer<AppModel> m_model;
    BuildingFigures m_figures;
    std::optional<double> m_startedAt;
    bool m_appearPending = false; // shown, its first frame not drawn yet
    PixelHeading *m_heading;
    BuildRing *m_ring;
    BuildText *m_time;
    BuildText *m_welcome;
    QWidget *m_nowRow;
    BuildText *m_now;
    QuietLink *m_skip;
    QWidget *m_skipHolder = nullptr;
    QWidget *m_stepsBox;
    QList<StepRow *> m_steps;
    std::optional<bool> m_stepsSplit;
    MemoWall *m_wall;
    QList<BumpCounter *> m_counters;
    QWidget *m_reassure;
    BuildText *m_coffee;
    BuildText *m_useMachine;
    QWidget *m_controls;
    BrandButton *m_showMe;
    BrandButton *m_finishLater;
    BrandButton *m_cancel;
    BrandButton *m_backHome;
    QWidget *m_leave;
    BuildText *m_leaveText;
    BrandButton *m_keepGoing;
    BrandButton *m_closeForNow;
    QString m_lastNow;
    bool m_wasDone = false; // as the last drawing found it
    quint64 m_timer = 0;
    int m_ticks = 0;
};

} // namespace vellory
