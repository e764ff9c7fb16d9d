// The year in review on screen and as pictures: the four cards and their faces in two
// accents, the story pictures' plain bands, where shared and saved pictures go, and the
// sheet driven by the user over a real app model whose memos span two years.
#include "ui/design/environment/film_director.h"
#include "ui/design_test_support.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/navigation/navigation_model.h"

#include "model/app_model_wrapped.h"
#include "model/model_fixture.h"
#include "platform/temp_folder.h"
#include "ui/design/controls/brand_checkbox.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/wrapped/wrapped_art.h"
#include "ui/wrapped/wrapped_cards.h"
#include "ui/wrapped/wrapped_page.h"
#include "ui/wrapped/wrapped_pictures.h"
#include "support/eventually.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

namespace vellory::testing {
namespace {

// Made-up numbers with a song on every card.
WrappedStats exampleStats()
{
    WrappedStats s;
    s.memos = 214;
    s.hours = 6.2;
    s.favouriteKey = QStringLiteral("F minor");
    s.favouriteTempo = 92;
    s.topSounds = {QStringLiteral("Vocals"), QStringLiteral("Keys"), QStringLiteral("Guitar")};
    s.busiestMonth = QStringLiteral("May 2026");
    s.songsOnTheGo = 35;
    s.songsFinished = 2;
    // Shares of the way to finished, between 0 and 1, in descending order.
    s.closest = {{QStringLiteral("Porch Light"), 0.8}, {QStringLiteral("Blue Tape"), 0.5}};
    s.mostRecorded = QStringLiteral("Velvet Sky");
    s.mostRecordedCount = 33;
    s.mostRecordedSince = QStringLiteral("March 2026");
    // One comparison line per card, in card order. The last two are empty, so the third and fourth
    // cards have nothing to compare.
    s.compare = {QStringLiteral("40 more memos than 2025."), QStringLiteral("In 2025 it was F minor."), {}, {}};
    return s;
}

QImage drawCard(const WrappedStats &stats, int index)
{
    QImage image(720, 1280, QImage::Format_ARGB32_Premultiplied);
    // Magenta is no colour of the cards, so pixels that keep it show where the card painted
    // nothing, such as outside its round corners.
    image.fill(Qt::magenta);
    QPainter p(&image);
    drawWrappedCard(p, QSizeF(720, 1280), stats, index, false);
    return image;
}

int countNearIn(const QImage &image, const QRect &area, const QColor &colour, int tolerance = 6)
{
    // Only the copied area is counted. QImage fills any part of the rectangle outside the picture
    // with transparent pixels, so the area should lie within it.
    return test::countNear(image.copy(area), colour, tolerance);
}

class WrappedArt : public test::DesignTest
{
};

TEST_F(WrappedArt, CardsDrawTheirGroundsAndFacesInEitherAccent)
{
    const WrappedStats stats = exampleStats();
    for (AccentChoice accent : {AccentChoice::blue, AccentChoice::red}) {
        // The accent is shared state that drawCard() does not take as an argument, so it has to
        // change before a card is drawn. The expected colours below are worked out for the same
        // accent.
        Tint::shared().change(accent, 0);
        const QColor poster = posterAccent(accent);
        const QColor wash = accentWash(false, accent);
        // In card order: the first and last grounds follow the accent, the middle two do not.
        const QColor grounds[4] = {poster, wrappedNavy(), wrappedCream(), wash};
        for (int index = 0; index < 4; ++index) {
            SCOPED_TRACE(QStringLiteral("card %1, %2").arg(index).arg(storedText(accent)).toStdString());
            const QImage card = drawCard(stats, index);
            test::savePicture(card, QStringLiteral("wrapped-card-%1-%2.png").arg(index + 1).arg(storedText(accent)));
            // The left margin at mid height is plain ground; the corners are cut round.
            EXPECT_TRUE(test::near(card.pixelColor(20, 640), grounds[index]));
            // Compared exactly: this corner pixel has to be untouched magenta, without even a
            // trace of a soft edge.
            EXPECT_EQ(card.pixelColor(1, 1), QColor(Qt::magenta));
            // The navy border.
            EXPECT_TRUE(test::near(card.pixelColor(2, 640), wrappedNavy()));
            // The area inside the margins: 56 on the left, 608 wide and 56 on the right make up
            // the 720 of the card. The counts below are lower bounds over its 608000 pixels,
            // enough to show that a part was drawn without fixing its exact shape.
            const QRect face(56, 120, 608, 1000);
            switch (index) {
            case 0:
                // Twelve cream cassettes with washed label windows, and the cream count.
                EXPECT_GT(countNearIn(card, face, wrappedCream()), 20000);
                EXPECT_GT(countNearIn(card, face, wash), 3000);
                break;
            case 1:
                // Cream tiles and wash chips on navy.
                EXPECT_GT(countNearIn(card, face, wrappedCream()), 8000);
                EXPECT_GT(countNearIn(card, face, wash), 8000);
                break;
            case 2:
                // The big value and the filled bars in the poster accent.
                EXPECT_GT(countNearIn(card, face, poster), 15000);
                break;
            default:
                // The song in navy, the since line in the poster accent, the picture.
                EXPECT_GT(countNearIn(card, face, wrappedNavy()), 15000);
                EXPECT_GT(countNearIn(card, face, poster), 1500);
                break;
            }
        }
    }
}

// The counter's digits are of equal width: "1/4" to "4/4" take one width, so its "4" ends
// on the same column of every card.
TEST_F(WrappedArt, TheCounterStandsStillFromCardToCard)
{
    WrappedStats stats = exampleStats();
    // Comparison lines appear only on some cards, so they are emptied to leave the four headers
    // alike.
    stats.compare = {{}, {}, {}, {}};
    std::optional<int> firstEnd;
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        const QImage card = drawCard(stats, index);
        // The counter's line, from the inset: the header above the face.
        const QRect header(56, 56, 200, 34);
        // The ground differs from card to card, so ink is found as whatever stands out from that
        // card's own ground.
        const QColor ground = wrappedCardBackground(index);
        // Columns are walked from left to right and each one with ink overwrites the last, so the
        // value left is the rightmost inked column. The tolerance of 40 passes over the faintest
        // edge pixels.
        int end = -1;
        for (int x = header.left(); x <= header.right(); ++x)
            for (int y = header.top(); y <= header.bottom(); ++y)
                if (!test::near(card.pixelColor(x, y), ground, 40))
                    end = x;
        // With no ink found the end stays at -1, and four missing counters would agree with each
        // other. This stops the test before that can pass.
        ASSERT_GT(end, header.left()) << "the counter is drawn";
        if (!firstEnd)
            firstEnd = end;
        EXPECT_EQ(end, *firstEnd) << "the counter ends where the first card's does";
    }
}

// The memos count rolls in digits of one width: 1111 memos reach as far as 4444.
TEST_F(WrappedArt, TheRollingCountsDigitsAreOfOneWidth)
{
    WrappedStats narrow = exampleStats();
    WrappedStats wide = exampleStats();
    // In most faces a 1 is much narrower than a 4. With proportional digits 1111 would end well to
    // the left of 4444.
    narrow.memos = 1111;
    wide.memos = 4444;
    const QImage a = drawCard(narrow, 0);
    const QImage b = drawCard(wide, 0);
    const QColor ground = wrappedCardBackground(0);
    // The count's rows are those where the two cards differ.
    int endA = -1, endB = -1, rows = 0;
    // Nothing but the count differs between the two cards, so comparing them row by row finds it
    // without knowing where it is laid out.
    for (int y = 0; y < a.height(); ++y) {
        bool differs = false;
        for (int x = 0; x < a.width() && !differs; ++x)
            differs = a.pixel(x, y) != b.pixel(x, y);
        if (!differs)
            continue;
        // Counts the differing rows, which gives the height of the digits, and then widens the
        // rightmost inked column of each card over those rows.
        ++rows;
        for (int x = 0; x < a.width(); ++x) {
            if (!test::near(a.pixelColor(x, y), ground, 40))
                endA = std::max(endA, x);
            if (!test::near(b.pixelColor(x, y), ground, 40))
                endB = std::max(endB, x);
        }
    }
    // Two equal cards would have no differing row and both ends at -1, which would pass the next
    // check. More than 40 rows rules that out.
    ASSERT_GT(rows, 40) << "the count is drawn large";
    EXPECT_NEAR(endA, endB, 1) << "the count ends in one place whatever its digits";
}

TEST_F(WrappedArt, FacesEnterFromNothingAndEndInTheirFinalState)
{
    const WrappedStats stats = exampleStats();
    // The last card is left out because its picture keeps bobbing, so it has no final state to
    // compare with a still one.
    for (int index : {0, 1, 2}) {
        SCOPED_TRACE(index);
        QImage start(360, 640, QImage::Format_ARGB32_Premultiplied), end = start, still = start;
        // The moments are seconds since the card came up: the very start, half a minute later when
        // the entry is long over, and none at all for a still picture.
        for (auto [image, moment] : {std::pair{&start, WrappedMoment(0.0)}, std::pair{&end, WrappedMoment(30.0)},
                                     std::pair{&still, WrappedMoment()}}) {
            // A new QImage holds undefined pixels. Filling all three with the same white keeps
            // places the card does not paint from making them differ.
            image->fill(Qt::white);
            QPainter p(image);
            drawWrappedCard(p, QSizeF(360, 640), stats, index, true, moment);
        }
        // Without this line a card that never animates would pass the comparison of end and still.
        EXPECT_NE(start, end) << "nothing moved in";
        EXPECT_EQ(end, still) << "the entry ends where a still picture is";
    }
}

TEST_F(WrappedArt, TheFavouritePictureStartsLowAndBobsUpAndBack)
{
    const WrappedStats stats = exampleStats();
    // The picture sits at the face's trailing bottom corner: the mean height of its navy there.
    const auto pictureHeight = [&](WrappedMoment moment) {
        // Draws the last card at one moment and returns the mean row of the navy pixels in the
        // lower right part. When the picture moves by some points the mean moves by as many, so no
        // edge has to be found.
        QImage image(360, 640, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter p(&image);
            drawWrappedCard(p, QSizeF(360, 640), stats, 3, true, moment);
        }
        double sum = 0;
        int count = 0;
        for (int y = 360; y < 640; ++y)
            for (int x = 200; x < 360; ++x)
                if (test::near(image.pixelColor(x, y), wrappedNavy(), 6)) {
                    sum += y;
                    ++count;
                }
        // A few stray pixels would give a mean that says nothing about the picture, so a fair
        // number is required. The next line still returns 0 for none, to avoid dividing by zero.
        EXPECT_GT(count, 200) << "the picture's border is there";
        return count ? sum / count : 0.0;
    };
    const double still = pictureHeight(std::nullopt);
    struct Case
    {
        double at;
        double below; // points below its still place
    };
    // Down 3 before the bob, up 3 once it has swung, 1.1 s later, and down again after another 1.1 s.
    for (const Case &c : {Case{0.0, 3}, Case{0.55, 0}, Case{1.1, -3}, Case{2.2, 3}}) {
        SCOPED_TRACE(c.at);
        // Rows grow downwards, so a positive difference is below the still place. At 1.1 s the
        // mean has to be about 3 less than the still one, and at 2.2 s a full swing is over and it
        // is 3 more again.
        EXPECT_NEAR(pictureHeight(WrappedMoment(c.at)) - still, c.below, 0.75);
    }
}

// Shortening is more than a cut of the mode word: "Db major" becomes "Dbmaj" and "C# minor"
// becomes "C#min", yet "Db minor" comes back whole. An empty key stays empty.
TEST_F(WrappedArt, ShortKeyNames)
{
    const QList<std::pair<QString, QString>> cases{
        {"F minor", "Fmin"}, {"A minor", "Amin"}, {"Db major", "Dbmaj"}, {"Db minor", "Db minor"}, {"C# minor", "C#min"},
        {"", ""},
    };
    for (const auto &[key, shown] : cases)
        EXPECT_EQ(wrappedShortKeyName(key), shown) << key.toStdString();
}

TEST_F(WrappedArt, CardsReadTheirNumberTextAndComparison)
{
    const WrappedStats stats = exampleStats();
    // The index counts from 0 while the spoken number counts from 1. The comparison line comes at
    // the end where the card has one; card 4's is empty and adds nothing, not even a space.
    EXPECT_EQ(wrappedCardAccessibleText(stats, 0),
              QStringLiteral("Card 1 of 4. Your songwriting, wrapped., 214, memos. 6.2 hours of ideas. 40 more memos than 2025."));
    EXPECT_TRUE(wrappedCardAccessibleText(stats, 1).endsWith(QLatin1String("May 2026. In 2025 it was F minor.")));
    EXPECT_EQ(wrappedCardAccessibleText(stats, 3),
              QStringLiteral("Card 4 of 4. The one you keep coming back to, Velvet Sky, 33 memos since March 2026."));
}

TEST_F(WrappedArt, PlainBands)
{
    // Two rows of three pixels: the first pixel is the reference.
    const auto band = [](int shift) {
        // Two rows of three pixels at four bytes each, 24 bytes in all, every one of them 100. The
        // next line shifts byte 21, the second channel of the last pixel in row 1, so a single
        // channel decides the result.
        QByteArray pixels(2 * 3 * 4, char(100));
        pixels[5 * 4 + 1] = char(100 + shift);
        return pixels;
    };
    // The bands are named variables because the calls below take bare pointers into them. A
    // difference of 2 still counts as one colour, 3 does not, whichever way it goes.
    const QByteArray by2 = band(2), by3 = band(3), byMinus3 = band(-3);
    // Rows run from the first number up to, but not including, the second. From 1 to 1 there is
    // nothing to compare and the band is plain; from 0 to 1, in the last case, row 1 with its odd
    // pixel stays outside.
    EXPECT_TRUE(rowsAreOneColour(1, 1, reinterpret_cast<const uchar *>(by3.constData()), 3)) << "an empty band";
    EXPECT_TRUE(rowsAreOneColour(0, 2, reinterpret_cast<const uchar *>(by2.constData()), 3));
    EXPECT_FALSE(rowsAreOneColour(0, 2, reinterpret_cast<const uchar *>(by3.constData()), 3));
    EXPECT_FALSE(rowsAreOneColour(0, 2, reinterpret_cast<const uchar *>(byMinus3.constData()), 3));
    EXPECT_TRUE(rowsAreOneColour(0, 1, reinterpret_cast<const uchar *>(by3.constData()), 3)) << "the odd pixel is outside";
}

TEST_F(WrappedArt, SavedPicturesAreStoryPicturesWithPlainBands)
{
    for (AccentChoice accent : {AccentChoice::blue, AccentChoice::green}) {
        Tint::shared().change(accent, 0);
        // Blue is drawn in the light appearance and green in the dark one, so a picture that
        // followed the appearance would miss the expected grounds on the second turn.
        AppAppearance::shared().apply(accent == AccentChoice::green); // dark makes no difference to a picture
        const QList<QByteArray> pngs = wrappedCardPNGs(exampleStats());
        ASSERT_EQ(pngs.size(), 4);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            // Reads the encoded picture back, so the size and the plain bands are checked on what
            // would be saved and not on the image before encoding.
            const std::optional<WrappedPNGCheck> check = wrappedPNGCheck(pngs[i]);
            ASSERT_TRUE(check);
            EXPECT_EQ(check->size, QSize(1080, 1920));
            EXPECT_TRUE(check->topPlain);
            EXPECT_TRUE(check->bottomPlain);
            QImage image;
            ASSERT_TRUE(image.loadFromData(pngs[i], "PNG"));
            test::savePicture(image, QStringLiteral("wrapped-story-%1-%2.png").arg(i + 1).arg(storedText(accent)));
            EXPECT_TRUE(test::near(image.pixelColor(5, 5), wrappedStoryBackground(i)));
            // The card stands in the middle: a band across it is anything but plain.
            const QImage middle = image.convertToFormat(QImage::Format_RGBA8888).copy(0, 250, 1080, 1330);
            // rowsAreOneColour() is given a width but no line length, so the rows have to lie back
            // to back. Each one is copied as exactly 1080 pixels of four bytes.
            QByteArray packed;
            for (int y = 0; y < middle.height(); ++y)
                packed.append(reinterpret_cast<const char *>(middle.constScanLine(y)), 1080 * 4);
            EXPECT_FALSE(rowsAreOneColour(0, middle.height(), reinterpret_cast<const uchar *>(packed.constData()), 1080));
            // The card's own ground fills much of the framed card.
            EXPECT_GT(test::countNear(image.copy(195, 250, 690, 1228), wrappedCardBackground(i), 4), 150000);
        }
    }
    // The loop ends in the dark appearance, which is shared, so light is put back for whatever
    // runs next.
    AppAppearance::shared().apply(false);
    EXPECT_FALSE(wrappedPNGCheck(QByteArray("<html>not a picture</html>")));
}

