/*
 * Plans the names of all memos twice in each of three styles and judges them, then looks at the
 * wild-names page and at three titles that must be left alone. judgeStyle, wildPageNote and
 * leftAloneNote only work out texts with a verdict; session23NamesTest passes these to noteCheck,
 * which joins them into one report line and one result. The page is read after the current style's
 * names are ready, since its lists and scores depend on them. The full list of names goes to a
 * text file, and a second report line shows examples.
 */
#include "selfcheck/session23/names_check.h"

#include "analysis/listening/part_names.h"
#include "model/app_model.h"
#include "model/tidy/tidy_model.h"
#include "platform/harness_note.h"
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/session23/session23_pieces.h"
#include "songs/name_judging.h"
#include "songs/songs_model.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace vellory::Session23Tests {
namespace {

constexpr NamingScheme kAuditStyles[] = {NamingScheme::songPartKeyBPM, NamingScheme::plainWords,
                                         NamingScheme::lowercase};

// Underscores alone do not make a title tidy: a joined title can still be given a wild kind, and
// then it does not count.
bool rowTidy(const NameAuditRow &row) { return WildNames::isUnderscoreJoined(row.input.title) && !row.kind; }

QString rowLine(const NameAuditRow &row) { return row.input.title + QStringLiteral(" -> ") + row.final; }

std::optional<QString> firstPart(const QString &text)
{
    const QStringList parts = findPartNamesCached(text);
    return parts.isEmpty() ? std::nullopt : std::optional(parts.first());
}

// The settled name made again from itself, as a later pass would.
QString remadeName(const NameAuditRow &row, NamingScheme scheme)
{
    // Works on a copy of the row's input, with the settled name standing in for the title, so
    // song, keep words and the rest stay the same as in the first making.
    NameInput copy = row.input;
    copy.title = row.settled;
    copy.isPlace = false;
    // The part is read again only where it came from the title, or where neither had one. A part
    // that differs from the title's was found some other way and has to stay, or the remade name
    // would lose it.
    if (firstPart(row.input.title) == row.input.part)
        copy.part = firstPart(row.settled);
    // A settled name that already counts as tidy is restyled, which works from the name itself;
    // anything else is named from its input again.
    if (WildNames::isUnderscoreJoined(row.settled) && !WildNames::kind(row.settled, false, copy.keepWords))
        return WildNames::restyleTidyName(row.settled, copy, scheme);
    return TidyNamer::name(copy, scheme);
}

bool sameFinals(const QList<NameAuditRow> &first, const QList<NameAuditRow> &second)
{
    // Rows are compared by position, so the same names in another order count as a difference too.
    // The size test also keeps the index within the second list.
    if (first.size() != second.size())
        return false;
    for (qsizetype i = 0; i < first.size(); ++i)
        if (first[i].final != second[i].final)
            return false;
    return true;
}

QString namesTrueFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

void writeAudit(const QStringList &lines)
{
    // The list goes beside the harness notes. Without that folder nothing is written, and the
    // check's result does not depend on it.
    const QDir eval = QFileInfo(harnessNotesPath()).dir();
    if (!eval.exists())
        return;
    // QSaveFile puts the new text in place only at commit, so a failed write leaves the earlier
    // list whole.
    QSaveFile file(eval.filePath(QStringLiteral("names-audit.txt")));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(lines.join(QLatin1Char('\n')).toUtf8());
    file.commit();
}

} // namespace

QString failureList(const QStringList &lines)
{
    if (lines.isEmpty())
        return {};
    // Shows at most the first four, so a style with many failures does not flood the report line.
    // An empty list adds nothing, not even brackets, to the claim's text.
    return QStringLiteral(" (") + lines.mid(0, 4).join(QStringLiteral(" | ")) + QStringLiteral(")");
}

QString auditKindText(const std::optional<WildNames::Kind> &kind)
{
    return kind ? WildNames::rawValue(*kind) : QStringLiteral("none");
}

QHash<QString, QList<NameAuditRow>> auditRowsByKind(const QList<NameAuditRow> &rows)
{
    QHash<QString, QList<NameAuditRow>> groups;
    for (const NameAuditRow &row : rows)
        groups[auditKindText(row.kind)].append(row);
    return groups;
}

