/*
 * Turns a clip of samples into scores per frame and letter with a speech network read from a
 * folder, and turns such scores into text. load checks the sizes in config.json against ranges and
 * against each other before it opens the tensors, and the inference code divides, indexes and
 * takes first and last elements on the strength of that. logits drives a run: it scales the clip
 * if asked, has features run the convolutions, adds positions, and takes the frames through the
 * attention blocks to the output layer. Activations are row-major, one row per frame, and
 * convolutions run as matrix products over unfolded rows. Each call works in buffers of its own
 * and leaves the model as load built it.
 */
#include "platform/ml/letters_model.h"

#include "platform/ml/safetensors.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace vellory::ml {

namespace {

Failure badModel(const QString &what)
{
    return Failure::of(ErrorKind::undecodable, QStringLiteral("letters model: %1").arg(what));
}

// A whole number within [low, high], or nothing. A missing or non-numeric value reads as -1, which
// is refused only because callers pass a `low` of 0 or more.
std::optional<int> sizeOf(const QJsonValue &value, int low, int high)
{
    const double d = value.toDouble(-1);
    // Written as a negated range test so that a NaN, for which both comparisons are false, is
    // refused too; the floor test then refuses fractions such as 2.5.
    if (!(d >= low && d <= high) || std::floor(d) != d)
        return std::nullopt;
    return int(d);
}

// One to sixteen sizes, each held to the same range; a single bad entry refuses the whole list.
// The empty list has to fail here, since features takes front() and back() of these lists.
std::optional<std::vector<int>> sizesOf(const QJsonValue &value, int low, int high)
{
    if (!value.isArray() || value.toArray().isEmpty() || value.toArray().size() > 16)
        return std::nullopt;
    std::vector<int> sizes;
    for (const QJsonValue &v : value.toArray()) {
        const std::optional<int> size = sizeOf(v, low, high);
        if (!size)
            return std::nullopt;
        sizes.push_back(*size);
    }
    return sizes;
}

// Rows of samples at a time the convolutions unfold into columns.
constexpr int kUnfoldRows = 256;

// A convolution without padding or bias over time-major input (frames × channels): `kernel`
// taps, `stride` apart; the frames it gives, each × weights.out.
std::vector<float> convolve(const std::vector<float> &in, int channels, const DenseLinear &weights, int kernel, int stride,
                            int threads)
{
    const int frames = int(in.size() / size_t(channels));
    // Must come before the division: it truncates towards zero, so 2 frames under a kernel of 3
    // with stride 2 would give -1 / 2 + 1 = 1 and read past the input.
    if (frames < kernel)
        return {};
    // Only whole kernels count: 10 frames, kernel 3, stride 2 give 7 / 2 + 1 = 4 frames, starting
    // at 0, 2, 4 and 6, and input frame 9 goes unused.
    const int out = (frames - kernel) / stride + 1, columns = channels * kernel;
    std::vector<float> result(size_t(out) * size_t(weights.out));
    std::vector<float> unfolded(size_t(kUnfoldRows) * size_t(columns));
    for (int from = 0; from < out; from += kUnfoldRows) {
        const int rows = std::min(kUnfoldRows, out - from);
        for (int r = 0; r < rows; ++r) {
            // Each row holds one output frame's input with a channel's taps side by side: for 2
            // channels and 3 taps, c0t0 c0t1 c0t2 c1t0 c1t1 c1t2. That is the order of a weight
            // tensor shaped out × channels × kernel, so the weights serve as a matrix as they are
            // stored. The input lies the other way round, channels together within a frame.
            float *col = unfolded.data() + size_t(r) * size_t(columns);
            const float *at = in.data() + size_t(from + r) * size_t(stride) * size_t(channels);
            for (int tap = 0; tap < kernel; ++tap)
                for (int c = 0; c < channels; ++c)
                    col[c * kernel + tap] = at[size_t(tap) * size_t(channels) + size_t(c)];
        }
        // The buffer keeps its full size on the last, shorter block; `rows` keeps the stale rows
        // behind it out of the product.
        std::vector<float> part = applyLinear(weights, unfolded.data(), rows, threads);
        std::copy(part.begin(), part.end(), result.begin() + ptrdiff_t(from) * weights.out);
    }
    return result;
}

// The sums of each column of a frames × width block, and of their squares.
void addColumnSums(const std::vector<float> &x, int width, std::vector<double> &sums, std::vector<double> &squares)
{
    // Adds to the totals already there, so a clip can be summed in parts. The sums are doubles
    // because features later subtracts two close numbers made from them.
    for (size_t r = 0; r < x.size() / size_t(width); ++r)
        for (int c = 0; c < width; ++c) {
            const double v = x[r * size_t(width) + size_t(c)];
            sums[size_t(c)] += v;
            squares[size_t(c)] += v * v;
        }
}

// Final frames taken through the feature encoder at a time.
constexpr int kFramesAtOnce = 200;

} // namespace

