#include "app/recordings_folder_picker.h"

#include "library/recordings_folder.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace vellory {
namespace {

// Drives the modal picker from a timer once it is up, and reports what it showed.
struct PanelSeen
{
    QString acceptText;
    QString title;
    bool foldersOnly = false;
    bool readOnly = false;
};

QFileDialog *openPanel()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

TEST(RecordingsFolderPicker, ShowsTheAllowButtonAndGivesTheChosenFolderOrNothing)
{
    const QString folder = qEnvironmentVariable("VELLORY_TEST_HOME") + QStringLiteral("/Recordings");
    QDir().mkpath(folder);

    PanelSeen seen;
    QTimer::singleShot(100, [&] {
        QFileDialog *panel = openPanel();
        ASSERT_NE(panel, nullptr);
        seen.acceptText = panel->labelText(QFileDialog::Accept);
        seen.title = panel->windowTitle();
        seen.foldersOnly = panel->fileMode() == QFileDialog::Directory;
        seen.readOnly = panel->testOption(QFileDialog::ReadOnly);
        panel->setDirectory(folder); // the user opens the folder, then presses the button
        static_cast<QDialog *>(panel)->accept();
    });
    const auto chosen = chooseRecordingsFolder();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(QDir(*chosen).canonicalPath(), QDir(folder).canonicalPath());
    EXPECT_EQ(seen.acceptText, QStringLiteral("Allow"));
    EXPECT_EQ(seen.title, QString::fromUtf8(kRecordingsPanelMessage));
    EXPECT_TRUE(seen.foldersOnly);
    EXPECT_TRUE(seen.readOnly);

    QTimer::singleShot(100, [] {
        if (QFileDialog *panel = openPanel())
            static_cast<QDialog *>(panel)->reject();
    });
    EXPECT_FALSE(chooseRecordingsFolder().has_value());
}

} // namespace
} // namespace vellory
