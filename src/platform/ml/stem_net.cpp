/*
 * Loads the weights of a two-branch stem model and runs it on one window. Loading turns the file's
 * metadata into arguments, works out from them the name and shape of each tensor, and takes them
 * through one reader, whose first fault is looked at once at the end. A run normalises the
 * spectrum and the samples separately, sends each down its own encoders, lets the transformer mix
 * the two, then climbs back through the decoders, which use up the saved encoder outputs last in,
 * first out. The layers are filled during loading and only read by a run, which keeps its working
 * state in locals.
 */
#include "platform/ml/stem_net.h"

#include "platform/ml/safetensors.h"
#include "platform/ml/stem_net_layers.h"

#include <cblas.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>

namespace vellory::ml {

using namespace stemnet;

// What load fills and run reads. It is defined here so that the header needs none of the layer
// types.
struct StemNet::Layers
{
    StemNetArgs args;
    std::vector<EncoderLayer> encoder, tencoder;
    std::vector<DecoderLayer> decoder, tdecoder; // deepest first
    // Empty when the arguments give no frequency embedding; run takes emptiness as the sign to
    // skip it.
    std::vector<float> freqEmbedding;            // [bins after the first layer, channels], at its scale
    int freqEmbeddingWidth = 0;
    // The four convolutions below hold weights only when this is set, and run uses them only if
    // there is a transformer too.
    bool hasBottom = false;
    Conv up, down, upTime, downTime;
    bool hasTransformer = false;
    Transformer transformer;
};

namespace {

// Takes tensors from the file by name and shape; remembers the first fault and every name taken.
class WeightReader
{
public:
    // Holds a reference, so the file must outlive the reader.
    explicit WeightReader(const SafetensorsFile &file) : m_file(file) {}

    // Gives an empty vector on a fault, so callers can go on building layers without a check at
    // each step; the result must not be used until failure() has been asked.
    std::vector<float> take(const std::string &name, const Shape &shape)
    {
        // After a fault nothing more is read or made: the arguments may call for sizes no file holds.
        m_taken.insert(name);
        if (m_failure)
            return {};
        auto values = m_file.floats(name, shape);
        if (!values) {
            m_failure = values.failure();
            return {};
        }
        return std::move(*values);
    }

    // `shape` is the shape as stored, which may differ from the kernel's: one-dimensional
    // convolutions are stored without the row dimension, and transposed ones with input channels
    // first. The bias has `out` values in each case.
    Conv conv(const std::string &name, int out, int in, int kernelRows, int kernelCols, Shape shape)
    {
        Conv c{out, in, kernelRows, kernelCols, take(name + ".weight", shape), take(name + ".bias", {out})};
        return c;
    }
    Affine affine(const std::string &name, int channels)
    {
        return Affine{take(name + ".weight", {channels}), take(name + ".bias", {channels})};
    }

