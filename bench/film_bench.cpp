// One film frame, stage by stage: capture the Home page over 5,000 memos in 400 songs at
// twice its 1280 × 800 points, compose it with the drawn pointer, and encode it, for the
// normal 1600 × 1000 film and the large 2400 × 1500 one. The default budget of a frame is
// 4 ÷ 60 s = 66.7 ms. Run it pinned to one core (taskset -c N).
#include "bench_home.h"
#include "bench_hosts.h"
#include "devtools/film/film_encoder.h"
#include "devtools/film/film_recorder.h"
#include "devtools/window_picture.h"
#include "model/app_model.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "store/state_file.h"
#include "support/bench_library.h"
#include "support/fake_home_host.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include "ui/design/environment/film_director.h"
#include "ui/design/tokens/fonts.h"
#include "ui/home/home_view.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

namespace vellory {
namespace {

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void measureFilmFrames(QWidget &window, qint64 width, const QString &folder)
{
    const FilmSettings s = filmSettingsFor(width, 60, 0, 0);
    std::unique_ptr<FilmEncoder> encoder = makeH264FilmEncoder();
    if (const std::optional<QString> failed = encoder->open(QDir(folder).filePath(QStringLiteral("bench.mp4")), s)) {
        std::printf("encoder: %s\n", qPrintable(*failed));
        return;
    }
    FilmScene scene;
    FilmDirector &director = FilmDirector::shared();
    director.resetForScene();
    director.to = QPointF(700, 400);
    std::vector<double> capture, compose, encode, whole;
    QImage first, kept;
    constexpr int kFrames = 120; // two seconds of film: a key frame and the frames after it
    for (int i = 0; i < kFrames; ++i) {
        director.now = i / 60.0;
        QElapsedTimer t;
        t.start();
        const QImage picture = windowPicture(&window, {}, 2.0, &kept); // as the film's capture draws
        const double c = t.nsecsElapsed() / 1e6;
        if (first.isNull())
            first = picture;
        const QImage frame = composeFilmFrame(picture, first, i >= kFrames - 20 ? 0.5 : 0.0, scene, director, s);
        const double m = t.nsecsElapsed() / 1e6;
        encoder->append(frame, i);
        const double e = t.nsecsElapsed() / 1e6;
        capture.push_back(c);
        compose.push_back(m - c);
        encode.push_back(e - m);
        whole.push_back(e);
    }
    encoder->finish();
    // The same capture into a new picture each time, as before frames kept theirs.
    std::vector<double> fresh;
    for (int i = 0; i < 30; ++i) {
        QElapsedTimer t;
        t.start();
        const QImage picture = windowPicture(&window, {}, 2.0);
        fresh.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("capture into a new picture every frame: %.1f ms (median)\n", medianOf(fresh));
    std::printf("%d x %d film, %d frames: capture %.1f ms, compose %.1f ms, encode %.1f ms, whole frame %.1f ms "
                "(median; slowest %.1f ms), budget %.1f ms\n",
                s.width, s.height, kFrames, medianOf(capture), medianOf(compose), medianOf(encode), medianOf(whole),
                *std::max_element(whole.begin(), whole.end()), s.frameBudgetSeconds() * 1000);
}

} // namespace
} // namespace vellory

int main(int argc, char **argv)
{
    using namespace vellory;
    QTemporaryDir home;
    bench::usePrivateHome(home);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerFonts();
    ManualClock clock;
    bench::BenchLibrary library;
    const QList<Memo> memos = bench::benchLibraryMemos(library);
    saveStateFile(bench::benchLibrarySort(library, memos), QStringLiteral("sort.json"));
    AppModel model(clock, Defaults::shared(), AppServices::standard(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
    model.songs().takeInLibrary(memos);
    model.setScreen(Screen::songs);
    test::FakeHomeHost homeHost;
    bench::BenchSongViewHost cards;
    HomeView page(model, homeHost, cards);
    page.resize(1280, 800);
    page.show();
    QCoreApplication::processEvents();
    for (qint64 width : {1600, 2400})
        measureFilmFrames(page, width, home.path());
    return 0;
}
