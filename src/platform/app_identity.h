#pragma once
#include <QString>

namespace vellory {

// Compiled into each executable (and each test program) exactly once; never
// taken from the environment or the command line.
extern const char kBundleIdentifier[];

QString bundleIdentifier();

// Self-check sessions, diagnostics and evaluation tools act only in this build.
bool isSelfCheckBuild();

// Tests: while one lives, this process answers as the self-check build does (its
// switches are read, its data folder is used); the answer before comes back when it
// goes. Only test programs make one: the executables answer from kBundleIdentifier.
class ActAsSelfCheckBuild
{
public:
    ActAsSelfCheckBuild();
    ~ActAsSelfCheckBuild();
    ActAsSelfCheckBuild(const ActAsSelfCheckBuild &) = delete;
    ActAsSelfCheckBuild &operator=(const ActAsSelfCheckBuild &) = delete;

private:
    int m_before;
};

// "Vellory", or "Vellory-selftest" in the self-check build, which keeps its own
// data folder and settings file so it never touches the user's.
QString appFolderName();

// The data folder every state file is named in ($XDG_DATA_HOME/Vellory).
// Creates nothing.
QString dataFolder();

// The one folder the app reads what it ships from (guide, pictures, fonts, models): an
// installed copy's share/vellory beside its bin/, else a "resources" folder beside the
// executable, else the build's copy. The first folder there wins whole, so an installed app
// never mixes in files from a build it came from.
QString resourceFolderFor(const QString &appDir, const QString &buildFolder);
// resourceFolderFor this executable's folder and the build's resources.
QString resourceFolder();
// `relative` inside resourceFolder().
QString resourcePath(const QString &relative);

} // namespace vellory