TEST_F(WrappedArt, SharedPicturesGoInThePrivateFolderUnderTheirNames)
{
    // Anyone may plant a link under the old fixed name in the shared temporary folder.
    const QString planted = QDir(QDir::tempPath()).filePath(QStringLiteral("Vellory Wrapped 3.png"));
    // The link's target is a file that does not exist. Writing through the link would create it,
    // which is how the test would notice.
    const QString target = QDir(QDir::tempPath()).filePath(QStringLiteral("wrapped-planted-target"));
    // A link left by an interrupted run would make the link call below fail, so it is cleared
    // first.
    QFile::remove(planted);
    QFile::link(target, planted);
    const QString share = wrappedShareURL(3);
    ASSERT_FALSE(share.isEmpty());
    EXPECT_EQ(QFileInfo(share).fileName(), QStringLiteral("Vellory Wrapped 3.png"));
    // Both sides become absolute paths first, so a different spelling of the same folder does not
    // fail the test.
    EXPECT_EQ(QFileInfo(share).absolutePath(), QFileInfo(privateTempRoot()).absoluteFilePath());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(share).absolutePath()).constData(), &info), 0);
    // Only the permission bits are compared: 0700 lets the owner in and nobody else. The next line
    // makes sure that owner is the user running the test.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::getuid());
    // The share path counts cards from 1 and the picture from 0, so 3 and 2 mean the same card.
    ASSERT_TRUE(writeWrappedFileReplacing(share, *wrappedCardPNG(exampleStats(), 2)));
    EXPECT_FALSE(QFileInfo::exists(target)) << "nothing followed the planted link";
    QFile::remove(planted);
    QFile::remove(share);
}

