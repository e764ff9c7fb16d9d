// Mutated model files (the topology, the weight shards) through the model loader; a model
// that loads is run on a small input. Failures must be clear errors, never a crash, a hang
// or a request for more memory than the tensor cap allows.
#include "fuzz/fuzz_support.h"
#include "platform/app_identity.h"
#include "platform/ml/graph_model.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;

namespace {

using fuzz::readFile;
using fuzz::writeFile;

struct Seed
{
    QString folder;       // where model.json and its shards are
    QByteArray topology;  // model.json
    QString shardName;    // the shard that may be mutated
    QByteArray shard;
    bool run;             // run the loaded model (the small one only)
};

} // namespace

int main(int argc, char **argv)
{
    const fuzz::Options options = fuzz::parseOptions(argc, argv, 600);
    fuzz::ThrowAwayHome home;
    QCoreApplication app(argc, argv);
    const char *driver = "fuzz_graph_model";

    std::vector<Seed> seeds;
    const QString small = QStringLiteral(VELLORY_FUZZ_SEEDS "/model");
    seeds.push_back({small, readFile(small + "/model.json"), QStringLiteral("group1-shard1of1.bin"),
                     readFile(small + "/group1-shard1of1.bin"), true});
    const QString pitch = QFileInfo(resourcePath(QStringLiteral("models/basic-pitch/model.json"))).path();
    if (QFile::exists(pitch + "/model.json"))
        seeds.push_back({pitch, readFile(pitch + "/model.json"), QString(), QByteArray(), false});
    const std::vector<std::pair<QString, ml::Tensor>> inputs{
        {QStringLiteral("x"), ml::Tensor::ofFloats({1, 4, 4, 2}, std::vector<float>(32, 0.5f))}};
    const QStringList outputs{QStringLiteral("y"), QStringLiteral("z")};
    {
        auto model = ml::GraphModel::load(small + "/model.json");
        if (!model || !(*model)->run(inputs, outputs))
            return fuzz::failure(driver, -1, QStringLiteral("the small seed model does not load and run"), seeds[0].topology);
    }

    // Each seed's files are copied once to a working folder; a round rewrites what it mutates.
    QTemporaryDir work;
    for (size_t s = 0; s < seeds.size(); ++s) {
        const QString folder = work.filePath(QString::number(s));
        QDir().mkpath(folder);
        for (const QString &name : QDir(seeds[s].folder).entryList(QDir::Files))
            QFile::copy(seeds[s].folder + "/" + name, folder + "/" + name);
        seeds[s].folder = folder;
    }

    fuzz::Mutator mutator(options.seed);
    fuzz::Watchdog watchdog(driver, options.hangSeconds);
    long loaded = 0;
    for (long round = 0; round < options.rounds; ++round) {
        Seed &seed = seeds[mutator.below(seeds.size())];
        const bool shard = !seed.shardName.isEmpty() && mutator.below(4) == 0;
        const QByteArray input = mutator.mutate(shard ? seed.shard : seed.topology);
        watchdog.begin(round, input);
        writeFile(seed.folder + "/" + (shard ? seed.shardName : QStringLiteral("model.json")), input);
        auto model = ml::GraphModel::load(seed.folder + "/model.json");
        if (model) {
            ++loaded;
            if (seed.run) {
                auto result = (*model)->run(inputs, outputs);
                (void)result;
            }
        }
        // Put the seed's file back for the next round.
        writeFile(seed.folder + "/" + (shard ? seed.shardName : QStringLiteral("model.json")), shard ? seed.shard : seed.topology);
    }
    std::printf("%s: %ld rounds, %ld models loaded, no failure\n", driver, options.rounds, loaded);
    return 0;
}