bool isClearlyBetter(const Memo &memo, const QHash<QString, int> &scores, const QHash<QString, QString> &tidyNames)
{
    const auto score = scores.constFind(memo.id);
    const auto name = tidyNames.constFind(memo.id);
    // Both lookups are tested against the end before they are read, so a memo without a score or a
    // tidy name is simply not better. A score of 10 is enough, 9 is not, and a name equal to the
    // title never counts.
    return score != scores.cend() && *score >= 10 && name != tidyNames.cend() && *name != memo.title;
}

QString auditFileLine(const NameAuditRow &row)
{
    QString mark;
    // Being offered is asked first, so capital WILD marks the rows with an offer and small "wild"
    // those with a kind but no offer. A row without a kind is "tidy" or "plain" by its
    // underscores. The line has four columns parted by tabs.
    if (row.offered)
        mark = QStringLiteral("WILD ") + (row.kind ? WildNames::rawValue(*row.kind) : QString());
    else if (!row.kind)
        mark = WildNames::isUnderscoreJoined(row.input.title) ? QStringLiteral("tidy") : QStringLiteral("plain");
    else
        mark = QStringLiteral("wild (") + WildNames::rawValue(*row.kind) + QStringLiteral(") but nothing better");
    return QStringList{mark, row.input.title, row.final,
                       QStringLiteral("[song ") + row.input.song.value_or(QString()) + QLatin1Char(']')}
        .join(QLatin1Char('\t'));
}