    // The first fault, or a tensor the arguments do not call for.
    std::optional<Failure> failure() const
    {
        if (m_failure)
            return m_failure;
        // A tensor nobody took means the arguments describe another network. With depth 4 the
        // encoders asked for are 0 to 3, so a file that also holds encoder.4.conv.weight is
        // refused instead of run without that level.
        for (const StoredTensor &t : m_file.tensors())
            if (!m_taken.count(t.name))
                return Failure::of(ErrorKind::undecodable,
                                   QStringLiteral("tensor %1 is not of this model").arg(QString::fromStdString(t.name)));
        return std::nullopt;
    }

private:
    const SafetensorsFile &m_file;
    std::set<std::string> m_taken;
    std::optional<Failure> m_failure;
};

// Reads the residual branch of one level, empty when dconvDepth is 0. The name numbers skip 2 and
// 5 because those steps hold no tensors. For 48 channels the pointwise convolution gives 96, while
// the scale has 48 entries, one per channel that is left after the doubled channels are halved.
std::vector<ResidualLayer> residualLayers(WeightReader &r, const std::string &prefix, const StemNetArgs &a,
                                          int channels)
{
    std::vector<ResidualLayer> layers;
    const int hidden = a.dconvHidden(channels);
    for (int d = 0; d < a.dconvDepth; ++d) {
        const std::string p = prefix + ".dconv.layers." + std::to_string(d);
        ResidualLayer layer;
        layer.dilated = r.conv(p + ".0", hidden, channels, 1, 3, {hidden, channels, 3});
        layer.norm1 = r.affine(p + ".1", hidden);
        layer.pointwise = r.conv(p + ".3", 2 * channels, hidden, 1, 1, {2 * channels, hidden, 1});
        layer.norm2 = r.affine(p + ".4", 2 * channels);
        layer.scale = r.take(p + ".6.scale", {channels});
        layers.push_back(std::move(layer));
    }
    return layers;
}

// A layer's rewrite, a convolution to twice the channels over 1 + 2 · context neighbours (bins
// and frames alike in the frequency branch), and the norm after it when the level has norms.
void rewrite(WeightReader &r, const std::string &layer, bool freq, int channels, int context, bool norm,
             const std::string &normName, Conv &conv, Affine &affine)
{
    // Context 0 gives a kernel of 1, context 1 gives 3, so the kernel is odd and centred on its
    // own position.
    const int k = 1 + 2 * context;
    conv = freq ? r.conv(layer + ".rewrite", 2 * channels, channels, k, k, {2 * channels, channels, k, k})
                : r.conv(layer + ".rewrite", 2 * channels, channels, 1, k, {2 * channels, channels, k});
    if (norm)
        affine = r.affine(layer + "." + normName, 2 * channels);
}

// Reads one layer of either branch. Linear maps are kept as 1 by 1 convolutions, whose weight has
// the same [out, in] order. Optional parts the arguments switch off keep their empty vectors.
TransformerLayer transformerLayer(WeightReader &r, const std::string &p, const StemNetArgs &a, bool cross)
{
    const int d = a.transformerChannels();
    // The product is cut to a whole number, and the file's shapes must match that: width 512 at
    // scale 4 gives 2048.
    const int hidden = int(d * a.tHiddenScale);
    TransformerLayer layer;
    layer.cross = cross;
    const std::string attention = p + (cross ? ".cross_attn" : ".self_attn");
    // Query, key and value projections are stored stacked in one matrix, hence 3 · d rows. The
    // names end in "_weight" and "_bias" without a dot, so conv() cannot build them.
    layer.attention.inProj = Conv{3 * d, d, 1, 1, r.take(attention + ".in_proj_weight", {3 * d, d}),
                                  r.take(attention + ".in_proj_bias", {3 * d})};
    layer.attention.outProj = r.conv(attention + ".out_proj", d, d, 1, 1, {d, d});
    layer.linear1 = r.conv(p + ".linear1", hidden, d, 1, 1, {hidden, d});
    layer.linear2 = r.conv(p + ".linear2", d, hidden, 1, 1, {d, hidden});
    layer.norm1 = r.affine(p + ".norm1", d);
    layer.norm2 = r.affine(p + ".norm2", d);
    if (cross)
        layer.norm3 = r.affine(p + ".norm3", d);
    if (a.tNormOut)
        layer.normOut = r.affine(p + ".norm_out", d);
    if (a.tLayerScale) {
        layer.gamma1 = r.take(p + ".gamma_1.scale", {d});
        layer.gamma2 = r.take(p + ".gamma_2.scale", {d});
    }
    return layer;
}

// Shifts and scales x in place to about zero mean and unit deviation, and hands back both numbers
// so that run can undo it on the outputs. It makes three passes, each needing the result of the
// one before. x must hold at least two values, since the deviation divides by n - 1.
void normalise(Floats &x, double &mean, double &deviation, const Spread &spread)
{
    // Sums in pieces of a fixed size, so the result is the same however wide the spread.
    constexpr size_t kPiece = size_t(1) << 16;
    // Rounded up so that a short tail gets its own piece: 70000 values make 2 pieces, the second
    // of 4464.
    const int pieces = int((x.size() + kPiece - 1) / kPiece);
    std::vector<double> part(static_cast<size_t>(pieces));
    // Each piece writes its own slot, so threads share no element, and the slots are added in
    // order afterwards. Floating-point sums depend on order, so adding to one total from the
    // threads would make results vary.
    const auto over = [&](const std::function<double(size_t from, size_t to)> &f) {
        spreadOver(spread, pieces, [&](int begin, int end) {
            for (int p = begin; p < end; ++p)
                part[size_t(p)] = f(size_t(p) * kPiece, std::min(x.size(), size_t(p + 1) * kPiece));
        });
        double total = 0;
        for (double v : part)
            total += v;
        return total;
    };
    mean = over([&](size_t from, size_t to) {
               double sum = 0;
               for (size_t i = from; i < to; ++i)
                   sum += x[i];
               return sum;
           })
           / double(x.size());
    const double squares = over([&](size_t from, size_t to) {
        double sum = 0;
        for (size_t i = from; i < to; ++i)
            sum += (x[i] - mean) * (x[i] - mean);
        return sum;
    });
    // The sample deviation (n - 1), as the reference takes it.
    deviation = std::sqrt(squares / double(x.size() - 1));
    // The small term keeps a constant window from dividing by zero. For silence the values stay 0
    // and the deviation handed back is 0, so run's scaling gives silence again.
    const double inv = 1.0 / (1e-5 + deviation);
    // Used only to visit the pieces; the sum of the zeros is dropped.
    over([&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            x[i] = float((x[i] - mean) * inv);
        return 0.0;
    });
}

} // namespace

StemNet::StemNet() : m_layers(std::make_unique<Layers>()) {}
// Defined here because destroying m_layers needs the complete Layers type.
StemNet::~StemNet() = default;

const StemNetArgs &StemNet::args() const { return m_layers->args; }

Result<std::shared_ptr<const StemNet>> StemNet::load(const QString &path)
{
    auto file = SafetensorsFile::open(path);
    if (!file)
        return file.failure();
    // The weights are copied into the network's own vectors, so the file may close when this
    // returns.
    return load(*file);
}

Result<std::shared_ptr<const StemNet>> StemNet::load(const SafetensorsFile &file)
{
    // The arguments come first, as every name and shape below is derived from them.
    auto parsed = stemNetArgs(file.metadata());
    if (!parsed)
        return parsed.failure();
    const StemNetArgs a = *parsed;
    // The pass spreads its own products over threads, one thread each.
    static std::once_flag once;
    // The thread count is a setting of the whole process, so one call serves all networks.
    std::call_once(once, [] { openblas_set_num_threads(1); });
    // The constructor is private, which std::make_shared could not reach.
    std::shared_ptr<StemNet> net(new StemNet);
    Layers &L = *net->m_layers;
    L.args = a;
    WeightReader r(file);

    const int sources = int(a.sources.size());
    const int k = a.kernelSize;
    // Input channels of the next level, time and frequency. The spectrum has a real and an
    // imaginary plane per audio channel, so stereo starts at 2 and 4.
    int chin = a.audioChannels, chinZ = 2 * a.audioChannels;
    std::vector<DecoderLayer> decoders, tdecoders; // built top first, then reversed
    for (int index = 0; index < a.depth; ++index) {
        const int chout = a.channelsAt(index);
        const bool norm = index >= a.normStarts;
        // A group norm needs equal groups, both after the convolution (chout) and after the
        // rewrite (2 · chout): 48 channels in 4 groups pass, in 5 they do not.
        if (norm && (chout % a.normGroups != 0 || (2 * chout) % a.normGroups != 0))
            return Failure::of(ErrorKind::undecodable, QStringLiteral("stem model arguments: norm groups do not divide the channels"));
        const std::string i = std::to_string(index);
        for (int branch = 0; branch < 2; ++branch) {
            const bool freq = branch == 0;
            const int in = freq ? chinZ : chin;
            const std::string e = (freq ? "encoder." : "tencoder.") + i;
            EncoderLayer enc;
            enc.freq = freq;
            enc.kernel = k;
            enc.stride = a.stride;
            enc.hasNorm = norm;
            enc.normGroups = a.normGroups;
            enc.hasRewrite = a.rewrite;
            enc.contextEnc = a.contextEnc;
            // The frequency kernel spans k bins of a single frame, the time kernel k samples.
            enc.conv = freq ? r.conv(e + ".conv", chout, in, k, 1, {chout, in, k, 1})
                            : r.conv(e + ".conv", chout, in, 1, k, {chout, in, k});
            if (norm)
                enc.norm1 = r.affine(e + ".norm1", chout);
            if (a.rewrite)
                rewrite(r, e, freq, chout, a.contextEnc, norm, "norm2", enc.rewrite, enc.norm2);
            if (a.encoderResidual())
                enc.residual = residualLayers(r, e, a, chout);
            (freq ? L.encoder : L.tencoder).push_back(std::move(enc));
        }
        // The decoder of this level gives back the encoder's input channels (at the top, every
        // source's).
        const int decOut = index == 0 ? sources * 2 * a.audioChannels : chinZ;
        // With four stereo sources the top decoders give 4 · 2 · 2 = 16 spectrum and 4 · 2 = 8
        // sample channels; at lower levels both give back what that level's encoder took in.
        const int tdecOut = index == 0 ? sources * a.audioChannels : chin;
        // The file numbers decoders from the deepest: at depth 4, index 0 pairs encoder.0 with
        // decoder.3.
        const std::string j = std::to_string(a.depth - 1 - index);
        for (int branch = 0; branch < 2; ++branch) {
            const bool freq = branch == 0;
            const int out = freq ? decOut : tdecOut;
            const std::string d = (freq ? "decoder." : "tdecoder.") + j;
            DecoderLayer dec;
            dec.freq = freq;
            dec.last = index == 0;
            dec.kernel = k;
            dec.stride = a.stride;
            dec.hasNorm = norm;
            dec.normGroups = a.normGroups;
            dec.hasRewrite = a.rewrite;
            dec.context = a.context;
            // Transposed convolutions store input channels first, so the shape starts with chout
            // although the layer's output, and its bias, is `out`.
            dec.convTr = freq ? r.conv(d + ".conv_tr", out, chout, k, 1, {chout, out, k, 1})
                              : r.conv(d + ".conv_tr", out, chout, 1, k, {chout, out, k});
            dec.convTr.in = chout;
            if (norm)
                dec.norm2 = r.affine(d + ".norm2", out);
            // In a decoder norm1 belongs to the rewrite and norm2 to the transposed convolution,
            // the reverse of the encoder's names.
            if (a.rewrite)
                rewrite(r, d, freq, chout, a.context, norm, "norm1", dec.rewrite, dec.norm1);
            if (a.decoderResidual())
                dec.residual = residualLayers(r, d, a, chout);
            (freq ? decoders : tdecoders).push_back(std::move(dec));
        }
        if (index == 0 && a.freqEmb > 0) {
            // One row per bin left after the first encoder: 4096 / 2 / 4 = 512 at stride 4.
            const int bins = a.nfft / 2 / a.stride;
            L.freqEmbedding = r.take("freq_emb.embedding.weight", {bins, chout});
            // emb_scale is folded in once here; freq_emb is applied in run, so it must not be
            // multiplied in as well.
            for (float &v : L.freqEmbedding)
                v = float(v * a.embScale);
            L.freqEmbeddingWidth = chout;
        }
        chin = chout;
        chinZ = chout;
    }
    // Reversed so that run can walk from index 0, the deepest level, up to the top.
    L.decoder.assign(decoders.rbegin(), decoders.rend());
    L.tdecoder.assign(tdecoders.rbegin(), tdecoders.rend());

    const int deepest = a.channelsAt(a.depth - 1);
    const int width = a.transformerChannels();
    // Kernel-1 convolutions that take each branch from the deepest level's width to the
    // transformer's and back, for example 384 to 512 to 384.
    if (a.bottomChannels > 0) {
        L.hasBottom = true;
        L.up = r.conv("channel_upsampler", width, deepest, 1, 1, {width, deepest, 1});
        L.down = r.conv("channel_downsampler", deepest, width, 1, 1, {deepest, width, 1});
        L.upTime = r.conv("channel_upsampler_t", width, deepest, 1, 1, {width, deepest, 1});
        L.downTime = r.conv("channel_downsampler_t", deepest, width, 1, 1, {deepest, width, 1});
    }
    if (a.tLayers > 0) {
        L.hasTransformer = true;
        Transformer &t = L.transformer;
        t.width = width;
        t.heads = a.tHeads;
        t.maxPeriod = a.tMaxPeriod;
        t.posWeight = a.tWeightPosEmbed;
        t.gelu = a.tGelu;
        if (a.tNormIn) {
            t.normIn = r.affine("crosstransformer.norm_in", width);
            t.normInTime = r.affine("crosstransformer.norm_in_t", width);
        }
        // The parity of the self-attention layers. Without tCrossFirst layers 0, 2, 4 attend to
        // their own branch and 1, 3 to the other; with it the roles swap.
        const int classic = a.tCrossFirst ? 1 : 0;
        for (int idx = 0; idx < a.tLayers; ++idx) {
            const bool cross = idx % 2 != classic;
            const std::string n = std::to_string(idx);
            t.layers.push_back(transformerLayer(r, "crosstransformer.layers." + n, a, cross));
            t.layersTime.push_back(transformerLayer(r, "crosstransformer.layers_t." + n, a, cross));
        }
    }
    // The single check for all the reads above. Until it passes, layers may hold empty vectors, so
    // the network must not be handed out earlier.
    if (auto failure = r.failure())
        return *failure;
    return std::shared_ptr<const StemNet>(std::move(net));
}

// `spec` and `mix` must hold the full sizes named in the header, since the copies below read that
// many values with no length to check. The inputs are left unchanged.
StemNetOutput StemNet::run(const float *spec, const float *mix, const StemNetSpread &spread) const
{
    const Layers &L = *m_layers;
    const StemNetArgs &a = L.args;

    Planes x = Planes::unset(2 * a.audioChannels, kBins, kFrames);
    std::copy(spec, spec + x.v.size(), x.v.begin());
    double mean = 0, deviation = 0;
    normalise(x.v, mean, deviation, spread);
    Planes xt = Planes::unset(a.audioChannels, 1, kStemWindowSamples);
    std::copy(mix, mix + xt.v.size(), xt.v.begin());
    double meanTime = 0, deviationTime = 0;
    // Each branch has its own mean and deviation, and its output must be scaled back with the same
    // pair.
    normalise(xt.v, meanTime, deviationTime, spread);

    // The frequency and time branches meet only in the transformer: each runs its encoders and
    // decoders beside the other.
    std::vector<Planes> saved, savedTime;
    const bool bottom = L.hasTransformer && L.hasBottom; // the convolutions either side of the transformer
    // The length of the time signal before each encoder. Division by the stride may not come out
    // even: 343980 samples at stride 4 give 85995, which 4 does not divide, so the decoder is told
    // the length to restore.
    std::vector<int> lengths;
    // The two tasks share no mutable state: one touches x and saved, the other xt, savedTime and
    // lengths. Keep it so, as there is no lock.
    sideBySide(
        spread,
        [&] {
            for (int index = 0; index < a.depth; ++index) {
                x = encode(x, L.encoder[size_t(index)], spread);
                // Added after the first encoder and before the save, so the top decoder's skip
                // input carries it too.
                if (index == 0 && !L.freqEmbedding.empty()) {
                    const float weight = float(a.freqEmb);
                    spreadOver(spread, x.channels, [&](int begin, int end) {
                        for (int c = begin; c < end; ++c)
                            for (int f = 0; f < x.rows; ++f) {
                                // The table is ordered by bin, the planes by channel: at width 48,
                                // bin 2 of channel 5 reads entry 2 · 48 + 5 = 101. The value is
                                // the same for all frames.
                                const float e =
                                    weight * L.freqEmbedding[size_t(f) * size_t(L.freqEmbeddingWidth) + size_t(c)];
                                float *p = x.channel(c) + size_t(f) * size_t(x.cols);
                                for (int t = 0; t < x.cols; ++t)
                                    p[t] += e;
                            }
                    });
                }
                // A copy, because x goes on to be replaced by the next level.
                saved.push_back(x);
            }
            if (bottom)
                x = conv1d(x, L.up, 1, 0, 1, spread);
        },
        [&] {
            for (int index = 0; index < a.depth; ++index) {
                lengths.push_back(xt.cols);
                xt = encode(xt, L.tencoder[size_t(index)], spread);
                savedTime.push_back(xt);
            }
            if (bottom)
                xt = conv1d(xt, L.upTime, 1, 0, 1, spread);
        });
    // Needs both branches finished, and updates both. Without a transformer the branches never
    // exchange anything.
    if (L.hasTransformer)
        transform(x, xt, L.transformer, spread);
    sideBySide(
        spread,
        [&] {
            if (bottom)
                x = conv1d(x, L.down, 1, 0, 1, spread);
            for (int idx = 0; idx < a.depth; ++idx) {
                // The last saved output belongs to the deepest encoder, which matches decoder 0.
                // Popping moves on to the next level up and frees the memory. The length is 0
                // here, as only the time branch records lengths.
                x = decode(x, saved.back(), L.decoder[size_t(idx)], 0, spread);
                saved.pop_back();
            }
        },
        [&] {
            if (bottom)
                xt = conv1d(xt, L.downTime, 1, 0, 1, spread);
            for (int idx = 0; idx < a.depth; ++idx) {
                // Output, skip input and length must come from the same level, so both stacks are
                // popped together.
                xt = decode(xt, savedTime.back(), L.tdecoder[size_t(idx)], lengths.back(), spread);
                savedTime.pop_back();
                lengths.pop_back();
            }
        });

    StemNetOutput out;
    out.spec.resize(x.v.size());
    out.wave.resize(xt.v.size());
    // Undoes the normalisation for each source: with deviation 0.5 and mean 0.1, a value of 2
    // becomes 1.1. Pieces are whole channels, so threads write separate ranges.
    spreadOver(spread, x.channels, [&](int begin, int end) {
        for (size_t i = size_t(begin) * x.plane(); i < size_t(end) * x.plane(); ++i)
            out.spec[i] = float(x.v[i] * deviation + mean);
    });
    spreadOver(spread, xt.channels, [&](int begin, int end) {
        for (size_t i = size_t(begin) * xt.plane(); i < size_t(end) * xt.plane(); ++i)
            out.wave[i] = float(xt.v[i] * deviationTime + meanTime);
    });
    return out;
}

} // namespace vellory::ml