TEST_F(WrappedArt, SavedPictureNamesStayClearOfExistingFiles)
{
    QTemporaryDir dir;
    // Opening for writing creates an empty file, which is all that is needed to occupy a name.
    const auto touch = [&](const QString &name) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    EXPECT_EQ(QFileInfo(wrappedPictureURL(dir.path(), 2)).fileName(), QStringLiteral("Vellory Wrapped 2.png"));
    touch(QStringLiteral("Vellory Wrapped 2.png"));
    // The first free name wins: plain, then (2), then (3). Each card is counted by itself, so card
    // 4 below still gets its plain name.
    EXPECT_EQ(QFileInfo(wrappedPictureURL(dir.path(), 2)).fileName(), QStringLiteral("Vellory Wrapped 2 (2).png"));
    touch(QStringLiteral("Vellory Wrapped 2 (2).png"));
    EXPECT_EQ(QFileInfo(wrappedPictureURL(dir.path(), 2)).fileName(), QStringLiteral("Vellory Wrapped 2 (3).png"));
    EXPECT_EQ(QFileInfo(wrappedPictureURL(dir.path(), 4)).fileName(), QStringLiteral("Vellory Wrapped 4.png"));
    // Even when handed a taken name directly, the writer refuses and returns false, so the
    // free-name search is not the only guard against overwriting.
    EXPECT_FALSE(writeWrappedFileNew(dir.filePath(QStringLiteral("Vellory Wrapped 2.png")), "x")) << "never overwrites";
}

