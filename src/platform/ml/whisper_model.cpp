/*
 * Loads a speech model from a folder and runs its encoder and its token-by-token decoder on the
 * processor. load checks the configuration, tokenizer and feature settings against one another
 * before it reads the weights, and hands out only a complete, const model. encode turns a window's
 * features into encoder rows; a Decoder built from those rows computes the cross-attention keys
 * and values once, then each feed appends to its cache and returns the logits of the last token.
 * Both paths are built from apply, normalised and attend, and inParts shares their work with a
 * process-wide pool of helper threads.
 */
#include "platform/ml/whisper_model.h"

#include "platform/ml/safetensors.h"
#include "platform/ml/layer_norm_row.h"
#include "platform/ml/vector8.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <cblas.h>
#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <cmath>
#include <mutex>

namespace vellory::ml {

namespace {

using Linear = WhisperModel::Linear;
using Norm = WhisperModel::Norm;
using Attention = WhisperModel::Attention;

Failure badModel(const QString &what)
{
    return Failure::of(ErrorKind::undecodable, QStringLiteral("speech model: %1").arg(what));
}

// An absent file is reported as notFound, while one above 64 MiB or one that cannot be opened is
// undecodable. The size is tested before anything is read into memory.
Result<QByteArray> readSmallFile(const QString &folder, const char *name)
{
    QFile file(QDir(folder).filePath(QLatin1String(name)));
    if (!file.exists())
        return Failure::of(ErrorKind::notFound, QStringLiteral("speech model: no %1").arg(QLatin1String(name)));
    if (file.size() > 64 * 1024 * 1024 || !file.open(QIODevice::ReadOnly))
        return badModel(QStringLiteral("cannot read %1").arg(QLatin1String(name)));
    return file.readAll();
}

// A file that parses but holds an array at the top is refused too, so callers can look up keys at
// once.
Result<QJsonObject> jsonFile(const QString &folder, const char *name)
{
    auto bytes = readSmallFile(folder, name);
    if (!bytes)
        return bytes.failure();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return badModel(QStringLiteral("%1 is not a JSON object").arg(QLatin1String(name)));
    return doc.object();
}

// The matrix products run single-threaded: windows already run side by side.
void useOneThreadPerProduct()
{
    // OpenBLAS keeps this count for the whole process, so it holds for products made elsewhere in
    // the program as well. The flag makes the call happen once however many models load.
    static std::once_flag once;
    std::call_once(once, [] { openblas_set_num_threads(1); });
}

// C (m × n) = A (m × k, row stride lda) · Bᵀ, B being n × k (row stride ldb); C += when accumulate.
void productTransposed(const float *a, int lda, const float *b, int ldb, float *c, int ldc, int m, int n, int k,
                       bool accumulate = false)
{
    // One row (each decoding step's): a matrix-vector product, which reads B once where a
    // product of matrices would pack it first.
    if (m == 1) {
        // With a single row, A · Bᵀ is the same as B times that row as a column, giving n sums.
        // With accumulate the factor 1 on c keeps what is there, such as a bias already copied in.
        cblas_sgemv(CblasRowMajor, CblasNoTrans, n, k, 1.0f, b, ldb, a, 1, accumulate ? 1.0f : 0.0f, c, 1);
        return;
    }
    cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, m, n, k, 1.0f, a, lda, b, ldb, accumulate ? 1.0f : 0.0f, c,
                ldc);
}

// C (m × n) = A (m × k) · B, B being k × n.
void product(const float *a, int lda, const float *b, int ldb, float *c, int ldc, int m, int n, int k)
{
    // Here B is k × n, so the single row needs the transposed form to give n values. The factor 0
    // means that c's old contents do not count.
    if (m == 1) {
        cblas_sgemv(CblasRowMajor, CblasTrans, k, n, 1.0f, b, ldb, a, 1, 0.0f, c, 1);
        return;
    }
    cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, m, n, k, 1.0f, a, lda, b, ldb, 0.0f, c, ldc);
}

// Half precision, round to nearest even.
uint16_t toHalf(float v)
{
    // A tie goes to the even neighbour: 1 + 2^-11 lies halfway between 1 and 1 + 2^-10 and becomes
    // 1. Magnitudes from 65520 up become infinity.
    const _Float16 h = static_cast<_Float16>(v);
    uint16_t bits;
    __builtin_memcpy(&bits, &h, sizeof bits);
    return bits;
}

// Exact: every half-precision value has a float of the same value.
float fromHalf(uint16_t bits)
{
    _Float16 h;
    __builtin_memcpy(&h, &bits, sizeof h);
    return static_cast<float>(h);
}

// Functions marked with this may use AVX2, FMA and F16C whatever the rest of the build is compiled
// for. They must be reached only through the processor check in fewRowsProduct; elsewhere they
// could stop on an illegal instruction.
#define VELLORY_VECTORS __attribute__((target("avx2,fma,f16c")))

// Adds the upper four lanes to the lower four, then pairs, then the last two: ((v0 + v4) + (v2 +
// v6)) + ((v1 + v5) + (v3 + v7)). Changing this order can change the last bits of every product
// that ends here.
VELLORY_VECTORS inline float sum8(__m256 v)
{
    const __m128 four = _mm_add_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1));
    const __m128 two = _mm_add_ps(four, _mm_movehl_ps(four, four));
    return _mm_cvtss_f32(_mm_add_ss(two, _mm_movehdup_ps(two)));
}

VELLORY_VECTORS inline __m256 eight(const float *p)
{
    return _mm256_loadu_ps(p);
}

// Sixteen bytes of half precision widened to eight floats. The overload on the pointer type lets
// rowsVectors take either kind of weights with the same body.
VELLORY_VECTORS inline __m256 eight(const uint16_t *p)
{
    return _mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
}

// The pair of overloads does for rowsPlain what eight does for rowsVectors: float weights pass
// through, half ones are widened.
inline float single(float v)
{
    return v;
}

