// Our pass of the stem model against its reference implementation, on weights made for the
// test (tests/judge/make_stem_fixture.py): the same two windows through the split engine's own
// spectrum and the pass must give the reference's outputs for every source within 60 dB, on the
// calling thread alone and spread over three of the frame pool's threads; and the engine's voice
// and music, after the inverse transform, the reference's final ones, the windows' ends included.
#include "analysis/stems/frame_pool.h"
#include "analysis/stems/stem_model.h"
#include "stem_final_stems.h"
#include "stem_slot_probe.h"
#include "analysis/stems/window_dsp.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/logger.h"
#include "platform/ml/hub_models.h"
#include "platform/ml/safetensors.h"
#include "platform/ml/stem_net.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

namespace vellory {
namespace {

const QString kFixture = QStringLiteral(VELLORY_STEM_FIXTURE);

// One window's mono mix with the reference's outputs for it. spec and wave are thinned: element i
// of either stands for element i times its stride in the pass's full output, so they can't be
// compared index for index.
struct Reference
{
    std::vector<float> mix, spec, wave;
    int specStride = 0, waveStride = 0;
};

// Reads tensors named by window, such as "w0.mix" and "w0.spec", and the strides that the file's
// metadata holds as text. The results are dereferenced unchecked, so the file must hold the window
// asked for.
Reference reference(const ml::SafetensorsFile &file, int window)
{
    Reference r;
    const std::string w = "w" + std::to_string(window);
    r.mix = *file.floats(w + ".mix", {ml::kStemWindowSamples});
    r.specStride = std::stoi(file.metadata().at("spec_stride"));
    r.waveStride = std::stoi(file.metadata().at("wave_stride"));
    // The thinned tensors' lengths depend on the stride, so their shapes are taken from the file
    // itself, while the mix must have the fixed window length.
    r.spec = *file.floats(w + ".spec", file.find(w + ".spec")->shape);
    r.wave = *file.floats(w + ".wave", file.find(w + ".wave")->shape);
    return r;
}

// Signal-to-difference in dB of each source over the strided sample of its values.
std::vector<double> sourceSdr(const std::vector<float> &ours, const std::vector<float> &theirs, int stride,
                              int sources)
{
    // The output holds one equal block per source, one after another, so a flat index divided by
    // the block length gives the source. With 4 sources in 4000 values a block is 1000 long; at
    // stride 7, element 150 lands on value 1050, which belongs to source 1.
    const size_t perSource = ours.size() / size_t(sources);
    std::vector<double> signal(static_cast<size_t>(sources)), noise(static_cast<size_t>(sources));
    for (size_t i = 0; i < theirs.size(); ++i) {
        const size_t at = i * size_t(stride);
        const size_t s = at / perSource;
        signal[s] += double(theirs[i]) * theirs[i];
        noise[s] += (double(ours[at]) - theirs[i]) * (double(ours[at]) - theirs[i]);
    }
    std::vector<double> sdr;
    // 60 dB means the difference has a millionth of the signal's energy. The floor under the noise
    // keeps an exact match from dividing by zero. A source whose reference is silent gives minus
    // infinity and so fails the limit.
    for (int s = 0; s < sources; ++s)
        sdr.push_back(10 * std::log10(signal[size_t(s)] / std::max(noise[size_t(s)], 1e-30)));
    return sdr;
}

TEST(StemNet, ReducedModelMatchesItsReferenceOnTwoWindows)
{
    auto net = ml::StemNet::load(kFixture + QStringLiteral("/model.safetensors"));
    ASSERT_TRUE(net) << net.error().toStdString();
    auto windows = ml::SafetensorsFile::open(kFixture + QStringLiteral("/windows.safetensors"));
    ASSERT_TRUE(windows);
    const int sources = int((*net)->args().sources.size());
    WindowDSP dsp;
    // The same windows run at both widths, so a fault in how the work is shared out shows at 3
    // alone, while one in the arithmetic shows at 1 as well.
    for (const int width : {1, 3}) {
        const ml::StemNetSpread spread = framePoolSpread(width);
        for (int w = 0; w < 2; ++w) {
            const Reference ref = reference(*windows, w);
            MultiArray spec({1, 4, WindowDSP::bins, WindowDSP::frames});
            dsp.forward(ref.mix, spec);
            // The fixture's mix is one channel. The net is handed it twice, end to end, so both
            // channels carry the same samples.
            std::vector<float> mix(ref.mix);
            mix.insert(mix.end(), ref.mix.begin(), ref.mix.end());
            const ml::StemNetOutput out = (*net)->run(spec.floats(), mix.data(), spread);
            const auto specSdr = sourceSdr(out.spec, ref.spec, ref.specStride, sources);
            const auto waveSdr = sourceSdr(out.wave, ref.wave, ref.waveStride, sources);
            for (int s = 0; s < sources; ++s) {
                EXPECT_GE(specSdr[size_t(s)], 60.0) << width << " threads, window " << w << " source " << s << " spectrum";
                EXPECT_GE(waveSdr[size_t(s)], 60.0) << width << " threads, window " << w << " source " << s << " samples";
            }
            // The line prints four sources by index, so the fixture's model must have at least
            // four, though the checks above follow the model's own count.
            std::printf("%d threads, window %d: spectrum %.1f %.1f %.1f %.1f dB, samples %.1f %.1f %.1f %.1f dB\n", width,
                        w, specSdr[0], specSdr[1], specSdr[2], specSdr[3], waveSdr[0], waveSdr[1], waveSdr[2], waveSdr[3]);
        }
    }
}

// The window's ends are where the inverse transform's normaliser shows: an inverse that counts
// only the frames it places gives ends 20 dB or so off the reference's.
TEST(StemNet, ReducedModelsVoiceAndMusicMatchTheReferenceToTheWindowsEnds)
{
    auto net = ml::StemNet::load(kFixture + QStringLiteral("/model.safetensors"));
    ASSERT_TRUE(net) << net.error().toStdString();
    auto windows = ml::SafetensorsFile::open(kFixture + QStringLiteral("/windows.safetensors"));
    ASSERT_TRUE(windows);
    // The reference's final stems are stored only at chosen sample positions, listed in kept.at.
    // Each stored stem must have exactly that many values, or reading it below fails.
    const stem_check::FinalSamples kept = stem_check::finalSamples(*windows, WindowDSP::length);
    WindowDSP dsp;
    for (int w = 0; w < 2; ++w) {
        const std::string name = "w" + std::to_string(w);
        const std::vector<float> mix = *windows->floats(name + ".mix", {ml::kStemWindowSamples});
        // Takes the mix through the engine as far as voice and music, so this covers the inverse
        // transform and the mixing down of sources, which the test above leaves out.
        auto stems = stem_check::engineStems(*net, mix, dsp);
        ASSERT_TRUE(stems) << stems.error().toStdString();
        for (const char *stem : {"voice", "music"}) {
            const auto theirs = windows->floats(name + "." + stem, {qsizetype(kept.at.size())});
            ASSERT_TRUE(theirs) << stem;
            const std::vector<float> &ours = std::string(stem) == "voice" ? stems->voice : stems->music;
            const stem_check::Agreement a = stem_check::agreement(ours, *theirs, kept);
            // The ends are judged apart from the whole because they are few samples: an error
            // confined to them adds little to the whole window's difference and could pass there.
            EXPECT_GE(a.whole, 60.0) << "window " << w << " " << stem << " whole";
            EXPECT_GE(a.head, 60.0) << "window " << w << " " << stem << " first samples";
            EXPECT_GE(a.tail, 60.0) << "window " << w << " " << stem << " last samples";
            std::printf("window %d %s: whole %.1f dB, first %lld samples %.1f dB, last %.1f dB\n", w, stem, a.whole,
                        static_cast<long long>(kept.ends), a.head, a.tail);
        }
    }
}

// Gives an empty array when the fixture can't be opened, so a caller has to check for that before
// it indexes the bytes.
QByteArray fixtureBytes()
{
    QFile file(kFixture + QStringLiteral("/model.safetensors"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fixture's weights with their header edited (the data bytes kept as they are).
QByteArray editedHeader(const std::function<void(QJsonObject &)> &edit)
{
    // A safetensors file is an 8-byte little-endian header length, the JSON header and then the
    // tensor data. The bytes must not be empty here, as the loop below indexes the first eight.
    const QByteArray bytes = fixtureBytes();
    quint64 length = 0;
    // Goes from the highest byte down. Bytes 10 01 in hex followed by six zeros leave 0 until i is
    // 1, then 1, then 1 * 256 + 16 = 272. Without the cast to quint8, a byte of 0x80 or more could
    // be sign-extended and set all the bits above it.
    for (int i = 7; i >= 0; --i)
        length = length << 8 | quint8(bytes[i]);
    QJsonObject header = QJsonDocument::fromJson(bytes.mid(8, qsizetype(length))).object();
    edit(header);
    const QByteArray text = QJsonDocument(header).toJson(QJsonDocument::Compact);
    QByteArray out(8, '\0');
    // The edited header usually has another length, so the prefix is written anew, lowest byte
    // first: 272 gives 0x10, then 0x01, then zeros.
    for (int i = 0; i < 8; ++i)
        out[i] = char((quint64(text.size()) >> (8 * i)) & 0xff);
    // Tensor offsets in the header count from the start of the data, not of the file, so a longer
    // or shorter header leaves them valid.
    return out + text + bytes.mid(8 + qsizetype(length));
}

// Metadata values are strings in this format, so the model's arguments are JSON text inside JSON.
// QJsonObject::value returns a copy, so each level has to be put back into the one around it for
// the change to reach the header.
void setArgument(QJsonObject &header, const QString &name, const QJsonValue &value)
{
    QJsonObject metadata = header.value("__metadata__").toObject();
    QJsonObject kwargs = QJsonDocument::fromJson(metadata.value("kwargs").toString().toUtf8()).object();
    kwargs.insert(name, value);
    metadata.insert("kwargs", QString::fromUtf8(QJsonDocument(kwargs).toJson(QJsonDocument::Compact)));
    header.insert("__metadata__", metadata);
}

TEST(StemNet, FaultyWeightFilesAreRefusedWithTheirReason)
{
    const QByteArray whole = fixtureBytes();
    // Must come before the cases are built, since editedHeader reads the fixture again and indexes
    // its first bytes.
    ASSERT_FALSE(whole.isEmpty());
    const struct
    {
        const char *what;
        QByteArray bytes;
        const char *reason; // a part of the refusal's text
    } cases[] = {
        {"truncated", whole.left(whole.size() / 2), "outside the data"},
        {"another class", editedHeader([](QJsonObject &h) {
             // Changes the class name alone; the arguments and tensors still fit, so the name has
             // to be reason enough for a refusal.
             QJsonObject m = h.value("__metadata__").toObject();
             m.insert("class", "HDemucs");
             h.insert("__metadata__", m);
         }),
         "class HDemucs"},
        {"arguments that lie about the channels", editedHeader([](QJsonObject &h) { setArgument(h, "channels", 16); }),
         "encoder.0.conv.weight"},
        {"arguments that lie about the layers", editedHeader([](QJsonObject &h) { setArgument(h, "t_layers", 3); }),
         "crosstransformer.layers.2"},
        {"an argument the class does not take", editedHeader([](QJsonObject &h) { setArgument(h, "wings", 2); }),
         "wings"},
        {"an argument the pass does not run", editedHeader([](QJsonObject &h) { setArgument(h, "nfft", 2048); }),
         "nfft"},
        {"a tensor missing", editedHeader([](QJsonObject &h) {
             // The entry moves to another name instead of just going, so its data bytes stay
             // described by the header and the missing name is what the loader has to report.
             h.insert("renamed", h.value("decoder.1.conv_tr.bias"));
             h.remove("decoder.1.conv_tr.bias");
         }),
         "decoder.1.conv_tr.bias"},
        {"a tensor of the wrong shape", editedHeader([](QJsonObject &h) {
             // The shape changes while the entry's byte range stays as it was, and the refusal
             // must name the tensor so that the reader can find it.
             QJsonObject t = h.value("encoder.0.conv.weight").toObject();
             t.insert("shape", QJsonArray{4, 8, 8, 1});
             h.insert("encoder.0.conv.weight", t);
         }),
         "encoder.0.conv.weight"},
        {"a tensor of another type", editedHeader([](QJsonObject &h) {
             QJsonObject t = h.value("freq_emb.embedding.weight").toObject();
             t.insert("dtype", "I32");
             h.insert("freq_emb.embedding.weight", t);
         }),
         "dtype"},
    };
    for (const auto &c : cases) {
        auto file = ml::SafetensorsFile::fromBytes(c.bytes);
        // A file can be refused while its header is parsed or while the net is built from it. A
        // parse failure is carried over into the net's result type, so both stages meet the same
        // two checks.
        Result<std::shared_ptr<const ml::StemNet>> net = file ? ml::StemNet::load(*file) : Result<std::shared_ptr<const ml::StemNet>>(file.failure());
        ASSERT_FALSE(net) << c.what;
        EXPECT_TRUE(net.failure().text().contains(QLatin1String(c.reason))) << c.what << ": " << net.failure().text().toStdString();
    }
    EXPECT_FALSE(ml::StemNet::load(QStringLiteral("/nonexistent/955717e8.safetensors")));
}

TEST(StemNet, TheModelSplitsWhereItsFileIsFoundAndTheStandInOtherwise)
{
    Defaults &defaults = Defaults::shared();
    // The defaults are one shared object, so they are cleared before the test and again at its
    // end; otherwise the temporary models folder would stay set for later tests.
    defaults.resetForTests();
    QTemporaryDir folder;
    defaults.setValue(ml::kModelsFolderKey, folder.path());
    const QString place = QDir(folder.path()).filePath(QStringLiteral("HTDemucs"));
    ASSERT_TRUE(QDir().mkpath(place));
    const QString path = QDir(place).filePath(QString::fromLatin1(kStemModelFile));
    ManualClock clock;
    StemModelSlot slot(StemModelSource::builtIn(), clock);
    LogCapture log;

    // The slot is asked through a thread of its own, as a split would ask it. One slot serves the
    // whole test, so each answer below also shows that it notices the file appearing, changing and
    // going.
    EXPECT_EQ(fromBackground(slot)->modelID(), QString::fromLatin1(kStemModelID)) << "no file: the stand-in";
    ASSERT_TRUE(QFile::copy(kFixture + QStringLiteral("/model.safetensors"), path));
    // The ID is asked for before any thread has fetched the model since the copy, so it has to
    // follow the file and not the last model handed out.
    EXPECT_EQ(slot.currentModelID(), QString::fromLatin1(kNetStemModelID));
    EXPECT_EQ(fromBackground(slot)->modelID(), QString::fromLatin1(kNetStemModelID));
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.startsWith(QLatin1String("Stem model failed to load"))) << line.toStdString();

    // A damaged file: the failure is logged once and the stand-in splits.
    QFile::remove(path);
    {
        // The inner scope closes the file before the slot is asked again, so the shortened bytes
        // are on disk by then.
        QFile damaged(path);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(fixtureBytes().left(5000));
    }
    EXPECT_EQ(fromBackground(slot)->modelID(), QString::fromLatin1(kStemModelID));
    EXPECT_EQ(fromBackground(slot)->modelID(), QString::fromLatin1(kStemModelID));
    EXPECT_EQ(slot.currentModelID(), QString::fromLatin1(kStemModelID));
    int failures = 0;
    // The capture has run since before the first request. The loop further up found no such line
    // for the good file, so the one counted here comes from the damaged one.
    for (const QString &line : log.lines())
        failures += line.startsWith(QLatin1String("Stem model failed to load: "));
    EXPECT_EQ(failures, 1);

    QFile::remove(path);
    EXPECT_EQ(fromBackground(slot)->modelID(), QString::fromLatin1(kStemModelID)) << "file gone: the stand-in";
    defaults.resetForTests();
}

} // namespace
} // namespace vellory