Result<std::shared_ptr<const LettersModel>> LettersModel::load(const QString &folder)
{
    // The constructor is private, which std::make_shared could not reach. The model stays mutable
    // in here and is handed out as const at the end.
    std::shared_ptr<LettersModel> model(new LettersModel);
    auto config = modelJsonFile(folder, "config.json");
    if (!config)
        return config.failure();
    auto preprocessor = modelJsonFile(folder, "preprocessor_config.json");
    if (!preprocessor)
        return preprocessor.failure();
    auto vocabulary = modelJsonFile(folder, "vocab.json");
    if (!vocabulary)
        return vocabulary.failure();
    const QJsonObject &o = *config;
    LettersConfig &c = model->m_config;
    const auto widths = sizesOf(o.value("conv_dim"), 1, 4096), kernels = sizesOf(o.value("conv_kernel"), 1, 64),
               strides = sizesOf(o.value("conv_stride"), 1, 64);
    const auto width = sizeOf(o.value("hidden_size"), 1, 4096), layers = sizeOf(o.value("num_hidden_layers"), 1, 64),
               heads = sizeOf(o.value("num_attention_heads"), 1, 64), ffn = sizeOf(o.value("intermediate_size"), 1, 16384),
               positionKernel = sizeOf(o.value("num_conv_pos_embeddings"), 2, 1024),
               positionGroups = sizeOf(o.value("num_conv_pos_embedding_groups"), 1, 4096),
               letters = sizeOf(o.value("vocab_size"), 2, 4096), pad = sizeOf(o.value("pad_token_id"), 0, 4095);
    // Each size is tested before the next check dereferences it.
    if (!widths || !kernels || !strides || !width || !layers || !heads || !ffn || !positionKernel || !positionGroups
        || !letters || !pad)
        return badModel(QStringLiteral("config.json lacks a size"));
    // Attention splits the width evenly among the heads, and the positional convolution splits it
    // among its groups, so both must divide it. The pad id is later compared with column numbers
    // of the logits and so has to be one of them.
    if (widths->size() != kernels->size() || widths->size() != strides->size() || *width % *heads != 0
        || *width % *positionGroups != 0 || *positionKernel % 2 != 0 || *pad >= *letters)
        return badModel(QStringLiteral("config.json's sizes do not fit together"));
    // Only the kind this runs: group norm after the first convolution, no convolution bias, the
    // transformer's norms after each part, GELU throughout.
    if (o.value("feat_extract_norm").toString() != QLatin1String("group") || o.value("conv_bias").toBool(true)
        || o.value("do_stable_layer_norm").toBool(true) || o.value("hidden_act").toString() != QLatin1String("gelu")
        || o.value("feat_extract_activation").toString() != QLatin1String("gelu"))
        return badModel(QStringLiteral("config.json asks for a kind this does not run"));
    // Reached only when config.json says outright that conv_bias and do_stable_layer_norm are
    // false: an absent key counts as true in the check above and is refused.
    c.convWidths = *widths;
    c.convKernels = *kernels;
    c.convStrides = *strides;
    c.width = *width;
    c.layers = *layers;
    c.heads = *heads;
    c.ffn = *ffn;
    c.positionKernel = *positionKernel;
    c.positionGroups = *positionGroups;
    c.letters = *letters;
    c.normaliseInput = preprocessor->value("do_normalize").toBool(false);
    // The padding id doubles as the CTC blank, the mark greedyText drops.
    model->m_blank = *pad;

    // One entry per id, null until a key claims it. Keys longer than one character leave theirs
    // null, so greedyText writes nothing for them.
    model->m_letters.assign(size_t(c.letters), QChar());
    for (auto it = vocabulary->begin(); it != vocabulary->end(); ++it) {
        // The bound keeps the id a valid index into m_letters, whatever the vocabulary says.
        const std::optional<int> id = sizeOf(it.value(), 0, c.letters - 1);
        if (!id)
            return badModel(QStringLiteral("vocab.json names an id outside the letters"));
        if (it.key() == QLatin1String("|"))
            model->m_wordBreak = *id;
        else if (it.key().size() == 1)
            model->m_letters[size_t(*id)] = it.key().at(0).toLower();
    }
    // -1 is the member's starting value, so it still stands only if no key was "|".
    if (model->m_wordBreak < 0)
        return badModel(QStringLiteral("vocab.json has no word break"));

    auto file = SafetensorsFile::open(QDir(folder).filePath(QStringLiteral("model.safetensors")));
    if (!file)
        return file.failure();
    Status status = std::monostate{};
    // The first failure sticks: every later call returns an empty vector without reading, so the
    // tensors below can be listed without a check after each. Code that indexes into what this
    // returns has to look at `status` first.
    const auto get = [&](const std::string &name, const Shape &shape) {
        if (!status)
            return std::vector<float>{};
        auto floats = file->floats(name, shape);
        if (!floats) {
            status = badModel(floats.error());
            return std::vector<float>{};
        }
        return std::move(*floats);
    };
    const auto linear = [&](DenseLinear &layer, const std::string &name, int in, int out, bool bias = true) {
        layer.in = in;
        layer.out = out;
        // Weights are stored out × in, one row per output.
        layer.weight = get(name + ".weight", {out, in});
        if (bias)
            layer.bias = get(name + ".bias", {out});
    };
    const auto norm = [&](DenseNorm &n, const std::string &name, int width) {
        n.gain = get(name + ".weight", {width});
        n.shift = get(name + ".bias", {width});
    };
    const std::string base = "wav2vec2.";
    // The samples are a single channel; from then on each convolution's output width is the next
    // one's input width, and the last width feeds the projection after the loop.
    int channels = 1;
    for (size_t i = 0; i < c.convWidths.size(); ++i) {
        const std::string name = base + "feature_extractor.conv_layers." + std::to_string(i);
        DenseLinear conv;
        // A convolution is kept as a dense layer over the rows convolve unfolds: 512 channels and
        // a kernel of 3 make 1536 inputs. Its bias stays empty, as only configurations without one
        // get this far.
        conv.in = channels * c.convKernels[i];
        conv.out = c.convWidths[i];
        conv.weight = get(name + ".conv.weight", {conv.out, channels, c.convKernels[i]});
        model->m_convs.push_back(std::move(conv));
        if (i == 0)
            norm(model->m_firstNorm, name + ".layer_norm", c.convWidths[i]);
        channels = c.convWidths[i];
    }
    norm(model->m_projectionNorm, base + "feature_projection.layer_norm", channels);
    linear(model->m_projection, base + "feature_projection.projection", channels, c.width);

    // The positional convolution's weight is kept as a direction and a length per tap: w = g · v / |v|.
    const int group = c.width / c.positionGroups, k = c.positionKernel;
    const std::string position = base + "encoder.pos_conv_embed.conv";
    const std::vector<float> lengths = get(position + ".weight_g", {1, 1, k});
    const std::vector<float> directions = get(position + ".weight_v", {c.width, group, k});
    model->m_positionBias = get(position + ".bias", {c.width});
    // Skipped after a failed read, when `directions` may be empty and the group ranges below would
    // run past its end.
    if (status) {
        std::vector<double> norms(size_t(k), 0.0);
        // The tap is the tensor's last dimension, so i % k picks it, and each norm runs over all
        // outputs and inputs of that tap, across the groups. It has to be complete before any
        // group is scaled.
        for (size_t i = 0; i < directions.size(); ++i)
            norms[i % size_t(k)] += double(directions[i]) * directions[i];
        const size_t perGroup = size_t(group) * size_t(group) * size_t(k);
        for (int g = 0; g < c.positionGroups; ++g) {
            std::vector<float> weights(directions.begin() + ptrdiff_t(size_t(g) * perGroup),
                                       directions.begin() + ptrdiff_t(size_t(g + 1) * perGroup));
            for (size_t i = 0; i < weights.size(); ++i) {
                const size_t tap = i % size_t(k);
                // With directions 3 and 4 as a tap's only entries and a length of 10, the norm is
                // √25 = 5 and the weights become 6 and 8. The lower bound keeps an all-zero tap
                // from dividing by zero.
                weights[i] = float(double(weights[i]) * lengths[tap] / std::max(std::sqrt(norms[tap]), 1e-12));
            }
            model->m_positionWeights.push_back(std::move(weights));
        }
    }
    norm(model->m_encoderNorm, base + "encoder.layer_norm", c.width);
    for (int l = 0; l < c.layers; ++l) {
        const std::string name = base + "encoder.layers." + std::to_string(l);
        Block b;
        linear(b.query, name + ".attention.q_proj", c.width, c.width);
        linear(b.key, name + ".attention.k_proj", c.width, c.width);
        linear(b.value, name + ".attention.v_proj", c.width, c.width);
        linear(b.output, name + ".attention.out_proj", c.width, c.width);
        // In the file, layer_norm is the norm after attention and final_layer_norm the one after
        // the feed-forward part.
        norm(b.attentionNorm, name + ".layer_norm", c.width);
        linear(b.up, name + ".feed_forward.intermediate_dense", c.width, c.ffn);
        linear(b.down, name + ".feed_forward.output_dense", c.ffn, c.width);
        norm(b.finalNorm, name + ".final_layer_norm", c.width);
        model->m_blocks.push_back(std::move(b));
    }
    linear(model->m_head, "lm_head", c.width, c.letters);
    // Reports the first tensor that could not be read, from anywhere above.
    if (!status)
        return status.failure();
    return std::shared_ptr<const LettersModel>(std::move(model));
}

