// The why-marked check's clean-up sends a recording to the Trash only when it is the app's
// own copy inside the Imported folder, never a recording of the same title elsewhere.
#include "selfcheck/session24-memo/why/why_check.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

TEST(WhyCheck, OnlyTheAppsOwnCopyInTheImportedFolderMayGoToTheTrash)
{
    const QString imported = QStringLiteral("/home/u/.local/share/Vellory/Imported");
    const struct
    {
        const char *name;
        QString recording;
        bool own;
    } cases[] = {
        {"the copy", imported + "/Three takes 7.wav", true},
        {"a copy in a folder of its own", imported + "/abc/Three takes 7.wav", true},
        {"the user's Recordings folder", "/home/u/Recordings/Three takes 7.wav", false},
        {"a folder whose name only starts alike", imported + "-old/Three takes 7.wav", false},
        {"climbing out with ..", imported + "/../Three takes 7.wav", false},
        {"the folder itself", imported, false},
        {"no file", QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(whyRecordingIsImportedCopy(c.recording, imported), c.own) << c.name;
    EXPECT_FALSE(whyRecordingIsImportedCopy(imported + "/Three takes 7.wav", QString())) << "no Imported folder";
}

} // namespace
} // namespace vellory::testing
