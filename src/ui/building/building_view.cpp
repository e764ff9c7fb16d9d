/*
 * Lays out the building screen once and then keeps it current through a single function, refresh,
 * which reads the models, has the figures worked out from them and hands the results to the ring,
 * step rows, wall, counters and buttons. It runs at construction, when the screen is shown, when
 * the model changes while the screen is visible, and once a second from a timer that lives only as
 * long as the screen is showing. The buttons change nothing here themselves: they call the
 * first-run model, and the next refresh shows the outcome. Showing and hiding also mark the start
 * and end of one visit, against which progress is measured.
 */
#include "ui/building/building_view.h"

#include "model/cornercards/corner_cards_model.h"

#include "analysis/listening/listener_activity.h"
#include "model/app_model.h"
#include "model/listening/listening_model.h"
#include "model/relations/relations_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/connections/connections_model.h"
#include "model/firstrun/first_run.h"
#include "model/windows/windows_model.h"
#include "platform/announce.h"
#include "platform/clock.h"
#include "platform/stem_availability.h"
#include "platform/sort_press_timeline.h"
#include "platform/uptime.h"
#include "songs/songs_model.h"
#include "ui/building/building_parts.h"
#include "ui/design/art/hard_shadow.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/controls/quiet_link.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

namespace {
double s() { return interfaceScale(); }
// Used both as the resting opacity of "Cancel" and as the target of its fade in refresh; with two
// different values the button would change its look after fading in.
constexpr double kCancelOpacity = 0.72;
int px(double design) { return int(std::lround(design * s())); }

// The layout belongs to its host, which deletes it. Margins are cleared because the style would
// otherwise add its own to the spacing asked for.
QHBoxLayout *row(QWidget *host, int spacing)
{
    auto *layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QVBoxLayout *column(QWidget *host, int spacing)
{
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The leave-for-now card: the field fill in a rounded ink outline on a hard shadow.
class LeaveCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double depth = 4 * s();
        // The face gives up 4 points on the right and at the bottom, where the shadow shows,
        // because a widget cannot paint outside its own rectangle: a card 560 wide has a face of
        // 556.
        const QRectF face = QRectF(rect()).adjusted(0, 0, -depth, -depth);
        // The shadow comes first and the outline last, so the fill covers the shadow under the
        // face and the line lies on top of the fill.
        paintHardShadow(painter, this, face, depth, 14 * s());
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::card.in(this));
        painter.drawPath(continuousRoundedRect(face, 14 * s()));
        strokeInside(painter, face, 14 * s(), 2 * s(), Theme::ink.in(this));
    }
};
} // namespace

