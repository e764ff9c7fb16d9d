// The marking screen's pictures: a pair and a lyric check, light and dark, at scales 1.0
// and 1.2, saved as PNGs; each shows the page colour, the card ground, the key caps' wash and
// the chosen answer's accent face.
#include "devtools/eval/label_pairs_root.h"
#include "devtools/eval/label_session.h"
#include "model/app_model.h"
#include "platform/app_identity.h"
#include "platform/defaults.h"
#include "songs/songs_model.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include "support/memos.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/tabular_text.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/design_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace vellory {
namespace {

// The label session and the data folder are shared by the whole process, so each test clears both
// before and after itself. Marks or key files left by one test would otherwise decide what the
// next one shows.
class LabelRenderTest : public test::DesignTest
{
protected:
    void SetUp() override
    {
        test::DesignTest::SetUp();
        // Removes the entire data folder, which is why save has to create the path again before
        // writing.
        QDir(vellory::dataFolder()).removeRecursively();
        LabelSession::shared().resetForTests();
    }
    void TearDown() override
    {
        // The fixture's own state goes first and the base class is torn down last, the reverse of
        // SetUp.
        LabelSession::shared().resetForTests();
        QDir(vellory::dataFolder()).removeRecursively();
        test::DesignTest::TearDown();
    }
    // Puts a key file where the label session looks for it. The file is closed when this returns,
    // so its contents are complete before prepare reads them.
    static void save(const QString &name, const QByteArray &bytes)
    {
        const QString path = labelDataCopy(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        // A failed assertion here ends this helper and not the test; the test itself stops later,
        // when the session turns out not to be prepared.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(LabelRenderTest, PairAndLyricCardsInBothAppearancesAndScales)
{
    AppModel model(clock, Defaults::shared(), AppServices::standard(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
    model.songs().takeInLibrary({test::memo("a", "Porch song", 0, 62.0), test::memo("b", "Kitchen tune", 60, 95.0)});
    // The pair already carries a mark, so one of its answers is drawn as chosen and there is an
    // accent face to count.
    save("pairs_key.json", R"({"bar": 0.354, "made": "2025-03-07T14:05:00Z", "note": "n", "version": 1, "pairs": [
        {"a": "a", "b": "b", "bucket": "shown", "why": "w", "score": 0.5, "words": 0, "melody": 0, "chords": 0,
         "sameKey": false, "sameTempo": false, "titleA": "Porch song", "titleB": "Kitchen tune", "momentA": 12,
         "mark": "different", "markedAt": "2025-03-07T14:06:00Z"}]})");
    save("lyrics_key.json", R"({"made": "2025-03-07T14:05:00Z", "version": 1, "memos": [
        {"id": "a", "title": "Porch song", "bucket": "all", "words": 8, "confidence": 0.7, "labels": [],
         "lines": ["down by the river", "where the water goes"], "from": 4, "mark": "close",
         "markedAt": "2025-03-07T14:07:00Z"}]})");
    HeardLine heard;
    // The confidences run from 0.4 to 0.9, so the card is drawn with both doubtful and sure words.
    for (const auto &[text, confidence] : QList<std::pair<QString, double>>{
             {"down", 0.9}, {"by", 0.6}, {"the", 0.4}, {"river", 0.8}})
        heard.words.append(HeardWord{text, 4.0, 4.4, confidence});
    test::fake(model.listener()).lyrics().insert(QStringLiteral("a"), {heard});
    LabelSession &session = LabelSession::shared();
    // Comes after the two key files, the memos and the heard lines are in place, since the session
    // is built from them.
    session.prepare(model);
    ASSERT_TRUE(session.prepared());

    struct Case
    {
        bool dark;
        double scale;
        bool lyric;
    };
    // Five of the eight combinations: the pair in both appearances at 1.0 and light at 1.2, the
    // lyric check dark at 1.2 and light at 1.0.
    for (const Case &c : {Case{false, 1.0, false}, Case{true, 1.0, false}, Case{false, 1.2, false},
                          Case{true, 1.2, true}, Case{false, 1.0, true}}) {
        // Case{true, 1.2, true}, for example, is saved as label-lyric-dark-1.2.png.
        const QString name = QStringLiteral("label-%1-%2-%3.png")
                                 .arg(c.lyric ? "lyric" : "pair", c.dark ? "dark" : "light")
                                 .arg(c.scale, 0, 'f', 1);
        SCOPED_TRACE(name.toStdString());
        // Set before the screen is built, so that its fonts and sizes are made at this scale.
        useScale(c.scale);
        // The session puts pairs before lyric checks. With one of each, index 0 is the pair and 1
        // the lyric check.
        session.setIndex(c.lyric ? 1 : 0);
        LabelPairsRoot root(&model);
        // Applies to this root alone, so the cases do not depend on the system's appearance or on
        // one another.
        setAppearanceOverride(&root, c.dark);
        root.resize(1100, 700);
        const QImage picture = test::render(&root);
        test::savePicture(picture, name);
        // Page and card colours are written out as numbers, so a changed theme token is caught
        // here. The wash and accent below are read from the tint instead and follow it.
        const QColor page = c.dark ? QColor(0x0E, 0x14, 0x30) : QColor(0xF5, 0xEE, 0xDD);
        const QColor card = c.dark ? QColor(0x15, 0x1F, 0x49) : QColor(0xFB, 0xF7, 0xEC);
        // The window is 1100 by 700, or 770,000 pixels at one per point, so this asks for roughly
        // an eighth of it. The limits are loose on purpose of layout: they show that a colour is
        // present, not where it stands.
        EXPECT_GT(test::countNear(picture, page), 100000) << "the page colour fills the screen";
        EXPECT_GT(test::countNear(picture, card), 20000) << "a card ground";
        // The colour is resolved for this root, so it takes the dark or light value that the
        // override chose.
        EXPECT_GT(test::countNear(picture, Tint::shared().washColour().in(&root)), 200) << "key caps on the wash";
        EXPECT_GT(test::countNear(picture, Tint::shared().accentColour().in(&root)), 2000)
            << "the chosen answer's accent face and the title";
        EXPECT_EQ(root.titleText(), c.lyric ? QStringLiteral("Are these the words?") : QStringLiteral("Same idea?"));
    }
}

// A heard line's row: its time in the accent at the trailing edge of a 44-wide column, digits
// of equal width, on the first baseline of its words; the rows scroll on a card's ground; the
// answers' digit caps are alike.
TEST_F(LabelRenderTest, AHeardLinesTimeStandsInItsOwnColumnOnTheWordsBaseline)
{
    AppModel model(clock, Defaults::shared(), AppServices::standard(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
    model.songs().takeInLibrary({test::memo("a", "Porch song", 0, 62.0), test::memo("b", "Kitchen tune", 60, 95.0)});
    // No mark here, and a single pair, which puts the lyric check at index 1.
    save("pairs_key.json", R"({"bar": 0.354, "made": "2025-03-07T14:05:00Z", "note": "n", "version": 1, "pairs": [
        {"a": "a", "b": "b", "bucket": "shown", "why": "w", "score": 0.5, "words": 0, "melody": 0, "chords": 0,
         "sameKey": false, "sameTempo": false, "titleA": "Porch song", "titleB": "Kitchen tune"}]})");
    save("lyrics_key.json", R"({"made": "2025-03-07T14:05:00Z", "version": 1, "memos": [
        {"id": "a", "title": "Porch song", "bucket": "all", "words": 8, "confidence": 0.7, "labels": [],
         "lines": ["down by the river"], "from": 4}]})");
    // One time under a minute and one over it: 4.0 seconds reads 0:04, and 71.0 is 60 + 11, so
    // 1:11.
    HeardLine early, late;
    early.words = {HeardWord{"down", 4.0, 4.4, 0.9}, HeardWord{"by", 4.4, 4.6, 0.5}};
    late.words = {HeardWord{"the", 71.0, 71.2, 0.9}, HeardWord{"river", 71.2, 71.8, 0.9}};
    test::fake(model.listener()).lyrics().insert(QStringLiteral("a"), {early, late});
    LabelSession &session = LabelSession::shared();
    session.prepare(model);
    ASSERT_TRUE(session.prepared());
    session.setIndex(1);
    LabelPairsRoot root(&model);
    root.resize(1100, 700);
    root.show();
    // Lets the layout settle after show; the positions measured below would not be final before
    // it.
    QCoreApplication::processEvents();
    ASSERT_EQ(root.titleText(), QStringLiteral("Are these the words?"));
    const QList<TabularText *> times = root.findChildren<TabularText *>(QStringLiteral("heardLineTime"));
    const QList<QLabel *> words = root.findChildren<QLabel *>(QStringLiteral("heardLineWords"));
    // These must stop the test on failure, since the loop below indexes both lists.
    ASSERT_EQ(times.size(), 2);
    ASSERT_EQ(words.size(), 2);
    // The same faces and sizes as the two labels use. If the screen's fonts change, these have to
    // change with them or the baselines will not agree.
    const QFontMetricsF timeMetrics(appFont(Face::instrumentSansSemiBold, 13));
    const QFontMetricsF wordMetrics(appFont(Face::instrumentSansRegular, 17));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(times[i]->text(), i == 0 ? QStringLiteral("0:04") : QStringLiteral("1:11"));
        EXPECT_EQ(times[i]->width(), 44);
        // Both boxes are mapped to the root, because the two labels need not share a parent and
        // their own positions could not be compared directly.
        const QRect timeBox(times[i]->mapTo(&root, QPoint(0, 0)), times[i]->size());
        const QRect wordBox(words[i]->mapTo(&root, QPoint(0, 0)), words[i]->size());
        // QRect::right() is the last column inside the box, one less than left plus width. A time
        // box from 100 with width 44 has right at 143, and words starting at 154 give 154 - 143 -
        // 1 = 10.
        EXPECT_EQ(wordBox.left() - timeBox.right() - 1, 10) << "10 between the time and the words";
        EXPECT_FALSE(words[i]->text().contains(times[i]->text())) << "the time is not drawn among the words";
        // The time is one line centred in its box, so half the spare height comes before the
        // ascent. A box 20 high with a font 16 high and an ascent of 12 has its baseline 2 + 12 =
        // 14 below the top.
        const double timeBaseline = timeBox.top() + (timeBox.height() - timeMetrics.height()) / 2 + timeMetrics.ascent();
        // The words start at the top of their contents and may wrap, so the first baseline is one
        // ascent below that top, whatever the label's height.
        const double wordBaseline = wordBox.top() + words[i]->contentsRect().top() + wordMetrics.ascent();
        EXPECT_NEAR(timeBaseline, wordBaseline, 1.0) << "on the first baseline of the words";
        // Drawn in the accent, against the column's trailing edge.
        const QImage face = times[i]->grab().toImage();
        const QColor accent = Tint::shared().accentColour().in(times[i]);
        // Stays at -1 when no accent pixel is found, so a time drawn in another colour fails the
        // check below too.
        int rightmost = -1;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                if (test::countNear(face.copy(x, y, 1, 1), accent, 40) > 0)
                    rightmost = std::max(rightmost, x);
        // The grabbed image is in device pixels, so the margin of 4 is scaled as well. At a ratio
        // of 2 the column is 88 wide and the last accent pixel must be at 80 or beyond.
        EXPECT_GE(rightmost, face.width() - 4 * int(face.devicePixelRatio())) << "at the trailing edge";
    }
    // The lines scroll on a card's ground inside its border.
    auto *lines = root.findChild<QScrollArea *>(QStringLiteral("heardLines"));
    ASSERT_TRUE(lines);
    for (QLabel *w : words)
        EXPECT_TRUE(lines->isAncestorOf(w));
    QWidget *panel = lines->parentWidget();
    const QImage picture = test::render(&root);
    const QRect ground(panel->mapTo(&root, QPoint(0, 0)), panel->size());
    const QColor card = Theme::card.in(&root);
    // Four pixels are cut from each side to keep the border out. More than half the area must be
    // ground, which leaves room for the words drawn on it.
    EXPECT_GT(test::countNear(picture.copy(ground.adjusted(4, 4, -4, -4)), card), ground.width() * ground.height() / 2)
        << "the card's ground";
    // Looks at the middle of the panel's top edge, away from the corners.
    EXPECT_TRUE(test::near(picture.pixelColor(ground.center().x(), ground.top()), Theme::ink.in(&root), 40))
        << "the border";
    // The card plays from 3.5 s: its way back to the start is drawn faint, at 0.75.
    auto *fromStart = root.findChild<QAbstractButton *>(QStringLiteral("fromTheVeryStart"));
    ASSERT_TRUE(fromStart);
    // A small tolerance, because a colour stores its alpha in steps and 0.75 may not come back
    // exactly.
    EXPECT_NEAR(fromStart->palette().color(QPalette::ButtonText).alphaF(), 0.75, 0.01);
    const QList<BrandButton *> answers = root.findChildren<BrandButton *>(QStringLiteral("labelAnswer"));
    ASSERT_EQ(answers.size(), 3);
    for (BrandButton *answer : answers)
        EXPECT_EQ(answer->leadingPicture().width(), answers[0]->leadingPicture().width())
            << answer->accessibleName().toStdString() << ": digit caps of one width";
}

