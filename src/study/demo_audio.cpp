#include "study/demo_audio.h"

#include "platform/audio/multichannel_reader.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace vellory::DemoAudio {

std::optional<Stereo> read(const Piece &piece, double longest)
{
    if (!std::isfinite(piece.start) || !std::isfinite(piece.end) || !(longest > 0))
        return std::nullopt;
    const double from = std::max(piece.start, 0.0);
    if (!(piece.end > from))
        return std::nullopt;
    audio::MultichannelRequest request;
    request.sampleRate = kRate;
    request.channels = kChannels; // one channel goes to both sides at full level
    request.start = from;
    request.end = std::min(piece.end, from + longest);
    auto reader = audio::MultichannelReader::open(piece.url, request);
    if (!reader)
        return std::nullopt;
    auto frames = (*reader)->readAll();
    if (!frames || frames->size() < size_t(kChannels))
        return std::nullopt;
    const size_t count = frames->size() / kChannels;
    Stereo out;
    out.left.resize(count);
    out.right.resize(count);
    const float *in = frames->data();
    for (size_t i = 0; i < count; ++i) {
        out.left[i] = in[2 * i];
        out.right[i] = in[2 * i + 1];
    }
    return out;
}

int joinLength(qint64 previous, qint64 next)
{
    if (previous <= 0 || next <= 0)
        return 0;
    return int(std::min({previous / 3, qint64(kLongestJoin), next / 3}));
}

namespace {

// Adds one piece to the mix: the equal-power join in 32-bit float, then the rest appended.
void joinPiece(Rendered &mix, const Stereo &piece, qint64 previous)
{
    const qint64 t = qint64(mix.left.size());
    const qint64 n = qint64(piece.left.size());
    const int f = t == 0 ? 0 : joinLength(previous, n);
    mix.starts.push_back(double(t - f) / kRate);
    const float d = f >= 3 ? float(f - 1) : 1.0f;
    constexpr float halfPi = std::numbers::pi_v<float> / 2.0f;
    for (int k = 0; k < f; ++k) {
        const float a = float(k) / d * halfPi;
        const float out = std::cos(a);
        const float in = std::sin(a);
        const size_t at = size_t(t - f + k);
        mix.left[at] = mix.left[at] * out + piece.left[size_t(k)] * in;
        mix.right[at] = mix.right[at] * out + piece.right[size_t(k)] * in;
    }
    mix.left.insert(mix.left.end(), piece.left.begin() + f, piece.left.end());
    mix.right.insert(mix.right.end(), piece.right.begin() + f, piece.right.end());
}

// The pieces' own workers, so a render never waits behind other background work.
QThreadPool &demoReadPool()
{
    static QThreadPool *readers = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
        return p;
    }();
    return *readers;
}

// The renders' own runner: a demo asked for never queues behind the listening's work in the
// shared pool.
QThreadPool &demoRenderPool()
{
    static QThreadPool *renders = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
        // The app waits at its end for a render still going, as it does for the shared pool's
        // work: one left running would read and decode while the app is taken down.
        qAddPostRoutine([] { demoRenderPool().waitForDone(); });
        return p;
    }();
    return *renders;
}

double askedSeconds(const Piece &piece)
{
    const double length = piece.end - std::max(piece.start, 0.0);
    return std::isfinite(length) ? std::clamp(length, 0.0, kLongestSeconds) : 0.0;
}

} // namespace

std::optional<Rendered> render(const std::vector<Piece> &pieces, QThreadPool *pool, double longest)
{
    QThreadPool *workers = pool ? pool : &demoReadPool();
    Rendered mix;
    qint64 previous = 0;
    const qint64 mostSamples = qint64(std::clamp(longest, 0.0, kLongestSeconds) * kRate);
    size_t next = 0;
    const int batchMost = std::max(workers->maxThreadCount(), 1);
    while (next < pieces.size()) {
        // Read a batch together, no more than the room left in the mix asks for, then join in
        // order; a piece that does not fit whole counts as missing.
        const double room = double(mostSamples - qint64(mix.left.size())) / kRate;
        const size_t batchStart = next;
        double asked = askedSeconds(pieces[next++]);
        while (next < pieces.size() && int(next - batchStart) < batchMost && asked + askedSeconds(pieces[next]) <= room)
            asked += askedSeconds(pieces[next++]);
        std::vector<size_t> indices(next - batchStart);
        std::iota(indices.begin(), indices.end(), batchStart);
        std::vector<std::optional<Stereo>> got(indices.size());
        // A stretch that asks for more than the room left is not read at all.
        indices.erase(std::remove_if(indices.begin(), indices.end(),
                                     [&](size_t i) { return askedSeconds(pieces[i]) > room; }),
                      indices.end());
        const auto readOne = [&](size_t i) { got[i - batchStart] = DemoAudio::read(pieces[i]); };
        if (batchMost == 1)
            std::for_each(indices.begin(), indices.end(), readOne); // one core: this thread alone
        else
            QtConcurrent::blockingMap(workers, indices, readOne);
        indices.resize(next - batchStart);
        std::iota(indices.begin(), indices.end(), batchStart);
        for (size_t k = 0; k < indices.size(); ++k) {
            const std::optional<Stereo> &piece = got[k];
            const bool fits = piece && qint64(mix.left.size() + piece->left.size()) <= mostSamples;
            if (!piece || piece->left.empty() || !fits) {
                mix.starts.push_back(double(mix.left.size()) / kRate);
                ++mix.missing;
                continue;
            }
            joinPiece(mix, *piece, previous);
            previous = qint64(piece->left.size());
        }
    }
    if (mix.left.empty())
        return std::nullopt;
    return mix;
}

void renderInBackground(std::vector<Piece> pieces, QObject *context,
                        std::function<void(std::optional<Rendered>)> done)
{
    QPointer<QObject> target(context);
    demoRenderPool().start([pieces = std::move(pieces), target, done = std::move(done)]() mutable {
        auto rendered = std::make_shared<std::optional<Rendered>>(render(pieces));
        if (target)
            QMetaObject::invokeMethod(
                target.data(), [rendered, done] { done(std::move(*rendered)); }, Qt::QueuedConnection);
    });
}

std::vector<double> blockStarts(const std::vector<double> &lengths)
{
    std::vector<double> starts;
    starts.reserve(lengths.size());
    qint64 total = 0;
    qint64 previous = 0;
    bool first = true;
    for (double length : lengths) {
        const double samples = length * kRate;
        const qint64 c = std::isfinite(samples) ? std::max<qint64>(std::llround(samples), 0) : 0;
        const qint64 f = first ? 0 : std::min({previous / 3, c / 3, qint64(kLongestJoin)});
        starts.push_back(double(total - f) / kRate);
        total = total - f + c;
        previous = c;
        first = false;
    }
    return starts;
}

Expected expectedLength(const Demo &demo)
{
    Expected out;
    out.joins = std::max(int(demo.blocks.size()) - 1, 0);
    double sum = 0;
    for (const DemoBlock &block : demo.blocks) {
        const double length = block.end - block.start;
        if (std::isfinite(length))
            sum += length;
    }
    out.seconds = std::max(sum - 0.03 * out.joins, 0.0);
    return out;
}

QString couldNotMakeText(int missing)
{
    if (missing == 1)
        return QStringLiteral("That demo couldn’t be made: one of its recordings wouldn’t open.");
    return QStringLiteral("That demo couldn’t be made: %1 of its recordings wouldn’t open.").arg(missing);
}

} // namespace vellory::DemoAudio