BuildingView::BuildingView(AppModel *model, QWidget *parent)
    : QWidget(parent), m_model(model),
      m_heading(new PixelHeading(QStringLiteral("Building your library."), 34 * s())), m_ring(new BuildRing(180, 10, true)),
      m_time(new BuildText(QString(), Face::instrumentSansMedium, 14, 0.75)),
      m_welcome(new BuildText(QString(), Face::instrumentSansSemiBold, 16)), m_nowRow(new QWidget),
      m_now(new BuildText(QString(), Face::instrumentSansMedium, 16, 0.8)),
      m_skip(new QuietLink(QStringLiteral("Skip this memo"), 14 * s(),
                           QStringLiteral("Stop work on this memo and move to the next. It stays in your library "
                                          "with what's been heard so far."),
                           QuietLink::accent(), [this] {
                               // The model is looked up at the moment of the click and not
                               // captured, so a view without one ignores it.
                               if (m_model)
                                   m_model->firstRun().skipMemo();
                           })),
      m_stepsBox(new QWidget), m_wall(model ? new MemoWall(*model) : nullptr), m_reassure(new QWidget),
      m_coffee(new BuildText(QStringLiteral("Go make a coffee."), Face::instrumentSansSemiBold, 14)),
      m_useMachine(new BuildText(QStringLiteral("You can use your computer while this runs."),
                                 Face::instrumentSansRegular, 14, 0.75)),
      m_controls(new QWidget), m_showMe(new BrandButton(QStringLiteral("Show me"), BrandButton::Style::primary)),
      m_finishLater(new BrandButton(QStringLiteral("Finish later"), BrandButton::Style::secondary)),
      m_cancel(new BrandButton(QStringLiteral("Cancel"), BrandButton::Style::secondary)),
      m_backHome(new BrandButton(QStringLiteral("Back to Home"), BrandButton::Style::secondary)), m_leave(new LeaveCard),
      m_leaveText(new BuildText(QString(), Face::instrumentSansRegular, 14)),
      m_keepGoing(new BrandButton(QStringLiteral("Keep going"), BrandButton::Style::primary)),
      m_closeForNow(new BrandButton(QStringLiteral("Close for now"), BrandButton::Style::secondary))
{
    // A null model is accepted: the screen is then built without a wall, refresh and tick return
    // at once, and the buttons do nothing.
    setObjectName(QStringLiteral("BuildingView"));

    // One column at most 1000 points wide, centred in the window.
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("BuildingColumn"));
    content->setMaximumWidth(px(1000));
    // The weights of 1, 100 and 1 give the column nearly all the width until it reaches its
    // maximum; from there the two sides share the rest. At a scale of 1, a window 1400 wide leaves
    // 200 on each side.
    outer->addStretch(1);
    outer->addWidget(content, 100);
    outer->addStretch(1);
    auto *main = column(content, 0);
    // The side margins of 56 are the 112 points that MemoWall::firstWidth takes off for its first
    // guess. If only one of them changes, the wall is laid out again at another width as soon as
    // it is placed.
    main->setContentsMargins(px(56), px(30), px(56), px(24));

    m_heading->setColour(accentInk());
    markAsHeading(m_heading);
    main->addWidget(m_heading, 0, Qt::AlignLeft);
    main->addSpacing(px(22));

    // The ring column and the "now" column.
    auto *top = new QWidget;
    auto *topRow = row(top, px(36));
    auto *ringColumn = new QWidget;
    // Fixed so that a change in the time line's length does not move the "now" column beside it.
    // It leaves 10 points on each side of the 180-point ring.
    ringColumn->setFixedWidth(px(200));
    auto *ringLayout = column(ringColumn, px(10));
    ringLayout->addWidget(m_ring, 0, Qt::AlignHCenter);
    // A save trouble line in its place is wider than the column: it wraps, whole.
    m_time->setWraps(true, Qt::AlignHCenter);
    m_time->setEqualDigits(true);
    ringLayout->addWidget(m_time, 0, Qt::AlignHCenter);
    topRow->addWidget(ringColumn, 0, Qt::AlignVCenter);
    // Made with the other screens as the app starts, before the size it starts at is known
    // (on Auto, before the window has its width).
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this, ringColumn] {
        // These sizes were handed over as plain numbers already scaled, so they have to be set
        // anew. The ring listens to the same signal by itself.
        m_heading->setSize(34 * s());
        m_skip->setSize(14 * s());
        ringColumn->setFixedWidth(px(200));
    });
    auto *nowColumn = new QWidget;
    auto *nowLayout = column(nowColumn, px(14));
    // Given as a function and not as a colour, so the accent can be looked up again after it
    // changes.
    m_welcome->setColour([](const QWidget *w) { return Tint::shared().accentColour().in(w); });
    // The "now" line and the welcome-back line change by a crossfade.
    m_welcome->setFades(true);
    m_now->setFades(true);
    markAsFrequentlyUpdating(m_now);
    nowLayout->addWidget(m_welcome);
    auto *nowRowLayout = row(m_nowRow, px(12));
    // The link keeps its width; the line gives way and is shortened in the middle.
    nowRowLayout->addWidget(m_now, 0, Qt::AlignBaseline);
    // The link dims while pressed by an effect of its own: a holder of its size fades instead.
    m_skipHolder = new QWidget;
    m_skipHolder->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row(m_skipHolder, 0)->addWidget(m_skip);
    nowRowLayout->addWidget(m_skipHolder, 0, Qt::AlignBaseline);
    // Takes up the spare width, which keeps the link next to the line instead of at the far edge.
    nowRowLayout->addStretch(1);
    m_skip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_skip->setAccessibleName(QStringLiteral("Skip this memo"));
    filmMark(m_skip, "build:skip");
    nowLayout->addWidget(m_nowRow);
    // Only the empty layout is made here. The rows come from rebuildSteps, which finds this layout
    // through the box and so needs it to exist before the first refresh.
    column(m_stepsBox, px(9));
    nowLayout->addWidget(m_stepsBox);
    topRow->addWidget(nowColumn, 1, Qt::AlignVCenter);
    main->addWidget(top);

    main->addSpacing(px(26));
    if (m_wall)
        main->addWidget(m_wall);
    main->addSpacing(px(22));

    auto *counters = new QWidget;
    auto *counterRow = row(counters, px(26));
    // The order matters: refresh fills these counters by position, so a label that is added or
    // moved here needs the same change there.
    for (const char *label : {"Heard", "Songs", "Keys", "Tempos", "Connections"}) {
        auto *counter = new BumpCounter(QString::fromLatin1(label));
        m_counters.append(counter);
        counterRow->addWidget(counter, 0, Qt::AlignTop);
    }
    counterRow->addStretch(1);
    main->addWidget(counters);
    // Between 14 and 30 points of room above the bottom part: it shrinks first when the
    // window is short, and what a tall window has beyond 30 goes below everything.
    auto *room = new QWidget;
    room->setObjectName(QStringLiteral("BuildingRoom"));
    room->setMinimumHeight(px(14));
    room->setMaximumHeight(px(30));
    room->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    main->addWidget(room, 1);

    // The reassurance and the controls.
    auto *reassureLayout = column(m_reassure, px(4));
    auto *firstLine = new QWidget;
    auto *firstRow = row(firstLine, px(8));
    firstRow->addWidget(new BuildText(QStringLiteral("Your originals aren't being touched."), Face::instrumentSansRegular, 14),
                        0, Qt::AlignBaseline);
    firstRow->addWidget(m_coffee, 0, Qt::AlignBaseline);
    firstRow->addStretch(1);
    reassureLayout->addWidget(firstLine);
    reassureLayout->addWidget(m_useMachine);
    main->addWidget(m_reassure);
    main->addSpacing(px(14));

    auto *controls = row(m_controls, px(12));
    // All four share one row, and refresh decides which of them show: "Show me" once the build is
    // done, the others before that.
    for (BrandButton *button : {m_showMe, m_finishLater, m_cancel, m_backHome})
        controls->addWidget(button, 0, Qt::AlignVCenter);
    controls->addStretch(1);
    main->addWidget(m_controls);
    m_showMe->setToolTip(QStringLiteral("See what Vellory found in your memos"));
    m_finishLater->setToolTip(QStringLiteral("Keep what's done and close for now"));
    m_backHome->setToolTip(QStringLiteral("Back to Home. I'll keep listening in the background."));
    m_cancel->setAccessibleName(QStringLiteral("Cancel building"));
    restAt(m_cancel, kCancelOpacity);
    filmMark(m_showMe, "build:showme");
    filmMark(m_cancel, "build:cancel");

    // The leave-for-now panel.
    m_leave->setFixedWidth(px(560));
    auto *leaveLayout = column(m_leave, px(8));
    // The right and bottom margins are 4 points larger to make up for the shadow, so the text sits
    // evenly in the face. Left and right together take 36 points, the amount refresh subtracts
    // when it measures the text's height.
    leaveLayout->setContentsMargins(px(16), px(16), px(16) + px(4), px(16) + px(4));
    auto *leaveHeading = new BuildText(QStringLiteral("Leave it for now?"), Face::instrumentSansBold, 20);
    markAsHeading(leaveHeading);
    leaveLayout->addWidget(leaveHeading);
    m_leaveText->setWraps(true);
    leaveLayout->addWidget(m_leaveText);
    leaveLayout->addSpacing(px(4));
    auto *leaveButtons = new QWidget;
    auto *leaveRow = row(leaveButtons, px(12));
    leaveRow->addWidget(m_keepGoing, 0, Qt::AlignVCenter);
    leaveRow->addWidget(m_closeForNow, 0, Qt::AlignVCenter);
    leaveRow->addStretch(1);
    leaveLayout->addWidget(leaveButtons);
    m_keepGoing->setToolTip(QStringLiteral("Stay and keep building"));
    m_closeForNow->setToolTip(QStringLiteral("Save what's done and close Vellory"));
    main->addWidget(m_leave, 0, Qt::AlignLeft);
    // Takes the height left over once the room above has reached its 30 points, so a tall window
    // has its free space at the bottom.
    main->addStretch(1);

    connect(m_showMe, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->firstRun().finishBuilding();
    });
    // Only opens the leave-for-now panel by setting a flag in the model. "Keep going" clears the
    // same flag, and "Close for now" is the button that really leaves.
    connect(m_finishLater, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->firstRun().setLeavingBuild(true);
    });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->firstRun().askToStopBuild();
    });
    connect(m_backHome, &QAbstractButton::clicked, this, [this] {
        // The conditions are tested again at the click, because the model may have moved to
        // another screen or finished watching since the button was last refreshed.
        if (m_model && m_model->screen() == Screen::sorting && m_model->firstRun().watchingBuild())
            m_model->firstRun().goInside(QStringLiteral("watched it build"));
    });
    connect(m_keepGoing, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->firstRun().setLeavingBuild(false);
    });
    connect(m_closeForNow, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->firstRun().closeForNow();
    });
    // Qt reports the main Return key and the Enter key of the number pad as two different keys, so
    // each needs a shortcut.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        // The screen fills the window: its default action answers Return anywhere in it.
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &BuildingView::returnPressed);
    }

    // A first load waits for this screen to be up before it reads, but only while the
    // window it sits in is showing: a hidden one would never come up.
    if (model)
        model->firstRun().setBuildingScreen(this);

    // Hidden (inside the app) it has nothing to show: it works its figures out again when it
    // is shown.
    if (model)
        connect(model, &AppModel::changed, this, [this] {
            // Changes that arrive while hidden are not queued; the refresh in showEvent catches up
            // with all of them at once.
            if (isVisible())
                refresh();
        });
    // Fills the screen once while it is still hidden, so the step rows and texts are there when it
    // is first measured.
    refresh();
}

