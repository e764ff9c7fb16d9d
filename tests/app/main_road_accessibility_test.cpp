// What a screen reader meets on the main road: the app built as main() builds it, read only
// through its accessibility tree (the application's element, its windows and what they hold)
// and pressed only through the elements' own actions.
#include "app_road.h"
#include "songwriters_road.h"

#include "analysis/listening/listener_activity.h"
#include "app/page_guard.h"
#include "app/settings_window.h"
#include "model/listening/listening_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "model/tour/tour_state.h"
#include "platform/app_identity.h"
#include "platform/defaults.h"
#include "ui/guide/guide_window.h"
#include "model/memolist/memo_list_model.h"
#include "model/connections/connections_model.h"
#include "model/navigation/navigation_model.h"
#include "model/playing/playing_model.h"
#include "export/exporter.h"
#include "model/relations/relations_model.h"
#include "model/songspage/songs_page_model.h"
#include "songs/songs_model.h"
#include "support/fake_listener.h"
#include "ui/memos/all_memos_view.h"
#include "ui/memos/memo_card.h"
#include "ui/memos/memo_list.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/songpage/page_stack.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QMetaMethod>
#include <QTemporaryDir>
#include <QShortcut>
#include <functional>

namespace vellory::testing {
namespace main_road_accessibility_test {

using Element = QAccessibleInterface;

// The listening edge. Left alone it hears every memo at once, as the road's usual one does;
// told to hold, the first build waits with a memo in hand until `finish`, so the building
// screen stays up for its "now" line to be read.
class ReadingListener : public test::FakeListener
{
public:
    QPointer<AppModel> host;
    bool holds = false;
    bool running = false;
    void start(const QList<Memo> &memos, const QString &folder, std::optional<int> newCount) override
    {
        test::FakeListener::start(memos, folder, newCount);
        running = true;
        if (holds)
            return;
        QTimer::singleShot(20, qApp, [this, host = host] {
            if (host)
                finish();
        });
    }
    bool isIdle() const override { return !(holds && running); }
    void stop() override
    {
        test::FakeListener::stop();
        running = false;
    }
    void finish()
    {
        holds = false;
        running = false;
        shownProgress.phase = rawProgress.phase = ListenProgress::Phase::Done;
        if (!host)
            return;
        host->listening().listenerQuickFinished();
        host->listening().listenerFinished();
    }
};

// ---- reading the tree ---------------------------------------------------------------------

// The elements a screen reader meets from `node` down, in reading order: a hidden element and
// everything it holds are left out.
void gather(Element *node, QList<Element *> &out, int depth = 0)
{
    if (!node || !node->isValid() || node->state().invisible || depth > 100)
        return;
    out.append(node);
    for (int i = 0; i < node->childCount(); ++i)
        gather(node->child(i), out, depth + 1);
}

// Everything the app offers a screen reader now: each of its windows on screen, whole.
QList<Element *> readable()
{
    QList<Element *> out;
    gather(QAccessible::queryAccessibleInterface(qApp), out);
    return out;
}

QList<Element *> readableIn(QWidget *top)
{
    QList<Element *> out;
    gather(QAccessible::queryAccessibleInterface(top), out);
    return out;
}

QString nameOf(Element *e) { return e ? e->text(QAccessible::Name) : QString(); }

QStringList actionsOf(Element *e)
{
    QAccessibleActionInterface *actions = e ? e->actionInterface() : nullptr;
    return actions ? actions->actionNames() : QStringList();
}

// What a reader says it is, for a failure's message.
std::string describe(Element *e)
{
    QString out = QStringLiteral("role %1 \"%2\"").arg(int(e->role())).arg(nameOf(e));
    if (QObject *o = e->object())
        out += QStringLiteral(" (%1 %2)").arg(QLatin1String(o->metaObject()->className()), o->objectName());
    return out.toStdString();
}

Element *findIn(const QList<Element *> &elements, const std::function<bool(Element *)> &wanted)
{
    for (Element *e : elements)
        if (wanted(e))
            return e;
    return nullptr;
}

Element *named(const QList<Element *> &elements, QAccessible::Role role, const QString &name)
{
    return findIn(elements, [&](Element *e) { return e->role() == role && nameOf(e) == name; });
}

// The element's own action, as a screen reader runs it.
void act(Element *e, const QString &action)
{
    ASSERT_TRUE(e);
    ASSERT_TRUE(actionsOf(e).contains(action)) << describe(e) << " offers no " << action.toStdString();
    e->actionInterface()->doAction(action);
    QCoreApplication::processEvents();
}
void press(Element *e) { act(e, QAccessibleActionInterface::pressAction()); }

bool isControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Slider:
    case QAccessible::Link:
    case QAccessible::MenuItem:
    case QAccessible::PageTab:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

bool isPressable(QAccessible::Role role)
{
    return role == QAccessible::Button || role == QAccessible::CheckBox || role == QAccessible::RadioButton
           || role == QAccessible::Link || role == QAccessible::MenuItem || role == QAccessible::PageTab;
}

// A click on a button reaches the app through its click signals; a press through
// accessibility clicks it. A button nothing listens to does nothing when pressed so.
bool clickIsHeard(const QAbstractButton *button)
{
    static const QMetaMethod clicked = QMetaMethod::fromSignal(&QAbstractButton::clicked);
    static const QMetaMethod toggled = QMetaMethod::fromSignal(&QAbstractButton::toggled);
    struct Peek : QAbstractButton
    {
        bool heard(const QMetaMethod &m) const { return isSignalConnected(m); }
    };
    const auto *peek = static_cast<const Peek *>(button);
    return peek->heard(clicked) || peek->heard(toggled);
}

// Decoration drawn over or between the controls, never met by a reader: focus rings and
// outlines laid over their hosts, pictures inside named buttons, dividers, fades, motion.
bool isDecoration(Element *e)
{
    QObject *o = e->object();
    if (!o)
        return false;
    if (o->inherits("vellory::DecorationOverlay"))
        return !o->inherits("vellory::EmptyPageLine") || nameOf(e).isEmpty();
    for (const char *picture : {"vellory::LogoImage", "vellory::JoinCurve", "vellory::TurningReels", "vellory::BreathingDotsView"})
        if (o->inherits(picture))
            return true;
    static const QStringList parts = {QStringLiteral("ZoomDivider"), QStringLiteral("StudySegmentDivider"),
                                      QStringLiteral("MemoListTopFade")};
    return parts.contains(o->objectName());
}

// Whether a reader meets anything inside `e`.
bool holdsReadable(Element *e)
{
    for (int i = 0; i < e->childCount(); ++i)
        if (Element *c = e->child(i); c && c->isValid() && !c->state().invisible)
            return true;
    return false;
}

// A stop where a reader lands and hears nothing: no name, no value, nothing inside. Room
// left between the controls, or a scrolled area with nothing in it.
bool isEmptyStop(Element *e)
{
    if (!nameOf(e).trimmed().isEmpty() || !e->text(QAccessible::Description).trimmed().isEmpty()
        || !e->text(QAccessible::Value).trimmed().isEmpty())
        return false;
    return !holdsReadable(e);
}

// The lines whose words change while they are read: the toast, the last-checked line and the
// drop overlay are heard as text that updates often, wherever a reader meets them.
bool isLiveLine(Element *e)
{
    QObject *o = e->object();
    if (!o)
        return false;
    for (const char *live : {"vellory::ToastView", "vellory::LastCheckedLine", "vellory::DropOverlay"})
        if (o->inherits(live))
            return true;
    return false;
}

void expectLive(Element *e, const std::string &where)
{
    EXPECT_EQ(e->role(), QAccessible::StaticText) << where << ": a live line is read as text: " << describe(e);
    EXPECT_TRUE(e->state().animated) << where << ": a line that updates often: " << describe(e);
    EXPECT_FALSE(nameOf(e).trimmed().isEmpty()) << where << ": a live line says its words: " << describe(e);
}

// What every element a reader meets in `elements` must give, wherever it stands: a control
// has a name; a button offers a press (a check box a toggle) that does what a click does; a
// slider steps both ways; a live line is heard as one; decoration and empty room are not
// there to meet.
void expectReadable(const QList<Element *> &elements, const std::string &where)
{
    for (Element *e : elements) {
        const QAccessible::Role role = e->role();
        EXPECT_FALSE(isEmptyStop(e)) << where << ": an empty element a reader meets: " << describe(e);
        if (isLiveLine(e))
            expectLive(e, where);
        if (isControl(role) && !e->state().disabled) {
            EXPECT_FALSE(nameOf(e).trimmed().isEmpty()) << where << ": a control with no name: " << describe(e);
        }
        EXPECT_FALSE(isDecoration(e)) << where << ": decoration a reader meets: " << describe(e);
        const QStringList actions = actionsOf(e);
        if (isPressable(role) && !e->state().disabled) {
            EXPECT_TRUE(actions.contains(QAccessibleActionInterface::pressAction())
                        || actions.contains(QAccessibleActionInterface::toggleAction()))
                << where << ": a button that cannot be pressed: " << describe(e);
        }
        if (role == QAccessible::Slider) {
            EXPECT_TRUE(actions.contains(QAccessibleActionInterface::increaseAction())
                        && actions.contains(QAccessibleActionInterface::decreaseAction()))
                << where << ": a slider that cannot be stepped: " << describe(e);
        }
        if (auto *button = qobject_cast<QAbstractButton *>(e->object()); button && isPressable(role) && button->isEnabled()) {
            EXPECT_TRUE(clickIsHeard(button)) << where << ": a press through accessibility does nothing: " << describe(e);
        }
    }
}

// ---- what each view offers, element by element -----------------------------------------

struct Expected
{
    QAccessible::Role role;
    QString name;
    std::optional<bool> selected; // given where the control says which is current
    QStringList actions;          // each of these offered
};

void expectElements(const QList<Element *> &elements, const QList<Expected> &table, const std::string &where)
{
    for (const Expected &row : table) {
        Element *e = named(elements, row.role, row.name);
        EXPECT_TRUE(e) << where << ": no element of role " << int(row.role) << " named \"" << row.name.toStdString() << "\"";
        if (!e)
            continue;
        if (row.selected) {
            EXPECT_EQ(e->state().selected, *row.selected) << where << ": " << describe(e);
        }
        for (const QString &action : row.actions)
            EXPECT_TRUE(actionsOf(e).contains(action)) << where << ": " << describe(e) << " offers no " << action.toStdString();
    }
}

// The top bar as a reader meets it with `tab` shown: Home and the four tabs, the current one
// alone selected.
QList<Expected> topBarTable(AppTab tab)
{
    const QString press = QAccessibleActionInterface::pressAction();
    return {
        {QAccessible::Button, QStringLiteral("Home"), tab == AppTab::home, {press}},
        {QAccessible::Button, QStringLiteral("Songs"), tab == AppTab::songs, {press}},
        {QAccessible::Button, QStringLiteral("Connections"), tab == AppTab::connections, {press}},
        {QAccessible::Button, QStringLiteral("Sounds"), tab == AppTab::heard, {press}},
        {QAccessible::Button, QStringLiteral("All"), tab == AppTab::all, {press}},
        {QAccessible::Button, QStringLiteral("Settings"), std::nullopt, {press}},
        {QAccessible::Button, QStringLiteral("Menu"), std::nullopt, {press}},
    };
}

bool holdsObject(const QList<Element *> &elements, const std::function<bool(QObject *)> &wanted)
{
    return findIn(elements, [&](Element *e) { return e->object() && wanted(e->object()); }) != nullptr;
}

class MainRoadAccessibility : public SongwritersRoad
{
protected:
    // The app as main() builds it over the reading listener; `holdBuild`: its first build
    // waits for the test.
    void launchReading(bool holdBuild)
    {
        auto listener = std::make_unique<ReadingListener>();
        listener->holds = holdBuild;
        ASSERT_NO_FATAL_FAILURE(launchHearing(std::move(listener), &edge));
    }

