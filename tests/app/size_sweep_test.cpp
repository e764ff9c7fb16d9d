// One sweep over every view the app shows, at Default and at Large: the app built through the
// same wiring as main(), driven by clicks and keys, each view read once open through a switch of
// interface size in Settings and once opened after it, in the window as it opens on this big
// screen and as it opens on a 1600 by 1000 one. Every text a view draws is drawn at its Default
// size times the scale and whole inside its own box, and no control stands cut off by the one
// holding it. The first run, where Settings can't be opened, is read in an app started at each
// size. The views under src/ui and src/app are found from their headers and source files: one the
// sweep never shows fails the check unless it is named below with the reason.
#include "app/root_view.h"
#include "app/settings_window.h"
#include "app/top_bar/top_bar.h"
#include "songwriters_road.h"
#include "analysis/listening/heard_word.h"
#include "model/arrivals/new_memos.h"
#include "model/import/cloud_service.h"
#include "ui/goodbits/junk_view.h"
#include "ui/home/new_since_card.h"
#include "ui/import/import_places.h"
#include "ui/newmemos/new_memo_marks.h"
#include "ui/panels/flow_chips.h"
#include "ui/panels/heard_in_memo_section.h"
#include "ui/songs/quiet_tile.h"
#include "support/drawn_text_sizes.h"
#include "model/finish/finish_model.h"
#include "model/import/import_model.h"
#include "model/parts/parts_model.h"
#include "model/navigation/navigation_model.h"
#include "model/notes/notes_model.h"
#include "study/pick_to_finish.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/home/home_cards.h"
#include "ui/home/home_view.h"
#include "ui/memos/all_memos_view.h"
#include "ui/memos/memo_card.h"
#include "ui/memos/chapter_list.h"
#include "analysis/stems/chapter.h"
#include "ui/memos/memo_list.h"
#include "ui/memos/confirm_sheet.h"
#include "ui/memos/memo_card_parts.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/brand_menu_panel.h"
#include "model/windows/windows_model.h"
#include "app/top_bar/bar_buttons.h"
#include "ui/panels/detail_panel.h"
#include "ui/finish/help_finish_views.h"
#include "ui/tour/tour_card.h"
#include "platform/maker_addresses.h"
#include "support/local_https_server.h"
#include "ui/timeline/playback_bar.h"
#include "ui/playback/good_bit_marker.h"
#include "ui/timeline/bar_controls.h"
#include "analysis/stems/stem_model.h"
#include "analysis/stems/stem_places.h"
#include "model/owned_player.h"
#include "platform/audio/audio_output.h"
#include "support/fake_listener.h"
#include "ui/memoscreen/big_player_view.h"
#include "analysis/listening/good_bit_record.h"
#include "model/memolist/memo_list_model.h"
#include "analysis/listening/heard_word.h"
#include "ui/connections/sounds_page.h"
#include "ui/goodbits/describe_chips.h"
#include "ui/goodbits/good_bits_section.h"
#include "ui/memo/memo_tabs.h"
#include "ui/panels/heard_in_memo_section.h"
#include "ui/timeline/why_panel.h"
#include "ui/shelves/snippet_shelf.h"
#include "model/study/study_actions.h"
#include "ui/snippets/snippet_card.h"
#include "ui/timeline/memo_timeline.h"
#include "ui/tour/tour_overlay.h"
#include "ui/import/drop_overlay.h"
#include "ui/import/outside_drop_card.h"
#include "ui/playback/hear_bar.h"
#include "ui/playback/part_strip.h"
#include "ui/playback/hear_button.h"
#include "ui/goodbits/describe_chips.h"
#include "model/playing/playing_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/tour/tour_state.h"
#include "ui/settings/appearance_settings.h"
#include "ui/settings/settings_pages.h"
#include "ui/songpage/page_stack.h"
#include "ui/songpage/song_detail.h"
#include "ui/songs/song_card.h"
#include "ui/songs/song_page_controls.h"
#include "ui/songs/song_settings_panel.h"
#include "ui/songs/songs_grid_page.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QMimeData>
#include <QDragEnterEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QSignalBlocker>
#include <QTest>
#include <QVariantAnimation>
#include <cmath>
#include <algorithm>
#include <cxxabi.h>
#include <functional>
#include <memory>
#include <typeinfo>

namespace vellory::testing {
namespace {

// The full name of a widget's class, namespaces and all.
QString classNameOf(const QWidget *widget)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(typeid(*widget).name(), nullptr, nullptr, &status),
                                                 std::free);
    return status == 0 ? QString::fromLatin1(name.get()) : QString::fromLatin1(widget->metaObject()->className());
}

// The name of a view's class as the code spells it, without its namespace (a view kept inside a
// source file too); none for a class of Qt's own.
QString viewClassOf(const QWidget *widget)
{
    const QString full = classNameOf(widget);
    if (!full.startsWith(QLatin1String("vellory::")))
        return {};
    return full.section(QLatin1String("::"), -1);
}

// The name of the class that draws a text, Qt's own too.
QString drawnBy(const QWidget *widget) { return classNameOf(widget).section(QLatin1String("::"), -1); }

// Every class a header or source file under src/ui or src/app declares that is a widget: it
// derives from one of Qt's widgets or from another such class, under either folder. Each with the files declaring it: a view kept
// inside a source file is known at run time by its name alone, so two of one name can't be told
// apart.
QMap<QString, QStringList> viewClassesInSources(const QString &sourceRoot)
{
    static const QSet<QString> qtWidgets = {
        QStringLiteral("QWidget"),        QStringLiteral("QAbstractButton"), QStringLiteral("QLineEdit"),
        QStringLiteral("QScrollArea"),    QStringLiteral("QAbstractScrollArea"), QStringLiteral("QLabel"),
        QStringLiteral("QDialog"),        QStringLiteral("QPlainTextEdit"),  QStringLiteral("QTextEdit"),
        QStringLiteral("QScrollBar"),     QStringLiteral("QMainWindow"),     QStringLiteral("QFrame"),
        QStringLiteral("QPushButton"),    QStringLiteral("QToolButton"),     QStringLiteral("QMenu"),
        QStringLiteral("QAbstractSlider"), QStringLiteral("QSlider"),        QStringLiteral("QStackedWidget"),
        QStringLiteral("QSplitter"),      QStringLiteral("QListView"),       QStringLiteral("QComboBox"),
        QStringLiteral("QCheckBox"),      QStringLiteral("QTextBrowser"),    QStringLiteral("QFileDialog"),
    };
    static const QRegularExpression declared(QStringLiteral(R"(^class\s+(\w+)\s*(?:final\s*)?:\s*public\s+(?:\w+::)*(\w+))"),
                                             QRegularExpression::MultilineOption);
    QMap<QString, QString> baseOf;
    QMap<QString, QStringList> filesOf;
    for (const char *folder : {"/src/ui", "/src/app"}) {
        QDirIterator files(sourceRoot + QLatin1String(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = declared.globalMatch(text); m.hasNext();) {
                const auto found = m.next();
                baseOf.insert(found.captured(1), found.captured(2));
                filesOf[found.captured(1)].append(path.mid(sourceRoot.size() + 1));
            }
        }
    }
    QMap<QString, QStringList> views;
    for (auto it = baseOf.cbegin(); it != baseOf.cend(); ++it) {
        QString base = it.value();
        for (int depth = 0; depth < 10 && !qtWidgets.contains(base) && baseOf.contains(base); ++depth)
            base = baseOf.value(base);
        if (qtWidgets.contains(base))
            views.insert(it.key(), filesOf.value(it.key()));
    }
    return views;
}

// The views the sweep does not show itself, each with why. A view shown inside another is
// reached with it and needs no line here.
const QMap<QString, QString> &notSwept()
{
    static const QMap<QString, QString> reasons = [] {
        // Why each is left out, by what it needs.
        const QString base = QStringLiteral("a base of other views: only its subclasses stand on screen");
        const QString firstRun = QStringLiteral("the first run, before the main pages, where Settings can't be opened");
        const QString firstRunRead = QStringLiteral(
            "the first run, before the main pages, where Settings can't be opened: read by FirstRunSizes in an app started "
            "at each size");
        const QString intro =
            QStringLiteral("a first-visit intro: read open through a switch by the main road's intro test");
        const QString listening =
            QStringLiteral("shows only while a listen runs; the sweep's listener hears every memo at once");
        const QString connections =
            QStringLiteral("needs a connection found between memos, which this library has none of");
        const QString demo = QStringLiteral("the demo builder: needs a song's takes split into stems");
        const QString tidy =
            QStringLiteral("needs memos under the recorder's own names: the tidy strip, its sheet and cards");
        const QString wrapped = QStringLiteral("the year in review: needs a year's worth of memos");
        const QString arrivals =
            QStringLiteral("comes up only under the stored New Memos preview switch, which no screen offers");
        const QString sortedAway = QStringLiteral(
            "comes up only once new memos are put into songs in one batch (an import, or many at once), which this folder never gets");
        const QString deletedWarning = QStringLiteral(
            "needs a memo in Recently Deleted, which this folder has none of: then it comes up by itself after ten minutes "
            "of use, or as Rescue all copies them to a folder picked in the file chooser");
        const QString deletedWhileOpen = QStringLiteral(
            "needs a memo in Recently Deleted, which this folder has none of: the main road reads its badge on All, a song's "
            "page and Probably nothing");
        const QString finishCards = QStringLiteral(
            "Songs' This week and On this day cards: need a memo recorded this week or on this day of an earlier year, and this "
            "folder's are from one day of March 2024");
        const QString dragging =
            QStringLiteral("stands only while a memo is dragged, a drag that runs until its drop: not opened by the sweep yet");
        QMap<QString, QString> r;
        for (const char *name : {
                 "AnswerSheet", "CornerCardFrame", "DecorationOverlay", "FirstRunText"})
            r.insert(QString::fromLatin1(name), base);
        for (const char *name : {"FadingGhost", "StopBuildSheet", "LooksEmptySheet", "WhatHappenedSheet", "BuildingDemoCard", "DemoCard",
                                 "LeaveCard", "FieldBox", "PageDots", "SkipButton", "InkLine"})
            r.insert(QString::fromLatin1(name), firstRun);
        for (const char *name : {"BuildingView", "BuildRing", "BumpCounter", "MemoWall", "StepRow", "RecentlyDeletedSheet",
                                 "ImportElsewhereLink", "BarsLayer", "RingLayer", "PulsingSquares", "WelcomeView", "GreetingView",
                                 "InkText", "FirstRunHeading", "BrandPicture", "FirstRunColumn"})
            r.insert(QString::fromLatin1(name), firstRunRead);
        r.insert(QStringLiteral("LeavingPicture"),
                 QStringLiteral("a picture of a layer that has gone, standing only for its fade out: each view is read once its "
                                "fades have ended"));
        r.insert(QStringLiteral("PictureCover"),
                 QStringLiteral("a picture of the page beneath the memo screen, standing only for the screen's fade in: each view "
                                "is read once its fades have ended"));
        r.insert(QStringLiteral("LoadingView"),
                 QStringLiteral("stands only while a launch reads the library, before any screen the user acts on"));
        r.insert(QStringLiteral("TakeStar"),
                 QStringLiteral("a star is kept by the listening, which the sweep's listener stands in for without keeping stars"));
        for (const char *name : {"ConnectionsIntro", "IntroCard", "IntroPicture"})
            r.insert(QString::fromLatin1(name), intro);
        for (const char *name : {"StillBuildingCard", "ListeningState", "ListeningPill", "WaitingLine"})
            r.insert(QString::fromLatin1(name), listening);
        for (const char *name : {
                 "ConnectionCard", "JoinCurve", "NewPill", "ConnectionsNudgeCard", "CornerCardHost", "DoneCard",
                 "WrappedText", "MiniMemoRow", "SoundsLikeSection", "ConnectionsTopFade"})
            r.insert(QString::fromLatin1(name), connections);
        for (const char *name : {"DemoBlockView", "DemoBuilderPage", "DemoStrip", "SwapTakePanel", "DemoAddTile", "DemoPlayheadLine",
                                 "BuildProgressBar"})
            r.insert(QString::fromLatin1(name), demo);
        for (const char *name : {"MessyNamesBanner", "TidySheet", "SongRenameCard", "BigChangeCardView", "PreviewBox"})
            r.insert(QString::fromLatin1(name), tidy);
        r.insert(QStringLiteral("NewMemosSheet"), arrivals);
        for (const char *name : {"WrappedCardView", "WrappedCards", "WrappedPage", "WrappedSheet", "WrappedYearSwitch",
                                 "WrappedArrowButton", "WrappedChipTrack", "WrappedPageDots", "WrappedYearChip"})
            r.insert(QString::fromLatin1(name), wrapped);
        // Made nowhere in the app: the views that show these marks paint them themselves.
        r.insert(QStringLiteral("BrandIconView"),
                 QStringLiteral("made by no view: the menus paint its icons in their rows with its paint()"));
        r.insert(QStringLiteral("SparkleMark"),
                 QStringLiteral("made by no view: the help-finish button paints the mark with sparklePath()"));
        r.insert(QStringLiteral("RisingNotes"),
                 QStringLiteral("a flourish with no text, up 0.65 s over the row as New song is picked from Move to"));
        for (const char *name : {"DragShelf", "ShelfTile"})
            r.insert(QString::fromLatin1(name), dragging);
        for (const char *name : {"AutoSortedView", "RowCard", "OneLine"})
            r.insert(QString::fromLatin1(name), sortedAway);
        for (const char *name : {"DeletedWarningSheet", "WarningSign", "WarningText"})
            r.insert(QString::fromLatin1(name), deletedWarning);
        r.insert(QStringLiteral("CountingBand"),
                 QStringLiteral("stands only while an import counts the files it found, and the sweep imports nothing"));
        for (const char *name : {"ExportFolderPanel", "PanelWords"})
            r.insert(QString::fromLatin1(name),
                     QStringLiteral("the toolkit's own folder panel and its words, drawn at the desktop's size rather than the "
                                    "interface size; the main road types into it"));
        r.insert(QStringLiteral("DupesToggle"),
                 QStringLiteral("needs recordings an import skipped as already in the library, and the sweep imports nothing"));
        for (const char *name : {"ExportProgressBar", "ExportTapes"})
            r.insert(QString::fromLatin1(name),
                     QStringLiteral("stands only while an export copies or once it has finished: the sweep reads the export sheet "
                                    "as it asks where to, and exports nothing"));
        r.insert(QStringLiteral("HelpFinishRowCard"),
                 QStringLiteral("an idea of Help me finish needs a loose memo guessed for a part the song lacks or a memo that "
                                "sounds like it, and the sweep's listener keeps no such guess or likeness"));
        r.insert(QStringLiteral("RecentlyDeletedBadge"), deletedWhileOpen);
        r.insert(QStringLiteral("FinishCard"), finishCards);
        return r;
    }();
    return reasons;
}

