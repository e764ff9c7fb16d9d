#pragma once
// The words of taking memos out of the app, and whether to ask first.
#include <QString>
#include <optional>

namespace vellory {

class Defaults;

// "Remove “Night drive” from Vellory?" for one memo with a known title; "Remove 3 memos
// from Vellory?" otherwise (a single memo no longer known reads "Remove 1 memo from Vellory?").
QString removeConfirmTitle(int count, const std::optional<QString> &title);
// "Removed 1 memo." / "Removed 2 memos."
QString removedToastText(int count);
// The "askBeforeRemoving" setting: on unless it holds a plain false.
bool askBeforeRemovingSetting(const Defaults &defaults);
// The examples above hold.
bool removeTextsSelfCheck();

} // namespace vellory
