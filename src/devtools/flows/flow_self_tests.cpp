/*
 * Drives the running app through its own models and checks what the user would then see.
 * runFlowSelfTests waits for the songs screen, runs the page-change test to its end and only then,
 * if asked, the drop test, so the two don't work on the app at once. Both act, suspend so the app
 * can catch up, and then look. The page-change test gathers its failures and reports them together
 * at the end.
 */
#include "devtools/flows/flow_self_tests.h"

#include "model/app_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/clock_sleep.h"
#include "model/navigation/navigation_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "platform/logger.h"
#include "platform/temp_folder.h"
#include "songs/songs_model.h"
#include "model/playing/playing_model.h"
#include "model/windows/windows_model.h"

#include <QDataStream>
#include <QFile>
#include <QRandomGenerator>
#include <cmath>
#include <numbers>

namespace vellory {
namespace {

QCoro::Task<> flowPause(AppModel &app, qint64 ms) { co_await ClockSleep{Clock::shared(), ms, &app}; }

// Holds the answer a test has put in place. While it is empty, pagesShown counts the pages itself,
// so setting an empty function brings the real count back.
PagesShown &pagesShownSlot()
{
    static PagesShown shown;
    return shown;
}

// The pages the page stack counts as shown now.
QSet<AppTab> pagesCountedOnScreen(AppModel &app)
{
    QSet<AppTab> shown;
    const QHash<AppTab, int> &counts = app.windows().pagesOnScreen;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > 0)
            shown.insert(it.key());
    return shown;
}

} // namespace

void setPagesShown(PagesShown shown) { pagesShownSlot() = std::move(shown); }

QSet<AppTab> pagesShown(AppModel &app) { return pagesShownSlot() ? pagesShownSlot()() : pagesCountedOnScreen(app); }

