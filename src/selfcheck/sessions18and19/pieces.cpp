/*
 * Draws single parts of the interface as PNG pictures into a folder of their own and notes the
 * name and pixel size of those drawn. drawPieces first picks a song and memos to show, then makes
 * the pictures along three paths: plain widgets are pictured without being shown, the song card
 * and the memo row stand in a real window for a moment, and the year card is painted straight onto
 * an image. The paths share savePicture and the growing list of lines, which becomes the note at
 * the end. Widgets are built without a parent and handed to a render function, which also destroys
 * them.
 */
#include "selfcheck/sessions18and19/pieces.h"

#include "app/connections_pages.h"
#include "devtools/window_picture.h"
#include "model/app_model.h"
#include "model/app_model_wrapped.h"
#include "model/relations/relations_model.h"
#include "model/takes/takes_model.h"
#include "model/wrapped/wrapped_stats.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "songs/songs_model.h"
#include "ui/building/building_parts.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/environment/environment.h"
#include "ui/design/tokens/accent_choice.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/home/compact_memo_row.h"
#include "ui/songs/song_card.h"
#include "ui/wrapped/wrapped_art.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace vellory::Session19Tests {
namespace {

// Pixels per point in the pictures: the 360 by 640 year card becomes 720 by 1280 pixels.
constexpr double kPieceScale = 2.0;
const QColor kPieceNavy(0x0E, 0x14, 0x30);

// Follows the interface scale, so at a scale of 1.25 a radius of 14 becomes 17.5.
double pieceScaled(double points) { return points * InterfaceScale::shared().value(); }

// The pieces' own stand-alone shell: a piece stands in a window of its own, on no page of the
// app, so its views get none of the shell's drop targets, key guards, menus or wording. Dates
// read as a view with nothing from the shell shows them; there are no lengths, tour or cards.
class PieceShell final : public SongViewHost, public HomeHost
{
public:
    QString dayRange(const QDateTime &from, const QDateTime &to) const override
    {
        return from.date().toString() + QStringLiteral(" to ") + to.date().toString();
    }
    void takeDrops(QWidget *, const QUuid &, double) override {}
    bool inputBlocked() const override { return false; }
    bool typing() const override { return false; }

