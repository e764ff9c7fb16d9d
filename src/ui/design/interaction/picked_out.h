#pragma once

class QLineEdit;

namespace vellory {

// Picks out the whole of `line`'s text as a rename opens, so typing replaces it, with the
// caret at its start: a name wider than its field shows from its first letter, where picking
// it out the usual way would show it scrolled to its end.
void pickOutWholeText(QLineEdit *line);

} // namespace vellory
