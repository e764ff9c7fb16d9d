// The memo screen over a real app model: its height rule, play and zoom controls, tabs and
// their rows, the marks menus, the study controls and sliders, leaving, and its pictures.
#include "../design_test_support.h"
#include "ui/design/controls/tabular_text.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/listening/listening_model.h"
#include "model/relations/relations_model.h"

#include "model/model_fixture.h"
#include "model/study/study_actions.h"
#include "songs/songs_model.h"
#include "study/marks_rules.h"
#include "ui/design/controls/back_pill.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/motion/cover_fade.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/memoscreen/big_player_view.h"
#include "ui/memo/ink_field.h"
#include "ui/memo/memo_marks_menus.h"
#include "ui/memo/memo_screen_colours.h"
#include "ui/memo/memo_screen_layout.h"
#include "ui/memo/memo_tabs.h"
#include "ui/memo/study_controls.h"
#include "ui/memo/study_slider.h"
#include "ui/timeline/memo_timeline.h"
#include "model/takes/takes_moments.h"
#include "support/eventually.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"

#include <QAccessible>
#include <QApplication>
#include <QVariantAnimation>
#include <cmath>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QBackingStore>
#include <QTemporaryDir>
#include <QTest>

namespace vellory::testing {
namespace {

// The readouts use the true minus sign, not the hyphen on the keyboard, so expected texts are
// built with this character.
const QChar kMinus(0x2212);

// What `window` shows at `at`, as it last drew there (black before it drew at all).
QColor keptColourAt(QWidget &window, const QPoint &at)
{
    // The backing store holds the pixels the window has drawn for itself. Reading it causes no
    // drawing, whereas grab() would render the widgets afresh and hide whether the window had
    // caught up.
    QBackingStore *store = window.backingStore();
    QPaintDevice *device = store ? store->paintDevice() : nullptr;
    // The cast below is valid only when the paint device is a QImage, which devType() tells. Any
    // other device is answered as black.
    if (!device || device->devType() != QInternal::Image)
        return Qt::black;
    const auto *image = static_cast<const QImage *>(device);
    // Points are given in logical units and the image is in device pixels: at a ratio of 2, (796,
    // 3) is read at (1592, 6). A point off the image gives black.
    const QPoint pixel = (QPointF(at) * image->devicePixelRatio()).toPoint();
    return image->rect().contains(pixel) ? image->pixelColor(pixel).toRgb() : QColor(Qt::black);
}

// ---- the pure rules -------------------------------------------------------------------------

TEST(MemoScreenLayout, SplitsTheHeightBetweenWaveAndLowerRow)
{
    // The wave and the row share what is left after the fixed 216 and the tabs. At 644 with 134 of
    // tabs, 294 is left over the 216 and tabs are held in the row, so the split is 644 - 216 =
    // 428, of which the row takes 300 and the wave 128. At 552 just 336 is left: the wave stops at
    // 56 and the row gives way to 280. At 1000 the wave stops at 450, leaving 34 unused.
    const struct
    {
        double content, height, tabs, row, wave;
    } cases[] = {
        {0, 644, 134, 300, 128},   {0, 584, 134, 300, 68},     {0, 552, 134, 280, 56},
        {0, 1000, 134, 300, 450},  {2000, 1000, 400, 400, 384}, {100, 644, 154, 300, 128},
        {2000, 644, 257, 300, 128},
    };
    EXPECT_EQ(memoScreenFixedHeight(1), 216);
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "content " << c.content << " height " << c.height);
        // The tabs' height comes first because the split takes it as input. Content of 100 gives
        // 154, no content gives 134, and content of 2000 is held to 257 in a height of 644 and 400
        // in one of 1000.
        const double tabs = memoTabsHeight(c.content, c.height, 1);
        EXPECT_EQ(tabs, c.tabs);
        const MemoScreenSplit split = memoScreenSplit(c.height, tabs, 1);
        EXPECT_EQ(split.row, c.row);
        EXPECT_EQ(split.wave, c.wave);
    }
    EXPECT_TRUE(memoScreenLayoutExamplesHold(1));
    EXPECT_TRUE(memoScreenLayoutExamplesHold(1.2)) << "unchecked at other scales";
    // Widths: never under 200 of content; the right column at most 520.
    EXPECT_EQ(memoScreenWidths(264, 1).content, 200);
    EXPECT_EQ(memoScreenWidths(100, 1).content, 200);
    EXPECT_EQ(memoScreenWidths(3000, 1).right, 520);
    // A width of 1064 leaves 1000 of content. Less the gap of 24, 976 times 0.42 is 409.92, so the
    // right column is 409 and the tabs get 567; the three parts must add up with no pixel lost to
    // rounding.
    const MemoScreenWidths w = memoScreenWidths(1064, 1);
    EXPECT_EQ(w.right, std::floor((1000 - 24) * 0.42));
    EXPECT_EQ(w.tabs + 24 + w.right, 1000);
}

TEST(StudySliderRules, ReadoutsAndPlaces)
{
    EXPECT_TRUE(studySliderReadoutExamplesHold());
    // The key's number moves by the semitones and wraps at twelve: F minor is 5, so five down is
    // 0, C minor. From 0 major, one down wraps to B major. With no key the readout is the bare
    // number, and zero carries no sign.
    const MusicalKey fMinor{5, true};
    const struct
    {
        std::optional<MusicalKey> key;
        double semitones;
        QString text;
    } pitches[] = {
        {std::nullopt, 0, QStringLiteral("0")},
        {std::nullopt, -3, kMinus + QStringLiteral("3")},
        {fMinor, 12, QStringLiteral("+12 \u00B7 F minor")},
        {fMinor, -5, kMinus + QStringLiteral("5 \u00B7 C minor")},
        {MusicalKey{0, false}, -1, kMinus + QStringLiteral("1 \u00B7 B major")},
    };
    for (const auto &c : pitches)
        EXPECT_EQ(pitchReadout(c.key, c.semitones), c.text) << c.semitones;
    EXPECT_EQ(varispeedReadout(1.55), QStringLiteral("1.55x, higher"));
    EXPECT_EQ(varispeedReadout(0.8), QStringLiteral("0.8x, lower"));
    EXPECT_EQ(varispeedReadout(1), QStringLiteral("1x"));
    // Varispeed moves pitch with speed, twelve semitones for each doubling: 12 times log2 of 1.55
    // is about 7.59, shown as 7.6. At 1 nothing moves, so there is no tip.
    EXPECT_EQ(varispeedTip(1.55), QStringLiteral("7.6 semitones up"));
    EXPECT_FALSE(varispeedTip(1).has_value());
    const struct
    {
        // Half speed and double speed lie equally far from the middle, so 1 sits at 0.5. Rates
        // beyond either end, such as 0 and 8, are held to the ends of the track.
        double rate, place;
    } places[] = {{1, 0.5}, {0.5, 0}, {2, 1}, {0, 0}, {8, 1}};
    for (const auto &c : places)
        EXPECT_DOUBLE_EQ(ratePlace(c.rate), c.place) << c.rate;
    // Pitch runs evenly over 24 semitones, from -12 to 12, so a value's place is its distance from
    // -12 divided by 24. A pitch of 30 stops at the right end.
    EXPECT_DOUBLE_EQ(pitchPlace(0), 0.5);
    EXPECT_DOUBLE_EQ(pitchPlace(-12), 0);
    EXPECT_DOUBLE_EQ(pitchPlace(30), 1);
    const struct
    {
        // The way back from place to rate. Places off the track give the end rates, and 0.51, just
        // beside the middle, still gives exactly 1, so the neutral speed is easy to hit.
        double place, rate;
    } rates[] = {{-1, 0.5}, {0, 0.5}, {0.5, 1}, {0.51, 1}, {1, 2}, {3, 2}};
    for (const auto &c : rates)
        EXPECT_NEAR(rateFromPlace(c.place), c.rate, 1e-9) << c.place;
    EXPECT_EQ(semitonesFromPlace(-0.5, false), -12);
    EXPECT_EQ(semitonesFromPlace(2, false), 12);
    // The same place read twice: with the flag true the tenth is kept, 2.3, and with it false the
    // value rounds to the whole semitone, 2.
    EXPECT_NEAR(semitonesFromPlace((2.3 + 12) / 24, true), 2.3, 1e-9);
    EXPECT_EQ(semitonesFromPlace((2.3 + 12) / 24, false), 2);
}

