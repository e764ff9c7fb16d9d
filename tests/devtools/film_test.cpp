// The film: its numbers, scene names, the recorder's file read back with libavformat, the
// recorder's failures, the run over a fake recorder and the live playback's bus signal.
#include "selftest/selftest_home.h"
#include "model/relations/relations_model.h"
#include "model/navigation/navigation_model.h"
#include "devtools/film/film_encoder.h"
#include "devtools/film/film_live.h"
#include "devtools/film/film_recorder.h"
#include "devtools/film/film_run.h"
#include "ui/wrapped/wrapped_cards.h"
#include "ui/wrapped/wrapped_page.h"
#include "fixtures/voice_memos_folder.h"
#include "model/connections/connections_model.h"
#include "model/connections/connections_ui.h"
#include "model/model_fixture.h"
#include "platform/harness_note.h"
#include "ui/design/environment/film_director.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace vellory::testing {
namespace {

// Runs a task on the hand-driven clock until it ends.
template <typename T> T driveFilmTask(ManualClock &clock, QCoro::Task<T> task, qint64 stepMs = 5)
{
    // Stays empty until the task ends, which is what the loop below waits for.
    std::optional<T> result;
    // The wrapper captures nothing and takes all it needs as parameters, since a coroutine keeps
    // its parameters in its own frame but not the captures of its lambda. The reference points at
    // result above, which outlives the loop.
    auto runner = [](QCoro::Task<T> inner, std::optional<T> &out) -> QCoro::Task<void> { out = co_await std::move(inner); };
    auto whole = runner(std::move(task), result);
    // Both calls are needed: advance() fires what waits on the model's clock, and processEvents()
    // delivers what waits in Qt's event loop. At 5 ms a step the limit is 10,000 seconds of clock
    // time, so a stuck task fails instead of hanging.
    for (int i = 0; i < 2000000 && !result; ++i) {
        clock.advance(stepMs);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(result) << "the task ended";
    // A task that did not end has already failed the expectation; the empty value lets the test go
    // on without reading an empty optional.
    return result.value_or(T{});
}

TEST(FilmNumbers, FollowTheSettings)
{
    // The first two columns are the stored settings, where 0 stands for not set. Height is 5/8 of
    // the width, the fade is a third of the frame rate in whole frames, and the key frame interval
    // is twice the rate. At 10 frames a second that gives a fade of 3 and an interval of 20.
    const struct
    {
        qint64 width, fps;
        int filmWidth, filmHeight, frames95, fade, key;
        double budgetMs, settleMs;
    } cases[] = {
        {0, 0, 1600, 1000, 570, 20, 120, 66.667, 20},
        {1600, 60, 1600, 1000, 570, 20, 120, 66.667, 20},
        {2400, 10, 2400, 1500, 95, 3, 20, 400, 220},
        {1280, 2, 1600, 1000, 19, 0, 4, 2000, 1100},
        {2400, 1, 2400, 1500, 9, 0, 2, 4000, 2200},
    };
    for (const auto &c : cases) {
        // The last 0 leaves the slow factor at its default of 4, so a frame's budget is 4 seconds
        // divided by the rate: 4 / 10 is 400 ms. The settle time is a share of that budget, 0.3 in
        // the rows at 60 frames a second (20 of 66.667 ms) and 0.55 in the slower ones (220 of 400
        // ms).
        const FilmSettings s = filmSettingsFor(c.width, c.fps, 0, 0);
        EXPECT_EQ(s.width, c.filmWidth) << c.width;
        EXPECT_EQ(s.height, c.filmHeight) << c.width;
        // Part frames are dropped: 9.5 seconds at 1 frame a second give 9 frames, not 10.
        EXPECT_EQ(s.frameCount(9.5), c.frames95) << c.fps;
        EXPECT_EQ(s.fadeFrames, c.fade) << c.fps;
        EXPECT_EQ(s.keyFrameInterval(), c.key) << c.fps;
        EXPECT_NEAR(s.frameBudgetSeconds() * 1000, c.budgetMs, 0.01) << c.fps;
        EXPECT_NEAR(s.settleSeconds * 1000, c.settleMs, 0.01) << c.fps;
    }
    // The scale is measured from the 1280 wide window, 2400 / 1280 = 1.875, but the pointer's
    // factor from the default film width, 2400 / 1600 = 1.5.
    EXPECT_EQ(filmSettingsFor(2400, 0, 0, 0).scale(), 1.875);
    EXPECT_EQ(filmSettingsFor(2400, 0, 0, 0).pointerFactor(), 1.5);
    // 0.01 seconds at 60 frames a second is 0.6 of a frame. Rounding would give 1, so this pins
    // the cut to whole frames.
    EXPECT_EQ(filmSettingsFor(0, 0, 0, 0).frameCount(0.01), 0);
    EXPECT_EQ(filmSettingsFor(0, 0, 0, 100).settleSeconds, 100 / 60.0 * 0.3);

    // Zero or less means the default rate. A positive rate under 400000 is raised to it, and a
    // higher one passes unchanged.
    const std::pair<qint64, qint64> rates[] = {{0, 1150000}, {-5, 1150000}, {300000, 400000}, {2000000, 2000000}};
    for (const auto &[stored, used] : rates)
        EXPECT_EQ(filmBitRateFor(stored), used) << stored;
    // Zero or less gives the default of 4; a factor between 0 and 1 is raised to 1, so a film is
    // not recorded faster than real time.
    const std::pair<double, double> slows[] = {{0, 4}, {-1, 4}, {0.5, 1}, {2.5, 2.5}};
    for (const auto &[stored, used] : slows)
        EXPECT_EQ(filmSlowFactorFor(stored), used) << stored;
}

TEST(FilmNumbers, SceneNamesAndStepOrder)
{
    // The text is split at commas and nothing more: spaces and capitals stay and empty pieces fall
    // away. The name " wrapped" with its space therefore does not equal the scene name "wrapped".
    const std::pair<const char *, QSet<QString>> cases[] = {
        {"songs,wrapped", {"songs", "wrapped"}},
        {"songs, wrapped", {"songs", " wrapped"}},
        {"Songs", {"Songs"}},
        {",,", {}},
        {"all,sort", {"all", "sort"}},
    };
    for (const auto &[text, names] : cases)
        EXPECT_EQ(filmSceneNames(QString::fromUtf8(text)), names) << text;

    // Each step carries its name, read back from the ordered list without running it.
    struct NamedStep
    {
        QString name;
        // Never called here; it gives the struct the shape that a step's run function takes.
        void operator()(AppModel &, FilmDirector &) const {}
    };
    QList<FilmScene::Step> steps;
    for (const auto &[at, name] : {std::pair{2.0, "b"}, {1.0, "a"}, {2.0, "c"}, {0.0, "first"}})
        steps.append({at, NamedStep{QString::fromUtf8(name)}});
    QStringList ordered;
    // target() finds the stored object only when asked for its exact type, which is how the name
    // can be read back out of the function.
    for (const FilmScene::Step &step : stepsInTimeOrder(steps))
        ordered << step.run.target<NamedStep>()->name;
    // b and c share the time 2.0 and have to keep the order they were listed in, so the sort must
    // be stable.
    EXPECT_EQ(ordered, (QStringList{"first", "a", "b", "c"}));
    EXPECT_EQ(filmStartMessage(9.5, 1.9), "start|9.5|1.9");
    // Seconds are written with one decimal even when whole: 12 becomes 12.0.
    EXPECT_EQ(filmStartMessage(12, 4.5), "start|12.0|4.5");
}

// The picture a capture gives: one colour over the window's doubled size.
QImage filmColour(QColor colour)
{
    QImage picture(2560, 1600, QImage::Format_ARGB32_Premultiplied);
    picture.fill(colour);
    return picture;
}

// Left at its defaults, with no codec and no frames, when the file cannot be opened.
struct DecodedFilm
{
    QString codec;
    int width = 0, height = 0, frames = 0;
    QList<QColor> middles; // the centre pixel of each decoded frame
};

DecodedFilm decodeFilm(const QString &path)
{
    DecodedFilm out;
    AVFormatContext *format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return out;
    // Reads ahead in the file to fill in the stream's parameters; the size and pixel format are
    // used below to set up the decoder and the conversion.
    avformat_find_stream_info(format, nullptr);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodecParameters *par = format->streams[index]->codecpar;
    out.codec = QString::fromUtf8(avcodec_get_name(par->codec_id));
    out.width = par->width;
    out.height = par->height;
    const AVCodec *codec = avcodec_find_decoder(par->codec_id);
    AVCodecContext *ctx = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(ctx, par);
    avcodec_open2(ctx, codec, nullptr);
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    // Source and target have the same size, so only the pixel layout changes, to the byte order
    // that QImage's RGB888 format holds.
    SwsContext *toRgb = sws_getContext(par->width, par->height, AVPixelFormat(par->format), par->width, par->height,
                                       AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    const auto take = [&] {
        // One packet may give no frame or several, so the decoder is drained each time. A negative
        // answer ends the loop, whether it wants more input or is finished.
        while (avcodec_receive_frame(ctx, frame) >= 0) {
            QImage rgb(par->width, par->height, QImage::Format_RGB888);
            uint8_t *planes[1] = {rgb.bits()};
            // QImage pads its rows to a multiple of 4 bytes, so the stride is asked for and not
            // taken as three times the width.
            const int strides[1] = {int(rgb.bytesPerLine())};
            sws_scale(toRgb, frame->data, frame->linesize, 0, par->height, planes, strides);
            out.middles << rgb.pixelColor(par->width / 2, par->height / 2);
            ++out.frames;
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(ctx, packet) >= 0)
            take();
        // Each packet read holds a reference that must be dropped before the next read, also for
        // packets of other streams.
        av_packet_unref(packet);
    }
    // An empty packet tells the decoder that the input is over. It may still hold back frames, and
    // without this flush the film could come out short of its last ones.
    avcodec_send_packet(ctx, nullptr);
    take();
    sws_freeContext(toRgb);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    // par points into this context, so the input is closed only after its last use.
    avformat_close_input(&format);
    return out;
}

// Compares channel by channel with some room, because H.264 is lossy and a flat colour does not
// come back exactly. For a red of 220, 208 still passes and 207 does not.
bool near(const QColor &a, const QColor &b, int by = 12)
{
    return std::abs(a.red() - b.red()) <= by && std::abs(a.green() - b.green()) <= by && std::abs(a.blue() - b.blue()) <= by;
}

// An encoder that takes `fine` frames, then fails.
class FailingFilmEncoder final : public FilmEncoder
{
public:
    // The counter belongs to the test, since the encoder itself is handed over to the recorder.
    explicit FailingFilmEncoder(int fine, int *taken) : m_fine(fine), m_taken(taken) {}
    std::optional<QString> open(const QString &, const FilmSettings &) override { return std::nullopt; }
    // Counts first and compares after, so the refused call is counted too: with 3 fine frames the
    // fourth call sets the counter to 4 and returns false.
    bool append(const QImage &, qint64) override { return ++*m_taken <= m_fine; }
    bool finish() override { return true; }
    QString failure() const override { return {}; }

private:
    int m_fine;
    int *m_taken;
};

class FilmRecorderTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // At 10 frames a second and a slow factor of 1 each frame has 100 ms, and the one second
        // scene has 10 frames. The tests' numbers rest on these two settings.
        Defaults::shared().setValue(QStringLiteral("devFilmFps"), 10);
        Defaults::shared().setValue(QStringLiteral("devFilmSlow"), 1);
        QDir().mkpath(folder.path());
    }
    // The scene's functions keep a reference to ran, so the list must outlive the scene. Each part
    // writes its name there, which shows both what ran and in what order.
    FilmScene oneSecond(QStringList &ran)
    {
        FilmScene scene{QStringLiteral("test"), QStringLiteral("film_test"), 1.0, 0.5};
        scene.setUp = [&ran](AppModel &) { ran << "set up"; };
        scene.tearDown = [&ran](AppModel &) { ran << "torn down"; };
        scene.steps = {{0.0, [&ran](AppModel &, FilmDirector &d) {
                            ran << "step at 0";
                            d.pointerShows = false;
                        }}};
        return scene;
    }
    QTemporaryDir folder;
};

TEST_F(FilmRecorderTest, TenFramesReadBackAsAnH264FilmThatEndsOnItsFirstPicture)
{
    AppModel &m = make();
    QStringList ran;
    // Counts the capture calls, so that only the first picture is red.
    int captures = 0;
    FilmRecorderParts parts;
    parts.folder = folder.path();
    // The first picture red, the rest blue: the closing fade brings the red back.
    parts.capture = [&captures] { return filmColour(captures++ == 0 ? QColor(220, 40, 40) : QColor(40, 60, 220)); };
    const QString text = driveFilmTask(clock, recordFilmScene(oneSecond(ran), m, parts));
    EXPECT_TRUE(text.startsWith("10 of 10 frames, 1.0 s, ")) << text.toStdString();
    // Only the driver moves the clock, so real time spent on capturing and encoding does not
    // count. What is left is the settle time, 0.55 of the 100 ms budget, which makes 55 ms and
    // leaves no frame over its budget.
    EXPECT_TRUE(text.endsWith(" KB, 10 frames a second, slowest frame 55 ms at 1x slow (0 frames took longer than their 100 ms)"))
        << text.toStdString();
    EXPECT_EQ(ran, (QStringList{"set up", "step at 0", "torn down"}));
    // The hold on hovering has to be released once the film is over; the failure test below checks
    // the same.
    EXPECT_FALSE(hoverHolds().filmHold);

    QFile file(folder.filePath("film_test.mp4"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GT(bytes.indexOf("mdat"), 0);
    // In an MP4 file moov holds the index and mdat the pictures. With the index first, a player
    // can start before it has the whole file.
    EXPECT_LT(bytes.indexOf("moov"), bytes.indexOf("mdat")) << "the index is at the front";

    const DecodedFilm film = decodeFilm(file.fileName());
    EXPECT_EQ(film.codec, "h264");
    EXPECT_EQ(film.width, 1600);
    EXPECT_EQ(film.height, 1000);
    // Stops here on a wrong count, because the lines below index into the decoded frames.
    ASSERT_EQ(film.frames, 10);
    EXPECT_TRUE(near(film.middles.first(), QColor(220, 40, 40)));
    // The fade is 3 frames long at this rate, so frame 5 of 0 to 9 lies before it and must still
    // be plain blue.
    EXPECT_TRUE(near(film.middles[5], QColor(40, 60, 220)));
    EXPECT_TRUE(near(film.middles.last(), film.middles.first())) << "the film loops without a seam";

    const QImage poster(folder.filePath("film_test.png"));
    // The poster has the film's size, not the 2560 by 1600 of the capture.
    EXPECT_EQ(poster.size(), QSize(1600, 1000));
}

// The real encoder says why a picture did not go in, and says nothing while all goes well.
TEST(FilmEncoderFailure, ThePictureTheFilmCannotTakeIsNamed)
{
    QTemporaryDir folder;
    FilmSettings s;
    s.width = 64;
    s.height = 48;
    s.fps = 10;
    std::unique_ptr<FilmEncoder> encoder = makeH264FilmEncoder();
    // open() answers with the reason for a failure, so nullopt means that it worked, unlike
    // append() and finish(), which return true for success.
    ASSERT_EQ(encoder->open(folder.filePath("f.mp4"), s), std::nullopt);
    QImage fits(64, 48, QImage::Format_ARGB32_Premultiplied);
    fits.fill(Qt::white);
    EXPECT_TRUE(encoder->append(fits, 0));
    EXPECT_EQ(encoder->failure(), "");
    // Half the film's size each way. Such a picture is refused and not scaled to fit.
    EXPECT_FALSE(encoder->append(fits.scaled(32, 24), 1));
    EXPECT_EQ(encoder->failure(), "a 32 by 24 picture for a 64 by 48 film");
    // After a refused picture finish() must report failure as well, and it must not replace the
    // words that tell what went wrong first.
    EXPECT_FALSE(encoder->finish());
    EXPECT_EQ(encoder->failure(), "a 32 by 24 picture for a 64 by 48 film") << "the first failure's words stay";
}

TEST_F(FilmRecorderTest, AFailingEncoderEndsTheFilmAndTheTearDownRuns)
{
    AppModel &m = make();
    QStringList ran;
    int taken = 0;
    FilmRecorderParts parts;
    parts.folder = folder.path();
    parts.capture = [] { return filmColour(Qt::white); };
    // Three pictures go in and the fourth is refused, well before the scene's 10 frames are done.
    parts.makeEncoder = [&taken] { return std::make_unique<FailingFilmEncoder>(3, &taken); };
    EXPECT_EQ(driveFilmTask(clock, recordFilmScene(oneSecond(ran), m, parts)), "write failed");
    EXPECT_EQ(taken, 4) << "nothing more goes in after the first failure";
    // The tear-down has to run on this path too, or the app would be left as the scene set it up.
    EXPECT_EQ(ran.last(), "torn down");
    EXPECT_FALSE(hoverHolds().filmHold);
}

// Keeps the settings the recorder opened it with; takes every picture.
class SettingsKeepingEncoder final : public FilmEncoder
{
public:
    // The recorder owns the encoder, so the settings are written to a variable of the test, where
    // they can be read afterwards.
    explicit SettingsKeepingEncoder(std::optional<FilmSettings> *opened) : m_opened(opened) {}
    std::optional<QString> open(const QString &, const FilmSettings &s) override
    {
        *m_opened = s;
        return std::nullopt;
    }
    bool append(const QImage &, qint64) override { return true; }
    bool finish() override { return true; }
    QString failure() const override { return {}; }

private:
    std::optional<FilmSettings> *m_opened;
};

TEST_F(FilmRecorderTest, TheSizeAndBitRateSwitchesReachTheFilmsWriter)
{
    AppModel &m = make();
    QStringList ran;
    FilmRecorderParts parts;
    parts.folder = folder.path();
    parts.capture = [] { return filmColour(Qt::white); };
    const struct
    {
        // An invalid variant means that the switch is not set at all, which is different from a
        // stored number.
        QVariant width, bitRate;
        int filmWidth, filmHeight;
        qint64 rate;
    } cases[] = {
        {QVariant(), QVariant(), 1600, 1000, 1150000},
        {2400, 300000, 2400, 1500, 400000},
        {1280, 2000000, 1600, 1000, 2000000},
    };
    for (const auto &c : cases) {
        for (const auto &[key, value] : {std::pair{QStringLiteral("devFilmWidth"), c.width},
                                         std::pair{QStringLiteral("devFilmBitRate"), c.bitRate}}) {
            // A value from the turn before would still be stored, so an unset switch has to be
            // removed and not just skipped.
            if (value.isValid())
                Defaults::shared().setValue(key, value);
            else
                Defaults::shared().remove(key);
        }
        // A fresh optional for each turn, so settings from an earlier one cannot pass the check.
        // The encoder factory below refers to it and is therefore replaced in each turn as well.
        std::optional<FilmSettings> opened;
        parts.makeEncoder = [&opened] { return std::make_unique<SettingsKeepingEncoder>(&opened); };
        driveFilmTask(clock, recordFilmScene(oneSecond(ran), m, parts));
        ASSERT_TRUE(opened) << c.filmWidth;
        EXPECT_EQ(opened->width, c.filmWidth);
        EXPECT_EQ(opened->height, c.filmHeight);
        // The stored 300000 arrives as 400000, which shows that the lower limit is applied on the
        // way from the switch to the encoder.
        EXPECT_EQ(opened->bitRate, c.rate);
        EXPECT_EQ(opened->fps, 10);
        EXPECT_EQ(opened->slow, 1);
    }
    Defaults::shared().remove(QStringLiteral("devFilmWidth"));
    Defaults::shared().remove(QStringLiteral("devFilmBitRate"));
}

TEST_F(FilmRecorderTest, SetUpFailuresAndMissingPictures)
{
    AppModel &m = make();
    QStringList ran;
    FilmRecorderParts parts;
    // The folder does not exist, so the writer cannot open its file. That has to be found before
    // the scene is set up, as then there is nothing to tear down.
    parts.folder = folder.filePath("no/such/folder");
    parts.capture = [] { return filmColour(Qt::white); };
    EXPECT_EQ(driveFilmTask(clock, recordFilmScene(oneSecond(ran), m, parts)), "no write");
    EXPECT_TRUE(ran.isEmpty()) << "nothing of the scene ran";

    // No main window: every capture is empty, the steps still run on the film clock.
    parts.folder = folder.path();
    parts.capture = [] { return QImage(); };
    const QString text = driveFilmTask(clock, recordFilmScene(oneSecond(ran), m, parts));
    EXPECT_TRUE(text.startsWith("0 of 10 frames")) << text.toStdString();
    // The list was still empty after the failed attempt, so these three entries all come from this
    // recording. An empty picture costs a frame but stops neither the steps nor the tear-down.
    EXPECT_EQ(ran, (QStringList{"set up", "step at 0", "torn down"}));
}

// The film run over stand-ins for the two players.
class FilmRunTest : public ModelTest
{
protected:
    // Both players write to the same list, so it shows the order across the two, while their
    // different answers show in the notes which one was used. The list must outlive the run.
    FilmRunParts fakePlayers(QStringList &played)
    {
        FilmRunParts parts;
        // Answers yes at once, so the run goes straight on to its scenes.
        parts.waitForListen = [](AppModel &) -> QCoro::Task<bool> { co_return true; };
        parts.record = [&played](FilmScene scene, AppModel &) -> QCoro::Task<QString> {
            played << scene.name;
            co_return QStringLiteral("recorded");
        };
        parts.playLive = [&played](FilmScene scene, AppModel &) -> QCoro::Task<QString> {
            played << scene.name;
            co_return QStringLiteral("live");
        };
        parts.resize = [](double, double) {};
        parts.quit = [] { ADD_FAILURE() << "the plain build never quits"; };
        return parts;
    }
    QStringList noteTexts() const
    {
        QFile file(harnessNotesPath());
        QStringList out;
        if (!file.open(QIODevice::ReadOnly))
            return out;
        // Drops the first word of each line and keeps the text after the first space, so the
        // comparison does not depend on what stands in front of a note.
        for (const QString &line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
            out << line.section(' ', 1);
        return out;
    }
    bool ended = false;
};

TEST_F(FilmRunTest, PlaysTheNamedScenesInListOrderAndPutsTheSettingsBack)
{
    AppModel &m = make({memo("a", "Porch Light")}, sortOf({song("Porch Light", {"a"})}));
    Defaults::shared().setValue(QStringLiteral("devShotsQuit"), true);
    Defaults::shared().setValue(QStringLiteral("messyBannerHiddenUntil"), 12.5);
    const struct
    {
        const char *names;
        QStringList played;
    } cases[] = {
        {"wrapped,songs", {"songs", "wrapped"}},
        {"all,sort", {"sort", "songs", "connections", "wrapped"}},
        {"Songs,,", {}},
    };
    for (const auto &c : cases) {
        // The notes of the case before would otherwise be counted with this one's.
        QFile::remove(harnessNotesPath());
        QStringList played;
        bool done = false;
        // A captureless coroutine again: the lambda object is gone after this statement, so the
        // model, names, parts and flag are passed as parameters.
        auto run = [](AppModel &app, QSet<QString> names, FilmRunParts parts, bool &flag) -> QCoro::Task<void> {
            co_await filmRun(app, names, parts);
            flag = true;
        }(m, filmSceneNames(QString::fromUtf8(c.names)), fakePlayers(played), done);
        for (int i = 0; i < 400 && !done; ++i)
            clock.advance(50);
        ASSERT_TRUE(done) << c.names;
        EXPECT_EQ(played, c.played) << c.names;
        QStringList expected;
        for (const QString &name : c.played)
            expected << QStringLiteral("Film %1: %2").arg(name, name == "wrapped" ? "live" : "recorded");
        expected << "Dev film done";
        EXPECT_EQ(noteTexts(), expected) << c.names;
        EXPECT_EQ(Defaults::shared().stringValue("appearance"), "light");
        // The value stored before the loop has to be there after each case, including the last, in
        // which no scene plays.
        EXPECT_EQ(Defaults::shared().doubleValue("messyBannerHiddenUntil"), 12.5);
        EXPECT_FALSE(Defaults::shared().boolValue("connectionsNudged"));
        EXPECT_TRUE(Defaults::shared().boolValue("connectionsBannerHidden"));
        EXPECT_TRUE(Defaults::shared().boolValue("soundsIntroSeen"));
    }
}

TEST_F(FilmRunTest, TheWrappedSceneOpensOnTheFirstCardOfAllTime)
{
    AppModel &m = make({memo("a", "Porch Light")}, sortOf({song("Porch Light", {"a"})}));
    // What a shot of the year in review may have left set.
    wrappedStartCard() = 2;
    wrappedStartYear() = 2025;
    const QList<FilmScene> scenes = filmScenes(m);
    // Stops here on a wrong count, since the scene is then taken by its index.
    ASSERT_EQ(scenes.size(), 4);
    ASSERT_EQ(scenes[3].name, QStringLiteral("wrapped"));
    scenes[3].setUp(m);
    // Both calls return references to shared values, so the set-up has to overwrite what was left
    // there. An empty year stands for all time.
    EXPECT_EQ(wrappedStartCard(), 0);
    EXPECT_EQ(wrappedStartYear(), std::nullopt);
}

TEST_F(FilmRunTest, TheConnectionsSceneTakesBackOnlyItsOwnLink)
{
    // Offers the loose memo l1 to the song Velvet. The id is built from the kind and both ends.
    const auto joinCard = [] {
        Connection c;
        c.kind = Connection::memoToSong;
        c.memoA = "l1";
        c.memoB = "b1";
        c.songB = songID("Velvet");
        c.score = 0.9;
        c.id = Connection::makeID(c.kind, "l1", Connection::songKey(songID("Velvet")));
        return c;
    };
    const auto songsCard = [] {
        Connection c;
        c.kind = Connection::songToSong;
        c.memoA = "w1";
        c.memoB = "b1";
        c.songA = songID("Walk");
        c.songB = songID("Velvet");
        c.score = 0.9;
        c.id = Connection::makeID(c.kind, Connection::songKey(songID("Walk")), Connection::songKey(songID("Velvet")));
        return c;
    };
    AppModel &m = make({memo("b1", "Velvet", 1), memo("w1", "Walk", 2), memo("l1", "Loose one", 3), memo("l2", "Loose two", 4)},
                       sortOf({song("Velvet", {"b1"}), song("Walk", {"w1"})}, {"l1", "l2"}));
    // A copy: changes reach the model only through setConnectionsFile(). The same copy serves
    // below as the expected content after the scene.
    ConnectionsFile file = m.relations().connectionsFile();
    file.connections = {joinCard(), songsCard()};
    m.relations().setConnectionsFile(file);
    ASSERT_EQ(m.relations().connections().shownConnections().size(), 2);
    // Plays the scene without a recorder or clock: set-up, the steps in time order one right after
    // another, then the tear-down.
    const auto playScene = [&m] {
        FilmScene scene = filmScenes(m)[2];
        EXPECT_EQ(scene.name, "connections");
        scene.setUp(m);
        for (const FilmScene::Step &step : stepsInTimeOrder(scene.steps))
            step.run(m, FilmDirector::shared());
        scene.tearDown(m);
    };
    // The link of the film is taken back by its own token.
    const SortState before = m.songs().state();
    playScene();
    // The sort state equals the one from before, so a link made by the scene is gone again. Its
    // card is back in the connections file too, and no toast action is left that could be pressed
    // later.
    EXPECT_EQ(m.songs().state(), before);
    EXPECT_EQ(m.relations().connectionsFile().connections, file.connections);
    EXPECT_FALSE(m.connectionsUI().toastAction());

    // With nothing to link the film makes no change, and the user's own change stays.
    file.connections.clear();
    m.relations().setConnectionsFile(file);
    m.songs().moveMemos({"l1", "l2"}, songID("Walk"));
    // Now all four memos are in Walk. No loose memo and no second song remain, so the scene can
    // find nothing to link.
    m.songs().moveMemos({"b1"}, songID("Walk"));
    const SortState users = m.songs().state();
    ASSERT_TRUE(m.relations().connections().shownConnections().isEmpty());
    playScene();
    EXPECT_TRUE(m.relations().connections().shownConnections().isEmpty()) << "one song and no loose memo: no examples";
    // If the tear-down took back the latest change, whoever made it, b1 would return to Velvet
    // here.
    EXPECT_EQ(m.songs().state(), users);
}

// Collects the film signal's texts on one bus connection.
class FilmSignalCatcher : public QObject
{
    Q_OBJECT
public:
    QStringList texts;
    // The connection finds this slot by its text signature, which needs the moc code included at
    // the end of the file.
    Q_SLOT void take(const QString &text) { texts << text; }
};

// The live playback's two messages on a session bus of its own.
TEST(FilmLive, AnnouncesReadyAndStartOnTheSessionBus)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty())
        GTEST_SKIP() << "no dbus-run-session here";
    QProcess session;
    // The shell prints the new bus's address as its first line, and sleep then keeps the bus
    // alive, because dbus-run-session ends it together with its command.
    session.start(QStringLiteral("dbus-run-session"), {"--", "sh", "-c", "echo \"$DBUS_SESSION_BUS_ADDRESS\"; exec sleep 30"});
    ASSERT_TRUE(session.waitForReadyRead(10000));
    const QString address = QString::fromUtf8(session.readLine()).trimmed();
    {
        // Two named connections to the private bus, so the messages really cross it and the user's
        // own session bus is not touched.
        QDBusConnection sender = QDBusConnection::connectToBus(address, QStringLiteral("film-sender"));
        QDBusConnection listener = QDBusConnection::connectToBus(address, QStringLiteral("film-listener"));
        ASSERT_TRUE(sender.isConnected() && listener.isConnected()) << address.toStdString();
        FilmSignalCatcher catcher;
        // Connected before anything is posted, since a bus does not store signals for late
        // listeners. The empty service name accepts any sender.
        ASSERT_TRUE(listener.connect(QString(), filmMessagePath(), filmMessageInterface(), filmMessageMember(), &catcher,
                                     SLOT(take(QString))));
        postFilmMessage(QStringLiteral("ready|film_4_wrapped"), sender);
        postFilmMessage(filmStartMessage(9.5, 1.9), sender);
        // Stops as soon as both texts are in; if they do not come, the loop runs out and the
        // comparison below fails.
        for (int i = 0; i < 200 && catcher.texts.size() < 2; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        EXPECT_EQ(catcher.texts, (QStringList{"ready|film_4_wrapped", "start|9.5|1.9"}));
    }
    // Qt keeps named connections open until they are closed by name. The block above has ended by
    // then, so its connection objects are already gone.
    QDBusConnection::disconnectFromBus(QStringLiteral("film-sender"));
    QDBusConnection::disconnectFromBus(QStringLiteral("film-listener"));
    session.kill();
    session.waitForFinished();
}

TEST_F(ModelTest, FilmLiveSendsTheMessagesItPlays)
{
    AppModel &m = make();
    QStringList posted;
    FilmLiveParts parts;
    // Takes the place of the bus, so this test needs no session bus.
    parts.post = [&posted](const QString &text) { posted << text; };
    QList<QSizeF> sizes;
    parts.resize = [&sizes](double w, double h) { sizes << QSizeF(w, h); };
    FilmScene scene = filmScenes(m)[3];
    QList<qint64> stepTimes;
    const qint64 start = clock.elapsedMs();
    // Far beyond the scene's 9.5 seconds, to show that playback waits for late steps before it
    // ends.
    scene.steps.append({20.0, [&](AppModel &, FilmDirector &) { stepTimes << clock.elapsedMs() - start; }});
    const QString text = driveFilmTask(clock, playFilmSceneLive(scene, m, parts));
    EXPECT_EQ(text, "played in real time for the recorder outside, 9.5 s, window 1024 by 640");
    EXPECT_EQ(posted, (QStringList{"ready|film_4_wrapped", "start|9.5|1.9"}));
    // The window shrinks for the playback and is set to 1280 by 800 afterwards.
    EXPECT_EQ(sizes, (QList<QSizeF>{{1024, 640}, {1280, 800}}));
    // The scene's time zero lies 5.5 seconds after the call, so the step at 20 seconds runs at
    // 25,500 ms.
    EXPECT_EQ(stepTimes, QList<qint64>{5500 + 20000}) << "a step after the scene's end still runs at its time";
    EXPECT_FALSE(m.navigation().showingWrapped());
    EXPECT_FALSE(hoverHolds().filmHold);
}

// The self-check executable films the sort scene at 10 frames a second over a small test
// library and quits: 95 frames of H.264 and the poster beside them.
TEST(SelftestFilm, TheSortSceneIsFilmedWithItsPoster)
{
    fixtures::VoiceMemosFolder folder;
    vellory::testing::addPorchLightTakes(folder, 2, 1, 40);
    ASSERT_TRUE(folder.build()) << folder.error().toStdString();
    vellory::testing::SelftestHome selftest;
    const QTemporaryDir &home = selftest.home;
    const QProcessEnvironment &env = selftest.env;
    QProcess app;
    app.setProcessEnvironment(env);
    // A hung app is killed after 200 seconds. The wait below allows 210, so the kill comes first
    // and shows up as an exit code other than 0.
    app.start(QStringLiteral("timeout"), {"-s", "KILL", "200", QStringLiteral(VELLORY_SELFTEST_EXE), "-devTools", "YES",
                                          "-devFilm", "sort", "-devFilmFps", "10", "-devSayYes", "YES", "-devShotsQuit",
                                          "YES", "-devLibrary", folder.path()});
    ASSERT_TRUE(app.waitForStarted(10000));
    ASSERT_TRUE(app.waitForFinished(210 * 1000));
    const QByteArray said = app.readAllStandardError();
    EXPECT_EQ(app.exitCode(), 0) << said.right(3000).toStdString();
    // The number is the scene's place in the list, counted from 1: sort is film_1 as wrapped is
    // film_4.
    const QString film = home.filePath("xdg_data_home/Vellory-selftest/Film/film_1_sort");
    const DecodedFilm decoded = decodeFilm(film + ".mp4");
    EXPECT_EQ(decoded.codec, "h264");
    EXPECT_EQ(QSize(decoded.width, decoded.height), QSize(1600, 1000));
    // 9.5 seconds at 10 frames a second.
    EXPECT_EQ(decoded.frames, 95);
    // An image that is missing or cannot be read loads as null.
    EXPECT_FALSE(QImage(film + ".png").isNull()) << "the poster";
    EXPECT_TRUE(said.contains("Dev film done")) << said.right(3000).toStdString();
}

} // namespace
} // namespace vellory::testing

#include "film_test.moc"
