// The side panels' own inputs and sections over a real app model: the editor and field keys,
// a song's facts, "What fits this?", the heard lines and lyric hits, sharing, and the panels
// drawn in both appearances at two scales.
#include "model/notes/notes_model.h"
#include "model/relations/relations_model.h"
#include "ui/design_test_support.h"
#include "model/songspage/songs_page_model.h"
#include "model/model_fixture.h"
#include "model/song_memo_sorts.h"
#include "model/study/study_actions.h"
#include "platform/mail_files.h"
#include "platform/reveal_in_files.h"
#include "support/drawn_text_sizes.h"
#include "analysis/listening/good_bit_record.h"
#include "playback/waveform_overview.h"
#include "support/eventually.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/panels/brand_editor.h"
#include "ui/panels/brand_field.h"
#include "ui/goodbits/good_bits_section.h"
#include "ui/panels/detail_panel.h"
#include "ui/panels/heard_in_memo_section.h"
#include "ui/panels/panel_parts.h"
#include "ui/panels/share_button.h"
#include "ui/panels/sounds_like_section.h"
#include "ui/panels/what_fits_section.h"
#include "ui/playback/waveform_track.h"
#include "ui/playback/good_bit_marker.h"
#include "model/playing/playing_model.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace vellory::testing {
namespace {

// Every test starts from the same small library: the song Ashes holding memos a1 and a2, the song
// Empty with no memos, and l1 filed under no song. The listener and the player are fakes, so a
// test writes what was heard or what is playing straight into them through test::fake and then
// looks at real panels over a real AppModel.
class SidePanelsTest : public test::DesignTest
{
protected:
    void SetUp() override
    {
        // The order matters. The folder is emptied before sort.json is written, or the sort would
        // be deleted with it, and the file is in place before the model is made and takes in its
        // memos.
        test::DesignTest::SetUp();
        QDir(dataFolder()).removeRecursively();
        SongNaming::resetSharedForTesting();
        Song empty = song("Empty", {});
        empty.keepEmpty = true;
        writeState(QStringLiteral("sort.json"), sortOf({song("Ashes", {"a1", "a2"}), empty}, {"l1"}));
        app = std::make_unique<AppModel>(clock, Defaults::shared(), library.services(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        app->songs().takeInLibrary({memo("a1", "Ashes", 0), memo("a2", "Ashes 2", 10), memo("l1", "Loose", 5)});
    }
    void TearDown() override
    {
        // The model goes first, so that nothing is left to start another save. Colour saves still
        // under way are then waited for before the folder is removed, since one that ended later
        // could leave a file behind for the next test.
        app.reset();
        SongsPageModel::waitForColourSaves();
        SongNaming::resetSharedForTesting();
        QDir(dataFolder()).removeRecursively();
        test::DesignTest::TearDown();
    }
    // Fixed wording for times, dates and lengths, so expectations don't depend on locale or time
    // zone. The clock drops fractions and never carries into minutes: 4 gives "0:04", 12.4 gives
    // "0:12" and 71 gives "0:71". A missing time gives a dash, and any date gives "5 Mar".
    static PanelTexts texts()
    {
        return {[](std::optional<double> s) {
                    return s ? QStringLiteral("0:%1").arg(int(*s), 2, 10, QLatin1Char('0')) : QStringLiteral("–");
                },
                [](const QDateTime &) { return QStringLiteral("5 Mar"); },
                [](double s) { return QStringLiteral("%1 sec").arg(s); }};
    }
    // Files a finished analysis for one memo; nullopt stands for a key or tempo that was not
    // found. A second call for the same memo replaces the first result. The revision is raised
    // after the insert, so whoever reacts to it finds the new result in place.
    void heard(const QString &id, std::optional<QString> key, std::optional<int> bpm)
    {
        AnalysisResult result;
        result.key = key;
        result.bpm = bpm;
        test::fake(app->listener()).keptAnalysis().insert(id, result);
        ++test::fake(app->listener()).analysisRevision();
    }
    // Shown in a window of its own with keyboard focus on `input`.
    static void focusIn(QWidget *top, QWidget *input)
    {
        // Qt gives keyboard focus only inside an active window; in any other, setFocus is merely
        // remembered. The events are run so that focus has arrived by the time the caller types.
        top->show();
        QApplication::setActiveWindow(top);
        input->setFocus();
        QCoreApplication::processEvents();
    }

    // Declared before the model, which is built on its services: members are destroyed in reverse
    // order, so the library outlives the model.
    FakeLibrary library;
    std::unique_ptr<AppModel> app;
};

// ---- the editor and the field -----------------------------------------------------------------

TEST_F(SidePanelsTest, TheEditorsKeysEndEditingRestoreOrBreakTheLine)
{
    // Each row starts from "old", types " more" and presses one key. Plain Return depends on
    // returnIsNewLine, Shift or Alt with Return breaks the line, and Esc goes back to "old" in
    // both kinds of editor.
    const struct
    {
        const char *name;
        bool returnIsNewLine;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString after; // the text after typing " more" and the key
        bool focused;
    } cases[] = {
        {"Return ends editing", false, Qt::Key_Return, {}, "old more", false},
        {"Ctrl+Return ends editing too", false, Qt::Key_Return, Qt::ControlModifier, "old more", false},
        {"Shift+Return breaks the line", false, Qt::Key_Return, Qt::ShiftModifier, "old more\n", true},
        {"Alt+Return breaks the line", false, Qt::Key_Return, Qt::AltModifier, "old more\n", true},
        {"lyrics take Return as a new line", true, Qt::Key_Return, {}, "old more\n", true},
        {"Esc puts back the text focus found", false, Qt::Key_Escape, {}, "old", false},
        {"Esc in lyrics restores as well", true, Qt::Key_Escape, {}, "old", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget top;
        auto *other = new QLineEdit(&top);
        auto *editor = new BrandEditor(QStringLiteral("Notes"), 130, c.returnIsNewLine, &top);
        editor->move(0, 40);
        // Set before focus arrives, because before() takes its copy of the text when the editor
        // gains focus; that copy is what Esc puts back.
        editor->editor()->setPlainText(QStringLiteral("old"));
        focusIn(&top, editor->editor());
        ASSERT_TRUE(editor->editor()->hasFocus());
        EXPECT_EQ(editor->editor()->before(), QStringLiteral("old"));
        // setPlainText leaves the cursor at the start, so without this the typing would give "
        // moreold".
        editor->editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor->editor(), QStringLiteral(" more"));
        QTest::keyClick(editor->editor(), c.key, c.modifiers);
        EXPECT_EQ(editor->editor()->toPlainText(), c.after);
        EXPECT_EQ(editor->editor()->hasFocus(), c.focused);
        if (!c.focused) {
            // before() is an optional that holds a value only while editing. Were it kept after
            // focus left, a later Esc could bring back a text that is long out of date.
            EXPECT_FALSE(editor->editor()->before()) << "leaving empties what Esc would restore";
        }
        Q_UNUSED(other);
    }
}

TEST_F(SidePanelsTest, ThePlaceholderShowsOnlyWhileEmptyAndAClickElsewhereKeepsTheTyping)
{
    QWidget top;
    auto *other = new QLineEdit(&top);
    auto *editor = new BrandEditor(QStringLiteral("Notes. What's this one for?"), 130, false, &top);
    editor->move(0, 40);
    EXPECT_TRUE(editor->placeholderShown());
    EXPECT_EQ(editor->editor()->accessibleName(), QStringLiteral("Notes. What's this one for?"));
    focusIn(&top, editor->editor());
    // One letter and then its removal take the text from empty to filled and back, so the
    // placeholder is seen to follow the text while focus stays in the editor throughout.
    QTest::keyClick(editor->editor(), Qt::Key_A);
    EXPECT_FALSE(editor->placeholderShown());
    QTest::keyClick(editor->editor(), Qt::Key_Backspace);
    EXPECT_TRUE(editor->placeholderShown());
    QTest::keyClicks(editor->editor(), QStringLiteral("kept"));
    // Moving focus to the line edit stands in for a click elsewhere. Unlike Esc, it keeps what was
    // typed and only drops the copy in before().
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->editor()->toPlainText(), QStringLiteral("kept"));
    EXPECT_FALSE(editor->editor()->before());
    // Esc with nothing to restore leaves the text and still ends editing.
    QTest::keyClick(editor->editor(), Qt::Key_Escape);
    // The key went straight to an editor that no longer had focus, so before() was empty. An empty
    // before() must mean "leave the text alone", not "restore an empty text".
    EXPECT_EQ(editor->editor()->toPlainText(), QStringLiteral("kept"));
}

TEST_F(SidePanelsTest, EscInTheVibeFieldPutsTheStoredVibeBackAndReturnOnlyEndsEditing)
{
    SongDetailPanel panel(*app, songID("Ashes"), texts());
    QLineEdit *vibe = panel.vibeField();
    focusIn(&panel, vibe);
    // The field writes to the song as it is typed in, not when editing ends; the check for
    // "darker" further down reads the song's vibe while the field still has focus.
    QTest::keyClicks(vibe, QStringLiteral("dark"));
    QTest::keyClick(vibe, Qt::Key_Return);
    EXPECT_FALSE(vibe->hasFocus());
    EXPECT_EQ(app->notes().songNotes(songID("Ashes")).vibe, QStringLiteral("dark"));

    // Coming back starts a new edit, so the text to restore is now "dark" and no longer the empty
    // one from the first visit.
    vibe->setFocus();
    QCoreApplication::processEvents();
    // setFocus with its default reason does not select a line edit's text, and the cursor stayed
    // where typing ended, so this adds to "dark" and does not replace it.
    QTest::keyClicks(vibe, QStringLiteral("er"));
    EXPECT_EQ(app->notes().songNotes(songID("Ashes")).vibe, QStringLiteral("darker"));
    QTest::keyClick(vibe, Qt::Key_Escape);
    EXPECT_FALSE(vibe->hasFocus());
    EXPECT_EQ(vibe->text(), QStringLiteral("dark"));
    // Putting the text back in the field alone would not be enough: the song already holds
    // "darker" from the typing, so the restored text has to be written to it as well.
    EXPECT_EQ(app->notes().songNotes(songID("Ashes")).vibe, QStringLiteral("dark")) << "the restored text reaches the song";
}

TEST_F(SidePanelsTest, EscInAnEditorRestoresItsTextBeforeThePanelHearsIt)
{
    // The detail is chosen before the panel is made, so the panel's content is already this song's
    // when the cast asks for it.
    app->setDetail(Detail::song(songID("Ashes")));
    DetailPanel panel(*app, texts(), nullptr);
    auto *song = qobject_cast<SongDetailPanel *>(panel.content());
    ASSERT_TRUE(song);
    focusIn(&panel, song->lyricsEditor());
    QTest::keyClicks(song->lyricsEditor(), QStringLiteral("la la"));
    EXPECT_EQ(app->notes().songNotes(songID("Ashes")).lyrics, QStringLiteral("la la"));
    QTest::keyClick(song->lyricsEditor(), Qt::Key_Escape);
    // The lyrics were empty when focus came, so what is restored is an empty text. That differs
    // from having nothing to restore, where the typing would have stayed.
    EXPECT_TRUE(app->notes().songNotes(songID("Ashes")).lyrics.isEmpty()) << "the text focus found is back";
    // Esc is used up by the editor. If it also travelled on to the panel and closed it, the
    // model's detail would be gone here.
    EXPECT_TRUE(app->detail()) << "the panel stays open";
}

// A note changed away from the panels (an undo, the other panel) shows in the open ones; the
// app-wide change signal stays quiet for a memo's note, so nothing else repaints for it.
TEST_F(SidePanelsTest, NotesChangedElsewhereShowInTheOpenPanelsAndTellOnlyTheirArea)
{
    // Both panels are open before anything changes, so the texts checked below can only have got
    // there by the panels following the model.
    MemoDetail memo(*app, QStringLiteral("a1"), texts());
    SongDetailPanel song(*app, songID("Ashes"), texts());
    // The spy is set up after the panels, so signals sent while they are being made are not
    // counted.
    QSignalSpy appWide(app.get(), &AppModel::changed);
    app->notes().setMemoNotes(QStringLiteral("A bridge idea"), QStringLiteral("a1"));
    EXPECT_EQ(memo.notesEditor()->toPlainText(), QStringLiteral("A bridge idea"));
    // Read before the song's lyrics and notes are changed, so the quiet count speaks for the
    // memo's note alone.
    EXPECT_EQ(appWide.count(), 0) << "a memo's note repaints only where notes show";
    app->notes().setSongLyrics(QStringLiteral("down by the water"), songID("Ashes"));
    EXPECT_EQ(song.lyricsEditor()->toPlainText(), QStringLiteral("down by the water"));
    app->notes().setSongNotes(QStringLiteral("slower"), songID("Ashes"));
    EXPECT_EQ(song.notesEditor()->toPlainText(), QStringLiteral("slower"));
}

// ---- a song's facts -----------------------------------------------------------------------------

TEST_F(SidePanelsTest, TheSongPanelsKeysTemposAndPlaces)
{
    // One memo in each key gives a count of 1 beside each. The tempos arrive as 92 and then 88,
    // yet the fact runs from the lowest to the highest: "88 to 92 bpm".
    heard("a1", QStringLiteral("A minor"), 92);
    heard("a2", QStringLiteral("C major"), 88);
    SongDetailPanel ashes(*app, songID("Ashes"), texts());
    EXPECT_EQ(ashes.fact("Keys")->value(), QStringLiteral("A minor (1), C major (1)"));
    EXPECT_EQ(ashes.fact("Tempo")->value(), QStringLiteral("88 to 92 bpm"));
    EXPECT_EQ(ashes.fact("Where its memos live")->value(), QStringLiteral("Voice Memos"));
    EXPECT_TRUE(ashes.shareButton()->isEnabled());

    // This replaces a2's earlier result. Both memos now agree on A minor, so the key stands
    // without a count, and a2's missing tempo is left out, so 92 stands alone and not as a range.
    heard("a2", QStringLiteral("A minor"), std::nullopt);
    QCoreApplication::processEvents();
    SongDetailPanel oneKey(*app, songID("Ashes"), texts());
    // Facts are looked up by their label, and the label itself changes with the number of keys.
    // The pointer is checked before it is used on the next line.
    ASSERT_TRUE(oneKey.fact("Key")) << "one key met: the label is singular";
    EXPECT_EQ(oneKey.fact("Key")->value(), QStringLiteral("A minor"));
    EXPECT_EQ(oneKey.fact("Tempo")->value(), QStringLiteral("92 bpm"));

    // With no memos the label falls back to the plural "Keys", both facts read "Not sure", and
    // share and export are off because there is nothing to copy.
    SongDetailPanel empty(*app, songID("Empty"), texts());
    EXPECT_EQ(empty.fact("Keys")->value(), QStringLiteral("Not sure"));
    EXPECT_EQ(empty.fact("Tempo")->value(), QStringLiteral("Not sure"));
    EXPECT_EQ(empty.fact("Where its memos live")->value(), QStringLiteral("No memos yet"));
    EXPECT_FALSE(empty.shareButton()->isEnabled());
    EXPECT_FALSE(empty.exportButton()->isEnabled());
}

// ---- what fits ------------------------------------------------------------------------------------

TEST_F(SidePanelsTest, WhatFitsOpensOneMemosListAtATime)
{
    // The two sections know nothing of each other. Which memo's list is open is kept in the model
    // they share, so opening the second is enough to close the first.
    WhatFitsSection first(*app, QStringLiteral("a1"), texts());
    WhatFitsSection second(*app, QStringLiteral("a2"), texts());
    ASSERT_TRUE(first.openButton());
    EXPECT_EQ(first.openButton()->text(), QStringLiteral("What fits this?"));
    QTest::mouseClick(first.openButton(), Qt::LeftButton);
    EXPECT_TRUE(first.isOpen());
    // Opening swaps the button for the list, so openButton() is null until the list closes again.
    // Callers have to check it before clicking.
    EXPECT_FALSE(first.openButton());
    QStringList lines;
    for (QLabel *label : first.findChildren<QLabel *>())
        lines << label->text();
    EXPECT_TRUE(lines.contains(QString::fromUtf8(WhatFitsSection::kEmptyLine))) << "no cached scores yet";

    QTest::mouseClick(second.openButton(), Qt::LeftButton);
    EXPECT_TRUE(second.isOpen());
    EXPECT_FALSE(first.isOpen()) << "opening another memo's list closes this one";
    EXPECT_TRUE(first.openButton());
}

// ---- heard words ----------------------------------------------------------------------------------

// The heard lines' times stand in one column: right-aligned in digits of one width, "0:71" and
// "0:78" (this fixture's clock) draw their "0:7" on the same pixels, whichever digit ends them.
TEST_F(SidePanelsTest, HeardLinesTimesTakeDigitsOfOneWidth)
{
    const auto line = [](double start) { return HeardLine{{HeardWord{QStringLiteral("la"), start, start + 0.3, 0.9}}}; };
    app->setFolder(QStringLiteral("/nowhere"));
    // The two times differ only in their last digit, 1 against 8. With digits of their natural
    // widths the narrower 1 would let a right-aligned "0:7" sit further right than it does before
    // the 8.
    test::fake(app->listener()).lyrics().insert(QStringLiteral("a1"), {line(71.0), line(78.0)});
    HeardInMemoSection section(*app, QStringLiteral("a1"), texts());
    ASSERT_EQ(section.rows().size(), 2);
    QList<QImage> times;
    QFont timeFont;
    // The texts are the outer loop, so times[0] is always "0:71" and times[1] "0:78", whatever
    // order the rows are in.
    for (const QString &at : {QStringLiteral("0:71"), QStringLiteral("0:78")})
        for (QWidget *row : section.rows())
            for (QLabel *label : row->findChildren<QLabel *>())
                if (label->text() == at) {
                    // Painted on white so that two labels with the same glyphs in the same places
                    // give identical pixels, with no leftover memory showing through.
                    QImage picture(label->size(), QImage::Format_ARGB32_Premultiplied);
                    picture.fill(Qt::white);
                    label->render(&picture);
                    times << picture;
                    timeFont = label->font();
                }
    // This also guards times[0] and times[1] below: a time drawn together with its words in one
    // label would not be found by the exact match above.
    ASSERT_EQ(times.size(), 2) << "each line's time on a label of its own";
    // All but the last digit's cell, read with a little room to spare.
    const QFontMetricsF metrics(timeFont);
    // Takes away one digit's width, rounded up, and 3 pixels more for smoothing at its edge. For a
    // label 30 wide and an 8 that advances 6.4, that is 30 - 7 - 3 = 20 columns to compare.
    const int cut = times[0].width() - int(std::ceil(metrics.horizontalAdvance(QLatin1Char('8')))) - 3;
    // With no columns left the comparison would say nothing about where the digits stand.
    ASSERT_GT(cut, 0);
    EXPECT_EQ(times[0].copy(0, 0, cut, times[0].height()), times[1].copy(0, 0, cut, times[1].height()));
}

TEST_F(SidePanelsTest, HeardLinesAndHitsPlayFromJustBefore)
{
    const auto word = [](const char *text, double start, double confidence = 0.9) {
        return HeardWord{QString::fromUtf8(text), start, start + 0.3, confidence};
    };
    // A heard line starts 0.2 seconds before its first word: 12.0 gives 11.8. A word at 0.1 would
    // give a time below zero and is held at 0, and a line with no words starts at 0 too.
    EXPECT_DOUBLE_EQ(HeardInMemoSection::playFrom(HeardLine{{word("la", 12.0)}}), 11.8);
    EXPECT_DOUBLE_EQ(HeardInMemoSection::playFrom(HeardLine{{word("la", 0.1)}}), 0.0);
    EXPECT_DOUBLE_EQ(HeardInMemoSection::playFrom(HeardLine{}), 0.0);
    // A lyric hit goes by the matched word, with a shorter lead of 0.15 seconds: 5.0 gives 4.85.
    // It is held at 0 in the same way.
    EXPECT_DOUBLE_EQ(LyricHitRow::playFrom({HeardLine{{word("oh", 5.0)}}, word("oh", 5.0)}), 4.85);
    EXPECT_DOUBLE_EQ(LyricHitRow::playFrom({HeardLine{{word("oh", 0.1)}}, word("oh", 0.1)}), 0.0);

    HeardInMemoSection none(*app, QStringLiteral("a1"), texts());
    EXPECT_TRUE(none.isHidden()) << "nothing heard: no heading at all";

    app->setFolder(QStringLiteral("/nowhere"));
    // The confidences sit right at the limit: 0.59 is drawn dimmed and 0.6 is not, so a word
    // exactly at the limit counts as sure.
    test::fake(app->listener()).lyrics().insert(QStringLiteral("a1"), {HeardLine{{word("down", 12.0), word("by", 12.4, 0.59)}},
                                                         HeardLine{{word("the", 20.0, 0.6)}}});
    HeardInMemoSection section(*app, QStringLiteral("a1"), texts());
    ASSERT_EQ(section.rows().size(), 2);
    EXPECT_EQ(section.rows()[0]->accessibleName(), QStringLiteral("down by, at 0:12"));
    // The words are rich text in the row's last label, each with its own colour in front of it.
    // The last number of the colour is its alpha, so the pattern asks for about 0.4 directly
    // before "by" and, in the second row, for 1 before "the".
    const QString drawn = section.rows()[0]->findChildren<QLabel *>().last()->text();
    EXPECT_TRUE(drawn.contains(QRegularExpression(QStringLiteral(",0\\.4\\d*\\)\">by ")))) << "a word under 0.6 is dimmed";
    const QString sure = section.rows()[1]->findChildren<QLabel *>().last()->text();
    EXPECT_TRUE(sure.contains(QStringLiteral(",1)\">the"))) << "a word of 0.6 is at full ink";

    // The memo is already playing at 40 seconds, the case where a click could be taken for pause.
    // Only a jump leaves it playing and moves the time to 12.0 - 0.2 = 11.8.
    test::FakePlayer &player = test::fake(app->player());
    player.currentID() = QStringLiteral("a1");
    player.loaded() = true;
    player.playing() = true;
    player.currentTime() = 40;
    QTest::mouseClick(section.rows()[0], Qt::LeftButton);
    EXPECT_TRUE(player.playing()) << "a click on the playing memo jumps, it does not pause";
    EXPECT_DOUBLE_EQ(player.currentTime(), 11.8);

    // A word of 60 letters cannot fit in the 300 pixels given to the row below, so the line has to
    // be shortened.
    const LyricHit hit{HeardLine{{word("a", 5.0), word(QString(60, QLatin1Char('x')).toUtf8().constData(), 5.4)}},
                       word("a", 5.0)};
    LyricHitRow row(*app, app->songs().memos().value(QStringLiteral("a1")), hit, texts());
    row.resize(300, 30);
    EXPECT_TRUE(row.shownLine().endsWith(QStringLiteral("…"))) << "a long line is cut, the time stays";
    // Only the drawn line is shortened; the accessible name still carries the whole of it for a
    // screen reader.
    EXPECT_EQ(row.accessibleName(), QStringLiteral("Heard: ") + hit.line.text());
    QTest::mouseClick(&row, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(player.currentTime(), 4.85);
}

// The memo panel's lists and the lyric hit row are drawn at the interface size: a row made at
// Large draws every text 1.2 times as large, and a section made at Default and left up through
// the switch draws its rows anew at Large.
TEST_F(SidePanelsTest, HeardLinesSoundsLikeAndHitsAreDrawnAtTheInterfaceSize)
{
    const auto word = [](const char *text, double start) { return HeardWord{QString::fromUtf8(text), start, start + 0.3, 0.9}; };
    test::fake(app->listener()).lyrics().insert(QStringLiteral("a1"), {HeardLine{{word("down", 12.0), word("by", 12.4)}}});
    ConnectionsFile file;
    Connection pair;
    pair.id = QStringLiteral("c1");
    pair.kind = Connection::memoToSong;
    // The pair is stored with a1 as its second memo. Seen from a1, the section must name the other
    // end, so the case below expects "Loose", the title of l1.
    pair.memoA = QStringLiteral("l1");
    pair.memoB = QStringLiteral("a1");
    pair.songB = songID("Ashes");
    pair.reasons = {QStringLiteral("Same tune")};
    pair.when = QStringLiteral("A week apart");
    file.connections = {pair};
    app->relations().setConnectionsFile(file);
    app->relations().setConnectionsReady(true);
    // The model is told that a2's list is open, so its section draws the list straight away and no
    // button has to be clicked.
    app->relations().setWhatFitsFor(QStringLiteral("a2")); // nothing close to it: its empty line
    const LyricHit hit{HeardLine{{word("down", 12.0), word("by", 12.4)}}, word("by", 12.4)};

    const auto drawn = [](QWidget &widget) {
        // The width is the same at both sizes. heightForWidth gives -1 for a widget whose height
        // does not depend on its width, and then the size hint is used.
        widget.resize(360, widget.heightForWidth(360) > 0 ? widget.heightForWidth(360) : widget.sizeHint().height());
        widget.show();
        QCoreApplication::processEvents();
        return test::drawnTextSizes(&widget);
    };
    const struct
    {
        const char *name;
        std::function<std::unique_ptr<QWidget>()> make;
        QStringList texts;
        // False for the lyric hit row, which takes its sizes when it is made and so has to be made
        // again at Large.
        bool follows; // made at Default, it redraws itself at Large
    } cases[] = {
        {"heard lines", [&] { return std::make_unique<HeardInMemoSection>(*app, QStringLiteral("a1"), texts()); },
         {QStringLiteral("0:12"), QStringLiteral("down by")}, true},
        {"sounds like", [&] { return std::make_unique<SoundsLikeSection>(*app, QStringLiteral("a1"), texts()); },
         {QStringLiteral("Loose"), QStringLiteral("Same tune. A week apart")}, true},
        {"what fits, empty", [&] { return std::make_unique<WhatFitsSection>(*app, QStringLiteral("a2"), texts()); },
         {QString::fromUtf8(WhatFitsSection::kEmptyLine)}, true},
        {"a lyric hit", [&] { return std::make_unique<LyricHitRow>(*app, app->songs().memos().value(QStringLiteral("a1")), hit, texts()); },
         {QStringLiteral("down by"), QStringLiteral("0:12")}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before this one left the scale at 1.2, so each starts by going back to Default.
        useScale(1.0);
        std::unique_ptr<QWidget> made = c.make();
        const test::DrawnTextSizes atDefault = drawn(*made);
        // Without this, a text that was never drawn at Default would have nothing to be compared
        // with, and its failure to grow would go unseen.
        for (const QString &text : c.texts)
            ASSERT_TRUE(atDefault.contains(text)) << text.toStdString() << " among " << atDefault.keys().join(QStringLiteral(" | ")).toStdString();
        useScale(1.2);
        // A section that follows the switch is not made again: the same widget is measured twice,
        // which is what shows that it redrew its own rows.
        std::unique_ptr<QWidget> remade = c.follows ? nullptr : c.make();
        const test::DrawnTextSizes atLarge = drawn(remade ? *remade : *made);
        // The limit is a little under 1.2 because font sizes may be rounded: a text of 13 pixels
        // that becomes 15 has grown by only 1.154.
        QStringList stayed = test::textsThatDidNotGrow(atDefault, atLarge, 1.15);
        // A text missing at Large has no size to compare, so it is added by hand and fails the
        // case too.
        for (const QString &text : c.texts)
            if (!atLarge.contains(text))
                stayed << text + QStringLiteral(" (gone)");
        EXPECT_TRUE(stayed.isEmpty()) << stayed.join(QStringLiteral(", ")).toStdString();
    }
    // The hit row's band grows with its texts; its indent and its corners stay: what it covers of
    // each pixel about its face's top-left corner is the same at both sizes.
    const auto corner = [&](double scale, int *height) {
        // The scale comes before the row, which reads it while it is being made.
        useScale(scale);
        LyricHitRow row(*app, app->songs().memos().value(QStringLiteral("a1")), hit, texts());
        *height = row.height();
        row.resize(360, row.height());
        QImage drawn(row.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        // DrawChildren alone leaves out the window's background, so the picture stays transparent
        // wherever the row paints nothing and each pixel's alpha tells how much of it is covered.
        row.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        QList<int> cover;
        // Samples 10 rows of 16 pixels, x from 40 to 55, around the corner. A pixel lands at index
        // y * 16 + (x - 40), and the checks below count on that order.
        for (int y = 0; y < 10; ++y)
            for (int x = 40; x < 56; ++x)
                cover << qAlpha(drawn.pixel(x, y));
        return cover;
    };
    int height = 0;
    const QList<int> atDefault = corner(1.0, &height);
    EXPECT_EQ(height, 30);
    const QList<int> atLarge = corner(1.2, &height);
    // The height grows by the full factor: 30 * 1.2 = 36.
    EXPECT_EQ(height, 36);
    useScale(1.0);
    QStringList off;
    // Smoothed edges may differ slightly between the two pictures, so up to 8 of 255 is let
    // through. The index is turned back into a place for the message: 37 is x 45, y 2.
    for (qsizetype i = 0; i < atDefault.size(); ++i)
        if (std::abs(atDefault[i] - atLarge[i]) > 8)
            off << QStringLiteral("(%1,%2) %3 -> %4").arg(40 + i % 16).arg(i / 16).arg(atDefault[i]).arg(atLarge[i]);
    EXPECT_TRUE(off.isEmpty()) << off.join(QStringLiteral(", ")).toStdString();
    // Both looks are in the last sampled row, y 9, where the corner's curve no longer cuts into
    // the left edge. Index 149 is x 45, still in the indent, and 150 is x 46, fully covered.
    EXPECT_EQ(atLarge[9 * 16 + 5], 0) << "nothing drawn in the indent";
    EXPECT_EQ(atLarge[9 * 16 + 6], 255) << "the face starts 46 in";
}

// ---- sharing --------------------------------------------------------------------------------------

TEST_F(SidePanelsTest, ShareCopiesOnceThenItsMenuListsTheCopies)
{
    QTemporaryDir folder;
    app->setFolder(folder.path());
    QList<Memo> memos;
    // Two titles that differ only in case. The copies go into one folder, and the second must come
    // out as "hook 2.m4a", so names are compared without regard to case.
    for (const QString &title : {QStringLiteral("Hook"), QStringLiteral("hook")}) {
        Memo m = memo(title + QStringLiteral("-id"), title);
        m.url = folder.filePath(title + QStringLiteral("-id.m4a"));
        // The file is closed when each pass of the loop ends, so "audio" is on disk before the
        // button starts copying.
        QFile file(m.url);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("audio");
        memos.append(m);
    }
    QStringList mailed;
    bool mailThere = false;
    // Stands in for the mail program: the first function records what would be run, the second
    // says whether there is one. Both work on this test's own variables, so changing mailThere
    // later changes the answer.
    setMailWithFilesForTests([&](const QString &program, const QStringList &arguments) { mailed = QStringList{program} + arguments; },
                             [&] { return mailThere; });
    QStringList revealed;
    setRevealInFilesForTests([&](const QString &path) { revealed << path; });

    ShareButton empty(*app, {});
    EXPECT_FALSE(empty.isEnabled());

    QWidget top;
    auto *share = new ShareButton(*app, memos, &top);
    top.show();
    share->press();
    share->press(); // ignored while the copies are made
    EXPECT_TRUE(share->preparing());
    // The copies are made after press() has returned, so the test has to keep waiting until they
    // appear; preparing() is true for that whole time.
    ASSERT_TRUE(test::eventually([&] { return !share->lastCopies().isEmpty(); }));
    EXPECT_FALSE(share->preparing());
    const QStringList copies = share->lastCopies();
    ASSERT_EQ(copies.size(), 2);
    EXPECT_TRUE(copies[1].endsWith(QStringLiteral("hook 2.m4a"))) << copies[1].toStdString();
    EXPECT_EQ(QDir(app->playing().lastShareFolder()).entryList(QDir::Files).size(), 2) << "one set of copies for two presses";

    // Nobody presses again: the button opens its menu by itself once the copies are ready.
    BrandMenuController *menu = BrandMenuController::current();
    ASSERT_TRUE(menu);
    QStringList titles;
    for (const BrandMenuItem &item : menu->rootItems())
        titles << item.title;
    EXPECT_EQ(titles, (QStringList{"Hook.m4a", "hook 2.m4a", "Show in Files", "Copy"})) << "no mail program: no Email…";
    menu->pick(*menu->indexOfTitle(QStringLiteral("Copy"), false), false);
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->urls().size(), 2);
    // Some Linux file managers read this format and not the plain list of URLs. It is the word
    // "copy" and then one encoded URL to a line, with no line break after the last.
    EXPECT_EQ(QString::fromUtf8(copied->data(QStringLiteral("x-special/gnome-copied-files"))),
              QStringLiteral("copy\n") + QUrl::fromLocalFile(copies[0]).toString(QUrl::FullyEncoded) + QLatin1Char('\n')
                  + QUrl::fromLocalFile(copies[1]).toString(QUrl::FullyEncoded));
    // Picking an item closes the menu, though not necessarily at once, so the test waits until it
    // is gone before going on.
    ASSERT_TRUE(test::eventually([] { return !BrandMenuController::current(); }));

    // Whether Email is offered is asked each time the items are built, so a new list has it
    // without the button being made again.
    mailThere = true;
    const BrandMenuItems items = shareMenuItems(copies);
    ASSERT_EQ(items.last().title, QStringLiteral("Email…"));
    // The item's action is run directly, with no menu open. std::get throws if the item is of
    // another kind, so this also checks that Email is a plain action.
    std::get<BrandMenuItem::Action>(items.last().kind).run();
    // Each copy gets an --attach of its own, in the order of the copies.
    EXPECT_EQ(mailed, (QStringList{"xdg-email", "--attach", copies[0], "--attach", copies[1]}));
    // The two copies take places 0 and 1, so 2 is "Show in Files". Only the first copy is
    // revealed, since both lie in the same folder.
    std::get<BrandMenuItem::Action>(items[2].kind).run();
    EXPECT_EQ(revealed, QStringList{copies[0]});

    setMailWithFilesForTests(nullptr, nullptr);
    setRevealInFilesForTests(nullptr);
}

TEST_F(SidePanelsTest, SharingWhenEveryCopyFailsOpensNoMenu)
{
    app->setFolder(QStringLiteral("/nowhere"));
    Memo gone = memo(QStringLiteral("gone"), QStringLiteral("Gone"));
    gone.url = QStringLiteral("/nowhere/gone.m4a");
    QWidget top;
    auto *share = new ShareButton(*app, {gone}, &top);
    top.show();
    // openCount runs on across tests, so what counts is that it has not moved since this point,
    // not that it is zero.
    const qint64 opened = BrandMenuController::openCount;
    share->press();
    // Waits for preparing() to end and not for copies, since lastCopies() stays empty when every
    // copy fails and such a wait could only time out.
    ASSERT_TRUE(test::eventually([&] { return !share->preparing(); }));
    EXPECT_TRUE(share->lastCopies().isEmpty());
    EXPECT_EQ(BrandMenuController::openCount, opened);
}

TEST_F(SidePanelsTest, AButtonThatLeavesBeforeTheCopiesAreMadeOpensNoMenu)
{
    QTemporaryDir folder;
    app->setFolder(folder.path());
    Memo kept = memo(QStringLiteral("kept"), QStringLiteral("Kept"));
    kept.url = folder.filePath(QStringLiteral("kept.m4a"));
    QFile file(kept.url);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("audio");
    // Unlike a file made inside a loop, this one lives until the test ends, so it is closed by
    // hand to get its bytes onto the disk before copying starts.
    file.close();
    auto *top = new QWidget;
    auto *share = new ShareButton(*app, {kept}, top);
    top->show();
    const qint64 opened = BrandMenuController::openCount;
    share->press();
    // The button is a child of this window and is deleted with it while its copies are still being
    // prepared. Whatever reports that they are done must not reach for the button any more.
    delete top; // the panel closes at once
    // Two rounds, so that something posted while the first was being handled is delivered as well.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(BrandMenuController::openCount, opened);
}

// ---- the memo panel -------------------------------------------------------------------------------

TEST_F(SidePanelsTest, TheMemoPanelHoldsItsWaveformSectionsAndShare)
{
    MemoDetail panel(*app, QStringLiteral("a1"), texts());
    ASSERT_TRUE(panel.waveform());
    EXPECT_EQ(panel.waveform()->state().title, QStringLiteral("Ashes"));
    EXPECT_TRUE(panel.goodBits()->isHidden()) << "no good bits: nothing shown";
    EXPECT_TRUE(panel.heard()->isHidden());
    EXPECT_TRUE(panel.findChild<SoundsLikeSection *>()->isHidden()) << "sounding like nothing leaves no gap";
    EXPECT_TRUE(panel.whatFits()->openButton());
    EXPECT_EQ(panel.shareButton()->text(), QStringLiteral("Share"));
    EXPECT_TRUE(panel.shareButton()->isEnabled());
}

// The chapters' start times have digits of one width, so times of as many digits take as much room
// and line up against the box's trailing edge.
TEST_F(SidePanelsTest, ChapterStartTimesTakeOneWidthForAsManyDigits)
{
    test::fake(app->listener()).keptChapters().insert(QStringLiteral("a1"), {Chapter{11, QStringLiteral("Verse")},
                                                               Chapter{88, QStringLiteral("Chorus")}});
    // Chapters are kept apart from the key and tempo, but they are announced through the same
    // revision.
    ++test::fake(app->listener()).analysisRevision();
    app->study().chapterSetting().setOn(true);
    MemoDetail panel(*app, QStringLiteral("a1"), texts());
    ASSERT_EQ(panel.chapterRows().size(), 2);
    QList<int> widths;
    for (QWidget *row : panel.chapterRows()) {
        // The time is the first item in a row's layout. The size hint is compared and not the
        // width, because the panel is never shown and its rows have not been laid out.
        QWidget *time = row->layout()->itemAt(0)->widget();
        ASSERT_TRUE(time);
        widths.append(time->sizeHint().width());
    }
    EXPECT_EQ(widths[0], widths[1]) << "11 and 88";
}

// The panel's track asks for its waveform at once: it never waits behind the cards' queued
// builds (here a card holds the queue's turn; a recording that does not open gives a flat line).
TEST_F(SidePanelsTest, TheMemoPanelsWaveformDoesNotWaitForTheCardsQueue)
{
    // One queue is shared by the whole process, so what earlier tests left in it matters here.
    WaveformQueue &queue = WaveformQueue::shared();
    // Cards of earlier pages may still hold the turn: it is free once their builds end.
    ASSERT_TRUE(test::eventually([&] { return !queue.busy(); }));
    // Takes the turn with nothing to build and keeps it until leave() below, as a card in the
    // middle of a long build would.
    queue.enter([] {});
    MemoDetail panel(*app, QStringLiteral("a1"), texts());
    EXPECT_TRUE(test::eventually([&] { return app->waveforms().waveforms().contains(QStringLiteral("a1")); }))
        << "built while a card holds the turn";
    // Each turn taken must be given back. Otherwise the shared queue would stay busy and the
    // builds of later tests would never get theirs.
    queue.leave();
    EXPECT_TRUE(test::eventually([&] { return !queue.busy(); }));
}

TEST_F(SidePanelsTest, TheMemoPanelsTrackMarksItsGoodBits)
{
    GoodBitRecord record;
    // The bit starts at 4 seconds, which the fixture's clock writes as the "0:04" in the marker's
    // name. The numbering, 1 of 1, comes from its place among the memo's bits.
    record.bits = {GoodBit{4, 6, 0.9}};
    test::fake(app->listener()).goodBits().insert(QStringLiteral("a1"), record);
    MemoDetail panel(*app, QStringLiteral("a1"), texts());
    ASSERT_TRUE(panel.waveform());
    ASSERT_EQ(panel.waveform()->markers().size(), 1u);
    EXPECT_EQ(panel.waveform()->markers().front()->accessibleName(), QStringLiteral("Good bit 1 of 1, 0:04"));
}

TEST_F(SidePanelsTest, WithTheChaptersSwitchOffNeitherTheSectionNorTheMarksShow)
{
    test::fake(app->listener()).keptChapters().insert(QStringLiteral("a1"), {Chapter{0, QStringLiteral("Verse")},
                                                               Chapter{65.4, QStringLiteral("Chorus")}});
    ++test::fake(app->listener()).analysisRevision();
    ChapterSetting &setting = app->study().chapterSetting();
    setting.setOn(true);
    MemoDetail on(*app, QStringLiteral("a1"), texts());
    ASSERT_EQ(on.chapterRows().size(), 2);
    // The spoken name does not use the fixture's clock, which would give "0:65". It splits 65.4
    // seconds into 1 minute and 5 seconds and drops the fraction.
    EXPECT_EQ(on.chapterRows()[1]->accessibleName(), QStringLiteral("Chapter at 1 minutes 5, Chorus")) << "as a screen reader says it";
    EXPECT_EQ(on.waveform()->state().chapters.size(), 2u);
    // Switched while the first panel is open, so both its rows and the marks on its track must go
    // without the panel being made again. The second panel then covers one that is made with the
    // switch already off.
    setting.setOn(false);
    EXPECT_TRUE(on.chapterRows().isEmpty()) << "the open panel follows the switch";
    EXPECT_TRUE(on.waveform()->state().chapters.empty());
    MemoDetail off(*app, QStringLiteral("a1"), texts());
    EXPECT_TRUE(off.chapterRows().isEmpty());
    setting.setOn(true);
}

// ---- pictures -------------------------------------------------------------------------------------

TEST_F(SidePanelsTest, ThePanelsDrawTheirInputsInEachAppearanceAndScale)
{
    app->notes().setMemoNotes(QStringLiteral("A bridge idea"), QStringLiteral("a1"));
    test::fake(app->listener()).lyrics().insert(QStringLiteral("a1"), {HeardLine::example(QStringLiteral("down by the water"), 3)});
    for (const bool dark : {false, true})
        for (const double scale : {1.0, 1.2}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(dark ? "dark" : "light").arg(scale).toStdString());
            // Appearance and scale are both set before the panels are made, so every picture shows
            // panels built for that pair. The tag names it in the file, as in
            // memo-panel-dark-1.2.png.
            AppAppearance::shared().apply(dark);
            useScale(scale);
            const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light").arg(scale);
            MemoDetail memoPanel(*app, QStringLiteral("a1"), texts());
            // The panel widens with the scale, from 340 to 408 at 1.2, so its texts have the same
            // room in proportion.
            memoPanel.resize(int(340 * scale), 1400);
            memoPanel.show();
            QCoreApplication::processEvents();
            const QImage memoPicture = test::render(&memoPanel);
            test::savePicture(memoPicture, QStringLiteral("memo-panel-%1.png").arg(tag));
            SongDetailPanel songPanel(*app, songID("Ashes"), texts());
            songPanel.resize(int(340 * scale), 1400);
            songPanel.show();
            QCoreApplication::processEvents();
            const QImage songPicture = test::render(&songPanel);
            test::savePicture(songPicture, QStringLiteral("song-panel-%1.png").arg(tag));
            const QColor ink = Theme::ink.resolve(dark), fill = Theme::buttonFill.resolve(dark);
            for (const QImage *picture : {&memoPicture, &songPicture}) {
                // Ink is matched loosely because smoothed letters are mostly blends of ink and
                // background. The fill is a flat colour, so it is matched almost exactly and more
                // of it is expected.
                EXPECT_GT(test::countNear(*picture, ink, 40), 500) << "text and input edges in ink";
                EXPECT_GT(test::countNear(*picture, fill, 2), 2000) << "the inputs' fill";
            }
        }
}

// The memo panel's waveform shimmers while it is read, and stands still with less motion.
TEST_F(SidePanelsTest, TheMemoPanelsLoadingShimmerStandsStillWithLessMotion)
{
    MemoDetail panel(*app, QStringLiteral("a1"), texts());
    // Checked straight after the panel is made, before events have run, so no waveform can have
    // been delivered yet.
    ASSERT_TRUE(panel.waveform()->shimmering()) << "no waveform yet";
    // The third pass goes back to full motion on the same open panel, so the shimmer must be able
    // to start again as well as stop.
    for (const bool less : {false, true, false}) {
        SCOPED_TRACE(less ? "less motion" : "motion");
        desktop->setReducedMotion(less);
        EXPECT_EQ(panel.waveform()->shimmerMoving(), !less);
    }
}

} // namespace
} // namespace vellory::testing