inline float single(uint16_t v)
{
    return fromHalf(v);
}

// out[b · ldo + r] = x[b] · w[r] for `Batch` rows of x (k floats each, k a multiple of 8) and
// every row r of w (k values each): each row of w is read once for the whole batch, and each
// sum is taken in the same order whatever the batch, so a row's result does not depend on the
// rows beside it. A few rows of w at a time when the batch is small, so the sums do not wait
// on one another.
template <int Batch, typename Weight>
VELLORY_VECTORS void rowsVectors(const Weight *w, int rows, int k, const float *x, float *out, size_t ldo)
{
    // A batch of 1 takes 4 rows of w together, a batch of 2 takes 2, and 4 or 8 takes 1. That
    // keeps 4 or 8 sums running at once.
    constexpr int together = Batch >= 4 ? 1 : 4 / Batch;
    int r = 0;
    for (; r + together <= rows; r += together) {
        __m256 sums[together][Batch];
        for (int j = 0; j < together; ++j)
            for (int b = 0; b < Batch; ++b)
                sums[j][b] = _mm256_setzero_ps();
        for (int i = 0; i < k; i += 8) {
            for (int j = 0; j < together; ++j) {
                // Loaded, and widened if need be, once for all rows of the batch.
                const __m256 weights = eight(w + size_t(r + j) * size_t(k) + size_t(i));
                for (int b = 0; b < Batch; ++b)
                    sums[j][b] = _mm256_fmadd_ps(weights, _mm256_loadu_ps(x + size_t(b) * size_t(k) + size_t(i)), sums[j][b]);
            }
        }
        for (int j = 0; j < together; ++j)
            for (int b = 0; b < Batch; ++b)
                out[size_t(b) * ldo + size_t(r + j)] = sum8(sums[j][b]);
    }
    // The rows left over when rows is no multiple of together: with 10 rows and a batch of 1, rows
    // 8 and 9. The sum runs in the same order and ends in the same sum8, so a row gives the same
    // bits here as in the loop above.
    for (; r < rows; ++r)
        for (int b = 0; b < Batch; ++b) {
            __m256 sum = _mm256_setzero_ps();
            for (int i = 0; i < k; i += 8)
                sum = _mm256_fmadd_ps(eight(w + size_t(r) * size_t(k) + size_t(i)),
                                      _mm256_loadu_ps(x + size_t(b) * size_t(k) + size_t(i)), sum);
            out[size_t(b) * ldo + size_t(r)] = sum8(sum);
        }
}

// The same on a processor without the vector instructions.
template <typename Weight>
void rowsPlain(const Weight *w, int rows, int k, const float *x, int batch, float *out, size_t ldo)
{
    // One row of weights widened to float, reused for every input row. The sums run left to right
    // in a single float, so the last bits may differ from those of the vector path. Any k will do
    // here.
    std::vector<float> row(static_cast<size_t>(k));
    for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < k; ++i)
            row[size_t(i)] = single(w[size_t(r) * size_t(k) + size_t(i)]);
        for (int b = 0; b < batch; ++b) {
            const float *in = x + size_t(b) * size_t(k);
            float sum = 0;
            for (int i = 0; i < k; ++i)
                sum += row[size_t(i)] * in[i];
            out[size_t(b) * ldo + size_t(r)] = sum;
        }
    }
}

// out (batch × rows, row stride ldo) = x (batch × k) · wᵀ, w being rows × k: the products of a
// few rows (the decoding steps of one or a few windows), which read w once.
template <typename Weight>
void fewRowsProduct(const Weight *w, int rows, int k, const float *x, int batch, float *out, size_t ldo)
{
    // Asked once and then remembered for each weight type. A width that is no multiple of 8 takes
    // the plain path even with the instructions, because rowsVectors steps eight values at a time
    // and would read past the end of a row.
    static const bool vectors = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")
                                && __builtin_cpu_supports("f16c");
    if (!vectors || k % 8 != 0) {
        rowsPlain(w, rows, k, x, batch, out, ldo);
        return;
    }
    // The largest batch that fits is taken first: 15 rows go as 8, 4, 2 and 1. The input and
    // output pointers move on by whole rows.
    for (int b = 0; b < batch;) {
        const int left = batch - b;
        const float *in = x + size_t(b) * size_t(k);
        float *to = out + size_t(b) * ldo;
        if (left >= 8)
            rowsVectors<8>(w, rows, k, in, to, ldo), b += 8;
        else if (left >= 4)
            rowsVectors<4>(w, rows, k, in, to, ldo), b += 4;
        else if (left >= 2)
            rowsVectors<2>(w, rows, k, in, to, ldo), b += 2;
        else
            rowsVectors<1>(w, rows, k, in, to, ldo), b += 1;
    }
}

// Threads a window's encoder and decoding steps share their work with when the caller has
// processors to spare (a memo's only window, or fewer windows than processors).
QThreadPool &helperThreads()
{
    // Created on first use and never deleted, so the pool's destructor, which waits for its
    // threads, does not run at exit. 16 processors still give 8 threads. All callers share the
    // pool, so a helper may have to wait in its queue.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 8));
        return p;
    }();
    return *pool;
}

// The processor time of the helpers alone. What the calling thread does as worker 0 is not counted
// here. Atomic because several helpers add to it at once.
std::atomic<std::int64_t> &helperNanoseconds()
{
    static std::atomic<std::int64_t> spent{0};
    return spent;
}

// Counts only the time the calling thread has been running, not its waits. Two readings can be
// subtracted only when both come from the same thread.
std::int64_t threadNanoseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// A pool task whose owner is inParts. Auto-deletion is off because a unique_ptr there frees it;
// the pool deleting it too would free it twice.
class Helper : public QRunnable
{
public:
    explicit Helper(std::function<void()> body) : m_body(std::move(body)) { setAutoDelete(false); }
    void run() override { m_body(); }

private:
    std::function<void()> m_body;
};

