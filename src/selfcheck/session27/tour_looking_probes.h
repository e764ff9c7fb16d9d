#pragma once
// What the tour and looking checks poll and how they put things back: the tour card settled
// at its stop, the tour, "keepNewMemosTidy" and the window frame as found, the import sheet's
// picker answered from a queue of folders, and the looking fixture gone. Main thread.
#include "ui/import/import_sheet.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;

namespace vellory {

class TourState;

// The tour runs, its card shows, no move waits, the "tour:card" mark is registered, and the
// stop points at nothing or its ring is set.
bool tourCardSettled(const TourState &tour);

// Stops dropping the marks of views that go, ends a tour still running as skipped, writes
// `tidy` under "keepNewMemosTidy" (removes the key when it was unset) and gives the window
// `frame` back, drawn at once.
void restoreAfterTour(TourState &tour, std::optional<bool> tidy, QWidget *window, const QRect &frame);

// The picker's context: how often the sheet asked, and the folders still to hand out.
struct FolderQueue
{
    int asked = 0;
    QStringList folders;
};
// A picker for the import sheet that counts each ask and answers with the first queued
// folder (taken off the queue), or with nothing chosen once the queue is empty. What the
// sheet asks for and where it would start are not looked at.
ImportSheet::Picker queuedFolderChooser(std::shared_ptr<FolderQueue> queue);

// Puts the real picker and an unhurried folder search back, stops dropping marks, and
// removes `folder` without following links. False when the folder could not all go.
bool restoreAfterLooking(const QString &folder);

} // namespace vellory