    // The building screen with a memo in hand: its "now" line is heard as a line that updates
    // often, and each new words are told to a reader as they come.
    void readTheNowLine()
    {
        ASSERT_TRUE(test::eventually([&] { return edge->running; }, 5000)) << "the first build listens";
        edge->activity() = ListenerActivity::listening(QStringLiteral("Summer"));
        const QString words = QStringLiteral("Listening to \"Summer\"");
        Element *line = nullptr;
        ASSERT_TRUE(test::eventually([&] { return (line = named(readable(), QAccessible::StaticText, words)) != nullptr; }, 5000))
            << "the building screen's now line is read";
        expectLive(line, "the building screen's now line");
        // A reader hears the words told as the main window's alert.
        EXPECT_TRUE(test::eventually([&] {
            return QAccessible::queryAccessibleInterface(window())->text(QAccessible::Description) == words;
        })) << "the now line's words are told";
        expectReadable(readable(), "the building screen while it listens");
        edge->finish();
    }

    // Through the first run to Home, reading the welcome and the greeting on the way: their
    // pictures are decoration a reader never meets; their headings are heard as headings.
    // `holdBuild`: the first build is read while it listens.
    void goInsideReading(bool withDeleted = false, bool holdBuild = false)
    {
        ASSERT_TRUE(memos.buildSongwriters(withDeleted)) << memos.folder.error().toStdString();
        qsizetype found = 0;
        for (const VoiceMemoRecording &r : memos.folder.recordings())
            found += r.deletedAt ? 0 : 1;
        launchReading(holdBuild);
        if (::testing::Test::HasFatalFailure())
            return;
        QList<Element *> tree;
        ASSERT_TRUE(test::eventually([&] {
            tree = readable();
            return named(tree, QAccessible::Heading, QStringLiteral("Let's find your voice memos.")) != nullptr;
        })) << "the welcome's heading is heard as a heading";
        EXPECT_FALSE(holdsObject(tree, [](QObject *o) { return o->objectName() == QLatin1String("Robot"); }))
            << "the welcome's picture is hidden";
        expectReadable(tree, "the welcome");
        willChoose(memos.folder.path());
        press(named(tree, QAccessible::Button, QStringLiteral("Give access to Voice Memos")));
        waitForScreen(Screen::greeting);
        ASSERT_TRUE(test::eventually([&] {
            tree = readable();
            return named(tree, QAccessible::Heading, QStringLiteral("Found %1 voice memos.").arg(found)) != nullptr;
        })) << "the greeting's heading is heard as a heading";
        EXPECT_FALSE(holdsObject(tree, [](QObject *o) { return o->objectName() == QLatin1String("Pile"); }))
            << "the greeting's picture is hidden";
        expectReadable(tree, "the greeting");
        press(named(tree, QAccessible::Button, QStringLiteral("Sort them into songs")));
        if (withDeleted) {
            // The question about Recently Deleted, read and answered.
            QDialog *question = nullptr;
            ASSERT_TRUE(test::eventually([&] { return (question = sheet(QStringLiteral("RecentlyDeletedSheet"))) != nullptr; }));
            ASSERT_TRUE(test::eventually([&] {
                return named(readableIn(question), QAccessible::Heading, QStringLiteral("Want me to check Recently Deleted too?"));
            })) << "the question's heading is heard as a heading";
            expectReadable(readableIn(question), "the Recently Deleted question");
            press(named(readableIn(question), QAccessible::Button, QStringLiteral("Dig through them")));
            ASSERT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("RecentlyDeletedSheet")); }));
        }
        waitForScreen(Screen::sorting);
        if (holdBuild) {
            ASSERT_NO_FATAL_FAILURE(readTheNowLine());
        }
        ASSERT_TRUE(test::eventually([&] { return named(readable(), QAccessible::Button, QStringLiteral("Show me")); }, 20'000));
        expectReadable(readable(), "the building screen");
        EXPECT_TRUE(findIn(readable(), [](Element *e) { return e->role() == QAccessible::Heading && !nameOf(e).isEmpty(); }))
            << "the building screen's heading is heard as a heading";
        press(named(readable(), QAccessible::Button, QStringLiteral("Show me")));
        waitForScreen(Screen::songs);
        expectInsideOn(QStringLiteral("HomeView"));
    }

    // A tab pressed through its element: its page comes up, and the stack stands settled.
    void pressTab(const QString &tab, const QString &page)
    {
        press(named(readableIn(window()), QAccessible::Button, tab));
        expectInsideOn(page);
        auto *stack = root()->findChild<PageStack *>();
        ASSERT_TRUE(stack);
        ASSERT_TRUE(test::eventually([&] { return stack->layers().size() == 1 && stack->topPage() == root()->currentPage(); }))
            << "the page stands alone";
    }

    // The main window, as it is read now.
    QList<Element *> windowRead() const { return readableIn(window()); }

    MemoCard *cardOnAll(const QString &title)
    {
        auto *all = qobject_cast<AllMemosView *>(root()->currentPage());
        MemoCard *card = nullptr;
        EXPECT_TRUE(all && test::eventually([&] {
            for (MemoCard *c : all->list()->builtCards())
                if (c->isVisible() && c->memo().title == title)
                    card = c;
            return card != nullptr;
        })) << title.toStdString();
        return card;
    }

    // The pointer brought over the card from outside it, as a user's pointer comes.
    void hover(QWidget *card)
    {
        QWindow *handle = card->window()->windowHandle();
        QTest::mouseMove(handle, card->mapTo(card->window(), QPoint(card->width() / 2, -4)));
        QTest::mouseMove(handle, card->mapTo(card->window(), QPoint(card->width() / 2, card->height() / 2)));
    }

    // On All, the memo's card picked by a click and opened full-window by Return. A scale
    // change makes the list's cards anew: the click goes to the card on screen once it stays.
    void openOnTheMemoScreen(const QString &title)
    {
        auto *all = qobject_cast<AllMemosView *>(root()->currentPage());
        ASSERT_TRUE(all);
        const QString id = memoTitled(title).id;
        const auto picked = [&] { return app->songs().selectedMemoIDs() == QSet<QString>{id}; };
        for (int tries = 0; tries < 3 && !picked(); ++tries) {
            MemoCard *card = cardOnAll(title);
            ASSERT_TRUE(card);
            QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() / 2 - 2));
            test::eventually(picked, 1500);
        }
        ASSERT_TRUE(picked()) << "a click picks the card";
        Element *row = named(readableIn(window()), QAccessible::ListItem, title);
        EXPECT_TRUE(row && row->state().selected) << "the picked memo's row is heard as selected";
        QTest::keyClick(all->list(), Qt::Key_Return);
        ASSERT_TRUE(test::eventually([&] { return app->showingBigPlayer(); })) << "Return opens it";
    }

    ReadingListener *edge = nullptr;

    // A row of the app menu, pressed through its element once "Menu" is. A menu put away
    // before fades out on the test's clock: its fade ends first, so only the menu this press
    // opens is read.
    void pressMenuRow(const QString &title)
    {
        clock.advance(2000);
        QCoreApplication::processEvents();
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        press(named(windowRead(), QAccessible::Button, QStringLiteral("Menu")));
        ASSERT_TRUE(test::eventually([] { return BrandMenuController::current() != nullptr; }, 3000)) << "the app menu opens";
        Element *row = nullptr;
        ASSERT_TRUE(test::eventually([&] { return (row = named(readable(), QAccessible::MenuItem, title)) != nullptr; }))
            << "the app menu's row " << title.toStdString();
        press(row);
        ASSERT_TRUE(test::eventually([] { return BrandMenuController::current() == nullptr; }, 3000)) << "the menu closes";
    }

    // The guide, opened from the app menu: its sidebar's rows are buttons, the shown one alone
    // selected; each pressed shows its section, headed by its title; a key list row is one
    // element; its pictures are read as pictures. Closed by Escape.
    void readTheGuide(const std::string &at)
    {
        ASSERT_NO_FATAL_FAILURE(pressMenuRow(QStringLiteral("Vellory Guide")));
        QWidget *guide = nullptr;
        ASSERT_TRUE(test::eventually([&] { return (guide = shownWindow(QStringLiteral("guide"))) != nullptr; }, 5000))
            << "the guide opens";
        const auto rows = [&] {
            QList<Element *> out;
            for (Element *e : readableIn(guide))
                if (e->role() == QAccessible::Button && e->object() && e->object()->inherits("vellory::GuideSectionRow"))
                    out.append(e);
            return out;
        };
        ASSERT_TRUE(test::eventually([&] { return rows().size() > 1; })) << "the guide's sections are listed" << at;
        EXPECT_TRUE(named(readableIn(guide), QAccessible::EditableText, QStringLiteral("Search the guide"))) << at;
        const qsizetype count = rows().size();
        bool keysRead = false, picturesRead = false;
        for (qsizetype i = 0; i < count; ++i) {
            const QString title = nameOf(rows().value(i));
            SCOPED_TRACE(title.toStdString());
            press(rows().value(i));
            ASSERT_TRUE(test::eventually([&] {
                Element *row = named(readableIn(guide), QAccessible::Button, title);
                return row && row->state().selected && named(readableIn(guide), QAccessible::Heading, title);
            })) << "a press shows the section, its row selected and its title a heading" << at;
            const QList<Element *> tree = readableIn(guide);
            int selected = 0;
            for (Element *row : rows())
                selected += row->state().selected ? 1 : 0;
            EXPECT_EQ(selected, 1) << "one section row is selected" << at;
            expectReadable(tree, "the guide's " + title.toStdString() + " section" + at);
            for (Element *e : tree) {
                QObject *o = e->object();
                if (o && o->parent() && o->parent()->objectName() == QLatin1String("guide:shortcuts") && !nameOf(e).isEmpty()) {
                    keysRead = true;
                    EXPECT_EQ(e->childCount(), 0) << "a key list row is one element: " << describe(e) << at;
                }
                if (o && o->objectName().startsWith(QLatin1String("guide:image:"))) {
                    picturesRead = true;
                    EXPECT_EQ(e->role(), QAccessible::Graphic) << "the guide's picture is read as one: " << describe(e) << at;
                    EXPECT_FALSE(nameOf(e).isEmpty()) << describe(e);
                }
            }
        }
        EXPECT_TRUE(keysRead) << "the guide's key list was read" << at;
        EXPECT_TRUE(picturesRead) << "a picture of the guide was read" << at;
        guide->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(guide));
        QTest::keyClick(guide, Qt::Key_Escape);
        ASSERT_TRUE(test::eventually([&] { return !shownWindow(QStringLiteral("guide")); })) << "Escape closes the guide";
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    }

    // The tour, from the app menu, stop by stop: the card is read as "Tour, stop N of M" with
    // its heading a heading, its counter and the dimming over the window never met, and its
    // forward button pressed through accessibility to the next stop, to the end.
    void readTheTour(const std::string &at)
    {
        ASSERT_TRUE(test::eventually([&] { return !app->navigation().windowInFront() && !app->navigation().sheetAttached(); }, 3000))
            << "nothing covers the main window";
        clock.advance(200);
        QCoreApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(pressMenuRow(QStringLiteral("Take the tour")));
        TourState &tour = app->tour();
        ASSERT_TRUE(test::eventually([&] {
            clock.advance(50);
            return tour.running() && tour.shown();
        }, 5000)) << "the tour's first card comes up" << at;
        const qsizetype stops = tour.stops().size();
        ASSERT_GE(stops, 2);
        for (qsizetype n = 1; n <= stops; ++n) {
            const QString card = QStringLiteral("Tour, stop %1 of %2").arg(n).arg(stops);
            SCOPED_TRACE(card.toStdString());
            Element *held = nullptr;
            ASSERT_TRUE(test::eventually([&] {
                clock.advance(50);
                return tour.shown() && tour.index() == n - 1 && (held = findIn(windowRead(), [&](Element *e) { return nameOf(e) == card; }));
            }, 5000)) << "the card is read by its stop" << at;
            const QList<Element *> tree = windowRead();
            EXPECT_TRUE(named(tree, QAccessible::Heading, tour.heading())) << "the stop's heading is a heading" << at;
            EXPECT_FALSE(findIn(tree, [&](Element *e) { return nameOf(e) == QStringLiteral("%1 of %2").arg(n).arg(stops); }))
                << "the counter is not read apart from the card" << at;
            EXPECT_FALSE(holdsObject(tree, [](QObject *o) { return o->inherits("vellory::TourOverlay"); }))
                << "the dimming over the window is not met" << at;
            expectReadable(tree, card.toStdString() + at);
            if (tour.currentStop() == TourState::Stop::sortSwitch) {
                expectElements(tree, {{QAccessible::CheckBox, QStringLiteral("Sort and name new memos for me"), std::nullopt,
                                       {QAccessibleActionInterface::toggleAction()}}},
                               "the tour's last stop" + at);
            }
            const QString forward = n == stops ? QStringLiteral("Done") : QStringLiteral("Next");
            Element *go = findIn(tree, [&](Element *e) { return e->role() == QAccessible::Button && nameOf(e) == forward && e->object()
                                                          && e->object()->objectName() == QLatin1String("tour:next"); });
            ASSERT_TRUE(go) << "the card's " << forward.toStdString() << at;
            ASSERT_TRUE(test::eventually([&] { return !inputBlocked(*app); }, 3000));
            press(go);
        }
        EXPECT_TRUE(test::eventually([&] {
            clock.advance(50);
            return !tour.running();
        }, 5000)) << "the tour ends" << at;
        EXPECT_EQ(tour.lastEnd, QStringLiteral("done"));
    }

    Memo memoTitled(const QString &title) const
    {
        for (const Memo &memo : app->songs().allMemos())
            if (memo.title == title)
                return memo;
        return {};
    }

    // Settings opened by its button in the top bar, read on General and on Theme; with `size`,
    // that interface size is picked there. Closed again by its key.
    void readSettings(const std::string &where, const QString &size = QString())
    {
        press(named(windowRead(), QAccessible::Button, QStringLiteral("Settings")));
        QWidget *settings = nullptr;
        ASSERT_TRUE(test::eventually([&] { return (settings = shownSettingsWindow()) != nullptr; }, 5000));
        ASSERT_TRUE(test::eventually([&] { return named(readableIn(settings), QAccessible::Button, QStringLiteral("Theme")); }));
        expectReadable(readableIn(settings), where + ", Settings");
        for (const char *page : {"Names", "Import", "Export", "About", "General", "Theme"}) {
            Element *row = nullptr;
            ASSERT_TRUE(test::eventually([&] { return (row = named(readableIn(settings), QAccessible::Button, QLatin1String(page))); }))
                << "Settings' sidebar row " << page;
            press(row);
            QCoreApplication::processEvents();
            expectReadable(readableIn(settings), where + ", Settings' " + page + " page");
            if (std::string(page) == "General") {
                // When the folders were last looked at, read among the page's own lines.
                EXPECT_TRUE(test::eventually([&] {
                    return holdsObject(readableIn(settings), [](QObject *o) { return o->inherits("vellory::LastCheckedLine"); });
                })) << where << ": Settings' General page reads its last-checked line";
            }
        }
        ASSERT_TRUE(test::eventually([&] { return named(readableIn(settings), QAccessible::Button, QStringLiteral("Large")); }))
            << "Settings' Theme page";
        if (!size.isEmpty()) {
            press(named(readableIn(settings), QAccessible::Button, size));
            ASSERT_TRUE(test::eventually([&] { return interfaceScale() > 1.0; })) << "Large is picked";
        }
        settings->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
        QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
        ASSERT_TRUE(test::eventually([] { return !shownSettingsWindow(); }));
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    }
};

