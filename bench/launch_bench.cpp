// A later launch over 5,000 memos with warm state files: from launch() until the Songs page
// shows the library (the load finished). The library read itself is library_load_bench's;
// here it answers from memory. Goal: under 300 ms.
#include "library/memo.h"
#include "library/recordings_folder.h"
#include "later_launch.h"
#include "model/app_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "songs/songs_model.h"
#include "songs/sort_state.h"
#include "store/state_file.h"
#include "support/bench_library.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

namespace {

using namespace vellory;

constexpr int kMemos = 5000;
constexpr int kSongs = 400;

// Makes the state folder first, since opening a file for writing does not create missing
// directories. Truncate replaces earlier contents whole, so a shorter file leaves no old tail.
void writeFile(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(stateFileLocation(name)).path());
    QFile f(stateFileLocation(name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

void BM_LaterLaunchToSongsPage(benchmark::State &state)
{
    bench::BenchLibrary library;
    library.memos = kMemos;
    library.songs = kSongs;
    // Random ids differ from run to run, but memos and sort are built once, before the loop, so
    // every iteration launches over the same library.
    library.songID = [](int) { return QUuid::createUuid(); };
    const QList<Memo> memos = bench::benchLibraryMemos(library);
    const SortState sort = bench::benchLibrarySort(library, memos);
    QTemporaryDir folder;
    // The folder stays empty: the services ignore the path they are given and answer with the
    // memos above.
    saveRecordingsBookmark(folder.path());
    ManualClock clock;
    const AppServices services = bench::laterLaunchServices(memos);
    for (auto _ : state) {
        state.PauseTiming();
        // Written anew before each launch, off the clock, so that nothing an earlier iteration
        // left in this file carries over.
        writeFile(QStringLiteral("sort.json"), encodeSortFile(sort));
        state.ResumeTiming();
        // Made inside the timed part, so its construction and its destruction at the end of the
        // body count too.
        AppModel model(clock, Defaults::shared(), services, std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        // Runs the event loop until the launch coroutine ends; the check below relies on that.
        QCoro::waitFor(model.launch());
        if (model.screen() != Screen::songs || model.songs().memos().size() != kMemos)
            state.SkipWithError("the library did not load");
    }
}
BENCHMARK(BM_LaterLaunchToSongsPage)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