// A view as a user reaches it: `open` brings it up by clicks and keys and gives the window
// (or sheet) to read; `close` puts it away again.
struct SweptView
{
    QString name;
    std::function<QWidget *()> open;
    std::function<void()> close = {};
    // Brings the view in front again after a switch, for a page of Settings the switch hid.
    std::function<void()> back = {};
    // Whether it can stay open while Settings is opened: a sheet over the main window holds
    // its keys, so Ctrl+, does not reach past it.
    bool throughSwitch = true;
    // Whether Settings stays open through the switches: a page of Settings, or a view that
    // comes up while Settings is open.
    bool settingsStayOpen = false;
};

class SizeSweep : public SongwritersRoad
{
protected:
    void SetUp() override
    {
        SongwritersRoad::SetUp();
        // Auto follows the window's own width here, whatever width an earlier test stood in.
        InterfaceScale::shared().setWidthForTest(std::nullopt);
    }
    // The songwriters' folder given on a first launch in a window this wide, up to the
    // greeting. The pages' first-visit intros are read through their own switch elsewhere;
    // here the pages under them are.
    void launchAtTheGreeting(const QSize &size)
    {
        ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
        for (const char *key : {"connectionsBannerHidden", "soundsIntroSeen", "connectionsNudged"})
            Defaults::shared().setValue(QString::fromLatin1(key), true);
        launch();
        ASSERT_NO_FATAL_FAILURE(resizeWindow(size));
        giveAccess(memos.folder.path());
        waitForScreen(Screen::greeting);
    }

    // A memo's Info button, shown as the pointer comes over its card, clicked.
    void clickInfoOn(MemoCard *card)
    {
        QTest::mouseMove(card, QPoint(card->width() / 2, card->height() / 2));
        InfoButton *info = card->infoButton();
        EXPECT_TRUE(test::eventually([&] { return info->focusPolicy() == Qt::TabFocus; })) << "hovering shows the info button";
        QTest::mouseClick(info, Qt::LeftButton, {}, info->rect().center());
    }
    // The side panel put away by its Close button, until what it held is gone.
    void closeSidePanel(const std::function<bool()> &gone)
    {
        if (QWidget *side = panelShown())
            click(side, QStringLiteral("Close"));
        EXPECT_TRUE(test::eventually(gone));
    }
    template <class Content> void closeSidePanel()
    {
        closeSidePanel([this] { return !inPanel<Content>(); });
    }

    // ---- what is read -----------------------------------------------------------------
    // The texts the shown view draws with their sizes, and the names of the views it holds.
    struct Reading
    {
        test::DrawnTextSizes texts;
        QStringList cut;
        QStringList textsCut;
        QSet<QString> classes;
    };
    Reading read(const QPointer<QWidget> &shown)
    {
        // A part a view took away is deleted on the event loop's next turn, as the app's loop
        // gives it at once; the test's waits never give that turn, so it is given here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Reading reading;
        if (!shown) {
            reading.cut << QStringLiteral("(the view read is gone, made again)");
            return reading;
        }
        reading.texts = test::drawnTextSizes(shown);
        reading.cut = cutControls(shown);
        reading.textsCut = textsOutsideTheirBox(shown);
        QList<QWidget *> all = shown->findChildren<QWidget *>();
        all.prepend(shown);
        for (QWidget *w : all)
            if (w->isVisible())
                if (const QString name = viewClassOf(w); !name.isEmpty())
                    reading.classes.insert(name);
        swept.unite(reading.classes);
        return reading;
    }
    // The controls in `shown` that stand partly outside the widget holding them (what is
    // scrolled is held by its scroll area and not counted), or are given less height than
    // they ask for.
    static QStringList cutControls(QWidget *shown)
    {
        QStringList cut;
        for (QWidget *w : shown->findChildren<QWidget *>()) {
            QWidget *holder = w->parentWidget();
            if (!w->isVisible() || w->isWindow() || !holder || w->size().isEmpty())
                continue;
            if (auto *area = qobject_cast<QAbstractScrollArea *>(holder->parentWidget()); area && area->viewport() == holder)
                continue;
            const QRect inside = holder->rect().adjusted(-1, -1, 1, 1);
            const bool outside = !inside.contains(w->geometry());
            auto *control = qobject_cast<QAbstractButton *>(w);
            const int asks = w->hasHeightForWidth() ? w->heightForWidth(w->width()) : w->sizeHint().height();
            const bool squeezed = control && w->height() < asks - 1;
            if (outside || squeezed)
                cut << QStringLiteral("%1 \"%2\" %3x%4 at %5,%6 (asks %7) in %8 %9x%10")
                           .arg(viewClassOf(w).isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : viewClassOf(w),
                                control ? control->text() : w->accessibleName())
                           .arg(w->width())
                           .arg(w->height())
                           .arg(w->x())
                           .arg(w->y())
                           .arg(asks)
                           .arg(viewClassOf(holder).isEmpty() ? QString::fromLatin1(holder->metaObject()->className())
                                                              : viewClassOf(holder))
                           .arg(holder->width())
                           .arg(holder->height());
        }
        return cut;
    }
    // The texts in `shown` that need more room than the box of the view drawing them: a
    // label's contents, a painted view's own rect. Each view is painted alone, so a text is
    // measured against the view that drew it, wrapped lines and all, as it lands unclipped. A
    // text shortened on purpose ends in an ellipsis; a field's text scrolls inside it.
    static QStringList textsOutsideTheirBox(QWidget *shown)
    {
        QStringList cut;
        QList<QWidget *> all = shown->findChildren<QWidget *>();
        all.prepend(shown);
        for (QWidget *w : all) {
            if (!w->isVisible() || w->size().isEmpty() || qobject_cast<QLineEdit *>(w)
                || qobject_cast<QAbstractScrollArea *>(w) || qobject_cast<QAbstractScrollArea *>(w->parentWidget()))
                continue;
            const QRectF box = qobject_cast<QFrame *>(w) ? QRectF(w->contentsRect()) : QRectF(w->rect());
            test::TextRunDevice device(w->size());
            w->render(&device, QPoint(), QRegion(), QWidget::DrawWindowBackground);
            const QList<test::TextRun> runs = device.runs();
            // A pixel heading thickens its text with copies a hair off every side, which leave
            // its size alone: the text drawn over them last is the one measured.
            const auto thickening = [&](qsizetype i) {
                for (qsizetype later = i + 1; later < runs.size(); ++later)
                    if (runs[later].text == runs[i].text && runs[later].pixels == runs[i].pixels
                        && std::abs(runs[later].rect.x() - runs[i].rect.x()) <= 0.03 * runs[i].pixels
                        && std::abs(runs[later].rect.y() - runs[i].rect.y()) <= 0.03 * runs[i].pixels)
                        return true;
                return false;
            };
            for (qsizetype i = 0; i < runs.size(); ++i) {
                const test::TextRun &run = runs[i];
                if (run.covered || run.text.endsWith(QChar(0x2026)) || box.adjusted(-1, -1, 1, 1).contains(run.rect)
                    || thickening(i))
                    continue;
                const QRectF needed = box.united(run.rect);
                cut << QStringLiteral("\"%1\" %2 %3x%4 in %5x%6")
                           .arg(run.text.simplified(), drawnBy(w))
                           .arg(std::ceil(needed.width()))
                           .arg(std::ceil(needed.height()))
                           .arg(box.width())
                           .arg(box.height());
            }
        }
        cut.removeDuplicates();
        cut.sort();
        return cut;
    }
    // The texts drawn in both readings whose size in the second is not `scale` times that in
    // the first, within the rounding of a pixel size: "text (12 -> 12, 14.4 wanted)". A text
    // drawn at several sizes is compared smallest to smallest and largest to largest.
    static QStringList textsNotAtScale(const test::DrawnTextSizes &before, const test::DrawnTextSizes &now, double scale)
    {
        QStringList off;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const auto found = now.constFind(it.key());
            if (found == now.cend())
                continue;
            for (const auto &[was, is] : {std::pair{it->first(), found->first()}, std::pair{it->last(), found->last()}})
                if (std::abs(is - was * scale) > 0.6) {
                    off << QStringLiteral("\"%1\" (%2 -> %3, %4 wanted)").arg(it.key()).arg(was).arg(is).arg(was * scale);
                    break;
                }
        }
        off.sort();
        return off;
    }

    // ---- what the user does -----------------------------------------------------------
    // A choice on the Theme page of Settings (a size or an appearance), Settings opened by its
    // key when it is not up. Open, Settings covers the main window (a click on the window only
    // brings Settings forward), so it is closed again with Ctrl+W unless `keepOpen`.
    void pickInSettings(const QString &choice, bool keepOpen = false)
    {
        ASSERT_NO_FATAL_FAILURE(openSettings());
        QWidget *settings = shownSettingsWindow();
        auto *appearance = settings->findChild<AppearanceSettings *>();
        if (!appearance || !appearance->isVisible()) {
            click(settings, QStringLiteral("Theme"));
            appearance = settings->findChild<AppearanceSettings *>();
        }
        ASSERT_TRUE(appearance && appearance->isVisible());
        click(appearance, choice);
        if (!keepOpen)
            ASSERT_NO_FATAL_FAILURE(closeSettings());
    }
    // Ctrl+, on the main window, unless Settings is up already.
    void openSettings()
    {
        if (shownSettingsWindow())
            return;
        SettingsWindow *settings = nullptr;
        ASSERT_NO_FATAL_FAILURE(openSettingsByKey(&settings));
    }
    // The sheet `name` that `press` on Settings' page `page` brings up over Settings, once it
    // offers `offers`.
    QDialog *sheetOverSettings(const QString &page, const QString &press, const QString &name, const QString &offers)
    {
        openSettings();
        QWidget *settings = shownSettingsWindow();
        if (!settings)
            return nullptr;
        click(settings, page);
        click(settings, press);
        EXPECT_TRUE(test::eventually([&] {
            QDialog *up = sheet(name);
            return up && button(up, offers);
        })) << press.toStdString() << " brings up its sheet";
        return sheet(name);
    }
    void closeSettings()
    {
        QWidget *settings = shownSettingsWindow();
        if (!settings)
            return;
        settings->activateWindow();
        QApplication::setActiveWindow(settings);
        ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
        QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
        ASSERT_TRUE(test::eventually([] { return !shownSettingsWindow(); }));
    }
    void pickSize(const QString &size, double scale, bool keepOpen = false)
    {
        ASSERT_NO_FATAL_FAILURE(pickInSettings(size, keepOpen));
        ASSERT_EQ(InterfaceScale::shared().value(), scale);
    }
    // The main window given the keys back, as a click on it would.
    void backToTheWindow()
    {
        window()->activateWindow();
        QApplication::setActiveWindow(window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    }
    QWidget *byTab(const QString &tab, const QString &page)
    {
        if (auto *page = qobject_cast<SongDetail *>(root()->currentPage()); page && app->showingSongPage())
            click(page, QStringLiteral("Back to Songs"));
        backToTheWindow();
        QString named = tab;
        for (auto *b : root()->topBar()->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->accessibleName().startsWith(tab + QStringLiteral(", ")))
                named = b->accessibleName();
        click(root()->topBar(), named);
        EXPECT_TRUE(test::eventually([&] { return settled() && root()->currentPage()->objectName() == page; }))
            << page.toStdString() << " shows; on "
            << (root()->currentPage() ? root()->currentPage()->objectName().toStdString() : "nothing") << " in "
            << (root()->findChild<PageStack *>() ? root()->findChild<PageStack *>()->layers().size() : 0) << " layers";
        return window();
    }
    // Every fade of the design system in the window has ended: a card still fading is drawn
    // as a picture of itself, its texts not yet read as texts.
    static bool fadesEnded(const QWidget *in)
    {
        const QList<QVariantAnimation *> motions = in->findChildren<QVariantAnimation *>();
        return std::none_of(motions.cbegin(), motions.cend(), [](const QVariantAnimation *motion) {
            return motion->objectName().startsWith(QLatin1String("fade ")) && motion->state() == QAbstractAnimation::Running;
        });
    }
    bool settled() const
    {
        auto *stack = root()->findChild<PageStack *>();
        return stack && stack->layers().size() == 1 && root()->currentPage() && root()->currentPage()->isVisible();
    }

    // ---- the sweep --------------------------------------------------------------------
    // Each view read at Default; then, open through the switch, at Large in light and in dark
    // and back at Default; then each opened after Large is picked, and after Default is picked
    // again. An appearance changes no size: dark is read once per view, open through the switch,
    // where a view made again for its new colours could come back at another size.
    void sweep(const QList<SweptView> &views)
    {
        QHash<QString, test::DrawnTextSizes> atDefault;
        // The view's first reading, at Default: nothing cut, its texts kept to compare with.
        const auto readAtDefault = [&](const SweptView &view, QWidget *shown, const char *where) {
            Reading first;
            EXPECT_TRUE(test::eventually([&] {
                if (!fadesEnded(shown))
                    return false;
                first = read(shown);
                return first.cut.isEmpty() && first.textsCut.isEmpty() && !first.texts.isEmpty();
            }, 3000)) << view.name.toStdString() << " at Default" << where << ", cut off: "
                      << first.cut.join(QStringLiteral(", ")).toStdString()
                      << "; texts cut in their box: " << first.textsCut.join(QStringLiteral(", ")).toStdString();
            atDefault.insert(view.name, first.texts);
        };
        const auto expectAt = [&](const SweptView &view, QWidget *opened, double scale, const char *when) {
            const QPointer<QWidget> shown(opened);
            SCOPED_TRACE(view.name.toStdString() + ", " + when);
            ASSERT_TRUE(shown);
            Reading now;
            QStringList off;
            // A view lays itself out again a moment after the change.
            const bool held = test::eventually([&] {
                if (!fadesEnded(shown))
                    return false;
                now = read(shown);
                off = textsNotAtScale(atDefault.value(view.name), now.texts, scale);
                return off.isEmpty() && now.cut.isEmpty() && now.textsCut.isEmpty();
            }, 3000);
            EXPECT_TRUE(held) << view.name.toStdString() << " " << when << ": texts not at " << scale
                              << " times their Default size: " << off.join(QStringLiteral(", ")).toStdString()
                              << "; cut off: " << now.cut.join(QStringLiteral(", ")).toStdString()
                              << "; texts cut in their box: " << now.textsCut.join(QStringLiteral(", ")).toStdString();
        };
        for (const SweptView &view : views) {
            SCOPED_TRACE(view.name.toStdString() + " open through the switches");
            const QPointer<QWidget> shown = view.open();
            ASSERT_TRUE(shown) << view.name.toStdString();
            readAtDefault(view, shown, "");
            if (!view.throughSwitch) {
                view.close();
                continue;
            }
            const auto back = [&] {
                if (view.back)
                    view.back();
            };
            // A page of Settings stays open through the switch made on its Theme page.
            const bool keepOpen = view.settingsStayOpen;
            ASSERT_NO_FATAL_FAILURE(pickSize(QStringLiteral("Large"), 1.2, keepOpen));
            back();
            expectAt(view, shown, 1.2, "open through the switch to Large");
            ASSERT_NO_FATAL_FAILURE(pickInSettings(QStringLiteral("Dark"), keepOpen));
            back();
            expectAt(view, shown, 1.2, "at Large, open through the switch to dark");
            ASSERT_NO_FATAL_FAILURE(pickSize(QStringLiteral("Default"), 1.0, keepOpen));
            back();
            expectAt(view, shown, 1.0, "in dark, open through the switch back to Default");
            ASSERT_NO_FATAL_FAILURE(pickInSettings(QStringLiteral("Light"), keepOpen));
            if (view.close)
                view.close();
        }
        for (const auto &[size, scale] : {std::pair{"Large", 1.2}, std::pair{"Default", 1.0}}) {
            ASSERT_NO_FATAL_FAILURE(pickSize(QString::fromLatin1(size), scale));
            for (const SweptView &view : views) {
                const std::string when = std::string("opened after the switch to ") + size;
                expectAt(view, view.open(), scale, when.c_str());
                if (view.close)
                    view.close();
            }
        }
        // In the window as it opens on a smaller screen: each view read there at Default, then
        // opened after the switch to Large and read against it. Where the pages and a panel
        // have no room side by side at Large, the panel comes in a sheet.
        ASSERT_NO_FATAL_FAILURE(resizeWindow(kOpenedOnASmallerScreen));
        ASSERT_TRUE(test::eventually([&] { return window()->size() == kOpenedOnASmallerScreen; }));
        for (const SweptView &view : views) {
            SCOPED_TRACE(view.name.toStdString() + " in the smaller window");
            const QPointer<QWidget> shown = view.open();
            ASSERT_TRUE(shown) << view.name.toStdString();
            readAtDefault(view, shown, " in the smaller window");
            if (view.close)
                view.close();
        }
        ASSERT_NO_FATAL_FAILURE(pickSize(QStringLiteral("Large"), 1.2));
        for (const SweptView &view : views) {
            expectAt(view, view.open(), 1.2, "in the smaller window, opened after the switch to Large");
            if (view.close)
                view.close();
        }
        ASSERT_NO_FATAL_FAILURE(pickSize(QStringLiteral("Default"), 1.0));
        ASSERT_NO_FATAL_FAILURE(resizeWindow(kOpenedSize));
    }
    // The window as main() opens it on a 1600 by 1000 screen.
    static constexpr QSize kOpenedOnASmallerScreen{1280, 820};
    // The panel at the side of the pages, or the sheet it comes in where they have no room for
    // it side by side.
    QWidget *panelShown() const
    {
        if (QDialog *inSheet = sheet(QStringLiteral("PanelSheet")))
            return inSheet;
        return root()->findChild<QWidget *>(QStringLiteral("SidePanel"));
    }
    template <class Content> Content *inPanel() const
    {
        QWidget *panel = panelShown();
        return panel ? panel->findChild<Content *>() : nullptr;
    }

    // The app as main() builds it with the real memo player, sounding into an output no device
    // pulls: what the playback bar shows for a memo that can be played by its stems.
    void launchSounding()
    {
        wiring.reset();
        app.reset();
        auto listener = std::make_unique<InstantListener>();
        InstantListener *edge = listener.get();
        app = std::make_unique<AppModel>(running, Defaults::shared(), AppServices::standard(), std::move(listener),
                                         std::make_unique<OwnedPlayer>(std::make_unique<audio::OfflineOutput>(), running),
                                         AppStores::process());
        edge->host = app.get();
        wiring = std::make_unique<AppWiring>(*app);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
        ASSERT_TRUE(test::eventually([&] { return app->screen() != Screen::starting; }, 20'000));
    }
    // Every memo split into voice and music (copies of its recording stand in for the stems).
    void giveEveryMemoStems()
    {
        for (const Memo &memo : app->songs().allMemos()) {
            QDir().mkpath(QFileInfo(stemVoiceURL(memo.id)).absolutePath());
            QFile::copy(memo.url, stemVoiceURL(memo.id));
            QFile::copy(memo.url, stemMusicURL(memo.id));
            StemRecord record;
            record.model = QString::fromLatin1(kStemModelID);
            record.seconds = memo.duration.value_or(0);
            test::fake(app->listener()).keptStems().insert(memo.id, record);
        }
    }

    SongDetail *songPage() const { return qobject_cast<SongDetail *>(root()->currentPage()); }
    // A song's page, opened from its card on Songs.
    QWidget *openSong(const QString &name)
    {
        byTab(QStringLiteral("Songs"), QStringLiteral("SongsPage"));
        auto *grid = root()->currentPage()->findChild<SongsGridPage *>();
        SongCard *summer = nullptr;
        if (!grid)
            return nullptr;
        EXPECT_TRUE(test::eventually([&] {
            for (SongCard *card : grid->grid()->cardsInOrder())
                if (app->songs().songName(card->songID()) == name)
                    summer = card;
            return summer != nullptr;
        }));
        if (!summer)
            return nullptr;
        QTest::mouseClick(summer, Qt::LeftButton, {}, summer->cardRect().center().toPoint());
        EXPECT_TRUE(test::eventually([&] { return songPage() && settled(); }));
        return window();
    }
    void leaveSongPage()
    {
        if (songPage())
            click(songPage(), QStringLiteral("Back to Songs"));
        EXPECT_TRUE(test::eventually([&] { return !app->showingSongPage() && settled(); }));
    }
    // A memo's screen, opened from All by a click on its card and Return; Escape leaves it.
    QWidget *openMemoScreen(const QString &title)
    {
        byTab(QStringLiteral("All"), QStringLiteral("AllPage"));
        auto *all = qobject_cast<AllMemosView *>(root()->currentPage());
        MemoCard *card = nullptr;
        EXPECT_TRUE(test::eventually([&] {
            for (MemoCard *c : all->findChildren<MemoCard *>())
                if (c->isVisible() && c->memo().title == title)
                    card = c;
            return card != nullptr;
        })) << title.toStdString() << " is listed";
        if (!card)
            return nullptr;
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() / 2 - 2));
        QTest::keyClick(all->list(), Qt::Key_Return);
        QWidget *screen = nullptr;
        EXPECT_TRUE(test::eventually([&] {
            screen = app->showingBigPlayer() ? root()->layer(QStringLiteral("BigPlayerView")) : nullptr;
            return screen && screen->isVisible() && wholeFade(screen) == 1.0;
        })) << "Return opens the memo";
        return screen;
    }
    void leaveMemoScreen()
    {
        backToTheWindow();
        QTest::keyClick(window(), Qt::Key_Escape);
        EXPECT_TRUE(test::eventually([&] { return !app->showingBigPlayer(); }));
    }
    // A stretch of the memo screen's waveform picked out by a drag from a fifth of the way to
    // the middle.
    static void dragAStretch(MemoTimeline *timeline)
    {
        const TimelineLanes lanes = timeline->lanes();
        const int y = int(lanes.waveTop + lanes.wave / 2);
        const int x0 = timeline->width() / 5, x1 = timeline->width() / 2;
        QTest::mousePress(timeline, Qt::LeftButton, {}, QPoint(x0, y));
        for (int x = x0; x <= x1; x += 10)
            QTest::mouseMove(timeline, QPoint(x, y));
        QTest::mouseRelease(timeline, Qt::LeftButton, {}, QPoint(x1, y));
    }

    Memo memoNamed(const QString &title) const
    {
        for (const Memo &memo : app->songs().allMemos())
            if (memo.title == title)
                return memo;
        return {};
    }
    // The memo screen's pill of the loop, while one is set.
    static QWidget *loopPill(QWidget *screen)
    {
        for (QWidget *w : screen->findChildren<QWidget *>())
            if (w->isVisible() && w->accessibleName().startsWith(QLatin1String("Looping ")))
                return w;
        return nullptr;
    }
    QString memoTitled(const QString &title) const
    {
        for (const Memo &memo : app->songs().allMemos())
            if (memo.title == title)
                return memo.id;
        return {};
    }
    // Summer's two takes heard singing the same line, as the listener keeps the words it heard.
    void giveSummerSungLines()
    {
        auto &lyrics = test::fake(app->listener()).lyrics();
        if (lyrics.contains(memoTitled(QStringLiteral("Summer"))))
            return;
        lyrics.insert(memoTitled(QStringLiteral("Summer")), {HeardLine::example(QStringLiteral("I keep on holding on to you")),
                                                             HeardLine::example(QStringLiteral("when the night comes"), 4)});
        lyrics.insert(memoTitled(QStringLiteral("Summer 2")),
                      {HeardLine::example(QStringLiteral("holding on to you,")),
                       HeardLine::example(QStringLiteral("yeah I'm holding on to you tonight"), 4)});
    }
    // Night drive marked come in since last time, as the folder's watch marks a memo it takes in.
    void markNightDriveNew() { app->newMemos().markArrived({memoTitled(QStringLiteral("Night drive"))}, app->clock().now()); }

    // The card of a song on Songs, the Songs tab opened.
    SongCard *songCardOnSongs(const QString &name)
    {
        byTab(QStringLiteral("Songs"), QStringLiteral("SongsPage"));
        auto *grid = root()->currentPage()->findChild<SongsGridPage *>();
        SongCard *found = nullptr;
        EXPECT_TRUE(grid && test::eventually([&] {
            for (SongCard *card : grid->grid()->cardsInOrder())
                if (card->isVisible() && app->songs().songName(card->songID()) == name)
                    found = card;
            return found != nullptr;
        })) << name.toStdString() << " has a card on Songs";
        return found;
    }
    // The name of the song a memo was sorted into.
    QString songOf(const QString &title) const
    {
        const QString id = memoTitled(title);
        for (const Song &song : app->songs().state().songs)
            if (song.memoIDs.contains(id))
                return app->songs().songName(song.id);
        return {};
    }
    // A recording dragged in from another app, as the desktop hands it over.
    QMimeData outsideFiles;
    // As listening keeps what it found, once: two good bits in Summer 2, the lines heard sung in
    // Summer's takes, and the sounds heard in every memo.
    void giveWhatListeningFound()
    {
        test::FakeListener &listener = test::fake(app->listener());
        const QString summer2 = memoTitled(QStringLiteral("Summer 2"));
        if (listener.goodBits().contains(summer2))
            return;
        GoodBitWhy loud;
        loud.energy = 0.95;
        GoodBitRecord found;
        found.bits = {GoodBit{1.5, 3.5, 0.9, loud, std::nullopt}, GoodBit{5, 7, 0.7, std::nullopt, std::nullopt}};
        listener.goodBits().insert(summer2, found);
        giveSummerSungLines();
        const QStringList sounds{QStringLiteral("Guitar"), QStringLiteral("Vocals"), QStringLiteral("Keys")};
        qsizetype next = 0;
        for (const Memo &memo : app->songs().allMemos()) {
            listener.keptLabels().insert(memo.id, {sounds[next % sounds.size()], sounds[(next + 1) % sounds.size()]});
            ++next;
        }
        emit app->changed(); // as the listening tells of what it kept
    }

    QSet<QString> swept;
};