int LettersModel::hop() const
{
    int hop = 1;
    for (int s : m_config.convStrides)
        hop *= s;
    return hop;
}

int LettersModel::reach() const
{
    // Works back from one final frame: n frames of a layer's output need (n - 1) · stride + kernel
    // of its input. Kernels 10, 3, 3 with strides 5, 2, 2 go 1, 3, 7, 40. The loop tests the index
    // before lowering it, so the unsigned counter ends cleanly at zero.
    int reach = 1;
    for (size_t i = m_config.convKernels.size(); i-- > 0;)
        reach = (reach - 1) * m_config.convStrides[i] + m_config.convKernels[i];
    return reach;
}

int LettersModel::framesFor(size_t count) const
{
    // Applies convolve's frame count layer by layer, and the two must agree, as logits sizes its
    // buffers by this one. With kernels 10, 3, 3 and strides 5, 2, 2, 59 samples give 10, 4, then
    // 1 frame, and 60 give 11, 5, then 2. The comparison with k also keeps the unsigned
    // subtraction from wrapping.
    size_t frames = count;
    for (size_t i = 0; i < m_config.convKernels.size(); ++i) {
        const size_t k = size_t(m_config.convKernels[i]);
        frames = frames < k ? 0 : (frames - k) / size_t(m_config.convStrides[i]) + 1;
    }
    return int(frames);
}