TEST(MemoTabsRules, TabsShownCurrentChapterAndTimes)
{
    using Tab = MemoStudy::Tab;
    EXPECT_EQ(memoTabsOffered(false), (QList<Tab>{Tab::snippets, Tab::notes}));
    EXPECT_EQ(memoTabsOffered(true), (QList<Tab>{Tab::snippets, Tab::notes, Tab::chapters}));
    // A stored choice of Chapters shows as Snippets while chapters are not offered; the other
    // choices do not depend on them.
    EXPECT_EQ(memoTabShown(Tab::chapters, false), Tab::snippets);
    EXPECT_EQ(memoTabShown(Tab::chapters, true), Tab::chapters);
    EXPECT_EQ(memoTabShown(Tab::notes, false), Tab::notes);

    const QList<Chapter> chapters{{0, QStringLiteral("Intro"), {}}, {10, QStringLiteral("Verse"), {}}, {20, QStringLiteral("Chorus"), {}}};
    const QList<Chapter> late{{5, QStringLiteral("Verse"), {}}};
    const struct
    {
        // The current chapter is the last one that has started. A start counts from its very
        // moment, so 20 gives the third chapter and 19.9 the second; a time before the first start
        // gives none, as with 2 against a first chapter at 5.
        QList<Chapter> list;
        double t;
        std::optional<int> current;
    } cases[] = {
        {chapters, -1, std::nullopt}, // another memo is loaded
        {chapters, 0, 0},
        {chapters, 20, 2},
        {chapters, 19.9, 1},
        {late, 2, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(currentChapterIndex(c.list, c.t), c.current) << c.t;

    TimeNote note;
    note.start = 65;
    EXPECT_EQ(noteTimeText(note), QStringLiteral("1:05"));
    note.end = 72;
    EXPECT_EQ(noteTimeText(note), QStringLiteral("1:05 to 1:12"));
    // Lengths under a minute show in seconds to one tenth, with a zero tenth left out: 15.4 - 12
    // gives 3.4s, while 18.04 - 12 gives 6s. From the minute on they read as a clock, 1:30 for 90.
    EXPECT_EQ(stretchLengthText(12.0, 15.4), QStringLiteral("0:12 to 0:15 \u00B7 3.4s"));
    EXPECT_EQ(stretchLengthText(0, 12), QStringLiteral("0:00 to 0:12 \u00B7 12s"));
    EXPECT_EQ(stretchLengthText(0, 90), QStringLiteral("0:00 to 1:30 \u00B7 1:30"));
    EXPECT_EQ(stretchLengthText(12.0, 18.04), QStringLiteral("0:12 to 0:18 \u00B7 6s"));
    EXPECT_EQ(stretchLengthText(1, 3.3), QStringLiteral("0:01 to 0:03 \u00B7 2.3s"));
    EXPECT_EQ(studyHeardItems(QStringLiteral("A minor"), 92, {QStringLiteral("Singing"), QStringLiteral("Guitar")}),
              (QStringList{QStringLiteral("A minor"), QStringLiteral("92 bpm"), QStringLiteral("Singing"), QStringLiteral("Guitar")}));
}

// ---- the screen over a model ------------------------------------------------------------------

// A plain part of a page filled with one colour, to read through the fade.
void filled(QWidget *widget, const QColor &colour)
{
    // A plain child widget paints no ground of its own, so the colour needs both the palette and
    // the auto fill. Setting them asks for a repaint later and draws nothing now, which the fade
    // tests use to have a change still waiting.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Fixture for the tests that need a model. The app model runs on a fake library, listener and
// player; open() puts one BigPlayerView over it and keeps it for later calls. Tests act through
// the widgets or the model and then check the other side.
class MemoScreen : public test::DesignTest
{
protected:
    void SetUp() override
    {
        test::DesignTest::SetUp();
        // The data folder is emptied before the model is made and again after it is gone, so that
        // one test's stored files are not there for the next.
        QDir(dataFolder()).removeRecursively();
        ASSERT_TRUE(files.isValid());
        // One byte is enough, since a fake player stands in for playing. The files still have to
        // exist: a memo whose file is missing does not open the screen.
        for (const char *name : {"a.m4a", "b.m4a"}) {
            QFile f(files.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        // The two lengths matter. At 92 s there is room to zoom and to place every mark the tests
        // use; the other memo's 3 s is shorter than the narrowest window of 5 s.
        long_ = memo(QStringLiteral("a"), QStringLiteral("Late night chorus"), 0, 92.0);
        long_.url = files.filePath(QStringLiteral("a.m4a"));
        other = memo(QStringLiteral("b"), QStringLiteral("Short one"), 1, 3.0);
        other.url = files.filePath(QStringLiteral("b.m4a"));
        // The model takes ownership of both fakes. Tests reach them again through the model, with
        // test::fake().
        app = std::make_unique<AppModel>(clock, Defaults::shared(), library.services(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        app->songs().takeInLibrary({long_, other});
        app->setFolder(files.path());
        app->setScreen(Screen::songs);
    }
    void TearDown() override
    {
        // The screen holds a reference to the model, so it goes first. Widgets waiting on
        // deleteLater() are then deleted by hand, as no event loop is running to do it, and they
        // too must go while the model still stands.
        screen.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.reset();
        QDir(dataFolder()).removeRecursively();
        test::DesignTest::TearDown();
    }

    StudyActions &study() { return app->study(); }

    // Marks: three chapters, two notes (one long), two snippets.
    void withMarks()
    {
        // Chapters are written straight into the marks file. Their starts, 0, 30 and 65, are the
        // times the tests expect from clicks and row names.
        study().marks().edit([&](MarksFile &f) {
            f.chapters[long_.id] = {{0, QStringLiteral("Intro"), {}}, {30, QStringLiteral("Verse"), {}}, {65, QStringLiteral("Chorus"), {}}};
        }, app->songs());
        note = *study().addTimeNote(long_, 42, 55, QStringLiteral("Lift the melody here"), std::nullopt);
        longNote = *study().addTimeNote(long_, 70, std::nullopt, QStringLiteral("short for now"), SongColour::teal);
        // A note written before the limit (or by hand) can be longer than 500 characters.
        study().marks().edit([&](MarksFile &f) {
            for (TimeNote &n : f.notes[long_.id])
                if (n.id == longNote)
                    n.text = QString(600, QLatin1Char('w'));
        }, app->songs());
        // Ends whatever edit adding the notes left open, and the lines below do the same for a
        // rename after each snippet. Tests then begin with plain rows and no ink field.
        study().study().setEditingNote(std::nullopt);
        // This snippet, 12 to 15.4, is the one whose id is kept; as the earlier of the two it is
        // the first row on the Snippets tab.
        snippet = *study().makeSnippet(long_, 12, 15.4, SongColour::red);
        study().study().setRenamingSnippet(std::nullopt);
        study().makeSnippet(long_, 20, 24, std::nullopt);
        study().study().setRenamingSnippet(std::nullopt);
    }

    // Opens a memo in the study and returns the screen showing it. A default Memo has an empty id
    // and stands for the long one. The checks are EXPECT because ASSERT returns without a value,
    // which a function returning a reference cannot do.
    BigPlayerView &open(const Memo &m = {})
    {
        study().openMemoStudy(m.id.isEmpty() ? long_ : m);
        EXPECT_TRUE(app->showingBigPlayer());
        // The first call makes the view; later calls keep it and move it to another memo, so
        // pointers to its buttons can be held across the change, as the zoom test does.
        if (!screen) {
            screen = std::make_unique<BigPlayerView>(*app);
            screen->resize(1100, 760);
            screen->show();
            QApplication::setActiveWindow(screen.get());
            EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        }
        // Has the view read the model before the test looks at it, which a view kept from an
        // earlier call needs in order to show the new memo.
        screen->refresh();
        return *screen;
    }
    // Finds the first visible widget with this film mark. The result is null when none is showing,
    // and also when the one found is not a T. The screen must have been opened.
    template <class T = QWidget> T *marked(const QString &mark) const
    {
        for (QWidget *w : screen->findChildren<QWidget *>())
            if (w->property(filmMarkProperty()).toString() == mark && w->isVisible())
                return qobject_cast<T *>(w);
        return nullptr;
    }
    // Finds a visible widget by the name a screen reader would get. Hidden ones are passed over,
    // so a null result can mean that a button is there but not shown yet.
    QWidget *named(const QString &name) const
    {
        for (QWidget *w : screen->findChildren<QWidget *>())
            if (w->isVisible() && w->accessibleName() == name)
                return w;
        return nullptr;
    }
    // The ASSERT ends just this helper, not the test that called it. Events are run after the
    // click so that queued work is done before the rows are read.
    void clickTab(const QString &name)
    {
        QWidget *tab = marked(QStringLiteral("memotab:") + name);
        ASSERT_TRUE(tab) << name.toStdString();
        QTest::mouseClick(tab, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // Asks the list anew each time. After a tab change or an edit, call it again instead of
    // keeping a row from before.
    QList<MemoTabRow *> rows() const { return screen->tabs()->list()->rows(); }

    // Members are destroyed in reverse order, so the screen goes before the model, and the model
    // before the library whose services it was given and the folder its memos point into.
    QTemporaryDir files;
    Memo long_, other;
    QUuid note, longNote, snippet;
    LogCapture log;
    FakeLibrary library;
    std::unique_ptr<AppModel> app;
    std::unique_ptr<BigPlayerView> screen;
};

TEST_F(MemoScreen, TabsFollowTheChaptersAndTheStoredChoice)
{
    withMarks();
    BigPlayerView &view = open();
    EXPECT_EQ(view.tabs()->shownTab(), MemoStudy::Tab::snippets) << "a memo opens on Snippets";
    ASSERT_EQ(view.tabs()->tabButtons().size(), 3);
    EXPECT_EQ(view.tabs()->tabButtons().last()->accessibleName(), QStringLiteral("Chapters"));
    clickTab(QStringLiteral("Chapters"));
    EXPECT_EQ(view.tabs()->shownTab(), MemoStudy::Tab::chapters);
    ASSERT_EQ(rows().size(), 3);
    // The time is the chapter's start, 65 s, read as a clock.
    EXPECT_EQ(rows()[2]->accessibleName(), QStringLiteral("Play from 1:05, Chorus"));
    // Chapters switched off: Snippets shows, the choice stays; on again: Chapters again.
    study().chapterSetting().setOn(false);
    // No refresh() is called in between: the open view has to follow the setting by itself.
    EXPECT_EQ(view.tabs()->shownTab(), MemoStudy::Tab::snippets);
    EXPECT_EQ(view.tabs()->tabButtons().size(), 2);
    study().chapterSetting().setOn(true);
    EXPECT_EQ(view.tabs()->shownTab(), MemoStudy::Tab::chapters);
    // Editing a note from its menu switches to Notes.
    clickTab(QStringLiteral("Snippets"));
    // Builds the note's menu and runs its first row, Edit, without opening a menu. The false says
    // that the menu belongs to the tab and not to the note's flag, so the field is expected in the
    // tab.
    BrandMenuItems items = timeNoteMenuItems(study().marks().notes(long_.id).first(), long_.id, false, *app);
    std::get<BrandMenuItem::Action>(items.first().kind).run();
    screen->refresh();
    EXPECT_EQ(view.tabs()->shownTab(), MemoStudy::Tab::notes);
    EXPECT_TRUE(screen->tabs()->list()->field()) << "the note opens in an ink field in the tab";
    // The box reports its content's height, rounded up.
    EXPECT_EQ(study().study().tabContent(), std::ceil(study().study().tabContent()));
    // Needed beside the rounding check, which a height of 0 would pass as well.
    EXPECT_GT(study().study().tabContent(), 0);
}

TEST_F(MemoScreen, ChaptersPlayFromAClickAndRenameOnADoubleClick)
{
    withMarks();
    open();
    clickTab(QStringLiteral("Chapters"));
    MemoTabRow *verse = rows()[1];
    QTest::mouseClick(verse, Qt::LeftButton);
    EXPECT_TRUE(app->player().playing());
    EXPECT_EQ(app->player().currentTime(), 30);
    // Called by hand so that the rows take in the new playhead at once instead of on a later tick.
    screen->tick();
    EXPECT_TRUE(rows()[1]->property("current").toBool()) << "the chapter being heard stands out";
    EXPECT_FALSE(rows()[0]->property("current").toBool());
    // The whole row stands out, its start time too: drawn in full cream where the others are
    // at 0.55.
    const auto inkOf = [](QWidget *w) {
        // Premultiplied, so a fainter ink shows whether it is drawn over a ground or over nothing.
        const QImage image = w->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The corner pixel is taken as the ground. The ink is the largest difference from it over
        // the picture, summed over red, green, blue and alpha; counting alpha makes it work where
        // the text was drawn over nothing.
        const QRgb ground = image.pixel(0, 0);
        int most = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                most = std::max(most, std::abs(qRed(c) - qRed(ground)) + std::abs(qGreen(c) - qGreen(ground))
                                          + std::abs(qBlue(c) - qBlue(ground)) + std::abs(qAlpha(c) - qAlpha(ground)));
            }
        return most;
    };
    const auto timeOf = [](MemoTabRow *row) { return row->findChild<TabularText *>(); };
    ASSERT_TRUE(timeOf(rows()[0]) && timeOf(rows()[1]));
    // Full cream against 0.55 of it would be about 1.8 times as strong. Asking for 1.3 leaves room
    // for the softened edges of thin digits, which may never reach the full colour.
    EXPECT_GT(inkOf(timeOf(rows()[1])), inkOf(timeOf(rows()[0])) * 1.3) << "the start time of the chapter heard";
    QTest::mouseDClick(rows()[1], Qt::LeftButton);
    InkField *field = screen->tabs()->list()->field();
    ASSERT_TRUE(field);
    auto *line = qobject_cast<QLineEdit *>(field->editor());
    // The field opens holding the old name. Selecting it makes the typed text replace it, so the
    // 48 characters kept are all "b".
    line->selectAll();
    QTest::keyClicks(line, QString(60, QLatin1Char('b')));
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(study().study().renamingChapter());
    EXPECT_EQ(app->listening().chapters(long_)[1].label, QString(48, QLatin1Char('b'))) << "60 typed, 48 kept";
    // Right click offers the one row "Rename".
    BrandMenuItems seen;
    BrandMenuController::openHook = [&](BrandMenuItems items) {
        seen = items;
        return BrandMenuItems{};
    };
    QTest::mouseClick(rows()[0], Qt::RightButton);
    // The hook is static and its lambda refers to the local variable above. Left in place, it
    // would be called by a later test after that variable was gone.
    BrandMenuController::openHook = nullptr;
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].title, QStringLiteral("Rename"));
}

TEST_F(MemoScreen, ALongNoteOpenedAndLeftUnchangedKeepsAllItsText)
{
    // The fault: opening a note over 500 characters and clicking away shortened it.
    withMarks();
    open();
    clickTab(QStringLiteral("Notes"));
    // Says where the edit is asked, and has to be set before the note is chosen: choosing it opens
    // the field, which the next line looks for in the tab's list.
    study().study().setEditingAtFlag(false);
    study().study().setEditingNote(longNote);
    InkField *field = screen->tabs()->list()->field();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text().size(), 600);
    // Only the focus moves. The pill is not pressed, so the screen stays open while the field sees
    // its edit end.
    screen->backPill()->setFocus(Qt::MouseFocusReason); // a click elsewhere
    QCoreApplication::processEvents();
    EXPECT_FALSE(study().study().editingNote());
    // The note is looked for by its id, so the check does not depend on where it stands in the
    // list.
    for (const TimeNote &n : study().marks().notes(long_.id))
        if (n.id == longNote) {
            EXPECT_EQ(n.text.size(), 600);
        }
    // A chapter name over 48 characters, opened and left, stays whole too.
    const QString longName(60, QLatin1Char('c'));
    // Written straight into the marks, since a field would hold the name to 48 characters.
    study().marks().edit([&](MarksFile &f) { f.chapters[long_.id][0].label = longName; }, app->songs());
    clickTab(QStringLiteral("Chapters"));
    // A chapter being renamed is known by its start time, so 0.0 means the first one.
    study().study().setRenamingChapter(0.0);
    ASSERT_TRUE(screen->tabs()->list()->field());
    QTest::keyClick(screen->tabs()->list()->field()->editor(), Qt::Key_Return);
    EXPECT_EQ(app->listening().chapters(long_)[0].label, longName);
}

TEST_F(MemoScreen, NotesJumpEditAndDeleteWithUndo)
{
    withMarks();
    open();
    clickTab(QStringLiteral("Notes"));
    ASSERT_EQ(rows().size(), 2);
    EXPECT_EQ(rows()[0]->accessibleName(), QStringLiteral("0:42 to 0:55, Lift the melody here"));
    // The window shows 0 to 10 and the note starts at 42, so the click has to move the window as
    // well as the playhead. A window of 10 s puts the note 1 s in, starting at 41.
    study().study().setWindow(0, 10); // zoomed in away from the note
    QTest::mouseClick(rows()[0], Qt::LeftButton);
    EXPECT_EQ(app->player().currentTime(), 42);
    EXPECT_NEAR(study().study().start(), 42 - 1, 1e-9) << "the note sits a tenth of the window in";
    // Edit: double click, type, Return.
    QTest::mouseDClick(rows()[0], Qt::LeftButton);
    InkField *field = screen->tabs()->list()->field();
    ASSERT_TRUE(field);
    auto *edit = qobject_cast<QPlainTextEdit *>(field->editor());
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Lower it"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(study().marks().notes(long_.id)[0].text, QStringLiteral("Lower it"));
    // Hover shows the trash can; it deletes with an Undo toast.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), rows()[0]->mapToGlobal(QPointF(5, 5)));
    // The pointer does not really move in a test, so the row is sent the enter event directly.
    // Until it comes the trash can is hidden, and named() would not find it.
    QApplication::sendEvent(rows()[0], &enter);
    QWidget *trash = named(QStringLiteral("Delete this note"));
    ASSERT_TRUE(trash);
    QTest::mouseClick(trash, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(study().marks().notes(long_.id).size(), 1);
    EXPECT_EQ(app->cornerCards().toast(), QStringLiteral("Note deleted."));
    ASSERT_TRUE(app->cornerCards().toastCanUndo());
    app->cornerCards().undoShownToast();
    // Undo brings the deleted note back, so the count returns to two.
    EXPECT_EQ(study().marks().notes(long_.id).size(), 2);
    // A new empty note left with Esc is removed.
    const QUuid empty = *study().addTimeNote(long_, 80, std::nullopt, QString(), std::nullopt);
    study().study().setEditingAtFlag(false);
    study().study().setEditingNote(empty);
    ASSERT_TRUE(screen->tabs()->list()->field());
    // The edit is cancelled with no text in the note, so the note added above goes and the count
    // is two again. An ordinary cancelled edit would leave its note in place.
    QTest::keyClick(screen->tabs()->list()->field()->editor(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(study().marks().notes(long_.id).size(), 2);
}

TEST_F(MemoScreen, SnippetsPickOutTheirStretchAndRename)
{
    withMarks();
    open();
    ASSERT_EQ(rows().size(), 2);
    // Shows 50 to 60, well away from the snippet at 12. The click must bring the window back, and
    // with a tenth of its 10 s before the snippet it starts at 11.
    study().study().setWindow(50, 10);
    QTest::mouseClick(rows()[0], Qt::LeftButton);
    ASSERT_TRUE(study().study().selection());
    EXPECT_EQ(*study().study().selection(), (TimeRange{12, 15.4}));
    EXPECT_NEAR(study().study().start(), 11, 1e-9);
    EXPECT_TRUE(marked(QStringLiteral("memoscreen:readout"))) << "the picked-out chip shows";
    QTest::mouseDClick(rows()[0], Qt::LeftButton);
    InkField *field = screen->tabs()->list()->field();
    ASSERT_TRUE(field);
    auto *line = qobject_cast<QLineEdit *>(field->editor());
    line->selectAll();
    // Three spaces make a text that is not empty but is blank. The field trims nothing, so the
    // blank name has to be turned down where the rename is stored.
    QTest::keyClicks(line, QStringLiteral("   "));
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
    const QString kept = study().marks().snippet(snippet)->name;
    EXPECT_FALSE(kept.trimmed().isEmpty()) << "a blank name keeps the old one";
    QTest::mouseDClick(rows()[0], Qt::LeftButton);
    // Fetched again because the second double click opened a new edit; the pointer from the first
    // one must not be used after that edit ended.
    line = qobject_cast<QLineEdit *>(screen->tabs()->list()->field()->editor());
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("Hook"));
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(study().marks().snippet(snippet)->name, QStringLiteral("Hook"));
}

TEST_F(MemoScreen, MarksMenusHoldTheirRows)
{
    withMarks();
    // Turns a menu into its row titles, with a dash for each divider, so that one comparison
    // checks wording, order and grouping together.
    const auto titles = [](const BrandMenuItems &items) {
        QStringList t;
        for (const BrandMenuItem &i : items)
            t << (i.isDivider() ? QStringLiteral("—") : i.title);
        return t;
    };
    // A copy. The changes made to it below shape the menus built from it and leave the stored
    // snippet as it was.
    Snippet s = *study().marks().snippet(snippet);
    EXPECT_EQ(titles(snippetMenuItems(s, *app, std::nullopt)),
              (QStringList{"Play", "Rename", "Colour", "Part", "Add a note\u2026", "Copy", "—", "Delete"}));
    s.note = QStringLiteral("keep");
    // Passing an id as the last argument adds the row that opens the memo, and having a note
    // changes the wording of the note row.
    EXPECT_EQ(titles(snippetMenuItems(s, *app, QUuid::createUuid())),
              (QStringList{"Play", "Rename", "Colour", "Part", "Change its note\u2026", "Copy", "Open its memo", "—", "Delete"}));
    // No memo in the library has this id. The rows that need the memo, Copy and Open its memo,
    // drop out, while those that act on the snippet itself stay.
    s.memoID = QStringLiteral("gone");
    s.note.reset();
    EXPECT_EQ(titles(snippetMenuItems(s, *app, QUuid::createUuid())),
              (QStringList{"Play", "Rename", "Colour", "Part", "Add a note\u2026", "—", "Delete"}));
    const TimeNote n = study().marks().notes(long_.id).first();
    const BrandMenuItems noteRows = timeNoteMenuItems(n, long_.id, true, *app);
    EXPECT_EQ(titles(noteRows), (QStringList{"Edit", "Colour", "—", "Delete"}));
    const QList<BrandMenuItem> colours = noteRows[1].submenuItems();
    ASSERT_EQ(colours.size(), 8);
    EXPECT_EQ(colours.first().title, QStringLiteral("Blue"));
    EXPECT_EQ(colours.last().title, QStringLiteral("Purple"));
    // The note rule: a typed note is trimmed; blanks clear it.
    Snippet real = *study().marks().snippet(snippet);
    // Row 4 is the note row, after Play, Rename, Colour and Part. It is copied out because the
    // list it comes from is gone at the end of the statement. Calling save() does what entering a
    // text in the menu would.
    auto input = std::get<BrandMenuItem::Input>(snippetMenuItems(real, *app, std::nullopt)[4].kind);
    input.save(QStringLiteral("  sing it lower  "));
    EXPECT_EQ(study().marks().snippet(snippet)->note, QStringLiteral("sing it lower"));
    input.save(QStringLiteral("   "));
    EXPECT_FALSE(study().marks().snippet(snippet)->note.has_value());
    // The edit chosen on the flag is asked at the flag.
    std::get<BrandMenuItem::Action>(noteRows[0].kind).run();
    EXPECT_TRUE(study().study().editingAtFlag());
}

TEST_F(MemoScreen, PlayRowAndZoomButtons)
{
    BigPlayerView &view = open();
    QWidget *play = marked(QStringLiteral("memoscreen:play"));
    ASSERT_TRUE(play);
    EXPECT_EQ(play->accessibleName(), QStringLiteral("Play"));
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_TRUE(app->player().playing());
    // The button is the same widget before and after the click and only its name changes, so the
    // pointer found above stays good.
    EXPECT_EQ(play->accessibleName(), QStringLiteral("Pause"));
    EXPECT_EQ(play->toolTip(), QStringLiteral("Pause (Space)"));
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_FALSE(app->player().playing());
    // ±5 s stops half a second before the end and at 0.
    app->player().seek(89);
    QTest::mouseClick(named(QStringLiteral("Forward 5 seconds")), Qt::LeftButton);
    // 89 + 5 is 94, past the end of the 92 s memo, so the jump stops at 91.5.
    EXPECT_DOUBLE_EQ(app->player().currentTime(), 91.5);
    app->player().seek(3);
    QTest::mouseClick(named(QStringLiteral("Back 5 seconds")), Qt::LeftButton);
    // 3 - 5 would be below zero, so the jump stops at 0.
    EXPECT_DOUBLE_EQ(app->player().currentTime(), 0);
    // Zoom: in halves, out doubles around the middle, fit shows the whole memo.
    QWidget *zoomIn = marked(QStringLiteral("zoom:in"));
    QWidget *zoomOut = marked(QStringLiteral("zoom:out"));
    QWidget *fit = marked(QStringLiteral("zoom:fit"));
    // The whole memo is showing, so there is nothing wider to go to and both buttons are off.
    EXPECT_FALSE(zoomOut->isEnabled());
    EXPECT_FALSE(fit->isEnabled());
    QTest::mouseClick(zoomIn, Qt::LeftButton);
    // The buttons read the window on a tick. The window itself has halved, from 92 s to 46 s.
    view.tick();
    EXPECT_DOUBLE_EQ(study().study().span(), 46);
    EXPECT_TRUE(zoomOut->isEnabled());
    // A window of 5 s from 20 has its middle at 22.5. Zooming out doubles it to 10 s around that
    // middle, so it starts at 17.5.
    study().study().setWindow(20, 5);
    view.tick();
    EXPECT_FALSE(zoomIn->isEnabled()) << "5 s is the narrowest window";
    QTest::mouseClick(zoomOut, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(study().study().span(), 10);
    EXPECT_DOUBLE_EQ(study().study().start(), 17.5);
    QTest::mouseClick(fit, Qt::LeftButton);
    EXPECT_TRUE(study().study().isWhole());
    // A memo shorter than 5 s: all three disabled at once.
    open(other);
    // The view is the one already open, so the three buttons found earlier now speak for the 3 s
    // memo.
    view.tick();
    EXPECT_FALSE(zoomIn->isEnabled());
    EXPECT_FALSE(zoomOut->isEnabled());
    EXPECT_FALSE(fit->isEnabled());
    // Hide markers: stored at once, its help text turned round.
    QWidget *box = marked(QStringLiteral("markers:hide"));
    ASSERT_TRUE(box);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(app->defaults().boolValue(QStringLiteral("hideMarkers")));
    EXPECT_EQ(box->toolTip(), QStringLiteral("Show the diamond markers again"));
}

TEST_F(MemoScreen, FollowsThePlayheadOnlyWhileItsMemoPlays)
{
    BigPlayerView &view = open();
    // The window must be narrower than the memo for the playhead to be able to leave it.
    study().study().setWindow(0, 10);
    EXPECT_FALSE(view.following()) << "nothing plays: no tick";
    // The fake player tells no one of a play: the model's next change does.
    app->player().play(0);
    // Following starts when the view reads the model and finds its memo playing.
    view.refresh();
    EXPECT_TRUE(view.following());
    // The playhead is put just past the window's end at 10. The tick that comes as the test clock
    // moves on then turns the page, and the new window starts at the playhead.
    test::fake(app->player()).currentTime() = 10.2;
    clock.advance(50);
    EXPECT_DOUBLE_EQ(study().study().start(), 10.2) << "the page turns";
    app->player().togglePlay();
    // The playhead at 12 lies outside this window, so a view still following would pull the window
    // back. It stays, because the tick first looks whether the memo plays.
    study().study().setWindow(40, 10);
    test::fake(app->player()).currentTime() = 12;
    clock.advance(200);
    EXPECT_DOUBLE_EQ(study().study().start(), 40) << "paused, a window the user moved stays";
    EXPECT_FALSE(view.following()) << "the tick that found the memo paused came no more";
}

TEST_F(MemoScreen, SlidersDragStepResetAndReadAloud)
{
    BigPlayerView &view = open();
    StudyControls *controls = view.controls();
    StudySlider *speed = controls->slider(0);
    StudySlider *pitch = controls->slider(1);
    StudySlider *vari = controls->slider(2);
    ASSERT_TRUE(speed && pitch && vari);
    EXPECT_FALSE(controls->resetShown());
    QWidget *track = speed->track();
    // A drag to the far left gives 0.5; to the middle 1; past the right end 2.
    QTest::mousePress(track, Qt::LeftButton, {}, QPoint(0, track->height() / 2));
    // Checked before the button is released: the press itself already sets the value.
    EXPECT_FLOAT_EQ(app->player().sound().speed, 0.5f);
    QTest::mouseMove(track, QPoint(track->width() / 2, track->height() / 2));
    QTest::mouseRelease(track, Qt::LeftButton, {}, QPoint(track->width() / 2, track->height() / 2));
    EXPECT_FLOAT_EQ(app->player().sound().speed, 1.0f);
    // The event goes straight to the track, so a position 40 to the right of it still arrives. The
    // value is held to the top of the range, 2.
    QTest::mouseClick(track, Qt::LeftButton, {}, QPoint(track->width() + 40, track->height() / 2));
    EXPECT_FLOAT_EQ(app->player().sound().speed, 2.0f);
    EXPECT_TRUE(controls->resetShown());
    EXPECT_EQ(speed->values().readout, QStringLiteral("2x"));
    EXPECT_NEAR(speed->knobX(), speed->usableWidth() + 8, 1e-6) << "the knob at the right end";
    // Arrows: Right at 2 stays 2; the focused slider takes them.
    track->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(focusedSliderIDs().isEmpty());
    QTest::keyClick(track, Qt::Key_Right);
    EXPECT_FLOAT_EQ(app->player().sound().speed, 2.0f);
    // An arrow moves the speed by 0.05, from 2 to 1.95. The step to the right before it had no
    // room and left the value alone.
    QTest::keyClick(track, Qt::Key_Left);
    EXPECT_FLOAT_EQ(app->player().sound().speed, 1.95f);
    // Pitch: whole semitones, tenths with Alt; 11.6 up rounds to 13, bounded to 12.
    QTest::keyClick(pitch->track(), Qt::Key_Up);
    EXPECT_FLOAT_EQ(app->player().sound().pitch, 1.0f);
    // With Alt the step is a tenth, so the 1 from the key before becomes 1.1.
    QTest::keyClick(pitch->track(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_NEAR(app->player().sound().pitch, 1.1f, 1e-5);
    // Set on the player directly, because no whole step leads to 11.6. Up makes 12.6, which rounds
    // to 13 and is held to 12. The speed of 1.95 must come through untouched.
    app->player().setSound(long_.id, StudySound::clamped(1.95, 11.6, 1));
    QTest::keyClick(pitch->track(), Qt::Key_Up);
    EXPECT_FLOAT_EQ(app->player().sound().pitch, 12.0f);
    EXPECT_FLOAT_EQ(app->player().sound().speed, 1.95f) << "one value changes";
    // A double click resets only its own slider.
    QTest::mouseDClick(pitch->track(), Qt::LeftButton, {}, QPoint(5, pitch->track()->height() / 2));
    QTest::mouseRelease(pitch->track(), Qt::LeftButton, {}, QPoint(5, pitch->track()->height() / 2));
    EXPECT_FLOAT_EQ(app->player().sound().pitch, 0.0f);
    EXPECT_FLOAT_EQ(app->player().sound().speed, 1.95f);
    // Varispeed at 0.85 reads its label, readout and tip.
    app->player().setSound(long_.id, StudySound::clamped(1, 0, 0.85));
    // The sound was changed on the player and not through a slider, so the controls are told to
    // read it again before their texts are checked.
    controls->refresh();
    // Asks as a screen reader would. The value joins the readout and the tip: 12 times log2 of
    // 0.85 is about -2.8, spoken as 2.8 semitones down.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(vari);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->role(), QAccessible::Slider);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Varispeed"));
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("0.85x, lower, 2.8 semitones down"));
    // An assistive tool's increase moves by the same 0.05 as an arrow key, from 0.85 to 0.9.
    face->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_FLOAT_EQ(app->player().sound().varispeed, 0.9f);
    // Reset: all three neutral, the button gone.
    QTest::mouseClick(controls->resetButton(), Qt::LeftButton);
    EXPECT_TRUE(app->player().sound().isNeutral());
    EXPECT_FALSE(controls->resetShown());
}

TEST_F(MemoScreen, TheLoopAndTheSoundChoice)
{
    BigPlayerView &view = open();
    StudyControls *controls = view.controls();
    EXPECT_FALSE(controls->loopShown());
    app->player().setLoop(TimeRange{12.0, 20.5});
    controls->refresh();
    ASSERT_TRUE(controls->loopShown());
    // The end at 20.5 reads as 0:21: the loop's times are rounded to the second, not cut.
    EXPECT_EQ(controls->loopText(), QStringLiteral("0:12 to 0:21"));
    QTest::mouseClick(controls->loopClearButton(), Qt::LeftButton);
    EXPECT_FALSE(app->player().loop());
    EXPECT_FALSE(controls->loopShown());
    // The choice of sound can be absent, in which case there is nothing to check. Where it is
    // shown, the hint about stems must be there exactly when the memo has none.
    if (StudySegments *sound = controls->soundChoice()) {
        EXPECT_EQ(sound->segments()[1]->accessibleName(), QStringLiteral("Sound: Voice only"));
        EXPECT_EQ(controls->needsStemsShown(), !app->listening().hasStems(long_.id));
    }
    EXPECT_EQ(controls->heardShown(), QStringList{}) << "nothing heard yet";
    // Leaving with a loop set clears it.
    app->player().setLoop(TimeRange{1, 4});
    view.leave();
    EXPECT_FALSE(app->showingBigPlayer());
    view.hide();
    // Looked at after the screen has been both left and hidden, when neither the loop nor the
    // ticks may live on.
    EXPECT_FALSE(app->player().loop());
    EXPECT_FALSE(view.following());
}

TEST_F(MemoScreen, TheBackPillAndEscLeave)
{
    // The second round reopens the same view, so this also shows that the screen can be left, come
    // back and be left again.
    for (bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc" : "back pill");
        BigPlayerView &view = open();
        view.show();
        // Only the two ends of the text are fixed here; between them stands the name of wherever
        // the pill leads.
        EXPECT_TRUE(view.backPill()->toolTip().startsWith(QStringLiteral("Back to ")));
        EXPECT_TRUE(view.backPill()->toolTip().endsWith(QStringLiteral(" (Esc)")));
        if (esc) {
            view.setFocus();
            QTest::keyClick(&view, Qt::Key_Escape);
        } else {
            QTest::mouseClick(view.backPill(), Qt::LeftButton, {}, view.backPill()->rect().center());
        }
        EXPECT_FALSE(app->showingBigPlayer());
    }
}

// Over the page it stands on, the screen fades in with its first frame already showing it:
// begun wholly clear, it would show nothing until the fade's first tick, a frame later. Each
// frame is the page as it stood when the screen came, what lay on it too, mixed with the screen
// as it is now at the fade's opacity: a part added to the screen during the fade, or changed
// during it, shows at once at that opacity, never over the fade. Whole, it draws as itself.
TEST_F(MemoScreen, FadesInShowingItselfFromItsFirstFrame)
{
    study().openMemoStudy(long_);
    ASSERT_TRUE(app->showingBigPlayer());
    const QColor pageColour(200, 30, 30), cardColour(20, 40, 220), green(30, 190, 60), magenta(210, 40, 200);
    QWidget page;
    page.resize(1100, 760);
    // The page's ground (a window's own ground may be left clear), and a card on it beneath the
    // screen's top right corner.
    auto *ground = new QWidget(&page);
    ground->setGeometry(page.rect());
    filled(ground, pageColour);
    auto *card = new QWidget(&page);
    card->setGeometry(900, 0, 200, 100);
    filled(card, cardColour);
    // A second view, a child of the page, and not the fixture's own: the fade needs a page beneath
    // it in the same window. The page deletes it.
    auto *view = new BigPlayerView(*app, &page);
    view->setGeometry(page.rect());
    // Hidden explicitly, because showing a parent shows its children too. The page must first be
    // drawn alone; the show() further down is then what starts the fade.
    view->hide();
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    view->show();
    // The animation is found by its object name, which makes that name part of what the view must
    // keep.
    auto *fade = view->findChild<QVariantAnimation *>(QStringLiteral("fade in"));
    ASSERT_TRUE(fade && fadingInOverPicture(view)) << "it fades in over the page";
    fade->pause(); // its frames are stepped here
    // The opacity of the very first frame, read before any step is made. It must be above nothing,
    // yet still in the fade's lower half.
    const double first = shownOverPicture(view);
    EXPECT_GT(first, 0.0) << "its first frame shows it";
    EXPECT_LT(first, 0.5) << "and the fade goes on from there";

    // Frames read as they stand, checked against the screen whole once it is.
    struct Frame
    {
        const char *what;
        double shown;
        QImage image;
    };
    std::vector<Frame> frames;
    // Takes the opacity and the picture together, at the same step, since each picture can be
    // judged only against the opacity it was drawn with.
    const auto read = [&](const char *what) { frames.push_back({what, shownOverPicture(view), page.grab().toImage()}); };
    read("the first frame");
    auto *spot = new QWidget(view);
    spot->setGeometry(500, 300, 40, 40);
    filled(spot, green);
    // A child added to a widget that is already showing stays hidden until it is shown itself.
    spot->show();
    fade->setCurrentTime(60);
    read("a part added during the fade");
    filled(spot, magenta);
    fade->setCurrentTime(120);
    read("that part changed during the fade");
    // Steps to the very end, so the picture taken below is the screen at full opacity. It is the
    // reference that the earlier frames are mixed from.
    fade->setCurrentTime(fade->duration());
    EXPECT_FALSE(fadingInOverPicture(view)) << "whole, nothing lies over it";
    EXPECT_EQ(shownOverPicture(view), 1.0);
    const QImage whole = page.grab().toImage();
    // Both pictures are brought to a format without alpha, so that they are compared by colour and
    // not by how each grab stored its transparency.
    EXPECT_EQ(whole.convertToFormat(QImage::Format_RGB32), view->grab().toImage().convertToFormat(QImage::Format_RGB32))
        << "whole, it draws as itself";

    // Each channel goes from the page's value towards the screen's by the opacity: from 200 to 20
    // at 0.25 gives 200 - 45 = 155.
    const auto mix = [](const QColor &beneath, const QColor &screen, double shown) {
        const auto one = [&](int b, int s) { return int(std::lround(b + (s - b) * shown)); };
        return QColor(one(beneath.red(), screen.red()), one(beneath.green(), screen.green()), one(beneath.blue(), screen.blue()));
    };
    // Three steps a channel are allowed for rounding, in the opacity as well as in the blending.
    const auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
    };
    const struct
    {
        const char *where;
        QPoint at;
        QColor beneath;
    } points[] = {
        {"the page beneath, at the top left", {3, 3}, pageColour},
        {"the card beneath, at the top right", {1096, 3}, cardColour},
        {"the page beneath, at the bottom left", {3, 756}, pageColour},
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame &frame = frames[i];
        SCOPED_TRACE(frame.what);
        ASSERT_GT(frame.shown, 0.0);
        ASSERT_LT(frame.shown, 1.0);
        // The opacity must rise from one frame to the next, so adding or changing a part may not
        // start the fade over.
        if (i > 0)
            EXPECT_GT(frame.shown, frames[i - 1].shown) << "the fade goes on";
        for (const auto &p : points) {
            const QColor want = mix(p.beneath, whole.pixelColor(p.at), frame.shown);
            const QColor got = frame.image.pixelColor(p.at);
            EXPECT_TRUE(near(got, want)) << p.where << ": " << got.name().toStdString() << ", not the mix "
                                         << want.name().toStdString() << " at " << frame.shown;
        }
        if (i > 0) {
            // Frames 1 and 2 were read with the added part in place, green and then magenta. The
            // point (520, 320) is its middle, and what lies beneath it there is the page and not
            // the card.
            const QColor want = mix(pageColour, i == 1 ? green : magenta, frame.shown);
            const QColor got = frame.image.pixelColor(520, 320);
            EXPECT_TRUE(near(got, want)) << "the part: " << got.name().toStdString() << ", not the mix "
                                         << want.name().toStdString() << " at " << frame.shown;
        }
    }
}

// The fade's picture is the page as the window shows it the moment the screen comes, taken
// from what the window already drew: a change on the page not drawn yet is in it, a layer that
// stood over the page (and steps aside as the screen comes) is not, and a screen shown again
// fades over the page as it stands then, not as it stood the first time.
TEST_F(MemoScreen, FadesInOverThePageAsItStandsWhenTheScreenComes)
{
    study().openMemoStudy(long_);
    ASSERT_TRUE(app->showingBigPlayer());
    const QColor pageColour(200, 30, 30), oldCard(20, 40, 220), newCard(240, 200, 20), layerColour(30, 190, 60);
    const struct
    {
        // The first three flags choose what happens before the screen comes; the colour is what
        // the card must have in the fade's picture.
        const char *what;
        bool cardChanged;
        bool layerOver;
        bool again;
        QColor atCard;
    } cases[] = {
        {"the page as drawn", false, false, false, oldCard},
        {"a card changed just before, not drawn yet", true, false, false, newCard},
        {"a layer over the page stepping aside", false, true, false, oldCard},
        {"shown again after the card changed while it was away", true, false, true, newCard},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget page;
        page.resize(800, 600);
        auto *ground = new QWidget(&page);
        ground->setGeometry(page.rect());
        filled(ground, pageColour);
        auto *card = new QWidget(&page);
        card->setGeometry(600, 0, 200, 100);
        filled(card, oldCard);
        auto *view = new BigPlayerView(*app, &page);
        view->setGeometry(page.rect());
        view->hide();
        // Made after the view, so it stands above it among the page's children, as a layer over
        // the page would.
        auto *layer = new QWidget(&page);
        layer->setGeometry(0, 500, 300, 100);
        filled(layer, layerColour);
        layer->setVisible(c.layerOver);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        // Waits for the window to have a backing store, and then lets pending drawing run, so that
        // each case starts from a page already drawn with the old card.
        ASSERT_TRUE(test::eventually([&] { return page.backingStore() != nullptr; }));
        QCoreApplication::processEvents();
        if (c.again) {
            view->show();
            // Puts the first fade at its end, which the check below confirms, so the view goes
            // away whole.
            view->findChild<QVariantAnimation *>(QStringLiteral("fade in"))->setCurrentTime(1000);
            ASSERT_FALSE(fadingInOverPicture(view));
            view->hide();
            filled(card, newCard);
            // Waits until the window itself has drawn the new colour. That sets this case apart
            // from the one below, where the change is still undrawn when the screen comes.
            ASSERT_TRUE(test::eventually([&] { return keptColourAt(page, {796, 3}) == newCard; }));
        } else if (c.cardChanged) {
            // No events are run after this, so the repaint is still waiting when the view is
            // shown.
            filled(card, newCard);
        }
        view->show();
        // Hidden after the view is shown, in the order of a layer stepping aside for the screen,
        // so it was still standing when the screen came.
        layer->hide();
        QVariantAnimation *fade = nullptr;
        // A view shown twice may hold an animation from the first time under the same name.
        // Looking for the running one avoids stepping a fade that is over.
        for (auto *running : view->findChildren<QVariantAnimation *>(QStringLiteral("fade in")))
            if (running->state() == QAbstractAnimation::Running)
                fade = running;
        ASSERT_TRUE(fade && fadingInOverPicture(view));
        fade->pause();
        fade->setCurrentTime(60);
        const double shown = shownOverPicture(view);
        const QImage frame = page.grab().toImage();
        // The reference picture is taken once the fade is over. The opacity was read before this
        // step, as it changes with it.
        fade->setCurrentTime(fade->duration());
        const QImage whole = page.grab().toImage();
        const auto mixed = [&](const QPoint &logical, const QColor &beneath) {
            // The pictures are in device pixels, so the logical point is scaled before both are
            // read.
            const QPoint at = (QPointF(logical) * frame.devicePixelRatio()).toPoint();
            const QColor screen = whole.pixelColor(at), got = frame.pixelColor(at);
            const auto one = [&](int b, int s) { return int(std::lround(b + (s - b) * shown)); };
            const QColor want(one(beneath.red(), screen.red()), one(beneath.green(), screen.green()),
                              one(beneath.blue(), screen.blue()));
            return std::abs(got.red() - want.red()) <= 3 && std::abs(got.green() - want.green()) <= 3
                   && std::abs(got.blue() - want.blue()) <= 3;
        };
        // This point lies inside the card, and the one below inside the layer's place at the
        // bottom left. There the page's own colour must come through, even in the case where the
        // layer stood over it.
        EXPECT_TRUE(mixed({796, 3}, c.atCard)) << "the card beneath, as it stands";
        EXPECT_TRUE(mixed({3, 596}, pageColour)) << "the page beneath where the layer stood";
    }
}

// The markers of what listening found come onto the open screen as they are found: the heavy
// pass's good bits and the moments looked for once the memo was opened.
TEST_F(MemoScreen, MarkersFoundAfterTheScreenOpenedShowOnItsWaveform)
{
    BigPlayerView &view = open();
    // Reads the starts of the good bits from the timeline at each call, so the same lambda serves
    // before and after the changes.
    const auto starts = [&] {
        std::vector<double> out;
        for (const GoodBit &bit : view.timeline()->goodBits())
            out.push_back(bit.start);
        return out;
    };
    EXPECT_TRUE(starts().empty());
    GoodBitRecord record;
    record.bits = {GoodBit{10, 40, 0.9, std::nullopt, std::nullopt}};
    // Put straight into the fake listener, as if its pass had just finished. The view is then
    // refreshed by hand.
    test::fake(app->listener()).goodBits().insert(long_.id, record);
    view.refresh(); // the listener's results come in with a model change
    EXPECT_EQ(starts(), std::vector<double>{10});
    // No refresh() follows: a moment stored for the open memo has to reach the timeline by itself,
    // beside the good bit already there.
    app->relations().momentStore().setMoments({MemoMoment{70, MemoMoment::Kind::biggest, std::nullopt}}, long_.id);
    EXPECT_EQ(starts(), (std::vector<double>{10, 70})) << "a moment found later draws its diamond";
}

TEST_F(MemoScreen, BadInputKeepsTheScreenSound)
{
    // A memo without a file: the player cannot load it and the screen stays down.
    Memo missing = memo(QStringLiteral("gone"), QStringLiteral("Gone"), 2, 10.0);
    // The name is valid but no such file was made in the folder.
    missing.url = files.filePath(QStringLiteral("missing.m4a"));
    app->songs().takeInLibrary({long_, other, missing});
    study().openMemoStudy(missing);
    EXPECT_FALSE(app->showingBigPlayer());
    // A memo without a length is studied as 0.001 s: it lays out, and every zoom is off.
    Memo unknown = memo(QStringLiteral("c"), QStringLiteral("No length"), 3, 1.0);
    unknown.duration.reset();
    // Given a file that exists, so that the missing length is the one thing out of order about
    // this memo.
    unknown.url = long_.url;
    app->songs().takeInLibrary({long_, other, unknown});
    BigPlayerView &view = open(unknown);
    view.tick();
    EXPECT_DOUBLE_EQ(study().study().duration(), 0.001);
    // Even at 0.001 s the layout must leave the wave some height.
    EXPECT_GT(view.split().wave, 0);
    for (const char *mark : {"zoom:in", "zoom:out", "zoom:fit"})
        EXPECT_FALSE(marked(QString::fromLatin1(mark))->isEnabled()) << mark;
    // Ten thousand pasted characters with control characters: filtered and cut in the field.
    study().makeSnippet(long_, 1, 3, std::nullopt);
    open(long_);
    study().study().setRenamingSnippet(study().marks().snippetsForMemo(long_.id).first().id);
    InkField *field = screen->tabs()->list()->field();
    ASSERT_TRUE(field);
    auto *line = qobject_cast<QLineEdit *>(field->editor());
    line->selectAll();
    // Inserted in one go, as a paste would be. The first 60 of the 5000 "a" characters fill a
    // snippet name, so nothing from beyond them may be left.
    line->insert(QString(5000, QLatin1Char('a')) + QChar(0x07) + QString(5000, QLatin1Char('b')));
    Q_EMIT line->textEdited(line->text());
    EXPECT_EQ(field->text(), QString(60, QLatin1Char('a')));
}

// Pictures of the screen on each tab, light and dark, at scale 1 and 1.2; the checks fail on
// an empty or placeholder screen.
TEST_F(MemoScreen, RendersEachTab)
{
    withMarks();
    for (const bool dark : {false, true})
        for (const double scale : {1.0, 1.2}) {
            AppAppearance::shared().apply(dark);
            useScale(scale);
            // open() keeps a view it already has. Dropping the old one makes each round build its
            // view under the appearance and scale just set.
            screen.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // The chosen tab is kept in the study, not in the view, so the round before left it on
            // Chapters.
            study().study().setTab(MemoStudy::Tab::snippets);
            BigPlayerView &view = open();
            view.resize(int(1100 * scale), int(760 * scale));
            // A speed of 1.5 moves the knob off its middle place, so the check below finds it only
            // if it is drawn where the value says.
            app->player().setSound(long_.id, StudySound::clamped(1.5, 0, 1));
            for (const QString &tab : {QStringLiteral("Snippets"), QStringLiteral("Notes"), QStringLiteral("Chapters")}) {
                clickTab(tab);
                view.refresh();
                QCoreApplication::processEvents();
                const QString tag = QStringLiteral("%1-%2-%3").arg(tab.toLower(), dark ? "dark" : "light").arg(scale);
                const QImage picture = test::render(&view);
                test::savePicture(picture, QStringLiteral("memo-screen-%1.png").arg(tag));
                // A point just inside the bottom of the tab box, moved with the scale so that it
                // falls on the same part of the box at 1.2.
                const QPoint box = view.tabs()->mapTo(&view, QPoint(int(30 * scale), view.tabs()->height() - int(8 * scale)));
                EXPECT_TRUE(test::near(picture.pixelColor(box), memoScreenNavy(), 4)) << "navy tab box, " << tag.toStdString();
                QWidget *play = marked(QStringLiteral("memoscreen:play"));
                // Taken near the top of the button, on its centre line, to read the disc's colour
                // away from the middle.
                const QPoint disc = play->mapTo(&view, QPoint(play->width() / 2, int(6 * scale)));
                EXPECT_TRUE(test::near(picture.pixelColor(disc), Tint::shared().accentColour().resolve(dark), 6))
                    << "accent play disc, " << tag.toStdString();
                StudySlider *speed = view.controls()->slider(0);
                // knobX() is measured along the track, so the point is carried from the track into
                // the view's coordinates.
                const QPoint knob = speed->track()->mapTo(&view, QPoint(int(speed->knobX()), speed->track()->height() / 2));
                EXPECT_TRUE(test::near(picture.pixelColor(knob), Theme::buttonFill.resolve(dark), 6))
                    << "the speed knob at 1.5x, " << tag.toStdString();
                // A box without rows could still have the right ground. Counting more than 50
                // pixels close to cream shows that something was written on it.
                EXPECT_GT(test::countNear(picture, memoScreenCream(), 30), 50) << "cream rows on the box";
            }
        }
}

} // namespace
} // namespace vellory::testing