TEST_F(WrappedArt, YearLabels)
{
    // "All time" comes first and the years follow with the newest at the front, whatever order
    // they are given in. With no years it stands alone.
    EXPECT_EQ(wrappedYearLabels({2025, 2026, 2024}), (QStringList{"All time", "2026", "2025", "2024"}));
    EXPECT_EQ(wrappedYearLabels({}), (QStringList{"All time"}));
}

// ---- the sheet over a real app model ---------------------------------------------------

class WrappedSheetTest : public test::DesignTest
{
protected:
    void SetUp() override
    {
        test::DesignTest::SetUp();
        // The data folder and the shared song naming are emptied before anything is written, so
        // songs from an earlier test cannot turn up in this one.
        QDir(dataFolder()).removeRecursively();
        SongNaming::resetSharedForTesting();
        QList<Memo> memos;
        const auto on = [](const QString &id, QDate day) {
            Memo m = memo(id, id, 0, 90);
            // Noon keeps a memo well inside its day, away from the edges of months and years.
            m.date = QDateTime(day, QTime(12, 0));
            return m;
        };
        QStringList porch, blue, loose;
        // 2025: 24 memos (enough for comparison lines in 2026); 2026: 30.
        for (int i = 0; i < 24; ++i) {
            // Two memos in each month of 2025, all in "Porch Light".
            memos << on(QStringLiteral("p25-%1").arg(i), QDate(2025, 1 + i % 12, 3));
            porch << memos.last().id;
        }
        for (int i = 0; i < 30; ++i) {
            // Five memos in each month from January to June 2026. Those whose number divides by
            // three, 10 in all, belong to no song, and the other 20 make up "Blue Tape".
            memos << on(QStringLiteral("b26-%1").arg(i), QDate(2026, 1 + i % 6, 5));
            (i % 3 ? blue : loose) << memos.last().id;
        }
        // The sorting is written before the model is created, so that the songs are in place when
        // the model starts.
        writeState(QStringLiteral("sort.json"), sortOf({song("Porch Light", porch), song("Blue Tape", blue)}, loose));
        app = std::make_unique<AppModel>(clock, Defaults::shared(), library.services(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        app->songs().takeInLibrary(memos);
        app->navigation().setShowingWrapped(true);
        // Both choosers are replaced so that no real panel opens and waits for a person. They hold
        // this fixture, which is why TearDown clears them before anything else.
        WrappedChoosers::shared().folder = [this](QWidget *) { return chosenFolder; };
        WrappedChoosers::shared().share = [this](QWidget *, const QStringList &files) { shared << files; };
    }
    void TearDown() override
    {
        WrappedChoosers::shared() = {};
        // The model goes while the clock, the library and the data folder it was built on still
        // exist.
        app.reset();
        SongNaming::resetSharedForTesting();
        QDir(dataFolder()).removeRecursively();
        AppAppearance::shared().apply(false);
        test::DesignTest::TearDown();
    }
    // Finds a button by accessible name or by its visible text, since some carry only one of them.
    // The first match wins, and null is returned when nothing matches.
    static QAbstractButton *button(QWidget *root, const QString &name)
    {
        for (auto *found : root->findChildren<QAbstractButton *>())
            if (found->accessibleName() == name || found->text() == name)
                return found;
        return nullptr;
    }
    // Joins the spoken text of all four cards with the song, since and comparison lines, so one
    // search shows whether a name appears in any of them.
    QString cardTexts(WrappedCards &cards)
    {
        QStringList texts;
        for (int i = 0; i < 4; ++i)
            texts << wrappedCardAccessibleText(cards.stats(), i);
        texts << cards.stats().songsLine() << cards.stats().sinceLine() << cards.stats().compare.join(' ');
        return texts.join(QStringLiteral(" | "));
    }

    // Declared before the model, which uses its services, and so destroyed after it.
    FakeLibrary library;
    LogCapture log;
    std::unique_ptr<AppModel> app;
    // The folder the replaced chooser returns; empty stands for a cancelled panel.
    std::optional<QString> chosenFolder;
    // One entry for each time the share chooser is called, holding the files it was given.
    QList<QStringList> shared;
};

TEST_F(WrappedSheetTest, ChipsSwitchYearsAndKeepTheCard)
{
    WrappedSheet sheet(*app);
    sheet.show();
    WrappedCards &cards = *sheet.cards();
    ASSERT_TRUE(sheet.yearSwitch());
    // All time takes in both years: 24 and 30 make 54.
    EXPECT_EQ(cards.stats().memos, 54);
    EXPECT_FALSE(cards.stats().year);
    QTest::keyClick(&cards, Qt::Key_Right);
    ASSERT_EQ(cards.index(), 1);
    QTest::mouseClick(button(&sheet, QStringLiteral("2026")), Qt::LeftButton);
    EXPECT_EQ(cards.year(), 2026);
    EXPECT_EQ(cards.stats().memos, 30);
    EXPECT_EQ(cards.index(), 1) << "the card stays";
    // 30 memos in 2026 against 24 in 2025 makes 6 more.
    EXPECT_EQ(cards.stats().compare.value(0), QStringLiteral("6 more memos than 2025."));
    QTest::mouseClick(button(&sheet, QStringLiteral("2025")), Qt::LeftButton);
    EXPECT_EQ(cards.stats().memos, 24);
    // Four empty lines and not an empty list: there is a place for each card even when nothing can
    // be compared.
    EXPECT_EQ(cards.stats().compare, QStringList(4)) << "2024 has too few memos to compare with";
    QTest::mouseClick(button(&sheet, QStringLiteral("All time")), Qt::LeftButton);
    EXPECT_FALSE(cards.year());
    EXPECT_EQ(cards.stats().memos, 54);
}

// A film pages the cards on by stepping the director's counter, and never past the last.
TEST_F(WrappedSheetTest, EachFilmStepMovesOneCardOn)
{
    WrappedSheet sheet(*app);
    sheet.show();
    WrappedCards &cards = *sheet.cards();
    ASSERT_EQ(cards.index(), 0);
    // The director is shared by the process, so each step is taken from its present count and not
    // from zero.
    FilmDirector &director = FilmDirector::shared();
    // The counter goes up four times but the last card is index 3, so the fourth step leaves the
    // card where it is.
    for (int want : {1, 2, 3, 3}) {
        director.setWrappedStep(director.wrappedStep() + 1);
        EXPECT_EQ(cards.index(), want);
    }
    EXPECT_TRUE(cards.cardView()->accessibleName().startsWith(QLatin1String("Card 4 of 4.")));
}

TEST_F(WrappedSheetTest, ArrowsButtonsAndClicksPageWithinTheFourCards)
{
    WrappedSheet sheet(*app);
    sheet.show();
    WrappedCards &cards = *sheet.cards();
    QAbstractButton *previous = button(&sheet, QStringLiteral("Previous card"));
    QAbstractButton *next = button(&sheet, QStringLiteral("Next card"));
    ASSERT_TRUE(previous && next);
    EXPECT_FALSE(previous->isEnabled());
    QTest::keyClick(&cards, Qt::Key_Left);
    EXPECT_EQ(cards.index(), 0);
    // A click on the card itself moves forward, like the next button.
    QTest::mouseClick(cards.cardView(), Qt::LeftButton);
    EXPECT_EQ(cards.index(), 1);
    EXPECT_TRUE(cards.cardView()->accessibleName().startsWith(QLatin1String("Card 2 of 4. Your sound")));
    QTest::mouseClick(next, Qt::LeftButton);
    QTest::keyClick(&cards, Qt::Key_Right);
    EXPECT_EQ(cards.index(), 3);
    EXPECT_FALSE(next->isEnabled());
    // At the last card neither the key nor a click wraps round to the first.
    QTest::keyClick(&cards, Qt::Key_Right);
    QTest::mouseClick(cards.cardView(), Qt::LeftButton);
    EXPECT_EQ(cards.index(), 3);
    // A drag of exactly 50 points moves nothing; 60 back moves one back.
    QWidget *view = cards.cardView();
    // Presses at 120 and moves in two stages before letting go, so the view sees movement and not
    // just a release somewhere else. A positive distance goes to the right, which pages back.
    const auto drag = [&](int dx) {
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(120, 200));
        QTest::mouseMove(view, QPoint(120 + dx / 2, 200));
        QTest::mouseMove(view, QPoint(120 + dx, 200));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(120 + dx, 200));
    };
    // The drag has to be longer than 50 points to count, so exactly 50 leaves the last card in
    // place.
    drag(50);
    EXPECT_EQ(cards.index(), 3);
    drag(60);
    EXPECT_EQ(cards.index(), 2);
    QTest::mouseClick(previous, Qt::LeftButton);
    EXPECT_EQ(cards.index(), 1);
}

