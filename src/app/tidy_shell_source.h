#pragma once
// What the window's tidy views ask of the app beyond the sheet and the banner: the names
// keeper's check, the big-change cards with their Undo, and the open offer to carry a song's
// new name into its memos' names. The app model serves it (AppTidySource); tests serve a fake.
#include "ui/tidy/tidy_view_source.h"

#include <QString>
#include <QUuid>

namespace vellory {

class BigChangeCards;
class SongRenames;

class TidyShellSource : public TidyViewSource
{
public:
    // The names keeper: asks for a preparation when its key changed and nothing listens.
    virtual void keepNamesPrepared() = 0;
    virtual BigChangeCards &bigChangeCards() = 0;
    // The card's Undo: closes it, then undoes its step only while that is the newest.
    virtual void undoBigChange() = 0;
    virtual SongRenames &songRenames() = 0;
    virtual QString songName(const QUuid &song) = 0;
    // Carries the song's new name into its memos' names, as one undoable step.
    virtual void applySongRename(const QUuid &song, const QString &oldName) = 0;
};

} // namespace vellory
