#pragma once
// The order check, over two launches of one library: the first writes down the connections
// worked out afresh and those showing (harness-only keys), the second works them out again,
// compares and forgets.
#include <QStringList>
#include <QVariant>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

inline constexpr char kOrderAfreshKey[] = "s20OrderAfresh";
inline constexpr char kOrderShowingKey[] = "s20OrderShowing";

// A stored value as a list of texts; none when absent or not a list of texts only.
std::optional<QStringList> storedTextList(const QVariant &value);

QCoro::Task<bool> session20OrderTest(AppModel &model);

} // namespace vellory
