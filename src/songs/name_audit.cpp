/*
 * Starts one tidy pass and takes its memos in order through name building, settling, judging and
 * numbering, giving one row for each memo.
 */
#include "songs/name_audit.h"

#include "songs/name_pieces.h"
#include "songs/tidy_pass.h"

namespace vellory {

QList<NameAuditRow> nameAudit(const TidyPlanner &planner, NamingScheme scheme)
{
    const TidyPass pass = planner.start(scheme);
    // The audit's own copy: the pass itself stays as started.
    QSet<QString> used = pass.used;
    QList<NameAuditRow> rows;
    rows.reserve(pass.order.size());
    for (const Memo &memo : pass.order) {
        const auto place = pass.placement.constFind(memo.id);
        // A memo the pass has not placed goes in with neither song nor take number.
        const bool placed = place != pass.placement.cend();
        NameAuditRow row;
        row.id = memo.id;
        row.input = planner.nameInput(memo, placed ? place->song : std::nullopt,
                                      placed ? std::optional<qint64>(place->number) : std::nullopt, pass.keep,
                                      pass.places);
        row.styled = TidyNamer::name(row.input, scheme);
        row.settled = TidyPlanner::proposal(row.input, scheme);
        row.kind = WildNames::kindLooseSplit(row.input.title, row.input.isPlace, pass.keep);
        row.offered = TidyPlanner::offered(row.input.title, row.settled, row.input, scheme, row.kind);
        // The name goes into `used` as it is made, so when two memos settle on the same free name,
        // the earlier keeps it and the later gets a number.
        row.final = uniqueName(row.settled, used, scheme);
        rows.append(row);
    }
    return rows;
}

} // namespace vellory
