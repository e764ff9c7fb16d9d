/*
 * Clicks the drop box of the import sheet with posted mouse events and samples the file picker
 * behind it every few milliseconds. PickerRoundWatch turns the samples of one round into a first
 * showing, a number of frame changes and a list of texts; PickerRounds collects these over the
 * rounds, and pickerClaimNote judges them together. The click and the samples must come from the
 * same clock, pickerUptime. Each round has to close its picker and its sheet before the next one
 * starts, or the next would find the old ones.
 */
#include "selfcheck/session24/picker_probe.h"

#include "app/sheet_window.h"
#include "app/window_registry.h"
#include "devtools/snapshots.h"
#include "model/app_model.h"
#include "model/import/drop_files.h"
#include "model/import/import_model.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/switch_on.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/lookups.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/kit/windows.h"
#include "ui/import/import_sheet.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cmath>

namespace vellory {
namespace {

// A steady clock, so a change of the system time during a round cannot bend the measured
// milliseconds.
double pickerUptime()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

QString pickerIntList(const QList<int> &values)
{
    QStringList out;
    for (int v : values)
        out << QString::number(v);
    return QLatin1Char('[') + out.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString pickerTextList(const QStringList &values)
{
    QStringList out;
    for (const QString &v : values)
        out << QLatin1Char('"') + v + QLatin1Char('"');
    return QLatin1Char('[') + out.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// The window's sheet on screen; its marks are in its own window's coordinates.
QWidget *pickerShownSheet(const QWidget *window)
{
    // Returns the window that holds the sheet and not the sheet itself, because the point to click
    // is worked out and posted in that window's coordinates.
    for (SheetWindow *sheet : window->findChildren<SheetWindow *>())
        if (sheet->isVisible())
            return sheet->window();
    return nullptr;
}

bool pickerSheetShowing(const QWidget *window) { return pickerShownSheet(window) != nullptr; }

// The picker's frame on screen: shown and exposed by the window system.
std::optional<QRect> pickerShownFrame(const QPointer<QFileDialog> &picker)
{
    if (!picker || !picker->isVisible())
        return std::nullopt;
    // A widget counts as visible as soon as it is shown, which can be before anything is on
    // screen. The native window may not exist yet either, so both the handle and its exposure are
    // asked for.
    const QWindow *handle = picker->windowHandle();
    if (!handle || !handle->isExposed())
        return std::nullopt;
    return picker->frameGeometry();
}

QString pickerStartNow()
{
    const QString key = QStringLiteral("importPickerPlace");
    const Defaults &defaults = Defaults::shared();
    // A missing key is passed as no value and a stored empty text as an empty text, so
    // importPickerStart can tell the two apart.
    return importPickerStart(defaults.contains(key) ? std::optional(defaults.stringValue(key)) : std::nullopt);
}

} // namespace

// Cuts toward zero, so 0.1509 s after the click becomes 150 ms and still meets a limit of 150.
int PickerRoundWatch::msSinceClick(double seconds) const { return int(std::trunc((seconds - m_click) * 1000)); }

void PickerRoundWatch::sample(double seconds, const std::optional<QRect> &shownFrame)
{
    // A sample without a frame changes nothing, not even the remembered frame. Seen at A, gone,
    // then back at A gives 0 changes; A, B, A gives 2.
    if (!shownFrame)
        return;
    if (!m_firstSeen) {
        // The first sighting is the starting point and is not counted as a change.
        m_firstSeen = seconds;
        m_frameTexts << pickerFrameText(msSinceClick(seconds), *shownFrame);
    } else if (m_previous != shownFrame) {
        ++m_changes;
        m_lastChange = seconds;
        m_frameTexts << pickerFrameText(msSinceClick(seconds), *shownFrame);
    }
    m_previous = shownFrame;
}

int PickerRoundWatch::onScreenMs() const { return m_firstSeen ? msSinceClick(*m_firstSeen) : -1; }

int PickerRoundWatch::lastChangeMs() const { return m_lastChange ? msSinceClick(*m_lastChange) : onScreenMs(); }

QString PickerRoundWatch::roundNote(int round) const
{
    // Only the text is limited to eight frames; the change count still covers every one.
    return QStringLiteral("round ") + QString::number(round) + QStringLiteral(": ") +
           m_frameTexts.mid(0, 8).join(QStringLiteral(" | "));
}

QString pickerFrameText(int ms, const QRect &frame)
{
    return QString::number(ms) + QStringLiteral(" ms: ") + QString::number(frame.x()) + QLatin1Char(',') +
           QString::number(frame.y()) + QLatin1Char(' ') + QString::number(frame.width()) + QLatin1Char('x') +
           QString::number(frame.height());
}

PickerNote pickerClaimNote(bool oldWay, const PickerRounds &rounds, const QString &home,
                           const std::function<QString()> &startNow)
{
    const QString text = (oldWay ? QStringLiteral("the old way") : QStringLiteral("now")) +
                         QStringLiteral(": on screen ") + pickerIntList(rounds.onScreen) +
                         QStringLiteral(" ms after the click, its frame changed ") + pickerIntList(rounds.changes) +
                         QStringLiteral(" times after that, last at ") + pickerIntList(rounds.lastChange) +
                         QStringLiteral(" ms; it opened at ") + pickerTextList(rounds.places);
    // The old way is there to be compared with, so its numbers are written down without being
    // judged.
    if (oldWay)
        return {text, true};
    // A round that was given up adds nothing to the lists, so fewer than three entries fail the
    // claim. The lower limit of 0 is needed because a picker that never showed is entered as -1,
    // which would otherwise pass as quick.
    bool holds = rounds.onScreen.size() == 3 &&
                 std::all_of(rounds.onScreen.cbegin(), rounds.onScreen.cend(), [](int ms) { return ms >= 0 && ms <= 150; }) &&
                 std::all_of(rounds.changes.cbegin(), rounds.changes.cend(), [](int n) { return n == 0; });
    // Places are compared as text, so the start folder is cleaned first; a trailing slash would
    // otherwise make equal folders differ.
    for (const QString &place : rounds.places)
        holds = holds && (place == home || place == QDir::cleanPath(startNow()));
    return {text, holds};
}

QCoro::Task<bool> session24PickerProbe(AppModel &app)
{
    const QString refused =
        QStringLiteral("Picker probe: the window wouldn't come forward (run it with S24_FRONT=1). Holds: false");
    Session24Tests::Checks checks;
    const QPointer<QWidget> window = mainWindowForTests();
    // Posted clicks and exposure both need the window in front, so the probe stops here before
    // opening anything.
    if (!window || !co_await bringToFront(window)) {
        harnessNote(refused);
        co_return false;
    }
    const bool oldWay = selfCheckSwitchOn(QStringLiteral("devPickerOld"));
    PickerRounds rounds;

    for (int round = 1; round <= 3 && window; ++round) {
        app.importModel().setShowingImport(true);
        co_await waitUntil(4, [&window] { return window && importSheetShowsDropBox(window); });
        co_await pause(900);
        const std::optional<QRectF> box = markFrame(QStringLiteral("import:dropbox"));
        const QPointer<QWidget> sheet = window ? pickerShownSheet(window) : nullptr;
        if (!sheet || !box) {
            checks.note(QStringLiteral("round ") + QString::number(round) +
                            QStringLiteral(": the import sheet and its drop box are up"),
                        false);
            continue;
        }
        const QPointF point = framePoint(*box, 0.5, 0.5, sheet);
        // Cleared before the click, so the picker of the round before cannot be taken for this
        // round's.
        ImportSheet::readings().openPanel = nullptr;
        // Taken just before the button goes down. The 20 ms until it is let go are therefore part
        // of the measured time and use up some of the 150 ms allowed.
        const double click = pickerUptime();
        checks.add(QStringLiteral("round ") + QString::number(round) + QStringLiteral(" clicked at ") +
                   QString::asprintf("%.3f", double(QDateTime::currentMSecsSinceEpoch()) / 1000.0));
        postMouseEvent(MouseAction::leftDown, sheet, point);
        co_await pause(20);
        if (sheet)
            postMouseEvent(MouseAction::leftUp, sheet, point);

        PickerRoundWatch watch(click);
        // Runs the full two seconds even when the picker shows early, because later moves of its
        // frame are what the change count is for. The short wait in each pass gives control back
        // to the event loop, without which the picker could not be built or drawn.
        while (pickerUptime() - click < 2.0) {
            watch.sample(pickerUptime(), pickerShownFrame(ImportSheet::readings().openPanel));
            co_await pause(4);
        }
        QPointer<QFileDialog> picker = ImportSheet::readings().openPanel;
        // Saved after the sampling has ended, so the time it takes does not disturb the numbers.
        if (round == 1 && picker && picker->isVisible())
            saveSnapshot(oldWay ? QStringLiteral("s24-picker-old") : QStringLiteral("s24-picker"), false);
        // Read while the picker is still open, since the pointer may be null once it has been
        // cancelled.
        const QString folder = picker ? picker->directory().absolutePath() : QString();
        const QString place = !picker || picker->directory().path().isEmpty() ? QStringLiteral("unknown") : folder;
        if (picker)
            picker->reject();
        co_await pause(500);
        app.importModel().setShowingImport(false);
        // The next round looks for a visible sheet, so this one has to be gone first.
        co_await waitUntil(3, [&window] { return !window || !pickerSheetShowing(window); });
        co_await pause(500);

        // The four lists grow together, so the same index means the same round in each.
        rounds.onScreen << watch.onScreenMs();
        rounds.changes << watch.changes();
        rounds.lastChange << watch.lastChangeMs();
        rounds.places << place;
        checks.add(watch.roundNote(round));
    }

    const PickerNote claim = pickerClaimNote(oldWay, rounds, QDir::cleanPath(realHomeFolder()), pickerStartNow);
    checks.note(claim.text, claim.holds);
    const bool result = checks.report(QStringLiteral("Picker probe"));
    // The window may have been closed during the rounds, so it is tested again before its level is
    // touched.
    if (window)
        windowLevelNormal(window);
    co_return result;
}

} // namespace vellory
