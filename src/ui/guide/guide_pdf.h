#pragma once
// The whole guide as one A4 PDF: a cover, every section with its blocks, the shortcut table
// in full and a page number in every footer. Text is drawn as text, so it can be selected
// and searched. Main thread.
#include "ui/guide/guide_doc.h"

#include <QByteArray>
#include <QSizeF>
#include <functional>
#include <memory>

class QPainter;

namespace vellory {

namespace GuidePDF {

struct Piece
{
    double height = 0;
    double gapAfter = 0;
    bool keepsNext = false;
    bool newPage = false;
    // Draws the piece with its top left corner at the painter's origin, 487.28 wide.
    std::function<void(QPainter &)> draw;
};

inline constexpr double pageWidth = 595.28;
inline constexpr double pageHeight = 841.89;
inline constexpr double margin = 54;
inline constexpr double contentWidth = 487.28;
inline constexpr double lowestBottom = 771.89;
inline constexpr double sectionGap = 26;
inline constexpr double newSectionBelow = 564.0663;
inline constexpr double keepWithNextMost = 120;

// `webHost` puts the guide's address on the cover; empty leaves the line out.
QList<Piece> pieces(const QString &title, const QList<GuideSection> &sections, const QString &webHost = {});
// Where each piece lands: its page (from 1) and its top from the page's top edge.
struct Placement
{
    int page;
    double top;
};
QList<Placement> paginate(const QList<Piece> &pieces);
QByteArray data(const QString &title, const QList<GuideSection> &sections, const QString &webHost = {});

} // namespace GuidePDF

struct GuidePDFFacts
{
    int pages = 0;
    QList<QSizeF> sizes;
    QString text;
};
// Reads PDF bytes back; bytes that are not a readable PDF give no pages and no text.
GuidePDFFacts guidePDFFacts(const QByteArray &pdf);

// Writes `bytes` to `path` whole or not at all; false when it could not.
bool saveGuidePDF(const QString &path, const QByteArray &bytes);

} // namespace vellory