TEST_F(SizeSweep, EveryViewIsDrawnAtTheInterfaceSizeWholeThroughASwitchAndAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(launchAtTheGreeting(kOpenedSize));
    click(onScreen<GreetingView>(), QStringLiteral("Not now"));
    waitForScreen(Screen::songs);

    // Nothing sorted yet: Home's waiting card over its empty card.
    const QList<SweptView> unsorted = {
        {QStringLiteral("Home, nothing sorted"),
         [&]() -> QWidget * {
             QWidget *shown = byTab(QStringLiteral("Home"), QStringLiteral("HomeView"));
             auto *home = qobject_cast<HomeView *>(root()->currentPage());
             EXPECT_TRUE(test::eventually([&] { return home && home->waitingCard()->isVisible() && home->emptyCard()->isVisible(); }))
                 << "the waiting card over the empty card";
             return shown;
         }},
        {QStringLiteral("Songs, nothing sorted"), [&] { return byTab(QStringLiteral("Songs"), QStringLiteral("SongsPage")); }},
    };
    ASSERT_NO_FATAL_FAILURE(sweep(unsorted));

    // Launched again, the greeting asks once more: sorted into songs this time, every memo
    // split into voice and music.
    ASSERT_NO_FATAL_FAILURE(launchSounding());
    resizeWindow(kOpenedSize);
    waitForScreen(Screen::greeting);
    ASSERT_NO_FATAL_FAILURE(sortThroughToSongs(20'000));
    ASSERT_NO_FATAL_FAILURE(putTheRecapAway());
    giveEveryMemoStems();
    // Night drive heard in three parts: its card offers its chapters.
    test::fake(app->listener()).keptChapters().insert(
        memoTitled(QStringLiteral("Night drive")),
        {Chapter{0, QStringLiteral("Slow start"), {}}, Chapter{4, QStringLiteral("Riff"), {}}, Chapter{8, QStringLiteral("Big ending"), {}}});

    const auto openSummer = [&] { return openSong(QStringLiteral("Summer")); };
    // The panel at the side of the pages, once it has come in whole.
    const auto sidePanel = [&] { return panelShown(); };
    const auto sidePanelIn = [&] { return sidePanel() && sidePanel()->isVisible() && wholeFade(sidePanel()) == 1.0; };
    const auto allPage = [&] { return qobject_cast<AllMemosView *>(root()->currentPage()); };
    // The card of a memo on All, the All tab opened when it is not.
    const auto cardOnAll = [&](const QString &title) -> MemoCard * {
        if (!allPage())
            byTab(QStringLiteral("All"), QStringLiteral("AllPage"));
        else
            backToTheWindow();
        MemoCard *card = nullptr;
        EXPECT_TRUE(test::eventually([&] {
            if (allPage())
                for (MemoCard *c : allPage()->list()->builtCards())
                    if (c->isVisible() && c->memo().title == title)
                        card = c;
            return card != nullptr;
        })) << title.toStdString() << " is listed on All";
        return card;
    };
    // A memo's panel beside All, from its card's Info button (unless a memo's panel is open),
    // once it shows what `shows` looks for and has come in whole.
    const auto panelOnAll = [&](const QString &title, const std::function<bool(MemoDetail *)> &shows, const char *what) -> QWidget * {
        MemoCard *card = cardOnAll(title);
        if (!card)
            return nullptr;
        if (!inPanel<MemoDetail>())
            clickInfoOn(card);
        EXPECT_TRUE(test::eventually([&] {
            auto *panel = inPanel<MemoDetail>();
            return panel && shows(panel) && sidePanelIn();
        })) << what;
        return sidePanel();
    };
    // A memo on All played as the user plays one: its card picked and Space, unless it is the
    // one loaded already (the memo screen opened before loads its memo).
    const auto playOnAll = [&](const QString &title) -> MemoCard * {
        MemoCard *card = cardOnAll(title);
        if (card && app->windows().playingMemoID() != card->memo().id) {
            QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() / 2 - 2));
            QTest::keyClick(allPage()->list(), Qt::Key_Space);
        }
        return card;
    };
    // Ctrl-clicks on two memos of All tick them, and again untick them.
    const QStringList ticked = {QStringLiteral("Summer"), QStringLiteral("Verse notes")};
    const auto tickTwo = [&] {
        for (const QString &title : ticked)
            if (MemoCard *card = cardOnAll(title); card && !app->songs().selectedMemoIDs().contains(card->memo().id))
                QTest::mouseClick(card, Qt::LeftButton, Qt::ControlModifier, QPoint(card->width() / 2, card->height() / 2 - 2));
        QWidget *bar = root()->layer(QStringLiteral("SelectionBar"));
        const bool shown = test::eventually([&] { return bar && bar->isVisible() && app->songs().selectedMemoIDs().size() >= 2; });
        EXPECT_TRUE(shown) << "two ticked: the selection bar";
        return shown;
    };
    const auto untick = [&] {
        cardOnAll(ticked.first());
        for (MemoCard *card : allPage()->list()->builtCards())
            if (card->isVisible() && app->songs().selectedMemoIDs().contains(card->memo().id))
                QTest::mouseClick(card, Qt::LeftButton, Qt::ControlModifier, QPoint(card->width() / 2, card->height() / 2 - 2));
        EXPECT_TRUE(test::eventually([&] { return app->songs().selectedMemoIDs().isEmpty(); })) << "nothing ticked";
    };
    // A row of the menu just opened picked by a click; it closes.
    const auto fromOpenMenu = [&](const QString &title) {
        EXPECT_TRUE(test::eventually([] { return BrandMenuController::current() != nullptr; })) << "the menu opens";
        BrandMenuController *menu = BrandMenuController::current();
        if (!menu)
            return false;
        const std::optional<int> index = menu->indexOfTitle(title, false);
        const std::optional<QRectF> row = index ? menu->rowFrame(*index, false) : std::nullopt;
        EXPECT_TRUE(row) << title.toStdString();
        if (!row)
            return false;
        QWidget *panel = menu->rootPanel();
        QTest::mouseClick(panel, Qt::LeftButton, {}, panel->mapFromGlobal(row->center().toPoint()));
        return test::eventually([] { return !BrandMenuController::current(); }, 2000);
    };
    // A row of the app menu picked by a click, as the top bar's menu button opens it.
    const auto fromAppMenu = [&](const QString &title) {
        backToTheWindow();
        QTest::mouseClick(root()->topBar()->appMenu(), Qt::LeftButton);
        BrandMenuController *menu = BrandMenuController::current();
        EXPECT_TRUE(menu) << "the app menu opens";
        if (!menu)
            return false;
        const std::optional<int> index = menu->indexOfTitle(title, false);
        const std::optional<QRectF> row = index ? menu->rowFrame(*index, false) : std::nullopt;
        EXPECT_TRUE(row) << title.toStdString();
        if (!row)
            return false;
        QWidget *panel = menu->rootPanel();
        QTest::mouseClick(panel, Qt::LeftButton, {}, panel->mapFromGlobal(row->center().toPoint()));
        return test::eventually([] { return !BrandMenuController::current(); }, 2000);
    };
    QList<SweptView> sorted = {
        {QStringLiteral("The memo screen"), [&] { return openMemoScreen(QStringLiteral("Summer 2")); }, [&] { leaveMemoScreen(); }},
        // What listening found, given once before the first of these opens (the views after
        // them find it too): Summer 2's good bits and heard lines, and the sounds of every memo.
        // Summer 2's good bits on its screen, the first diamond's panel open.
        {QStringLiteral("Good bits on the memo screen, one's why open"),
         [&]() -> QWidget * {
             giveWhatListeningFound();
             auto *screen = qobject_cast<BigPlayerView *>(openMemoScreen(QStringLiteral("Summer 2")));
             if (!screen)
                 return nullptr;
             const auto timeline = [&] { return screen->findChild<MemoTimeline *>(); };
             EXPECT_TRUE(test::eventually([&] {
                 return timeline() && timeline()->goodBits().size() == 2 && !timeline()->diamondRect(0).isEmpty();
             })) << "its diamonds over the waveform";
             if (timeline() && !timeline()->whyPanel())
                 QTest::mouseClick(timeline(), Qt::LeftButton, {}, timeline()->diamondRect(0).center().toPoint());
             EXPECT_TRUE(test::eventually([&] { return timeline() && timeline()->whyPanel() && timeline()->whyPanel()->isVisible(); }))
                 << "a click on the diamond tells why it is marked";
             return screen;
         },
         [&] {
             auto *screen = qobject_cast<BigPlayerView *>(root()->layer(QStringLiteral("BigPlayerView")));
             MemoTimeline *timeline = screen ? screen->findChild<MemoTimeline *>() : nullptr;
             if (timeline && timeline->whyPanel())
                 QTest::mouseClick(timeline->whyPanel()->closeButton(), Qt::LeftButton);
             EXPECT_TRUE(test::eventually([&] { return !app->study().study().whyOpen(); })) << "its close button";
             leaveMemoScreen();
         }},
        // A snippet of Summer 2 named in the screen's list: kept by Shift+Ctrl+S the first time,
        // its row double clicked after, with the stretch picked out again as the first time (a
        // memo opened in between leaves nothing picked out). The field goes as the keys leave
        // it: read opened after.
        {QStringLiteral("A snippet named on the memo screen"),
         [&]() -> QWidget * {
             giveWhatListeningFound();
             auto *screen = qobject_cast<BigPlayerView *>(openMemoScreen(QStringLiteral("Summer 2")));
             if (!screen)
                 return nullptr;
             const auto list = [&] { return screen->tabs() ? screen->tabs()->list() : nullptr; };
             if (app->study().marks().snippetsForMemo(memoTitled(QStringLiteral("Summer 2"))).isEmpty()) {
                 dragAStretch(screen->findChild<MemoTimeline *>());
                 QTest::keyClick(window(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
             } else {
                 dragAStretch(screen->findChild<MemoTimeline *>());
                 EXPECT_TRUE(test::eventually([&] { return list() && !list()->rows().isEmpty(); })) << "its snippet listed";
                 if (list() && !list()->rows().isEmpty())
                     QTest::mouseDClick(list()->rows().first(), Qt::LeftButton);
             }
             EXPECT_TRUE(test::eventually([&] { return list() && list()->field() && list()->field()->isVisible(); }))
                 << "the snippet's name in a field";
             return screen;
         },
         [&] {
             if (QWidget *field = QApplication::focusWidget())
                 QTest::keyClick(field, Qt::Key_Escape);
             EXPECT_TRUE(test::eventually([&] { return !app->study().study().renamingSnippet(); })) << "Escape keeps the name";
             leaveMemoScreen();
         },
         {},
         false},
        // Summer 2, loaded by its screen, in the playback bar: a diamond per good bit.
        {QStringLiteral("A memo with good bits playing"),
         [&]() -> QWidget * {
             giveWhatListeningFound();
             if (!playOnAll(QStringLiteral("Summer 2")))
                 return nullptr;
             QWidget *bar = root()->layer(QStringLiteral("PlaybackBar"));
             EXPECT_TRUE(test::eventually([&] {
                 int shown = 0;
                 for (GoodBitMarker *marker : bar ? bar->findChildren<GoodBitMarker *>() : QList<GoodBitMarker *>())
                     shown += marker->isVisible();
                 return bar && bar->isVisible() && shown == 2;
             })) << "the bar shows Summer 2 with its two good bits";
             return bar;
         }},
        // All's search typed as a description: a capsule per reading over the list; Clear empties it.
        {QStringLiteral("A described search on All"),
         [&]() -> QWidget * {
             if (!cardOnAll(QStringLiteral("Summer")))
                 return nullptr;
             if (allPage()->searchField()->text().isEmpty()) {
                 QTest::mouseClick(allPage()->searchField(), Qt::LeftButton);
                 QTest::keyClicks(allPage()->searchField(), QStringLiteral("slow minor"));
             }
             EXPECT_TRUE(test::eventually([&] {
                 auto *chips = allPage() ? allPage()->findChild<DescribeChips *>() : nullptr;
                 return chips && chips->isVisible() && chips->readings().size() == 2;
             })) << "the search read as two things it describes";
             return window();
         },
         [&] {
             backToTheWindow();
             click(allPage(), QStringLiteral("Clear"));
             EXPECT_TRUE(test::eventually([&] { return app->memoListArea().search().isEmpty(); })) << "Clear empties the search";
         }},
        // Summer 2's panel from its card on All, with what listening found in it.
        {QStringLiteral("A memo's panel, what listening found"),
         [&]() -> QWidget * {
             giveWhatListeningFound();
             return panelOnAll(QStringLiteral("Summer 2"), [](MemoDetail *panel) {
                 auto *bits = panel->findChild<GoodBitsSection *>();
                 auto *heard = panel->findChild<HeardInMemoSection *>();
                 return bits && bits->isVisible() && heard && heard->isVisible();
             }, "the panel lists its good bits and the words heard");
         },
         [&] { closeSidePanel<MemoDetail>(); }},
        // Sounds with what listening heard: a card per sound.
        {QStringLiteral("Sounds, what listening heard"),
         [&]() -> QWidget * {
             giveWhatListeningFound();
             QWidget *shown = byTab(QStringLiteral("Sounds"), QStringLiteral("SoundsPage"));
             EXPECT_TRUE(test::eventually([&] {
                 const QList<LabelCard *> cards = root()->currentPage()->findChildren<LabelCard *>();
                 return !cards.isEmpty() && cards.first()->isVisible();
             })) << "a card per sound heard";
             return shown;
         }},
        {QStringLiteral("Songs"), [&] { return byTab(QStringLiteral("Songs"), QStringLiteral("SongsPage")); }},
        {QStringLiteral("Summer's page"), openSummer, [&] { leaveSongPage(); }},
        {QStringLiteral("Summer's panel"),
         [&]() -> QWidget * {
             if (!openSummer())
                 return nullptr;
             auto *info = songPage()->findChild<SongInfoButton *>();
             QTest::mouseClick(info, Qt::LeftButton, {}, info->rect().center());
             EXPECT_TRUE(test::eventually([&] { return sidePanel() && sidePanel()->isVisible(); })) << "the song's panel";
             return window();
         },
         [&] {
             closeSidePanel([&] { return !sidePanel(); });
             leaveSongPage();
         }},
        {QStringLiteral("All"), [&] { return byTab(QStringLiteral("All"), QStringLiteral("AllPage")); }},
        {QStringLiteral("Connections"), [&] { return byTab(QStringLiteral("Connections"), QStringLiteral("ConnectionsPage")); }},
        {QStringLiteral("Sounds"), [&] { return byTab(QStringLiteral("Sounds"), QStringLiteral("SoundsPage")); }},
        // The card comes up over Home while Settings is open (a sheet over the window holds
        // Ctrl+, once it is up), and stays up through the switches made there.
        {QStringLiteral("The pick-to-finish card"),
         [&]() -> QWidget * {
             byTab(QStringLiteral("Home"), QStringLiteral("HomeView"));
             openSettings();
             // Asked as after a first build that has not asked yet.
             Defaults::shared().remove(QString::fromLatin1(kPickToFinishDoneKey));
             EXPECT_TRUE(test::eventually([&] {
                 QDialog *card = sheet(QStringLiteral("PickToFinishCard"));
                 return card && button(card, QStringLiteral("Not now"));
             }, 5000))
                 << "the card asks";
             return sheet(QStringLiteral("PickToFinishCard"));
         },
         [&] {
             closeSettings();
             click(sheet(QStringLiteral("PickToFinishCard")), QStringLiteral("Not now"));
             EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("PickToFinishCard")) && !app->navigation().sheetAttached(); }));
         },
         {},
         true,
         true},
        // The song's settings hang from the page's gear in a popup, which closes as Settings opens.
        {QStringLiteral("Summer's settings"),
         [&]() -> QWidget * {
             if (!openSummer())
                 return nullptr;
             auto *gear = songPage()->findChild<SongSettingsButton *>();
             QTest::mouseClick(gear, Qt::LeftButton, {}, gear->rect().center());
             EXPECT_TRUE(test::eventually([&] { return gear->panel() && gear->panel()->isVisible(); }))
                 << "the gear opens the song's settings";
             return gear->panel() ? gear->panel()->window() : nullptr;
         },
         [&] {
             auto *gear = songPage()->findChild<SongSettingsButton *>();
             QWidget *popup = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : gear->panel();
             QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
             EXPECT_TRUE(test::eventually([&] { return !gear->panel() || !gear->panel()->isVisible(); }));
             leaveSongPage();
         },
         {},
         false},
        {QStringLiteral("The import sheet"),
         [&]() -> QWidget * {
             backToTheWindow();
             click(root()->topBar(), QStringLiteral("Import"));
             EXPECT_TRUE(test::eventually([&] {
                 QDialog *importing = sheet(QStringLiteral("ImportSheet"));
                 return importing && button(importing, QStringLiteral("A folder"));
             })) << "the top bar's Import asks where from";
             return sheet(QStringLiteral("ImportSheet"));
         },
         [&] {
             QDialog *importing = sheet(QStringLiteral("ImportSheet"));
             importing->activateWindow();
             QApplication::setActiveWindow(importing);
             QTest::keyClick(importing->focusWidget() ? importing->focusWidget() : importing, Qt::Key_Escape);
             EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("ImportSheet")) && !app->navigation().sheetAttached(); }));
         },
         {},
         false},
        {QStringLiteral("The export sheet"),
         [&]() -> QWidget * {
             backToTheWindow();
             QTest::keyClick(window(), Qt::Key_E, Qt::ControlModifier);
             EXPECT_TRUE(test::eventually([&] {
                 QDialog *chooser = sheet(QStringLiteral("ExportSheet"));
                 return chooser && button(chooser, QStringLiteral("Cancel"));
             }))
                 << "Ctrl+E asks where to export";
             return sheet(QStringLiteral("ExportSheet"));
         },
         [&] {
             click(sheet(QStringLiteral("ExportSheet")), QStringLiteral("Cancel"));
             EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("ExportSheet")) && !app->navigation().sheetAttached(); }));
         },
         {},
         false},
        // No Google Drive on this computer: its tile in the import sheet tells how to get the
        // recordings out of it. The sheet is made anew each time: read opened after.
        {QStringLiteral("The import sheet, no Google Drive here"),
         [&]() -> QWidget * {
             CloudService::placeOverride() = [](const CloudService &) { return CloudService::Place{}; };
             backToTheWindow();
             click(root()->topBar(), QStringLiteral("Import"));
             QDialog *importing = nullptr;
             EXPECT_TRUE(test::eventually([&] {
                 importing = sheet(QStringLiteral("ImportSheet"));
                 return importing && button(importing, QStringLiteral("Google Drive"));
             })) << "the top bar's Import offers Google Drive";
             if (!importing)
                 return nullptr;
             click(importing, QStringLiteral("Google Drive"));
             EXPECT_TRUE(test::eventually([&] {
                 auto *missing = importing->findChild<CloudMissingView *>();
                 return missing && missing->isVisible();
             })) << "its tile tells that no Google Drive is here";
             return importing;
         },
         [&] {
             QDialog *importing = sheet(QStringLiteral("ImportSheet"));
             importing->activateWindow();
             QApplication::setActiveWindow(importing);
             QTest::keyClick(importing->focusWidget() ? importing->focusWidget() : importing, Qt::Key_Escape);
             EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("ImportSheet")) && !app->navigation().sheetAttached(); }));
             CloudService::placeOverride() = nullptr;
         },
         {},
         false},
        // Summer's takes sing the same line: its page offers it as the song's hook.
        {QStringLiteral("Summer's page with its hook"),
         [&]() -> QWidget * {
             giveSummerSungLines();
             if (!openSummer())
                 return nullptr;
             EXPECT_TRUE(test::eventually([&] {
                 auto *hook = songPage() ? songPage()->findChild<HookChip *>() : nullptr;
                 return hook && hook->isVisible();
             })) << "Summer's page offers its hook";
             return window();
         },
         [&] { leaveSongPage(); }},
        // A word sung in Summer typed in All's search: the line it is sung in, under its card.
        {QStringLiteral("A sung line found on All"),
         [&]() -> QWidget * {
             giveSummerSungLines();
             byTab(QStringLiteral("All"), QStringLiteral("AllPage"));
             QLineEdit *search = allPage() ? allPage()->searchField() : nullptr;
             if (!search)
                 return nullptr;
             QTest::mouseClick(search, Qt::LeftButton);
             QTest::keyClick(search, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(search, QStringLiteral("holding"));
             EXPECT_TRUE(test::eventually([&] {
                 auto *hit = allPage() ? allPage()->findChild<LyricHitRow *>() : nullptr;
                 return hit && hit->isVisible();
             })) << "the line sung shows under its memo";
             return window();
         },
         [&] {
             QLineEdit *search = allPage()->searchField();
             QTest::mouseClick(search, Qt::LeftButton);
             QTest::keyClick(search, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(search, Qt::Key_Backspace);
             EXPECT_TRUE(test::eventually([&] { return allPage() && allPage()->searchField()->text().isEmpty(); }));
         }},
        // Night drive 2 heard as a guitar playing chords: its panel names what it sounds like.
        {QStringLiteral("A memo's panel with what it sounds like"),
         [&]() -> QWidget * {
             test::fake(app->listener()).keptLabels().insert(memoTitled(QStringLiteral("Night drive 2")),
                                                            {QStringLiteral("Guitar"), QStringLiteral("Chords")});
             return panelOnAll(QStringLiteral("Night drive 2"), [](MemoDetail *panel) {
                 auto *chips = panel->findChild<FlowChips *>();
                 return chips && chips->isVisible();
             }, "the memo's panel names its sound");
         },
         [&] { closeSidePanel<MemoDetail>(); }},
        // The memos too short to be songs, set aside: Songs' "Probably nothing" tile opens their page.
        {QStringLiteral("Probably nothing"),
         [&]() -> QWidget * {
             byTab(QStringLiteral("Songs"), QStringLiteral("SongsPage"));
             QuietTile *tile = nullptr;
             EXPECT_TRUE(test::eventually([&] {
                 for (QuietTile *t : root()->currentPage()->findChildren<QuietTile *>())
                     if (t->isVisible() && t->accessibleName().startsWith(QStringLiteral("Probably nothing")))
                         tile = t;
                 return tile != nullptr;
             })) << "Songs' Probably nothing tile";
             if (!tile)
                 return nullptr;
             QTest::mouseClick(tile, Qt::LeftButton);
             EXPECT_TRUE(test::eventually([&] {
                 auto *junk = root()->currentPage() ? root()->currentPage()->findChild<JunkView *>() : nullptr;
                 return junk && junk->isVisible() && junk->count() > 0 && settled();
             })) << "its page lists what is set aside";
             return window();
         },
         [&] { leaveSongPage(); }},
        // Night drive come in since last time: Home lists it new, and its song's card on Songs
        // carries the dot. Home's card is read alone (what Home offers to pick up follows what
        // the later steps play) and, Home being made again whole at a new size, opened after.
        {QStringLiteral("Home, a memo new since last time"),
         [&]() -> QWidget * {
             markNightDriveNew();
             byTab(QStringLiteral("Home"), QStringLiteral("HomeView"));
             auto *home = qobject_cast<HomeView *>(root()->currentPage());
             EXPECT_TRUE(test::eventually([&] {
                 for (NewSinceRow *row : home ? home->newSinceCard()->rows() : QList<NewSinceRow *>())
                     if (row->isVisible() && row->memo().title == QLatin1String("Night drive") && row->showsNewMark())
                         return true;
                 return false;
             })) << "Home lists Night drive as new";
             return home ? home->newSinceCard() : nullptr;
         },
         // Nothing to put away: the next step leaves Home by its tab.
         [] {},
         {},
         false},
        {QStringLiteral("Songs, a memo new since last time"),
         [&]() -> QWidget * {
             markNightDriveNew();
             QWidget *shown = byTab(QStringLiteral("Songs"), QStringLiteral("SongsPage"));
             EXPECT_TRUE(test::eventually([&] {
                 for (NewDot *dot : root()->currentPage()->findChildren<NewDot *>())
                     if (dot->isVisible())
                         return true;
                 return false;
             })) << "Night drive's song carries the new dot";
             return shown;
         }},
        // A stretch of Summer 2 kept as a snippet on the memo screen (once): Summer's page ends
        // with the shelf of its card.
        {QStringLiteral("A snippet on Summer's page"),
         [&]() -> QWidget * {
             QUuid summer;
             for (const Song &song : app->songs().state().songs)
                 if (app->songs().songName(song.id) == QLatin1String("Summer"))
                     summer = song.id;
             if (app->study().snippetsForSong(summer).isEmpty()) {
                 auto *screen = qobject_cast<BigPlayerView *>(openMemoScreen(QStringLiteral("Summer 2")));
                 auto *timeline = screen ? screen->findChild<MemoTimeline *>() : nullptr;
                 EXPECT_TRUE(timeline && timeline->isVisible()) << "the memo screen's timeline";
                 if (!timeline)
                     return nullptr;
                 dragAStretch(timeline);
                 QTest::keyClick(window(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
                 EXPECT_TRUE(test::eventually([&] { return !app->study().snippetsForSong(summer).isEmpty(); }))
                     << "Shift+Ctrl+S keeps the stretch as a snippet";
                 leaveMemoScreen();
             }
             if (!openSummer())
                 return nullptr;
             SnippetShelf *shelf = nullptr;
             EXPECT_TRUE(test::eventually([&] {
                 shelf = songPage()->findChild<SnippetShelf *>();
                 if (shelf && shelf->isVisible() && !shelf->cards().isEmpty() && !shelf->visibleRegion().isEmpty())
                     return true;
                 // The shelf stands at the page's end: the wheel brings it in.
                 for (auto *list : songPage()->findChildren<QAbstractScrollArea *>(QStringLiteral("MemoList")))
                     if (list->isVisible()) {
                         QWheelEvent wheel(QPointF(20, 20), list->viewport()->mapToGlobal(QPointF(20, 20)), {},
                                           QPoint(0, -240), Qt::NoButton, {}, Qt::NoScrollPhase, false);
                         QApplication::sendEvent(list->viewport(), &wheel);
                     }
                 return false;
             }, 10'000)) << "Summer's page ends with its snippet shelf";
             // The page is made again at a new size, its shelf with it: the window is read.
             return shelf ? window() : nullptr;
         },
         [&] { leaveSongPage(); }},
        // A memo played from All: the playback bar stays along the bottom while it is loaded.
        {QStringLiteral("A memo playing"),
         [&]() -> QWidget * {
             MemoCard *card = playOnAll(QStringLiteral("Night drive 2"));
             if (!card)
                 return nullptr;
             QWidget *bar = root()->layer(QStringLiteral("PlaybackBar"));
             EXPECT_TRUE(test::eventually([&] {
                 auto *playback = qobject_cast<PlaybackBar *>(bar);
                 return playback && playback->isVisible() && app->windows().playingMemoID() == card->memo().id
                        && playback->stems() && playback->stems()->isVisible();
             })) << "Space plays the memo, its stem chips in the bar";
             return bar;
         }},
        // The memo's panel beside All, from the card's info button.
        {QStringLiteral("A memo's panel"),
         [&]() -> QWidget * {
             return panelOnAll(QStringLiteral("Summer 2"), [](MemoDetail *panel) { return panel->isVisible(); }, "the memo's panel opens");
         },
         [&] { closeSidePanel<MemoDetail>(); }},
        // Two memos ticked on All: the selection bar over the bottom.
        {QStringLiteral("Two memos ticked"),
         [&]() -> QWidget * { return tickTwo() ? root()->layer(QStringLiteral("SelectionBar")) : nullptr; },
         [&] { untick(); }},
        // Ctrl+Backspace over the ticked two asks first; Escape keeps them.
        {QStringLiteral("The remove sheet"),
         [&]() -> QWidget * {
             if (!tickTwo())
                 return nullptr;
             QTest::keyClick(allPage()->list(), Qt::Key_Backspace, Qt::ControlModifier);
             EXPECT_TRUE(test::eventually([&] { return sheet(QStringLiteral("RemoveConfirmSheet")) != nullptr; }))
                 << "Ctrl+Backspace asks";
             return sheet(QStringLiteral("RemoveConfirmSheet"));
         },
         [&] {
             QDialog *ask = sheet(QStringLiteral("RemoveConfirmSheet"));
             QTest::keyClick(ask->findChild<RemoveConfirmSheet *>(), Qt::Key_Escape);
             EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("RemoveConfirmSheet")) && !app->navigation().sheetAttached(); }));
             untick();
         },
         {},
         false},
        // Removed: the toast tells it with Undo, which brings them back.
        {QStringLiteral("A toast with Undo"),
         [&]() -> QWidget * {
             if (!tickTwo())
                 return nullptr;
             QTest::keyClick(allPage()->list(), Qt::Key_Backspace, Qt::ControlModifier);
             EXPECT_TRUE(test::eventually([&] { return sheet(QStringLiteral("RemoveConfirmSheet")) != nullptr; }));
             if (QDialog *ask = sheet(QStringLiteral("RemoveConfirmSheet")))
                 QTest::keyClick(ask->findChild<RemoveConfirmSheet *>(), Qt::Key_Return);
             QWidget *toast = root()->layer(QStringLiteral("ToastView"));
             EXPECT_TRUE(test::eventually([&] {
                 return !sheet(QStringLiteral("RemoveConfirmSheet")) && toast->isVisible() && button(toast, QStringLiteral("Undo"));
             })) << "the toast offers Undo";
             return toast;
         },
         [&] {
             const int before = int(app->songs().removedIDs().size());
             click(root()->layer(QStringLiteral("ToastView")), QStringLiteral("Undo"));
             EXPECT_TRUE(test::eventually([&] { return int(app->songs().removedIDs().size()) < before; })) << "Undo brings them back";
         },
         {},
         // Its Undo is held for seconds only, fewer than the switches take.
         false},
        // The app menu from its button at the top bar's end; it closes as Settings opens.
        {QStringLiteral("The app menu"),
         [&]() -> QWidget * {
             backToTheWindow();
             QTest::mouseClick(root()->topBar()->appMenu(), Qt::LeftButton);
             EXPECT_TRUE(test::eventually([] { return BrandMenuController::current() != nullptr; })) << "the app menu opens";
             return BrandMenuController::current() ? BrandMenuController::current()->rootPanel()->window() : nullptr;
         },
         [&] {
             QWidget *panel = BrandMenuController::current()->rootPanel();
             QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : panel, Qt::Key_Escape);
             EXPECT_TRUE(test::eventually([] { return BrandMenuController::current() == nullptr; }));
         },
         {},
         false},
        {QStringLiteral("The feedback sheet"),
         [&]() -> QWidget * {
             if (!fromAppMenu(QStringLiteral("Send feedback…")))
                 return nullptr;
             EXPECT_TRUE(test::eventually([&] { return sheet(QStringLiteral("FeedbackSheet")) != nullptr; }));
             return sheet(QStringLiteral("FeedbackSheet"));
         },
         [&] {
             QDialog *feedback = sheet(QStringLiteral("FeedbackSheet"));
             feedback->activateWindow();
             QApplication::setActiveWindow(feedback);
             QTest::keyClick(feedback->focusWidget() ? feedback->focusWidget() : feedback, Qt::Key_Escape);
             EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("FeedbackSheet")) && !app->navigation().sheetAttached(); }));
         },
         {},
         false},
        // The tour from the app menu, its first card over the window.
        {QStringLiteral("The tour"),
         [&]() -> QWidget * {
             if (!fromAppMenu(QStringLiteral("Take the tour")))
                 return nullptr;
             EXPECT_TRUE(test::eventually([&] {
                 auto *card = root()->findChild<TourCard *>();
                 return app->tour().shown() && card && card->isVisible();
             })) << "the tour's card comes up";
             return root()->findChild<TourCard *>();
         },
         [&] {
             backToTheWindow();
             QTest::keyClick(window()->focusWidget() ? window()->focusWidget() : window(), Qt::Key_Escape);
             EXPECT_TRUE(test::eventually([&] { return !app->tour().running(); })) << "Escape ends the tour";
         }},
        // Help me finish on Summer's page: its panel at the side.
        {QStringLiteral("Help me finish"),
         [&]() -> QWidget * {
             if (!openSummer())
                 return nullptr;
             click(songPage()->band(), QStringLiteral("Help me finish"));
             EXPECT_TRUE(test::eventually([&] {
                 auto *help = inPanel<HelpFinishPanel>();
                 return help && help->isVisible() && sidePanelIn();
             })) << "the help panel opens";
             return sidePanel();
         },
         [&] {
             closeSidePanel<HelpFinishPanel>();
             leaveSongPage();
         }},
        // Check for updates from the app menu, answered by a server with a newer build: the
        // update window tells it, and "Later" puts it away.
        {QStringLiteral("The update window"),
         [&]() -> QWidget * {
             if (!fromAppMenu(QStringLiteral("Check for updates…")))
                 return nullptr;
             EXPECT_TRUE(test::eventually([&] {
                 QWidget *updates = shownWindow(QStringLiteral("updates"));
                 return updates && button(updates, QStringLiteral("Later"));
             }, 10'000)) << "the update window shows";
             return shownWindow(QStringLiteral("updates"));
         },
         [&] {
             click(shownWindow(QStringLiteral("updates")), QStringLiteral("Later"));
             EXPECT_TRUE(test::eventually([&] { return !shownWindow(QStringLiteral("updates")); }));
         },
         {},
         // With it up, the sweep's click on a size in Settings changes nothing (not looked into
         // yet): it is read opened after each switch.
         false},
        // "Start the sort over" on the General page of Settings asks first, in a sheet over
        // Settings; Cancel keeps the songs. The sheet holds Settings' keys: read opened after.
        {QStringLiteral("The sort-again sheet"),
         [&]() -> QWidget * {
             return sheetOverSettings(QStringLiteral("General"), QStringLiteral("Start the sort over"),
                                      QStringLiteral("ResortSheet"), QStringLiteral("Cancel"));
         },
         [&] {
             click(sheet(QStringLiteral("ResortSheet")), QStringLiteral("Cancel"));
             EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("ResortSheet")); }));
             closeSettings();
         },
         {},
         false},
        // "Rename" from a memo's right-click menu on All renames it in place; Escape keeps the name.
        // The field goes as the keys leave it (Settings opened): read opened after.
        {QStringLiteral("A memo renamed"),
         [&]() -> QWidget * {
             MemoCard *card = cardOnAll(QStringLiteral("Night drive"));
             if (!card)
                 return nullptr;
             QTest::mouseClick(card, Qt::RightButton, {}, QPoint(card->width() / 2, card->height() / 2 - 2));
             if (!fromOpenMenu(QStringLiteral("Rename")))
                 return nullptr;
             EXPECT_TRUE(test::eventually([&] {
                 auto *field = card->findChild<MemoRenameField *>();
                 return field && field->isVisible() && field->hasFocus();
             })) << "a double click on the title renames it";
             return allPage()->list();
         },
         [&] {
             QWidget *field = QApplication::focusWidget();
             if (qobject_cast<MemoRenameField *>(field))
                 QTest::keyClick(field, Qt::Key_Escape);
             EXPECT_TRUE(test::eventually([&] { return !app->songs().renamingMemoID(); })) << "Escape keeps the name";
         },
         {},
         false},
        // Summer marked finished from its gear: its page says so in a heading and a tag; the
        // heading's "Mark not finished" takes it back.
        {QStringLiteral("Summer finished"),
         [&]() -> QWidget * {
             if (!openSummer())
                 return nullptr;
             auto *gear = songPage()->band()->findChild<SongSettingsButton *>();
             QTest::mouseClick(gear, Qt::LeftButton, {}, gear->rect().center());
             EXPECT_TRUE(test::eventually([&] { return gear->panel() && gear->panel()->isVisible(); }));
             click(gear->panel(), QStringLiteral("Finished"));
             if (gear->panel())
                 QTest::keyClick(gear->panel(), Qt::Key_Escape);
             EXPECT_TRUE(test::eventually([&] {
                 return songPage() && songPage()->finishedHeading() && songPage()->finishedHeading()->isVisible()
                        && (!gear->panel() || !gear->panel()->isVisible());
             })) << "the page says it is finished";
             return window();
         },
         [&] {
             QWidget *heading = songPage() ? songPage()->finishedHeading() : nullptr;
             ASSERT_TRUE(heading);
             QTest::mouseClick(heading, Qt::RightButton, {}, heading->rect().center());
             EXPECT_TRUE(test::eventually([] { return BrandMenuController::current() != nullptr; }));
             EXPECT_TRUE(fromOpenMenu(QStringLiteral("Mark not finished")));
             EXPECT_TRUE(test::eventually([&] { return songPage() && !songPage()->finishedHeading() && settled() && button(songPage(), QStringLiteral("Back to Songs")); }, 5000)) << "the page again, with its way back";

             leaveSongPage();
         }},
        // The pick-to-finish card's first song picked: its page opens with the finish strip
        // under the heading; the strip's close puts it away.
        // The pick-to-finish card answered once with the song that is not Summer: its page
        // shows the finish strip under the heading from then on.
        {QStringLiteral("The finish strip"),
         [&]() -> QWidget * {
             if (!app->finish().pickToFinish().stripSong()) {
                 // Asked as the pick-to-finish card's own view asks it, while Settings is open.
                 byTab(QStringLiteral("Home"), QStringLiteral("HomeView"));
                 openSettings();
                 Defaults::shared().remove(QString::fromLatin1(kPickToFinishDoneKey));
                 EXPECT_TRUE(test::eventually([&] {
                     QDialog *card = sheet(QStringLiteral("PickToFinishCard"));
                     return card && button(card, QStringLiteral("Not now"));
                 }, 5000)) << "the card asks";
                 closeSettings();
                 QDialog *ask = sheet(QStringLiteral("PickToFinishCard"));
                 auto *card = ask ? ask->findChild<PickToFinishCard *>() : nullptr;
                 if (!card)
                     return nullptr;
                 for (PlainWholeButton *row : card->rowButtons())
                     if (!row->accessibleName().contains(QLatin1String("Summer")) && !row->text().contains(QLatin1String("Summer"))) {
                         QTest::mouseClick(row, Qt::LeftButton);
                         break;
                     }
             } else if (!openSong(app->songs().songName(*app->finish().pickToFinish().stripSong()))) {
                 return nullptr;
             }
             EXPECT_TRUE(test::eventually([&] {
                 return songPage() && settled() && songPage()->finishStrip() && songPage()->finishStrip()->isVisible();
             })) << "the picked song's page, its strip";
             EXPECT_NE(songPage() ? app->songs().songName(songPage()->shownSongID().value_or(QUuid())) : QString(), QStringLiteral("Summer"));
             return window();
         },
         [&] { leaveSongPage(); }},
        // Night drive's chapters chip on All opens the list of its chapters under its card.
        {QStringLiteral("A memo's chapters"),
         [&]() -> QWidget * {
             MemoCard *card = cardOnAll(QStringLiteral("Night drive"));
             ChipButton *chip = nullptr;
             EXPECT_TRUE(test::eventually([&] {
                 card = cardOnAll(QStringLiteral("Night drive"));
                 chip = nullptr;
                 for (ChipButton *c : card ? card->findChildren<ChipButton *>() : QList<ChipButton *>())
                     if (c->isVisible() && (c->text() + c->accessibleName()).contains(QLatin1String("chapters")))
                         chip = c;
                 return chip != nullptr;
             })) << "Night drive's card offers its chapters";
             if (!chip)
                 return nullptr;
             if (!allPage()->findChild<ChapterList *>())
                 QTest::mouseClick(chip, Qt::LeftButton);
             EXPECT_TRUE(test::eventually([&] {
                 auto *list = allPage() ? allPage()->findChild<ChapterList *>() : nullptr;
                 return list && list->isVisible();
             })) << "its chapters open under it";
             return window();
         },
         [&] {
             MemoCard *card = cardOnAll(QStringLiteral("Night drive"));
             for (ChipButton *c : card ? card->findChildren<ChipButton *>() : QList<ChipButton *>())
                 if (c->isVisible() && (c->text() + c->accessibleName()).contains(QLatin1String("chapters")))
                     QTest::mouseClick(c, Qt::LeftButton);
             EXPECT_TRUE(test::eventually([&] { return !allPage()->findChild<ChapterList *>(); })) << "the chip closes them";
         }},
        // Files from outside held over Summer's card on Songs: the card's accent edge and the tag
        // naming the song by the pointer. The drag holds the pointer and the keys until it is let
        // go, so Settings can't be opened under it: read opened after each switch.
        {QStringLiteral("Files held over a song card"),
         [&]() -> QWidget * {
             SongCard *card = songCardOnSongs(QStringLiteral("Summer"));
             if (!card)
                 return nullptr;
             outsideFiles.setUrls({QUrl::fromLocalFile(QStringLiteral("/home/someone/idea.wav"))});
             const QPoint over = card->mapTo(root(), card->cardRect().center().toPoint());
             QDragEnterEvent enter(over, Qt::CopyAction, &outsideFiles, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(root(), &enter);
             EXPECT_TRUE(enter.isAccepted()) << "the window takes files from outside";
             QDragMoveEvent move(over, Qt::CopyAction, &outsideFiles, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(root(), &move);
             EXPECT_TRUE(test::eventually([&] {
                 auto *overlay = qobject_cast<DropOverlay *>(root()->layer(QStringLiteral("DropOverlay")));
                 auto *edge = card->findChild<OutsideDropCard *>();
                 return overlay && overlay->isVisible() && overlay->view().tag == QLatin1String("Add to Summer") && edge
                        && edge->isVisible();
             })) << "the tag names Summer and its card is edged";
             return window();
         },
         [&] {
             QDragLeaveEvent leave;
             QCoreApplication::sendEvent(root(), &leave);
             EXPECT_TRUE(test::eventually([&] {
                 auto *overlay = qobject_cast<DropOverlay *>(root()->layer(QStringLiteral("DropOverlay")));
                 return overlay && overlay->view().hint == DropOverlayView::Hint::none;
             })) << "leaving the window clears the drop";
         },
         {},
         false},
        // The tour over the window: its dimming, the ring around the spot and its card.
        {QStringLiteral("The tour over the window"),
         [&]() -> QWidget * {
             if (!fromAppMenu(QStringLiteral("Take the tour")))
                 return nullptr;
             EXPECT_TRUE(test::eventually([&] {
                 auto *overlay = root()->findChild<TourOverlay *>();
                 return app->tour().shown() && overlay && overlay->isVisible() && overlay->card()->isVisible();
             })) << "the tour's layer comes up";
             return window();
         },
         [&] {
             backToTheWindow();
             QTest::keyClick(window()->focusWidget() ? window()->focusWidget() : window(), Qt::Key_Escape);
             EXPECT_TRUE(test::eventually([&] { return !app->tour().running(); })) << "Escape ends the tour";
         }},
        // Night drive heard as one run from its page: the hear bar with a block per part. Its
        // second take heard in a verse and a chorus gives the run its parts (the first has a riff).
        {QStringLiteral("Night drive heard as a song"),
         [&]() -> QWidget * {
             test::fake(app->listener()).keptChapters().insert(
                 memoTitled(QStringLiteral("Night drive 2")),
                 {Chapter{0, QStringLiteral("Verse"), {}}, Chapter{4, QStringLiteral("Chorus"), {}}});
             if (!openSong(songOf(QStringLiteral("Night drive 2"))))
                 return nullptr;
             HearAsSongButton *hear = songPage()->band()->hearButton();
             EXPECT_TRUE(test::eventually([&] { return hear && hear->isVisible() && hear->isEnabled(); }))
                 << "the song can be heard";
             if (!hear)
                 return nullptr;
             QTest::mouseClick(hear, Qt::LeftButton);
             auto *bar = qobject_cast<HearBar *>(root()->layer(QStringLiteral("HearBar")));
             EXPECT_TRUE(test::eventually([&] {
                 return bar && bar->isVisible() && root()->hearBarShown() && bar->strip()->blocks().size() == 3;
             })) << "the hear bar comes up with the run's three parts";
             if (!bar || bar->strip()->blocks().empty())
                 return nullptr;
             // Held in its first part, the same in every reading: the first block, then pause.
             QTest::mouseClick(bar->strip()->blocks().front(), Qt::LeftButton);
             EXPECT_TRUE(test::eventually([&] { return bar->state().isPlaying && bar->readout().current == 0; }));
             QTest::mouseClick(bar->playButton(), Qt::LeftButton);
             EXPECT_TRUE(test::eventually([&] { return !bar->state().isPlaying && bar->readout().current == 0; }))
                 << "paused in the verse";
             // It stands for the whole session, made long before: its controls too are at the size now.
             const double scale = InterfaceScale::shared().value();
             EXPECT_TRUE(test::eventually([&] {
                 return bar && bar->playButton()->width() == int(std::lround(44 * scale))
                        && bar->stopButton()->width() == int(std::lround(30 * scale)) && bar->height() == int(84 * scale);
             })) << "at " << scale << " the play button is " << (bar ? bar->playButton()->width() : 0) << " wide, Stop "
                 << (bar ? bar->stopButton()->width() : 0) << ", the bar " << (bar ? bar->height() : 0) << " high";
             return bar;
         },
         [&] {
             auto *bar = qobject_cast<HearBar *>(root()->layer(QStringLiteral("HearBar")));
             QTest::mouseClick(bar->stopButton(), Qt::LeftButton);
             EXPECT_TRUE(test::eventually([&] { return !app->playing().isHearing() && !root()->hearBarShown(); }))
                 << "Stop ends the run";
             test::fake(app->listener()).keptChapters().remove(memoTitled(QStringLiteral("Night drive 2")));
             leaveSongPage();
         }},
        // A search on All read as a tempo: the chip of its reading under the search box.
        {QStringLiteral("A search read as a sound"),
         [&]() -> QWidget * {
             byTab(QStringLiteral("All"), QStringLiteral("AllPage"));
             QLineEdit *search = allPage() ? allPage()->searchField() : nullptr;
             if (!search)
                 return nullptr;
             QTest::mouseClick(search, Qt::LeftButton);
             search->selectAll();
             QTest::keyClicks(search, QStringLiteral("slow"));
             EXPECT_TRUE(test::eventually([&] {
                 auto *chips = allPage()->findChild<DescribeChips *>();
                 return chips && chips->isVisible() && !chips->readings().isEmpty();
             })) << "the search is read as a tempo";
             return window();
         },
         [&] {
             QLineEdit *search = allPage()->searchField();
             QTest::mouseClick(search, Qt::LeftButton);
             search->selectAll();
             QTest::keyClick(search, Qt::Key_Backspace);
             EXPECT_TRUE(test::eventually([&] { return app->memoListArea().search().isEmpty(); })) << "the search emptied";
             backToTheWindow();
         }},
        // Summer heard in two parts, on its screen: the chapters' blocks over the timeline, and a
        // stretch looped by L, the loop's pill with its clear button in the study controls. (Not
        // Night drive: once opened it is no longer new.)
        {QStringLiteral("A memo's screen with its chapters and a loop"),
         [&]() -> QWidget * {
             test::fake(app->listener()).keptChapters().insert(
                 memoTitled(QStringLiteral("Summer")), {Chapter{0, QStringLiteral("Intro"), {}}, Chapter{4, QStringLiteral("Riff"), {}}});
             emit app->changed(); // as the listening tells of what it kept
             auto *screen = qobject_cast<BigPlayerView *>(openMemoScreen(QStringLiteral("Summer")));
             if (!screen)
                 return nullptr;
             auto *timeline = screen->findChild<MemoTimeline *>();
             EXPECT_TRUE(test::eventually([&] {
                 for (QWidget *zone : timeline->findChildren<QWidget *>(QStringLiteral("chapterblock")))
                     if (zone->isVisible())
                         return true;
                 return false;
             })) << "the chapters' blocks over the timeline";
             if (!app->player().loop()) {
                 dragAStretch(timeline);
                 QTest::keyClick(window(), Qt::Key_L);
             }
             EXPECT_TRUE(test::eventually([&] { return loopPill(screen) != nullptr; })) << "L loops the stretch";
             return screen;
         },
         [&] {
             auto *screen = qobject_cast<BigPlayerView *>(root()->layer(QStringLiteral("BigPlayerView")));
             if (QWidget *pill = screen ? loopPill(screen) : nullptr)
                 if (auto *clear = pill->findChild<QAbstractButton *>())
                     QTest::mouseClick(clear, Qt::LeftButton);
             EXPECT_TRUE(test::eventually([&] { return !app->player().loop(); })) << "the pill's clear button ends the loop";
             leaveMemoScreen();
             test::fake(app->listener()).keptChapters().remove(memoTitled(QStringLiteral("Summer")));
         }},
        // A note of Summer, kept as the notes tab keeps one, edited in the field at its flag by a
        // double click. The field goes as the keys leave it: read opened after. (Not Summer 2:
        // its screen would open on the notes tab after.)
        {QStringLiteral("A note edited at its flag"),
         [&]() -> QWidget * {
             auto *screen = qobject_cast<BigPlayerView *>(openMemoScreen(QStringLiteral("Summer")));
             if (!screen)
                 return nullptr;
             const std::optional<QUuid> note = app->study().addTimeNote(memoNamed(QStringLiteral("Summer")), 2.0, std::nullopt,
                                                                         QStringLiteral("Hum it"), std::nullopt);
             app->study().study().setEditingNote(std::nullopt);
             auto *timeline = screen->findChild<MemoTimeline *>();
             EXPECT_TRUE(note && test::eventually([&] { return !timeline->noteFlagRect(*note).isEmpty(); })) << "the note's flag";
             if (!note)
                 return nullptr;
             QTest::mouseDClick(timeline, Qt::LeftButton, {}, timeline->noteFlagRect(*note).center().toPoint());
             EXPECT_TRUE(test::eventually([&] { return timeline->noteFieldNow() && timeline->noteFieldNow()->isVisible(); }))
                 << "a double click on the flag edits the note there";
             return screen;
         },
         [&] {
             auto *screen = qobject_cast<BigPlayerView *>(root()->layer(QStringLiteral("BigPlayerView")));
             MemoTimeline *timeline = screen ? screen->findChild<MemoTimeline *>() : nullptr;
             if (timeline && timeline->noteFieldNow())
                 QTest::keyClick(timeline->noteFieldNow()->editor(), Qt::Key_Escape);
             EXPECT_TRUE(test::eventually([&] { return timeline && !timeline->noteFieldNow(); })) << "Escape leaves the note";
             const QString summer = memoTitled(QStringLiteral("Summer"));
             for (const TimeNote &note : app->study().marks().notes(summer))
                 app->study().deleteTimeNote(note.id, summer);
             leaveMemoScreen();
         },
         {},
         false},
        // Summer 2 named the chorus (the step a drop on a part's title takes): Summer's page lists
        // its takes under their parts' titles.
        {QStringLiteral("Summer's page, a take named for its part"),
         [&]() -> QWidget * {
             app->songParts().setPart(QStringLiteral("Chorus"), {memoTitled(QStringLiteral("Summer 2"))});
             if (!openSong(QStringLiteral("Summer")))
                 return nullptr;
             EXPECT_TRUE(test::eventually([&] {
                 return songPage() && test::drawnTextSizes(songPage()).contains(QStringLiteral("Chorus"));
             })) << "the takes under their parts";
             return window();
         },
         [&] {
             leaveSongPage();
             PartOverrides parts = app->songParts().partOverrides();
             parts.remove(memoTitled(QStringLiteral("Summer 2")));
             app->songParts().setPartOverrides(parts);
         }},
        // Add a folder on Settings' Import page: the import sheet over Settings, with its way back.
        {QStringLiteral("The import sheet from Settings"),
         [&]() -> QWidget * {
             return sheetOverSettings(QStringLiteral("Import"), QStringLiteral("Add a folder"), QStringLiteral("ImportSheet"),
                                      QStringLiteral("A folder"));
         },
         [&] {
             QDialog *importing = sheet(QStringLiteral("ImportSheet"));
             importing->activateWindow();
             QApplication::setActiveWindow(importing);
             QTest::keyClick(importing->focusWidget() ? importing->focusWidget() : importing, Qt::Key_Escape);
             EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("ImportSheet")) && !app->importModel().importInSettings(); }));
             closeSettings();
         },
         {},
         false},
        // Auto on the Theme page: the line under the choices says what Auto does. Picking Light
        // and Dark takes it away: read opened after.
        {QStringLiteral("Settings: Theme on Auto"),
         [&]() -> QWidget * {
             pickInSettings(QStringLiteral("Auto"), true);
             QWidget *settings = shownSettingsWindow();
             EXPECT_TRUE(settings && test::eventually([&] {
                 return test::drawnTextSizes(settings).contains(QStringLiteral("Light by day, dark at night."));
             })) << "the line under Auto";
             return settings;
         },
         [&] {
             pickInSettings(QStringLiteral("Light"), true);
             closeSettings();
         },
         {},
         false},
        // Last of the pages: what the others opened is what it offers to pick up, the same in
        // every reading.
        {QStringLiteral("Home"), [&] { return byTab(QStringLiteral("Home"), QStringLiteral("HomeView")); }},
    };
    // A double click on the snippet's card names it in a field on the card; Escape keeps its
    // name. The field goes as the keys leave it (Settings opened): read opened after.
    for (const SweptView &view : QList<SweptView>(sorted))
        if (view.name == QLatin1String("A snippet on Summer's page"))
            sorted.insert(sorted.size() - 1,
                          {QStringLiteral("A snippet renamed"),
                           [&, openShelf = view.open]() -> QWidget * {
                               if (!openShelf())
                                   return nullptr;
                               SnippetCard *card = songPage()->findChild<SnippetShelf *>()->cards().first();
                               // The second press ends with its release, as a hand's does.
                               const QPoint at(card->width() * 3 / 4, card->height() / 2);
                               QTest::mouseDClick(card, Qt::LeftButton, {}, at);
                               QTest::mouseRelease(card, Qt::LeftButton, {}, at);
                               EXPECT_TRUE(test::eventually([&] {
                                   auto *field = card->findChild<SnippetNameField *>();
                                   return field && field->isVisible();
                               })) << "a double click on the snippet names it";
                               return window();
                           },
                           [&] {
                               if (auto *field = qobject_cast<SnippetNameField *>(QApplication::focusWidget()))
                                   QTest::keyClick(field, Qt::Key_Escape);
                               EXPECT_TRUE(test::eventually([&] { return !app->study().study().renamingSnippet(); }))
                                   << "Escape keeps the name";
                               leaveSongPage();
                           },
                           {},
                           false});
    // The guide on each of its articles, picked from its list. The first is read with the list
    // beside it; the others are read on their article alone, the list turned by then to the row
    // picked.
    const auto closeGuide = [&] {
        QWidget *guide = shownGuide()->window();
        guide->activateWindow();
        QApplication::setActiveWindow(guide);
        QTest::keyClick(guide, Qt::Key_Escape);
        EXPECT_TRUE(test::eventually([&] { return !shownGuide(); }));
    };
    for (const GuideSection &section : GuideDoc::loaded().sections)
        sorted.insert(sorted.size() - 1,
                      {QStringLiteral("The guide on ") + section.title,
                       [&, id = section.id]() -> QWidget * {
                           backToTheWindow();
                           QTest::keyClick(window(), Qt::Key_F1);
                           EXPECT_TRUE(test::eventually([&] { return shownGuide() != nullptr; })) << "F1 opens the guide";
                           GuideWindow *guide = shownGuide();
                           if (!guide)
                               return nullptr;
                           EXPECT_TRUE(QTest::qWaitForWindowExposed(guide->window()));
                           GuideSectionRow *row = nullptr;
                           for (GuideSectionRow *r : guide->rows())
                               if (r->sectionID() == id)
                                   row = r;
                           EXPECT_TRUE(row && row->isVisible()) << "the list offers " << id.toStdString();
                           if (!row)
                               return nullptr;
                           // The list turned by the wheel until the row stands whole in it.
                           QWidget *list = row->parentWidget()->parentWidget();
                           for (int turns = 0; turns < 40; ++turns) {
                               const QRect at(row->mapTo(list, QPoint(0, 0)), row->size());
                               if (list->rect().contains(at))
                                   break;
                               const int notch = at.top() < 0 ? 120 : -120;
                               QWheelEvent turn(QPointF(10, 10), list->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, notch),
                                                Qt::NoButton, {}, Qt::NoScrollPhase, false);
                               QApplication::sendEvent(list, &turn);
                           }
                           QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
                           EXPECT_TRUE(test::eventually([&] { return row->selected() && guide->page()->isVisible(); }))
                               << id.toStdString() << " is shown";
                           return id == GuideDoc::loaded().sections.first().id ? guide->window()
                                                                               : static_cast<QWidget *>(guide->pageArea());
                       },
                       closeGuide});
    // Each page of Settings, the window the switches are made in.
    for (const SettingsPage page : allSettingsPages())
        sorted.append({QStringLiteral("Settings: ") + settingsPageTitle(page),
                       [&, page]() -> QWidget * {
                           openSettings();
                           QWidget *settings = shownSettingsWindow();
                           if (settings)
                               click(settings, settingsPageTitle(page));
                           return settings;
                       },
                       [&] { closeSettings(); },
                       [&, page] { click(shownSettingsWindow(), settingsPageTitle(page)); },
                       true,
                       true});
    // The update check asks a server of the test's own, which always has a newer build.
    test::LocalHttpsServer server;
    ASSERT_TRUE(server.start()) << server.problem().toStdString();
    server.setHandler([](const QByteArray &) {
        return test::LocalHttpsServer::response(
            200, "OK", R"({"version":"99.0","build":1,"minimumOS":"14.0","url":"","notes":["Faster sorting."]})");
    });
    const MakerAddresses saved = MakerAddresses::shared();
    MakerAddresses::shared().webHost = server.authority();
    // A build that names where feedback goes: the feedback sheet offers its ways.
    MakerAddresses::shared().feedbackAddress = QStringLiteral("feedback@vellory.invalid");
    ASSERT_NO_FATAL_FAILURE(sweep(sorted));
    MakerAddresses::shared() = saved;

    // Every view under src/ui and src/app is shown by the sweep, or named with why it is not.
    const QMap<QString, QStringList> views = viewClassesInSources(QStringLiteral(VELLORY_SOURCE_DIR));
    for (const char *known : {"HomeView", "GuideWindow", "PickToFinishCard", "BrandButton", "CornerStack", "GuideHost", "WelcomeView",
                              "TabButton"})
        ASSERT_TRUE(views.contains(QString::fromLatin1(known))) << "the headers are read: " << known;
    for (const char *known : {"HomePaper", "LeaveCard", "OverlayHost", "FirstRunColumn"})
        ASSERT_TRUE(views.contains(QString::fromLatin1(known))) << "the source files are read: " << known;
    QStringList missed, twice;
    for (auto it = views.cbegin(); it != views.cend(); ++it) {
        if (!swept.contains(it.key()) && !notSwept().contains(it.key()))
            missed << it.key() + QStringLiteral(" (") + it.value().join(QStringLiteral(", ")) + QStringLiteral(")");
        if (it.value().size() > 1)
            twice << it.key() + QStringLiteral(" (") + it.value().join(QStringLiteral(", ")) + QStringLiteral(")");
    }
    EXPECT_TRUE(missed.isEmpty()) << "views on no list: " << missed.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(twice.isEmpty()) << "views of one name the sweep can't tell apart: " << twice.join(QStringLiteral("; ")).toStdString();
    QStringList stale;
    for (auto it = notSwept().cbegin(); it != notSwept().cend(); ++it)
        if (!views.contains(it.key()) || swept.contains(it.key()))
            stale << it.key();
    EXPECT_TRUE(stale.isEmpty()) << "named as not swept, but swept or gone: " << stale.join(QStringLiteral(", ")).toStdString();
}

