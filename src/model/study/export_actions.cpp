/*
 * Turns memos into what the exporter and the drags need, and keeps both kinds of save out of the
 * folders the app reads. An export and a drag share the same steps: the name comes from tidyName
 * through safeFileName, the details from exportDetails, and the embed setting is read once per
 * run. startExport wires the exporter, leaves out damaged recordings and then begins; the drag
 * functions only prepare a plan, whose render job does its work later. The write guard rests on
 * foldersReadFrom, which both refuseIfReadFolder and the exporter's own check consult. The
 * self-checks at the end run the same entry and item code on the user's library.
 */
#include "model/study/export_actions.h"
#include "model/listening/listening_model.h"
#include "model/notes/notes_model.h"

#include "export/drag_check.h"
#include "export/wav_format.h"
#include "model/app_model.h"
#include "model/parts/parts_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/import/import_model.h"
#include "model/tidy/tidy_model.h"
#include "platform/app_identity.h"
#include "platform/defaults.h"
#include "platform/logger.h"
#include "export/write_guard.h"
#include "songs/safe_file_name.h"
#include "songs/songs_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/playing/playing_model.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace vellory {

namespace {
const QString kRefusal = QStringLiteral("Not saved there. Vellory only reads that folder. Pick another place.");
} // namespace

QStringList importFoldersOf(AppModel &model)
{
    QStringList folders;
    for (const WatchedSource &source : model.importModel().watchedSources()) {
        // A source whose folder does not resolve adds nothing, so the list can be shorter than the
        // list of sources, or empty.
        if (source.folder)
            folders << *source.folder;
    }
    return folders;
}

QStringList foldersReadFrom(AppModel &model)
{
    QStringList folders;
    if (model.folder())
        folders << *model.folder();
    // The data folder goes in unconditionally, so the guard has at least one folder to compare
    // with even before a Recordings folder is chosen.
    folders << importFoldersOf(model) << dataFolder();
    return folders;
}

bool refuseIfReadFolder(AppModel &model, const QString &location)
{
    // Callers must ask before they create anything at the location: this only answers and tells
    // the user, it undoes nothing.
    if (!isInsideAny(location, foldersReadFrom(model)))
        return false;
    model.cornerCards().showToast(kRefusal, 5);
    appLogger().log("Refused to write into a folder the app reads from");
    return true;
}

void wireExporter(AppModel &model)
{
    Exporter &exporter = model.playing().songExporter();
    QPointer<AppModel> weak(&model);
    // The exporter gets a function rather than a list, so a folder added after the wiring counts
    // at the next check. The weak pointer lets the exporter keep the function without keeping a
    // dangling model; with the model gone the list is empty.
    exporter.forbidden = [weak] { return weak ? foldersReadFrom(*weak) : QStringList(); };
    exporter.onRefused = [weak] {
        if (weak)
            weak->cornerCards().showToast(kRefusal, 5);
        appLogger().log("Refused to export into a folder the app reads from");
    };
}

// The comparison is exact and case-sensitive: "m4a" gives M4A, while "M4A" or any other text gives
// WAV.
bool exportFormatIsM4A(AppModel &model) { return model.defaults().stringValue(QStringLiteral("exportFormat")) == QLatin1String("m4a"); }

bool exportEmbedsDetailsSetting(AppModel &model) { return exportEmbedsDetailsSetting(model.defaults()); }

bool exportEmbedsDetailsSetting(Defaults &defaults)
{
    // Only a stored switch turns details off: a number or a text that spells no switch
    // leaves them on. The settings file keeps a switch as the text "false" or "true".
    const QVariant v = defaults.value(QStringLiteral("exportEmbedsDetails"));
    // A real switch value is taken as it stands; the text rule below is for values that came back
    // from the settings file as strings.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // Lower-cased first, so "False" and "NO" turn details off too. A text such as "off" or "0" is
    // not in the list and leaves them on.
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString().toLower();
        if (text == QLatin1String("false") || text == QLatin1String("no"))
            return false;
    }
    return true;
}