    QString dayText(const QDateTime &date) const override { return date.toString(QStringLiteral("d MMM")); }
    QString clockText(std::optional<double>) const override { return {}; }
    QString waitingMemosText(qint64) const override { return {}; }
    BrandMenuItems memoMenuItems(const Memo &) override { return {}; }
    bool canHearAsSong(const QUuid &) const override { return false; }
    void hearAsSong(const QUuid &) override {}
    QWidget *connectionCard(int) override { return nullptr; }
    void startTour() override {}
};

// A rounded card around one piece. The layout makes the content a child of the card, so deleting
// the card deletes both. The padding is rounded to whole points and, unlike the corner radius, is
// not scaled.
class PieceCardView : public QWidget
{
public:
    PieceCardView(QWidget *content, const QColor &fill, double padding) : m_fill(fill)
    {
        auto *layout = new QVBoxLayout(this);
        const int pad = int(std::lround(padding));
        layout->setContentsMargins(pad, pad, pad, pad);
        layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double radius = pieceScaled(14);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The fill comes first, since it covers the whole shape and would otherwise hide the
        // outline.
        painter.fillPath(continuousRoundedRect(QRectF(rect()), radius), m_fill);
        strokeInside(painter, QRectF(rect()), radius, 2, Theme::ink.in(this));
    }

private:
    QColor m_fill;
};

// The sort ring: a faint ink track, the accent arc from the top over 59 % of the way
// round, and "59%" in the pixel heading.
class SortRingSample : public QWidget
{
public:
    SortRingSample()
    {
        setFixedSize(156, 156);
        auto *layout = new QVBoxLayout(this);
        auto *label = new PixelHeading(QStringLiteral("59%"), 40);
        label->setColour([](const QWidget *w) { return Tint::shared().accentColour().in(w); });
        layout->addWidget(label, 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The ring's line runs 5 in from the 156 frame, so its 10 wide stroke just fills it.
        const QRectF ring = QRectF(rect()).adjusted(5, 5, -5, -5);
        QColor track = Theme::ink.in(this);
        // Fades a copy of the ink colour for the track; the theme's own colour is untouched.
        track.setAlphaF(0.14);
        painter.setPen(QPen(track, 10));
        painter.drawEllipse(ring);
        painter.setPen(QPen(Tint::shared().accentColour().in(this), 10, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, from three o'clock and anticlockwise. So 90 *
        // 16 starts at the top and the minus sign runs clockwise; 0.59 * 360 * 16 = 3398.4 is
        // rounded to 3398, about 212 degrees.
        painter.drawArc(ring, 90 * 16, -int(std::lround(0.59 * 360 * 16)));
    }
};

QWidget *sortCountersSample()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(26);
    // Fixed sample numbers, so the picture does not depend on the library. Only the first counter
    // has a total to count towards, 23 of 42; the others pass none.
    const struct
    {
        const char *label;
        int value;
        std::optional<int> of;
    } counts[] = {{"Heard", 23, 42}, {"Songs", 9, std::nullopt}, {"Keys", 26, std::nullopt}, {"Tempos", 33, std::nullopt}};
    for (const auto &c : counts) {
        auto *counter = new BumpCounter(QString::fromLatin1(c.label));
        counter->set(c.value, c.of);
        layout->addWidget(counter, 0, Qt::AlignTop);
    }
    return row;
}

// QLabel draws its plain text in the palette's WindowText colour, so the colour is set there. It
// is fixed at this point and does not follow a later change of theme or accent.
QLabel *pieceText(const QString &text, Face face, double size, const QColor &colour)
{
    auto *label = new QLabel(text);
    label->setFont(appFont(face, size));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QWidget *wrappedSongSample(const WrappedStats &stats)
{
    auto *column = new QWidget;
    column->setFixedWidth(210);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(pieceText(QStringLiteral("The one you keep coming back to"), Face::instrumentSansBold, 15, kPieceNavy));
    // Falls back to a sample name when the statistics have no most recorded song, so the piece can
    // still be drawn.
    auto *name = new PixelHeading(stats.mostRecorded.value_or(QStringLiteral("Porch Light")), 30);
    name->setColour(kPieceNavy);
    layout->addWidget(name);
    return column;
}

// Sets the light appearance on the root widget of a picture. Both render functions call this
// before they size or show the piece, so the values are in place when it is laid out and painted.
void prepareForPicture(QWidget *widget)
{
    setEnvironmentValue(widget, env::withoutHardShadow, true);
    setEnvironmentValue(widget, env::darkAppearance, false);
}

// A null picture writes no file and gives false. The callers differ in what they do then:
// renderPiece and wrappedCardPiece report "not drawn", while renderInWindow adds no line.
bool savePicture(const QImage &picture, const QString &name, const QString &folder)
{
    if (picture.isNull())
        return false;
    picture.save(QDir(folder).filePath(name + QStringLiteral(".png")), "PNG");
    return true;
}

// Image sizes are in pixels, not points, so a doubled 360 by 640 picture reads "720x1280".
QString pieceSizeText(const QImage &picture) { return QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height()); }

// Shown in a frameless, clear window of its own at (40, 40) for 700 ms, then pictured.
QCoro::Task<> renderInWindow(QWidget *content, const QString &name, QSize size, QStringList &lines, const QString &folder)
{
    // Owns the window and, once the layout has taken it in, the content too; both are destroyed
    // when this coroutine ends. The caller must not keep the content pointer. The lines are
    // written through a reference, so the caller has to await this call while its list is alive.
    std::unique_ptr<QWidget> window(new QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool));
    window->setAttribute(Qt::WA_TranslucentBackground);
    prepareForPicture(window.get());
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    window->setFixedSize(size);
    window->move(40, 40);
    window->show();
    QPointer<QWidget> shown(window.get());
    // The event loop has to run between showing and picturing, so that the window gets its layout
    // and paint events.
    co_await pause(700);
    if (!shown)
        co_return;
    const QImage picture = windowPicture(window.get(), {}, kPieceScale);
    if (savePicture(picture, name, folder))
        lines << name + QLatin1Char(' ') + pieceSizeText(picture) + QStringLiteral(" (window)");
    window->close();
}

// Gives the first memo with exactly this title, which is the newest when the list runs from newest
// to oldest. The memo is returned as a copy and does not depend on the list afterwards.
std::optional<Memo> newestTitled(const QList<Memo> &memos, const QString &title)
{
    for (const Memo &memo : memos)
        if (memo.title == title)
            return memo;
    return std::nullopt;
}

} // namespace

// Each choice steps down from the preferred sample to whatever the library holds, and stays empty
// if there is nothing. The test for a star comes in as a function, so this choice does not need to
// know where stars are kept. The results are copies of ids and memos, so they stay usable after
// the song list changes.
PieceFixtures pickPieceFixtures(AppModel &app, const std::function<bool(const QString &)> &starred)
{
    PieceFixtures f;
    const SongsModel &songs = app.songs();
    const Song *pick = nullptr;
    for (const Song &song : songs.state().songs)
        if (songs.songName(song.id) == QLatin1String("Porch Light")) {
            pick = &song;
            break;
        }
    // Without a song of that name the one with the most memos is taken. The test for no pick comes
    // first, so the first song is accepted before any counts are compared; later songs must have
    // strictly more.
    if (!pick)
        for (const Song &song : songs.state().songs)
            if (!pick || song.memoIDs.size() > pick->memoIDs.size())
                pick = &song;
    if (pick)
        f.song = pick->id;
    const QList<Memo> memos = songs.allMemos();
    // A starred memo of the chosen song is preferred, so that the row and the song card belong
    // together. Next comes any starred memo, and last the first memo of all, starred or not.
    for (const Memo &memo : memos)
        if (starred(memo.id) && pick && pick->memoIDs.contains(memo.id)) {
            f.starMemo = memo;
            break;
        }
    if (!f.starMemo)
        for (const Memo &memo : memos)
            if (starred(memo.id)) {
                f.starMemo = memo;
                break;
            }
    if (!f.starMemo && !memos.isEmpty())
        f.starMemo = memos.first();
    f.memoA = newestTitled(memos, QStringLiteral("car park melody"));
    if (!f.memoA && !memos.isEmpty())
        f.memoA = memos.first();
    // With memos x and y and neither title present, memoA is x and memoB is y. With a single memo
    // and neither title, memoB stays empty and laterPieces leaves out the add-to card.
    f.memoB = newestTitled(memos, QStringLiteral("Porch Light outro"));
    if (!f.memoB && memos.size() >= 2)
        f.memoB = memos.at(1);
    return f;
}

// The card comes back without a parent, so the caller owns it until it is passed on, here to
// renderPiece.
QWidget *pieceCard(QWidget *content, const QColor &fill, double padding) { return new PieceCardView(content, fill, padding); }

// Takes ownership: the content is deleted on return, whether or not a picture came out, so it must
// have no other owner. It is never shown here.
QString renderPiece(QWidget *content, const QString &name, const QString &folder)
{
    std::unique_ptr<QWidget> owned(content);
    prepareForPicture(content);
    content->setAttribute(Qt::WA_TranslucentBackground);
    // No window or outer layout gives the piece a size, so it takes the size its own contents ask
    // for.
    content->adjustSize();
    const QImage picture = windowPicture(content, {}, kPieceScale);
    if (!savePicture(picture, name, folder))
        return name + QStringLiteral(": not drawn");
    return name + QLatin1Char(' ') + pieceSizeText(picture);
}

QString piecesNote(const QStringList &lines, const QString &folder)
{
    return QStringLiteral("Pieces: ") + lines.join(QStringLiteral(", ")) + QStringLiteral(" in ") + folder;
}

namespace {

// The sort ring and the counters, drawn first.
QStringList firstPieces(const QString &folder)
{
    const QColor card(251, 247, 236);
    // A braced list is evaluated from left to right, so the ring is drawn and listed before the
    // counters.
    return {renderPiece(pieceCard(new SortRingSample, card, 22), QStringLiteral("float_sort_ring"), folder),
            renderPiece(pieceCard(sortCountersSample(), card, 16), QStringLiteral("float_sort_counts"), folder)};
}

QString wrappedCardPiece(const WrappedStats &stats, const QString &folder)
{
    const QString name = QStringLiteral("float_wrapped_card");
    QImage wrapped(QSize(360, 640) * kPieceScale, QImage::Format_ARGB32_Premultiplied);
    // Lets the painter work in points: drawing at 360 by 640 fills all 720 by 1280 pixels.
    wrapped.setDevicePixelRatio(kPieceScale);
    // A new QImage holds undefined pixels, so it is cleared before anything is drawn on it.
    wrapped.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is saved, so all drawing is finished
        // by then.
        QPainter painter(&wrapped);
        painter.setRenderHint(QPainter::Antialiasing);
        drawWrappedCard(painter, QSizeF(360, 640), stats, 2, false);
    }
    if (!savePicture(wrapped, name, folder))
        return name + QStringLiteral(": not drawn");
    return name + QLatin1Char(' ') + pieceSizeText(wrapped);
}

// The connection card's two answers for the song: "Add to " and its name, and "Not the same".
QWidget *addToButtons(const QString &songName)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(new BrandButton(QStringLiteral("Add to ") + songName, BrandButton::Style::primary, true), 0,
                      Qt::AlignVCenter);
    layout->addWidget(new BrandButton(QStringLiteral("Not the same"), BrandButton::Style::secondary, true), 0,
                      Qt::AlignVCenter);
    // The stretch takes up the spare width, which keeps both buttons at their natural size on the
    // left.
    layout->addStretch(1);
    return row;
}

} // namespace