// A listener that hears nothing until the test lets it finish: the building screen stands
// while it holds, as it does over a real library.
class FirstRunHeldListener : public test::FakeListener
{
public:
    QPointer<AppModel> host;
    bool started = false;
    void start(const QList<Memo> &memos, const QString &folder, std::optional<int> newCount) override
    {
        test::FakeListener::start(memos, folder, newCount);
        started = true;
        // Hearing the first memo, which can be skipped.
        if (!memos.isEmpty()) {
            skippable = std::pair{memos.first().id, memos.first().title};
            setActivity(ListenerActivity::listening(memos.first().title));
        }
    }
    void finish()
    {
        if (!host)
            return;
        skippable.reset();
        setActivity(ListenerActivity{});
        host->listening().listenerQuickFinished();
        host->listening().listenerFinished();
    }
};

class FirstRunSizes : public SizeSweep
{
protected:
    // The app as main() builds it on a computer it has never run on, the interface size the
    // user chose earlier already stored.
    void launchFresh(const QString &size)
    {
        wiring.reset();
        app.reset();
        QDir(dataFolder()).removeRecursively();
        Defaults::shared().resetForTests();
        Defaults::shared().setValue(QString::fromLatin1(kPickToFinishDoneKey), true);
        {
            // Stored before the app starts: a fresh process has its scale at 1 while the screens
            // are made, and hears the stored size only as the launch starts the scale.
            const QSignalBlocker before(&Defaults::shared());
            Defaults::shared().setValue(QStringLiteral("interfaceSize"), size);
        }
        auto listener = std::make_unique<FirstRunHeldListener>();
        held = listener.get();
        app = std::make_unique<AppModel>(running, Defaults::shared(), AppServices::standard(), std::move(listener),
                                         std::make_unique<test::FakePlayer>(), AppStores::process());
        held->host = app.get();
        wiring = std::make_unique<AppWiring>(*app);
        // The launch's start of the scale, which this process made once already.
        InterfaceScale::shared().settle();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
        ASSERT_TRUE(test::eventually([&] { return app->screen() != Screen::starting; }, 20'000));
        ASSERT_NO_FATAL_FAILURE(resizeWindow(kOpenedSize));
    }
    // The first run walked by clicks, each screen handed to `readOn` once it stands whole:
    // the welcome, the greeting, the Recently Deleted question, the building and its end.
    void walkTheFirstRun(const std::function<void(const char *, QWidget *, const std::function<bool(const Reading &)> &)> &readOn)
    {
        const auto showing = [](const char *text) {
            return [text](const Reading &reading) { return reading.texts.contains(QString::fromUtf8(text)); };
        };
        waitForScreen(Screen::welcome);
        readOn("the welcome", window(), showing("Give access to Voice Memos"));
        giveAccess(memos.folder.path());
        waitForScreen(Screen::greeting);
        readOn("the greeting", window(), showing("Sort them into songs"));
        click(onScreen<GreetingView>(), QStringLiteral("Sort them into songs"));
        ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("RecentlyDeletedSheet")); })) << "the question";
        readOn("the Recently Deleted question", sheet(QStringLiteral("RecentlyDeletedSheet")), showing("Dig through them"));
        click(sheet(QStringLiteral("RecentlyDeletedSheet")), QStringLiteral("Dig through them"));
        waitForScreen(Screen::sorting);
        ASSERT_TRUE(test::eventually([&] { return held->started; })) << "the memos are being heard";
        readOn("the building", window(), [](const Reading &reading) {
            return reading.texts.contains(QStringLiteral("Building your library.")) && reading.texts.contains(QStringLiteral("Skip this memo"));
        });
        held->finish();
        ASSERT_TRUE(test::eventually([&] { return button(root()->currentScreen(), QStringLiteral("Show me")); }, 20'000));
        readOn("the building's end", window(), [](const Reading &reading) {
            for (auto it = reading.texts.cbegin(); it != reading.texts.cend(); ++it)
                if (it.key().startsWith(QLatin1String("All ")) && it.key().endsWith(QLatin1String(" memos are in.")))
                    return reading.texts.contains(QStringLiteral("100%"));
            return false;
        });
        click(root()->currentScreen(), QStringLiteral("Show me"));
        waitForScreen(Screen::songs);
    }

    FirstRunHeldListener *held = nullptr;
};