// work(part, worker) for every part in [0, parts), on this thread (worker 0) and up to threads - 1
// helpers (workers 1 on); the parts are taken in turn by whichever thread is free, so a helper
// that starts late takes what is left.
void inParts(int parts, int threads, const std::function<void(int, int)> &work)
{
    // More threads than parts would find nothing to do. With one thread the parts run in ascending
    // order, which attend relies on when it keeps weights; with no parts nothing runs.
    threads = std::min(threads, parts);
    if (threads <= 1) {
        for (int p = 0; p < parts; ++p)
            work(p, 0);
        return;
    }
    // The helpers hold references to these locals and to work, so this function must not return
    // while one of them is running.
    std::atomic<int> next{0};
    std::mutex lock;
    std::condition_variable finished;
    int running = 0;
    const auto drain = [&](int worker) {
        // fetch_add hands each index to exactly one thread. next ends above parts, since each
        // thread takes one index too many before it stops.
        for (int p; (p = next.fetch_add(1)) < parts;)
            work(p, worker);
    };
    const auto done = [&] {
        // Notifying with the lock held matters: the waiting caller cannot return and destroy the
        // condition variable until this guard lets go.
        std::lock_guard guard(lock);
        if (--running == 0)
            finished.notify_all();
    };
    std::vector<std::unique_ptr<Helper>> started;
    for (int i = 1; i < threads; ++i) {
        started.push_back(std::make_unique<Helper>([&, i] {
            const std::int64_t from = threadNanoseconds();
            drain(i);
            helperNanoseconds() += threadNanoseconds() - from;
            done();
        }));
        {
            // Counted before the start. A quick helper could otherwise finish first and take
            // running below zero.
            std::lock_guard guard(lock);
            ++running;
        }
        helperThreads().start(started.back().get());
    }
    // Once this returns all parts have been handed out, so a helper still queued has nothing to
    // do. tryTake removes it and done is called in its place, as its body will never run; a helper
    // that has started stays with the pool and counts itself out.
    drain(0);
    // Helpers still waiting for a thread are not needed any more.
    for (const std::unique_ptr<Helper> &helper : started)
        if (helperThreads().tryTake(helper.get()))
            done();
    // Helpers may still be busy with their last parts. Passing through the mutex also makes
    // everything they wrote visible to the caller.
    std::unique_lock guard(lock);
    finished.wait(guard, [&] { return running == 0; });
}

// Up to this many rows a product goes through fewRowsProduct.
constexpr int kFewRows = 16;

// rows × out = x (rows × in) · Wᵀ + bias; many rows split among `threads` threads.
std::vector<float> apply(const Linear &layer, const float *x, int rows, int threads = 1)
{
    std::vector<float> y(size_t(rows) * size_t(layer.out));
    // The path of the decoding steps. threads is not used here, and the bias is added after the
    // product because fewRowsProduct overwrites its output.
    if (rows <= kFewRows) {
        fewRowsProduct(layer.weight.data(), layer.out, layer.in, x, rows, y.data(), size_t(layer.out));
        if (!layer.bias.empty())
            for (int r = 0; r < rows; ++r)
                for (int i = 0; i < layer.out; ++i)
                    y[size_t(r) * size_t(layer.out) + size_t(i)] += layer.bias[size_t(i)];
        return y;
    }
    // On this path the bias is laid down first and the product added on top. Without a bias the
    // product overwrites y instead, which is why accumulate follows the same test.
    if (!layer.bias.empty()) {
        for (int r = 0; r < rows; ++r)
            std::copy(layer.bias.begin(), layer.bias.end(), y.begin() + ptrdiff_t(r) * layer.out);
    }
    // Parts of a fixed number of rows whatever the threads, so the sums, and the text, do not
    // depend on how many threads help.
    constexpr int block = 192;
    // 1500 rows make 8 parts: seven of 192 and a last one of 156.
    const int parts = (rows + block - 1) / block;
    inParts(parts, threads, [&](int part, int) {
        const int from = part * block, count = std::min(block, rows - from);
        productTransposed(x + size_t(from) * size_t(layer.in), layer.in, layer.weight.data(), layer.in,
                          y.data() + size_t(from) * size_t(layer.out), layer.out, count, layer.out, layer.in,
                          !layer.bias.empty());
    });
    return y;
}

// Writes to a new vector, so the caller's x stays as it was for the sum that follows.
std::vector<float> normalised(const Norm &norm, const std::vector<float> &x, int width)
{
    std::vector<float> y(x.size());
    const size_t rows = x.size() / size_t(width);
    for (size_t r = 0; r < rows; ++r)
        layerNormRow(x.data() + r * size_t(width), y.data() + r * size_t(width), width, norm.gain.data(), norm.shift.data());
    return y;
}

// Adds a block's output to its input. y must be at least as long as x.
void addInto(std::vector<float> &x, const std::vector<float> &y)
{
    for (size_t i = 0; i < x.size(); ++i)
        x[i] += y[i];
}

using vector8::erf8;
using vector8::exp8;
using vector8::expRowSums;
using vector8::load8;
using vector8::splat;
using vector8::store8;
using vector8::v8f;

// The exact form, v · (1 + erf(v / √2)) / 2: an input of 1 gives about 0.841. Ten values go as
// eight and then two, with load8 filling the spare lanes with zeros and store8 leaving the memory
// after the end alone.
__attribute__((target_clones("arch=x86-64-v3", "default"))) void gelu(float *x, size_t n)
{
    for (size_t i = 0; i < n; i += 8) {
        const int lanes = int(std::min<size_t>(8, n - i));
        const v8f v = load8(x + i, lanes);
        store8(x + i, splat(0.5f) * v * (splat(1.0f) + erf8(v * splat(float(M_SQRT1_2)))), lanes);
    }
}

