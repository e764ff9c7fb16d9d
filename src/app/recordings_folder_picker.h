#pragma once
#include <QString>
#include <optional>

class QWidget;

namespace vellory {

// The modal folder picker that asks for the Recordings folder: folders only, one
// at a time, no new folders, opening at the default place. Gives the chosen
// folder, or nothing when the user cancels. Makes no bookmark: the caller saves one.
std::optional<QString> chooseRecordingsFolder(QWidget *parent = nullptr);

} // namespace vellory