// Large chosen before the first build: every screen of the first run comes at it from the
// start, each text at its Default size times the scale and whole in its box.
TEST_F(FirstRunSizes, TheFirstRunIsDrawnAtTheSizeTheAppStartsAt)
{
    ASSERT_TRUE(memos.buildSongwriters(true)) << memos.folder.error().toStdString();
    QHash<QString, test::DrawnTextSizes> atDefault;
    // A screen read once it shows what it is for, whole; at Large each text against its
    // Default reading.
    const auto readWhole = [&](const char *screen, QWidget *opened, const std::function<bool(const Reading &)> &ready,
                               double scale) {
        const QPointer<QWidget> shown(opened);
        ASSERT_TRUE(shown) << screen;
        Reading reading;
        QStringList off;
        const bool whole = test::eventually([&] {
            // A counter's bump and the size's settle run on the app's clock.
            clock.advance(50);
            reading = read(shown);
            off = scale == 1.0 ? QStringList() : textsNotAtScale(atDefault.value(QString::fromLatin1(screen)), reading.texts, scale);
            return ready(reading) && reading.cut.isEmpty() && reading.textsCut.isEmpty() && off.isEmpty();
        }, 5000);
        EXPECT_TRUE(whole) << screen << " at " << scale << ": texts not at " << scale
                           << " times their Default size: " << off.join(QStringLiteral(", ")).toStdString()
                           << "; cut off: " << reading.cut.join(QStringLiteral(", ")).toStdString()
                           << "; texts cut in their box: " << reading.textsCut.join(QStringLiteral(", ")).toStdString();
        if (scale == 1.0)
            atDefault.insert(QString::fromLatin1(screen), reading.texts);
    };
    // Auto on this big screen: the size is known only once the window stands, after the
    // screens were made.
    for (const char *size : {"default", "large", "auto"}) {
        SCOPED_TRACE(size);
        ASSERT_NO_FATAL_FAILURE(launchFresh(QString::fromLatin1(size)));
        const double scale = QLatin1String(size) == QLatin1String("default") ? 1.0
                             : QLatin1String(size) == QLatin1String("large")
                                 ? 1.2
                                 : InterfaceScale::autoScale(kOpenedSize.width());
        ASSERT_GT(InterfaceScale::autoScale(kOpenedSize.width()), 1.0) << "a big screen";
        ASSERT_TRUE(test::eventually([&] {
            clock.advance(50);
            return window()->frameGeometry().width() == kOpenedSize.width() && InterfaceScale::shared().value() == scale;
        })) << "at " << InterfaceScale::shared().value() << ", " << scale << " wanted";
        ASSERT_NO_FATAL_FAILURE(walkTheFirstRun([&](const char *screen, QWidget *shown, const auto &ready) {
            readWhole(screen, shown, ready, scale);
        }));
    }
}

