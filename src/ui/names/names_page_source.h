#pragma once
// What the Names page asks of the app: example names from the user's memos, the preview of
// renames, renaming everything as one undoable step, and telling naming views the style
// changed. The app model serves it; tests serve a fake.
#include "songs/naming_scheme.h"

#include <QList>
#include <QString>

namespace vellory {

struct RenamePreview
{
    QString memoID;
    QString oldName;
    QString newName;
};

class NamesPageSource
{
public:
    virtual ~NamesPageSource() = default;
    // Up to `limit` renames in the stored style, messy names first.
    virtual QList<RenamePreview> renameExamples(int limit) = 0;
    // A name in the style made from one of the user's memos, else the style's fixed example.
    virtual QString exampleName(NamingScheme scheme) = 0;
    // Gives every memo fit for it its proposed name as one undoable step, without a toast;
    // returns how many memos got a new name.
    virtual int renameAll() = 0;
    // One more to the naming style revision, so every naming view draws again.
    virtual void noteStyleChanged() = 0;
};

} // namespace vellory