std::vector<float> LettersModel::features(const std::vector<float> &samples, int threads) const
{
    const LettersConfig &c = m_config;
    const int first = c.convWidths.front(), frames = framesFor(samples.size());
    // The first convolution's norm is over the whole clip: its means and variances first, a
    // stretch at a time, then each stretch through the encoder with them. Stretches start where a
    // final frame starts, so every convolution's frames fall where they fall over the whole clip.
    const size_t stretch = size_t(kFramesAtOnce - 1) * size_t(hop()) + size_t(reach());
    std::vector<double> sums(size_t(first), 0.0), squares(size_t(first), 0.0);
    const int firstKernel = c.convKernels.front(), firstStride = c.convStrides.front();
    const auto firstFrames = [&](size_t from, size_t count) {
        const std::vector<float> in(samples.begin() + ptrdiff_t(from), samples.begin() + ptrdiff_t(from + count));
        return convolve(in, 1, m_convs.front(), firstKernel, firstStride, threads);
    };
    // A multiple of the first stride, since hop() contains it, so the first convolution's frames
    // keep their places from one pass to the next.
    const size_t firstHop = size_t(kFramesAtOnce) * size_t(hop());
    size_t counted = 0;
    for (size_t from = 0; from < samples.size(); from += firstHop) {
        // Each of the first convolution's frames once: those that begin in [from, from + firstHop).
        const size_t count = std::min(samples.size() - from, firstHop + size_t(firstKernel) - size_t(firstStride));
        // For a firstHop of 4000, kernel 10 and stride 5, count is 4005 and gives 3995 / 5 + 1 =
        // 800 frames, which is 4000 / 5: none missed and none summed twice. A tail shorter than
        // the kernel adds nothing.
        std::vector<float> part = firstFrames(from, count);
        const size_t own = std::min(part.size() / size_t(first), firstHop / size_t(firstStride));
        part.resize(own * size_t(first));
        counted += own;
        addColumnSums(part, first, sums, squares);
    }
    DenseNorm clipNorm;
    for (int ch = 0; ch < first; ++ch) {
        const double mean = sums[size_t(ch)] / double(std::max<size_t>(counted, 1));
        // The mean of the squares less the square of the mean; rounding can take it just below
        // zero for a constant channel, hence the lower bound before the root.
        const double variance = std::max(0.0, squares[size_t(ch)] / double(std::max<size_t>(counted, 1)) - mean * mean);
        const double scale = 1.0 / std::sqrt(variance + 1e-5);
        // Folds normalising and the learned gain and shift into one multiply and add. Mean 2,
        // scale 0.5, gain 3 and shift 1 become gain 1.5 and shift -2, so a value of 4 gives 4, as
        // (4 - 2) · 0.5 · 3 + 1 does.
        clipNorm.gain.push_back(float(scale * m_firstNorm.gain[size_t(ch)]));
        clipNorm.shift.push_back(float(m_firstNorm.shift[size_t(ch)] - mean * scale * m_firstNorm.gain[size_t(ch)]));
    }

    const int last = c.convWidths.back();
    std::vector<float> out;
    out.reserve(size_t(frames) * size_t(last));
    for (int f = 0; f < frames; f += kFramesAtOnce) {
        const size_t from = size_t(f) * size_t(hop());
        // Runs the first convolution a second time rather than keeping its output for the whole
        // clip, which holds memory to one stretch at a time.
        std::vector<float> x = firstFrames(from, std::min(stretch, samples.size() - from));
        for (size_t r = 0; r < x.size() / size_t(first); ++r)
            for (int ch = 0; ch < first; ++ch) {
                float &v = x[r * size_t(first) + size_t(ch)];
                v = v * clipNorm.gain[size_t(ch)] + clipNorm.shift[size_t(ch)];
            }
        geluAll(x, threads);
        for (size_t i = 1; i < m_convs.size(); ++i) {
            x = convolve(x, c.convWidths[i - 1], m_convs[i], c.convKernels[i], c.convStrides[i], threads);
            geluAll(x, threads);
        }
        const size_t rows = std::min(x.size() / size_t(last), size_t(frames - f));
        out.insert(out.end(), x.begin(), x.begin() + ptrdiff_t(rows * size_t(last)));
    }
    return out;
}