void gelu(std::vector<float> &x, int threads = 1)
{
    // Parts are rounded up to a multiple of 64, so only the last can end in a short group of
    // lanes: 1000 values on 3 threads make 384, 384 and 232. x needs at least as many values as
    // there are threads, or part, a divisor below, would be zero.
    const size_t part = (x.size() / size_t(std::max(threads, 1)) + 63) / 64 * 64;
    inParts(int((x.size() + part - 1) / part), threads, [&](int p, int) {
        const size_t from = size_t(p) * part;
        gelu(x.data() + from, std::min(part, x.size() - from));
    });
}

// n must be at least 1. expRowSums takes the row's top off first, so the largest term is 1 and the
// sum cannot be zero: a row of 1000 and 1000 becomes 1 and 1, then 0.5 and 0.5, where e^1000 would
// overflow.
__attribute__((target_clones("arch=x86-64-v3", "default"))) void softmaxRow(float *row, int n)
{
    const v8f sums = expRowSums(row, n);
    float sum = 0;
    for (int k = 0; k < 8; ++k)
        sum += sums[k];
    const v8f scale = splat(1.0f / sum);
    for (int i = 0; i < n; i += 8) {
        const int lanes = std::min(8, n - i);
        store8(row + i, load8(row + i, lanes) * scale, lanes);
    }
}

// Multi-head attention of `queries` rows over `keyCount` keys and values (rows of width
// `width`); query row i sees keys [0, visible(i)). Queries come already scaled.
template <typename Visible>
std::vector<float> attend(const float *queries, int rows, const float *keys, const float *values, int keyCount,
                          int width, int heads, Visible visible, const std::vector<int> &keptHeads = {},
                          std::vector<std::vector<float>> *kept = nullptr, int threads = 1)
{
    // The width must be a multiple of heads, which load checks; otherwise the last columns of out
    // would stay zero.
    const int headWidth = width / heads;
    std::vector<float> out(size_t(rows) * size_t(width));
    // The heads shared out among the threads (in order when their weights are kept), each thread
    // with a buffer of scores of its own.
    threads = kept ? 1 : std::min(threads, heads);
    // One buffer per worker number, which inParts keeps below threads. The resize inside allocates
    // for a worker's first head, and later heads reuse the memory.
    std::vector<std::vector<float>> buffers(size_t(std::max(threads, 1)));
    inParts(heads, threads, [&](int h, int worker) {
        std::vector<float> &scores = buffers[size_t(worker)];
        scores.resize(size_t(rows) * size_t(keyCount));
        const int at = h * headWidth;
        productTransposed(queries + at, width, keys + at, width, scores.data(), keyCount, rows, keyCount, headWidth);
        for (int r = 0; r < rows; ++r) {
            float *row = scores.data() + size_t(r) * size_t(keyCount);
            // Must be from 1 to keyCount. The softmax covers only the keys seen; the rest of the
            // row is set to zero, so the product over all keyCount values below gives them no
            // weight.
            const int seen = visible(r);
            std::fill(row + seen, row + keyCount, 0.0f);
            softmaxRow(row, seen);
        }
        // Kept after the softmax, as a copy of rows × keyCount weights. Heads come in ascending
        // order, whatever the order of keptHeads.
        if (kept && std::find(keptHeads.begin(), keptHeads.end(), h) != keptHeads.end())
            kept->push_back(scores);
        // A head writes only its own headWidth columns of out, so heads on different threads do
        // not overlap.
        product(scores.data(), keyCount, values + at, width, out.data() + at, width, rows, headWidth, keyCount);
    });
    return out;
}

// Fills the model's layers from named tensors of the weights file, asking for each with the shape
// the configuration implies. It holds a reference, so the file must outlive it. A failure can
// leave a layer half filled; load then gives up the whole model.
class Weights
{
public:
    explicit Weights(const SafetensorsFile &file) : m_file(file) {}

    Result<std::vector<float>> get(const std::string &name, const Shape &shape)
    {
        return m_file.floats(name, shape);
    }

    // Without a bias layer.bias stays empty, which apply takes to mean that there is nothing to
    // add.
    Status linear(Linear &layer, const std::string &prefix, int in, int out, bool bias = true)
    {
        layer.in = in;
        layer.out = out;
        auto w = get(prefix + ".weight", {out, in});
        if (!w)
            return w.failure();
        layer.weight = std::move(*w);
        if (bias) {
            auto b = get(prefix + ".bias", {out});
            if (!b)
                return b.failure();
            layer.bias = std::move(*b);
        }
        return std::monostate{};
    }

    Status norm(Norm &n, const std::string &prefix, int width)
    {
        auto g = get(prefix + ".weight", {width});
        auto s = get(prefix + ".bias", {width});
        if (!g)
            return g.failure();
        if (!s)
            return s.failure();
        n.gain = std::move(*g);
        n.shift = std::move(*s);
        return std::monostate{};
    }

    Status attention(Attention &a, const std::string &prefix, int width)
    {
        // The braces are evaluated in full, so all four projections are read before the first
        // status is looked at, and the first failure in this order is returned. The key projection
        // has no bias.
        for (Status s : {linear(a.query, prefix + ".q_proj", width, width), linear(a.key, prefix + ".k_proj", width, width, false),
                         linear(a.value, prefix + ".v_proj", width, width), linear(a.output, prefix + ".out_proj", width, width)}) {
            if (!s)
                return s;
        }
        return std::monostate{};
    }

    // A 1-D convolution's weight (out × in × taps) is already a matrix over (in, tap).
    Status convolution(Linear &layer, const std::string &prefix, int in, int out)
    {
        // Three taps for each input channel: 80 channels make rows of 240, with tap k of channel
        // ch at ch · 3 + k. encode must lay out its columns in the same order.
        layer.in = in * 3;
        layer.out = out;
        auto w = get(prefix + ".weight", {out, in, 3});
        auto b = get(prefix + ".bias", {out});
        if (!w)
            return w.failure();
        if (!b)
            return b.failure();
        layer.weight = std::move(*w);
        layer.bias = std::move(*b);
        return std::monostate{};
    }

private:
    const SafetensorsFile &m_file;
};