TEST_F(WrappedSheetTest, TheHideCheckboxIsWrittenInTheLightFace)
{
    WrappedSheet sheet(*app);
    sheet.show();
    auto *hide = sheet.findChild<BrandCheckbox *>();
    ASSERT_TRUE(hide);
    // Beside the app's usual checkbox of the same title, its words carry less ink.
    BrandCheckbox usual(hide->title(), false);
    usual.resize(usual.sizeHint());
    hide->resize(hide->sizeHint());
    const auto ink = [](QWidget &box) {
        const QImage picture = box.grab().toImage();
        // Leaves out the box itself so that only the words are counted. At scale 1 the words start
        // at column 18, at 1.2 at 22, because 19.2 is rounded up to 20 before the 2 is added.
        const int from = int(std::ceil(16 * interfaceScale())) + 2;
        return test::countNear(picture.copy(from, 0, picture.width() - from, picture.height()), Theme::ink.in(&box), 60);
    };
    // At least five per cent less ink, so a difference of a few edge pixels is not taken for a
    // lighter face.
    EXPECT_LT(ink(*hide), ink(usual) * 0.95);
    EXPECT_LT(hide->sizeHint().width(), usual.sizeHint().width()) << "and it is laid out in that face";
}

TEST_F(WrappedSheetTest, HidingSongNamesLeavesNoNameInAnyText)
{
    // The start year is shared and is read while the sheet is built. It is reset straight after so
    // that later sheets do not open in 2026 as well.
    wrappedStartYear() = 2026;
    WrappedSheet sheet(*app);
    wrappedStartYear().reset();
    sheet.show();
    WrappedCards &cards = *sheet.cards();
    // Both names have to be there before hiding, or their absence afterwards would prove nothing.
    // "Porch Light" has no memo in 2026 and gets in only through the comparison with the year
    // before.
    EXPECT_TRUE(cardTexts(cards).contains(QLatin1String("Blue Tape")));
    EXPECT_TRUE(cardTexts(cards).contains(QLatin1String("Porch Light"))) << "last year's favourite";
    auto *hide = sheet.findChild<BrandCheckbox *>();
    ASSERT_TRUE(hide);
    EXPECT_EQ(hide->title(), QStringLiteral("Hide song names"));
    QTest::mouseClick(hide, Qt::LeftButton);
    EXPECT_TRUE(cards.stats().namesHidden);
    const QString texts = cardTexts(cards);
    EXPECT_FALSE(texts.contains(QLatin1String("Blue Tape"))) << texts.toStdString();
    EXPECT_FALSE(texts.contains(QLatin1String("Porch Light"))) << texts.toStdString();
    // The card view keeps its own accessible name, so it has to be refreshed as well as the
    // numbers behind it.
    EXPECT_FALSE(cards.cardView()->accessibleName().contains(QLatin1String("Blue Tape")));
}