// Through the first run and every tab, pressed only through accessibility: each tab says
// whether it is the page shown, and Home does too.
TEST_F(MainRoadAccessibility, TheTabsSayWhichPageIsShownAndPressLikeAClick)
{
    ASSERT_NO_FATAL_FAILURE(goInsideReading());
    expectElements(windowRead(), topBarTable(AppTab::home), "Home");
    expectReadable(windowRead(), "Home");
    const struct
    {
        const char *tab;
        const char *page;
        AppTab shown;
    } tabs[] = {
        {"Songs", "SongsPage", AppTab::songs},
        {"Sounds", "SoundsPage", AppTab::heard},
        {"All", "AllPage", AppTab::all},
        {"Home", "HomeView", AppTab::home},
    };
    for (const auto &step : tabs) {
        SCOPED_TRACE(step.tab);
        ASSERT_NO_FATAL_FAILURE(pressTab(QString::fromLatin1(step.tab), QString::fromLatin1(step.page)));
        EXPECT_EQ(app->tab(), step.shown);
        expectElements(windowRead(), topBarTable(step.shown), step.page);
        expectReadable(windowRead(), step.page);
    }
}

// While a page fades in over the one it replaces, a reader meets the new page alone: read as
// its fade begins, both layers standing.
TEST_F(MainRoadAccessibility, APageCovered_DuringItsFadeToo_IsNotRead)
{
    ASSERT_NO_FATAL_FAILURE(goInsideReading());
    auto *stack = root()->findChild<PageStack *>();
    ASSERT_TRUE(stack);
    QPointer<QWidget> home = stack->topPage();
    ASSERT_TRUE(home);
    bool read = false;
    struct Unhook
    {
        ~Unhook() { pageTimings().onPageReveal = nullptr; }
    } unhook;
    pageTimings().onPageReveal = [&](const PageKey &) {
        if (read)
            return;
        read = true;
        EXPECT_EQ(stack->layers().size(), 2) << "both layers stand as the fade begins";
        const QList<Element *> during = readableIn(window());
        EXPECT_FALSE(holdsObject(during, [&](QObject *o) { return o == home; })) << "Home is not read under the fading page";
        EXPECT_TRUE(holdsObject(during, [&](QObject *o) { return o == stack->topPage(); })) << "the page coming is read";
    };
    press(named(windowRead(), QAccessible::Button, QStringLiteral("All")));
    expectInsideOn(QStringLiteral("AllPage"));
    EXPECT_TRUE(read) << "the page faded in";
    ASSERT_TRUE(test::eventually([&] { return stack->layers().size() == 1; }));
    EXPECT_TRUE(holdsObject(windowRead(), [&](QObject *o) { return o == stack->topPage(); }));
}

