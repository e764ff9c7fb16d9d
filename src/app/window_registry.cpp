#include "app/window_registry.h"

#include "ui/design/environment/windows.h"

#include <QApplication>
#include <algorithm>

namespace vellory {

WindowRegistry &WindowRegistry::shared()
{
    static WindowRegistry registry;
    return registry;
}

void WindowRegistry::declare(const QString &id, Maker make) { m_makers.insert(id, std::move(make)); }

QWidget *WindowRegistry::window(const QString &id) const { return m_windows.value(id).data(); }

QWidget *WindowRegistry::open(const QString &id)
{
    QWidget *existing = window(id);
    if (!existing) {
        const auto maker = m_makers.constFind(id);
        if (maker == m_makers.constEnd() || !*maker)
            return nullptr;
        existing = (*maker)();
        if (!existing)
            return nullptr;
        if (existing->objectName().isEmpty())
            existing->setObjectName(id);
        existing->setProperty("windowIdentifier", id);
        m_windows.insert(id, existing);
    }
    // A minimised window comes back as it was left, filling the screen or not.
    if (existing->isMinimized())
        existing->setWindowState(existing->windowState() & ~Qt::WindowMinimized);
    existing->show();
    existing->raise();
    existing->activateWindow();
    return existing;
}

void WindowRegistry::reset()
{
    for (const QPointer<QWidget> &window : std::as_const(m_windows))
        delete window.data();
    m_windows.clear();
    m_makers.clear();
    m_inFront.clear();
}

namespace {

// The window of its own that `window` stands over, through its parents; itself when it has none.
QWidget *ownWindow(QWidget *window)
{
    for (QWidget *parent = window->parentWidget(); parent; parent = window->parentWidget())
        window = parent->window();
    return window;
}

// Whether `window` was opened over `owner` (a sheet, or a panel over one), through its parents.
bool standsOver(const QWidget *window, const QWidget *owner)
{
    for (const QWidget *at = window->parentWidget(); at; at = at->parentWidget())
        if (at == owner)
            return true;
    return false;
}

} // namespace

void WindowRegistry::noteInFront(QWidget *window)
{
    if (!window)
        return;
    QWidget *own = ownWindow(window);
    if (isPanel(own))
        return;
    m_inFront.removeIf([own](const QPointer<QWidget> &known) { return !known || known == own; });
    m_inFront.append(own);
}

QWidget *WindowRegistry::bringAllForward()
{
    if (QWidget *main = window(QStringLiteral("main"))) {
        // A minimised window comes back as it was left, filling the screen or not.
        if (main->isMinimized())
            main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
        main->show();
    }
    QList<QWidget *> shown;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (!window->parentWidget() && window->isVisible() && !window->isMinimized() && !isPanel(window))
            shown.append(window);
    // Windows never in front go lowest, as they stand; then by when they were last in front.
    const auto rank = [this](QWidget *window) {
        return m_inFront.indexOf(QPointer<QWidget>(window));
    };
    std::stable_sort(shown.begin(), shown.end(), [&](QWidget *a, QWidget *b) { return rank(a) < rank(b); });

    QWidget *const modal = QApplication::activeModalWidget();
    QWidget *key = nullptr;
    for (QWidget *own : std::as_const(shown)) {
        own->raise();
        key = own;
        // Its sheets and the panels over them come with it, the one on top keeping the keys as a
        // click on the window would leave them.
        for (QWidget *over : QApplication::topLevelWidgets()) {
            if (over == own || !over->isVisible() || !standsOver(over, own))
                continue;
            over->raise();
            if (!isPanel(over))
                key = over;
        }
        if (modal && modal->isVisible() && standsOver(modal, own)) {
            modal->raise();
            key = modal;
        }
    }
    // A dialog that holds the whole app keeps the keys wherever it stands.
    if (modal && modal->isVisible() && modal->windowModality() == Qt::ApplicationModal) {
        modal->raise();
        key = modal;
    }
    if (key)
        key->activateWindow();
    return key;
}

namespace {
std::function<void(const QString &id)> &opener()
{
    static std::function<void(const QString &id)> current = [](const QString &) {};
    return current;
}
} // namespace

std::function<void(const QString &id)> windowOpener() { return opener(); }

void setWindowOpener(std::function<void(const QString &id)> open)
{
    opener() = open ? std::move(open) : [](const QString &) {};
}

QWidget *mainWindowForTests()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        QString identifier = window->property("windowIdentifier").toString();
        if (identifier.isEmpty())
            identifier = window->objectName();
        if (identifier.contains(QLatin1String("main")) && window->isVisible())
            return window;
    }
    return WindowRegistry::shared().window(QStringLiteral("main"));
}

QWidget *settingsWindowForTests()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        QString identifier = window->property("windowIdentifier").toString();
        if (identifier.isEmpty())
            identifier = window->objectName();
        if (identifier.contains(QLatin1String("settings"), Qt::CaseInsensitive) && window->isVisible())
            return window;
    }
    return nullptr;
}

} // namespace vellory
