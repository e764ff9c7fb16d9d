#pragma once
// The snippets-section check: a song page's Snippets section with no snippets and with three,
// a card moved to the front, Build a demo in the order shown with its sound measured against
// its snippets, the demo card's play, rename, export and delete, a demo made earlier that
// still plays, and Play all; the marks file put back as found. Main thread.
#include "study/demo_audio.h"
#include "study/marks_file.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <limits>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;
struct Memo;

// The end of the check's stretch from 1 s on a memo: 3 s with no length, 2.5 s under 3.5 s,
// else min(length − 2, 3) + 1.
double snippetStretchEnd(std::optional<double> duration);

// The fixture change: the song's snippets (of its memos, or on its shelf) and its demos go,
// and the demo made before is appended.
void resetSongMarks(MarksFile &file, const QList<Memo> &memos, const QUuid &songID, const Demo &demo);

// The snippet ids of the demo's blocks that have one, in block order.
QList<QUuid> demoSnippetIDs(const Demo &demo);

// Each value in seconds as "<ms> ms", no decimals.
QStringList millisecondTexts(const QList<double> &seconds);

// A render against its blocks at 48 kHz: how far its length is from the blocks end to end
// less 30 ms at each join (the largest number with no render), and the space at each join
// from one block's end to the next one's start (negative: an overlap).
struct DemoSoundMeasure
{
    qint64 difference = std::numeric_limits<qint64>::max();
    QList<double> spaces;
};
DemoSoundMeasure measureDemoSound(const std::optional<DemoAudio::Rendered> &render, const QList<DemoBlock> &blocks);
// At most 6 samples off, exactly two joins, each from −31 ms to +5 ms.
bool demoSoundHolds(const DemoSoundMeasure &measure);

// Fourteen undos at most, and never one below the step that was newest when it began.
inline constexpr int kSnippetsSectionMostUndos = 14;

QCoro::Task<bool> session26SnippetsSectionTest(AppModel &app);

} // namespace vellory
