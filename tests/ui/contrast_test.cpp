// Every page, sheet and window a user reaches, drawn offscreen at 1× in light and in dark.
// Each run of text the view draws (labels, fields, buttons and the text the design system
// paints itself) is recorded with its colour and must read against what lies under it: 4.5:1
// for body text, 3:1 for large text. A page kept open through a switch of appearance and back
// draws exactly as the same page made fresh.
#include "ui/design_test_support.h"

#include "app/root_view.h"
#include "app/settings_window.h"
#include "model/app_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/model_fixture.h"
#include "model/navigation/navigation_model.h"
#include "model/study/study_actions.h"
#include "songs/songs_model.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/readable_colour.h"
#include "ui/feedback/feedback_sheet.h"
#include "ui/guide/guide_window.h"
#include "ui/import/import_sheet.h"
#include "ui/memos/confirm_sheet.h"
#include "ui/memos/deleted_warning_sheet.h"
#include "ui/memoscreen/big_player_view.h"
#include "ui/settings/settings_pages.h"
#include "ui/updates/update_window.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include "support/text_runs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QPaintEngine>
#include <QPainterPath>
#include <QScopeGuard>
#include <QPaintDevice>
#include <QTemporaryDir>
#include <QTest>
#include <QTextItem>
#include <functional>
#include <memory>

namespace vellory::testing {
namespace {

using vellory::test::TextRun;
using vellory::test::textRunsOf;

// What lies under a run: the commonest colour in its box that is not the run's own ink. Text
// drawn in the colour under it leaves nothing else, and so reads as its own background.
QColor colourUnder(const QImage &picture, const TextRun &run, const QColor &ink)
{
    const QRect box = run.rect.toAlignedRect().intersected(picture.rect());
    QHash<QRgb, int> counts;
    QHash<QRgb, int> all;
    const auto far = [&](QRgb px) {
        return std::abs(qRed(px) - ink.red()) + std::abs(qGreen(px) - ink.green()) + std::abs(qBlue(px) - ink.blue()) > 24;
    };
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb px = picture.pixel(x, y) | 0xff000000u;
            ++all[px];
            if (far(px))
                ++counts[px];
        }
    const QHash<QRgb, int> &from = counts.isEmpty() ? all : counts;
    QRgb best = 0;
    int most = -1;
    for (auto it = from.cbegin(); it != from.cend(); ++it)
        if (it.value() > most || (it.value() == most && it.key() < best)) {
            most = it.value();
            best = it.key();
        }
    return QColor::fromRgb(best);
}

QColor over(const QColor &ink, const QColor &under)
{
    const double a = ink.alphaF();
    return QColor::fromRgbF(ink.redF() * a + under.redF() * (1 - a), ink.greenF() * a + under.greenF() * (1 - a),
                            ink.blueF() * a + under.blueF() * (1 - a));
}

bool isLarge(const TextRun &run) { return run.pixels >= 24 || (run.weight >= QFont::DemiBold && run.pixels >= 18.66); }

// Each run of `widget` that does not read against what lies under it, named with the page,
// the text and both colours.
QStringList unreadableRuns(const QString &page, QWidget *widget)
{
    const QImage picture = test::render(widget);
    test::savePicture(picture, QStringLiteral("readable-%1.png").arg(page));
    QStringList out;
    for (const TextRun &run : textRunsOf(widget)) {
        // A lone separator the design draws in faint ink between two readings (the time
        // readout's "/") carries nothing to read: the readings either side say it all. Text
        // that an opaque fill drawn after it hides wholly is not seen at all.
        if (run.text == QLatin1String("/") || run.covered)
            continue;
        const QRect box = run.rect.toAlignedRect().intersected(picture.rect());
        if (box.width() < 2 || box.height() < 2)
            continue;
        const QColor under = colourUnder(picture, run, run.colour);
        const QColor ink = over(run.colour, under);
        const double ratio = contrastRatio(ink, under);
        const double needed = isLarge(run) ? 3.0 : 4.5;
        if (ratio + 1e-6 < needed)
            out << QStringLiteral("%1: \"%2\" in %3 on %4 reads %5:1 (needs %6:1) at (%7, %8)")
                       .arg(page, run.text.left(60), ink.name(), under.name())
                       .arg(ratio, 0, 'f', 2)
                       .arg(needed, 0, 'f', 1)
                       .arg(box.x())
                       .arg(box.y());
    }
    return out;
}

// Every text a disabled control shows is left out of the check; such controls say why elsewhere.
void hideDisabledText(QWidget *root)
{
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>())
        if (!button->isEnabled())
            button->hide();
}