// Title, date and part are filled in whatever `embed` says; the switch governs notes, song, key
// and tempo. A field without a value stays unset rather than getting a placeholder.
ExportMetadata exportDetails(AppModel &model, const Memo &memo, const std::optional<QUuid> &song, bool embed)
{
    ExportMetadata m;
    m.title = memo.title;
    m.date = memo.date;
    // A memo may have several parts, but the metadata has room for one, so the first in the list
    // stands for the memo.
    const QStringList parts = model.songParts().parts(memo);
    if (!parts.isEmpty())
        m.part = parts.first();
    const QString notes = model.notes().memoNotes(memo.id);
    // Notes are details too: switched off, none are embedded.
    if (embed && !notes.isEmpty())
        m.notes = notes;
    if (embed) {
        if (song)
            m.song = model.songs().songName(*song);
        if (const auto analysis = model.listening().analysis(memo)) {
            if (analysis->key)
                m.key = MusicalKey::fromName(*analysis->key);
            // The tempo is stored as a whole number, halves rounded away from zero: 92.5 becomes
            // 93 and 92.4 becomes 92. NaN and infinity are passed over because they have no whole
            // number to round to.
            if (analysis->bpm && std::isfinite(*analysis->bpm))
                m.bpm = int(std::lround(*analysis->bpm));
        }
    }
    return m;
}

void startExport(AppModel &model, const std::optional<QUuid> &song)
{
    // Without a Recordings folder the confirm does nothing, and the exporter is left as it was.
    if (!model.folder())
        return;
    wireExporter(model);
    // One reading serves both the details of each item and the flag given to begin(), so the two
    // cannot disagree if the setting changes in between.
    const bool embed = exportEmbedsDetailsSetting(model);
    QPointer<AppModel> weak(&model);
    const auto naming = [weak](const Memo &memo, const std::optional<QUuid> &songID, int position) {
        return safeFileName(weak->tidyModel().tidyName(memo, songID, position, true));
    };
    const auto details = [weak, embed](const Memo &memo, const std::optional<QUuid> &songID) {
        return exportDetails(*weak, memo, songID, embed);
    };
    QList<ExportItem> items = model.songs().exportItems<ExportMetadata>(std::nullopt, song, naming, details);
    // A recording that cannot be decoded is not copied out; the outcome says how many stayed.
    QSet<QString> damaged;
    // Export items carry a source path and no memo id, so the damaged memos are collected by their
    // url to be matched below. The walk covers the whole library even for a single song; urls
    // outside the export simply match nothing.
    for (const Memo &memo : model.songs().allMemos())
        if (model.listening().isDamaged(memo.id))
            damaged.insert(memo.url);
    const qsizetype before = items.size();
    items.removeIf([&damaged](const ExportItem &item) { return damaged.contains(item.source); });
    // Must follow the removal, as the count is the difference in size: 12 items with 2 damaged
    // give 2 here, and 10 go on to begin(). It is set on each start, so a count from an earlier
    // export does not linger.
    model.playing().songExporter().leftOutDamaged = int(before - items.size());
    model.playing().songExporter().begin(items, model.folder(), exportFormatIsM4A(model), embed);
}

QList<DragRender::Entry> dragEntries(AppModel &model, const QList<Memo> &memos)
{
    const bool embed = exportEmbedsDetailsSetting(model);
    QList<DragRender::Entry> entries;
    for (const Memo &memo : memos) {
        // The memo's place in its song feeds the tidy name, and the song feeds both the name and
        // the details. `song` is optional, since a memo can be loose.
        const auto [position, song] = model.songsPage().songAndPosition(memo.id);
        DragRender::Entry e;
        e.memoID = memo.id;
        e.source = memo.url;
        e.fileName = safeFileName(model.tidyModel().tidyName(memo, song, position, true));
        e.metadata = exportDetails(model, memo, song, embed);
        entries << e;
    }
    return entries;
}

