#include "app/guide_host.h"

#include "app/window_frame.h"
#include "platform/defaults.h"
#include "ui/design/environment/windows.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/guide/guide_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace vellory {

GuideHost::GuideHost(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Vellory Guide"));
    setObjectName(QStringLiteral("guide"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_content = new GuideWindow(GuideDoc::loaded(), this);
    layout->addWidget(m_content);
    setMinimumSize(m_content->minimumSize());
    // The content's least size follows the interface size; the window keeps room for it.
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this,
            [this] { setMinimumSize(m_content->minimumSize()); });
    resize(980, 680);
    for (const QKeySequence &key : {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape)}) {
        auto *shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            // A dialog over the guide (the save panel) takes the key for itself.
            if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != this)
                return;
            close();
        });
    }
}

QString GuideHost::frameKey() { return QStringLiteral("guideWindowFrame"); }

void GuideHost::showEvent(QShowEvent *event)
{
    if (!m_placed) {
        m_placed = true;
        place();
    }
    QWidget::showEvent(event);
    // Opened from the app menu, whose closing hands the keys back to the main window: the
    // guide takes them once that is done, so Escape and Ctrl+W reach it (without a window
    // manager nothing else would move the keyboard here).
    QTimer::singleShot(0, this, [this] {
        if (isVisible()) {
            raise();
            activateWindow();
        }
    });
}

void GuideHost::closeEvent(QCloseEvent *event)
{
    Defaults::shared().setValue(frameKey(), frameText(QRect(frameGeometry().topLeft(), size())));
    // Placed afresh when opened again: the main window may have moved meanwhile.
    m_placed = false;
    QWidget::closeEvent(event);
}

void GuideHost::place()
{
    QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return;
    QList<QRect> screens;
    for (QScreen *screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    std::optional<QRect> main;
    if (QWidget *window = visibleMainWindow())
        main = window->frameGeometry();
    const std::optional<QRect> saved = parseFrameText(Defaults::shared().stringValue(frameKey()));
    const QRect frame = guideWindowFrame(saved, screens, primary->availableGeometry(), size(), main);
    resize(frame.size().expandedTo(minimumSize()));
    move(frame.topLeft());
}

} // namespace vellory