// On All: the chips row reads as its chips alone (its rule is decoration); a memo's tick box,
// pressed through accessibility, ticks it and says so; its chapters, opened by their chip,
// read as rows that a press plays from.
TEST_F(MainRoadAccessibility, TheAllPagesChipsTickBoxesAndChapterRows)
{
    const QString press_ = QAccessibleActionInterface::pressAction();
    ASSERT_NO_FATAL_FAILURE(goInsideReading());
    const Memo summer = memoTitled(QStringLiteral("Summer"));
    ASSERT_FALSE(summer.id.isEmpty());
    test::fake(app->listener()).keptChapters().insert(
        summer.id, {Chapter{0, QStringLiteral("Intro"), {}}, Chapter{4, QStringLiteral("Riff"), {}}});
    ASSERT_NO_FATAL_FAILURE(pressTab(QStringLiteral("All"), QStringLiteral("AllPage")));

    // The chips' row holds its chips and nothing else a reader meets.
    QList<Element *> tree = windowRead();
    Element *chip = findIn(tree, [](Element *e) { return nameOf(e).startsWith(QLatin1String("Filter by ")); });
    ASSERT_TRUE(chip) << "the page's filter chips";
    Element *row = chip->parent();
    ASSERT_TRUE(row);
    for (int i = 0; i < row->childCount(); ++i) {
        Element *e = row->child(i);
        if (!e || e->state().invisible)
            continue;
        EXPECT_TRUE(e->role() == QAccessible::Button && nameOf(e).startsWith(QLatin1String("Filter by ")))
            << "in the chips' row: " << describe(e);
    }

    // A hovered row shows its box; pressed through accessibility it ticks, and untick again.
    MemoCard *card = cardOnAll(QStringLiteral("Summer"));
    ASSERT_TRUE(card);
    hover(card);
    Element *box = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (box = named(windowRead(), QAccessible::Button, QStringLiteral("Tick Summer"))); }))
        << "the hovered row's tick box";
    EXPECT_FALSE(box->state().selected);
    press(box);
    ASSERT_TRUE(test::eventually([&] { return app->memoListArea().ticking() && app->songs().selectedMemoIDs().contains(summer.id); }))
        << "a press ticks the memo";
    Element *ticked = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (ticked = named(windowRead(), QAccessible::Button, QStringLiteral("Untick Summer"))); }));
    EXPECT_TRUE(ticked->state().selected) << "a ticked box is heard as selected";
    press(ticked);
    EXPECT_TRUE(test::eventually([&] { return !app->songs().selectedMemoIDs().contains(summer.id) || !app->memoListArea().ticking(); }))
        << "a press again unticks it, one press, never a double click";

    // The chapters chip opens the rows; each is a button read by where it starts.
    Element *chapters = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (chapters = named(windowRead(), QAccessible::Button, QStringLiteral("Show 2 chapters"))); }))
        << "the memo's chapters chip";
    press(chapters);
    const QList<Expected> rows = {
        {QAccessible::Button, QStringLiteral("Chapter at 0 minutes 0, Intro"), false, {press_}},
        {QAccessible::Button, QStringLiteral("Chapter at 0 minutes 4, Riff"), false, {press_}},
    };
    ASSERT_TRUE(test::eventually([&] { return named(windowRead(), QAccessible::Button, rows[1].name) != nullptr; }))
        << "the chapter rows are elements of their own";
    expectElements(windowRead(), rows, "the chapter rows");
    press(named(windowRead(), QAccessible::Button, rows[1].name));
    EXPECT_TRUE(test::eventually([&] { return app->player().currentID() == summer.id; })) << "a press plays the memo";
    EXPECT_NEAR(app->player().currentTime(), 4.0, 0.01) << "from the chapter's start";
    EXPECT_TRUE(test::eventually([&] {
        Element *picked = named(windowRead(), QAccessible::Button, rows[1].name);
        return picked && picked->state().selected;
    })) << "the pressed row is heard as selected";
    EXPECT_FALSE(named(windowRead(), QAccessible::Button, rows[0].name)->state().selected);
    expectReadable(windowRead(), "All with a memo's chapters open");
}

