/*
 * Stands in for the shell model so that shell code can be tested without an app behind it. Queries
 * answer from public fields, which a test writes directly and then announces with touch(). Setters
 * write the same fields and announce the change themselves. Most commands do nothing but add their
 * name to one list, in the order they came, so a test can check both which were called and in what
 * sequence.
 */
#pragma once
#include "app/shell_model.h"

#include <QStringList>
#include <array>

namespace vellory {

// A shell model whose every fact is set by the test; actions are recorded by name.
class FakeShellModel : public ShellModel
{
    Q_OBJECT
public:
    // The screen has no setter here: a test assigns it and then calls touch(), or observers keep
    // showing the old one.
    Screen screenValue = Screen::songs;
    Tab tabValue = Tab::home;
    bool loading = false;
    bool bigPlayer = false;
    bool songPage = false;
    bool covered = false;
    bool blocked = false;
    qint64 connections = 0;
    bool memos = false;
    bool undoable = false;
    bool doneMoment = false;
    bool firstListen = false;
    bool renameTarget = false;
    // Indexed by the Sheet value and all false at the start. The index is not checked, so a Sheet
    // has to be below sheetCount.
    std::array<bool, sheetCount> sheets{};
    std::optional<Detail> detailValue;
    bool tickingValue = false;
    QSet<QString> selectedMemos;
    std::optional<QUuid> selectedSong;
    std::optional<QString> playing;
    bool hearing = false;
    std::optional<QString> toastText;
    bool stale = false;
    bool due = false;
    bool pickShowing = false;
    qint64 found = 0;
    bool fromImportOnly = false;
    std::optional<QString> messageText;
    std::optional<QString> laterText;
    // Holds command names in call order. Launches and user input are counted apart, so they do not
    // turn up between the commands when a test compares the whole list.
    QStringList calls;
    int launches = 0;
    int inputs = 0;
    // Not owned: the test keeps the source alive for as long as the fake may hand it out. Null
    // until a test sets it.
    TidyShellSource *tidy = nullptr;

    // Tells observers after a test changed fields directly.
    void touch() { emit changed(); }

    Screen screen() const override { return screenValue; }
    Tab tab() const override { return tabValue; }
    bool isLoadingSongs() const override { return loading; }
    bool showingBigPlayer() const override { return bigPlayer; }
    void setShowingBigPlayer(bool showing) override
    {
        // The name is recorded before the field changes and observers hear of it, so a command
        // that an observer calls in reply lands after this one in the list.
        calls << QStringLiteral("setShowingBigPlayer");
        bigPlayer = showing;
        touch();
    }
    bool showingSongPage() const override { return songPage; }
    void setShowingSongPage(bool showing) override
    {
        // Changes state without leaving a name in the list, as do the setters for sheets, ticking
        // and the pick panel; check these through their fields.
        songPage = showing;
        touch();
    }
    bool sheetShowing(Sheet sheet) const override { return sheets[size_t(sheet)]; }
    void setSheetShowing(Sheet sheet, bool showing) override
    {
        // Setting a sheet to the state it already has sends no signal. The other setters here
        // signal even when nothing changed.
        if (sheets[size_t(sheet)] == showing)
            return;
        sheets[size_t(sheet)] = showing;
        touch();
    }
    // `covered`: one of the app's own sheet-like states is up.
    bool sheetUp() const override { return covered || ShellModel::sheetUp(); }
    bool inputBlocked() const override { return blocked || ShellModel::inputBlocked(); }
    qint64 shownConnections() const override { return connections; }
    bool hasMemos() const override { return memos; }
    bool canUndo() const override { return undoable; }
    bool hasDoneMoment() const override { return doneMoment; }
    bool recentlyFinishedFirstListen() const override { return firstListen; }
    bool canRename() const override { return renameTarget; }

    std::optional<Detail> detail() const override { return detailValue; }
    void setDetail(const std::optional<Detail> &detail) override
    {
        calls << QStringLiteral("setDetail");
        detailValue = detail;
        touch();
    }
    bool ticking() const override { return tickingValue; }
    void setTicking(bool on) override
    {
        tickingValue = on;
        touch();
    }
    QSet<QString> selectedMemoIDs() const override { return selectedMemos; }
    std::optional<QUuid> selectedSongID() const override { return selectedSong; }
    std::optional<QString> playingMemoID() const override { return playing; }
    bool isHearing() const override { return hearing; }
    void stopHearing() override
    {
        // Recorded even when nothing was being heard, so the list shows the request and not
        // whether it had an effect.
        calls << QStringLiteral("stopHearing");
        hearing = false;
        touch();
    }
    std::optional<QString> toast() const override { return toastText; }
    void showWaitingCornerCard() override { calls << QStringLiteral("showWaitingCornerCard"); }
    bool helpFinishPanelStale() const override { return stale; }
    bool pickToFinishDue() const override { return due; }
    // Recorded whatever `due` says; the fake does not weigh the condition in the name.
    void showPickToFinishIfDue() override { calls << QStringLiteral("showPickToFinishIfDue"); }
    bool pickToFinishShowing() const override { return pickShowing; }
    void setPickToFinishShowing(bool showing) override
    {
        pickShowing = showing;
        touch();
    }
    qint64 count() const override { return found; }
    bool importOnly() const override { return fromImportOnly; }
    std::optional<QString> message() const override { return messageText; }
    std::optional<QString> laterMessage() const override { return laterText; }
    // The one entry that carries its argument, after a space: the folder "/tmp/a" gives
    // "useChosenFolder /tmp/a".
    void useChosenFolder(const QString &folder) override { calls << QStringLiteral("useChosenFolder ") + folder; }
    void sortFromGreeting() override { calls << QStringLiteral("sortFromGreeting"); }
    void greetingNotNow() override { calls << QStringLiteral("greetingNotNow"); }
    void greetingChooseDifferentFolder() override { calls << QStringLiteral("greetingChooseDifferentFolder"); }
    void checkForUpdatesIfDue() override { calls << QStringLiteral("checkForUpdatesIfDue"); }

    void launch() override { ++launches; }
    void showTab(Tab tab) override
    {
        calls << QStringLiteral("showTab");
        tabValue = tab;
        touch();
    }
    // Recorded only. `undoable` stays as the test set it, so canUndo() gives the same answer
    // afterwards.
    void undo() override { calls << QStringLiteral("undo"); }
    void askExport() override { calls << QStringLiteral("askExport"); }
    void newSongFromMenu() override { calls << QStringLiteral("newSongFromMenu"); }
    void renameFromMenu() override { calls << QStringLiteral("renameFromMenu"); }
    // Leaves `songPage` as it was; a test that needs the page closed clears the field and calls
    // touch().
    void backFromSongPage() override { calls << QStringLiteral("backFromSongPage"); }
    void closeMemoStudy() override { calls << QStringLiteral("closeMemoStudy"); }
    void startTour() override { calls << QStringLiteral("startTour"); }
    void checkForUpdates() override { calls << QStringLiteral("checkForUpdates"); }
    void noteUserInput() override { ++inputs; }
    TidyShellSource *tidyViews() override { return tidy; }
};

} // namespace vellory
