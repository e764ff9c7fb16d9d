/*
 * Builds a fixed list of named checks and runs them in order under a heading that names the
 * machine. Most checks belong to other parts of the app; those worked out here cover menus, the
 * waiting line, stems folders, unreadable files and quiet chapters. The menu, waiting line and
 * folder checks take an optional rule and fall back to the app's own, so a test can pass a faulty
 * rule and see the check fail. An entry with no check gets a skip line, and a failing one may add
 * a further line after its verdict.
 */
#include "selfcheck/examples/session24_examples.h"

#include "analysis/goodbits/could_be.h"
#include "analysis/goodbits/describe_query.h"
#include "analysis/listening/good_bit_record.h"
#include "analysis/listening/chapters_remade.h"
#include "analysis/listening/junk_profile.h"
#include "analysis/listening/listener_activity.h"
#include "analysis/listening/part_names.h"
#include "analysis/listening/style_sound.h"
#include "analysis/stems/chapters.h"
#include "analysis/stems/stem_file.h"
#include "app/window_frame.h"
#include "export/write_guard.h"
#include "model/import/import_drop_state.h"
#include "model/import/import_model.h"
#include "model/import/import_scan.h"
#include "model/song_of_the_week.h"
#include "model/your_parts.h"
#include "platform/harness_note.h"
#include "playback/peaks.h"
#include "selfcheck/examples/machine_text.h"
#include "selfcheck/examples/verdict_lines.h"
#include "songs/naming_examples.h"
#include "study/memo_marks.h"
#include "study/memo_study.h"
#include "ui/export/export_sheet.h"
#include "ui/memo/memo_screen_layout.h"
#include "ui/memo/study_slider.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/brand_menu_item.h"
#include "ui/menus/part_menu.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <cmath>