// The playback bar's track and the memo screen's timeline step five seconds either way
// through accessibility, as their keys do.
TEST_F(MainRoadAccessibility, TheTrackAndTheTimelineStepFiveSeconds)
{
    ASSERT_NO_FATAL_FAILURE(goInsideReading());
    ASSERT_NO_FATAL_FAILURE(pressTab(QStringLiteral("All"), QStringLiteral("AllPage")));
    const Memo summer = memoTitled(QStringLiteral("Summer"));
    const double length = summer.duration.value_or(0);
    ASSERT_GT(length, 1);
    MemoCard *card = cardOnAll(QStringLiteral("Summer"));
    ASSERT_TRUE(card);
    hover(card);
    Element *play = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (play = named(windowRead(), QAccessible::Button, QStringLiteral("Play Summer"))); }));
    press(play);
    ASSERT_TRUE(test::eventually([&] { return app->player().currentID() == summer.id; })) << "a press plays the memo";

    const auto stepsBoth = [&](const QString &name, const std::string &where) {
        Element *slider = nullptr;
        ASSERT_TRUE(test::eventually([&] { return (slider = named(windowRead(), QAccessible::Slider, name)); }))
            << where << ": no adjustable element \"" << name.toStdString() << "\"";
        EXPECT_EQ(slider->childCount(), 0) << where << ": one element, its parts not read apart";
        app->player().seek(0);
        act(slider, QAccessibleActionInterface::increaseAction());
        EXPECT_NEAR(app->player().currentTime(), std::min(5.0, length), 0.6) << where;
        act(slider, QAccessibleActionInterface::increaseAction());
        const double on = app->player().currentTime();
        EXPECT_NEAR(on, std::min(10.0, length), 0.6) << where;
        act(slider, QAccessibleActionInterface::decreaseAction());
        EXPECT_NEAR(app->player().currentTime(), std::max(0.0, on - 5), 0.01) << where;
    };
    ASSERT_NO_FATAL_FAILURE(stepsBoth(QStringLiteral("Position in Summer"), "the playback bar"));

    // Picked and opened full-window by Return, the memo's timeline steps the same.
    ASSERT_NO_FATAL_FAILURE(openOnTheMemoScreen(QStringLiteral("Summer")));
    const QString timeline = QStringLiteral("Waveform of Summer. Drag across it to pick out a stretch.");
    Element *strip = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (strip = named(windowRead(), QAccessible::Slider, timeline)); }))
        << "the memo screen's timeline is adjustable";
    app->player().seek(0);
    act(strip, QAccessibleActionInterface::increaseAction());
    EXPECT_NEAR(app->player().currentTime(), std::min(5.0, length), 0.01);
    act(strip, QAccessibleActionInterface::decreaseAction());
    EXPECT_NEAR(app->player().currentTime(), 0.0, 0.01);
    EXPECT_FALSE(holdsObject(windowRead(), [&](QObject *o) { return o == root()->currentPage(); }))
        << "the page under the memo screen is not read";
    expectReadable(windowRead(), "the memo screen");
}

