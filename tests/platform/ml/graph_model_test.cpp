/*
 * Exercises GraphModel from loading to running, on the bundled pitch model and on tiny graphs
 * written to temporary folders. The helpers build JSON nodes, writeModel() stores them beside a
 * binary weight shard, and the tests load that path, run it with named inputs and compare named
 * outputs. Expected values come from stored reference files, a plain convolution loop or
 * hand-worked numbers. Failure tests look for part of the error text and keep faults found at load
 * apart from those found only in run(). A temporary folder has to exist until load() has read it.
 */
#include "platform/app_identity.h"
#include "platform/ml/graph_model.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vellory::ml {
namespace {

constexpr int64_t kWindow = 43844;

QString referenceFile(const char *name)
{
    return QStringLiteral(VELLORY_PITCH_REFERENCE "/") + QLatin1String(name);
}

std::vector<float> readFloats(const QString &path)
{
    // A file that cannot be opened gives an empty vector, which the callers catch by checking the
    // size. The bytes are taken as floats in the machine's own byte order, and a trailing partial
    // value is dropped: 10 bytes give 10 / 4 = 2 floats, and 8 bytes are copied.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<float> values(static_cast<size_t>(bytes.size()) / sizeof(float));
    std::memcpy(values.data(), bytes.constData(), values.size() * sizeof(float));
    return values;
}

QString pitchModelPath()
{
    return resourcePath(QStringLiteral("models/basic-pitch/model.json"));
}

// The pitch model against @tensorflow/tfjs's CPU backend on the same two windows
// (a harmonic tone sequence, then silence): every element of every output.
TEST(GraphModel, PitchModelMatchesTheTfjsReference)
{
    auto model = GraphModel::load(pitchModelPath());
    ASSERT_TRUE(model.ok()) << model.error().toStdString();

    const std::vector<float> window = readFloats(referenceFile("input.f32"));
    ASSERT_EQ(window.size(), size_t(kWindow));
    std::vector<float> batch(2 * kWindow, 0.0f);
    std::copy(window.begin(), window.end(), batch.begin());

    auto outputs = (*model)->run({{QStringLiteral("input_2"), Tensor::ofFloats({2, kWindow, 1}, batch)}},
                                 {QStringLiteral("Identity"), QStringLiteral("Identity_1"), QStringLiteral("Identity_2")});
    ASSERT_TRUE(outputs.ok()) << outputs.error().toStdString();

    struct Expected
    {
        const char *file;
        Shape shape;
    };
    // The order follows the output names asked of run() above, because the loop pairs the two
    // lists by index.
    const Expected expected[] = {
        {"contour.f32", {2, 172, 264}},
        {"notes.f32", {2, 172, 88}},
        {"onsets.f32", {2, 172, 88}},
    };
    for (int i = 0; i < 3; ++i) {
        const Tensor &got = (*outputs)[i];
        ASSERT_EQ(got.shape, expected[i].shape) << expected[i].file;
        const std::vector<float> want = readFloats(referenceFile(expected[i].file));
        // The loop indexes the model's output by the length of the reference, so the sizes have to
        // agree first. An unreadable reference file also stops here, with size 0.
        ASSERT_EQ(want.size(), size_t(got.size())) << expected[i].file;
        double worst = 0;
        int64_t worstAt = 0;
        for (size_t k = 0; k < want.size(); ++k) {
            const double diff = std::abs(double(want[k]) - double(got.f()[k]));
            if (!(diff <= worst)) {
                worst = diff;
                worstAt = static_cast<int64_t>(k);
            }
        }
        EXPECT_LE(worst, 5e-5) << expected[i].file << " worst at element " << worstAt;
    }
}

// --- Small hand-made graphs -------------------------------------------------------

QJsonObject attrInts(const std::vector<int> &values)
{
    // The integers are written as decimal strings, the form protobuf's JSON mapping gives 64-bit
    // values, so {1, 2, 2, 1} becomes {"list":{"i":["1","2","2","1"]}}.
    QJsonArray list;
    for (int v : values)
        list.append(QString::number(v));
    return QJsonObject{{"list", QJsonObject{{"i", list}}}};
}

QJsonObject attrString(const char *text)
{
    // Protobuf's JSON mapping carries byte strings as base64, so "SAME" is stored as "U0FNRQ==".
    return QJsonObject{{"s", QString::fromLatin1(QByteArray(text).toBase64())}};
}

QJsonObject node(const QString &name, const QString &op, const QStringList &inputs = {}, const QJsonObject &attrs = {})
{
    QJsonObject n{{"name", name}, {"op", op}, {"attr", attrs}};
    if (!inputs.isEmpty())
        n["input"] = QJsonArray::fromStringList(inputs);
    return n;
}

QJsonObject placeholder(const QString &name, const std::vector<int> &dims)
{
    // The dimension list sits under two nested "shape" keys: the outer one names the attribute,
    // the inner one is the kind of value it holds. A size of -1 leaves that axis open.
    QJsonArray dimList;
    for (int d : dims)
        dimList.append(QJsonObject{{"size", QString::number(d)}});
    return node(name, "Placeholder", {}, QJsonObject{{"shape", QJsonObject{{"shape", QJsonObject{{"dim", dimList}}}}}});
}

// One constant's name, shape and data. Fill only one of the two vectors, since writeModel() picks
// the element type from which one holds data; the name has to match a Const node in the graph.
struct Weight
{
    QString name;
    Shape shape;
    std::vector<float> floats;
    std::vector<int32_t> ints;
};

// Writes model.json and one shard into `dir`; gives the model.json path.
QString writeModel(const QString &dir, const QJsonArray &nodes, const std::vector<Weight> &weights,
                   const QJsonObject &extraWeightFields = {})
{
    QByteArray shard;
    QJsonArray specs;
    // Weights are packed back to back in the order of their specs, and the manifest carries no
    // offsets, so a reader finds each one by adding up the sizes before it. Specs and bytes must
    // therefore grow in the same loop.
    for (const Weight &w : weights) {
        QJsonArray shape;
        for (int64_t d : w.shape)
            shape.append(qint64(d));
        // A weight with both vectors empty is declared int32 and adds no bytes to the shard, which
        // is how the zero-dimension test gets its empty tensor.
        QJsonObject spec{{"name", w.name}, {"shape", shape}, {"dtype", w.ints.empty() && !w.floats.empty() ? "float32" : "int32"}};
        // The extra fields go into every spec after the regular ones, so a key that is already
        // there is replaced: passing "shape" overrides the true shape while the shard keeps its
        // real bytes.
        for (auto it = extraWeightFields.begin(); it != extraWeightFields.end(); ++it)
            spec[it.key()] = it.value();
        specs.append(spec);
        if (!w.floats.empty())
            shard.append(reinterpret_cast<const char *>(w.floats.data()), qsizetype(w.floats.size() * 4));
        else
            shard.append(reinterpret_cast<const char *>(w.ints.data()), qsizetype(w.ints.size() * 4));
    }
    QJsonObject root{{"format", "graph-model"},
                     {"modelTopology", QJsonObject{{"node", nodes}}},
                     {"weightsManifest", QJsonArray{QJsonObject{{"paths", QJsonArray{"shard.bin"}}, {"weights", specs}}}}};
    QFile json(dir + "/model.json");
    json.open(QIODevice::WriteOnly);
    json.write(QJsonDocument(root).toJson());
    QFile bin(dir + "/shard.bin");
    bin.open(QIODevice::WriteOnly);
    bin.write(shard);
    return dir + "/model.json";
}

// x [N,H,W,C] * f [KH,KW,C,CO], NHWC, dilation 1, written the plain way.
std::vector<float> naiveConv(const std::vector<float> &x, const Shape &xs, const std::vector<float> &f, const Shape &fs,
                             int sh, int sw, bool same, const std::vector<float> &bias, bool relu, Shape *outShape)
{
    // The filter's third axis is not read: it has to equal C, or the flat index into f below would
    // land on the wrong weight.
    const int64_t N = xs[0], H = xs[1], W = xs[2], C = xs[3], KH = fs[0], KW = fs[1], CO = fs[3];
    int64_t OH, OW, pt = 0, pl = 0;
    if (same) {
        // SAME rounds the stride-divided size up, then puts the smaller half of the padding in
        // front. For H = 9, sh = 2 and KH = 4, OH is 10 / 2 = 5, the filter needs 4 * 2 + 4 - 9 =
        // 3 extra rows, and pt is 1, leaving 2 at the bottom. The clamp to 0 covers strides larger
        // than the filter, where that sum can be negative.
        OH = (H + sh - 1) / sh;
        OW = (W + sw - 1) / sw;
        pt = std::max<int64_t>((OH - 1) * sh + KH - H, 0) / 2;
        pl = std::max<int64_t>((OW - 1) * sw + KW - W, 0) / 2;
    } else {
        // VALID keeps only positions where the whole filter fits, so the image must be at least as
        // large as the filter. With W = 40, KW = 16 and sw = 2 there are 24 / 2 + 1 = 13 columns.
        OH = (H - KH) / sh + 1;
        OW = (W - KW) / sw + 1;
    }
    *outShape = {N, OH, OW, CO};
    std::vector<float> y(size_t(N * OH * OW * CO));
    for (int64_t n = 0; n < N; ++n)
        for (int64_t oy = 0; oy < OH; ++oy)
            for (int64_t ox = 0; ox < OW; ++ox)
                for (int64_t co = 0; co < CO; ++co) {
                    double s = bias.empty() ? 0 : bias[co];
                    for (int64_t i = 0; i < KH; ++i)
                        for (int64_t j = 0; j < KW; ++j) {
                            const int64_t iy = oy * sh + i - pt, ix = ox * sw + j - pl;
                            // Positions in the padding are skipped, which equals adding zeros, so
                            // x is never indexed outside the image.
                            if (iy < 0 || iy >= H || ix < 0 || ix >= W)
                                continue;
                            for (int64_t c = 0; c < C; ++c)
                                s += x[((n * H + iy) * W + ix) * C + c] * f[((i * KW + j) * C + c) * CO + co];
                        }
                    y[((n * OH + oy) * OW + ox) * CO + co] = relu ? std::max(float(s), 0.0f) : float(s);
                }
    return y;
}

// Shapes the pitch model does not use: odd widths, channel counts around the 8-wide
// panels and the 4-channel groups of stride-1 rows, strides on both axes, VALID with a
// ragged right edge, more than one image.
TEST(GraphModel, ConvolutionsMatchAPlainLoop)
{
    // relu may be set only together with fused: the plain Conv2D node built below has no
    // activation, while naiveConv() would still clamp its result, and the two sides would compute
    // different things.
    struct Case
    {
        const char *name;
        Shape x, f;
        int sh, sw;
        bool same, fused, relu;
    };
    const Case cases[] = {
        {"same 3x3, 5 out channels", {1, 7, 11, 3}, {3, 3, 3, 5}, 1, 1, true, false, false},
        {"same, strides 2x3, 17 channels, relu", {2, 9, 13, 4}, {4, 5, 4, 17}, 2, 3, true, true, true},
        {"valid ragged edge, one channel", {1, 6, 23, 2}, {2, 7, 2, 1}, 1, 4, false, true, false},
        {"valid wide filter, 9 out channels", {1, 3, 40, 1}, {3, 16, 1, 9}, 1, 2, false, false, false},
        {"same one channel, bias and relu", {1, 5, 10, 6}, {3, 3, 6, 1}, 1, 1, true, true, true},
        {"stride-1 rows, 8 channels over several blocks", {1, 4, 53, 3}, {3, 7, 3, 8}, 2, 1, true, true, true},
        {"valid stride-1 rows, 3 channels, two images", {2, 5, 30, 2}, {2, 4, 2, 3}, 1, 1, false, false, false},
    };
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> uni(-1, 1);
    for (const Case &c : cases) {
        QTemporaryDir dir;
        std::vector<float> x(size_t(elementCount(c.x))), f(size_t(elementCount(c.f))), bias(size_t(c.f[3]));
        for (float &v : x) v = uni(rng);
        for (float &v : f) v = uni(rng);
        for (float &v : bias) v = uni(rng);
        QJsonObject attrs{{"strides", attrInts({1, c.sh, c.sw, 1})},
                          {"padding", attrString(c.same ? "SAME" : "VALID")},
                          {"data_format", attrString("NHWC")},
                          {"dilations", attrInts({1, 1, 1, 1})}};
        QJsonArray nodes{placeholder("x", {-1, int(c.x[1]), int(c.x[2]), int(c.x[3])}), node("f", "Const"), node("b", "Const")};
        std::vector<Weight> weights{{"f", c.f, f, {}}, {"b", {c.f[3]}, bias, {}}};
        if (c.fused) {
            QJsonArray ops{QString::fromLatin1(QByteArray("BiasAdd").toBase64())};
            if (c.relu)
                ops.append(QString::fromLatin1(QByteArray("Relu").toBase64()));
            attrs["fused_ops"] = QJsonObject{{"list", QJsonObject{{"s", ops}}}};
            nodes.append(node("y", "_FusedConv2D", {"x", "f", "b"}, attrs));
        } else {
            nodes.append(node("y", "Conv2D", {"x", "f"}, attrs));
        }
        auto model = GraphModel::load(writeModel(dir.path(), nodes, weights));
        ASSERT_TRUE(model.ok()) << c.name << ": " << model.error().toStdString();
        auto out = (*model)->run({{"x", Tensor::ofFloats(c.x, x)}}, {"y"});
        ASSERT_TRUE(out.ok()) << c.name << ": " << out.error().toStdString();
        Shape wantShape;
        const std::vector<float> want = naiveConv(x, c.x, f, c.f, c.sh, c.sw, c.same, c.fused ? bias : std::vector<float>{},
                                                  c.relu, &wantShape);
        const Tensor &got = (*out)[0];
        ASSERT_EQ(got.shape, wantShape) << c.name;
        for (size_t k = 0; k < want.size(); ++k)
            ASSERT_NEAR(got.f()[k], want[k], 1e-4) << c.name << " element " << k;
    }
}

// Slicing and padding: TF's mask rules on a 2x3x4 tensor holding 0..23.
TEST(GraphModel, SlicesAndPadsFollowTensorFlowRules)
{
    struct Case
    {
        const char *name;
        QJsonObject out;              // the node computing "y" from "x" and constants
        std::vector<Weight> consts;
        Shape shape;
        std::vector<float> values;
    };
    auto ints = [](const char *name, std::vector<int32_t> v) { return Weight{name, {int64_t(v.size())}, {}, v}; };
    auto slice = [&](std::vector<int32_t> b, std::vector<int32_t> e, std::vector<int32_t> s, int beginMask, int endMask,
                     int shrink, int newAxis) {
        // In each mask, bit k belongs to entry k of begin, end and strides, so a mask of 5 marks
        // entries 0 and 2.
        QJsonObject attrs{{"begin_mask", QJsonObject{{"i", QString::number(beginMask)}}},
                          {"end_mask", QJsonObject{{"i", QString::number(endMask)}}},
                          {"shrink_axis_mask", QJsonObject{{"i", QString::number(shrink)}}},
                          {"new_axis_mask", QJsonObject{{"i", QString::number(newAxis)}}},
                          {"ellipsis_mask", QJsonObject{{"i", "0"}}}};
        return std::make_pair(node("y", "StridedSlice", {"x", "b", "e", "s"}, attrs),
                              std::vector<Weight>{ints("b", b), ints("e", e), ints("s", s)});
    };
    // Axis 0 keeps index 1, axis 1 keeps 0 and 2, and axis 2 keeps 1 and 3. In flat terms that is
    // 12 + 0 + 1 = 13 and 15, then 12 + 8 + 1 = 21 and 23.
    auto [sl1, c1] = slice({1, 0, 1}, {2, 3, 4}, {1, 2, 2}, 0, 0, 0, 0);
    // Masks of 5 open both ends of axes 0 and 2, so their begin and end values are ignored and the
    // stride of -1 walks the whole last axis backwards. Shrink mask 2 takes the single index -1,
    // which is row 2, and drops the axis: 8 + 3 = 11 comes first.
    auto [sl2, c2] = slice({0, -1, 0}, {0, 0, 0}, {1, 1, -1}, 5, 5, 2, 0);
    // Only two entries are given for three axes, so the last axis is taken whole. Shrink mask 1
    // picks index 0 and removes axis 0; end mask 2 ignores the end of 0 on axis 1, which would
    // otherwise select nothing.
    auto [sl3, c3] = slice({0, 0}, {1, 0}, {1, 1}, 0, 2, 1, 0);
    // New-axis mask 2 makes entry 1 insert an axis of size 1 and consume none of x, so entry 2
    // applies to axis 1 and the last axis is kept whole.
    auto [sl4, c4] = slice({0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 7, 7, 0, 2);
    // One (before, after) pair per axis: the first two axes stay as they are and the last grows to
    // 2 + 4 + 1 = 7.
    const std::vector<Weight> pads{Weight{"p", {3, 2}, {}, {0, 0, 0, 0, 2, 1}}};
    // A row with no expected values has them worked out in the loop below, chosen by words in its
    // name, so renaming such a row can change what it is compared with.
    const Case cases[] = {
        {"begin, end and stride", sl1, c1, {1, 2, 2}, {13, 15, 21, 23}},
        {"negative index shrinks, masks, reversed last axis", sl2, c2, {2, 4}, {11, 10, 9, 8, 23, 22, 21, 20}},
        {"first axis shrunk, second to its end", sl3, c3, {3, 4}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"new axis in the middle", sl4, c4, {2, 1, 3, 4}, {}},
        {"zero padding", node("y", "Pad", {"x", "p"}), pads, {2, 3, 7}, {}},
        {"reflect padding", node("y", "MirrorPad", {"x", "p"}, {{"mode", attrString("REFLECT")}}), pads, {2, 3, 7}, {}},
    };
    std::vector<float> x(24);
    for (int i = 0; i < 24; ++i)
        x[i] = float(i);
    for (const Case &c : cases) {
        QTemporaryDir dir;
        QJsonArray nodes{placeholder("x", {2, 3, 4}), c.out};
        for (const Weight &w : c.consts)
            nodes.append(node(w.name, "Const"));
        auto model = GraphModel::load(writeModel(dir.path(), nodes, c.consts));
        ASSERT_TRUE(model.ok()) << c.name << ": " << model.error().toStdString();
        auto out = (*model)->run({{"x", Tensor::ofFloats({2, 3, 4}, x)}}, {"y"});
        ASSERT_TRUE(out.ok()) << c.name << ": " << out.error().toStdString();
        const Tensor &y = (*out)[0];
        EXPECT_EQ(y.shape, c.shape) << c.name;
        std::vector<float> got(y.f(), y.f() + y.size());
        std::vector<float> want = c.values;
        if (want.empty() && QString::fromLatin1(c.name).contains("new axis"))
            want = x;
        if (want.empty() && QString::fromLatin1(c.name).contains("padding")) {
            const bool reflect = QString::fromLatin1(c.name).contains("reflect");
            for (int r = 0; r < 6; ++r)
                for (int o = 0; o < 7; ++o) {
                    // o is the output column and i the input column it maps to, two less because
                    // of the front padding. Reflection mirrors around the edge without repeating
                    // it: i = -2 reads 2 and i = 4 reads 6 - 4 = 2, so row 0 becomes 2 1 0 1 2 3
                    // 2, against 0 0 0 1 2 3 0 with zeros.
                    int i = o - 2;
                    if (reflect)
                        i = i < 0 ? -i : (i > 3 ? 6 - i : i);
                    want.push_back(i < 0 || i > 3 ? 0.0f : x[r * 4 + i]);
                }
        }
        EXPECT_EQ(got, want) << c.name;
    }
}

// A broken or tampered model is a clear failure at load, never a crash.
TEST(GraphModel, BadModelsFailToLoadWithAReason)
{
    const Weight two{"c", {2}, {1.0f, 2.0f}, {}};
    const QJsonArray plain{placeholder("x", {2}), node("c", "Const"), node("y", "Mul", {"x", "c"})};
    struct Case
    {
        const char *name;
        std::function<QString(const QString &dir)> make;
        const char *reason;
    };
    const Case cases[] = {
        {"missing file", [](const QString &dir) { return dir + "/none.json"; }, "cannot open"},
        {"not JSON",
         [](const QString &dir) {
             QFile f(dir + "/model.json");
             f.open(QIODevice::WriteOnly);
             f.write("{\"modelTopology\": [");
             return dir + "/model.json";
         },
         "is not a model"},
        {"unknown operation",
         [&](const QString &dir) {
             return writeModel(dir, QJsonArray{placeholder("x", {2}), node("c", "Const"), node("y", "Einsum", {"x", "c"})}, {two});
         },
         "unknown operation Einsum"},
        {"shard cut short",
         [&](const QString &dir) {
             const QString path = writeModel(dir, plain, {two});
             QFile bin(dir + "/shard.bin");
             // The intact shard holds two floats, 8 bytes, and half of it remains.
             bin.resize(4);
             return path;
         },
         "shorter than their manifest"},
        {"shard with extra bytes",
         [&](const QString &dir) {
             const QString path = writeModel(dir, plain, {two});
             QFile bin(dir + "/shard.bin");
             bin.open(QIODevice::Append);
             bin.write("xxxx");
             return path;
         },
         "weight shards hold"},
        {"quantised weights",
         [&](const QString &dir) {
             return writeModel(dir, plain, {two}, QJsonObject{{"quantization", QJsonObject{{"dtype", "uint8"}}}});
         },
         "quantised"},
        {"shard outside the model folder",
         [&](const QString &dir) {
             const QString path = writeModel(dir, plain, {two});
             QFile f(path);
             f.open(QIODevice::ReadOnly);
             QByteArray text = f.readAll().replace("\"shard.bin\"", "\"../shard.bin\"");
             // QFile refuses to open while it is already open, so it is closed before it is opened
             // again for writing.
             f.close();
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
             f.write(text);
             return path;
         },
         "not a plain file name"},
        {"constant without weights",
         [&](const QString &dir) { return writeModel(dir, plain, {}); }, "constant c has no value"},
        {"input from a missing node",
         [&](const QString &dir) {
             return writeModel(dir, QJsonArray{placeholder("x", {2}), node("c", "Const"), node("y", "Mul", {"x", "z"})}, {two});
         },
         "reads missing node z"},
        {"cycle",
         [&](const QString &dir) {
             // a and b read each other, so neither can be placed before the other in an order of
             // evaluation.
             return writeModel(dir, QJsonArray{placeholder("x", {2}), node("a", "Neg", {"b"}), node("b", "Neg", {"a"})}, {});
         },
         "cycle"},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        auto model = GraphModel::load(c.make(dir.path()));
        ASSERT_FALSE(model.ok()) << c.name;
        EXPECT_TRUE(model.error().contains(QLatin1String(c.reason))) << c.name << ": " << model.error().toStdString();
    }
}

TEST(GraphModel, RunRejectsInputsThatDoNotFit)
{
    QTemporaryDir dir;
    // y multiplies [n,2] by [2], which broadcasts, while z multiplies that by three values, which
    // cannot. The model still loads, and the mismatch shows only when z is asked for.
    const QJsonArray nodes{placeholder("x", {-1, 2}), node("c", "Const"), node("y", "Mul", {"x", "c"}),
                           node("z", "Mul", {"y", "c3"}), node("c3", "Const")};
    auto model = GraphModel::load(writeModel(dir.path(), nodes, {{"c", {2}, {1, 2}, {}}, {"c3", {3}, {1, 2, 3}, {}}}));
    ASSERT_TRUE(model.ok()) << model.error().toStdString();

    struct Case
    {
        const char *name;
        std::vector<std::pair<QString, Tensor>> inputs;
        QString output;
        const char *reason;
    };
    const Case cases[] = {
        {"wrong shape", {{"x", Tensor::ofFloats({2, 3}, std::vector<float>(6))}}, "y", "has shape [2,3], the model takes [-1,2]"},
        {"wrong rank", {{"x", Tensor::ofFloats({2}, std::vector<float>(2))}}, "y", "the model takes"},
        {"unknown input", {{"w", Tensor::ofFloats({1, 2}, std::vector<float>(2))}}, "y", "no input w"},
        {"input not given", {}, "y", "input x was not given"},
        {"unknown output", {{"x", Tensor::ofFloats({1, 2}, std::vector<float>(2))}}, "nope", "no output nope"},
        {"shapes that do not broadcast", {{"x", Tensor::ofFloats({1, 2}, std::vector<float>(2))}}, "z", "Mul z: shapes [1,2] and [3] do not broadcast"},
    };
    for (const Case &c : cases) {
        auto out = (*model)->run(c.inputs, {c.output});
        ASSERT_FALSE(out.ok()) << c.name;
        EXPECT_TRUE(out.error().contains(QLatin1String(c.reason))) << c.name << ": " << out.error().toStdString();
    }
    // The suffix ":0" names the first output of y. Each row is multiplied by {1, 2}, giving 1 2, 2
    // 4 and 3 6, and the failing node z must not get in the way.
    auto fine = (*model)->run({{"x", Tensor::ofFloats({3, 2}, {1, 1, 2, 2, 3, 3})}}, {"y:0"});
    ASSERT_TRUE(fine.ok()) << fine.error().toStdString();
    EXPECT_EQ(std::vector<float>((*fine)[0].f(), (*fine)[0].f() + 6), (std::vector<float>{1, 2, 2, 4, 3, 6}));
}

// Files a tampered model may hold: numbers that are no whole int64, empty weights, a pipe.
TEST(GraphModel, OutOfRangeNumbersAndOddFilesFailToLoadWithAReason)
{
    const Weight two{"c", {2}, {1.0f, 2.0f}, {}};
    auto withAttr = [&](const QString &dir, const QJsonObject &attr) {
        return writeModel(dir, QJsonArray{placeholder("x", {2}), node("c", "Const"), node("y", "Mul", {"x", "c"}, {{"T", attr}})},
                          {two});
    };
    struct Case
    {
        const char *name;
        std::function<QString(const QString &dir)> make;
        const char *reason;
    };
    // 9223372036854775808.0 is 2^63, one more than the largest int64 and exact as a double, so it
    // tests the edge itself. A "<=" comparison with the int64 maximum converted to double would
    // round that maximum up to this same value and let it in.
    const Case cases[] = {
        {"an integer far below int64", [&](const QString &dir) { return withAttr(dir, {{"i", -1e300}}); }, "bad integer in attribute T"},
        {"an integer just past int64", [&](const QString &dir) { return withAttr(dir, {{"i", 9223372036854775808.0}}); }, "bad integer"},
        {"a fraction", [&](const QString &dir) { return withAttr(dir, {{"i", 1.5}}); }, "bad integer"},
        {"a digit string past int64", [&](const QString &dir) { return withAttr(dir, {{"i", "99999999999999999999"}}); }, "bad integer"},
        {"a list with a huge integer",
         [&](const QString &dir) { return withAttr(dir, {{"list", QJsonObject{{"i", QJsonArray{1, 1e30}}}}}); }, "bad integer"},
        {"a weight dimension past int64",
         [&](const QString &dir) {
             return writeModel(dir, QJsonArray{placeholder("x", {2}), node("c", "Const")}, {two},
                               QJsonObject{{"shape", QJsonArray{1e300}}});
         },
         "bad shape"},
        {"a pipe as model.json",
         [](const QString &dir) {
             ::mkfifo(QFile::encodeName(dir + "/model.json").constData(), 0600);
             // Nothing opens this pipe for writing, so an ordinary blocking open for reading would
             // wait forever; the file type has to be checked first.
             return dir + "/model.json";
         },
         "not a regular file"},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        auto model = GraphModel::load(c.make(dir.path()));
        ASSERT_FALSE(model.ok()) << c.name;
        EXPECT_TRUE(model.error().contains(QLatin1String(c.reason))) << c.name << ": " << model.error().toStdString();
    }

    // A weight with a zero dimension holds no bytes and loads as an empty tensor.
    QTemporaryDir dir;
    // The empty weight stands before c and takes 0 * 3 = 0 elements, so c still begins at byte 0
    // of the shard.
    const std::vector<Weight> empty{{"e", {0, 3}, {}, {}}, {"c", {2}, {1.0f, 2.0f}, {}}};
    auto model = GraphModel::load(writeModel(dir.path(), QJsonArray{node("e", "Const"), node("c", "Const")}, empty));
    ASSERT_TRUE(model.ok()) << model.error().toStdString();
    auto out = (*model)->run({}, {"e"});
    ASSERT_TRUE(out.ok()) << out.error().toStdString();
    EXPECT_EQ((*out)[0].shape, (Shape{0, 3}));
}

// A shape computed from the model's own numbers is checked before anything is allocated
// for it: a clear failure of the node, not a request for gigabytes.
TEST(GraphModel, OversizedShapesFailTheNodeBeforeAllocating)
{
    struct Case
    {
        const char *name;
        QJsonArray nodes;
        std::vector<Weight> consts;
        const char *reason;
    };
    // The limit is 2^28 elements. Padding gives 2 + 2147483647 = 2147483649, which no longer fits
    // in a signed 32-bit integer; 40002 and 40001 are each below the limit but multiply to
    // 1600120002; and 32768 by 32768 is 2^30, four times the limit.
    const Case cases[] = {
        {"zero padding of 2^31 - 1",
         {placeholder("x", {2}), node("p", "Const"), node("y", "Pad", {"x", "p"})},
         {Weight{"p", {1, 2}, {}, {0, 2147483647}}},
         "Pad y: shape [2147483649] is larger than 268435456 elements"},
        {"padding on every axis",
         {placeholder("x", {2}), node("r", "Const"), node("x2", "Reshape", {"x", "r"}), node("p", "Const"),
          node("y", "Pad", {"x2", "p"})},
         {Weight{"r", {2}, {}, {2, 1}}, Weight{"p", {2, 2}, {}, {0, 40000, 0, 40000}}},
         "Pad y: shape [40002,40001] is larger than"},
        {"broadcast of a column by a row",
         {placeholder("x", {2}), node("a", "Const"), node("b", "Const"), node("y", "Mul", {"a", "b"})},
         {Weight{"a", {32768, 1}, std::vector<float>(32768, 1.0f), {}}, Weight{"b", {1, 32768}, std::vector<float>(32768, 1.0f), {}}},
         "Mul y: shape [32768,32768] is larger than"},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        auto model = GraphModel::load(writeModel(dir.path(), c.nodes, c.consts));
        ASSERT_TRUE(model.ok()) << c.name << ": " << model.error().toStdString();
        auto out = (*model)->run({{"x", Tensor::ofFloats({2}, {1, 2})}}, {"y"});
        ASSERT_FALSE(out.ok()) << c.name;
        EXPECT_TRUE(out.error().contains(QLatin1String(c.reason))) << c.name << ": " << out.error().toStdString();
    }
}

// Loading asks for memory as the files hold, not for the size limit: the pitch model's
// weights (under 1 MB) load in a process that may not map another 256 MB.
TEST(GraphModel, LoadingAsksForTheFilesSizeNotTheLimit)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address checker maps far more than any limit on the address space";
#else
    // The limit is set in a child process because a lowered hard limit cannot be raised again
    // without privilege and would hold for the tests that follow.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct rlimit limit {};
        long pages = 0, resident = 0;
        if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
                pages = 0;
            std::fclose(statm);
        }
        // Current address space plus 256 MB: with 100000 pages of 4096 bytes mapped, 409600000 +
        // 268435456 = 678035456 bytes. Without a reading, pages is 0 and the limit is 256 MB in
        // total.
        limit.rlim_cur = limit.rlim_max = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);
        ::setrlimit(RLIMIT_AS, &limit);
        bool loaded = false;
        // An exception from a failed allocation is turned into exit code 1. _exit then leaves at
        // once, without exit handlers or flushing stdio buffers copied from the parent, so the
        // child does not go on running the test program.
        try {
            loaded = GraphModel::load(pitchModelPath()).ok();
        } catch (...) {
        }
        ::_exit(loaded ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
#endif
}

} // namespace
} // namespace vellory::ml
