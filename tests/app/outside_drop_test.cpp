#include "app/outside_drop.h"
#include "fake_shell_model.h"
#include "platform/temp_folder.h"
#include "study/demo_drag.h"

#include <QDir>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

namespace vellory {
namespace {

QMimeData *files(const QStringList &paths)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls << (p.startsWith(QStringLiteral("http")) ? QUrl(p) : QUrl::fromLocalFile(p));
    data->setUrls(urls);
    return data;
}

TEST(OutsideDrop, OnlyFilesInOurPrivateFolderAreOurOwn)
{
    const QString own = privateTempRoot();
    ASSERT_FALSE(own.isEmpty());
    const QString shared = QDir::tempPath();
    const QStringList dropped = {own + QStringLiteral("/Vellory-drag-1234/Velvet Sky chorus.wav"),
                                 QStringLiteral("/home/someone/Desktop/idea.wav"),
                                 own + QStringLiteral("/Vellory-share-99/idea.m4a"),
                                 // The user's own files in the shared folder stay theirs, whatever the name.
                                 shared + QStringLiteral("/Vellory-drag-5/take.wav"),
                                 shared + QStringLiteral("/Vellory- notes.m4a"),
                                 // A path that only begins like ours.
                                 own + QStringLiteral("-other/Vellory-drag-1/x.wav"),
                                 own + QStringLiteral("/../elsewhere.wav")};
    EXPECT_EQ(withoutOwnTemporaryFiles(dropped),
              (QStringList{dropped[1], dropped[3], dropped[4], dropped[5], dropped[6]}));
}

TEST(OutsideDrop, WhenADragCountsAndIsTaken)
{
    std::unique_ptr<QMimeData> plain(files({QStringLiteral("/home/someone/idea.wav")}));
    std::unique_ptr<QMimeData> memoRef(files({QStringLiteral("/home/someone/idea.wav")}));
    memoRef->setData(memoRefMimeType(), "ABC");
    const DemoMimeData demo(nullptr);
    const struct
    {
        const char *name;
        ShellModel::Screen screen;
        bool covered;
        bool fromThisApp;
        const QMimeData *data;
        bool outside, accepted;
    } cases[] = {
        {"files on the main pages", ShellModel::Screen::songs, false, false, plain.get(), true, true},
        {"files on the welcome screen", ShellModel::Screen::welcome, false, false, plain.get(), true, true},
        {"the greeting takes none", ShellModel::Screen::greeting, false, false, plain.get(), true, false},
        {"the first build takes none", ShellModel::Screen::sorting, false, false, plain.get(), true, false},
        {"covered page", ShellModel::Screen::songs, true, false, plain.get(), false, false},
        {"our own drag", ShellModel::Screen::songs, false, true, plain.get(), false, false},
        {"a memo reference", ShellModel::Screen::songs, false, false, memoRef.get(), false, false},
        // Refused by what it is, not by where the drag says it started.
        {"a demo dragged out of the app", ShellModel::Screen::songs, false, false, &demo, false, false},
    };
    for (const auto &c : cases) {
        FakeShellModel model;
        model.screenValue = c.screen;
        model.covered = c.covered;
        EXPECT_EQ(isOutsideDrag(model, c.data, c.fromThisApp), c.outside) << c.name;
        EXPECT_EQ(acceptsDrop(model, c.data, c.fromThisApp), c.accepted) << c.name;
    }
}

TEST(OutsideDrop, DropHandsOverLocalFilesAndFoldersOnly)
{
    QStringList taken;
    struct Taking : FakeShellModel
    {
        QStringList *into;
        void takeDrop(const QStringList &paths, const std::optional<QUuid> &) override { *into = paths; }
    } taking;
    taking.into = &taken;
    const QString own = privateTempRoot() + QStringLiteral("/Vellory-drag-1/a.wav");
    std::unique_ptr<QMimeData> data(files({QStringLiteral("/home/someone/folder"), QStringLiteral("https://example.com/a.wav"),
                                           own, QStringLiteral("/home/someone/empty.m4a")}));
    EXPECT_TRUE(performDrop(taking, data.get(), false));
    EXPECT_EQ(taken, (QStringList{QStringLiteral("/home/someone/folder"), QStringLiteral("/home/someone/empty.m4a")}));

    taken.clear();
    std::unique_ptr<QMimeData> onlyOurs(files({own}));
    EXPECT_FALSE(performDrop(taking, onlyOurs.get(), false));
    EXPECT_TRUE(taken.isEmpty());
    QMimeData noFiles;
    noFiles.setText(QStringLiteral("words"));
    EXPECT_FALSE(performDrop(taking, &noFiles, false));
    EXPECT_FALSE(performDrop(taking, nullptr, false));
}

// Records what one drag told the import side, as the import side would see it.
struct Following : FakeShellModel
{
    QStringList trace, steps;
    std::optional<QUuid> under;
    std::optional<std::pair<QStringList, std::optional<QUuid>>> taken;
    void noteDragTrace(const QString &line) override { trace << line; }
    void outsideDragEntered(int count) override { steps << QStringLiteral("lit %1").arg(count); }
    void outsideDragMoved(const QPointF &at) override { steps << QStringLiteral("move %1,%2").arg(at.x()).arg(at.y()); }
    void outsideDragCleared() override
    {
        steps << QStringLiteral("cleared");
        under.reset();
    }
    std::optional<QUuid> dropTargetSong() const override { return under; }
    void takeDrop(const QStringList &paths, const std::optional<QUuid> &onto) override { taken = std::pair(paths, onto); }
};

TEST(OutsideDrop, ADragTellsTheImportSideEachStepAndADropOnACardCarriesItsSong)
{
    const QUuid song = QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    std::unique_ptr<QMimeData> data(files({QStringLiteral("/home/someone/a.wav"), QStringLiteral("/home/someone/b.wav")}));
    Following model;
    EXPECT_TRUE(outsideDragEnter(model, data.get(), false, QPointF(412.7, 288.2)));
    EXPECT_TRUE(outsideDragMove(model, data.get(), false, QPointF(500, 300)));
    model.under = song;
    EXPECT_TRUE(outsideDragDrop(model, data.get(), false, QPointF(510, 310)));
    EXPECT_EQ(model.trace, (QStringList{"validate true", "entered 412,288 outside true files true", "updated"}));
    EXPECT_EQ(model.steps, (QStringList{"move 412.7,288.2", "lit 2", "move 500,300", "move 510,310", "cleared"}));
    ASSERT_TRUE(model.taken);
    EXPECT_EQ(model.taken->second, song) << "the card's song is read before the overlay clears";

    // Our own drag: refused and never lit; leaving clears at once.
    Following own;
    EXPECT_FALSE(outsideDragEnter(own, data.get(), true, QPointF(1, 2)));
    outsideDragExit(own);
    EXPECT_EQ(own.trace, (QStringList{"validate false", "entered 1,2 outside false files true", "exited"}));
    EXPECT_EQ(own.steps, QStringList{"cleared"});
    // A refused drop still clears.
    own.steps.clear();
    EXPECT_FALSE(outsideDragDrop(own, data.get(), true, QPointF(1, 2)));
    EXPECT_EQ(own.steps, QStringList{"cleared"});
    EXPECT_FALSE(own.taken);
}

} // namespace
} // namespace vellory