// The year in review's card is a button that shows the next card when pressed.
TEST_F(MainRoadAccessibility, TheYearInReviewsCardPressesToTheNextCard)
{
    // It comes alive at 20 memos.
    for (int i = 1; i <= 14; ++i)
        memos.add(QStringLiteral("Summer take %1").arg(i), QStringLiteral("summer.wav"));
    ASSERT_NO_FATAL_FAILURE(goInsideReading());
    // The first build of 20 memos ends on its recap, read before it is put away.
    QDialog *recap = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (recap = sheet(QStringLiteral("WhatHappenedSheet"))) != nullptr; }, 5000));
    ASSERT_TRUE(test::eventually([&] { return named(readableIn(recap), QAccessible::Heading, QStringLiteral("So what just happened?")); }))
        << "the recap's heading is heard as a heading";
    expectReadable(readableIn(recap), "the recap");
    putTheRecapAway();
    press(named(windowRead(), QAccessible::Button, QStringLiteral("Menu")));
    Element *row = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (row = named(readable(), QAccessible::MenuItem, QStringLiteral("Your songwriting, wrapped"))); }))
        << "the app menu, read";
    expectReadable(readable(), "the app menu");
    press(row);
    QDialog *wrapped = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (wrapped = sheet(QStringLiteral("WrappedSheet"))) != nullptr; }, 3000));
    const auto card = [&]() -> Element * {
        return findIn(readableIn(wrapped), [](Element *e) {
            return e->role() == QAccessible::Button && nameOf(e).startsWith(QLatin1String("Card "))
                   && nameOf(e).contains(QLatin1String(". "));
        });
    };
    ASSERT_TRUE(test::eventually([&] { return card() && nameOf(card()).startsWith(QLatin1String("Card 1 of 4")); }))
        << "the first card, heard as a button";
    EXPECT_EQ(card()->text(QAccessible::Help), QStringLiteral("Shows the next card"));
    expectReadable(readableIn(wrapped), "the year in review");
    press(card());
    EXPECT_TRUE(test::eventually([&] { return card() && nameOf(card()).startsWith(QLatin1String("Card 2 of 4")); }))
        << "a press shows the next card";
    press(named(readableIn(wrapped), QAccessible::Button, QStringLiteral("Done")));
    EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("WrappedSheet")); }, 3000));
}

