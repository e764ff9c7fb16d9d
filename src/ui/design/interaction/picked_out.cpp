#include "ui/design/interaction/picked_out.h"

#include <QLineEdit>

namespace vellory {

void pickOutWholeText(QLineEdit *line)
{
    // Picked from its end back to its start: the caret, which the field keeps in sight, is at 0.
    const int length = int(line->text().size());
    line->setSelection(length, -length);
}

} // namespace vellory
