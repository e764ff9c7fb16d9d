#pragma once
// The one wiring of the app: what main() builds, and what the tests build too. Over one app
// model it declares the windows, opens the main window, places the sheets and folder choosers
// over it and hooks the model to the desktop (clipboard, window closes, input blocking).
#include "model/finish/finish_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "model/tour/tour_state.h"

#include <QIcon>
#include <QObject>
#include <QPointer>

class QWidget;

namespace vellory {

class AppModel;
class LibraryClaim;
class MainWindow;

class AppWiring : public QObject,
                  private TourState::Window,
                  private FinishWindows,
                  private DeletedWarningWindows,
                  private FirstRunWindows
{
    Q_OBJECT
public:
    // Reads the launch switches, prepares the data folder and registers fonts and appearance;
    // main() calls it once before building the app, after naming it.
    static void prepareProcess();
    // main()'s last step, once the event loop has ended: the work still on our pool done, every
    // state file the app holds is on disk as it holds it.
    static void endProcess();
    // Names the process as the desktop knows it: its name, the desktop entry its windows
    // belong to (named by the bundle identifier) and the window icon built into the program.
    // main()'s first step once the application object exists, before any window can show.
    static void nameApplication();
    // The app's icon with every size drawn for itself, built into the program: what the
    // windows carry, so a panel or switcher picks the size it shows instead of scaling one.
    static QIcon appIcon();

    // Wires `model`, which must outlive this object, and opens the main window.
    explicit AppWiring(AppModel &model, QObject *parent = nullptr);
    ~AppWiring() override;

    AppModel &model() const { return m_model; }
    MainWindow *mainWindow() const;

    // A later start over the same library brings the app's windows forward in the order the user
    // last had them in front (the main window shown and no longer minimised), the one last in
    // front on top with the keys, or the sheet over it given them; whatever the windows show and
    // whatever runs stays as it is.
    void answerHandovers(LibraryClaim &claim);

protected:
    // Closing the main window writes notes waiting for their delayed save.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The tour and pick to finish both wait while a page, a menu or an intro covers the window.
    bool inputBlocked() const override;
    QWidget *mainWidget() const override;
    // Pick to finish and the Recently Deleted warning wait while the guided tour runs.
    bool tourRunning() const override;
    bool settingsWindowIsKey() const override;
    // The end of a watched build calls the user back when the app is behind other windows.
    bool applicationActive() const override;
    void requestAttention() override;
    // "Close for now": closing the last window quits the app.
    void closeWindows() override;

    AppModel &m_model;
    QPointer<QWidget> m_main;
};

} // namespace vellory