// On the favourite-song card the line types itself out; hiding the song names, or showing them
// again, changes the line, and its typing starts over from nothing.
TEST_F(WrappedSheetTest, TheFavouriteLineTypesAgainWhenHidingNamesChangesIt)
{
    wrappedStartYear() = 2026;
    WrappedSheet sheet(*app);
    wrappedStartYear().reset();
    sheet.show();
    WrappedCards &cards = *sheet.cards();
    // The typed line belongs to the last card, index 3.
    while (cards.index() < 3)
        cards.move(+1);
    WrappedCardView *card = cards.cardView();
    auto *hide = sheet.findChild<BrandCheckbox *>();
    ASSERT_TRUE(hide);
    // Hides first and shows second, so the line is changed in both directions and the second turn
    // starts from the line the first one left.
    for (const bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "names hidden" : "names shown again");
        const int whole = int(wrappedFavouriteLine(cards.stats()).size());
        ASSERT_GT(whole, 0);
        // The old line has to be complete before the click. Caught halfway, a short count
        // afterwards would not show that the typing had started over.
        ASSERT_TRUE(test::eventually([&] { return card->typedCount() == whole; })) << "typed out";
        QTest::mouseClick(hide, Qt::LeftButton);
        ASSERT_EQ(cards.stats().namesHidden, hidden);
        // Measured again after the click, because the line with the name and the one without it
        // can differ in length.
        const int now = int(wrappedFavouriteLine(cards.stats()).size());
        // Read straight after the click, before the event loop has had a turn to type on.
        EXPECT_LT(card->typedCount(), now) << "the new line starts over";
        EXPECT_TRUE(test::eventually([&] { return card->typedCount() == now; })) << "and types out whole";
    }
}

