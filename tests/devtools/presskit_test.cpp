// The press kit: its switches, palette and folders, the caption fit and framed pictures,
// the film numbers and report, and films written through fake and real encoders (the real
// one read back with libavformat).
#include "devtools/presskit/kit_film.h"
#include "devtools/presskit/kit_model.h"
#include "devtools/presskit/kit_pictures.h"
#include "model/model_fixture.h"
#include "ui/design/environment/film_director.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace vellory::testing {
namespace {

namespace presskit = Session27Kit;

// kitParts matches part names exactly between commas: " stills" with its leading space switches
// nothing on, "nonsense" and the gap in "clips,,nonsense" are passed over, and "all" switches on
// the four flags together.
TEST(PressKitSwitches, PartNamesAndTheClipFilter)
{
    const struct
    {
        const char *text;
        bool stills, kiosk, clips, wide;
    } parts[] = {
        {"wide", false, false, false, true},
        {"kiosk,stills", true, true, false, false},
        {" stills", false, false, false, false},
        {"", false, false, false, false},
        {"all", true, true, true, true},
        {"clips,,nonsense", false, false, true, false},
    };
    for (const auto &c : parts) {
        const presskit::KitParts p = presskit::kitParts(QString::fromUtf8(c.text));
        // The four flags are compared as one tuple, so a part that was not asked for but came on
        // fails the row just as a missing one does.
        EXPECT_EQ(std::tuple(p.stills, p.kiosk, p.clips, p.wide), std::tuple(c.stills, c.kiosk, c.clips, c.wide)) << c.text;
    }

    const struct
    {
        // An absent value and a stored one are different cases: with nullopt the clip passes,
        // while a stored list has to name the clip's number. "01, 03" lets 01 through but not 03,
        // because the space after the comma stays part of the entry; "01,04" has no space and lets
        // 04 through. "0" does not pass "01_first_sort", though that name begins with it, so an
        // entry has to be the whole number.
        std::optional<QString> stored;
        const char *file;
        bool passes;
    } filters[] = {
        {std::nullopt, "04_help_me_finish", true},
        {QStringLiteral("01, 03"), "01_first_sort", true},
        {QStringLiteral("01, 03"), "03_connections", false},
        {QStringLiteral("01,04"), "04_help_me_finish", true},
        {QStringLiteral("01,04"), "02_inside_a_song", false},
        {QStringLiteral(""), "01_first_sort", false},
        {QStringLiteral("0"), "01_first_sort", false},
    };
    for (const auto &c : filters)
        EXPECT_EQ(presskit::clipPasses(presskit::clipFilter(c.stored), QString::fromUtf8(c.file)), c.passes)
            << c.stored.value_or("(absent)").toStdString() << " " << c.file;
}

TEST(PressKitSwitches, PaletteIsMadeOnceAndFoldersUnderSnapshots)
{
    // Comparing addresses, not colours, shows that both calls hand out the same object. Two equal
    // colours made afresh would pass the value checks below but not this one.
    EXPECT_EQ(&presskit::ink(), &presskit::ink());
    EXPECT_EQ(presskit::ink(), QColor(14, 20, 48));
    EXPECT_EQ(presskit::paper(), QColor(245, 238, 221));
    EXPECT_EQ(presskit::blue(), QColor(35, 64, 255));
    // Just the end of the path is compared, since what stands before Snapshots depends on where
    // the test runs. The next check ties the kiosk folder to kitRoot in the same way, by relation
    // and not by a full path.
    EXPECT_TRUE(presskit::stillsFolder().endsWith("Snapshots/kit/Stills")) << presskit::stillsFolder().toStdString();
    EXPECT_EQ(QFileInfo(presskit::kioskFolder()).dir().path(), presskit::kitRoot());
    EXPECT_EQ(QFileInfo(presskit::clipsFolder()).fileName(), "Clips");
}

TEST(PressKitPictures, CaptionFitStepsDownByTwoAndStopsAt22)
{
    const presskit::CaptionBox box = presskit::stillLayout().caption;
    const struct
    {
        const char *name;
        double fitsFrom; // the largest size whose lines and height fit
        double chosen;
    } cases[] = {
        {"fits at once", 200, 92},
        {"fits at 60", 60, 60},
        {"never fits", 0, 22},
    };
    for (const auto &c : cases) {
        // fitCaptionBy takes its two measures as functions, the widest line and the height for a
        // size, so the stepping is tested without fonts. The height here is the size itself, at
        // most 92, which is well inside the band of 200; the width alone decides these rows.
        const presskit::CaptionFit fit = presskit::fitCaptionBy(
            box, [&](double size) { return size <= c.fitsFrom ? 900.0 : 2000.0; }, [](double size) { return size; });
        EXPECT_EQ(fit.size, c.chosen) << c.name;
    }
    // The height band alone decides too: lines narrow enough, the laid-out caption too tall.
    const presskit::CaptionFit tall = presskit::fitCaptionBy(box, [](double) { return 10.0; }, [](double size) { return size * 3; });
    // The width of 10 fits at each size, so the steps are 92 (276 high) down to 68 (204, still too
    // tall) and then 66.
    EXPECT_EQ(tall.size, 66) << "66 × 3 = 198 is the first height within 200";

    // Real measures: the still's caption fits its box, one line of it is what decides.
    const QString caption = QStringLiteral("Pick up where\nyou left off.");
    // Real text measures depend on the fonts at hand, so from here on the checks are limits and
    // comparisons, not exact sizes.
    const presskit::CaptionFit real = presskit::fitCaption(caption, box);
    EXPECT_GE(real.size, 22);
    EXPECT_LE(presskit::widestCaptionLine(caption, real.size), box.widestLine);
    EXPECT_LE(real.height, box.bandHeight);
    EXPECT_GT(presskit::captionHeight(caption, real.size, box.width), presskit::captionHeight("Pick up", real.size, box.width))
        << "two lines stand taller than one";
    // The stepping relies on this: a smaller size has to give a narrower line, or going down by
    // two would not lead towards a fit.
    EXPECT_LT(presskit::widestCaptionLine(caption, 40), presskit::widestCaptionLine(caption, 80));
}

TEST(PressKitPictures, ShotsCardsAndBackdropLandWhereTheLayoutsSay)
{
    // The layout fixes the left, top and width, and the height follows from the shot's own
    // proportions: 972 × 2040 / 1960 = 1011.67, hence the tolerance.
    const QRectF shot = presskit::shotRect(presskit::stillLayout(), QSize(1960, 2040));
    EXPECT_EQ(shot.topLeft(), QPointF(48, 268));
    EXPECT_EQ(shot.width(), 972);
    EXPECT_NEAR(shot.height(), 1011.7, 0.05);
    EXPECT_EQ(presskit::shotRect(presskit::wrappedStillLayout(), QSize(1080, 1330)).left(), 137);
    // The same rule with a wide shot: 1240 × 1600 / 2560 = 775 exactly.
    EXPECT_EQ(presskit::shotRect(presskit::storePageLayout(), QSize(2560, 1600)), QRectF(180, 190, 1240, 775));

    // The cards start at 86, 576 and 1066. Each is 448 wide, which leaves gaps of 42, and a 100 by
    // 200 picture makes the height twice the width, 896.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(presskit::trioCardRect(k, QSize(100, 200)), QRectF(86 + 490 * k, 190, 448, 896)) << k;

    const QList<QPointF> dots = presskit::backdropDots(1600, 1000, 40);
    // The dots stand at the centres of 40 by 40 cells, row by row or column by column: 1600 / 40 =
    // 40 across and 1000 / 40 = 25 down. The last one is at 20 + 39 × 40 = 1580 and 20 + 24 × 40 =
    // 980.
    EXPECT_EQ(dots.size(), 40 * 25);
    EXPECT_EQ(dots.first(), QPointF(20, 20));
    EXPECT_EQ(dots.last(), QPointF(1580, 980));
    // The first column would stand at x = 20, which is the picture's very edge and counts as
    // outside. The 25 rows alone then give no dots.
    EXPECT_TRUE(presskit::backdropDots(20, 1000, 40).isEmpty()) << "no column within half a spacing";

    QImage backdrop = presskit::kitCanvas(QSize(200, 120));
    QPainter painter(&backdrop);
    EXPECT_EQ(presskit::paintBackdrop(painter, 200, 120, 40), 40);
    // Painting is ended before the pixels are read, so the checks below see the finished backdrop.
    painter.end();
    // The nearest dot centres are at 20 and 60 on both axes, so (40, 40) is as far from a dot as a
    // point between them can be.
    EXPECT_EQ(backdrop.pixelColor(40, 40), presskit::paper()) << "between dots";
    EXPECT_LT(backdrop.pixelColor(20, 20).red(), presskit::paper().red()) << "a dot's centre";
}

TEST(PressKitPictures, AFramedPictureHasItsShadowShotAndCaption)
{
    QImage shot(1960, 2040, QImage::Format_ARGB32_Premultiplied);
    shot.fill(QColor(200, 30, 30));
    const std::optional<QImage> picture = presskit::composeFramedPicture(shot, QStringLiteral("Keep the\ngood bits."), presskit::stillLayout());
    // The picture is an optional, so this has to stop the test before the checks below look inside
    // it.
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), QSize(1080, 1350));
    EXPECT_EQ(picture->devicePixelRatio(), 1);
    // With this shot size the layout puts the shot at x 48 to 1020 and y 268 to about 1280, so
    // (540, 800) is well inside it. The next two points use the same row: 1026 is 6 pixels past
    // the right edge, and 49 is one pixel inside the left edge, where the border covers the shot.
    EXPECT_EQ(picture->pixelColor(540, 800), QColor(200, 30, 30)) << "the shot";
    EXPECT_EQ(picture->pixelColor(48 + 972 + 6, 800), presskit::ink()) << "the hard shadow right of it";
    EXPECT_EQ(picture->pixelColor(48 + 1, 800), presskit::ink()) << "the border";
    int inked = 0;
    for (int x = 30; x < 1050; ++x)
        for (int y = 44; y < 244; y += 4)
            inked += picture->pixelColor(x, y).red() < 100 ? 1 : 0;
    EXPECT_GT(inked, 500) << "the caption is drawn in its band";

    // The card's pixels are left unset because nothing but the sizes is looked at. A card 1500
    // high is refused although it is taller than the 1330 that a crop gives, so the result is an
    // optional and has to be checked before use.
    const QImage card(1080, 1920, QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(presskit::cropCard(card)->size(), QSize(1080, 1330));
    EXPECT_FALSE(presskit::cropCard(QImage(1080, 1500, QImage::Format_ARGB32_Premultiplied)));
}

