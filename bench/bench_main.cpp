// Benchmark entry point with throw-away home folders, like the tests.
#include "platform/app_identity.h"
#include "bench_home.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

int main(int argc, char **argv)
{
    QTemporaryDir home;
    vellory::bench::usePrivateHome(home);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
