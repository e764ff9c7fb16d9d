// The Recordings folder page_change_bench.sh starts the app over: the realistic library the
// road tests hear, made in the folder given, or read back when it was made there before.
// Prints the Recordings folder's path. Usage: page_change_library FOLDER
#include "fixtures/real_library.h"
#include "platform/app_identity.h"

#include <QCoreApplication>
#include <cstdio>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: page_change_library FOLDER\n");
        return 2;
    }
    const std::optional<vellory::fixtures::RealLibrary> library =
        vellory::fixtures::realLibrary(QString::fromLocal8Bit(argv[1]));
    if (!library)
        return 1;
    std::printf("%s\n", qPrintable(library->recordings));
    return 0;
}
