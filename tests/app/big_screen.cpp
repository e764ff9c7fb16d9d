// The offscreen screen is 800 by 600, below the main window's smallest size: before
// the test program starts Qt, give it one large screen through its config file.
#include <QByteArray>
#include <QDir>
#include <QTemporaryFile>

namespace {

struct BigOffscreenScreen
{
    // In the temporary folder: a killed run leaves nothing where it was started.
    QTemporaryFile file{QDir::tempPath() + QStringLiteral("/vellory-app-tests-screen-XXXXXX.json")};

    BigOffscreenScreen()
    {
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        if ((!platform.isEmpty() && platform != "offscreen") || !file.open())
            return;
        file.write(R"({"screens": [{"name": "big", "x": 0, "y": 0, "width": 2560, "height": 1600,
                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        file.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + file.fileName().toLocal8Bit());
    }
} bigScreen;

} // namespace