std::optional<int> configSize(const QJsonObject &config, const char *key, int low, int high)
{
    // A missing key or a value that is no number reads as -1, which is below every low used here.
    // The negated comparison refuses NaN as well; 12 passes and 12.5 does not.
    const double d = config.value(QLatin1String(key)).toDouble(-1);
    if (!(d >= low && d <= high) || std::floor(d) != d)
        return std::nullopt;
    return int(d);
}

// One bad id refuses the whole list, while an empty array is a valid, empty list. Ids stay below
// the vocabulary, which is also the length of the logits.
std::optional<std::vector<int>> idList(const QJsonValue &value, int vocabulary)
{
    if (!value.isArray())
        return std::nullopt;
    std::vector<int> ids;
    for (const QJsonValue &v : value.toArray()) {
        const double d = v.toDouble(-1);
        if (!(d >= 0 && d < vocabulary) || std::floor(d) != d)
            return std::nullopt;
        ids.push_back(int(d));
    }
    return ids;
}

} // namespace

// The steps run from the small files to the large one, each checked against the sizes in
// config.json. Any failure returns at once and drops the partly filled model.
Result<std::shared_ptr<const WhisperModel>> WhisperModel::load(const QString &folder)
{
    useOneThreadPerProduct();
    std::shared_ptr<WhisperModel> model(new WhisperModel);
    auto config = jsonFile(folder, "config.json");
    if (!config)
        return config.failure();
    WhisperConfig &c = model->m_config;
    const auto width = configSize(*config, "d_model", 1, 4096), encoderLayers = configSize(*config, "encoder_layers", 1, 64),
               decoderLayers = configSize(*config, "decoder_layers", 1, 64),
               encoderHeads = configSize(*config, "encoder_attention_heads", 1, 64),
               decoderHeads = configSize(*config, "decoder_attention_heads", 1, 64),
               encoderFfn = configSize(*config, "encoder_ffn_dim", 1, 16384), decoderFfn = configSize(*config, "decoder_ffn_dim", 1, 16384),
               melBins = configSize(*config, "num_mel_bins", 1, 512), source = configSize(*config, "max_source_positions", 1, 1500),
               target = configSize(*config, "max_target_positions", 8, 4096), vocabulary = configSize(*config, "vocab_size", 1, WhisperTokenizer::kMaxTokens);
    // The tests for missing values come first, so the remainders below read only sizes that are
    // there, and a count of heads is at least 1. Both remainders must be zero for attend to cut a
    // row into equal heads.
    if (!width || !encoderLayers || !decoderLayers || !encoderHeads || !decoderHeads || !encoderFfn || !decoderFfn
        || !melBins || !source || !target || !vocabulary || *width % *encoderHeads || *width % *decoderHeads)
        return badModel(QStringLiteral("config.json gives a size out of range"));
    // Filled by position: the order must match the members of WhisperConfig.
    c = {*width, *encoderLayers, *decoderLayers, *encoderHeads, *decoderHeads, *encoderFfn, *decoderFfn, *melBins, *source, *target, *vocabulary};

    auto tokenizer = WhisperTokenizer::load(folder);
    if (!tokenizer)
        return tokenizer.failure();
    model->m_tokenizer = std::move(*tokenizer);
    if (model->m_tokenizer.size() != c.vocabulary)
        return badModel(QStringLiteral("the tokenizer's vocabulary does not match config.json"));

    auto preprocessor = readSmallFile(folder, "preprocessor_config.json");
    if (!preprocessor)
        return preprocessor.failure();
    auto features = LogMel::fromConfig(*preprocessor);
    if (!features)
        return features.failure();
    model->m_features = std::move(*features);
    // The second convolution has stride 2, so a window has two feature frames for each encoder
    // position: 1500 positions need 3000 frames. encode indexes its input by these sizes without
    // checking again.
    if (model->m_features.bins() != c.melBins || model->m_features.frames() != 2 * c.sourcePositions)
        return badModel(QStringLiteral("the preprocessor settings do not match config.json"));

    auto generation = jsonFile(folder, "generation_config.json");
    if (!generation)
        return generation.failure();
    const auto suppressed = idList(generation->value(QLatin1String("suppress_tokens")), c.vocabulary);
    const auto suppressedFirst = idList(generation->value(QLatin1String("begin_suppress_tokens")), c.vocabulary);
    if (!suppressed || !suppressedFirst)
        return badModel(QStringLiteral("generation_config.json lacks the suppressed tokens"));
    model->m_generation.suppressed = *suppressed;
    model->m_generation.suppressedFirst = *suppressedFirst;
    // The cross-attention heads that follow the audio, as (layer, head) pairs; optional.
    for (const QJsonValue &pair : generation->value(QLatin1String("alignment_heads")).toArray()) {
        const QJsonArray lh = pair.toArray();
        // A pair of the wrong length or with a value that is no number turns into -1 and fails the
        // load. When the key is absent, toArray gives an empty array and the list stays empty.
        const int layer = lh.size() == 2 ? lh[0].toInt(-1) : -1, head = lh.size() == 2 ? lh[1].toInt(-1) : -1;
        if (layer < 0 || layer >= c.decoderLayers || head < 0 || head >= c.decoderHeads)
            return badModel(QStringLiteral("generation_config.json names an alignment head the model lacks"));
        model->m_generation.alignmentHeads.emplace_back(layer, head);
    }
    // Optional: an absent or out-of-range value leaves the default in place.
    if (const auto first = configSize(*generation, "max_initial_timestamp_index", 0, WhisperTokenizer::kTimestampCount - 1))
        model->m_generation.maxInitialTimestamp = *first;

    auto file = SafetensorsFile::open(QDir(folder).filePath(QStringLiteral("model.safetensors")));
    if (!file)
        return file.failure();
    Weights weights(*file);
    const int d = c.width;
    const auto need = [](Status s) { return s.ok(); };
    // From here the first failure stays in status, and the later steps look at it before they
    // read, so that first one is what load reports.
    Status status = weights.convolution(model->m_conv1, "model.encoder.conv1", c.melBins, d);
    if (status)
        status = weights.convolution(model->m_conv2, "model.encoder.conv2", d, d);
    // Does nothing once status holds a failure, so the calls can follow one another without a test
    // between them.
    const auto take = [&](std::vector<float> &into, const std::string &name, const Shape &shape) {
        if (!status)
            return;
        auto got = weights.get(name, shape);
        if (!got)
            status = got.failure();
        else
            into = std::move(*got);
    };
    take(model->m_encoderPositions, "model.encoder.embed_positions.weight", {c.sourcePositions, d});
    take(model->m_decoderPositions, "model.decoder.embed_positions.weight", {c.targetPositions, d});
    take(model->m_tokenEmbedding, "model.decoder.embed_tokens.weight", {c.vocabulary, d});
    model->m_encoderBlocks.resize(size_t(c.encoderLayers));
    for (int i = 0; i < c.encoderLayers && status; ++i) {
        Block &b = model->m_encoderBlocks[size_t(i)];
        const std::string p = "model.encoder.layers." + std::to_string(i);
        // The list is evaluated in full before the loop body runs: all of a block's tensors are
        // asked for, then the first failure in this order ends both loops.
        for (Status s : {weights.norm(b.selfNorm, p + ".self_attn_layer_norm", d), weights.attention(b.self, p + ".self_attn", d),
                         weights.norm(b.ffnNorm, p + ".final_layer_norm", d), weights.linear(b.up, p + ".fc1", d, c.encoderFfn),
                         weights.linear(b.down, p + ".fc2", c.encoderFfn, d)}) {
            if (!need(s)) {
                status = s;
                break;
            }
        }
    }
    model->m_decoderBlocks.resize(size_t(c.decoderLayers));
    for (int i = 0; i < c.decoderLayers && status; ++i) {
        Block &b = model->m_decoderBlocks[size_t(i)];
        const std::string p = "model.decoder.layers." + std::to_string(i);
        // As for the encoder, with a second attention and its norm between the self-attention and
        // the feed-forward part.
        for (Status s : {weights.norm(b.selfNorm, p + ".self_attn_layer_norm", d), weights.attention(b.self, p + ".self_attn", d),
                         weights.norm(b.crossNorm, p + ".encoder_attn_layer_norm", d), weights.attention(b.cross, p + ".encoder_attn", d),
                         weights.norm(b.ffnNorm, p + ".final_layer_norm", d), weights.linear(b.up, p + ".fc1", d, c.decoderFfn),
                         weights.linear(b.down, p + ".fc2", c.decoderFfn, d)}) {
            if (!need(s)) {
                status = s;
                break;
            }
        }
    }
    if (status)
        status = weights.norm(model->m_encoderNorm, "model.encoder.layer_norm", d);
    if (status)
        status = weights.norm(model->m_decoderNorm, "model.decoder.layer_norm", d);
    if (!status)
        return status.failure();
    // An infinity or a NaN in either table fails the load.
    for (const std::vector<float> *values : {&model->m_tokenEmbedding, &model->m_encoderPositions}) {
        if (!std::all_of(values->begin(), values->end(), [](float v) { return std::isfinite(v); }))
            return badModel(QStringLiteral("the weights hold values that are not numbers"));
    }
    // The output layer in feedMany reads this copy, the embedding of input tokens the float one.
    // Half precision halves the bytes read at each step: for 50,000 tokens of width 512, 51.2 MB
    // in place of 102.4.
    model->m_tokenEmbeddingHalf.resize(model->m_tokenEmbedding.size());
    std::transform(model->m_tokenEmbedding.begin(), model->m_tokenEmbedding.end(), model->m_tokenEmbeddingHalf.begin(), toHalf);
    return std::shared_ptr<const WhisperModel>(std::move(model));
}