// Builds the joining curve beside two memo rows, with a line of text and the two answers below.
// The column has no parent, so the caller must hand it on or delete it.
QWidget *addToCard(AppModel &app, const Memo &a, const Memo &b, const QString &songName)
{
    auto *column = new QWidget;
    column->setFixedWidth(440);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *joined = new QHBoxLayout;
    joined->setSpacing(6);
    auto *curve = new JoinCurve;
    // Set to its end value at once, since a still picture has no time for the curve to draw
    // itself.
    curve->setDrawn(1);
    joined->addWidget(curve, 0, Qt::AlignTop);
    auto *rows = new QVBoxLayout;
    rows->setSpacing(8);
    const MemoRowMaker makeRow = connectionsMemoRow(app);
    // Goes through pointers, so neither memo is copied. Two rows of 46 with a gap of 8 make the
    // right-hand side 100 high.
    for (const Memo *memo : {&a, &b}) {
        QWidget *row = makeRow(memo->id, std::nullopt);
        row->setFixedHeight(46);
        rows->addWidget(row);
    }
    joined->addLayout(rows, 1);
    layout->addLayout(joined);
    // The text is a fixed sample and says nothing about the dates of the two memos. The light
    // shade is taken directly, because pieceText keeps one fixed colour and the pieces are
    // pictured in the light appearance.
    layout->addWidget(pieceText(QStringLiteral("Same line, 7 months apart."), Face::instrumentSansSemiBold, 14,
                                Tint::shared().accentColour().light()));
    layout->addWidget(addToButtons(songName));
    return column;
}

