/*
 * Puts the settings pages in a window fixed to their size, and finds, shows and places that window
 * beside the main one. The model's import flag drives the import sheet: followImport() compares
 * flag and sheet at every change and every showing, and closing the sheet clears the flag. The
 * free functions hold no pointer to the window but look it up at each call, so it may come and go
 * between them. showSettingsWindow() brings forward a window that is already up, or else opens one
 * and places it repeatedly.
 */
#include "app/settings_window.h"

#include "app/app_tidy_source.h"
#include "app/recordings_folder_picker.h"
#include "app/sheet_window.h"
#include "app/window_frame.h"
#include "app/window_registry.h"
#include "ui/design/environment/environment.h"
#include "ui/design/environment/windows.h"
#include "ui/import/import_sheet.h"
#include "ui/memos/confirm_sheet.h"
#include "ui/design/tokens/interface_scale.h"
#include "app/import_settings_page.h"
#include "ui/settings/settings_pages.h"
#include "model/app_model.h"
#include "model/import/import_model.h"

#include <QApplication>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace vellory {
namespace {
// Raised when showSettingsWindow() brings an open window forward, not when it opens one.
qint64 g_showCount = 0;
// Raised by each placement that found both windows, even if nothing had to move.
qint64 g_placeCount = 0;
} // namespace

// The model may be null: the names source is then null, the import page is a bare widget and no
// import flag is followed.
SettingsWindow::SettingsWindow(AppModel *model, QWidget *parent)
    : QWidget(parent, Qt::Window), m_model(model), m_names(model ? std::make_unique<AppNamesSource>(*model) : nullptr)
{
    setObjectName(QStringLiteral("settings"));
    setWindowTitle(QStringLiteral("Settings"));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    SettingsContent::Pages pages;
    pages.names = m_names.get();
    pages.importing = [model]() -> QWidget * {
        if (!model)
            return new QWidget;
        return new ImportSettingsPage(*model);
    };
    // Both confirm makers return the sheet unopened. It deletes itself on closing, so a pointer
    // kept past that dangles.
    pages.resortConfirm = [](QWidget *window, std::function<void(bool)> answer) -> QDialog * {
        auto *content = new ConfirmSheet(QStringLiteral("Sort again from scratch?"),
                                         QStringLiteral("This replaces your renames, moves, merges and break ups with "
                                                        "a fresh sort. Undo brings them back."),
                                         QStringLiteral("Sort again"), QStringLiteral("Cancel"), true, std::move(answer));
        setEnvironmentValue(content, env::behindDim, false);
        auto *sheet = new SheetWindow(QStringLiteral("ResortSheet"), content, true, window);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        return sheet;
    };
    pages.renameConfirm = [](QWidget *window, std::function<void(bool)> answer) -> QDialog * {
        auto *content = new ConfirmSheet(QStringLiteral("Rename every memo?"),
                                         QStringLiteral("They'll all be named in this style. Ctrl+Z undoes it."),
                                         QStringLiteral("Rename"), QStringLiteral("Cancel"), false, std::move(answer));
        setEnvironmentValue(content, env::behindDim, false);
        auto *sheet = new SheetWindow(QStringLiteral("RenameSheet"), content, true, window);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        return sheet;
    };
    m_content = new SettingsContent(model, std::move(pages), this);
    layout->addWidget(m_content);
    // The fixed size does not follow the content by itself, so it is taken once now and again at
    // each change of scale.
    const auto fit = [this] { setFixedSize(m_content->size()); };
    fit();
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, fit);
    // Ctrl+W and Escape of this window only: Ctrl+Shift+W and Ctrl+Alt+W are other keys.
    for (const QKeySequence &key : {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape)}) {
        auto *close = new QShortcut(key, this);
        close->setContext(Qt::WindowShortcut);
        connect(close, &QShortcut::activated, this, [this] {
            // A dialog open over Settings takes the key for itself.
            if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != this)
                return;
            this->close();
        });
    }
    if (model)
        connect(&model->importModel(), &ImportModel::importInSettingsChanged, this, &SettingsWindow::followImport);
}

void SettingsWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The flag may have been set while the window was hidden, when followImport() opens nothing.
    followImport();
}

void SettingsWindow::followImport()
{
    const bool wanted = m_model && m_model->importModel().importInSettings();
    if (wanted && !m_importSheet && isVisible()) {
        auto *content = new ImportSheet(*m_model, [this, model = QPointer<AppModel>(m_model)] {
            // After the sheet has gone: the Recordings folder is asked for.
            QTimer::singleShot(0, this, [this, model] {
                // The model is tested after the picker returns, as it may have gone meanwhile; no
                // folder chosen adds nothing.
                if (const std::optional<QString> folder = chooseRecordingsFolder(this); folder && model)
                    model->addVoiceMemosFolder(*folder);
            });
        }, true);
        setEnvironmentValue(content, env::behindDim, false);
        // Measured once, as the sheet is made: at a scale of 1.25 it is 800 wide.
        content->setFixedWidth(int(640 * interfaceScale()));
        m_importSheet = new SheetWindow(QStringLiteral("ImportSheet"), content, true, this);
        m_importSheet->setAttribute(Qt::WA_DeleteOnClose);
        // Closed by any means: the flag is cleared, and nothing is written when it already is.
        connect(m_importSheet.data(), &QDialog::finished, this, [this] {
            if (m_model)
                m_model->importModel().setImportInSettings(false);
        });
        m_importSheet->open();
    } else if (!wanted && m_importSheet) {
        closeSheetQuietly(m_importSheet, this);
    }
}

// Falls back to the first top-level widget with "settings" anywhere in its name, in any case, so
// "AppSettings" would match too. The window returned may be hidden.
QWidget *settingsWindow()
{
    if (QWidget *known = WindowRegistry::shared().window(QStringLiteral("settings")))
        return known;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName().contains(QStringLiteral("settings"), Qt::CaseInsensitive))
            return w;
    return nullptr;
}

QWidget *shownSettingsWindow()
{
    QWidget *w = settingsWindow();
    return w && w->isVisible() && !w->isMinimized() ? w : nullptr;
}

// Does nothing unless both windows are found. Sizes and positions include the window frame, as
// QWidget::move() does, so the comparison with the origin holds and a window already in place is
// not moved.
void placeSettingsWindow()
{
    QWidget *settings = settingsWindow();
    QWidget *main = visibleMainWindow();
    if (!settings || !main)
        return;
    std::optional<QRect> visible;
    if (QScreen *screen = main->screen())
        visible = screen->availableGeometry();
    const QPoint origin = settingsOrigin(settings->frameGeometry().size(), main->frameGeometry(), visible);
    if (settings->frameGeometry().topLeft() != origin)
        settings->move(origin);
    ++g_placeCount;
}

void showSettingsWindow()
{
    if (QWidget *w = settingsWindow(); w && (w->isVisible() || w->isMinimized())) {
        if (w->isMinimized())
            w->showNormal();
        w->raise();
        w->activateWindow();
        ++g_showCount;
        return;
    }
    // Moves a window that exists but is hidden before it appears; with none yet, this does
    // nothing.
    placeSettingsWindow();
    windowOpener()(QStringLiteral("settings"));
    placeSettingsWindow();
    // The window manager may place the new window itself; place it again as it settles.
    for (int ms : {0, 20, 60, 150})
        QTimer::singleShot(ms, qApp, [] { placeSettingsWindow(); });
}

// Left as a child, the content would be deleted by QWidget's destructor, which runs after m_names
// has been destroyed.
SettingsWindow::~SettingsWindow()
{
    // The pages go before the names source they read.
    delete m_content;
}

qint64 settingsShowCount() { return g_showCount; }
qint64 settingsPlaceCount() { return g_placeCount; }

} // namespace vellory