TEST_F(WrappedSheetTest, SaveImagesTwiceGivesEightPicturesAndShareAllFollowsTheLastCard)
{
    QTemporaryDir dir;
    chosenFolder = dir.path();
    WrappedSheet sheet(*app);
    sheet.show();
    QAbstractButton *saveAll = button(&sheet, QStringLiteral("Save images"));
    ASSERT_TRUE(saveAll);
    QTest::mouseClick(saveAll, Qt::LeftButton);
    EXPECT_EQ(app->cornerCards().toast(), QStringLiteral("Saved 4 images."));
    // Both saves give the same words, so the first toast is cleared to show that the second save
    // sets its own.
    app->cornerCards().setToast(std::nullopt);
    QTest::mouseClick(saveAll, Qt::LeftButton);
    EXPECT_EQ(app->cornerCards().toast(), QStringLiteral("Saved 4 images."));
    QStringList names = QDir(dir.path()).entryList(QDir::Files);
    names.sort();
    // The second save adds four pictures and replaces none. A space sorts before a full stop,
    // which puts each "(2)" name ahead of the plain one.
    EXPECT_EQ(names, (QStringList{"Vellory Wrapped 1 (2).png", "Vellory Wrapped 1.png", "Vellory Wrapped 2 (2).png",
                                  "Vellory Wrapped 2.png", "Vellory Wrapped 3 (2).png", "Vellory Wrapped 3.png",
                                  "Vellory Wrapped 4 (2).png", "Vellory Wrapped 4.png"}));
    for (const QString &name : names) {
        const QImage picture(dir.filePath(name));
        EXPECT_EQ(picture.size(), QSize(1080, 1920)) << name.toStdString();
    }

    // Share shows once the current card's picture is ready; "Share all 4" on the last card.
    WrappedCards &cards = *sheet.cards();
    QAbstractButton *share = button(&sheet, QStringLiteral("Share"));
    QAbstractButton *shareAll = button(&sheet, QStringLiteral("Share all 4"));
    // Both buttons exist from the start; what changes with the card is whether they are visible.
    ASSERT_TRUE(share && shareAll);
    QCoreApplication::processEvents(); // the pictures are made once the card has been drawn
    EXPECT_TRUE(share->isVisible());
    EXPECT_FALSE(shareAll->isVisible());
    // Three steps lead from the first card to the last, where "Share all 4" is expected.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&cards, Qt::Key_Right);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shareAll->isVisible());
    QTest::mouseClick(shareAll, Qt::LeftButton);
    // The four pictures go out in one call to the chooser, in card order, and not in four calls.
    ASSERT_EQ(shared.size(), 1);
    EXPECT_EQ(shared[0].size(), 4);
    EXPECT_EQ(QFileInfo(shared[0][3]).fileName(), QStringLiteral("Vellory Wrapped 4.png"));
    EXPECT_EQ(QFileInfo(shared[0][0]).absolutePath(), QFileInfo(privateTempRoot()).absoluteFilePath());
}

