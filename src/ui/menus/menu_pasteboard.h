#pragma once
// Where the app menu's row editor copies to and pastes from: the system clipboard, unless a
// self-check puts a pasteboard of its own in for its run, so its copies never reach the
// user's clipboard. Main thread only.
#include <QString>
#include <functional>

namespace vellory {

struct MenuPasteboard
{
    std::function<QString()> text;                // a null text when it holds none
    std::function<void(const QString &)> setText; // replaces what it holds

    // The system clipboard.
    static MenuPasteboard general();
    // A text of its own, held in memory; none at first.
    static MenuPasteboard ownText();
};

// The one the menus use now; `general()` at launch.
MenuPasteboard &brandMenuPasteboard();

} // namespace vellory