BuildingView::~BuildingView()
{
    // A tick still waiting would call into a destroyed view. The shared clock stands in for the
    // model's when there is no model to ask.
    if (m_timer)
        (m_model ? m_model->clock() : Clock::shared()).cancel(m_timer);
    // Another view may have registered itself in the meantime; only this view's own entry is taken
    // back.
    if (m_model && m_model->firstRun().buildingScreen() == this)
        m_model->firstRun().setBuildingScreen(nullptr);
}

// Asks about the window and not this widget, which can still be hidden at the moment the question
// matters.
bool BuildingView::willShow() const { return window()->isVisible(); }

void BuildingView::returnPressed()
{
    // The default action: "Show me" when done, "Keep going" in the leave-for-now panel.
    if (!m_model)
        return;
    // The panel is asked first, so Return keeps the build going while the panel is open. With
    // neither button showing, the key does nothing. Using click runs the same handler as the mouse
    // and respects a disabled button.
    if (m_leave->isVisible())
        m_keepGoing->click();
    else if (m_showMe->isVisible())
        m_showMe->click();
}

// One value for the whole program, not one a view: every showing overwrites it, and it is empty
// until the first. The reference lets callers clear it as well as read it.
std::optional<double> &BuildingView::shownAtUptime()
{
    static std::optional<double> at;
    return at;
}

