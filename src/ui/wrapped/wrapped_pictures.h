#pragma once
// The year-in-review cards as 1080 × 1920 PNG pictures: rendering, the check of a
// picture's plain bands, and where shared and saved pictures go.
#include "model/wrapped/wrapped_stats.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <optional>

namespace vellory {

// The story picture of card `index` at three times its size, in the light look.
QImage wrappedCardImage(const WrappedStats &stats, int index);
// That picture as PNG data; none when it does not come out at exactly 1080 × 1920.
std::optional<QByteArray> wrappedCardPNG(const WrappedStats &stats, int index);
// Every card that renders, in card order.
QList<QByteArray> wrappedCardPNGs(const WrappedStats &stats);

struct WrappedPNGCheck
{
    QSize size;
    bool topPlain = false;    // rows 0 … 249
    bool bottomPlain = false; // the last 340 rows
};
// None when the data is not a readable picture.
std::optional<WrappedPNGCheck> wrappedPNGCheck(const QByteArray &png);

// The launch examples of the story pictures on made-up numbers: with names hidden no song is
// named and every number stays; each card comes out 1080 × 1920 with its top and bottom
// bands plain, names shown and hidden; pictures are numbered in their file names.
bool wrappedStoryExamplesHold();

// "Vellory Wrapped <n>.png" in the app's private temporary folder (never the shared one,
// where anyone could plant a link under that name or read the picture); empty when
// no private folder can be had.
QString wrappedShareURL(int number);
// "<folder>/Vellory Wrapped <n>.png", or the first free "… <n> (k).png" for k = 2 … 999;
// the plain name again when all are taken.
QString wrappedPictureURL(const QString &folder, int number);

// Writes `data` to `path` through a temporary file in its folder, replacing what was there.
bool writeWrappedFileReplacing(const QString &path, const QByteArray &data, QString *error = nullptr);
// Writes `data` as a new file; fails when something is already there.
bool writeWrappedFileNew(const QString &path, const QByteArray &data, QString *error = nullptr);

} // namespace vellory