TEST(PressKitPictures, AFailedWriteLeavesTheEarlierPictureWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("01_home.png");
    QImage one(10, 10, QImage::Format_ARGB32_Premultiplied);
    one.fill(Qt::red);
    ASSERT_TRUE(presskit::writePicture(one, path));
    // The raw bytes of the file are kept, not the decoded picture, so even a rewrite that looks
    // the same would show.
    const QByteArray before = [&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    // Two ways to fail: a picture with nothing in it, and a good picture for a folder that does
    // not exist. writePicture does not create the folder; callers have to make it first.
    EXPECT_FALSE(presskit::writePicture(QImage(), path));
    EXPECT_FALSE(presskit::writePicture(one, dir.filePath("missing/01_home.png")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"01_home.png"}) << "nothing left beside it";
}

TEST(PressKitFilm, FrameNumbersPacingAndReport)
{
    const presskit::KitFilmPlan plan = presskit::kitFilmPlan(2, 1.0, 0);
    // At 30 frames a second, 2 s of scene give 60 frames and a tail of 1 s adds 30. The poster is
    // the middle of the scene, 60 / 2 = 30, and not the middle of all 90, which would be 45 and
    // already inside the fade.
    EXPECT_EQ(plan.sceneFrames, 60);
    EXPECT_EQ(plan.total(), 90);
    EXPECT_EQ(plan.posterFrame(), 30);
    // The tail fades in over the scene's last 15 frames: the opacity is (frame − 44) / 15, so
    // frame 45 has 1/15 and frame 59, the last of the scene, has 1. It stays at 1 through the
    // tail, and without a tail nothing fades in.
    const std::pair<int, double> fades[] = {{44, 0}, {45, 1.0 / 15}, {58, 14.0 / 15}, {59, 1}, {89, 1}};
    for (const auto &[frame, opacity] : fades)
        EXPECT_NEAR(plan.tailOpacity(frame), opacity, 1e-9) << frame;
    EXPECT_EQ(presskit::kitFilmPlan(2, std::nullopt, 0).tailOpacity(59), 0);
    EXPECT_EQ(presskit::kitFilmPlan(9.4, 2.6, 0).total(), 282 + 78);

    const struct
    {
        QVariant stored;
        // A slow of 1 gives a settle of 1/60 s and a budget of 1/30 s, and 3 gives three times
        // both, 0.05 and 0.1. A slow of 0 stands for no usable value and gets the same times as 3,
        // so the two differ in the slow value alone.
        double slow, settle, budget;
    } slows[] = {
        {QVariant(), 0, 0.05, 0.1},
        {QVariant(3), 3, 0.05, 0.1},
        {QVariant(1), 1, 1.0 / 60, 1.0 / 30},
        {QVariant(QStringLiteral("0.5")), 0, 0.05, 0.1},
        {QVariant(QStringLiteral("fast")), 0, 0.05, 0.1},
    };
    for (const auto &c : slows) {
        const double slow = presskit::kitSlowFor(c.stored);
        EXPECT_EQ(slow, c.slow) << c.stored.toString().toStdString();
        EXPECT_NEAR(presskit::kitFilmPlan(1, std::nullopt, slow).settleSeconds, c.settle, 1e-9);
        EXPECT_NEAR(presskit::kitFilmPlan(1, std::nullopt, slow).budgetSeconds, c.budget, 1e-9);
    }

    // The seconds come from the frame count, 90 / 30 = 3.0. A film fails on either ground: 88 of
    // 90 frames fails although the flag is true, and 90 of 90 fails when the flag is false. A
    // failure line leaves out the size and the late count and ends with the error, or with "no
    // error given".
    EXPECT_EQ(presskit::kitFilmReport(90, 90, 2500, 3, presskit::uprightFilm(), true), "90 of 90 frames, 3.0 s, 2 KB, 3 late, 1080 by 1920");
    EXPECT_EQ(presskit::kitFilmReport(88, 90, 2500, 0, presskit::uprightFilm(), true), "FAILED: 88 of 90 frames, no error given");
    EXPECT_EQ(presskit::kitFilmReport(90, 90, 2500, 0, presskit::wideFilm(), false, "disk full"), "FAILED: 90 of 90 frames, disk full");

    EXPECT_EQ(presskit::filmPictureRect(presskit::uprightFilm(), QSize(1960, 2400)), QRectF(30, 300, 1010, 1010.0 * 2400 / 1960));
    const FilmPointerPlace place = presskit::kitPointerPlace(presskit::wideFilm());
    EXPECT_EQ(place.origin, QPointF(180, 96));
    // Exact comparison is sound here because 1560 / 1280 = 1.21875 and 1.25 times that, 1.5234375,
    // have exact binary values.
    EXPECT_EQ(place.scale, 1560.0 / 1280);
    EXPECT_EQ(place.unit, 1.25 * 1560 / 1280);
    const FilmSettings s = presskit::kitFilmSettings(presskit::uprightFilm());
    EXPECT_EQ(std::tuple(s.width, s.height, s.fps, s.bitRate, s.keyFrameInterval(), s.bt709),
              std::tuple(1080, 1920, 30, qint64(9'000'000), 60, true));
}

// An encoder that keeps what it was given, failing from frame `failAt` on with `error`.
class KeptFramesEncoder final : public FilmEncoder
{
public:
    // The list belongs to the test and has to outlive the encoder. The film gets its encoder from
    // makeEncoder and owns it, so the list is what the test can still read when the film has
    // ended.
    KeptFramesEncoder(QList<qint64> *indexes, int failAt, QString error = {})
        : m_indexes(indexes), m_failAt(failAt), m_error(std::move(error))
    {
    }
    std::optional<QString> open(const QString &path, const FilmSettings &) override
    {
        m_path = path;
        QFile file(path);
        // A few real bytes are written so that there is a file on disk for a finished film to keep
        // or a failed one to clear away. An empty optional means the encoder opened; otherwise the
        // text is the reason.
        return file.open(QIODevice::WriteOnly) && file.write("partial") > 0 ? std::nullopt
                                                                             : std::optional<QString>("no write");
    }
    bool append(const QImage &frame, qint64 index) override
    {
        // The refusal comes before the index is noted, so with failAt 40 the list ends up with
        // frames 0 to 39, exactly 40 entries.
        if (index >= m_failAt)
            return false;
        m_indexes->append(index);
        m_size = frame.size();
        return true;
    }
    bool finish() override { return true; }
    // The state is read from the shared list and not from a flag, so a list still full from an
    // earlier film makes a new encoder report failure at once. An empty error is what turns into
    // "no error given" in the report.
    QString failure() const override { return m_indexes->size() >= m_failAt ? m_error : QString(); }
    QSize m_size;

private:
    QList<qint64> *m_indexes;
    int m_failAt;
    QString m_error;
    QString m_path;
};

class PressKitFilmTest : public ModelTest
{
protected:
    // Runs a film to its end on the test's clock. The film waits on that clock and on the event
    // loop, so each turn moves the time on by 5 ms and then lets the waiting work run.
    template <typename T> T drive(QCoro::Task<T> task)
    {
        std::optional<T> result;
        // The task and the result are passed as parameters, not captured, because a coroutine
        // keeps its parameters in its own frame while captures live in the lambda object.
        auto runner = [](QCoro::Task<T> inner, std::optional<T> &out) -> QCoro::Task<void> { out = co_await std::move(inner); };
        auto whole = runner(std::move(task), result);
        // The limit turns a film that never ends into a failed check instead of a hang: 2,000,000
        // turns of 5 ms are 10,000 s of clock time. In that case the caller gets an empty value to
        // compare.
        for (int i = 0; i < 2000000 && !result; ++i) {
            clock.advance(5);
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(result) << "the film ended";
        return result.value_or(T{});
    }
    // A two-second clip with a step at 0.5 s, its set-up and tear-down noted.
    presskit::Clip twoSeconds(QStringList &ran, std::optional<presskit::Tail> tail = std::nullopt)
    {
        presskit::Clip clip;
        clip.file = QStringLiteral("02_test");
        clip.scene.seconds = 2;
        // These functions hold ran by reference, so the list has to live until the film has been
        // driven to its end.
        clip.scene.setUp = [&ran](AppModel &) { ran << "set up"; };
        clip.scene.tearDown = [&ran](AppModel &) { ran << "torn down"; };
        clip.scene.steps = {{0.5, [&ran](AppModel &, FilmDirector &d) {
                                 // The time is written with six significant digits, which is why
                                 // the tests look for texts such as 0.466667 for 14 / 30 and
                                 // 1.96667 for 59 / 30.
                                 ran << QStringLiteral("step at %1").arg(d.now);
                                 d.click();
                             }}};
        clip.tail = tail;
        return clip;
    }
    QImage window(QColor colour)
    {
        QImage picture(1960, 2400, QImage::Format_ARGB32_Premultiplied);
        picture.fill(colour);
        return picture;
    }
    QTemporaryDir dir;
};

TEST_F(PressKitFilmTest, StepsRunBeforeTheirFramesCaptureAndThePosterIsTheMiddle)
{
    AppModel &m = make();
    QStringList ran;
    QList<qint64> indexes;
    presskit::KitFilmParts parts;
    // An empty value is the case where no slow is set, which kitSlowFor turns into 0.
    parts.slow = QVariant();
    // A failAt of 1000 is far past the film's 90 frames, so this encoder refuses none.
    parts.makeEncoder = [&indexes] { return std::make_unique<KeptFramesEncoder>(&indexes, 1000); };
    parts.capture = [&] {
        ran << QStringLiteral("capture %1").arg(FilmDirector::shared().now);
        return window(Qt::white);
    };
    QImage tailPicture(1080, 1920, QImage::Format_ARGB32_Premultiplied);
    tailPicture.fill(Qt::black);
    const QString path = dir.filePath("02_test.mp4");
    const QString report = drive(presskit::recordClip(twoSeconds(ran, presskit::Tail{tailPicture, 1}), presskit::uprightFilm(), m, path, parts));
    // The late count depends on how the run went, so the text before and after it is checked and
    // the number is left open. The size is 0 KB because the fake encoder wrote just a few bytes.
    EXPECT_TRUE(report.startsWith("90 of 90 frames, 3.0 s, 0 KB, ")) << report.toStdString();
    EXPECT_TRUE(report.endsWith(" late, 1080 by 1920")) << report.toStdString();
    EXPECT_EQ(indexes.size(), 90);
    EXPECT_EQ(indexes.last(), 89);
    EXPECT_EQ(ran.first(), "set up");
    EXPECT_EQ(ran.last(), "torn down");
    const qsizetype step = ran.indexOf("step at 0.5");
    // indexOf gives -1 for a step that did not run, and the next check reads the entry before it,
    // so the test has to stop here unless the step was found after another entry.
    ASSERT_GT(step, 0);
    EXPECT_EQ(ran[step - 1], "capture 0.466667") << "frame 14 was captured before the step";
    EXPECT_EQ(ran[step + 1], "capture 0.5") << "frame 15 is captured after it";
    EXPECT_EQ(ran.count("capture 1.96667"), 1) << "tail frames capture nothing";
    // The film holds hovering while it records; a hold left behind would go on after the film.
    EXPECT_FALSE(hoverHolds().filmHold);
    const QImage poster(dir.filePath("02_test.png"));
    ASSERT_EQ(poster.size(), QSize(1080, 1920));
    // The tail picture is black and the window white. Frame 30 lies before the fade that starts at
    // 45, so pure white shows that the poster was taken from the scene's own middle and without
    // any tail mixed in.
    EXPECT_EQ(poster.pixelColor(540, 900), QColor(Qt::white)) << "the middle frame shows the window";
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(path + ".writing"));
}

TEST_F(PressKitFilmTest, AFailingFilmLeavesTheEarlierOneAndTheTearDownRuns)
{
    AppModel &m = make();
    const QString path = dir.filePath("02_test.mp4");
    {
        // The file lives in its own block so that it is closed, and its bytes are on disk, before
        // the film starts.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the earlier film");
    }
    QStringList ran;
    QList<qint64> indexes;
    presskit::KitFilmParts parts;
    parts.slow = QVariant();
    parts.makeEncoder = [&indexes] { return std::make_unique<KeptFramesEncoder>(&indexes, 40); };
    parts.capture = [&] { return window(Qt::white); };
    // Without a tail the film has 60 frames. The encoder takes 0 to 39 and refuses frame 40, so 40
    // were written; the tear-down still has to run so that the app is not left as the scene staged
    // it.
    EXPECT_EQ(drive(presskit::recordClip(twoSeconds(ran), presskit::uprightFilm(), m, path, parts)), "FAILED: 40 of 60 frames, no error given");
    EXPECT_EQ(ran.last(), "torn down");
    // The writer's own words end the line when it has some.
    indexes.clear();
    parts.makeEncoder = [&indexes] { return std::make_unique<KeptFramesEncoder>(&indexes, 40, "No space left on device"); };
    EXPECT_EQ(drive(presskit::recordClip(twoSeconds(ran), presskit::uprightFilm(), m, path, parts)),
              "FAILED: 40 of 60 frames, No space left on device");
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "the earlier film");
    EXPECT_FALSE(QFileInfo::exists(path + ".writing"));

    // An encoder that can't open its file: nothing of the scene runs.
    ran.clear();
    parts.makeEncoder = makeH264FilmEncoder;
    // A failure to open gives the bare reason, without the "FAILED:" count. Neither set-up nor
    // tear-down runs, because there is nothing to undo.
    EXPECT_EQ(drive(presskit::recordClip(twoSeconds(ran), presskit::uprightFilm(), m, dir.filePath("no/such/02_test.mp4"), parts)), "no writer");
    EXPECT_TRUE(ran.isEmpty());
}