// mel holds one row of 2 · sourcePositions frames for each bin, one bin after another. The result
// has one row of the model's width for each position.
std::vector<float> WhisperModel::encode(const std::vector<float> &mel, int threads) const
{
    const int d = m_config.width, bins = m_config.melBins, frames = 2 * m_config.sourcePositions,
              positions = m_config.sourcePositions;
    // First convolution (3 taps, stride 1, one frame of zero padding each side) as a product.
    std::vector<float> columns(size_t(frames) * size_t(bins) * 3, 0.0f);
    for (int t = 0; t < frames; ++t) {
        float *col = columns.data() + size_t(t) * size_t(bins) * 3;
        for (int ch = 0; ch < bins; ++ch) {
            const float *row = mel.data() + size_t(ch) * size_t(frames);
            for (int k = 0; k < 3; ++k) {
                // Row t gathers frames t - 1, t and t + 1 of each bin, so a plain matrix product
                // does the convolution. At t = 0 the first tap lies outside and reads as zero.
                const int at = t + k - 1;
                col[ch * 3 + k] = at >= 0 && at < frames ? row[at] : 0.0f;
            }
        }
    }
    std::vector<float> first = apply(m_conv1, columns.data(), frames, threads); // frames × d
    gelu(first, threads);
    // Second convolution, stride 2.
    columns.assign(size_t(positions) * size_t(d) * 3, 0.0f);
    for (int t = 0; t < positions; ++t) {
        float *col = columns.data() + size_t(t) * size_t(d) * 3;
        for (int k = 0; k < 3; ++k) {
            // Position 0 reads frames -1, 0 and 1, position 1 reads 1, 2 and 3, and the last of
            // 1500 reads 2997 to 2999. A frame outside is skipped and keeps the zero from the
            // assign above.
            const int at = 2 * t + k - 1;
            if (at < 0 || at >= frames)
                continue;
            const float *in = first.data() + size_t(at) * size_t(d);
            for (int ch = 0; ch < d; ++ch)
                col[ch * 3 + k] = in[ch];
        }
    }
    std::vector<float> x = apply(m_conv2, columns.data(), positions, threads);
    columns = {};
    first = {};
    gelu(x, threads);
    addInto(x, m_encoderPositions);

    // The usual 1 / √(head width), put on the queries because attend does not scale: width 512
    // with 8 heads gives 1 / √64 = 0.125.
    const float scale = 1.0f / std::sqrt(float(d / m_config.encoderHeads));
    for (const Block &b : m_encoderBlocks) {
        // The norm feeds only the block's inner steps; x carries the running sum from block to
        // block without one, until the final norm.
        std::vector<float> h = normalised(b.selfNorm, x, d);
        std::vector<float> q = apply(b.self.query, h.data(), positions, threads);
        for (float &v : q)
            v *= scale;
        const std::vector<float> k = apply(b.self.key, h.data(), positions, threads);
        const std::vector<float> v = apply(b.self.value, h.data(), positions, threads);
        // Every position sees every other, before and after it, as the whole window is known.
        const std::vector<float> mixed = attend(q.data(), positions, k.data(), v.data(), positions, d,
                                                m_config.encoderHeads, [positions](int) { return positions; }, {}, nullptr, threads);
        addInto(x, apply(b.self.output, mixed.data(), positions, threads));
        h = normalised(b.ffnNorm, x, d);
        std::vector<float> up = apply(b.up, h.data(), positions, threads);
        gelu(up, threads);
        addInto(x, apply(b.down, up.data(), positions, threads));
    }
    return normalised(m_encoderNorm, x, d);
}