// Goes through the first pass once and puts the rows that break a rule into one list per rule; a
// claim then holds when its list is empty. The second pass serves only to show that planning again
// gives the same final names.
StyleJudgement judgeStyle(NamingScheme scheme, const QList<NameAuditRow> &first, const QList<NameAuditRow> &second)
{
    QStringList twice, songPart, remadeOffered, remadeOther, tidyCut, longer, onlyMoved, notDefault, tidyOffered;
    QList<NameAuditRow> offered;
    int tidyCount = 0;
    int kept = 0;
    for (const NameAuditRow &row : first) {
        const QString line = rowLine(row);
        const bool tidy = rowTidy(row);
        tidyCount += tidy ? 1 : 0;
        kept += row.settled == row.input.title ? 1 : 0;
        if (WildNames::repeatsItself(row.final))
            twice << line;
        // Asked only of names that changed and were not tidy before: a title kept as it is, or one
        // already tidy, need not hold the song's name.
        if (!tidy && row.settled != row.input.title && !WildNames::holdsSongName(row.settled, row.input.song))
            songPart << line + QStringLiteral(" [song ") + row.input.song.value_or(QStringLiteral("none")) +
                            QLatin1Char(']');
        // An offered name that comes out differently fails its claim, while one that was not
        // offered is only counted in the report.
        if (const QString remade = remadeName(row, scheme); remade != row.settled)
            (row.offered ? remadeOffered : remadeOther) << line + QStringLiteral(" -> ") + remade;
        // A style may add to the end of a tidy title but not touch what is there:
        // "Orla_VocalMelody" may become "Orla_VocalMelody_Am", while "Orla_Melody" would be
        // listed.
        if (tidy && !row.settled.startsWith(row.input.title))
            tidyCut << line;
        // The rules below concern offers, so rows without one stop here.
        if (!row.offered)
            continue;
        offered << row;
        if (!WildNames::isWorthOffering(row.settled, row.input.title, WildNames::styleWords(row.input, scheme)))
            longer << line;
        if (WildNames::sameSquashed(row.input.title, row.settled))
            onlyMoved << line;
        if (!row.kind)
            notDefault << line;
        if (tidy)
            tidyOffered << line;
    }

    QList<std::pair<QString, int>> kinds;
    const QHash<QString, QList<NameAuditRow>> groups = auditRowsByKind(offered);
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        kinds.append({it.key(), int(it.value().size())});
    // A QHash has no fixed order, so without sorting the same result could read differently from
    // run to run.
    sortPairsByText(kinds);
    QStringList kindTexts;
    for (const auto &[text, count] : kinds)
        kindTexts << QString::number(count) + QLatin1Char(' ') + text;

    // The namespace is needed: the new variable is already in scope in its own initializer and
    // hides the function.
    const QString title = vellory::title(scheme);
    const qsizetype n = first.size();
    const qsizetype o = offered.size();
    const bool agree = sameFinals(first, second);
    StyleJudgement judged;
    // Two of these claims are given true outright, because they report counts. With 100 memos, 30
    // offered and 5 others remade differently, the second of them says "65 of 70 the same".
    judged.notes = {
        {title + QStringLiteral(": ") + QString::number(n) + QStringLiteral(" memos, ") + QString::number(o) +
             QStringLiteral(" wild with a better name (") + kindTexts.join(QStringLiteral(", ")) + QStringLiteral("), ") +
             QString::number(tidyCount) + QStringLiteral(" already tidy and none of them offered one, ") +
             QString::number(kept) + QStringLiteral(" kept exactly as they are"),
         true},
        {title + QStringLiteral(": no word or part twice in any name") + failureList(twice), twice.isEmpty()},
        {title + QStringLiteral(": the song part is the song's name") + failureList(songPart), songPart.isEmpty()},
        {title + QStringLiteral(": none longer without adding something sure") + failureList(longer), longer.isEmpty()},
        {title + QStringLiteral(": made again, every name is the same name (the whole pass twice: ") +
             namesTrueFalse(agree) + QStringLiteral("; each offered name made again from itself") +
             failureList(remadeOffered) + QStringLiteral(")"),
         agree && remadeOffered.isEmpty()},
        {title + QStringLiteral(": names not offered (Rename everything, exports) made again from themselves: ") +
             QString::number(n - o - remadeOther.size()) + QStringLiteral(" of ") + QString::number(n - o) +
             QStringLiteral(" the same") + failureList(remadeOther),
         true},
        {title + QStringLiteral(": a tidy name is never offered one, and is never cut again: the style only adds to its "
                                "end") +
             failureList(tidyOffered + tidyCut),
         tidyOffered.isEmpty() && tidyCut.isEmpty()},
        {title + QStringLiteral(": nothing offered only moves an underscore or a capital") + failureList(onlyMoved),
         onlyMoved.isEmpty()},
        {title + QStringLiteral(": only default names, places, dates and jumbles are offered one") +
             failureList(notDefault),
         notDefault.isEmpty()},
    };

    judged.auditLines << QStringLiteral("## ") + title;
    for (const NameAuditRow &row : first)
        judged.auditLines << auditFileLine(row);

    QHash<QString, int> scores;
    for (const NameAuditRow &row : std::as_const(offered))
        scores.insert(row.id, WildNames::offerScore(row.input.title, row.settled, row.input,
                                                    row.kind.value_or(WildNames::Kind::plain)));
    QList<NameAuditRow> byScore = offered;
    // Sorts a copy, so offered keeps the order of the pass. The first ten rows become examples,
    // followed by up to ten tidy titles that were left alone.
    sortAuditRows(byScore, scores);
    for (const NameAuditRow &row : byScore.mid(0, 10))
        judged.examples << rowLine(row);
    int tidyShown = 0;
    for (const NameAuditRow &row : first) {
        if (tidyShown == 10)
            break;
        if (rowTidy(row)) {
            judged.examples << row.input.title + QStringLiteral(" (left alone)");
            ++tidyShown;
        }
    }
    return judged;
}

NamesNote wildPageNote(const QList<Memo> &wild, const QList<Memo> &sample, const QHash<QString, int> &scores,
                       const QHash<QString, QString> &tidy)
{
    // Both limits must be met: 5 wild memos and 3 examples make two pages, while 4 and 3, or 5 and
    // 2, make one.
    const int pages = wild.size() >= 5 && sample.size() >= 3 ? 2 : 1;
    QStringList entries;
    bool holds = true;
    for (const Memo &memo : sample) {
        // "?" stands for a missing tidy name, and such a memo also fails the claim on the next
        // line.
        entries << memo.title + QStringLiteral(" -> ") + tidy.value(memo.id, QStringLiteral("?"));
        holds = holds && isClearlyBetter(memo, scores, tidy);
    }
    for (const Memo &memo : wild)
        holds = holds && scores.contains(memo.id);
    return {QStringLiteral("the page: ") + QString::number(wild.size()) + QStringLiteral(" wild and ") +
                QString::number(sample.size()) + QStringLiteral(" examples with a clearly better name, so ") +
                QString::number(pages) + QStringLiteral(" pages; examples ") + quotedList(entries),
            holds};
}