std::vector<float> LettersModel::logits(const float *samples, size_t count, int threads) const
{
    const LettersConfig &c = m_config;
    const int frames = framesFor(count);
    // Also covers an empty clip, before the divisions by `count` below.
    if (frames == 0)
        return {};
    std::vector<float> clip(samples, samples + count);
    if (c.normaliseInput) {
        double mean = 0, variance = 0;
        for (float s : clip)
            mean += s;
        mean /= double(count);
        for (float s : clip)
            variance += (s - mean) * (s - mean);
        variance /= double(count);
        // The small term keeps a clip of constant value finite: its variance is 0 and every sample
        // becomes 0.
        const double scale = 1.0 / std::sqrt(variance + 1e-7);
        for (float &s : clip)
            s = float((s - mean) * scale);
    }
    const int d = c.width;
    std::vector<float> h = features(clip, threads);
    clip = {};
    h = applyLinear(m_projection, normalisedRows(m_projectionNorm, h, c.convWidths.back()).data(), frames, threads);

    // The positional convolution: `k` taps centred on each frame (the last of an even kernel's
    // frames dropped), each group of channels on its own, then GELU, added to the frames.
    const int k = c.positionKernel, half = k / 2, group = d / c.positionGroups, columns = group * k;
    std::vector<float> positions(size_t(frames) * size_t(d));
    std::vector<float> unfolded(size_t(kUnfoldRows) * size_t(columns));
    for (int g = 0; g < c.positionGroups; ++g) {
        for (int from = 0; from < frames; from += kUnfoldRows) {
            const int rows = std::min(kUnfoldRows, frames - from);
            for (int r = 0; r < rows; ++r) {
                float *col = unfolded.data() + size_t(r) * size_t(columns);
                for (int tap = 0; tap < k; ++tap) {
                    const int at = from + r + tap - half;
                    // Taps before the first or after the last frame read as zeros, which keeps the
                    // number of frames unchanged.
                    const float *in = at >= 0 && at < frames ? h.data() + size_t(at) * size_t(d) + size_t(g * group) : nullptr;
                    for (int ch = 0; ch < group; ++ch)
                        col[ch * k + tap] = in ? in[ch] : 0.0f;
                }
            }
            productRows(unfolded.data(), columns, m_positionWeights[size_t(g)].data(), columns,
                        positions.data() + size_t(from) * size_t(d) + size_t(g * group), d, rows, group, columns);
        }
    }
    for (size_t i = 0; i < positions.size(); ++i)
        positions[i] += m_positionBias[i % size_t(d)];
    geluAll(positions, threads);
    // Added only once all groups are done, because each group still reads the unchanged frames
    // from `h`.
    addRows(h, positions);
    positions = {};
    unfolded = {};
    h = normalisedRows(m_encoderNorm, h, d);

    // The 1/√(head width) of scaled dot-product attention, put on the queries since the products
    // are linear in them: width 768 over 12 heads gives 64 and a scale of 1/8.
    const float scale = 1.0f / std::sqrt(float(d / c.heads));
    for (const Block &b : m_blocks) {
        std::vector<float> q = applyLinear(b.query, h.data(), frames, threads);
        for (float &v : q)
            v *= scale;
        const std::vector<float> key = applyLinear(b.key, h.data(), frames, threads);
        const std::vector<float> value = applyLinear(b.value, h.data(), frames, threads);
        const std::vector<float> mixed = attendAll(q.data(), frames, key.data(), value.data(), frames, d, c.heads, threads);
        // Each half of a block adds its result to its input and normalises the sum afterwards;
        // this order is the one load insisted on when it refused do_stable_layer_norm.
        addRows(h, applyLinear(b.output, mixed.data(), frames, threads));
        h = normalisedRows(b.attentionNorm, h, d);
        std::vector<float> up = applyLinear(b.up, h.data(), frames, threads);
        geluAll(up, threads);
        addRows(h, applyLinear(b.down, up.data(), frames, threads));
        h = normalisedRows(b.finalNorm, h, d);
    }
    return applyLinear(m_head, h.data(), frames, threads);
}

