#pragma once
// The write side of saved demos: rename, delete, and the block edits of the demo page. Each
// change goes through MemoMarks::edit: saved at once, one undo step on the songs model whose
// undo puts back only what that change did. A change that changes nothing saves nothing.
// Main thread only.
#include "study/demo_records.h"
#include "study/marks_file.h"

#include <QUuid>
#include <functional>
#include <optional>

namespace vellory {

class MemoMarks;
class SongsModel;

class DemoEdits
{
public:
    DemoEdits(MemoMarks &marks, SongsModel &songs) : m_marks(marks), m_songs(songs) {}

    // Neighbours for a delete: stop the demo player when it holds the demo, close the demo's
    // page when it is open, report "Demo deleted." with the undo token.
    std::function<void(const QUuid &demoID)> stopPlayerIfCurrent;
    std::function<void(const QUuid &demoID)> closePageIfOpen;
    std::function<void(const QString &text, const QUuid &token)> tellBigChange;

    // Applies `change` to the first saved demo with the id; a demo left without blocks goes.
    std::optional<QUuid> editDemo(const QUuid &demoID, const std::function<void(Demo &)> &change);
    void renameDemo(const QUuid &demoID, const QString &typed);
    // Finds the saved demo by id, so one whose blocks the library hides can still go.
    void deleteDemo(const QUuid &demoID);
    void moveBlock(const QUuid &blockID, const QUuid &demoID, int to);
    void trimBlock(const QUuid &blockID, const QUuid &demoID, double start, double end);
    void removeBlock(const QUuid &blockID, const QUuid &demoID);
    void addSnippet(const Snippet &snippet, const QUuid &demoID);
    void swapTake(const DemoTake &take, const QUuid &blockID, const QUuid &demoID);

    // The trim's new bounds on a memo of `length` seconds (none: no length known): tenths,
    // within the memo, the end at least 0.1 s after the start, and never a stretch the library
    // would hide (a start more than 0.1 s before the end).
    static std::pair<double, double> trimmedBounds(double start, double end, std::optional<double> length);

private:
    MemoMarks &m_marks;
    SongsModel &m_songs;
};

} // namespace vellory
