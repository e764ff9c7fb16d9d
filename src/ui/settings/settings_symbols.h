#pragma once
// The symbols of the Settings sidebar's rows, which the menus show too: a palette for
// Theme, letters for Names, a tray with an arrow down for Import and up for Export, and an
// "i" in a circle for About.
namespace vellory {

void registerSettingsSymbols();

} // namespace vellory
