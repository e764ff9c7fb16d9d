/*
 * Renders the year-in-review cards to PNG bytes, and picks file names and writes files for them. A
 * picture goes through wrappedCardImage, which paints it on a transparent bitmap, then
 * wrappedCardPNG, which checks its size and drops the alpha channel. wrappedPNGCheck goes the
 * other way, decoding the bytes and testing the top and bottom bands, and wrappedStoryExamplesHold
 * runs both on made-up numbers. The path functions only choose a name; the two write functions
 * decide whether an existing file is replaced or refused.
 */
#include "ui/wrapped/wrapped_pictures.h"

#include "platform/temp_folder.h"
#include "ui/wrapped/wrapped_art.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QSaveFile>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace vellory {

namespace {

constexpr int kWrappedPictureW = 1080;
constexpr int kWrappedPictureH = 1920;

// Text in the pictures measures as it does on screen: the bitmap takes the screen's dots per inch.
void matchScreenDensity(QImage &image)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // QImage keeps its density in dots per metre and an inch is 0.0254 m: 96 dpi gives 3779.5,
    // rounded to 3780.
    const int perMetre = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(perMetre);
    image.setDotsPerMeterY(perMetre);
}

} // namespace

QImage wrappedCardImage(const WrappedStats &stats, int index)
{
    QImage image(kWrappedPictureW, kWrappedPictureH, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    matchScreenDensity(image);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawWrappedStory(painter, QSizeF(kWrappedPictureW, kWrappedPictureH), stats, index);
    // The painter has to let go of the bitmap before it is handed back.
    painter.end();
    return image;
}

std::optional<QByteArray> wrappedCardPNG(const WrappedStats &stats, int index)
{
    const QImage image = wrappedCardImage(stats, index);
    // A failed render comes back as a null image of width 0, so this one test covers it too.
    if (image.width() != kWrappedPictureW || image.height() != kWrappedPictureH)
        return std::nullopt;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // Opaque pictures: no alpha channel to carry.
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "PNG"))
        return std::nullopt;
    return data;
}

QList<QByteArray> wrappedCardPNGs(const WrappedStats &stats)
{
    QList<QByteArray> pictures;
    // A card that fails is left out, so a picture's place in the list can differ from its card
    // index.
    for (int index = 0; index < 4; ++index)
        if (std::optional<QByteArray> png = wrappedCardPNG(stats, index))
            pictures << *png;
    return pictures;
}

bool wrappedStoryExamplesHold()
{
    // The hidden-names copy's texts and the numbered picture names.
    if (!wrappedHiddenNamesExamples())
        return false;
    WrappedStats stats;
    stats.memos = 245;
    stats.hours = 12.5;
    stats.favouriteKey = QStringLiteral("F minor");
    stats.favouriteKeyCount = 31;
    stats.songsOnTheGo = 9;
    stats.songsFinished = 2;
    stats.closest = {{QStringLiteral("Porch Light"), 0.8}, {QStringLiteral("Blue Tape"), 0.5}};
    stats.mostRecorded = QStringLiteral("Porch Light");
    stats.mostRecordedCount = 7;
    stats.mostRecordedSince = QStringLiteral("March 2026");
    const WrappedStats hidden = stats.hidingNames();
    // The fractions are compared exactly: hiding names must carry the numbers over unchanged, not
    // round them.
    const bool sameNumbers = hidden.memos == stats.memos && hidden.hours == stats.hours
                             && hidden.favouriteKey == stats.favouriteKey && hidden.songsOnTheGo == stats.songsOnTheGo
                             && hidden.songsFinished == stats.songsFinished
                             && hidden.mostRecordedCount == stats.mostRecordedCount && hidden.closest.size() == 2
                             && hidden.closest[0].fraction == 0.8 && hidden.closest[1].fraction == 0.5;
    if (!sameNumbers || !hidden.namesHidden)
        return false;
    for (const WrappedStats &shown : {stats, hidden})
        for (int index = 0; index < 4; ++index) {
            const std::optional<QByteArray> png = wrappedCardPNG(shown, index);
            const std::optional<WrappedPNGCheck> check = png ? wrappedPNGCheck(*png) : std::nullopt;
            if (!check || check->size != QSize(1080, 1920) || !check->topPlain || !check->bottomPlain)
                return false;
        }
    return true;
}

std::optional<WrappedPNGCheck> wrappedPNGCheck(const QByteArray &png)
{
    QImage image;
    if (!image.loadFromData(png, "PNG") || image.isNull())
        return std::nullopt;
    image = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    const int w = image.width();
    const int h = image.height();
    // Rows packed one after another, so the band test walks them as one run.
    QByteArray pixels(qsizetype(w) * h * 4, Qt::Uninitialized);
    // Copying through constScanLine leaves out any padding the bitmap keeps at the end of its
    // rows.
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels.data() + qsizetype(y) * w * 4, image.constScanLine(y), size_t(w) * 4);
    const auto *data = reinterpret_cast<const uchar *>(pixels.constData());
    WrappedPNGCheck check;
    check.size = image.size();
    check.topPlain = rowsAreOneColour(0, std::min(h, 250), data, w);
    // The clamps keep both bands inside a picture shorter than they are; at 1920 rows this band is
    // 1580 to 1919.
    check.bottomPlain = rowsAreOneColour(std::max(0, h - 340), h, data, w);
    return check;
}

QString wrappedShareURL(int number)
{
    const QString root = privateTempRoot();
    if (root.isEmpty())
        return {};
    return QDir(root).filePath(QStringLiteral("Vellory Wrapped %1.png").arg(number));
}

QString wrappedPictureURL(const QString &folder, int number)
{
    const QDir dir(folder);
    const QString plain = dir.filePath(QStringLiteral("Vellory Wrapped %1.png").arg(number));
    // exists() follows links and is false for one whose target is gone, so isSymLink() is needed
    // to count that name as taken.
    if (!QFileInfo::exists(plain) && !QFileInfo(plain).isSymLink())
        return plain;
    for (int k = 2; k <= 999; ++k) {
        const QString candidate = dir.filePath(QStringLiteral("Vellory Wrapped %1 (%2).png").arg(number).arg(k));
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
    return plain;
}

bool writeWrappedFileReplacing(const QString &path, const QByteArray &data, QString *error)
{
    // The empty path wrappedShareURL gives without a private folder ends here, with a message
    // instead of a system error.
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("No place to write to");
        return false;
    }
    QSaveFile file(path);
    // The old file stays until commit() swaps in the new one; if an earlier step fails, commit()
    // is not reached and the temporary file is dropped.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool writeWrappedFileNew(const QString &path, const QByteArray &data, QString *error)
{
    QFile file(path);
    // NewOnly makes the check and the creation one step, so a file that turns up after
    // wrappedPictureURL chose the name is not overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // flush() pushes out the buffered bytes, so a full disk is noticed here while it can still be
    // reported.
    if (file.write(data) != data.size() || !file.flush()) {
        // The reason is read before close() and remove(), which can reset it; the half-written
        // file then goes, leaving the name free.
        if (error)
            *error = file.errorString();
        file.close();
        file.remove();
        return false;
    }
    return true;
}

} // namespace vellory
