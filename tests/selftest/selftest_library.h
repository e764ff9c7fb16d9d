#pragma once
// The fixture library the self-check runs launch on: a Voice Memos-like Recordings folder
// with songs of several takes, loose memos and spoken ones, marked as a fixture so checks
// may write into it.
#include <QString>
#include <QStringList>

namespace vellory::selftest {

// The named variants make_selftest_library knows. "base": four songs of 3 or 4 takes,
// loose memos of 3, 15 and 20 s (the longer two spoken), in m4a and wav. "slowListen": the
// base and 19 takes of 2 to 3 minutes in five songs more, a first listen of minutes.
const QStringList &selftestVariants();

struct SelftestLibraryOptions
{
    QString variant = QStringLiteral("base");
};

struct SelftestLibrary
{
    QString recordings; // "<folder>/EvalLibrary/Recordings", empty on failure
    QString error;      // why it failed; names an unknown variant
    int memos = 0;
};

// Builds the variant in `folder` (made when missing). A folder already holding a built
// library of the same variant is kept as it is.
SelftestLibrary make_selftest_library(const QString &folder, const SelftestLibraryOptions &options = {});

} // namespace vellory::selftest