// encoded must be what encode returned for this model. At least one thread is kept because
// feedMany divides the vocabulary by this number.
WhisperModel::Decoder::Decoder(const WhisperModel &model, const std::vector<float> &encoded, int threads)
    : m_model(model), m_threads(std::max(1, threads))
{
    const WhisperConfig &c = model.m_config;
    for (const Block &b : model.m_decoderBlocks) {
        // These depend on the window alone, so they are computed once here and read again at every
        // step.
        m_crossKeys.push_back(apply(b.cross.key, encoded.data(), c.sourcePositions, m_threads));
        m_crossValues.push_back(apply(b.cross.value, encoded.data(), c.sourcePositions, m_threads));
        // The cache has its full length from the start. Rows up to m_position are filled; feedMany
        // writes the next ones and refuses tokens that would not fit.
        m_keys.emplace_back(size_t(c.targetPositions) * size_t(c.width), 0.0f);
        m_values.emplace_back(size_t(c.targetPositions) * size_t(c.width), 0.0f);
    }
}

// Several tokens may come at once, such as a prompt, but logits receives only the scores after the
// last of them.
bool WhisperModel::Decoder::feed(std::span<const int> tokens, std::vector<float> &logits,
                                 std::vector<std::vector<float>> *alignment)
{
    Decoder *self = this;
    std::vector<float> *out = &logits;
    return feedMany(std::span(&self, 1), std::span(&tokens, 1), std::span(&out, 1), alignment);
}

bool WhisperModel::Decoder::feedTogether(std::span<Decoder *const> decoders, std::span<const int> tokens,
                                         std::span<std::vector<float> *const> logits)
{
    std::vector<std::span<const int>> each;
    for (const int &token : tokens)
        each.emplace_back(&token, 1);
    // The lengths are compared first, because feedMany indexes all three spans by the decoder's
    // number.
    return decoders.size() == tokens.size() && decoders.size() == logits.size() && feedMany(decoders, each, logits, nullptr);
}