class Readable : public test::DesignTest
{
protected:
    void SetUp() override
    {
        test::DesignTest::SetUp();
        QDir(dataFolder()).removeRecursively();
        SongRenames::resetSharedForTesting();
        SongNaming::resetSharedForTesting();
        ASSERT_TRUE(files.isValid());
        memos = {memo("a1", "Ashes", 0), memo("a2", "Ashes 2", 10), memo("l1", "Road", 20),
                 memo("l2", "Road again", 30), memo("l3", "Hum", 40)};
        // The memo screen opens a memo whose file is there.
        for (Memo &m : memos) {
            m.url = files.filePath(m.id + QStringLiteral(".m4a"));
            QFile f(m.url);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        writeState(QStringLiteral("sort.json"), sortOf({song("Ashes", {"a1", "a2"})}, {"l1", "l2", "l3"}));
        for (const char *seen : {"soundsIntroSeen", "connectionsBannerHidden"})
            Defaults::shared().setValue(QString::fromLatin1(seen), true);
        app = std::make_unique<AppModel>(clock, Defaults::shared(), library.services(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        app->songs().takeInLibrary(memos);
        test::fake(app->listener()).keptLabels() = {{"a1", {"Vocals", "Guitar"}}, {"a2", {"Guitar"}}, {"l1", {"Keys"}}};
        app->setFolder(files.path());
    }
    void TearDown() override
    {
        views.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.reset();
        SongsPageModel::waitForColourSaves();
        SongRenames::resetSharedForTesting();
        SongNaming::resetSharedForTesting();
        QDir(dataFolder()).removeRecursively();
        test::DesignTest::TearDown();
    }

    // A page of the main road: how it is reached, given the model, and the view that shows it.
    struct Page
    {
        const char *name;
        std::function<QWidget *(Readable &)> make;
    };

    QWidget *root(AppTab tab, std::function<void(AppModel &)> then = {})
    {
        // A memo screen left open by the page before goes first.
        if (app->showingBigPlayer()) {
            app->setShowingBigPlayer(false);
            app->study().closeMemoStudy();
        }
        auto *view = new RootView(app.get());
        view->resize(1280, 820);
        view->show();
        app->setScreen(Screen::songs);
        app->navigation().showTab(tab);
        if (then)
            then(*app);
        // The page change lands on a later turn of the loop, and fades on the model's clock.
        QTest::qWait(250);
        for (int step = 0; step < 10; ++step) {
            clock.advance(50);
            settle();
        }
        // A song's page stands in its tab's place; any other tab shows its own page.
        const QString wanted = pageName(tab);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return then ? app->showingSongPage()
                        : view->currentPage() && view->currentPage()->objectName() == wanted;
        }, 3000)) << "the tab shows " << wanted.toStdString();
        settle();
        return view;
    }
    static QString pageName(AppTab tab)
    {
        switch (tab) {
        case AppTab::home: return QStringLiteral("HomeView");
        case AppTab::songs: return QStringLiteral("SongsPage");
        case AppTab::connections: return QStringLiteral("ConnectionsPage");
        case AppTab::heard: return QStringLiteral("SoundsPage");
        case AppTab::all: return QStringLiteral("AllPage");
        }
        return {};
    }
    static QWidget *sized(QWidget *view, QSize size = {})
    {
        if (size.isValid())
            view->resize(size);
        else
            view->adjustSize();
        view->show();
        settle();
        return view;
    }
    // Page changes and layouts are handed on by queued calls: let them all land.
    static void settle()
    {
        for (int turn = 0; turn < 5; ++turn) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    // The appearance as the user picks it: stored, then drawn.
    static void useAppearance(bool dark)
    {
        Defaults::shared().setValue(QStringLiteral("appearance"), dark ? QStringLiteral("dark") : QStringLiteral("light"));
        AppAppearance::shared().apply(dark);
        settle();
    }

    static const QList<Page> &pages()
    {
        static const QList<Page> all{
            {"Home", [](Readable &t) { return t.root(AppTab::home); }},
            {"Songs", [](Readable &t) { return t.root(AppTab::songs); }},
            {"Connections", [](Readable &t) { return t.root(AppTab::connections); }},
            {"Sounds", [](Readable &t) { return t.root(AppTab::heard); }},
            {"All", [](Readable &t) { return t.root(AppTab::all); }},
            {"song page",
             [](Readable &t) { return t.root(AppTab::songs, [](AppModel &m) { m.openSong(songID("Ashes"), false); }); }},
            {"Settings", [](Readable &t) { return sized(new SettingsWindow(t.app.get())); }},
            {"guide", [](Readable &) { return sized(new GuideWindow, QSize(980, 680)); }},
            {"feedback sheet", [](Readable &t) { return sized(new FeedbackSheet(*t.app, [] {})); }},
            {"Recently Deleted question", [](Readable &t) { return sized(new DeletedWarningSheet(*t.app)); }},
            {"import sheet", [](Readable &t) { return sized(new ImportSheet(*t.app, [] {})); }},
            {"confirm sheet", [](Readable &) {
                 return sized(new ConfirmSheet(QStringLiteral("Remove 2 memos from Vellory?"),
                                               QStringLiteral("They stay in Voice Memos."), QStringLiteral("Remove"),
                                               QStringLiteral("Cancel"), true, [](bool) {}));
             }},
            {"update answer", [](Readable &) { return sized(new UpdateView(std::nullopt, [] {})); }},
            {"memo screen", [](Readable &t) { return t.memoScreen(); }},
        };
        return all;
    }

    // The memo screen over the first memo of "Ashes", as a double click on its row opens it.
    QWidget *memoScreen()
    {
        app->setScreen(Screen::songs);
        app->study().openMemoStudy(memos.first());
        EXPECT_TRUE(app->showingBigPlayer()) << "the memo screen opens";
        return sized(new BigPlayerView(*app), QSize(1280, 820));
    }

    // Views stay until the test ends (pages made over one model may still hear from it).
    QWidget *open(const Page &page)
    {
        QWidget *view = page.make(*this);
        views.emplace_back(view);
        return view;
    }

    QTemporaryDir files;
    QList<Memo> memos;
    FakeLibrary library;
    std::unique_ptr<AppModel> app;
    std::vector<std::unique_ptr<QWidget>> views;
};

TEST_F(Readable, EveryTextOfEveryPageReadsInBothAppearances)
{
    for (bool dark : {false, true}) {
        useAppearance(dark);
        for (const Page &page : pages()) {
            QWidget *view = open(page);
            hideDisabledText(view);
            const QString name = QString::fromLatin1(page.name) + (dark ? QStringLiteral(" (dark)") : QStringLiteral(" (light)"));
            const QStringList unreadable = unreadableRuns(name, view);
            EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join(u'\n').toStdString();
            EXPECT_FALSE(textRunsOf(view).isEmpty()) << name.toStdString() << " draws no text at all";
            view->hide();
        }
    }
}

// Where two pictures of one page differ: how many pixels, and the first one with both colours.
QString pictureDifference(const QImage &fresh, const QImage &back)
{
    if (fresh.size() != back.size())
        return QStringLiteral("the size changed from %1×%2 to %3×%4")
            .arg(fresh.width()).arg(fresh.height()).arg(back.width()).arg(back.height());
    int differing = 0;
    QString first;
    for (int y = 0; y < fresh.height(); ++y)
        for (int x = 0; x < fresh.width(); ++x)
            if (fresh.pixel(x, y) != back.pixel(x, y)) {
                if (differing++ == 0)
                    first = QStringLiteral("first at (%1, %2): %3 fresh, %4 after")
                                .arg(x).arg(y)
                                .arg(QColor::fromRgba(fresh.pixel(x, y)).name(QColor::HexArgb),
                                     QColor::fromRgba(back.pixel(x, y)).name(QColor::HexArgb));
            }
    return differing == 0 ? QString() : QStringLiteral("%1 pixels differ, %2").arg(differing).arg(first);
}

// The texts whose colour came back other than it was made, with both colours.
QStringList changedTextColours(const QList<TextRun> &fresh, const QList<TextRun> &back)
{
    QStringList out;
    if (fresh.size() != back.size())
        out << QStringLiteral("%1 runs of text fresh, %2 after").arg(fresh.size()).arg(back.size());
    for (qsizetype i = 0; i < std::min(fresh.size(), back.size()); ++i)
        if (fresh[i].text != back[i].text || fresh[i].colour != back[i].colour)
            out << QStringLiteral("\"%1\" in %2 fresh, \"%3\" in %4 after")
                       .arg(fresh[i].text.left(60), fresh[i].colour.name(QColor::HexArgb), back[i].text.left(60),
                            back[i].colour.name(QColor::HexArgb));
    return out;
}

TEST_F(Readable, APageKeptOpenThroughASwitchOfAppearanceAndBackDrawsAsWhenFresh)
{
    // Still pictures: the breathing dots and other motion would differ from frame to frame, and
    // a blinking caret (the guide's search field) from one picture to the next on a slow machine.
    desktop->setReducedMotion(true);
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    const auto restoreFlash = qScopeGuard([flashTime] { QApplication::setCursorFlashTime(flashTime); });
    for (bool dark : {false, true}) {
        for (const Page &page : pages()) {
            const QString name = QString::fromLatin1(page.name) + (dark ? QStringLiteral(" (dark)") : QStringLiteral(" (light)"));
            SCOPED_TRACE(name.toStdString());
            useAppearance(dark);
            QWidget *view = open(page);
            settle();
            const QImage fresh = test::render(view);
            const QList<TextRun> freshRuns = textRunsOf(view);
            useAppearance(!dark);
            useAppearance(dark);
            const QImage back = test::render(view);
            const QString pictures = pictureDifference(fresh, back);
            if (!pictures.isEmpty()) {
                test::savePicture(fresh, QStringLiteral("roundtrip-%1-fresh.png").arg(name));
                test::savePicture(back, QStringLiteral("roundtrip-%1-after.png").arg(name));
            }
            EXPECT_TRUE(pictures.isEmpty()) << pictures.toStdString();
            const QStringList texts = changedTextColours(freshRuns, textRunsOf(view));
            EXPECT_TRUE(texts.isEmpty()) << texts.join(u'\n').toStdString();
            view->hide();
        }
    }
}

} // namespace
} // namespace vellory::testing
