/*
 * Serves the Recently Deleted area from settable fields and counts or lists what it asks for. The
 * memo count goes both ways: what the area stores through setMemoCount is what memoCount answers
 * next. Loading and refreshing only raise their counters, so a test that wants the library to look
 * different afterwards changes the fields itself.
 */
#pragma once
// The rest of the app as the Recently Deleted area sees it, answered from fields, with what
// the area asked of it.
#include "model/recentlydeleted/recently_deleted_model.h"

#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory::test {

struct FakeRecentlyDeletedLinks final : RecentlyDeletedLinks
{
    int scan = 0;
    int count = 0;
    bool onlyImported = false;
    std::optional<QString> recordings;
    Screen shown = Screen::songs;
    bool waiting = false;
    bool active = true;
    bool covered = false;

    int loads = 0;
    int refreshes = 0;
    QStringList watched;
    int newMemosDropped = 0;
    QStringList toasts;

    int scanTotal() const override { return scan; }
    int memoCount() const override { return count; }
    void setMemoCount(int value) override { count = value; }
    bool importOnly() const override { return onlyImported; }
    std::optional<QString> folder() const override { return recordings; }
    Screen screen() const override { return shown; }
    bool sortWaiting() const override { return waiting; }
    // A QCoro task starts running when it is called, and this one never suspends, so the counter
    // is up and the task finished before the caller gets it back. No event loop is needed.
    QCoro::Task<void> loadLibraryAndSongs() override
    {
        ++loads;
        co_return;
    }
    QCoro::Task<QStringList> refreshLibrary() override
    {
        ++refreshes;
        co_return QStringList();
    }
    void watchLibrary(const QString &folder) override { watched << folder; }
    void dropNewMemosSheet() override { ++newMemosDropped; }
    bool applicationActive() const override { return active; }
    bool pagesCovered() const override { return covered; }
    void showToast(const QString &text, double) override { toasts << text; }
    bool exportAsM4A() override { return true; }
    bool exportEmbedsDetails() override { return true; }
    void wireExporter() override {}
    ExportItem rescueItem(const Memo &memo, bool) override
    {
        // Source, title and date come from the memo, while the folder name is the same for every
        // memo; fields not set here keep ExportItem's defaults.
        ExportItem item;
        item.source = memo.url;
        item.folderName = QStringLiteral("Loose ideas");
        item.baseName = memo.title;
        item.date = memo.date;
        return item;
    }
};

} // namespace vellory::test
