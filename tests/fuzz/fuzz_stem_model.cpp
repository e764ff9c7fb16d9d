// Mutated stem model files through the pass's loader: the constructor arguments in the metadata
// and the header that names every tensor's type and shape. A clear refusal, or a model whose
// every layer the arguments call for is there at its shape; never a crash, a hang or a huge
// allocation.
#include "fuzz/fuzz_support.h"
#include "platform/app_identity.h"
#include "platform/ml/safetensors.h"
#include "platform/ml/stem_net.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;

namespace {

struct Parts
{
    QByteArray header; // the JSON header of the reduced fixture's weights
    QByteArray data;   // the bytes after it
};

QByteArray withHeader(const QByteArray &header, const QByteArray &data)
{
    QByteArray bytes(8, '\0');
    const quint64 length = quint64(header.size());
    for (int i = 0; i < 8; ++i)
        bytes[i] = char((length >> (8 * i)) & 0xff);
    return bytes + header + data;
}

// The header with its metadata's arguments replaced by `kwargs`.
QByteArray headerWithArguments(const QByteArray &header, const QByteArray &kwargs)
{
    QJsonObject object = QJsonDocument::fromJson(header).object();
    QJsonObject metadata = object.value(QLatin1String("__metadata__")).toObject();
    metadata.insert(QLatin1String("kwargs"), QString::fromUtf8(kwargs));
    object.insert(QLatin1String("__metadata__"), metadata);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString load(const QByteArray &bytes)
{
    auto file = ml::SafetensorsFile::fromBytes(bytes);
    if (!file)
        return file.error().isEmpty() ? QStringLiteral("a refusal without a reason") : QString();
    auto net = ml::StemNet::load(*file);
    if (!net)
        return net.error().isEmpty() ? QStringLiteral("a refusal without a reason") : QString();
    // Loaded: every tensor of the file was taken at the shape the arguments imply.
    const ml::StemNetArgs &args = (*net)->args();
    if (args.sources.isEmpty() || args.vocalsIndex() < 0 || args.transformerChannels() <= 0)
        return QStringLiteral("loaded with arguments the pass cannot run");
    return QString();
}

} // namespace

int main(int argc, char **argv)
{
    const fuzz::Options options = fuzz::parseOptions(argc, argv, 300);
    fuzz::ThrowAwayHome home;
    QCoreApplication app(argc, argv);
    QFile model(QStringLiteral(VELLORY_STEM_FIXTURE "/model.safetensors"));
    if (!model.open(QIODevice::ReadOnly))
        return fuzz::failure("fuzz_stem_model", -1, QStringLiteral("no fixture model"), {});
    const QByteArray bytes = model.readAll();
    quint64 length = 0;
    for (int i = 7; i >= 0; --i)
        length = length << 8 | quint8(bytes[i]);
    const Parts parts{bytes.mid(8, qsizetype(length)), bytes.mid(8 + qsizetype(length))};
    const QByteArray kwargs = QJsonDocument::fromJson(parts.header)
                                  .object()
                                  .value(QLatin1String("__metadata__"))
                                  .toObject()
                                  .value(QLatin1String("kwargs"))
                                  .toString()
                                  .toUtf8();
    if (!load(bytes).isEmpty() || !ml::StemNet::load(*ml::SafetensorsFile::fromBytes(bytes)))
        return fuzz::failure("fuzz_stem_model", -1, QStringLiteral("the seed does not load"), bytes.left(4096));
    const std::vector<fuzz::Kind> kinds{
        {"arguments", kwargs,
         [&](const QByteArray &input) { return load(withHeader(headerWithArguments(parts.header, input), parts.data)); }},
        {"header", parts.header, [&](const QByteArray &input) { return load(withHeader(input, parts.data)); }},
    };
    return fuzz::runKinds("fuzz_stem_model", options, kinds, [] {});
}