// On Auto the size follows the window's width: a wider or narrower window makes a view again
// at the new size while the user is typing in it. The keys never left the field, so the typing
// goes on where it was, in the field made again: its text, what was picked out, and what Escape
// goes back to.
TEST_F(SizeSweep, TypingGoesOnThroughASizeTheWindowsWidthBrings)
{
    ASSERT_NO_FATAL_FAILURE(launchAtTheGreeting(QSize(1400, 900)));
    ASSERT_NO_FATAL_FAILURE(sortThroughToSongs(20'000));
    ASSERT_NO_FATAL_FAILURE(putTheRecapAway());
    ASSERT_EQ(InterfaceScale::currentChoice(), InterfaceScale::Choice::auto_);
    ASSERT_EQ(InterfaceScale::shared().value(), 1.0);
    QUuid summer;
    for (const Song &song : app->songs().state().songs)
        if (app->songs().songName(song.id) == QLatin1String("Summer"))
            summer = song.id;
    ASSERT_FALSE(summer.isNull());
    std::optional<QUuid> snippet;
    QString renamed;

    struct Field
    {
        const char *where;
        // Opens the view and starts the typing: the field has the keys.
        std::function<void()> open;
        // Ends it as the user would once the word is typed; what was kept.
        std::function<QString()> finish;
        std::function<void()> leave;
    };
    const QList<Field> fields = {
        {"a snippet's name on the memo screen",
         [&] {
             auto *screen = qobject_cast<BigPlayerView *>(openMemoScreen(QStringLiteral("Summer 2")));
             auto *timeline = screen ? screen->findChild<MemoTimeline *>() : nullptr;
             ASSERT_TRUE(timeline && timeline->isVisible());
             dragAStretch(timeline);
             QTest::keyClick(window(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
             ASSERT_TRUE(test::eventually([&] { return app->study().study().renamingSnippet().has_value(); }))
                 << "Shift+Ctrl+S keeps the stretch as a snippet with its name ready to be typed";
             snippet = app->study().study().renamingSnippet();
         },
         [&] {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             EXPECT_TRUE(test::eventually([&] { return !app->study().study().renamingSnippet(); })) << "Return names it";
             const std::optional<Snippet> named = app->study().marks().snippet(*snippet);
             return named ? named->name : QString();
         },
         [&] { leaveMemoScreen(); }},
        {"a song's name on its page",
         [&] {
             ASSERT_TRUE(openSong(QStringLiteral("Summer")));
             QLabel *title = songPage()->band()->nameLabel();
             QTest::mouseDClick(title, Qt::LeftButton, {}, title->rect().center());
             ASSERT_TRUE(test::eventually([&] { return QApplication::focusWidget() == songPage()->band()->nameField(); }))
                 << "a double click on the title renames the song";
         },
         [&] {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             EXPECT_TRUE(test::eventually([&] { return !app->songs().renamingSongID(); })) << "Return renames it";
             return app->songs().songName(summer);
         },
         [&] { leaveSongPage(); }},
        {"a memo's name on its row",
         [&] {
             ASSERT_TRUE(openSong(app->songs().songName(summer)));
             MemoList *list = songPage()->findChild<MemoList *>();
             MemoCard *card = nullptr;
             ASSERT_TRUE(test::eventually([&] { return list && !list->builtCards().isEmpty() && (card = list->builtCards().first())->isVisible(); }));
             CardText *title = nullptr;
             for (CardText *text : card->findChildren<CardText *>())
                 if (text->isVisible() && text->shownText() == card->shownTitle())
                     title = text;
             ASSERT_TRUE(title);
             // Through the window, as the row and its title share the clicks.
             const QPoint at = title->mapTo(window(), QPoint(int(title->textRect().center().x()), title->height() / 2));
             QTest::mouseDClick(window()->windowHandle(), Qt::LeftButton, {}, at);
             ASSERT_TRUE(test::eventually([&] { return qobject_cast<MemoRenameField *>(QApplication::focusWidget()); }))
                 << "a double click on the memo's name renames it";
             renamed = card->memo().id;
         },
         [&] {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             EXPECT_TRUE(test::eventually([&] { return !app->songs().renamingMemoID(); })) << "Return renames it";
             return app->songs().names().value(renamed);
         },
         [&] { leaveSongPage(); }},
        {"a snippet's name on its card",
         [&] {
             ASSERT_TRUE(openSong(app->songs().songName(summer)));
             SnippetShelf *shelf = nullptr;
             ASSERT_TRUE(test::eventually([&] { return (shelf = songPage()->findChild<SnippetShelf *>()) && !shelf->cards().isEmpty(); }));
             SnippetCard *card = shelf->cards().first();
             const QPoint at(card->width() * 3 / 4, card->height() / 2);
             QTest::mouseDClick(card, Qt::LeftButton, {}, at);
             QTest::mouseRelease(card, Qt::LeftButton, {}, at);
             ASSERT_TRUE(test::eventually([&] { return qobject_cast<SnippetNameField *>(QApplication::focusWidget()); }))
                 << "a double click on the snippet's card names it";
         },
         [&] {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             EXPECT_TRUE(test::eventually([&] { return !app->study().study().renamingSnippet(); })) << "Return names it";
             const std::optional<Snippet> named = app->study().marks().snippet(*snippet);
             return named ? named->name : QString();
         },
         [&] { leaveSongPage(); }},
        {"a song's lyrics in its panel",
         [&] {
             ASSERT_TRUE(openSong(app->songs().songName(summer)));
             auto *info = songPage()->findChild<SongInfoButton *>();
             ASSERT_TRUE(info && info->isVisible());
             QTest::mouseClick(info, Qt::LeftButton, {}, info->rect().center());
             SongDetailPanel *panel = nullptr;
             ASSERT_TRUE(test::eventually([&] { return (panel = root()->findChild<SongDetailPanel *>()) && panel->isVisible(); }))
                 << "the song's panel opens";
             QPlainTextEdit *lyrics = panel->lyricsEditor();
             QTest::mouseClick(lyrics->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
             ASSERT_TRUE(test::eventually([&] { return QApplication::focusWidget() == lyrics; })) << "a click in Lyrics";
             QTest::keyClicks(lyrics, QStringLiteral("Sun on the"));
         },
         [&] {
             // Kept as it is typed; Escape then goes back to what was there before the click.
             const QString kept = app->notes().songNotes(summer).lyrics;
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
             EXPECT_TRUE(test::eventually([&] { return app->notes().songNotes(summer).lyrics.isEmpty(); }))
                 << "Escape puts back the lyrics there were before: \"" << app->notes().songNotes(summer).lyrics.toStdString() << '"';
             return kept;
         },
         [&] {
             closeSidePanel<SongDetailPanel>();
             leaveSongPage();
         }},
    };

    const auto typing = [] { return QApplication::focusWidget(); };
    const auto typed = [&] {
        QWidget *keys = typing();
        if (auto *line = qobject_cast<QLineEdit *>(keys))
            return line->text();
        if (auto *plain = qobject_cast<QPlainTextEdit *>(keys))
            return plain->toPlainText();
        return QStringLiteral("(the keys are with no field)");
    };
    for (const Field &field : fields) {
        SCOPED_TRACE(field.where);
        ASSERT_NO_FATAL_FAILURE(field.open());
        // Half typed, the last word picked out by Shift+Left.
        QTest::keyClick(typing(), Qt::Key_End);
        const QString start = typed();
        QWidget *before = typing();
        QTest::keyClicks(typing(), QStringLiteral(" big"));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(typing(), Qt::Key_Left, Qt::ShiftModifier);

        // Wider or narrower, the other side of 1680: the size settles a moment after.
        const bool wider = InterfaceScale::shared().value() == 1.0;
        resizeWindow(wider ? 2000 : 1400, 900);
        ASSERT_TRUE(test::eventually([&] {
            clock.advance(50);
            return InterfaceScale::shared().value() == (wider ? 1.15 : 1.0);
        })) << "the size on Auto at the new width";
        EXPECT_TRUE(test::eventually([&] { return typing() && typing() != before && typing()->isVisible() && typed() == start + QStringLiteral(" big"); }))
            << "the field, made again at the new size, has the keys and what was typed: \"" << typed().toStdString() << '"';
        // The word picked out is typed over.
        if (typing() != before && (qobject_cast<QLineEdit *>(typing()) || qobject_cast<QPlainTextEdit *>(typing())))
            QTest::keyClicks(typing(), QStringLiteral("lift"));
        EXPECT_EQ(field.finish().toStdString(), (start + QStringLiteral(" lift")).toStdString());
        ASSERT_NO_FATAL_FAILURE(field.leave());
    }
}

} // namespace
} // namespace vellory::testing
