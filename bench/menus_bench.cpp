// The app menus' speed on one core, offscreen: a menu of 200 rows opened and its first
// frame painted (target under 16 ms), and type-to-find filtering a side menu of 200 songs
// (target under 2 ms a key).
#include "platform/app_identity.h"
#include "bench_home.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/brand_menu_panel.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

namespace {

using namespace vellory;

const QRect kScreen(0, 0, 1600, 1000);

BrandMenuItems rows(int count)
{
    BrandMenuItems out;
    out.append(BrandMenuItem::action(QStringLiteral("New song"), BrandIcon::cassettePlus(), [] {}));
    out.append(BrandMenuItem::divider());
    for (int i = 0; out.size() < count; ++i) {
        BrandMenuItem row = BrandMenuItem::action(QStringLiteral("Song idea number %1").arg(i),
                                                  BrandIcon::colourDot(QColor(0x2340FF)), [] {});
        if (i % 7 == 0)
            row.shortcut = QStringLiteral("Ctrl+%1").arg(i % 10);
        out.append(row);
    }
    return out;
}

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The frame as the screen shows it: the whole card, the part of the panel on screen.
void paintFirstFrame(BrandMenuPanel *panel)
{
    panel->finishMotion();
    const QRect onScreen = panel->geometry().intersected(kScreen).translated(-panel->geometry().topLeft());
    QImage frame(onScreen.size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.translate(-onScreen.topLeft());
    painter.setClipRect(onScreen);
    panel->paintCard(painter);
}

void MenuOf200RowsToFirstFrame(benchmark::State &state)
{
    const BrandMenuItems items = rows(200);
    for (auto _ : state) {
        QPointer<BrandMenuController> menu = BrandMenuController::open(items, nullptr, std::nullopt, {200, 20});
        QCoreApplication::processEvents(); // the card is asked to appear one turn later
        paintFirstFrame(menu->rootPanel());
        state.PauseTiming();
        menu->close(false, QStringLiteral("bench"));
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(MenuOf200RowsToFirstFrame)->Unit(benchmark::kMillisecond);

void TypeToFindIn200Songs(benchmark::State &state)
{
    QPointer<BrandMenuController> menu = BrandMenuController::open(
        {BrandMenuItem::submenu(QStringLiteral("Move to"), BrandIcon::none(), rows(200))}, nullptr, 0, {200, 200});
    QCoreApplication::processEvents();
    const QString word = QStringLiteral("idea 1");
    int at = 0;
    for (auto _ : state) {
        // Types the word one key at a time, then deletes it, over and over.
        if (at < word.size())
            menu->handleKey(MenuKey{Qt::Key_A, {}, word.mid(at, 1)});
        else
            menu->handleKey(MenuKey{Qt::Key_Backspace, {}, {}});
        at = (at + 1) % (2 * word.size());
        if (state.range(0))
            paintFirstFrame(menu->subPanel());
    }
    menu->close(false, QStringLiteral("bench"));
    settle();
}
BENCHMARK(TypeToFindIn200Songs)->Arg(0)->Arg(1)->ArgNames({"painted"})->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    vellory::bench::usePrivateHome(home);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BrandMenuController::visibleAreaForTest = QRectF(kScreen);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