TEST_F(WrappedSheetTest, AFolderThatCannotBeWrittenGivesTheLogLineAndTheToast)
{
    QTemporaryDir dir;
    // Neither "gone" nor "away" has been created inside the temporary folder, so there is nowhere
    // to write the pictures.
    chosenFolder = dir.filePath(QStringLiteral("gone/away"));
    WrappedSheet sheet(*app);
    sheet.show();
    QTest::mouseClick(button(&sheet, QStringLiteral("Save images")), Qt::LeftButton);
    EXPECT_EQ(app->cornerCards().toast(), QStringLiteral("Couldn't save all 4 images."));
    int failures = 0;
    // Adds one for each line that contains the text. Each of the four pictures logs its own
    // failure, while the user sees a single toast for them all.
    for (const QString &line : log.lines())
        failures += line.contains(QLatin1String("Wrapped save failed: "));
    EXPECT_EQ(failures, 4);
    // Cancelling the panel does nothing.
    app->cornerCards().setToast(std::nullopt);
    // An empty choice is a cancelled panel. The toast was cleared just before, so finding none
    // shows that cancelling is not reported as a failure.
    chosenFolder.reset();
    QTest::mouseClick(button(&sheet, QStringLiteral("Save images")), Qt::LeftButton);
    EXPECT_FALSE(app->cornerCards().toast());
}

TEST_F(WrappedSheetTest, DoneAndReturnCloseAndEveryActionIsNamedAndReachedByTab)
{
    WrappedSheet sheet(*app);
    sheet.show();
    QStringList reached;
    for (auto *found : sheet.findChildren<QAbstractButton *>()) {
        EXPECT_FALSE(found->accessibleName().isEmpty() && found->text().isEmpty());
        // Takes the focus policy as the sign that Tab stops at a button; no Tab keys are sent.
        if (found->focusPolicy() & Qt::TabFocus)
            reached << (found->accessibleName().isEmpty() ? found->text() : found->accessibleName());
    }
    for (const char *name : {"All time", "2026", "2025", "Previous card", "Next card", "Save", "Save images",
                             "Hide song names", "Done"})
        EXPECT_TRUE(reached.contains(QLatin1String(name))) << name;
    QAbstractButton *done = button(&sheet, QStringLiteral("Done"));
    EXPECT_EQ(done->toolTip(), QStringLiteral("Close this"));
    // Return works with the focus on the cards, not only on "Done". Closing is seen in the
    // navigation flag, since the sheet object itself lives on in this test.
    QTest::keyClick(sheet.cards(), Qt::Key_Return);
    EXPECT_FALSE(app->navigation().showingWrapped());
    // The flag is raised again so that the click on "Done" has something to lower.
    app->navigation().setShowingWrapped(true);
    QTest::mouseClick(done, Qt::LeftButton);
    EXPECT_FALSE(app->navigation().showingWrapped());
}

TEST_F(WrappedSheetTest, ManyYearsScrollWithinTheirWidth)
{
    WrappedYearSwitch few({2020, 2021, 2022}, std::nullopt);
    // Twelve years would need more room than the 500 points allowed, so the width has to stay
    // capped however many there are. The chosen year, 2020, lies in the middle of the row and is
    // kept.
    WrappedYearSwitch many({2015, 2016, 2017, 2018, 2019, 2020, 2021, 2022, 2023, 2024, 2025, 2026}, 2020);
    EXPECT_LE(many.sizeHint().width(), 500);
    EXPECT_GT(few.sizeHint().width(), 0);
    EXPECT_EQ(many.year(), 2020);
}

TEST_F(WrappedSheetTest, Pictures)
{
    // Still pictures: the faces in their final state.
    desktop->setReducedMotion(true);
    for (bool dark : {false, true}) {
        for (double scale : {1.0, 1.2}) {
            // Scale and appearance are set before the sheet is built, so each of the four pictures
            // comes from a new sheet.
            useScale(scale);
            AppAppearance::shared().apply(dark);
            WrappedSheet sheet(*app);
            sheet.show();
            // The card pictures are made in this turn of the event loop, and "Share" shows only
            // once they are ready. The size is adjusted afterwards so that the row has room for
            // it.
            QCoreApplication::processEvents();
            sheet.adjustSize();
            const QImage picture = test::render(&sheet);
            test::savePicture(picture, QStringLiteral("wrapped-sheet-%1-%2.png").arg(dark ? "dark" : "light").arg(scale));
            EXPECT_TRUE(test::near(picture.pixelColor(3, 3), dark ? QColor(0x1B, 0x26, 0x5B) : QColor(0xF5, 0xEE, 0xDD)));
            // The first card on the poster accent, and the chips and buttons around it.
            EXPECT_GT(test::countNear(picture, QColor(0x23, 0x40, 0xFF), 4), 30000);
            EXPECT_GT(picture.height(), 560);
            // However large the interface, the actions stand side by side, none cut.
            QList<QAbstractButton *> actions;
            // Listed from left to right, because the loop below compares each action with the next
            // one.
            for (const char *name : {"Save", "Save images", "Share", "Hide song names", "Done"})
                actions << button(&sheet, QLatin1String(name));
            for (int i = 0; i + 1 < int(actions.size()); ++i) {
                ASSERT_TRUE(actions[i] && actions[i + 1]);
                EXPECT_GE(actions[i]->width(), actions[i]->sizeHint().width()) << actions[i]->text().toStdString();
                // A QRect's right edge is its last column inside, so two buttons that touch still
                // pass and only an overlap fails.
                EXPECT_LE(actions[i]->geometry().right(), actions[i + 1]->geometry().left());
            }
        }
    }
}

} // namespace
} // namespace vellory::testing
