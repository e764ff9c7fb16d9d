/*
 * Produces two sets of PNG files by walking a table of rows, having shoot stage and capture each
 * row's screen, framing the result under its caption and writing it to a folder. The window is
 * sized before the shots because the capture takes whatever size it has at that moment. The
 * year-in-review pictures take another path: they are rendered from the statistics as PNG data and
 * decoded, with no screen staged. A picture that can't be made is left out and the run goes on, so
 * the count in the closing note shows how many files were written.
 */
#include "selfcheck/presskit/kit_stills.h"

#include "devtools/presskit/kit_model.h"
#include "devtools/presskit/kit_pictures.h"
#include "model/app_model.h"
#include "model/app_model_wrapped.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/presskit/kit_screens.h"
#include "selfcheck/presskit/kit_staging.h"
#include "ui/wrapped/wrapped_pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace vellory::Session27Kit {
namespace {

// A year-in-review card of all time, decoded; null when it gives nothing.
QImage wrappedCard(AppModel &app, int index)
{
    // The index starts at 0. Data that doesn't decode gives a null image as well, so callers have
    // one case to test for.
    const std::optional<QByteArray> png = wrappedCardPNG(wrappedStats(app, std::nullopt), index);
    return png ? QImage::fromData(*png, "PNG") : QImage();
}

} // namespace

// Rows are pictured in this order. The file value gets ".png" added, the screen value is looked up
// by screenNamed, where an unknown name ends up as the home screen, and a line break in a caption
// is part of the text. The list is static, so the reference stays valid while makeStills is
// suspended between shots.
const QList<PictureRow> &stillRows()
{
    static const QList<PictureRow> rows{
        {QStringLiteral("01_home"), QStringLiteral("home"), QStringLiteral("Pick up where\nyou left off.")},
        {QStringLiteral("02_songs"), QStringLiteral("songs"), QStringLiteral("Your voice memos,\nsorted into songs.")},
        {QStringLiteral("03_song"), QStringLiteral("song"), QStringLiteral("See what every\nsong still needs.")},
        {QStringLiteral("04_memo"), QStringLiteral("memo"), QStringLiteral("Keep the\ngood bits.")},
        {QStringLiteral("05_connections"), QStringLiteral("connections"), QStringLiteral("Ideas that match,\nmonths apart.")},
        {QStringLiteral("06_sounds"), QStringLiteral("sounds"), QStringLiteral("Find every memo\nwith keys.")},
        {QStringLiteral("07_help_me_finish"), QStringLiteral("helpfinish"), QStringLiteral("Bits that could\nfit this song.")},
    };
    return rows;
}

// The captions here are single lines, unlike those of the stills, and go with storePageLayout.
const QList<PictureRow> &storePageRows()
{
    static const QList<PictureRow> rows{
        {QStringLiteral("1_songs"), QStringLiteral("songs"), QStringLiteral("Your voice memos, sorted into songs.")},
        {QStringLiteral("2_song"), QStringLiteral("song"), QStringLiteral("See what every song still needs.")},
        {QStringLiteral("3_connections"), QStringLiteral("connections"), QStringLiteral("Ideas that match, months apart.")},
        {QStringLiteral("4_memo"), QStringLiteral("memo"), QStringLiteral("Keep the good bits. Build a demo.")},
    };
    return rows;
}

QCoro::Task<> makeStills(AppModel &app, QWidget *window)
{
    const QDir folder(stillsFolder());
    co_await placeWindow(window, 980, 1020);
    int written = 0;
    for (const PictureRow &row : stillRows()) {
        const bool helpFinish = row.screen == QLatin1String("helpfinish");
        // The help-finish screen is shot in a larger window. The usual size is put back before the
        // result is looked at, so a failed shot can't leave the larger size behind.
        if (helpFinish)
            co_await placeWindow(window, 1240, 1290);
        const std::optional<QImage> shot = co_await shoot(app, row.screen);
        if (helpFinish)
            co_await placeWindow(window, 980, 1020);
        if (!shot)
            continue;
        // The count goes up when the write succeeds, not when the picture is composed.
        if (const std::optional<QImage> picture = composeFramedPicture(*shot, row.caption, stillLayout()))
            written += writePicture(*picture, folder.filePath(row.file + QStringLiteral(".png"))) ? 1 : 0;
    }
    // The card at index 3 is preferred, with the one at index 0 as its stand-by when the first
    // gives no image.
    QImage card = wrappedCard(app, 3);
    if (card.isNull())
        card = wrappedCard(app, 0);
    if (const std::optional<QImage> cropped = cropCard(card))
        if (const std::optional<QImage> picture =
                composeFramedPicture(*cropped, QStringLiteral("The one you keep\ncoming back to."), wrappedStillLayout()))
            written += writePicture(*picture, folder.filePath(QStringLiteral("08_wrapped.png"))) ? 1 : 0;
    for (int index = 0; index < 4; ++index) {
        const std::optional<QByteArray> png = wrappedCardPNG(wrappedStats(app, std::nullopt), index);
        const QImage picture = png ? QImage::fromData(*png, "PNG") : QImage();
        // Cards are written here uncropped and without a caption, and just at exactly 1080 × 1920.
        // A null image has size 0 × 0, so the same test drops it. Index 0 becomes wrapped_1.png
        // and index 3 wrapped_4.png.
        if (picture.size() == QSize(1080, 1920))
            written += writePicture(picture, folder.filePath(QStringLiteral("wrapped_%1.png").arg(index + 1))) ? 1 : 0;
    }
    harnessNote(QStringLiteral("Kit stills: ") + QString::number(written) + QStringLiteral(" pictures"));
}

QCoro::Task<> makeKioskPictures(AppModel &app, QWidget *window)
{
    const QDir folder(kioskFolder());
    co_await placeWindow(window, 1280, 800);
    int written = 0;
    for (const PictureRow &row : storePageRows()) {
        const std::optional<QImage> shot = co_await shoot(app, row.screen);
        if (!shot)
            continue;
        if (const std::optional<QImage> picture = composeFramedPicture(*shot, row.caption, storePageLayout()))
            written += writePicture(*picture, folder.filePath(row.file + QStringLiteral(".png"))) ? 1 : 0;
    }
    QList<QImage> cards;
    for (int index : {0, 1, 3})
        if (const std::optional<QImage> cropped = cropCard(wrappedCard(app, index)))
            cards.append(*cropped);
    // The trio is drawn with all three cards or not at all: if one is missing, the four screen
    // pictures are the most this run can write.
    if (cards.size() == 3) {
        QImage canvas = kitCanvas(QSize(1600, 1000));
        if (!canvas.isNull()) {
            QPainter painter(&canvas);
            drawWrappedTrio(painter, cards, canvas.width(), canvas.height());
            // Painting is finished before the canvas is handed on to be written, while the painter
            // is still in scope.
            painter.end();
            written += writePicture(canvas, folder.filePath(QStringLiteral("5_wrapped.png"))) ? 1 : 0;
        }
    }
    harnessNote(QStringLiteral("Kit Kiosk: ") + QString::number(written) + QStringLiteral(" pictures"));
}

} // namespace vellory::Session27Kit
