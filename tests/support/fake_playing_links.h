/*
 * Answers the playing area's questions from public fields that a test sets beforehand, and adds
 * its requests to lists and counters that the test reads afterwards. Recording a call leaves later
 * answers as they were, except in markSeenIfNew, which also uses up an entry of `unseen`. Nothing
 * resets the records, so they run for the life of the object.
 */
#pragma once
// The rest of the app as the playing area sees it: an in-memory player, answers from fields,
// and what the area asked of it.
#include "analysis/stems/chapter.h"
#include "model/playing/playing_model.h"
#include "study/marks_file.h"
#include "support/fake_player.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace vellory::test {

struct FakePlayingLinks final : PlayingLinks
{
    FakePlayer inMemory;
    // Points into this same object, so a copy of the struct would still play through the first
    // one's `inMemory`. Any other PlayerSeam put here must outlive its use.
    PlayerSeam *current = &inMemory;
    std::optional<QString> recordings;
    QSet<QString> starred;
    QMap<QString, QString> picks;
    QHash<QString, QList<Chapter>> marks;
    QHash<QString, QStringList> titleParts;
    QList<Snippet> snippets;

    bool songsScreenWithMemos = true;

    QStringList overviewsAsked;
    int memoScreenCloses = 0;
    QList<QUuid> touched;
    QStringList playsLogged;
    QStringList seen;
    QSet<QString> unseen; // the new memos not yet seen

    PlayerSeam &player() override { return *current; }
    DemoPlayer *demo = nullptr;
    DemoPlayer *demoPlayer() override { return demo; }
    std::optional<QString> folder() const override { return recordings; }
    QSet<QString> starredMemoIDs() override { return starred; }
    QMap<QString, QString> bestTakePicks(const QUuid &) override { return picks; }
    // An id missing from the hash gives an empty list, so only memos whose chapters matter need an
    // entry.
    QList<Chapter> chapters(const Memo &memo) const override { return marks.value(memo.id); }
    QStringList parts(const Memo &memo) const override { return titleParts.value(memo.id); }
    std::optional<std::vector<float>> overview(const QString &memoID) override
    {
        overviewsAsked << memoID;
        return std::nullopt;
    }
    QList<Snippet> snippetsForSong(const QUuid &) override { return snippets; }
    void closeMemoScreen() override { ++memoScreenCloses; }
    void touchPickUp(const QUuid &songID) override { touched << songID; }
    void logSongPlay(const Memo &memo) override { playsLogged << memo.id; }
    bool markSeenIfNew(const QString &memoID) override
    {
        // With "a" in `unseen`, two calls for "a" return true and then false, while `seen` gets
        // "a" both times.
        seen << memoID;
        return unseen.remove(memoID);
    }
    bool exportPossible() const override { return songsScreenWithMemos; }
    bool closePanelIfNarrow(std::function<void()>) override { return false; }
    QStringList toasts;
    void showToast(const QString &text) override { toasts << text; }
};

} // namespace vellory::test
