#include "app/window_registry.h"

#include <QApplication>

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
