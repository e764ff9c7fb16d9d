/*
 * Tells when a tour card has come to rest and undoes what the tour and looking checks changed. The
 * settled test only reads. The two restoring functions write to state outside any one check, such
 * as the hover holds, the defaults and the import sheet's picker, so a value left there would
 * reach whatever runs next.
 */
#include "selfcheck/session27/tour_looking_probes.h"

#include "model/import/import_scan.h"
#include "platform/defaults.h"
#include "platform/temp_folder.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/session27/later_probes.h"
#include "ui/design/environment/film_director.h"
#include "model/tour/tour_state.h"

#include <QWidget>

namespace vellory {

bool tourCardSettled(const TourState &tour)
{
    return tour.running() && tour.shown() && !tour.pending && markExists(QStringLiteral("tour:card")) &&
           (tour.spotKeys().isEmpty() || tour.ring.has_value());
}

void restoreAfterTour(TourState &tour, std::optional<bool> tidy, QWidget *window, const QRect &frame)
{
    hoverHolds().forgetMarksOnDisappear = false;
    if (tour.running())
        tour.end(false);
    if (tidy)
        Defaults::shared().setValue(QStringLiteral("keepNewMemosTidy"), *tidy);
    else
        Defaults::shared().remove(QStringLiteral("keepNewMemosTidy"));
    if (window) {
        window->setGeometry(frame);
        window->repaint();
    }
}

ImportSheet::Picker queuedFolderChooser(std::shared_ptr<FolderQueue> queue)
{
    // The closure shares the queue with its maker, who can still read the ask count and the
    // folders left over.
    return [queue = std::move(queue)](bool, const QString &, const QString &) {
        return pickFromQueue(queue->asked, queue->folders);
    };
}

bool restoreAfterLooking(const QString &folder)
{
    ImportSheet::setPicker({});
    setImportScanPause(std::nullopt);
    hoverHolds().forgetMarksOnDisappear = false;
    return removeTreeNoFollow(folder);
}

} // namespace vellory
