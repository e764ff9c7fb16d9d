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

// Where the resources fetched by setup (models, fonts) live.
QString resourcePath(const QString &relative);

} // namespace vellory
