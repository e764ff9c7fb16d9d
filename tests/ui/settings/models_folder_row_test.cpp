// The Settings row of the models on this computer: the chosen folder and what it holds, the
// speech model chosen among those found, and a folder others may change left alone.
#include "platform/defaults.h"
#include "platform/ml/hub_models.h"
#include "ui/design/controls/brand_button.h"
#include "ui/settings/choice_button.h"
#include "ui/settings/models_folder_row.h"
#include "support/speech_model_files.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory {
namespace {

// A fatal assertion can only stand in a function that returns void. When it fails it leaves this
// helper and not the test that called it; the test is marked as failed but runs on.
void writeSpeechModel(const QString &folder) { ASSERT_TRUE(test::writeSpeechModelFiles(folder)); }

// The settings are shared by the whole process, so they are cleared on both sides of each test.
// Otherwise the next test would start with a models folder that pointed into a temporary directory
// already removed.
class ModelsFolderRowTest : public ::testing::Test
{
protected:
    void SetUp() override { Defaults::shared().resetForTests(); }
    void TearDown() override { Defaults::shared().resetForTests(); }

    // Folds the title and the chosen state into one string. An exact match on "Small" therefore
    // means found but not chosen, and "Small (chosen)" means both; joining the list first finds
    // either form.
    QStringList choiceTitles(const ModelsFolderRow &row)
    {
        QStringList titles;
        for (ChoiceButton *choice : row.speechChoices())
            titles.append(choice->text() + (choice->selected() ? QStringLiteral(" (chosen)") : QString()));
        return titles;
    }
};

TEST_F(ModelsFolderRowTest, TellsAFoundModelByNameSizeAndPlace)
{
    struct Case
    {
        qint64 bytes;
        const char *place;
        const char *line;
    };
    // Sizes are decimal and shown in whole units: 151'061'672 + 4'000'000 is 155'061'672 bytes,
    // shown as 155 MB, and 7'000 bytes is 7 kB.
    const Case cases[] = {
        {151'061'672 + 4'000'000, ml::kPlaceResources, "openai/whisper-tiny · 155 MB · resources"},
        {7'000, ml::kPlaceChosenFolder, "openai/whisper-tiny · 7 kB · chosen folder"},
        {967'000'000, ml::kPlaceHubCache, "openai/whisper-tiny · 967 MB · hub cache"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ModelsFolderRow::foundLine({"openai/whisper-tiny", "/x", c.bytes, c.place}), QString::fromUtf8(c.line));
    EXPECT_EQ(ModelsFolderRow::speechChoiceTitle("openai/whisper-small"), "Small");
}

TEST_F(ModelsFolderRowTest, TheStemModelsWeightFileInTheChosenFolderIsListedAndGoesWithIt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("HTDemucs/955717e8.safetensors");
    // Opening a file for writing does not make its folder, so the folder is made first.
    QDir().mkpath(dir.filePath("HTDemucs"));
    {
        QFile weights(file);
        ASSERT_TRUE(weights.open(QIODevice::WriteOnly));
        // 2000 bytes are what the row later shows as 2 kB. The block also closes the file, so the
        // bytes are on disk before the row looks at it.
        weights.write(QByteArray(2000, 'x'));
    }
    // Stored before the row is made, so the row starts out with this folder and needs no click in
    // the panel.
    Defaults::shared().setValue(ml::kModelsFolderKey, dir.path());
    ModelsFolderRow row;
    row.show();
    EXPECT_TRUE(row.shownModels().contains("adefossez/HTDemucs · 2 kB · chosen folder")) << row.shownModels().join(" | ").toStdString();
    EXPECT_FALSE(choiceTitles(row).join(", ").contains("HTDemucs")) << "the stem model is no speech model";

    QFile::remove(file);
    // The file was removed without the row being told, so it is asked to look at the folder again.
    row.refresh();
    EXPECT_FALSE(row.shownModels().join('|').contains("HTDemucs"));
}

TEST_F(ModelsFolderRowTest, AFolderChosenInThePanelShowsWhatItHoldsAndItsSpeechModelCanBeChosen)
{
    QTemporaryDir dir;
    const QString chosen = dir.filePath("Models");
    writeSpeechModel(chosen + "/whisper-small");
    // Leaves the folder writable by its owner alone, whatever the umask was when it was made. The
    // end of this test shows that a folder others may write to is refused.
    QFile::setPermissions(chosen, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    ModelsFolderRow row;
    row.show();
    EXPECT_EQ(row.folderLine()->text(), "No folder chosen");
    // Only this one model has to be absent beforehand. The list itself may hold models found in
    // other places on the computer.
    const QStringList before = row.shownModels();
    EXPECT_FALSE(before.join('|').contains("whisper-small"));

    QTest::mouseClick(row.chooseButton(), Qt::LeftButton);
    QFileDialog *panel = row.panel();
    // The click comes back while the panel is still up, so the panel does not block and the test
    // can work its buttons.
    ASSERT_TRUE(panel && panel->isVisible());
    EXPECT_EQ(panel->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(panel->testOption(QFileDialog::ReadOnly));
    // The user opens the folder, then presses the panel's button.
    panel->setDirectory(chosen);
    QAbstractButton *choose = nullptr;
    // The dialog offers no accessor for its accept button, so it is found by its text. Hidden
    // buttons with the same text are passed over, and the last visible match is kept.
    for (QAbstractButton *b : panel->findChildren<QAbstractButton *>())
        choose = b->text() == "Choose" && b->isVisible() ? b : choose;
    ASSERT_TRUE(choose);
    QTest::mouseClick(choose, Qt::LeftButton);
    // Closing may finish only in a later turn of the event loop, so the test waits until the row
    // has let go of the panel before it reads the result.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row.panel(); }));

    EXPECT_EQ(Defaults::shared().stringValue(ml::kModelsFolderKey), chosen);
    EXPECT_EQ(row.folderLine()->text(), chosen);
    EXPECT_TRUE(row.shownModels().contains("openai/whisper-small · 7 kB · chosen folder")) << row.shownModels().join(" | ").toStdString();
    EXPECT_FALSE(row.refusedLine()->isVisible());
    // An exact match, so the model is offered but not yet chosen; picking a folder does not choose
    // a model by itself.
    ASSERT_TRUE(choiceTitles(row).contains("Small")) << choiceTitles(row).join(", ").toStdString();

    ChoiceButton *small = nullptr;
    for (ChoiceButton *choice : row.speechChoices())
        small = choice->text() == "Small" ? choice : small;
    QTest::mouseClick(small, Qt::LeftButton);
    EXPECT_EQ(ml::chosenSpeechModel(), "openai/whisper-small");
    EXPECT_TRUE(choiceTitles(row).contains("Small (chosen)"));

    // Others may now change it: nothing in it is read, and the row says so.
    QFile::setPermissions(chosen, QFileInfo(chosen).permissions() | QFileDevice::WriteOther);
    // A change of permissions alone is enough: the files are all still there, yet the model leaves
    // both the list and the choices.
    row.refresh();
    EXPECT_TRUE(row.refusedLine()->isVisible());
    EXPECT_FALSE(row.shownModels().join('|').contains("whisper-small"));
    EXPECT_FALSE(choiceTitles(row).join('|').contains("Small"));
}

} // namespace
} // namespace vellory