// Runs the new tokens of several decoders as rows of one batch, so each weight matrix is shared by
// all of them. All checks come before any change: on false no decoder and no logits have been
// touched. A decoder must appear only once, or two sets of rows would go to the same place in its
// cache.
bool WhisperModel::Decoder::feedMany(std::span<Decoder *const> decoders, std::span<const std::span<const int>> tokens,
                                     std::span<std::vector<float> *const> logits,
                                     std::vector<std::vector<float>> *alignment)
{
    if (decoders.empty())
        return false;
    const WhisperModel &model = decoders.front()->m_model;
    const WhisperConfig &c = model.m_config;
    const int d = c.width, threads = decoders.front()->m_threads;
    // Each decoder's rows, one after another.
    std::vector<int> firstRow;
    int rows = 0;
    for (size_t i = 0; i < decoders.size(); ++i) {
        const int count = int(tokens[i].size());
        // All decoders must use the same model object, since the front one's weights serve every
        // row. The last test keeps the writes within the cache and the position table.
        if (&decoders[i]->m_model != &model || count == 0 || decoders[i]->m_position + count > c.targetPositions)
            return false;
        for (int token : tokens[i])
            if (token < 0 || token >= c.vocabulary)
                return false;
        firstRow.push_back(rows);
        rows += count;
    }
    // The closing entry gives the last decoder an end as well: 3, 1 and 1 tokens make 0, 3, 4 and
    // 5.
    firstRow.push_back(rows);
    std::vector<float> x(size_t(rows) * size_t(d));
    for (size_t i = 0; i < decoders.size(); ++i) {
        for (int r = firstRow[i]; r < firstRow[i + 1]; ++r) {
            // The position is the token's place in its own decoder's text, not its row in the
            // batch.
            const int token = tokens[i][size_t(r - firstRow[i])], at = decoders[i]->m_position + r - firstRow[i];
            const float *embedding = model.m_tokenEmbedding.data() + size_t(token) * size_t(d);
            const float *position = model.m_decoderPositions.data() + size_t(at) * size_t(d);
            for (int k = 0; k < d; ++k)
                x[size_t(r) * size_t(d) + size_t(k)] = embedding[k] + position[k];
        }
    }
    const float scale = 1.0f / std::sqrt(float(d / c.decoderHeads));
    // Used by both attentions of every layer; the decoders' rows cover it, so each use overwrites
    // it whole.
    std::vector<float> mixed(size_t(rows) * size_t(d));
    for (size_t layer = 0; layer < model.m_decoderBlocks.size(); ++layer) {
        const Block &b = model.m_decoderBlocks[layer];
        std::vector<float> h = normalised(b.selfNorm, x, d);
        std::vector<float> q = apply(b.self.query, h.data(), rows);
        for (float &v : q)
            v *= scale;
        const std::vector<float> k = apply(b.self.key, h.data(), rows);
        const std::vector<float> v = apply(b.self.value, h.data(), rows);
        for (size_t i = 0; i < decoders.size(); ++i) {
            Decoder &decoder = *decoders[i];
            const int start = decoder.m_position, from = firstRow[i], count = firstRow[i + 1] - from;
            // The new keys and values go into the cache before attend runs, because a token also
            // attends to itself.
            std::copy(k.begin() + ptrdiff_t(from) * d, k.begin() + ptrdiff_t(from + count) * d,
                      decoder.m_keys[layer].begin() + ptrdiff_t(start) * d);
            std::copy(v.begin() + ptrdiff_t(from) * d, v.begin() + ptrdiff_t(from + count) * d,
                      decoder.m_values[layer].begin() + ptrdiff_t(start) * d);
            // A row sees the tokens before it and itself, never later ones: with 4 tokens cached
            // and 2 new, the rows see 5 and 6 keys.
            const std::vector<float> own = attend(q.data() + size_t(from) * size_t(d), count, decoder.m_keys[layer].data(),
                                                  decoder.m_values[layer].data(), start + count, d, c.decoderHeads,
                                                  [start](int r) { return start + r + 1; });
            std::copy(own.begin(), own.end(), mixed.begin() + ptrdiff_t(from) * d);
        }
        addInto(x, apply(b.self.output, mixed.data(), rows));

        h = normalised(b.crossNorm, x, d);
        q = apply(b.cross.query, h.data(), rows);
        for (float &value : q)
            value *= scale;
        // The heads wanted from this layer. Weights are appended to alignment by layer and then by
        // ascending head, not in the order of alignmentHeads, and nothing here clears what an
        // earlier call left there.
        std::vector<int> keptHeads;
        if (alignment)
            for (const auto &[l, head] : model.m_generation.alignmentHeads)
                if (l == int(layer))
                    keptHeads.push_back(head);
        // Unlike the self-attention there is no cache to extend: the keys cover the whole window.
        // Weights are kept only for a single decoder, as the entries do not say whose they are.
        for (size_t i = 0; i < decoders.size(); ++i) {
            const Decoder &decoder = *decoders[i];
            const int from = firstRow[i], count = firstRow[i + 1] - from;
            const std::vector<float> own = attend(q.data() + size_t(from) * size_t(d), count,
                                                  decoder.m_crossKeys[layer].data(), decoder.m_crossValues[layer].data(),
                                                  c.sourcePositions, d, c.decoderHeads, [&c](int) { return c.sourcePositions; },
                                                  keptHeads, decoders.size() == 1 ? alignment : nullptr);
            std::copy(own.begin(), own.end(), mixed.begin() + ptrdiff_t(from) * d);
        }
        addInto(x, apply(b.cross.output, mixed.data(), rows));

        h = normalised(b.ffnNorm, x, d);
        std::vector<float> up = apply(b.up, h.data(), rows);
        gelu(up);
        addInto(x, apply(b.down, up.data(), rows));
    }
    // Each decoder's last row, through the final norm and the token embedding (the output layer
    // shares its weights), all in one read of it.
    std::vector<float> last(decoders.size() * size_t(d));
    for (size_t i = 0; i < decoders.size(); ++i)
        std::copy(x.begin() + ptrdiff_t(firstRow[i + 1] - 1) * d, x.begin() + ptrdiff_t(firstRow[i + 1]) * d,
                  last.begin() + ptrdiff_t(i) * d);
    // Only the last rows get this far, so no scores are computed for the earlier tokens of a
    // prompt.
    const std::vector<float> top = normalised(model.m_decoderNorm, last, d);
    std::vector<float> all(decoders.size() * size_t(c.vocabulary));
    // Each thread's share of the vocabulary, rounded up to a multiple of 64: 50,000 tokens on 4
    // threads make three parts of 12,544 and one of 12,368. Each score is a sum of its own, so the
    // split does not change it.
    const int part = (c.vocabulary / threads + 63) / 64 * 64;
    inParts((c.vocabulary + part - 1) / part, threads, [&](int p, int) {
        const int from = p * part;
        fewRowsProduct(model.m_tokenEmbeddingHalf.data() + size_t(from) * size_t(d), std::min(part, c.vocabulary - from), d,
                       top.data(), int(decoders.size()), all.data() + from, size_t(c.vocabulary));
    });
    // The positions move only now, after all layers have used the old ones as the start of the new
    // rows.
    for (size_t i = 0; i < decoders.size(); ++i) {
        logits[i]->assign(all.begin() + ptrdiff_t(i) * c.vocabulary, all.begin() + ptrdiff_t(i + 1) * c.vocabulary);
        decoders[i]->m_position += firstRow[i + 1] - firstRow[i];
    }
    return true;
}

// The total over all models and windows since the program started. To cost one piece of work, take
// the difference of two readings; helpers of other work running meanwhile are counted in it too.
double WhisperModel::helperProcessorSeconds()
{
    return double(helperNanoseconds().load()) / 1e9;
}

} // namespace vellory::ml