TEST_F(PressKitFilmTest, ARealFilmReadsBackAsHighProfileBt709WithTheIndexFirst)
{
    AppModel &m = make();
    QStringList ran;
    presskit::KitFilmParts parts;
    parts.slow = QVariant();
    // No makeEncoder is given here, so the film falls back on its own encoder and the file read
    // below is a real one.
    parts.capture = [&] { return window(QColor(40, 60, 220)); };
    const QString path = dir.filePath("02_test.mp4");
    const QString report = drive(presskit::recordClip(twoSeconds(ran), presskit::uprightFilm(), m, path, parts));
    ASSERT_TRUE(report.startsWith("60 of 60 frames, 2.0 s, ")) << report.toStdString();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GT(bytes.indexOf("mdat"), 0);
    // In an MP4 file moov is the index and mdat holds the frames. With the index first, a player
    // can start before it has the whole file.
    EXPECT_LT(bytes.indexOf("moov"), bytes.indexOf("mdat")) << "the index is at the front";

    AVFormatContext *format = nullptr;
    ASSERT_GE(avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr), 0);
    // The stream information has to be gathered before the average frame rate is read below.
    avformat_find_stream_info(format, nullptr);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    ASSERT_GE(index, 0);
    const AVStream *stream = format->streams[index];
    const AVCodecParameters *par = stream->codecpar;
    EXPECT_EQ(par->codec_id, AV_CODEC_ID_H264);
    EXPECT_EQ(par->profile, FF_PROFILE_H264_HIGH);
    EXPECT_EQ(std::pair(par->width, par->height), std::pair(1080, 1920));
    EXPECT_EQ(av_q2d(stream->avg_frame_rate), 30);
    EXPECT_EQ(par->color_primaries, AVCOL_PRI_BT709);
    EXPECT_EQ(par->color_trc, AVCOL_TRC_BT709);
    EXPECT_EQ(par->color_space, AVCOL_SPC_BT709);
    AVPacket *packet = av_packet_alloc();
    int sinceKey = 0, widestGap = 0, frames = 0;
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index) {
            ++frames;
            // Counts the packets since the last key frame: a key frame sets it to 0 and any other
            // adds 1. A key frame every 60 frames therefore gives a widest gap of 59, which is why
            // the check is below 60.
            sinceKey = packet->flags & AV_PKT_FLAG_KEY ? 0 : sinceKey + 1;
            widestGap = std::max(widestGap, sinceKey);
        }
        // Each read hands over a new reference to the packet's data, which has to be given back
        // before the next read.
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    EXPECT_EQ(frames, 60);
    EXPECT_LT(widestGap, 60) << "a key frame at least every 60";
}

} // namespace
} // namespace vellory::testing
