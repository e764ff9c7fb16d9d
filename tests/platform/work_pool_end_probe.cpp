// A program whose one job on our work pool is still going as its application object goes: it
// writes "job done" as the job ends, then "ended" once the application object is gone.
#include "platform/app_identity.h"
#include "platform/work_pool.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <chrono>
#include <cstdio>
#include <thread>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

int main(int argc, char **argv)
{
    {
        QCoreApplication app(argc, argv);
        QSemaphore started;
        vellory::runInBackground([&started] {
            started.release();
            // Still at work well after the application object begins to go.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            std::fputs("job done\n", stdout);
            std::fflush(stdout);
        });
        started.acquire();
    }
    std::fputs("ended\n", stdout);
    std::fflush(stdout);
    return 0;
}
