#pragma once
// The greeting's three ways out on a first run of the devLibrary folder: Choose a different
// folder goes back and lets the folder go, picking it again brings the greeting back, Not now
// opens Home with the memos waiting on one card, and the card's Sort them into songs starts
// the first build. One report line.
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

namespace Session23Tests {

inline constexpr char kSortScreenClaim[] = "Not now opens Home with the memos waiting, and Choose a different folder goes back";

// Claim G's text: the card's and the empty state's top edges, -1 for a missing frame.
QString homeOrderClaim(std::optional<double> cardTop, std::optional<double> emptyTop);
// Claim G's order: the empty state lies below the card (9999 stands in for a missing card).
bool emptyStateBelowCard(std::optional<double> cardBottom, double emptyTop);

QCoro::Task<bool> session23SortScreenTest(AppModel &model);

} // namespace Session23Tests
} // namespace vellory