// Every view of the road read whole, at Default and again at Large (after the first run, its
// question about Recently Deleted and its building screen read while it listens): the pages of
// the tabs, a song's page, a memo's panel, the app menu, Settings, the export and import
// sheets, the memo screen with each of its tabs, every section of the guide and every stop of
// the tour. Each control has a name, each button presses as a click does, each slider steps,
// each live line is heard as one, no empty element is met, and the top bar says which page is
// shown.
TEST_F(MainRoadAccessibility, EveryViewOfTheRoadReadsWholeAtDefaultAndLarge)
{
    ASSERT_NO_FATAL_FAILURE(goInsideReading(true, true));
    // Summer has chapters, so the memo screen offers its Chapters tab.
    test::fake(app->listener()).keptChapters().insert(
        memoTitled(QStringLiteral("Summer")).id, {Chapter{0, QStringLiteral("Intro"), {}}, Chapter{4, QStringLiteral("Riff"), {}}});
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    for (const char *size : {"Default", "Large"}) {
        SCOPED_TRACE(size);
        const std::string at = std::string(" at ") + size;
        if (std::string(size) == "Large")
            ASSERT_NO_FATAL_FAILURE(readSettings("Home" + at, QStringLiteral("Large")));
        else
            ASSERT_NO_FATAL_FAILURE(readSettings("Home" + at));

        const struct
        {
            const char *tab;
            const char *page;
            AppTab shown;
        } tabs[] = {
            {"Home", "HomeView", AppTab::home},      {"Songs", "SongsPage", AppTab::songs},
            {"Connections", "ConnectionsPage", AppTab::connections}, {"Sounds", "SoundsPage", AppTab::heard},
            {"All", "AllPage", AppTab::all},
        };
        for (const auto &step : tabs) {
            ASSERT_NO_FATAL_FAILURE(pressTab(QString::fromLatin1(step.tab), QString::fromLatin1(step.page)));
            expectElements(windowRead(), topBarTable(step.shown), step.page + at);
            expectReadable(windowRead(), step.page + at);
            if (step.shown == AppTab::home) {
                EXPECT_TRUE(findIn(windowRead(), [](Element *e) { return e->role() == QAccessible::Heading && !nameOf(e).isEmpty(); }))
                    << "Home's sections are headed" << at;
            }
        }

        // A memo's panel, opened and put away by its info button.
        MemoCard *card = cardOnAll(QStringLiteral("Summer"));
        ASSERT_TRUE(card);
        hover(card);
        Element *info = nullptr;
        ASSERT_TRUE(test::eventually([&] { return (info = named(windowRead(), QAccessible::Button, QStringLiteral("Info for Summer"))); }));
        press(info);
        ASSERT_TRUE(test::eventually([&] { return app->detail().has_value(); })) << "the memo's panel opens";
        expectReadable(windowRead(), "a memo's panel" + at);
        expectElements(windowRead(),
                       {{QAccessible::Slider, QStringLiteral("Position in Summer"), std::nullopt,
                         {QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction()}}},
                       "a memo's panel" + at);
        hover(card);
        ASSERT_TRUE(test::eventually([&] { return (info = named(windowRead(), QAccessible::Button, QStringLiteral("Info for Summer"))); }));
        press(info);
        ASSERT_TRUE(test::eventually([&] { return !app->detail(); })) << "and closes";

        // The app menu.
        press(named(windowRead(), QAccessible::Button, QStringLiteral("Menu")));
        ASSERT_TRUE(test::eventually([&] { return named(readable(), QAccessible::MenuItem, QStringLiteral("Your songwriting, wrapped")); }))
            << "the app menu, read";
        expectReadable(readable(), "the app menu" + at);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window(), Qt::Key_Escape);
        ASSERT_TRUE(test::eventually([] { return BrandMenuController::current() == nullptr; }));

        // A song's page, from its card on Songs.
        ASSERT_NO_FATAL_FAILURE(pressTab(QStringLiteral("Songs"), QStringLiteral("SongsPage")));
        Element *song = nullptr;
        ASSERT_TRUE(test::eventually([&] {
            return (song = findIn(windowRead(), [](Element *e) { return nameOf(e).startsWith(QLatin1String("Summer, ")); }));
        })) << "Summer's card";
        press(song);
        ASSERT_TRUE(test::eventually([&] { return root()->currentPage() && root()->currentPage()->objectName() != QLatin1String("SongsPage") && root()->currentPage()->isVisible(); }))
            << "a press opens the song";
        expectReadable(windowRead(), "a song's page" + at);

        // The export sheet, asked for by its key there and cancelled through its button.
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        QTest::keyClick(window(), Qt::Key_E, Qt::ControlModifier);
        QDialog *exporting = nullptr;
        ASSERT_TRUE(test::eventually([&] { return (exporting = sheet(QStringLiteral("ExportSheet"))) != nullptr; })) << "Ctrl+E asks to export";
        ASSERT_TRUE(test::eventually([&] { return named(readableIn(exporting), QAccessible::Button, QStringLiteral("Cancel")); }));
        expectReadable(readableIn(exporting), "the export sheet" + at);
        press(named(readableIn(exporting), QAccessible::Button, QStringLiteral("Cancel")));
        ASSERT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("ExportSheet")) && !app->navigation().sheetAttached(); }, 3000));
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));

        // The import sheet.
        press(named(windowRead(), QAccessible::Button, QStringLiteral("Import")));
        QDialog *import = nullptr;
        ASSERT_TRUE(test::eventually([&] { return (import = sheet(QStringLiteral("ImportSheet"))) != nullptr; }, 3000));
        expectReadable(readableIn(import), "the import sheet" + at);
        EXPECT_TRUE(named(readableIn(import), QAccessible::Heading, QStringLiteral("Where are your memos?")))
            << "the import sheet's heading" << at;
        press(named(readableIn(import), QAccessible::Button, QStringLiteral("Close")));
        ASSERT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("ImportSheet")) && !app->navigation().sheetAttached(); }, 3000));
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));

        // The memo screen, over All.
        ASSERT_NO_FATAL_FAILURE(pressTab(QStringLiteral("All"), QStringLiteral("AllPage")));
        ASSERT_NO_FATAL_FAILURE(openOnTheMemoScreen(QStringLiteral("Summer")));
        ASSERT_TRUE(test::eventually([&] {
            return named(windowRead(), QAccessible::Slider, QStringLiteral("Waveform of Summer. Drag across it to pick out a stretch."));
        }));
        expectElements(windowRead(),
                       {{QAccessible::Button, QStringLiteral("Snippets"), true, {QAccessibleActionInterface::pressAction()}},
                        {QAccessible::Button, QStringLiteral("Notes"), false, {QAccessibleActionInterface::pressAction()}}},
                       "the memo screen" + at);
        expectReadable(windowRead(), "the memo screen" + at);
        for (const char *tab : {"Notes", "Chapters", "Snippets"}) {
            press(named(windowRead(), QAccessible::Button, QLatin1String(tab)));
            EXPECT_TRUE(test::eventually([&] {
                Element *shown = named(windowRead(), QAccessible::Button, QLatin1String(tab));
                return shown && shown->state().selected;
            })) << "a press picks the memo screen's " << tab << " tab" << at;
            expectReadable(windowRead(), std::string("the memo screen's ") + tab + " tab" + at);
        }
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window(), Qt::Key_Escape);
        ASSERT_TRUE(test::eventually([&] { return !app->showingBigPlayer(); }));

        // The guide and the tour, each from its row of the app menu.
        ASSERT_NO_FATAL_FAILURE(readTheGuide(at));
        ASSERT_NO_FATAL_FAILURE(readTheTour(at));
        ASSERT_NO_FATAL_FAILURE(pressTab(QStringLiteral("Home"), QStringLiteral("HomeView")));
    }
}

