/*
 * Turns the kit's comma-list switches into flags and a clip filter, and holds its palette and
 * output paths. Both kinds of switch are split by commaPieces, so they read a list the same way.
 */
#include "devtools/presskit/kit_model.h"

#include "devtools/snapshots.h"

#include <QDir>

namespace vellory::Session27Kit {

const QColor &ink()
{
    static const QColor colour(14, 20, 48);
    return colour;
}

const QColor &paper()
{
    static const QColor colour(245, 238, 221);
    return colour;
}

const QColor &blue()
{
    static const QColor colour(35, 64, 255);
    return colour;
}

// A space stays in its piece: "stills, wide" gives "stills" and " wide", and the second matches no
// part.
QSet<QString> commaPieces(const QString &text)
{
    QSet<QString> pieces;
    for (const QString &piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        pieces.insert(piece);
    return pieces;
}

KitParts kitParts(const QString &text)
{
    const QSet<QString> names = commaPieces(text);
    const bool all = names.contains(QStringLiteral("all"));
    KitParts parts;
    parts.stills = all || names.contains(QStringLiteral("stills"));
    parts.kiosk = all || names.contains(QStringLiteral("kiosk"));
    parts.clips = all || names.contains(QStringLiteral("clips"));
    parts.wide = all || names.contains(QStringLiteral("wide"));
    return parts;
}

// Unset and empty differ: an unset value passes every clip, while a text without pieces gives an
// empty set that passes none.
ClipFilter clipFilter(const std::optional<QString> &stored)
{
    if (!stored)
        return std::nullopt;
    return commaPieces(*stored);
}

// For a file "03-intro" only the piece "03" matches; "3" and "03-intro" do not.
bool clipPasses(const ClipFilter &filter, const QString &file)
{
    return !filter || filter->contains(file.left(2));
}

QString kitRoot() { return QDir(snapshotsFolder()).filePath(QStringLiteral("kit")); }
QString stillsFolder() { return QDir(kitRoot()).filePath(QStringLiteral("Stills")); }
QString kioskFolder() { return QDir(kitRoot()).filePath(QStringLiteral("Kiosk")); }
QString clipsFolder() { return QDir(kitRoot()).filePath(QStringLiteral("Clips")); }

void makeKitFolders()
{
    for (const QString &folder : {stillsFolder(), kioskFolder(), clipsFolder()})
        QDir().mkpath(folder);
}

} // namespace vellory::Session27Kit
