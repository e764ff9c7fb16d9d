#pragma once
// The accent check: the logo recoloured in every accent keeps its two steps, the pale steps
// and the text contrast of every accent, and two sheets of Home, a song, a memo,
// Connections and Settings drawn in every accent, light and dark, for a person to look at.
// The accent, the appearance, the page and the window are put back. Main thread.
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

QCoro::Task<bool> session26AccentTest(AppModel &app);

// A fresh private folder for the sheets ("s26-accent-" and a UUID), empty when none can
// be made.
QString accentSheetFolder();
// Writes each (file name, sheet) as PNG into `folder`, replacing a file there; gives the
// paths written, in order.
QStringList writeAccentSheets(const QList<std::pair<QString, QImage>> &sheets, const QString &folder);

} // namespace vellory