// Shared by all views in the same way and empty unless someone sets it, so it is tested before it
// is called.
std::function<void(AppModel &)> &BuildingView::onAppear()
{
    static std::function<void(AppModel &)> hook;
    return hook;
}

void BuildingView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_appearPending = true;
    // Noted for whoever waits for the screen to be up.
    if (m_model)
        m_model->firstRun().setSortingScreenShown(true);
    shownAtUptime() = systemUptime();
    noteSortScreenShown();
    // Notes how far the build had come when this visit began. It has to happen before the refresh
    // below, which passes it on to the figures, and a second show event without a hide keeps the
    // first value.
    if (m_model && !m_startedAt)
        m_startedAt = overallFraction(m_model->listener().progress());
    refresh();
    // A timer that is already waiting is left alone; otherwise two chains of ticks would run side
    // by side.
    if (!m_timer)
        tick();
}

void BuildingView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // Only the first paint after a show event gets past this, so the hook runs once a showing and
    // not at every repaint.
    if (!m_appearPending)
        return;
    m_appearPending = false;
    // Once this frame is out: what it showed is what the model holds now.
    QTimer::singleShot(0, this, [this] {
        if (m_model && onAppear())
            onAppear()(*m_model);
    });
}

void BuildingView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_timer && m_model)
        m_model->clock().cancel(m_timer);
    // Zero stands for no timer waiting, which is what showEvent tests before it starts the ticks
    // again.
    m_timer = 0;
    // A new showing of the screen measures from its own start.
    m_startedAt.reset();
}

