/*
 * Builds right-click menu rows for snippets and time notes as plain values whose closures carry
 * out the pick later. The rows are laid out from the mark as it is at the call, but what they do
 * goes through the model: the closures hold a weak pointer to it and mostly just the mark's id.
 * Renaming and editing start by setting state on the study, which the tab lists turn into a field.
 * Both menus share the colour rows and end in a divider and a destructive Delete.
 */
#include "ui/memo/memo_marks_menus.h"

#include "model/app_model.h"
#include "model/study/demo_actions.h"
#include "model/study/study_actions.h"
#include "songs/songs_model.h"
#include "study/marks_rules.h"
#include "ui/design/tokens/song_colours.h"
#include "ui/menus/part_menu.h"

#include <QPointer>

namespace vellory {

// Each row keeps its own copy of `pick`, so the callback may outlive this call; the rows come in
// the order of allSongColours.
BrandMenuItems marksColourMenuItems(std::function<void(SongColour)> pick)
{
    BrandMenuItems rows;
    for (SongColour colour : allSongColours()) {
        QString title = storedText(colour);
        // The stored text of a colour doubles as its title with the first letter raised, so a
        // stored `blue` reads Blue; an empty text has no first letter to index.
        if (!title.isEmpty())
            title[0] = title[0].toUpper();
        rows << BrandMenuItem::action(title, BrandIcon::colourDot(songColour(colour)), [pick, colour] { pick(colour); });
    }
    return rows;
}

BrandMenuItems snippetMenuItems(const Snippet &snippet, AppModel &model, std::optional<QUuid> songID)
{
    // A row can be picked after the model has gone; the weak pointer then reads null and the pick
    // does nothing.
    QPointer<AppModel> weak(&model);
    const QUuid id = snippet.id;
    BrandMenuItems rows;
    // Play takes the whole snippet by value, not its id, so it plays the snippet as it stood when
    // the menu was built.
    rows << BrandMenuItem::action(QStringLiteral("Play"), BrandIcon::symbol(QStringLiteral("play.fill"), IconMove::pop),
                                  [weak, snippet] {
                                      if (weak)
                                          weak->demoActions().playAllSnippets({snippet});
                                  });
    rows << BrandMenuItem::action(QStringLiteral("Rename"), BrandIcon::symbol(QStringLiteral("pencil"), IconMove::wiggle),
                                  [weak, id] {
                                      if (weak)
                                          weak->study().study().setRenamingSnippet(id);
                                  });
    rows << BrandMenuItem::submenu(QStringLiteral("Colour"), BrandIcon::symbol(QStringLiteral("paintpalette"), IconMove::pop),
                                   marksColourMenuItems([weak, id](SongColour colour) {
                                       if (weak)
                                           weak->study().setSnippetColour(id, colour);
                                   }));
    const auto pickPart = [weak, id](const QString &name) {
        // The model tidies the name; "Other takes" and an empty name clear the part.
        if (weak)
            weak->study().setSnippetPart(id, name);
    };
    // Clears the part outright by passing no value, apart from the named parts, which go through
    // pickPart.
    BrandMenuItem noPart = BrandMenuItem::action(QStringLiteral("No part"), BrandIcon::none(), [weak, id] {
        if (weak)
            weak->study().setSnippetPart(id, std::nullopt);
    });
    rows << BrandMenuItem::submenu(QStringLiteral("Part"),
                                   BrandIcon::symbol(QStringLiteral("music.quarternote.3"), IconMove::pop),
                                   yourPartsMenuItems({noPart}, pickPart, partMenuSource(model)));
    // A missing note and an empty one count alike: both offer to add.
    const bool hasNote = snippet.note && !snippet.note->isEmpty();
    rows << BrandMenuItem::input(hasNote ? QStringLiteral("Change its note\u2026") : QStringLiteral("Add a note\u2026"),
                                 BrandIcon::symbol(QStringLiteral("text.bubble"), IconMove::pop),
                                 QStringLiteral("A note for this snippet"), 80, [weak, id](const QString &typed) {
                                     // Trimmed before it is cut, so spaces in front of the text do
                                     // not use up the 500 characters kept.
                                     if (weak)
                                         weak->study().setSnippetNote(id, firstCharacters(trimmedText(typed), 500));
                                 });
    const auto memo = model.songs().memos().constFind(snippet.memoID);
    // Copy and opening the memo need the memo itself, so a snippet whose memo is not in the
    // library gets neither row.
    const bool inLibrary = memo != model.songs().memos().cend();
    if (inLibrary) {
        BrandMenuItem copy = BrandMenuItem::action(
            QStringLiteral("Copy"), BrandIcon::symbol(QStringLiteral("doc.on.doc"), IconMove::pop), [weak, snippet] {
                if (!weak)
                    return;
                // Looked up afresh at the pick: the iterator from building the menu could be stale
                // by now, and the memo may have left the library.
                const auto found = weak->songs().memos().constFind(snippet.memoID);
                if (found != weak->songs().memos().cend())
                    weak->study().copyStretch(*found, snippet, snippet.start, snippet.end);
            });
        copy.shortcut = QStringLiteral("Ctrl+C");
        rows << copy;
        // The id's presence alone decides here; its value is not used.
        if (songID)
            rows << BrandMenuItem::action(QStringLiteral("Open its memo"),
                                          BrandIcon::symbol(QStringLiteral("waveform"), IconMove::pop), [weak, snippet] {
                                              if (!weak)
                                                  return;
                                              const auto found = weak->songs().memos().constFind(snippet.memoID);
                                              if (found == weak->songs().memos().cend())
                                                  return;
                                              StudyActions &study = weak->study();
                                              // The memo is opened first so that the selection and
                                              // the tab are applied after whatever opening does to
                                              // the study; the tab is written only when it
                                              // differs.
                                              study.openMemoStudy(*found);
                                              study.study().setSelection(TimeRange{snippet.start, snippet.end});
                                              if (study.study().tab() != MemoStudy::Tab::snippets)
                                                  study.study().setTab(MemoStudy::Tab::snippets);
                                          });
    }
    rows << BrandMenuItem::divider();
    BrandMenuItem remove = BrandMenuItem::action(QStringLiteral("Delete"),
                                                 BrandIcon::symbol(QStringLiteral("trash"), IconMove::wiggle), [weak, id] {
                                                     if (weak)
                                                         weak->study().deleteSnippet(id);
                                                 });
    remove.destructive = true;
    rows << remove;
    return rows;
}

BrandMenuItems timeNoteMenuItems(const TimeNote &note, const QString &memoID, bool atFlag, AppModel &model)
{
    QPointer<AppModel> weak(&model);
    // Colour and Delete need the memo's id next to the note's own, so both are captured by value
    // and nothing refers to `note` after the return.
    const QUuid id = note.id;
    BrandMenuItems rows;
    rows << BrandMenuItem::action(QStringLiteral("Edit"), BrandIcon::symbol(QStringLiteral("pencil"), IconMove::wiggle),
                                  [weak, id, atFlag] {
                                      if (!weak)
                                          return;
                                      MemoStudy &study = weak->study().study();
                                      // Editing starts on the Notes tab, here or at the flag.
                                      if (study.tab() != MemoStudy::Tab::notes)
                                          study.setTab(MemoStudy::Tab::notes);
                                      // Where to edit is settled before which note, so whoever
                                      // reacts to the editing note already finds the right place.
                                      study.setEditingAtFlag(atFlag);
                                      study.setEditingNote(id);
                                  });
    rows << BrandMenuItem::submenu(QStringLiteral("Colour"), BrandIcon::symbol(QStringLiteral("paintpalette"), IconMove::pop),
                                   marksColourMenuItems([weak, id, memoID](SongColour colour) {
                                       if (weak)
                                           weak->study().setTimeNoteColour(id, memoID, colour);
                                   }));
    rows << BrandMenuItem::divider();
    BrandMenuItem remove = BrandMenuItem::action(QStringLiteral("Delete"),
                                                 BrandIcon::symbol(QStringLiteral("trash"), IconMove::wiggle),
                                                 [weak, id, memoID] {
                                                     if (weak)
                                                         weak->study().deleteTimeNote(id, memoID);
                                                 });
    remove.destructive = true;
    rows << remove;
    return rows;
}

} // namespace vellory
