#include "app/window_registry.h"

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
        m_windows.insert(id, existing);
    }
    if (existing->isMinimized())
        existing->showNormal();
    else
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

} // namespace vellory