// Each answer carries its key cap inside its face, before its words, the chosen one's cap
// too (ink on the wash over the accent face); a long title takes two lines at most and
// keeps their full height; before the pairs exist a small spinner turns over the words.
TEST_F(LabelRenderTest, AnswerFacesHoldTheirKeyCapsTitlesStopAtTwoLinesAndTheWaitSpins)
{
    const QString longTitle = QStringLiteral("A very long title for a memo that goes on and on about the chorus "
                                             "the bridge the second verse and the outro of the song");
    AppModel model(clock, Defaults::shared(), AppServices::standard(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
    model.songs().takeInLibrary({test::memo("a", longTitle, 0, 62.0), test::memo("b", "Kitchen tune", 60, 95.0)});
    // The key file calls memo a "x" while the library has the long title. The search for the title
    // below therefore also shows that the screen takes it from the library.
    save("pairs_key.json", R"({"bar": 0.354, "made": "2025-03-07T14:05:00Z", "note": "n", "version": 1, "pairs": [
        {"a": "a", "b": "b", "bucket": "shown", "why": "w", "score": 0.5, "words": 0, "melody": 0, "chords": 0,
         "sameKey": false, "sameTempo": false, "titleA": "x", "titleB": "Kitchen tune", "momentA": 12,
         "mark": "same", "markedAt": "2025-03-07T14:06:00Z"}]})");
    save("lyrics_key.json", R"({"made": "2025-03-07T14:05:00Z", "version": 1, "memos": [
        {"id": "b", "title": "Kitchen tune", "bucket": "all", "words": 8, "confidence": 0.7, "labels": [],
         "lines": ["down by the river"], "from": 4}]})");
    LabelSession &session = LabelSession::shared();
    session.prepare(model);
    ASSERT_TRUE(session.prepared());
    session.setIndex(0);
    for (double scale : {1.0, 1.2}) {
        SCOPED_TRACE(scale);
        useScale(scale);
        LabelPairsRoot root(&model);
        root.resize(1100, 700);
        const QImage picture = test::render(&root);
        const QColor wash = Tint::shared().washColour().in(&root);
        const QList<BrandButton *> answers = root.findChildren<BrandButton *>(QStringLiteral("labelAnswer"));
        ASSERT_EQ(answers.size(), 3);
        for (BrandButton *answer : answers) {
            SCOPED_TRACE(answer->accessibleName().toStdString());
            // Two spaces in a row would mean that the key is still spelled out in the button's
            // text.
            EXPECT_FALSE(answer->text().contains(QStringLiteral("  "))) << "the words alone: the key is drawn as a cap";
            ASSERT_FALSE(answer->leadingPicture().isNull());
            // faceRect is in the button's own coordinates; it is moved to the root's so that it
            // can be cut out of the full picture.
            const QRect face = answer->faceRect().toRect().translated(answer->mapTo(&root, QPoint(0, 0)));
            const QImage inFace = picture.copy(face);
            // The cap sits in the face's left half, before the words.
            EXPECT_GT(test::countNear(inFace.copy(0, 0, inFace.width() / 2, inFace.height()), wash, 6), 60);
            // The right half may hold a few stray pixels near the wash, from smoothed letter
            // edges, hence a limit of 20 and not zero.
            EXPECT_LT(test::countNear(inFace.copy(inFace.width() / 2, 0, inFace.width() / 2, inFace.height()), wash, 6), 20);
        }
        EXPECT_EQ(answers[0]->style(), BrandButton::Style::primary) << "the saved mark is chosen";
        EXPECT_EQ(answers[0]->accessibleName(), QStringLiteral("Same idea, key Y"));

        QWidget *title = nullptr;
        // The title has no object name, so it is found by its accessible name. Buttons that carry
        // the same name, and widgets with an object name, are passed over.
        for (QWidget *w : root.findChildren<QWidget *>())
            if (w->accessibleName() == longTitle && !qobject_cast<QAbstractButton *>(w) && w->objectName().isEmpty())
                title = w;
        ASSERT_TRUE(title);
        // The font is asked for inside the loop, after useScale, so the expected height belongs to
        // the current scale. Rounding up matters: a spacing of 26.4 gives 52.8, and 52 would cut
        // the second line.
        const double line = QFontMetricsF(appFont(Face::instrumentSansBold, 22)).lineSpacing();
        EXPECT_EQ(title->height(), int(std::ceil(2 * line))) << "two lines, at their full height";
    }
    // Takes the session back to its unprepared state, so the next root has no pairs to show and
    // draws the waiting view.
    session.resetForTests();
    {
        LabelPairsRoot waiting(&model);
        waiting.resize(1100, 700);
        waiting.show();
        QCoreApplication::processEvents();
        auto *spinner = waiting.findChild<QWidget *>(QStringLiteral("labelSpinner"));
        ASSERT_TRUE(spinner) << "getting ready";
        EXPECT_TRUE(spinner->isVisible());
        EXPECT_LE(spinner->height(), 20) << "the small size";
        const QImage before = spinner->grab().toImage();
        // qWait keeps the event loop running, so the animation can advance between the two grabs.
        // A plain sleep would leave the picture as it was.
        QTest::qWait(300);
        EXPECT_NE(spinner->grab().toImage(), before) << "it turns";
    }
}

} // namespace
} // namespace vellory