// Refreshes and then books the next call itself, so the interval counts from the end of the work
// and slow refreshes cannot pile up. The regular call keeps figures that depend on time moving
// even when the model reports no change.
void BuildingView::tick()
{
    if (!m_model)
        return;
    ++m_ticks;
    refresh();
    m_timer = m_model->clock().schedule(1000, [this] {
        // Cleared before the visibility test: if the chain ends here because the screen is hidden,
        // the next show event finds 0 and starts a new one.
        m_timer = 0;
        if (isVisible())
            tick();
    }, this);
}

void BuildingView::rebuildSteps(bool splits)
{
    // Called at every refresh, but the rows are replaced only when the answer about splits differs
    // from the one they were made for.
    if (m_stepsSplit == splits)
        return;
    m_stepsSplit = splits;
    // Deleting a row also takes it out of the box's layout. The list holds plain pointers, so it
    // is emptied at once. New rows start as waiting, and refresh gives them their real state right
    // after this call.
    qDeleteAll(m_steps);
    m_steps.clear();
    for (const BuildingStep &step : buildingSteps(splits)) {
        auto *stepRow = new StepRow(step);
        m_steps.append(stepRow);
        m_stepsBox->layout()->addWidget(stepRow);
    }
}

void BuildingView::refresh()
{
    if (!m_model)
        return;
    AppModel &model = *m_model;
    const ListenerSeam &listener = model.listener();
    // An answer supplied through the services goes before the platform's own check, which is asked
    // only when none is set.
    const bool splits = model.services().stemsAvailable ? model.services().stemsAvailable()
                                                        : StemAvailability::isAvailable();
    BuildingInputs in;
    // The memos that are in: a damaged recording cannot be heard, so it counts in neither the
    // heading, the counter nor the wall's line.
    for (const Memo &memo : model.songs().allMemos())
        in.memoCount += memoCountsAsIn(model, memo) ? 1 : 0;
    in.firstRunLoading = model.firstRun().firstRunLoading();
    in.scanCount = model.count();
    in.buildDone = model.firstRun().buildDone();
    in.progress = listener.progress();
    in.quickFinished = listener.quickFinished();
    in.connectionChecks = model.relations().connections().connectionChecks();
    in.splitsAvailable = splits;
    // Without a valid start time the field keeps its default. The clock counts in milliseconds, so
    // 2500 become 2.5 seconds.
    if (model.firstRun().sortingStarted().isValid())
        in.secondsOnScreen = double(model.firstRun().sortingStarted().msecsTo(model.clock().now())) / 1000.0;
    in.startedAt = m_startedAt;
    m_figures = buildingFigures(in);
    const bool done = in.buildDone;
    // The build turning done eases its changes out over 0.3 s; every other change keeps the
    // screen's own pace.
    const ControlPace pace = done && !m_wasDone ? ControlPace::buildDone() : ControlPace::usual();
    m_wasDone = done;

    m_heading->setColour(accentInk());
    const QString heading = done ? allInLine(m_figures.total) : QStringLiteral("Building your library.");
    // The layout is asked to measure again only when the words really change, not at every tick.
    if (m_heading->text() != heading) {
        m_heading->setText(heading);
        m_heading->updateGeometry();
    }
    m_heading->setAccessibleName(heading);
    m_ring->set(m_figures.fraction, done);
    m_time->setText(vellory::timeLine(m_figures, done, model.cornerCards().saveTrouble()));

    const std::optional<QString> welcome = model.firstRun().welcomeBackLine();
    // The welcome-back line and the "now" row take each other's place with a fade.
    m_welcome->setText(welcome.value_or(m_welcome->text()));
    // While the line fades out it keeps its last words, since the text above falls back to what is
    // already there; an empty text would make it vanish before the fade had run.
    fadeShown(m_welcome, welcome.has_value(), this);
    fadeShown(m_nowRow, !welcome, this);
    const QString now = done ? QString() : listener.activity().line();
    m_now->setText(now);
    // Refresh runs at least once a second, so a line is announced only when it differs from the
    // last one; a screen reader would otherwise repeat it at every tick. An empty line is
    // remembered but not spoken, so the same memo can be announced again after a pause.
    if (now != m_lastNow) {
        m_lastNow = now;
        if (!now.isEmpty() && isVisible())
            announce(now);
    }
    const std::optional<std::pair<QString, QString>> skippable = model.firstRun().skippableMemo();
    fadeShown(m_skipHolder, skippable.has_value(), this, 1, pace);
    // With nothing to skip, the old description stays on the link while it fades away.
    if (skippable)
        m_skip->setAccessibleDescription(QStringLiteral("Stops work on ") + skippable->second +
                                         QStringLiteral(" and moves to the next memo"));

    rebuildSteps(splits);
    // One number places every row: at step 2, rows with a lower index are done, row 2 is in
    // progress and higher ones wait. A step past the last index marks them all as done.
    for (StepRow *step : m_steps)
        step->setState(step->index() < m_figures.step    ? StepRow::State::done
                       : step->index() == m_figures.step ? StepRow::State::inProgress
                                                         : StepRow::State::waiting);
    // Asked at every refresh, which stays cheap because the wall repaints only when its looks or
    // layout differ.
    if (m_wall)
        m_wall->refresh();

    // The only counter with a total. Positions follow the list of labels in the constructor.
    m_counters[0]->set(m_figures.heard, m_figures.total);
    m_counters[1]->set(int(model.songs().state().songs.size()), std::nullopt);
    m_counters[2]->set(model.firstRun().keyCount(), std::nullopt);
    m_counters[3]->set(model.firstRun().tempoCount(), std::nullopt);
    m_counters[4]->set(int(model.windows().shownConnections()), std::nullopt);

    const bool leaving = model.firstRun().leavingBuild();
    fadeShown(m_leave, leaving, this);
    // The reassurance goes at once, while the card and the controls fade into each other.
    m_reassure->setVisible(!leaving);
    fadeShown(m_controls, !leaving, this);
    m_coffee->setVisible(!done);
    m_useMachine->setVisible(!done);
    if (leaving)
        m_leaveText->setText(QStringLiteral("Everything so far is saved: %1 of %2 memos heard. Open Vellory any time "
                                            "and I'll carry on from here.")
                                 .arg(m_figures.heard)
                                 .arg(m_figures.total));
    // The card is 560 points wide: the text takes the lines it needs at its width.
    m_leaveText->setFixedHeight(m_leaveText->heightForWidth(px(560) - px(36)));
    // Every control fades in and out; "Cancel" rests at its quieter opacity.
    fadeShown(m_showMe, done, this, 1, pace);
    // The exact opposite of "Show me" and at the same pace, so the two change over together.
    fadeShown(m_finishLater, !done, this, 1, pace);
    // Once a stop has been asked for, this button and "Cancel" stay visible but cannot be pressed,
    // so no second request can follow.
    m_finishLater->setEnabled(!model.firstRun().stoppingBuild());
    fadeShown(m_cancel, !done && model.firstRun().canStopBuild(), this, kCancelOpacity, pace);
    m_cancel->setEnabled(!model.firstRun().stoppingBuild());
    // Set at each refresh because the same button does two things: for a build being watched it
    // takes out the latest import, otherwise it keeps nothing.
    m_cancel->setToolTip(model.firstRun().watchingBuild() ? QStringLiteral("Stop, and take this import out again")
                                               : QStringLiteral("Stop building and keep nothing"));
    fadeShown(m_backHome, !done && model.firstRun().watchingBuild(), this, 1, pace);
}

} // namespace vellory