int LettersModel::letterOf(QChar c) const
{
    // The stored letters are lower case, so one comparison serves both cases. Null entries are
    // passed over, so a null character finds nothing, and if two ids hold the same letter the
    // lower id wins.
    const QChar lower = c.toLower();
    for (size_t i = 0; i < m_letters.size(); ++i)
        if (!m_letters[i].isNull() && m_letters[i] == lower && int(i) != m_wordBreak)
            return int(i);
    return -1;
}

QString LettersModel::greedyText(const std::vector<float> &logits) const
{
    const int n = m_config.letters;
    QString text;
    int previous = -1;
    // Steps one frame of n scores at a time and ignores an incomplete frame at the end.
    for (size_t f = 0; f + size_t(n) <= logits.size(); f += size_t(n)) {
        const int best = int(std::max_element(logits.begin() + ptrdiff_t(f), logits.begin() + ptrdiff_t(f) + n)
                             - (logits.begin() + ptrdiff_t(f)));
        if (best != previous && best != m_blank) {
            if (best == m_wordBreak)
                text.append(QLatin1Char(' '));
            else if (!m_letters[size_t(best)].isNull())
                text.append(m_letters[size_t(best)]);
        }
        // Updated for blanks as well, which is what lets a doubled letter through: l, l, blank, l
        // reads as "ll", while l, l, l reads as "l".
        previous = best;
    }
    // Trims the ends and reduces runs of spaces to one, as word breaks with a blank between them
    // each add a space.
    return text.simplified();
}

} // namespace vellory::ml