NamesNote leftAloneNote(const QString &title, const QString &name, bool wild, bool scored)
{
    // The added text is what follows the title's length, so "Orla_Riff" named "Orla_Riff_Am" reads
    // "with only _Am added". This cut means something only if the name starts with the title,
    // which the verdict asks for; an empty name fails there.
    const QString how = name == title ? QStringLiteral("unchanged")
                                      : QStringLiteral("with only ") + name.mid(title.size()) + QStringLiteral(" added");
    return {title + QStringLiteral(" is left alone: not wild, never offered a name; Rename everything keeps it as "
                                   "written (") +
                how + QStringLiteral(")"),
            !wild && !scored && name.startsWith(title)};
}

QCoro::Task<bool> session23NamesTest(AppModel &app)
{
    bool holds = true;
    QStringList notes;
    QStringList auditLines;
    QStringList examples;
    TidyModel &tidyModel = app.tidyModel();
    const NamingScheme current = currentNamingScheme(app.defaults());
    for (const NamingScheme scheme : kAuditStyles) {
        const QList<NameAuditRow> first = nameAudit(tidyModel.planner(), scheme);
        co_await pause(50);
        // Planned a second time from the same model, after a pause that lets the event loop run,
        // so a name that depends on anything but the memos can show up as a difference.
        const QList<NameAuditRow> second = nameAudit(tidyModel.planner(), scheme);
        const StyleJudgement judged = judgeStyle(scheme, first, second);
        for (const NamesNote &note : judged.notes)
            noteCheck(note.text, note.holds, notes, holds);
        auditLines += judged.auditLines;
        if (scheme == current)
            examples = judged.examples;
    }

    // The current style's names worked out in slices, as the wild-names page has them.
    const int prepared = tidyModel.namesPrepared();
    tidyModel.prepareTidyNames();
    // The count was read before the preparation was asked for, so even a quick finish is noticed.
    // The second condition covers names that were ready already, where the count might not move.
    co_await waitUntil(60, [&tidyModel, &prepared] {
        return tidyModel.namesPrepared() != prepared || (!tidyModel.preparingNames() && tidyModel.tidyNamesReady());
    });
    const QList<Memo> wild = tidyModel.messyMemos();
    const QHash<QString, int> scores = tidyModel.wildNameMap();
    const QList<Memo> sample = tidyModel.messySample(3);
    const QHash<QString, QString> tidy = tidyModel.tidyNameMap(sample);
    const NamesNote page = wildPageNote(wild, sample, scores, tidy);
    noteCheck(page.text, page.holds, notes, holds);

    const QHash<QString, QString> currentNames = tidyModel.tidyNames(current);
    const QList<Memo> all = app.songs().allMemos();
    for (const QString title : {QStringLiteral("Orla_VocalMelody_Upbeat"), QStringLiteral("Orla_VocalMelody_Upbeat_V2"),
                                QStringLiteral("Casimir70s_Talking")}) {
        // Looked up by original title, because the memo may have been renamed since. A title the
        // library does not hold makes no claim.
        const auto memo = std::find_if(all.cbegin(), all.cend(), [&title](const Memo &m) { return m.originalTitle == title; });
        if (memo == all.cend())
            continue;
        const bool isWild = std::any_of(wild.cbegin(), wild.cend(), [&memo](const Memo &m) { return m.id == memo->id; });
        // A memo with no planned name gives an empty string here, and the note then does not hold.
        const NamesNote alone = leftAloneNote(title, currentNames.value(memo->id), isWild, scores.contains(memo->id));
        noteCheck(alone.text, alone.holds, notes, holds);
    }

    writeAudit(auditLines);
    harnessNote(QStringLiteral("Names test: ") + notes.join(QStringLiteral("; ")));
    harnessNote(QStringLiteral("Names test, examples (") + vellory::title(current) + QStringLiteral("): ") +
                examples.join(QStringLiteral(" | ")));
    co_return holds;
}

} // namespace vellory::Session23Tests
