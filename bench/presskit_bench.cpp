// The press kit's film frame, stage by stage: capture the Home page over 5,000 memos in 400
// songs at twice the window's points, draw it framed on the kit backdrop with the pointer,
// and encode it (H.264 High, BT.709, 9 Mbit/s), for the upright 1080 × 1920 film (a 980 ×
// 1200 window) and the wide 1920 × 1080 one (1280 × 720). A scene frame's budget is 0.1 s.
// Run it pinned to one core (taskset -c N).
#include "bench_home.h"
#include "bench_hosts.h"
#include "devtools/film/film_encoder.h"
#include "devtools/presskit/kit_film.h"
#include "devtools/presskit/kit_pictures.h"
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
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

// Times the making of press kit film frames, first for the upright layout, then for the wide one.
// main builds a model over the bench library under a private home and shows one page offscreen,
// and both runs resize and film that page. A frame goes through capture, compose and encode under
// one timer, whose readings are split by stage afterwards. FilmDirector and the hover holds are
// shared state, so a run resets the first before its frames and lets the second go after them.
const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

namespace vellory {
namespace {

// Sorts its own copy, so the caller's frame order is left alone. An even count gives the upper of
// the two middle values: of 90 times, index 45, the 46th smallest. No values give 0.
double kitMedian(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void measureKitFrames(QWidget &window, const Session27Kit::FilmLayout &layout, const char *name, const QString &folder)
{
    using namespace Session27Kit;
    window.resize(int(layout.windowWidth), int(layout.windowHeight));
    QCoreApplication::processEvents();
    std::unique_ptr<FilmEncoder> encoder = makeH264FilmEncoder();
    if (const std::optional<QString> failed =
            encoder->open(QDir(folder).filePath(QStringLiteral("kit_bench.mp4")), kitFilmSettings(layout))) {
        std::printf("encoder: %s\n", qPrintable(*failed));
        return;
    }
    // Painted once before the loop, so painting the backdrop is in no stage's time. The inner
    // block ends the painter before the image is read as a source.
    QImage backdrop = kitCanvas(layout.canvas());
    {
        QPainter painter(&backdrop);
        paintBackdrop(painter, backdrop.width(), backdrop.height(), 40);
    }
    QImage frame = kitCanvas(layout.canvas());
    FilmDirector &director = FilmDirector::shared();
    director.resetForScene();
    director.to = QPointF(0.5 * layout.windowWidth, 0.55 * layout.windowHeight);
    std::vector<double> capture, compose, encode, whole;
    QImage kept;
    constexpr int kFrames = 90; // three seconds of film
    for (int i = 0; i < kFrames; ++i) {
        // Film time comes from the frame number, not the wall clock, so a slow frame does not
        // shift the scene: frame 45 is 1.5 s in.
        director.now = double(i) / kKitFps;
        QElapsedTimer t;
        t.start();
        const QImage picture = windowPicture(&window, {}, 2.0, &kept);
        // The readings are running totals from one start. With c = 30, m = 42 and e = 60, capture
        // took 30 ms, compose 12, encode 18 and the whole frame 60.
        const double c = t.nsecsElapsed() / 1e6;
        drawKitFrame(frame, backdrop, picture, director, layout, true, QImage(), 0);
        const double m = t.nsecsElapsed() / 1e6;
        encoder->append(frame, i);
        const double e = t.nsecsElapsed() / 1e6;
        capture.push_back(c);
        compose.push_back(m - c);
        encode.push_back(e - m);
        whole.push_back(e);
    }
    // Outside the timer, so work the encoder leaves until the end is in none of the figures.
    encoder->finish();
    hoverHolds().filmHold = false;
    const int late = int(std::count_if(whole.begin(), whole.end(), [](double ms) { return ms > 100; }));
    std::printf("%s %d x %d film, %d frames: capture %.1f ms, compose %.1f ms, encode %.1f ms, whole frame %.1f ms "
                "(median; slowest %.1f ms), budget 100 ms, %d over it\n",
                name, layout.canvas().width(), layout.canvas().height(), kFrames, kitMedian(capture), kitMedian(compose),
                kitMedian(encode), kitMedian(whole), *std::max_element(whole.begin(), whole.end()), late);
}

} // namespace
} // namespace vellory

int main(int argc, char **argv)
{
    using namespace vellory;
    QTemporaryDir home;
    bench::usePrivateHome(home);
    // Qt picks its platform when the application object is made, so this has to be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerFonts();
    ManualClock clock;
    bench::BenchLibrary library;
    const QList<Memo> memos = bench::benchLibraryMemos(library);
    // The model reads its sort from this file, so it is written before the model is made.
    saveStateFile(bench::benchLibrarySort(library, memos), QStringLiteral("sort.json"));
    AppModel model(clock, Defaults::shared(), AppServices::standard(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
    model.songs().takeInLibrary(memos);
    model.setScreen(Screen::songs);
    test::FakeHomeHost homeHost;
    bench::BenchSongViewHost cards;
    HomeView page(model, homeHost, cards);
    page.show();
    measureKitFrames(page, Session27Kit::uprightFilm(), "upright", home.path());
    measureKitFrames(page, Session27Kit::wideFilm(), "wide", home.path());
    return 0;
}
