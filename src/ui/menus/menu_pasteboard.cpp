/*
 * Supplies the read and write functions behind the menus' copy and paste.
 */
#include "ui/menus/menu_pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <memory>

namespace vellory {

MenuPasteboard MenuPasteboard::general()
{
    return {[] { return QGuiApplication::clipboard()->text(); },
            [](const QString &text) { QGuiApplication::clipboard()->setText(text); }};
}

MenuPasteboard MenuPasteboard::ownText()
{
    // Both functions share this string, so copies of the pasteboard see the same text.
    auto held = std::make_shared<QString>();
    return {[held] { return *held; }, [held](const QString &text) { *held = text; }};
}

MenuPasteboard &brandMenuPasteboard()
{
    // Assigning through the returned reference switches the pasteboard for later callers too.
    static MenuPasteboard pasteboard = MenuPasteboard::general();
    return pasteboard;
}

} // namespace vellory