// Every memo in Recently Deleted: the question the first run asks then reads whole, and its
// "Dig for gold", pressed through accessibility, sorts them in.
TEST_F(MainRoadAccessibility, TheLooksEmptyQuestionReadsWhole)
{
    ASSERT_TRUE(memos.buildSongwriters(false, true)) << memos.folder.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(launchReading(false));
    Element *give = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (give = named(readable(), QAccessible::Button, QStringLiteral("Give access to Voice Memos"))); }));
    willChoose(memos.folder.path());
    press(give);
    QDialog *empty = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (empty = sheet(QStringLiteral("LooksEmptySheet"))) != nullptr; }, 30'000));
    ASSERT_TRUE(test::eventually([&] { return named(readableIn(empty), QAccessible::Heading, QStringLiteral("Your Voice Memos looks empty.")); }))
        << "the question's heading is heard as a heading";
    expectReadable(readableIn(empty), "the looks-empty question");
    expectElements(readableIn(empty),
                   {{QAccessible::Button, QStringLiteral("Not now"), std::nullopt, {QAccessibleActionInterface::pressAction()}},
                    {QAccessible::Button, QStringLiteral("Dig for gold"), std::nullopt, {QAccessibleActionInterface::pressAction()}}},
                   "the looks-empty question");
    press(named(readableIn(empty), QAccessible::Button, QStringLiteral("Dig for gold")));
    EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("LooksEmptySheet")); }));
    EXPECT_TRUE(test::eventually([&] { return app->songs().allMemos().size() == 6; }, 30'000)) << "a press digs them in";
}

// Memos taken in from Recently Deleted: the warning the app raises by itself about them reads
// whole, at Default and again at Large. "Remind me tomorrow" puts it away and a day on it
// comes back; "Save copies now" copies them to the folder picked, and the sheet says so.
// Every button pressed through accessibility.
TEST_F(MainRoadAccessibility, TheRecentlyDeletedWarningReadsWholeInEachLook)
{
    // The self-check build's switches make the warning's minute and day short, as its own
    // checks do; the warning is raised by the app's own timer.
    ActAsSelfCheckBuild selfCheck;
    Defaults::shared().setValue(QStringLiteral("devWarningMinute"), 0.1);
    Defaults::shared().setValue(QStringLiteral("devWarningDay"), 1.0);
    Defaults::shared().setValue(QStringLiteral("devWarningCountsBehind"), true);
    ASSERT_NO_FATAL_FAILURE(goInsideReading(true));
    QTemporaryDir copies;
    app->playing().songExporter().chooseFolder = [&](const QString &) { return std::optional<QString>(copies.path()); };
    const QString press_ = QAccessibleActionInterface::pressAction();
    const auto warning = [&] { return sheet(QStringLiteral("DeletedWarningSheet")); };
    for (const char *size : {"Default", "Large"}) {
        SCOPED_TRACE(size);
        const std::string at = std::string(" at ") + size;
        if (std::string(size) == "Large") {
            ASSERT_NO_FATAL_FAILURE(readSettings("the warning" + at, QStringLiteral("Large")));
        }
        ASSERT_TRUE(test::eventually([&] { return warning() != nullptr; }, 20'000)) << "the app raises the warning" << at;
        QDialog *up = warning();
        const QString heading = QStringLiteral("1 of your memos could disappear.");
        ASSERT_TRUE(test::eventually([&] { return named(readableIn(up), QAccessible::Heading, heading); }))
            << "the warning's heading is heard as a heading" << at;
        expectElements(readableIn(up),
                       {{QAccessible::Graphic, QStringLiteral("Warning"), std::nullopt, {}},
                        {QAccessible::Button, QStringLiteral("Remind me tomorrow"), std::nullopt, {press_}},
                        {QAccessible::Button, QStringLiteral("Save copies now"), std::nullopt, {press_}}},
                       "the warning" + at);
        expectReadable(readableIn(up), "the warning" + at);
        if (std::string(size) == "Default") {
            press(named(readableIn(up), QAccessible::Button, QStringLiteral("Remind me tomorrow")));
            ASSERT_TRUE(test::eventually([&] { return !warning(); })) << "a press puts it away";
            continue;
        }
        press(named(readableIn(up), QAccessible::Button, QStringLiteral("Save copies now")));
        ASSERT_TRUE(test::eventually([&] { return warning() && named(readableIn(warning()), QAccessible::Heading, QStringLiteral("All safe.")); },
                                     20'000))
            << "a press copies them, and the sheet says so" << at;
        up = warning();
        expectElements(readableIn(up),
                       {{QAccessible::Button, QStringLiteral("Show in Files"), std::nullopt, {press_}},
                        {QAccessible::Button, QStringLiteral("Done"), std::nullopt, {press_}}},
                       "the warning, its copies made" + at);
        expectReadable(readableIn(up), "the warning, its copies made" + at);
        EXPECT_FALSE(named(readableIn(up), QAccessible::Graphic, QStringLiteral("Warning"))) << "the sign goes with the danger";
        press(named(readableIn(up), QAccessible::Button, QStringLiteral("Done")));
        EXPECT_TRUE(test::eventually([&] { return !warning(); })) << "Done closes it";
    }
    EXPECT_FALSE(app->recentlyDeleted().recentlyDeletedMemos().notRescued.size()) << "nothing is left at risk";
}

// A take left loose that sounds like its song: the Connections tab says how many wait for an
// answer, and the page with its card reads whole.
TEST_F(MainRoadAccessibility, TheConnectionsTabAndItsCardReadWhole)
{
    ASSERT_NO_FATAL_FAILURE(goInsideReading());
    Song target;
    ASSERT_NO_FATAL_FAILURE(leaveATakeWaitingToJoin(&target));

    const QString tab = QStringLiteral("Connections, 1 unanswered");
    ASSERT_TRUE(test::eventually([&] { return named(windowRead(), QAccessible::Button, tab); }))
        << "the tab is read with its count";
    ASSERT_NO_FATAL_FAILURE(pressTab(tab, QStringLiteral("ConnectionsPage")));
    if (test::eventually([&] { return named(windowRead(), QAccessible::Button, QStringLiteral("Got it")); }, 2000)) {
        expectReadable(windowRead(), "the Connections intro");
        press(named(windowRead(), QAccessible::Button, QStringLiteral("Got it")));
    }
    Element *shown = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (shown = named(windowRead(), QAccessible::Button, tab)); }));
    EXPECT_TRUE(shown->state().selected) << "the Connections tab is selected";
    expectReadable(windowRead(), "the Connections page with a card");
}

} // namespace main_road_accessibility_test
} // namespace vellory::testing
