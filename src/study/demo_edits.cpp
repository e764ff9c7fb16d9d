/*
 * Turns the demo page's actions into edits of the saved marks file. Where a position or a stretch
 * is given, the demo is first read as DemoLibrary shows it, then the same block is found by id in
 * the saved demo, because the two lists can differ. Everything but deletion runs through editDemo,
 * which drops a demo whose last block went; deletion makes its own edit and passes the undo token
 * on.
 */
#include "study/demo_edits.h"

#include "platform/assert_main_thread.h"
#include "songs/songs_model.h"
#include "study/marks_rules.h"
#include "study/memo_marks.h"

#include <algorithm>
#include <cmath>

namespace vellory {

namespace {
constexpr int kLongestDemoName = 40;
constexpr double kTrimTolerance = 0.001;

double toTenth(double seconds) { return std::round(seconds * 10) / 10; }
} // namespace

std::optional<QUuid> DemoEdits::editDemo(const QUuid &demoID, const std::function<void(Demo &)> &change)
{
    assertMainThread();
    return m_marks.edit(
        [&](MarksFile &file) {
            for (qsizetype i = 0; i < file.demos.size(); ++i) {
                if (file.demos[i].id != demoID)
                    continue;
                change(file.demos[i]);
                // The removal shifts later demos down, so the loop must not continue after it.
                // Returning here also leaves a second demo with the same id untouched.
                if (file.demos[i].blocks.isEmpty())
                    file.demos.removeAt(i);
                return;
            }
        },
        m_songs);
}

void DemoEdits::renameDemo(const QUuid &demoID, const QString &typed)
{
    assertMainThread();
    // Trimmed before the cut, so leading spaces do not use up the limit and a name of spaces alone
    // is ignored.
    const QString name = firstCharacters(typed.trimmed(), kLongestDemoName);
    if (name.isEmpty())
        return;
    if (auto shown = DemoLibrary::demoWithID(m_marks.file(), demoID, m_songs); shown && shown->name == name)
        return;
    editDemo(demoID, [&](Demo &demo) { demo.name = name; });
}

void DemoEdits::deleteDemo(const QUuid &demoID)
{
    assertMainThread();
    // Checked first so that an id with no saved demo neither stops the player nor closes a page.
    const bool saved = std::any_of(m_marks.file().demos.begin(), m_marks.file().demos.end(),
                                   [&](const Demo &demo) { return demo.id == demoID; });
    if (!saved)
        return;
    // Player and page let go while the demo is still in the file; the message comes last because
    // it needs the token.
    if (stopPlayerIfCurrent)
        stopPlayerIfCurrent(demoID);
    if (closePageIfOpen)
        closePageIfOpen(demoID);
    const std::optional<QUuid> token = m_marks.edit(
        [&](MarksFile &file) { file.demos.removeIf([&](const Demo &demo) { return demo.id == demoID; }); }, m_songs);
    if (token && tellBigChange)
        tellBigChange(QStringLiteral("Demo deleted."), *token);
}

void DemoEdits::moveBlock(const QUuid &blockID, const QUuid &demoID, int to)
{
    assertMainThread();
    const std::optional<Demo> shown = DemoLibrary::demoWithID(m_marks.file(), demoID, m_songs);
    if (!shown)
        return;
    QList<QUuid> ids;
    for (const DemoBlock &block : shown->blocks)
        ids.append(block.id);
    if (!ids.contains(blockID))
        return;
    // `to` counts places in the shown list without the moved block. The neighbour there is
    // remembered by id, so hidden blocks do not shift the result: saved A, H, B, C with H hidden,
    // C moved to 1 gives the target B and the order A, H, C, B. A place past the end leaves no
    // target and appends; a negative one counts as 0.
    ids.removeAll(blockID);
    std::optional<QUuid> target;
    if (!ids.isEmpty() && to < ids.size())
        target = ids[std::max(to, 0)];
    editDemo(demoID, [&](Demo &demo) {
        const auto moved = std::find_if(demo.blocks.begin(), demo.blocks.end(),
                                        [&](const DemoBlock &b) { return b.id == blockID; });
        if (moved == demo.blocks.end())
            return;
        // Copied out first, since the erase invalidates `moved`.
        const DemoBlock block = *moved;
        demo.blocks.erase(moved);
        const auto at = target ? std::find_if(demo.blocks.begin(), demo.blocks.end(),
                                              [&](const DemoBlock &b) { return b.id == *target; })
                               : demo.blocks.end();
        demo.blocks.insert(at, block);
    });
}

std::pair<double, double> DemoEdits::trimmedBounds(double start, double end, std::optional<double> length)
{
    // Without a length the asked end is the limit, so it must be finite; trimBlock sees to that.
    // With length 10 the start limit is ceil(99 - 1e-9) / 10 - 0.1 = 9.8: a start of 9.97 rounds
    // to 10.0 and is held at 9.8, an end of 12 is cut to 10. The 1e-9 keeps rounding noise just
    // above 99 from lifting the limit to 9.9.
    const double limit = length.value_or(end);
    // With a known length, a start in the last tenth would hide the block: the latest start
    // is the last tenth strictly before that.
    const double startLimit = length ? std::max(std::ceil((limit - 0.1) * 10 - 1e-9) / 10 - 0.1, 0.0) : limit;
    double newStart = std::isfinite(start) ? toTenth(start) : 0.0;
    newStart = std::min(std::max(newStart, 0.0), startLimit);
    double newEnd = std::isfinite(end) ? toTenth(end) : limit;
    if (!(newEnd > newStart + 0.1))
        newEnd = newStart + 0.1;
    newEnd = std::min(newEnd, limit);
    return {newStart, newEnd};
}

void DemoEdits::trimBlock(const QUuid &blockID, const QUuid &demoID, double start, double end)
{
    assertMainThread();
    const std::optional<Demo> shown = DemoLibrary::demoWithID(m_marks.file(), demoID, m_songs);
    if (!shown)
        return;
    const auto block = std::find_if(shown->blocks.begin(), shown->blocks.end(),
                                    [&](const DemoBlock &b) { return b.id == blockID; });
    if (block == shown->blocks.end())
        return;
    const auto memo = m_songs.memos().constFind(block->memoID);
    if (memo == m_songs.memos().constEnd())
        return;
    // A non-finite end stands for the memo's own end, which needs a known length; a duration of 0
    // or less counts as unknown.
    if (!std::isfinite(end) && !(memo->duration && *memo->duration > 0))
        return;
    const std::optional<double> length =
        memo->duration && *memo->duration > 0 ? memo->duration : std::optional<double>();
    const auto [newStart, newEnd] = trimmedBounds(start, end, length);
    // Compared after rounding to tenths, so a handle let go within the same tenth adds no undo
    // step.
    if (std::abs(newStart - block->start) <= kTrimTolerance && std::abs(newEnd - block->end) <= kTrimTolerance)
        return;
    editDemo(demoID, [&](Demo &demo) {
        for (DemoBlock &b : demo.blocks)
            if (b.id == blockID) {
                b.start = newStart;
                b.end = newEnd;
                return;
            }
    });
}

void DemoEdits::removeBlock(const QUuid &blockID, const QUuid &demoID)
{
    assertMainThread();
    editDemo(demoID, [&](Demo &demo) { demo.blocks.removeIf([&](const DemoBlock &b) { return b.id == blockID; }); });
}

void DemoEdits::addSnippet(const Snippet &snippet, const QUuid &demoID)
{
    assertMainThread();
    editDemo(demoID, [&](Demo &demo) {
        // The fresh id lets one snippet stand in a demo several times, each copy moved or trimmed
        // alone.
        demo.blocks.append(DemoBlock{QUuid::createUuid(), snippet.memoID, snippet.start, snippet.end,
                                     snippet.part.value_or(snippet.name), snippet.id});
    });
}

void DemoEdits::swapTake(const DemoTake &take, const QUuid &blockID, const QUuid &demoID)
{
    assertMainThread();
    editDemo(demoID, [&](Demo &demo) {
        for (DemoBlock &b : demo.blocks)
            if (b.id == blockID) {
                // The block keeps its id, its place and its text; only what it plays changes.
                b.memoID = take.memoID;
                b.start = take.lower;
                b.end = take.upper;
                b.snippetID = take.snippetID;
                return;
            }
    });
}

} // namespace vellory
