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
    std::array<bool, sheetCount> sheets{};
    QStringList calls;
    int launches = 0;

    // Tells observers after a test changed fields directly.
    void touch() { emit changed(); }

    Screen screen() const override { return screenValue; }
    Tab tab() const override { return tabValue; }
    bool isLoadingSongs() const override { return loading; }
    bool showingBigPlayer() const override { return bigPlayer; }
    void setShowingBigPlayer(bool showing) override
    {
        calls << QStringLiteral("setShowingBigPlayer");
        bigPlayer = showing;
        touch();
    }
    bool showingSongPage() const override { return songPage; }
    bool sheetShowing(Sheet sheet) const override { return sheets[size_t(sheet)]; }
    void setSheetShowing(Sheet sheet, bool showing) override
    {
        if (sheets[size_t(sheet)] == showing)
            return;
        sheets[size_t(sheet)] = showing;
        touch();
    }
    bool pageCovered() const override { return covered; }
    bool inputBlocked() const override { return blocked || covered; }
    qint64 shownConnections() const override { return connections; }
    bool hasMemos() const override { return memos; }
    bool canUndo() const override { return undoable; }
    bool hasDoneMoment() const override { return doneMoment; }
    bool recentlyFinishedFirstListen() const override { return firstListen; }
    bool canRename() const override { return renameTarget; }

    void launch() override { ++launches; }
    void showTab(Tab tab) override
    {
        calls << QStringLiteral("showTab");
        tabValue = tab;
        touch();
    }
    void undo() override { calls << QStringLiteral("undo"); }
    void askExport() override { calls << QStringLiteral("askExport"); }
    void newSongFromMenu() override { calls << QStringLiteral("newSongFromMenu"); }
    void renameFromMenu() override { calls << QStringLiteral("renameFromMenu"); }
    void backFromSongPage() override { calls << QStringLiteral("backFromSongPage"); }
    void closeMemoStudy() override { calls << QStringLiteral("closeMemoStudy"); }
    void startTour() override { calls << QStringLiteral("startTour"); }
    void checkForUpdates() override { calls << QStringLiteral("checkForUpdates"); }
    void noteUserInput() override { ++inputs; }
    int inputs = 0;
};

} // namespace vellory