QString flowPageList(const QSet<AppTab> &pages)
{
    // Walks allAppTabs() rather than the set, whose order is not fixed, so the same pages give the
    // same text each time. No pages give [].
    QStringList names;
    for (AppTab tab : allAppTabs())
        if (pages.contains(tab))
            names << QLatin1Char('"') + storedText(tab) + QLatin1Char('"');
    return QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Tries each ordered pair of different pages: opens the memo screen on the first, moves to the
// second, and expects the memo screen gone with just the second page shown. Gives false at once
// when the app is not on the songs screen or no memo is longer than 3 s. A failed pair doesn't
// stop the others, and the page shown at the start comes back at the end.
QCoro::Task<bool> bigPlayerNavigationSelfTest(AppModel &app)
{
    std::optional<Memo> memo;
    if (app.screen() == Screen::songs)
        for (const Memo &m : app.songs().allMemos())
            if (m.duration && *m.duration > 3.0) {
                memo = m;
                break;
            }
    if (!memo) {
        appLogger().error("Big player navigation: no memo to play");
        co_return false;
    }
    const AppTab startPage = app.tab();
    if (app.player().currentID() != memo->id)
        app.playing().play(*memo);
    co_await flowPause(app, 400);
    // togglePlay would start a memo that stands still, so it is called only when one is playing.
    if (app.player().playing())
        app.player().togglePlay();

    QStringList failures;
    bool allMatched = true;
    for (AppTab from : allAppTabs())
        for (AppTab to : allAppTabs()) {
            if (from == to)
                continue;
            app.navigation().showTab(from);
            co_await flowPause(app, 450);
            app.setShowingBigPlayer(true);
            co_await flowPause(app, 450);
            // Read before the move, because afterwards the memo screen should be gone. Without it
            // a pair whose memo screen never opened would pass.
            const bool opened = app.windows().bigPlayerOnScreen;
            app.navigation().showTab(to);
            // The model keeps the memo screen up over the new page for a while before it cuts
            // it: the look comes half a second after that cut, not half a second after the move.
            co_await flowPause(app, NavigationModel::memoScreenCutAfterMs + 500);
            const QSet<AppTab> shown = pagesShown(app);
            if (opened && app.tab() == to && shown == QSet<AppTab>{to} && !app.showingBigPlayer() && !app.windows().bigPlayerOnScreen)
                continue;
            failures << storedText(from) + QStringLiteral(" to ") + storedText(to) + QStringLiteral(": FAILED (opened ") +
                            (opened ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", shown ") +
                            flowPageList(shown) + QLatin1Char(')');
            allMatched = false;
        }

    app.navigation().showTab(AppTab::songs);
    co_await flowPause(app, 400);
    app.setShowingBigPlayer(true);
    co_await flowPause(app, 400);
    // The last case stays on the songs page and picks another song in the sidebar, which must
    // close the memo screen just as a page change does. A song other than the selected one is
    // needed for there to be a move.
    const std::optional<QUuid> selected = app.songs().selectedSongID();
    for (const SongsModel::SidebarItem &item : app.songs().sidebarItems())
        if (!selected || item.id != *selected) {
            app.songsPage().goToSong(item.id);
            break;
        }
    co_await flowPause(app, NavigationModel::memoScreenCutAfterMs + 500);
    bool result = allMatched;
    if (app.showingBigPlayer() || app.windows().bigPlayerOnScreen || pagesShown(app) != QSet<AppTab>{AppTab::songs}) {
        failures << QStringLiteral("sidebar: FAILED");
        result = false;
    }
    app.navigation().showTab(startPage);
    appLogger().log("Big player navigation: %{public}ld moves. %{public}s", 20,
                    failures.isEmpty() ? QStringLiteral("all matched") : failures.join(QStringLiteral("; ")));
    co_return result;
}

bool writeSteppedToneWav(const QString &path, const QList<double> &tones)
{
    constexpr int rate = 22050;
    // Checked before the file is opened, so an empty list leaves no file behind and an existing
    // one untouched.
    if (tones.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Two tones make 44100 frames and 176400 data bytes. The RIFF size below counts all but the
    // file's first 8 bytes, 36 of header plus the data, so 176436.
    const quint32 frames = quint32(tones.size()) * rate;
    const quint32 dataBytes = frames * 4;
    QDataStream out(&file);
    // QDataStream starts out big endian and writes a float as 8 bytes. WAV wants little endian,
    // and the sizes here count 4 bytes a sample.
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    // IEEE float, one channel.
    out << quint32(16) << quint16(3) << quint16(1) << quint32(rate) << quint32(rate * 4) << quint16(4) << quint16(32);
    out.writeRawData("data", 4);
    out << dataBytes;
    for (quint32 i = 0; i < frames; ++i) {
        // Whole-number division picks the tone: frames 0 to 22049 take tones[0], and frame 22050
        // is the first of tones[1].
        const double f = tones[qsizetype(i / rate)];
        out << float(0.3 * std::sin(2 * std::numbers::pi * f * double(i) / rate));
    }
    file.close();
    return out.status() == QDataStream::Ok && file.error() == QFileDevice::NoError;
}

bool writeDropFlowRecording(const QString &path, double basePitch, double factor)
{
    QList<double> tones;
    // bounded(25) gives 0 to 24, so each tone lies a whole number of semitones from 12 below to 12
    // above basePitch × factor: for 440 Hz, between 220 and 880 Hz. Each call draws a new melody.
    for (int i = 0; i < 6; ++i)
        tones << basePitch * factor * std::pow(2.0, (int(QRandomGenerator::system()->bounded(25)) - 12) / 12.0);
    return writeSteppedToneWav(path, tones);
}

// Writes two recordings and a text file, drops all three, then drops the two recordings again. The
// first drop must add both recordings and the second must skip them as already here. The temporary
// folder goes on each way out, but the two memos stay in the library.
QCoro::Task<bool> dropFlowSelfTest(AppModel &app)
{
    const Result<QString> made = makeTempFolder(QStringLiteral("dropflow-"));
    const QString folder = made ? *made : tempItemPath(QStringLiteral("dropflow-"));
    const double base = 300.0 + QRandomGenerator::system()->generateDouble() * 600.0;
    const QString n = QString::number(int(base));
    const QString hum = folder + QStringLiteral("/Drop test hum ") + n + QStringLiteral(".wav");
    const QString riff = folder + QStringLiteral("/Drop test riff ") + n + QStringLiteral(".wav");
    const QString text = folder + QStringLiteral("/notes.txt");
    // The factor 1.07 is not a whole number of semitones, so no tone of the second file can equal
    // one of the first. A failed folder ends the test before anything is written.
    if (!made || !writeDropFlowRecording(hum, base, 1.0) || !writeDropFlowRecording(riff, base, 1.07)) {
        removeTreeNoFollow(folder);
        co_return false;
    }
    if (QFile notes(text); notes.open(QIODevice::WriteOnly))
        notes.write("words");

    const qsizetype before = app.songs().memos().size();
    app.cornerCards().setToast(std::nullopt);
    app.windows().takeDrop({hum, riff, text}, std::nullopt);
    app.windows().takeDrop({hum, riff}, std::nullopt);
    // Toasts up to here are skipped in both looks at the history, so earlier work can't be taken
    // for the result of these drops.
    const qsizetype mark = app.cornerCards().toastHistory().size();
    appLogger().log("Drop flow: waiting for the two toasts");
    QStringList summaries;
    // Looks every 100 ms for at most 2400 rounds, about four minutes. The list is rebuilt each
    // round so a toast isn't counted twice. After the last round the checks below still run, and
    // fail for want of two summaries.
    for (int look = 0; look < 2400; ++look) {
        summaries.clear();
        for (const QString &toast : app.cornerCards().toastHistory().mid(mark))
            if (toast.contains(QStringLiteral(" added.")) || toast.startsWith(QStringLiteral("Nothing")))
                summaries << toast;
        if (summaries.size() >= 2)
            break;
        co_await flowPause(app, 100);
    }
    const qsizetype after = app.songs().memos().size();
    harnessNote(QStringLiteral("Drop flow: toasts ") + summaries.join(QStringLiteral(" | ")) + QStringLiteral(", memos ") +
                QString::number(before) + QStringLiteral(" to ") + QString::number(after));
    bool filed = false;
    for (const QString &toast : app.cornerCards().toastHistory().mid(mark))
        filed = filed || toast.startsWith(QStringLiteral("Added"));
    // The size is tested first because the indexing after it relies on two entries. The counts in
    // the toasts and the library's own growth by two must agree.
    const bool holds = summaries.size() == 2 && summaries[0].startsWith(QStringLiteral("2 added.")) && !filed &&
                       summaries[1] == QLatin1String("Nothing added. 2 skipped, already here.") && after == before + 2;
    removeTreeNoFollow(folder);
    co_return holds;
}

QCoro::Task<void> runFlowSelfTests(AppModel &app)
{
    co_await flowPause(app, 4000);
    // After the first 4 s this waits up to 400 × 500 ms, 200 s, for the songs screen. If it never
    // comes, the page-change test still runs and gives false.
    for (int look = 0; look < 400 && app.screen() != Screen::songs; ++look)
        co_await flowPause(app, 500);
    const bool navigation = co_await bigPlayerNavigationSelfTest(app);
    harnessNote(QStringLiteral("Self test. big player navigation holds: ") +
                (navigation ? QStringLiteral("true") : QStringLiteral("false")));
    if (!Defaults::shared().boolValue(QStringLiteral("devDropFlow")))
        co_return;
    const bool drops = co_await dropFlowSelfTest(app);
    harnessNote(QStringLiteral("Self test. drop flow through the app holds: ") +
                (drops ? QStringLiteral("true") : QStringLiteral("false")));
}

} // namespace vellory