namespace vellory {
namespace {

// The check and the failing line are stored, not called, so nothing is worked out until the list
// is run.
Session24Example built(const char *name, std::function<bool()> holds, std::function<QString()> lineWhenFailing = {})
{
    return {{QString::fromUtf8(name), std::move(holds)}, std::move(lineWhenFailing)};
}
// A list that would be written true with nothing worked out: a skip line.
Session24Example nothingMeasured(const char *name) { return {{QString::fromUtf8(name), {}, false}, {}}; }

// The windows of one stretch of the quiet chapter examples, from where the flags so far end.
void addQuietStretch(QList<ScoredWindow> &windows, QList<bool> &flags, double seconds,
                     const QMap<QString, double> &scores, bool silent)
{
    // Flags are 50 ms blocks, 20 to a second, so their count gives the time reached: 1800 flags
    // put the next stretch at 90 s. This must be read before the new flags are appended below, or
    // the windows would start a whole stretch late.
    const double from = flags.size() * 0.05;
    // Windows are 3 s long and start every 1.5 s, so neighbours overlap by half. A 90 s stretch
    // from 0 has 60 of them, the last starting at 88.5 s and reaching 1.5 s into the next stretch.
    // Chapter edges can therefore be slightly off, which the caller allows for.
    for (double start = from; start < from + seconds; start += 1.5)
        windows.append({start, scores, 3.0});
    const int count = int(std::lround(seconds * 20));
    for (int i = 0; i < count; ++i)
        flags.append(silent);
}

// Uses at(), so the caller must already know that the index exists.
bool softAt(const QList<Chapter> &chapters, qsizetype index, bool soft)
{
    return chapters.at(index).isSoft() == soft;
}

} // namespace

bool partMenuExamplesHold(const std::function<bool(const QList<BrandMenuItem> &)> &searchable)
{
    // An empty std::function counts as false, so a call with no argument checks the app's own
    // rule.
    const auto isSearchable = searchable ? searchable : [](const QList<BrandMenuItem> &rows) {
        return BrandMenuController::searchable(rows);
    };
    // Fourteen plain rows are one more than the limit of 13, the smallest menu that must be
    // searchable.
    QList<BrandMenuItem> rows;
    for (int i = 1; i <= 14; ++i)
        rows << BrandMenuItem::action(QStringLiteral("Row ") + QString::number(i), BrandIcon::none(), [] {});
    const BrandMenuItem custom =
        BrandMenuItem::input(QStringLiteral("Custom\u2026"), BrandIcon::symbol(QStringLiteral("pencil"), IconMove::none),
                             QStringLiteral("Section name"), 24, [](const QString &) {});
    if (!isSearchable(rows))
        return false;
    // Fifteen rows are well over the limit, so only the input row can be the reason for refusing.
    // The sum is a new list and `rows` keeps its 14 for the check below.
    if (isSearchable(rows + QList<BrandMenuItem>{custom}))
        return false;
    // Exactly 13 rows must not be enough, which catches a rule that asks for "13 or more".
    return !isSearchable(rows.mid(0, 13));
}

bool songPartChoicesHold(const std::function<QList<BrandMenuItem>(const QStringList &setOnMemos)> &choices)
{
    // The fallback follows the app's path from the names set on memos to the parts shown and then
    // to the menu's rows, so a part lost at any of these steps shows up in the comparison.
    const auto menuRows = choices ? choices : [](const QStringList &setOnMemos) {
        PartMenuSource source;
        source.fixedNames = fixedPartChoices();
        source.shownParts = YourParts::yourPartsList({}, setOnMemos, {});
        return yourPartsMenuItems({}, {}, source);
    };
    const QString middle = QStringLiteral("Middle eight");
    QStringList offered;
    // Only rows that can be chosen count: headings and rows that are not actions are left out
    // before comparing.
    for (const BrandMenuItem &row : menuRows({middle}))
        if (row.isAction() && !row.heading)
            offered << row.title;
    // Compares the whole list in order, so a missing part, a repeated one or "Middle eight" placed
    // before "Other takes" fails.
    return offered == builtInPartNames() + QStringList{otherTakesName(), middle};
}

bool waitingLineExamplesHold(const std::function<QString(const QString &reason)> &waitingLine)
{
    const auto line = waitingLine ? waitingLine
                                  : [](const QString &reason) { return ListenerActivity::waiting(reason).line(); };
    // This reason is shown word for word, while "busy" below is a short code that has to be
    // spelled out. Checking both catches a rule that rewrites every reason or none.
    if (line(QStringLiteral("Low Power Mode")) != QLatin1String("Waiting: Low Power Mode"))
        return false;
    return line(QStringLiteral("busy")) == QLatin1String("Waiting: the computer is busy");
}

bool stemsFolderExamplesHold(const std::function<QString(const QString &memoID)> &folderName)
{
    const auto name = folderName ? folderName : [](const QString &id) { return stemFolderName(id); };
    // The two ids differ in one character. A rule that merely swapped "/" for "_" would turn the
    // first into exactly the second, and the two memos would share one folder.
    const QString inFolder = QStringLiteral("import:AAAA:Takes/ChorusMelody_V2.m4a");
    const QString joined = QStringLiteral("import:AAAA:Takes_ChorusMelody_V2.m4a");
    if (name(inFolder) == name(joined))
        return false;
    // An id with nothing to replace must come back unchanged, so a rule that altered every id to
    // keep them apart would fail.
    const QString plain = QStringLiteral("20260327 175020-0B5E7A1C");
    return name(plain) == plain;
}

bool unreadableRecordingExampleHolds()
{
    // The path is meant to lead to no file, so the profile describes a recording that could not be
    // read. The check asks for no reason at all, which is stricter than ruling out Silent alone.
    const JunkProfile profile = fileSizeAndDate(QStringLiteral("/nowhere/x.m4a"));
    return !JunkProfile::reason(profile, 36.0, {QStringLiteral("Not sure")}).has_value();
}

bool quietChapterExamplesHold()
{
    // Four stretches make 300 s: vocals to 90 s, faint guitar and keys to 150, silence without
    // scores to 210, then guitar. The second and third are both weak in score and differ in their
    // flags, which is what separates soft music from Quiet.
    QList<ScoredWindow> windows;
    QList<bool> flags;
    addQuietStretch(windows, flags, 90, {{QStringLiteral("Vocals"), 0.8}, {QStringLiteral("Keys"), 0.1}}, false);
    addQuietStretch(windows, flags, 60, {{QStringLiteral("Guitar"), 0.1}, {QStringLiteral("Keys"), 0.15}}, false);
    addQuietStretch(windows, flags, 60, {}, true);
    addQuietStretch(windows, flags, 90, {{QStringLiteral("Guitar"), 0.7}}, false);
    // 1800 + 1200 + 1200 + 1800 flags, 20 for each of the 300 seconds. If this is off, the
    // stretches do not lie where the checks below expect them.
    if (flags.size() != 6000)
        return false;
    const ChapterScores::Memo packed = ChapterScores::Memo::fromWindows(windows, flags);
    const QList<Chapter> chapters = Chapters::fromScores(std::nullopt, 300, packed);

    // The scores go through JSON inside a full record, as one memo's entry, and come back as
    // `back` to be compared with what went in.
    ChapterScores record;
    record.version = 1;
    record.memos.insert(QStringLiteral("a"), packed);
    const Result<QByteArray> bytes = encodeStateJson(record);
    if (!bytes)
        return false;
    const Result<ChapterScores> decoded = decodeStateJson<ChapterScores>(*bytes);
    if (!decoded || !decoded->memos.contains(QStringLiteral("a")))
        return false;
    const ChapterScores::Memo back = decoded->memos.value(QStringLiteral("a"));

    const QStringList labels = {QStringLiteral("Vocals"), QStringLiteral("Music"), QStringLiteral("Quiet"),
                                QStringLiteral("Guitar")};
    QStringList made;
    for (const Chapter &chapter : chapters)
        made << chapter.label;
    // Must come before the soft and start checks: equal labels prove there are four chapters, so
    // at(0) to at(3) are in range.
    if (made != labels)
        return false;
    if (!softAt(chapters, 0, false) || !softAt(chapters, 1, true) || !softAt(chapters, 2, true) ||
        !softAt(chapters, 3, false))
        return false;
    // The first chapter's start is not checked. The others may be off by less than 3 s, the length
    // of one window, because windows straddle the edges: a start of 92.9 passes for 90 and 93 does
    // not.
    const double starts[] = {90, 150, 210};
    for (int i = 0; i < 3; ++i)
        if (std::abs(chapters.at(i + 1).start - starts[i]) >= 3)
            return false;
    // Equal scores are not taken as enough; the chapters are made again from the decoded scores
    // and must match as well.
    if (!(back == packed) || Chapters::fromScores(std::nullopt, 300, back) != chapters)
        return false;

    // These chapters carry no soft value, as in records saved the old way. A Quiet chapter without
    // one marks the record for remaking; the new chapters have a soft Quiet, and `talk` has no
    // Quiet, so neither may be marked.
    const QList<Chapter> oldWay = {{0, QStringLiteral("Vocals"), std::nullopt},
                                   {90, QStringLiteral("Quiet"), std::nullopt},
                                   {210, QStringLiteral("Guitar"), std::nullopt}};
    const QList<Chapter> talk = {{0, QStringLiteral("Guitar"), std::nullopt}, {60, QStringLiteral("Talking"), std::nullopt}};
    if (!Chapters::hasHardQuiet(oldWay) || Chapters::hasHardQuiet(chapters) || Chapters::hasHardQuiet(talk))
        return false;

    // A chapter without the soft key must read back with the value unset, not false or an error;
    // the size is tested before first(), which must not be called on an empty list.
    const Result<QJsonValue> parsed = json::parseDocument(QByteArrayLiteral("[{\"start\":0,\"label\":\"Quiet\"}]"));
    if (!parsed)
        return false;
    const Result<QList<Chapter>> one = fromJson<QList<Chapter>>(*parsed);
    if (!one || one->size() != 1 || !(one->first() == Chapter{0, QStringLiteral("Quiet"), std::nullopt}))
        return false;

    // The other direction: an unset value must leave the key out altogether, not write it as null.
    // The label holds no "soft" itself, so searching the text is enough.
    const Result<QJsonValue> guitar = toJson(Chapter{5, QStringLiteral("Guitar"), std::nullopt});
    if (!guitar || !guitar->isObject())
        return false;
    const QByteArray text = QJsonDocument(guitar->toObject()).toJson(QJsonDocument::Compact);
    return !QString::fromUtf8(text).contains(QLatin1String("soft"));
}

// The zoom check keeps the `hints` pointer and uses it only when run, so a given object must
// outlive the returned list. Entries that join several checks with && stop at the first that
// fails, so one false verdict can hide others.
QList<Session24Example> session24Examples(MemoHints *hints)
{
    return {
        built("snapped window examples", [] { return snappedWindowExamplesHold(); }),
        built("drag in from outside examples", [] { return dropEffectExamplesHold(); }),
        built("sections from labels examples", [] { return sectionsFromLabelsExamplesHold() && songPartChoicesHold(); }),
        built("the Part menu is never searched examples", [] { return partMenuExamplesHold(); }),
        built("import picker place examples", [] { return pickerPlaceExamplesHold(); }),
        nothingMeasured("session 24 wording examples"),
        built("quiet only when it is quiet examples",
              [] { return Chapters::chapterQuietRulesSelfCheck() && styleLabelSelfCheck() && quietChapterExamplesHold(); }),
        built("memo screen layout examples", [] { return memoScreenLayoutExamplesHold(1.0); }),
        built("memo screen zoom examples", [hints] { return memoScreenZoomExamples(hints); }),
        built("waveform peaks examples", [] { return waveformPeaksExamplesHold(); }),
        built("memo marks examples", [] { return memoMarksExamples(); }),
        built("write guard examples", [] { return writeGuardExamplesHold(); }),
        built("temporary folder clean up examples", [] { return tempLeftoverExamplesHold(); }),
        nothingMeasured("study sound examples"),
        built("slider words examples", [] { return studySliderReadoutExamplesHold(); }),
        built("why a moment is marked examples", [] { return goodBitExamplesHold(); }),
        built("three naming styles examples", [] { return threeNamingStylesHold(); },
              [] { return QStringLiteral("Three naming styles, not holding: ") + styleCheckFailures().join(QStringLiteral(" | ")); }),
        built("naming examples after the styles changed",
              [] { return nameExamplesHold() && nameStyleExamplesHold() && styleExamplesHold() && WildNames::examplesHold(); }),
        nothingMeasured("a WAV is only written when its sizes fit (S2-6, S6-4) examples"),
        built("export sheet words (S6-8, S6-15) examples", [] { return ExportSheet::examplesHold(); }),
        built("a plain search drops quotes and commas and keeps # (S8-15) examples",
              [] { return DescribeQuery::plainPhraseExamplesHold(); }),
        built("a key or a tempo typed in the search is read whole (S8-13) examples",
              [] { return DescribeQuery::examplesHold(); }),
        built("the waiting line (S3-4) examples", [] { return waitingLineExamplesHold(); }),
        built("stems folder names (S3-7) examples", [] { return stemsFolderExamplesHold(); }),
        built("an unreadable recording is never Silent (S2-3) example", [] { return unreadableRecordingExampleHolds(); }),
        built("a moved file is told from a new one (S2-11) examples", [] { return movedMemoExamplesHold(); }),
        nothingMeasured("not taken toast (S6-10) words"),
        built("song of the week examples", [] { return SongOfTheWeek::examplesHold(); }),
        built("could be the chorus examples", [] { return CouldBe::examplesHold(); }),
        built("the Needs line in pieces examples", [] { return CouldBe::needsLineExamplesHold(); }),
        nothingMeasured("gold cassette examples"),
    };
}

QString session24ExamplesHeading()
{
    return QStringLiteral("Session 24: these self tests are running as ") + cpuWords() + QStringLiteral(" on ") +
           QSysInfo::prettyProductName();
}

void runSession24Examples(const QList<Session24Example> &examples)
{
    // The heading goes out before the first check runs, so the machine is named even if a check
    // never returns.
    exampleNote(session24ExamplesHeading());
    for (const Session24Example &example : examples) {
        const ExampleEntry &entry = example.entry;
        if (!entry.holds) {
            reportSkipped(entry.name, skipReason(entry));
            continue;
        }
        // The check is called once and its result kept, as both the verdict and the further line
        // depend on it. That line is put together only after a failure, so it can draw on what the
        // check found.
        const bool holds = entry.holds();
        reportSelfTest(entry.name, holds);
        if (!holds && example.lineWhenFailing)
            exampleNote(example.lineWhenFailing());
    }
}

} // namespace vellory