namespace {

// The add-to card (when both memos are there), the same-song line and the year review's two.
QStringList laterPieces(AppModel &app, const PieceFixtures &f, const WrappedStats &stats, const QString &folder)
{
    const QColor card(251, 247, 236);
    QStringList lines;
    // If either memo is missing just this card is left out; the three pieces after it are still
    // made.
    if (f.memoA && f.memoB) {
        const QString songName = f.song ? app.songs().songName(*f.song) : QStringLiteral("Porch Light");
        lines << renderPiece(pieceCard(addToCard(app, *f.memoA, *f.memoB, songName), card, 16),
                             QStringLiteral("float_add_to"), folder);
    }
    lines << renderPiece(pieceCard(pieceText(QStringLiteral("Porch Light and Petrol Money might be the same song"),
                                             Face::instrumentSansBold, 16, QColor(14, 20, 48)),
                                   card, 14),
                         QStringLiteral("float_same_song"), folder);
    lines << wrappedCardPiece(stats, folder);
    // The false asks for the wash without the dark look, in line with prepareForPicture.
    lines << renderPiece(pieceCard(wrappedSongSample(stats), accentWash(false, storedAccentChoice()), 16),
                         QStringLiteral("float_wrapped_song"), folder);
    return lines;
}

// A folder beside the sort file: a sort file at /a/b/sort.json would give /a/b/Pieces.
QString piecesFolder() { return QFileInfo(SongsModel::sortFileURL()).absolutePath() + QStringLiteral("/Pieces"); }

} // namespace

QCoro::Task<bool> drawPieces(AppModel &model)
{
    // Drawing waits for the event loop twice, so the model is watched here and asked again before
    // each later use.
    QPointer<AppModel> app(&model);
    const QString folder = piecesFolder();
    // Saving an image does not create folders, so this has to come before the first piece.
    QDir().mkpath(folder);
    // The fixtures and the statistics are gathered before the first wait and held by value, so all
    // pieces show the same state of the library.
    const PieceFixtures f = pickPieceFixtures(
        model, [&model](const QString &id) { return model.relations().takesModel().hasBestTakeStar(id); });
    const WrappedStats stats = wrappedStats(model, std::nullopt);
    QStringList lines = firstPieces(folder);
    // Lives in this coroutine's frame and so outlasts the card and the row that refer to it, as
    // renderInWindow destroys each of them before it finishes.
    PieceShell shell;
    if (f.song && app)
        co_await renderInWindow(new SongCard(*app, *f.song, shell), QStringLiteral("float_song_card"),
                                QSize(290, 264), lines, folder);
    if (f.starMemo && app) {
        // The row is given a list that holds nothing but its own memo.
        QList<Memo> alone;
        alone.append(*f.starMemo);
        co_await renderInWindow(new CompactMemoRow(*app, *f.starMemo, alone, shell),
                                QStringLiteral("float_star_row"), QSize(560, 48), lines, folder);
    }
    // Without the model neither the later pieces nor the note are made; pictures already saved
    // stay in the folder.
    if (!app)
        co_return false;
    lines << laterPieces(*app, f, stats, folder);
    harnessNote(piecesNote(lines, folder));
    co_return true; // unread: the pieces run has no verdict, its note is its result
}

} // namespace vellory::Session19Tests
