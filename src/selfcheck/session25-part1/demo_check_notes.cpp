/*
 * Turns readings handed in by a caller into report sentences, each paired with a flag that says
 * whether the expectation held. The functions keep no state between calls, so their order matters
 * only where one's result feeds another. measureDemoJoins compares the rendered length with the
 * blocks and describes the joins through joinEntry, stepRMS and windowRMS, and demoSoundNote
 * judges the result. Strings from editResult go to editsNote, which reads the verdict back out of
 * their wording. demoStyleNames supplies the names that exportNote compares with a fixed list in
 * the same order.
 */
#include "selfcheck/session25-part1/demo_check.h"

#include "model/study/demo_actions.h"
#include "selfcheck/core/quoted_list.h"
#include "songs/name_builder.h"
#include "study/demo_records.h"

#include <algorithm>
#include <cmath>

namespace vellory {
namespace {

// 30 ms of sound at 48 samples per ms. The length sum and the search inside a join both use it, so
// it has to match the overlap the renderer really makes.
constexpr int kDemoCrossfadeSamples = 1440;
constexpr double kDemoQuietLevel = 0.005;

QString demoTF(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QString demoBoolList(const QList<bool> &values)
{
    QStringList items;
    for (bool v : values)
        items << demoTF(v);
    return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Keeps shelf order and duplicates, because demoBuildNote compares this list element by element
// with the blocks' snippet ids.
QList<QUuid> demoShelfIDs(const QList<Snippet> &snippets)
{
    QList<QUuid> ids;
    for (const Snippet &s : snippets)
        ids << s.id;
    return ids;
}

} // namespace

std::optional<DemoSongChoice> chooseDemoSong(const QList<qsizetype> &memoCounts, const QList<qsizetype> &partCounts)
{
    // Held back until the loop ends, since a later song that already has two part names wins over
    // it. With memo counts 1, 3, 2 and part counts 4, 1, 2, song 0 is skipped, song 1 is
    // remembered, and song 2 is returned with no labels needed.
    std::optional<DemoSongChoice> firstCandidate;
    for (qsizetype i = 0; i < memoCounts.size(); ++i) {
        if (memoCounts[i] < 2)
            continue;
        // value(i) gives 0 when partCounts is shorter than memoCounts, so such a song counts as
        // unlabelled instead of reading out of range.
        if (partCounts.value(i) >= 2)
            return DemoSongChoice{i, false};
        if (!firstCandidate)
            firstCandidate = DemoSongChoice{i, true};
    }
    return firstCandidate;
}

QList<QUuid> blockSnippetIDs(const QList<DemoBlock> &blocks)
{
    QList<QUuid> ids;
    for (const DemoBlock &block : blocks)
        if (block.snippetID)
            ids << *block.snippetID;
    return ids;
}

bool snippetCoversBestBit(const Snippet &snippet, const std::vector<GoodBit> &bits, std::pair<double, double> audible)
{
    const GoodBit *best = nullptr;
    // The strict comparison keeps the earlier bit when scores tie. With no bits, best stays null
    // and the audible stretch decides.
    for (const GoodBit &bit : bits)
        if (!best || bit.score > best->score)
            best = &bit;
    if (best && best->end - best->start >= 1.0)
        return snippet.start == best->start && snippet.end == best->end;
    return snippet.start == audible.first && snippet.end == audible.second;
}

DemoNote findTakesNote(const QList<Snippet> &found, const QStringList &planParts, const std::optional<QString> &message,
                       qsizetype demosAdded)
{
    QStringList parts;
    QSet<QString> partSet;
    for (const Snippet &s : found) {
        // A snippet without a part is listed as an empty string in the text but stays out of the
        // set that decides the result.
        parts << s.part.value_or(QString());
        if (s.part)
            partSet.insert(*s.part);
    }
    const QString said = message.value_or(QStringLiteral("nothing"));
    DemoNote note;
    note.text = QStringLiteral("with no snippets, Find my best takes put ") + QString::number(found.size()) +
                QStringLiteral(" on the shelf (") + quotedList(parts) +
                QStringLiteral(", the finder's parts in song order ") + quotedList(planParts) +
                QStringLiteral("), said \"") + said + QStringLiteral("\" and built no demo (") +
                QString::number(demosAdded) + QLatin1Char(')');
    // Sets are compared, so order and repeats don't matter: Verse, Verse, Chorus matches a plan of
    // Chorus, Verse. A missing message never equals the expected one.
    note.holds = found.size() >= 2 && partSet == QSet<QString>(planParts.cbegin(), planParts.cend()) &&
                 message == QString::fromUtf8(DemoActions::kFoundTakes) && demosAdded == 0;
    return note;
}

DemoNote bestBitsNote(const QList<bool> &matches)
{
    return {QStringLiteral("each one found is its take's good bit, or the memo with the quiet trimmed off: ") +
                demoBoolList(matches),
            std::all_of(matches.cbegin(), matches.cend(), [](bool m) { return m; })};
}

DemoNote demoBuildNote(const DemoBuildFindings &f)
{
    QStringList parts(f.partsBefore.cbegin(), f.partsBefore.cend());
    // A QSet has no dependable order, so the names are sorted to keep the sentence the same from
    // run to run.
    parts.sort();
    QStringList blockParts;
    for (const DemoBlock &block : f.demo.blocks)
        blockParts << block.part;
    DemoNote note;
    note.text = QStringLiteral("on ") + f.songName + QStringLiteral(" (parts ") + quotedList(parts) +
                QStringLiteral("): the Snippets section shows (") + demoTF(f.sectionShown) +
                QStringLiteral("), the build showed (") + demoTF(f.started) + QStringLiteral("), and in ") +
                QString::asprintf("%.1f", f.seconds) + QStringLiteral(" s it made \"") + f.demo.name +
                QStringLiteral("\" from the ") + QString::number(f.shelf.size()) +
                QStringLiteral(" snippets on the shelf in their order (") + quotedList(blockParts) +
                QStringLiteral("); the toast: \"") + f.toast + QLatin1Char('"');
    // The sizes are compared as well as the ids because blockSnippetIDs skips blocks without a
    // snippet. Three blocks, one of them without an id, could match a shelf of two by ids alone; 3
    // against 2 then fails.
    note.holds = f.sectionShown && f.demo.name == QStringLiteral("Demo ") + QString::number(f.demoCount) &&
                 blockSnippetIDs(f.demo.blocks) == demoShelfIDs(f.shelf) && f.demo.blocks.size() == f.shelf.size() &&
                 f.toast == f.demo.name + QStringLiteral(" is ready.");
    return note;
}

QString noDemoText(const QString &songName, qsizetype shelfCount, const std::optional<QString> &message)
{
    return QStringLiteral("Build a demo on ") + songName + QStringLiteral(" (") + QString::number(shelfCount) +
           QStringLiteral(" snippets) made a demo (message: ") + message.value_or(QStringLiteral("none")) +
           QLatin1Char(')');
}

DemoNote buildAgainNote(qsizetype demosNow, qsizetype demoCount, const std::optional<QString> &message,
                        const QString &demoName)
{
    return {QStringLiteral("Build a demo again with nothing changed makes no second one: \"") +
                message.value_or(QStringLiteral("nothing")) + QLatin1Char('"'),
            demosNow == demoCount && message == demoName + QStringLiteral(" is already built from these.")};
}

double windowRMS(const std::vector<float> &samples, qint64 from, qint64 count)
{
    // Both ends are clipped, so a window may hang over either edge of the sound. From -100 with a
    // count of 960 reads samples 0 to 859 and averages over those 860; a window wholly outside
    // gives 0.
    const qint64 lo = std::max<qint64>(from, 0);
    const qint64 hi = std::min<qint64>(from + count, qint64(samples.size()));
    if (hi <= lo)
        return 0;
    double sum = 0;
    for (qint64 i = lo; i < hi; ++i)
        sum += double(samples[size_t(i)]) * double(samples[size_t(i)]);
    return std::sqrt(sum / double(hi - lo));
}

QList<double> stepRMS(const std::vector<float> &samples, qint64 from, qint64 to, qint64 by)
{
    QList<double> values;
    // A step of zero or less would never reach the end of the loop below.
    if (by <= 0)
        return values;
    // Only the window's start is kept below `to`; its 48 samples may run past it when the step
    // isn't a multiple that fits.
    for (qint64 at = from; at < to; at += by)
        values << windowRMS(samples, at, 48);
    return values;
}

QString joinEntry(const std::vector<float> &left, qint64 position)
{
    // Each side is a 20 ms window set 5 ms clear of the crossfade: it ends 240 samples before the
    // join, or starts 240 after the 1440 samples of overlap. The louder side is the reference, so
    // a join beside silence on one side is still measured.
    const double either = std::max(windowRMS(left, position - 1200, 960), windowRMS(left, position + 1680, 960));
    if (either < kDemoQuietLevel)
        return QStringLiteral("quiet");
    // Gives 30 windows of 1 ms laid end to end across the crossfade. The quiet test above has
    // already ruled out dividing by zero. A quietest window of 0.012 against 0.1 either side reads
    // "12%".
    const QList<double> steps = stepRMS(left, position, position + kDemoCrossfadeSamples, 48);
    const double quietest = steps.isEmpty() ? 0 : *std::min_element(steps.cbegin(), steps.cend());
    const float percent = float(quietest) * 100.0f / float(either);
    return QString::asprintf("%.0f%%", double(percent));
}

DemoSoundFindings measureDemoJoins(const DemoAudio::Rendered &rendered, const QList<DemoBlock> &blocks)
{
    DemoSoundFindings f;
    qint64 expected = 0;
    // Rounded block by block, so each block can add up to half a sample of difference;
    // demoSoundNote's allowance grows with the block count for such small errors.
    for (const DemoBlock &block : blocks)
        expected += std::llround((block.end - block.start) * DemoAudio::kRate);
    // An empty block list would give -1 joins and lengthen the expected sound, hence the floor of
    // 0.
    f.joins = int(std::max<qsizetype>(blocks.size() - 1, 0));
    // Each join overlaps two blocks, so its samples are counted once. Blocks of 480000 and 240000
    // samples should render to 718560.
    expected -= qint64(kDemoCrossfadeSamples) * f.joins;
    f.samples = qint64(rendered.left.size());
    f.difference = std::llabs(f.samples - expected);
    // Starts at 1 because the first block has no join before it. The starts are in seconds and are
    // turned into sample positions here.
    for (size_t i = 1; i < rendered.starts.size(); ++i)
        f.entries << joinEntry(rendered.left, qint64(rendered.starts[i] * DemoAudio::kRate));
    return f;
}

DemoNote demoSoundNote(const DemoSoundFindings &f, qsizetype blockCount, double expectedSeconds)
{
    const double seconds = double(f.samples) / DemoAudio::kRate;
    return {QStringLiteral("the demo's sound is ") + QString::asprintf("%.1f", seconds) + QStringLiteral(" s, ") +
                QString::number(f.difference) +
                QStringLiteral(" samples from its blocks end to end less a 30 ms crossfade at each of ") +
                QString::number(f.joins) +
                QStringLiteral(" joins (no gap); at each join its quietest ms against the sound either side: ") +
                quotedList(f.entries),
            f.difference <= 2 * blockCount && std::abs(seconds - expectedSeconds) < 0.05};
}

QString clickDetails(const DemoClickFindings &f)
{
    QStringList lengths;
    for (double l : f.blockLengths)
        lengths << QString::asprintf("%.1f", l);
    const QString block = f.block ? QStringLiteral("Optional(%1)").arg(*f.block) : QStringLiteral("nil");
    const QString mark = f.mark ? QStringLiteral("%1,%2 %3x%4")
                                      .arg(qint64(f.mark->left()))
                                      .arg(qint64(f.mark->top()))
                                      .arg(qint64(f.mark->width()))
                                      .arg(qint64(f.mark->height()))
                                : QStringLiteral("none");
    // Positions and sizes are cut to whole numbers, not rounded, and the hit text is limited to 60
    // characters.
    return QString::number(f.elapsedMs) + QStringLiteral(" ms after the click, at ") +
           QString::asprintf("%.2f", f.time) + QStringLiteral(" s of blocks ") + quotedList(lengths) +
           QStringLiteral(", hit ") + f.hit.left(60) + QStringLiteral(", block ") + block + QStringLiteral(", playing ") +
           demoTF(f.playing) + QStringLiteral(", its mark ") + mark + QStringLiteral(" in a window ") +
           QString::number(qint64(f.windowWidth)) + QStringLiteral(" by ") + QString::number(qint64(f.windowHeight)) +
           QStringLiteral(", sheets ") + QString::number(f.sheets) + QStringLiteral(", dimmed ") + demoTF(f.dimmed);
}

DemoNote demoPlayNote(bool pageFlag, bool playFlag, bool clickFlag, const QString &details)
{
    return {QStringLiteral("a click on the card opens the demo's page (") + demoTF(pageFlag) +
                QStringLiteral("); Play runs it (") + demoTF(playFlag) +
                QStringLiteral("); a click on the second block plays from there (") + demoTF(clickFlag) +
                QStringLiteral(": ") + details + QLatin1Char(')'),
            pageFlag && playFlag && clickFlag};
}

QList<DemoEdit> demoEditsToRun(qsizetype blocks, bool otherTake, bool shelfHasSnippets)
{
    // Trim and rename need nothing extra, so one block with no other take and an empty shelf still
    // gives those two.
    QList<DemoEdit> edits;
    if (blocks >= 2)
        edits << DemoEdit::move;
    edits << DemoEdit::trim;
    if (otherTake)
        edits << DemoEdit::swap;
    if (blocks >= 2)
        edits << DemoEdit::remove;
    if (shelfHasSnippets)
        edits << DemoEdit::add;
    edits << DemoEdit::rename;
    return edits;
}

QString demoEditTitle(DemoEdit edit)
{
    // There is no default, so a compiler can warn when a new edit has no title. A title must not
    // contain the letters "not", even inside a word such as "another", or editsNote would count
    // the edit as failed.
    switch (edit) {
    case DemoEdit::move:
        return QStringLiteral("moved first to last");
    case DemoEdit::trim:
        return QStringLiteral("trimmed by 0.43 s and past the memo's end");
    case DemoEdit::swap:
        return QStringLiteral("swapped take");
    case DemoEdit::remove:
        return QStringLiteral("removed");
    case DemoEdit::add:
        return QStringLiteral("added a snippet");
    case DemoEdit::rename:
        return QStringLiteral("renamed");
    }
    return {};
}

QString editResult(const QString &title, bool done, bool undone)
{
    return title + QStringLiteral(": ") + (done ? QString() : QStringLiteral("not ")) + QStringLiteral("done, ") +
           (undone ? QString() : QStringLiteral("not ")) + QStringLiteral("undone");
}

DemoNote editsNote(const QStringList &results)
{
    // Both tests are needed: "removed: not done, undone" has the right ending and is caught by the
    // search for "not", while "removed: done, not undone" already fails on its ending. An empty
    // list holds.
    const bool all = std::all_of(results.cbegin(), results.cend(), [](const QString &r) {
        return r.endsWith(QLatin1String("done, undone")) && !r.contains(QLatin1String("not"));
    });
    return {QStringLiteral("on its page: ") + quotedList(results), all};
}

double trimMemoLength(std::optional<double> duration, double blockEnd)
{
    // A duration of zero or less is treated like a missing one.
    return duration && *duration > 0 ? *duration : blockEnd;
}

bool trimLanded(const Demo &demo, const QUuid &blockID, double firstStart, double memoLength)
{
    // A first start of 2.0 gives 2.43, which rounds to 2.4. The 0.001 margins absorb
    // floating-point error, and a block id no longer in the demo gives false.
    const double aimed = std::round((firstStart + 0.43) * 10) / 10;
    for (const DemoBlock &block : demo.blocks)
        if (block.id == blockID)
            return std::abs(block.start - aimed) <= 0.001 && block.end <= memoLength + 0.001;
    return false;
}

QStringList demoStyleNames()
{
    QStringList names;
    // This order has to match expectedNames in exportNote, which compares the lists position by
    // position.
    for (NamingScheme scheme : {NamingScheme::songPartKeyBPM, NamingScheme::plainWords, NamingScheme::lowercase}) {
        NameInput input;
        input.song = QStringLiteral("Velvet Sky");
        input.title = QStringLiteral("Demo");
        names << DemoLibrary::demoFileName(TidyNamer::name(input, scheme), 1, scheme);
    }
    return names;
}

DemoNote exportNote(const DemoExportFindings &f)
{
    const QStringList expectedNames{QStringLiteral("VelvetSky_Demo_01"), QStringLiteral("Velvet Sky Demo 1"),
                                    QStringLiteral("velvet-sky-demo-01")};
    // The number is padded to at least two digits: a count of 3 expects "_Demo_03.wav", and 12
    // expects "_Demo_12.wav".
    const QString ending = QStringLiteral("_Demo_") + QString::asprintf("%02lld", qint64(f.demoCount)) +
                           QStringLiteral(".wav");
    DemoNote note;
    note.text = QStringLiteral("Export demo wrote ") + f.file.value_or(QStringLiteral("nothing")) + QStringLiteral(" (") +
                QString::asprintf("%.1f", f.seconds) + QStringLiteral(" s), named in the song's style (") +
                rawValue(f.style) + QStringLiteral("); the three styles give ") + quotedList(f.styleNames) +
                QStringLiteral("; Voice Memos' folder is refused (") + demoTF(f.refused) + QLatin1Char(')');
    // The file is tested first because the later endsWith dereferences it; with no file the note
    // fails without reaching that.
    note.holds = f.file && std::abs(f.seconds - f.expectedSeconds) < 0.1 && f.file->endsWith(ending) &&
                 f.styleNames == expectedNames && f.refused;
    return note;
}

DemoNote stretchMenuNote(const QStringList &titles)
{
    // The text shows at most three titles, but the test covers the whole list, so "Add to demo" in
    // fifth place fails the note without appearing in it. The empty check has to come before
    // first().
    return {QStringLiteral("a stretch's menu: ") + quotedList(titles.mid(0, 3)) +
                QStringLiteral(" (no Add to demo, Make a snippet first)"),
            !titles.contains(QStringLiteral("Add to demo")) && !titles.isEmpty() &&
                titles.first() == QLatin1String("Make a snippet")};
}

DemoNote removeMemoNote(bool out, bool back)
{
    return {QStringLiteral("removing a memo takes its blocks out of the demo (") + demoTF(out) +
                QStringLiteral(") and Undo brings them back (") + demoTF(back) + QLatin1Char(')'),
            out && back};
}

DemoNote deleteDemoNote(qsizetype snippetCount, bool gone, bool kept, bool back)
{
    return {QStringLiteral("Delete takes the demo (") + demoTF(gone) + QStringLiteral(") and leaves its ") +
                QString::number(snippetCount) + QStringLiteral(" snippets on the shelf (") + demoTF(kept) +
                QStringLiteral("); Undo brings it back (") + demoTF(back) + QLatin1Char(')'),
            gone && kept && back};
}

DemoNote fewerPartsNote(const std::optional<QString> &message)
{
    return {QStringLiteral("a song with fewer than two parts says \"") + message.value_or(QStringLiteral("nothing")) +
                QLatin1Char('"'),
            message == QString::fromUtf8(DemoActions::kNotEnoughParts)};
}

} // namespace vellory