bool dragExamplesHold(AppModel &model)
{
    for (const SongsModel::SidebarItem &row : model.songs().sidebarItems()) {
        // The loose ideas row is not a song, so it gives no song name for the drag's folder.
        if (row.id == SongsModel::looseIdeasID())
            continue;
        QList<Memo> memos = model.songs().memosOfSong(row.id);
        if (memos.size() < 2)
            continue;
        // A missing duration sorts as 0: lengths of 40, none and 12 seconds come out as none, 12,
        // 40, and the first two are used. Being stable, the sort keeps memos of equal length in
        // list order, so the same library picks the same pair.
        std::stable_sort(memos.begin(), memos.end(),
                         [](const Memo &a, const Memo &b) { return a.duration.value_or(0) < b.duration.value_or(0); });
        memos = memos.mid(0, 2);
        // The first song that qualifies settles the result; later songs are not tried. The
        // durations are listed in the same order as the entries, which lets the check pair them
        // up.
        return dragExamplesHold(dragEntries(model, memos), {memos[0].duration.value_or(0), memos[1].duration.value_or(0)},
                                safeFileName(model.songs().songName(row.id)));
    }
    // Also the answer when no song holds two memos, so a false in the log does not by itself mean
    // that an example failed.
    return false;
}

} // namespace vellory

namespace vellory {

void runExportSelfChecks(AppModel &model, bool sortExamplesHold)
{
    appLogger().log("Self test. wav metadata examples hold: %{bool,public}d", wavMetadataExamplesHold());
    appLogger().log("Self test. write guard examples hold: %{bool,public}d", writeGuardExamplesHold());
    appLogger().log("Self test. temp leftover examples hold: %{bool,public}d", tempLeftoverExamplesHold());
    appLogger().log("Self test. drag out examples hold: %{bool,public}d", dragExamplesHold(model));
    // File names from the memos' titles, nothing embedded.
    const QList<ExportItem> items = model.songs().exportItems<ExportMetadata>(2, std::nullopt, {}, {});
    // `sortExamplesHold` was worked out by the caller and is only handed through.
    Exporter::selfTest(items, sortExamplesHold);
}

} // namespace vellory

namespace vellory {

std::optional<DragPlan> memoDragPlan(AppModel &model, const Memo &dragged)
{
    // Asked before anything is built, so a second drag started meanwhile makes no render job.
    if (dragOutActive())
        return std::nullopt;
    const QSet<QString> ticked = model.songs().selectedMemoIDs();
    // Dragging a row that is not ticked takes that memo alone and leaves the ticks aside. With A
    // and B ticked, dragging B takes both, dragging C takes only C.
    const QSet<QString> wanted = ticked.contains(dragged.id) ? ticked : QSet<QString>{dragged.id};
    QList<Memo> memos;
    // Walking the full list, rather than the set, gives the memos a fixed order, since a QSet has
    // none. Ticked ids that are no longer in the list drop out here.
    for (const Memo &memo : model.songs().allMemos()) {
        if (wanted.contains(memo.id))
            memos << memo;
    }
    // When none of the wanted ids is in the list, the row's own memo still goes out, so the plan
    // has at least one entry and `first()` below is valid.
    if (memos.isEmpty())
        memos << dragged;
    DragPlan plan;
    plan.render = DragRender::make(dragEntries(model, memos));
    // The kinds are built from the job's own entries, so each dragging item names the same memo
    // and file as the render.
    for (const DragRender::Entry &e : plan.render->entries())
        plan.kinds << DragKind{e.memoID, e.fileName};
    plan.label = memos.size() == 1 ? memos.first().title : QString::number(memos.size()) + QStringLiteral(" memos");
    return plan;
}

std::optional<DragPlan> songDragPlan(AppModel &model, const QUuid &song)
{
    if (dragOutActive())
        return std::nullopt;
    const QList<Memo> memos = model.songs().memosOfSong(song);
    if (memos.isEmpty())
        return std::nullopt;
    // One name serves the folder, the dragging item and the label.
    const QString name = safeFileName(model.songs().songName(song));
    DragPlan plan;
    plan.render = DragRender::make(dragEntries(model, memos), name);
    QStringList ids;
    for (const Memo &memo : memos)
        ids << memo.id;
    // Unlike a memo drag, the whole song is a single item: one kind that carries the ids of all
    // its memos, because what lands is one folder.
    plan.kinds << DragKind{ids, name};
    plan.label = name;
    return plan;
}

} // namespace vellory
