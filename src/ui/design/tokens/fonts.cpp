/*
 * Finds and registers the application's font files, then builds fonts from them. registerFonts()
 * fills g_family with the family name Qt reports for each face, and appFont() and faceRegistered()
 * read it. An entry stays empty until its face is registered, and appFont() then asks for the
 * fallback family by name.
 */
#include "ui/design/tokens/fonts.h"

#include "platform/app_identity.h"
#include "platform/logger.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

namespace vellory {

namespace {

struct FaceInfo
{
    Face face;
    const char *name;
    const char *fallbackFamily;
    QFont::Weight weight;
    const char *file; // inside its resource folder
};

// The rows must stand in the order of the Face enum: info() uses the enum value as an index
// without a range check, and g_family has one slot per row.
const FaceInfo kFaces[] = {
    {Face::instrumentSansRegular, "InstrumentSans-Regular", "Instrument Sans", QFont::Normal, "instrument-sans-latin-400-normal.woff"},
    {Face::instrumentSansMedium, "InstrumentSans-Medium", "Instrument Sans", QFont::Medium, "instrument-sans-latin-500-normal.woff"},
    {Face::instrumentSansSemiBold, "InstrumentSans-SemiBold", "Instrument Sans", QFont::DemiBold, "instrument-sans-latin-600-normal.woff"},
    {Face::instrumentSansBold, "InstrumentSans-Bold", "Instrument Sans", QFont::Bold, "instrument-sans-latin-700-normal.woff"},
    {Face::dotoExtraBold, "Doto-ExtraBold", "Doto", QFont::ExtraBold, "doto-latin-800-normal.woff"},
};

const FaceInfo &info(Face face) { return kFaces[static_cast<int>(face)]; }

// The family each registered face answers to (the font files name some weights as
// families of their own, "Instrument Sans SemiBold").
QString g_family[std::size(kFaces)];

QStringList &fontFolders()
{
    static QStringList folders;
    return folders;
}

QStringList defaultFontFolders()
{
    return {resourcePath(QStringLiteral("fonts/instrument-sans")), resourcePath(QStringLiteral("fonts/doto"))};
}

} // namespace

QString faceName(Face face) { return QString::fromLatin1(info(face).name); }

std::optional<Face> faceFromName(const QString &name)
{
    // The name must match exactly, case included.
    for (const FaceInfo &f : kFaces) {
        if (name == QLatin1String(f.name))
            return f.face;
    }
    return std::nullopt;
}

Face faceFor(BodyWeight weight)
{
    switch (weight) {
    case BodyWeight::regular: return Face::instrumentSansRegular;
    case BodyWeight::medium: return Face::instrumentSansMedium;
    case BodyWeight::semibold: return Face::instrumentSansSemiBold;
    case BodyWeight::bold: return Face::instrumentSansBold;
    }
    return Face::instrumentSansRegular;
}

void setFontFolders(const QStringList &folders) { fontFolders() = folders; }

void registerFonts()
{
    // An empty list set through setFontFolders() brings back the default folders; it does not mean
    // that no folder is searched.
    const QStringList folders = fontFolders().isEmpty() ? defaultFontFolders() : fontFolders();
    long found = 0;
    long registered = 0;
    for (const FaceInfo &f : kFaces) {
        QString path;
        for (const QString &folder : folders) {
            const QString candidate = QDir(folder).filePath(QString::fromLatin1(f.file));
            if (QFileInfo::exists(candidate)) {
                path = candidate;
                // The first folder that holds the file wins. If that file then fails to load,
                // later folders are not tried.
                break;
            }
        }
        if (path.isEmpty())
            continue;
        // A missing file counts in neither number, while one that Qt rejects counts as found only.
        // With five faces, one missing gives "4 of 4" and one unreadable gives "4 of 5".
        ++found;
        const int id = QFontDatabase::addApplicationFont(path);
        // addApplicationFont() returns -1 when it cannot load the file, and there are no families
        // to ask for then.
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty())
            continue;
        g_family[static_cast<int>(f.face)] = families.constFirst();
        ++registered;
    }
    appLogger().log("Fonts registered: %{public}ld of %{public}ld", registered, found);
}

bool faceRegistered(Face face) { return !g_family[static_cast<int>(face)].isEmpty(); }

QFont appFont(Face face, double points)
{
    const FaceInfo &f = info(face);
    const QString &family = g_family[static_cast<int>(face)];
    QFont font(family.isEmpty() ? QString::fromLatin1(f.fallbackFamily) : family);
    if (family.isEmpty())
        font.setStyleHint(QFont::SansSerif);
    // Set for registered families too, since several faces may answer to one family name and
    // differ only in weight.
    font.setWeight(f.weight);
    // Sizes are logical pixels; a point size that lands on them on this screen keeps
    // fractional sizes (13 × 1.05) exact.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // At 96 dpi a size of 13 becomes 13 × 72 / 96 = 9.75 points, which is drawn 13 pixels high.
    // The floor of 0.1 keeps the size above zero, as Qt requires.
    font.setPointSizeF(std::max(0.1, points) * 72.0 / (dpi > 0 ? dpi : 96.0));
    font.setKerning(true);
    return font;
}

} // namespace vellory
