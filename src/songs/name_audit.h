#pragma once
// The name audit: for every memo of a tidy pass, in the pass's order, what the naming rules
// make of it in one style: the name builder's output, the name the pass settles on, that
// name made unique, the kind of wild name the title is and whether a rename is offered. It
// walks the pass without naming any memo of it. Main thread (it reads the songs model).
#include "songs/name_builder.h"
#include "songs/naming_scheme.h"
#include "songs/wild_names.h"

#include <QList>
#include <QString>
#include <optional>

namespace vellory {

class TidyPlanner;

struct NameAuditRow
{
    QString id;       // the memo's id: the key audit scores are looked up by
    NameInput input;
    QString styled;   // the name builder's output in the audit's style
    QString settled;  // the proposal in the audit's style (a song's own style is not used)
    QString final;    // `settled` made unique among the pass's names
    std::optional<WildNames::Kind> kind; // none when the title is tidy
    bool offered = false;
};

QList<NameAuditRow> nameAudit(const TidyPlanner &planner, NamingScheme scheme);

} // namespace vellory
