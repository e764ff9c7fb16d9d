#pragma once
// The press kit's shared pieces: its palette, the parts a devKit text asks for, the clip
// filter of devKitOnly and the kit's output folders under the data folder's Snapshots.
// The kit acts only in the self-check build. Main thread.
#include <QColor>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace vellory::Session27Kit {

// Made once per process, the same in every picture and film.
const QColor &ink();   // 14, 20, 48: captions, frames and their shadows, backdrop dots
const QColor &paper(); // 245, 238, 221: the backdrop
const QColor &blue();  // 35, 64, 255: the click ring

// A comma list split as the kit's switches are: empty pieces dropped, nothing trimmed.
QSet<QString> commaPieces(const QString &text);

// What a devKit text asks for, made in this order whatever the text's order.
struct KitParts
{
    bool stills = false;
    bool kiosk = false;
    bool clips = false; // the upright clips
    bool wide = false;  // the wide clip
    bool any() const { return stills || kiosk || clips || wide; }
};
// "all", "stills", "kiosk", "clips", "wide"; any other piece is ignored.
KitParts kitParts(const QString &text);

// devKitOnly: none lets every clip through; a list lets through the clips whose file
// begins with one of its pieces (the first two characters, the whole name when shorter).
using ClipFilter = std::optional<QSet<QString>>;
ClipFilter clipFilter(const std::optional<QString> &stored);
bool clipPasses(const ClipFilter &filter, const QString &file);

// The kit's root ("Snapshots/kit" in the data folder) and its three folders.
QString kitRoot();
QString stillsFolder();
QString kioskFolder();
QString clipsFolder();
// Makes the three folders with any missing parents; one that can't be made is skipped.
void makeKitFolders();

} // namespace vellory::Session27Kit
