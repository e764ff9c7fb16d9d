/*
 * Loads the pitch model once and runs it over audio in overlapping windows, collecting three lists
 * of frame activations. runPitchModel pushes a whole buffer through a PitchStream; the stream
 * itself takes audio in runs of any size. add runs each window as soon as its samples are in, then
 * finish runs the remaining ones with zeros past the end and cuts the lists to the audio's length.
 * The first failure or stop is kept in m_failure, ends all further windows and is what finish
 * returns. finish moves the lists out, so it must be the last call.
 */
#include "analysis/features/pitch_model.h"

#include "platform/app_identity.h"
#include "platform/logger.h"

#include <QFileInfo>
#include <algorithm>
#include <mutex>

namespace vellory {

// The first row sets the width: shorter rows are filled with zeros and longer ones cut, so that
// frames stay evenly spaced in the flat list.
FrameList FrameList::fromRows(const std::vector<std::vector<float>> &rows)
{
    FrameList list;
    list.width = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    for (const auto &row : rows) {
        std::vector<float> padded = row;
        padded.resize(static_cast<size_t>(list.width), 0.0f);
        list.values.insert(list.values.end(), padded.begin(), padded.end());
    }
    return list;
}

// The lock is held while loading, so callers arriving together wait and share one model. A failure
// is not remembered; the next call tries again.
std::shared_ptr<const ml::GraphModel> PitchModelLoader::get()
{
    std::lock_guard lock(m_lock);
    if (m_loaded)
        return m_loaded;
    // A missing or broken model gives nothing, without a line of its own: the heavy pass
    // decides what a memo without a melody means.
    if (!QFileInfo::exists(m_path))
        return nullptr;
    auto model = ml::GraphModel::load(m_path);
    if (!model.ok())
        return nullptr;
    m_loaded = *model;
    return m_loaded;
}

std::shared_ptr<const ml::GraphModel> pitchModel()
{
    // A local static is built once even when threads race here, so the whole process shares this
    // loader.
    static PitchModelLoader loader(resourcePath(QStringLiteral("models/basic-pitch/model.json")));
    return loader.get();
}

namespace {

// Appends frames [kTrimFrames, frames − kTrimFrames) of one window's output.
Result<bool> appendWindow(const ml::Tensor &out, int width, FrameList &into)
{
    // The copy below reads raw floats at offsets computed from the width, so type and shape must
    // be settled first.
    if (out.dtype != ml::DType::Float32 || out.rank() != 3 || out.shape[0] != 1 || out.shape[2] != width)
        return Result<bool>::fail(QStringLiteral("pitch model output has shape %1, expected [1,frames,%2]")
                                      .arg(ml::shapeText(out.shape))
                                      .arg(width));
    const int frames = static_cast<int>(out.shape[1]);
    // The smaller bound keeps the copy inside an output with fewer frames than expected; one no
    // longer than the trim adds nothing.
    const int last = std::min(frames, pitch::kFramesPerWindow - pitch::kTrimFrames);
    for (int t = pitch::kTrimFrames; t < last; ++t)
        into.values.insert(into.values.end(), out.f() + static_cast<size_t>(t) * width, out.f() + static_cast<size_t>(t + 1) * width);
    return true;
}

void cutTo(FrameList &list, int frames)
{
    if (list.count() > frames)
        list.values.resize(static_cast<size_t>(frames) * static_cast<size_t>(list.width));
}

} // namespace

Result<PitchFrames> runPitchModel(const ml::GraphModel &model, std::span<const float> samples,
                                  const std::atomic<bool> *stop)
{
    PitchStream stream(model, stop, samples.size());
    stream.add(samples);
    return stream.finish();
}

PitchStream::PitchStream(const ml::GraphModel &model, const std::atomic<bool> *stop, size_t expected)
    : m_model(model), m_stop(stop), m_pool(ml::BufferPool::make())
{
    // The widths come first because the reserve below and the shape check in appendWindow depend
    // on them.
    m_frames.notes.width = pitch::kKeys;
    m_frames.onsets.width = pitch::kKeys;
    m_frames.contour.width = pitch::kContourBins;
    // One window more than the hint asks for, so a count a little off never doubles a list.
    const size_t windows = (expected + pitch::kLeadingZeros) / pitch::kHopSamples + 2;
    const size_t frames = windows * size_t(pitch::kFramesPerWindow - 2 * pitch::kTrimFrames);
    for (FrameList *list : {&m_frames.notes, &m_frames.onsets, &m_frames.contour})
        list->values.reserve(frames * size_t(list->width));
    m_held.reserve(size_t(pitch::kWindowSamples + pitch::kHopSamples));
}

bool PitchStream::add(std::span<const float> run)
{
    // A hop at a time, so what is held stays about a window however long the run.
    while (!run.empty() && !m_failure) {
        const size_t n = std::min(run.size(), size_t(pitch::kHopSamples));
        m_held.insert(m_held.end(), run.begin(), run.begin() + std::ptrdiff_t(n));
        m_received += int64_t(n);
        run = run.subspan(n);
        // m_next counts from the start of the leading zeros, so subtracting them gives a position
        // in the real audio. The first window thus runs once kWindowSamples − kLeadingZeros
        // samples have arrived.
        while (!m_failure && m_next - pitch::kLeadingZeros + pitch::kWindowSamples <= m_received)
            runWindow();
    }
    return !m_failure;
}

Result<PitchFrames> PitchStream::finish()
{
    const int64_t padded = m_received + pitch::kLeadingZeros;
    while (!m_failure && m_next < padded)
        runWindow();
    if (m_failure)
        return *m_failure;
    // The length comes from the samples received, not the padded windows, so frames that lie
    // wholly past the end are cut.
    const int frames = static_cast<int>(m_received * pitch::kFramesPerSecond / pitch::kSampleRate);
    cutTo(m_frames.notes, frames);
    cutTo(m_frames.onsets, frames);
    cutTo(m_frames.contour, frames);
    return std::move(m_frames);
}

// The window at m_next: samples not yet here (past the end) and before the start read 0.
bool PitchStream::runWindow()
{
    // Checked before every window, so a stop takes effect after at most one model run.
    if (m_stop && m_stop->load()) {
        m_failure = Failure::of(ErrorKind::cancelled, QStringLiteral("stopped"));
        return false;
    }
    // The order matters: the loop below pairs index 0 with notes, 1 with onsets and 2 with
    // contour.
    static const QStringList outputs{QStringLiteral("Identity_1"), QStringLiteral("Identity_2"), QStringLiteral("Identity")};
    std::vector<float> window = m_pool->take(pitch::kWindowSamples);
    for (int64_t k = 0; k < pitch::kWindowSamples; ++k) {
        const int64_t at = m_next + k - pitch::kLeadingZeros;
        // m_heldFrom is the audio position of m_held's first sample, hence the subtraction.
        window[k] = at >= 0 && at < m_received ? m_held[size_t(at - m_heldFrom)] : 0.0f;
    }
    ml::Tensor input = m_pool->wrap({1, pitch::kWindowSamples, 1}, std::move(window));
    auto out = m_model.run({{QStringLiteral("input_2"), input}}, outputs, m_pool);
    if (!out) {
        m_failure = out.failure();
        return false;
    }
    for (auto [index, list] : {std::pair{0, &m_frames.notes}, std::pair{1, &m_frames.onsets}, std::pair{2, &m_frames.contour}}) {
        auto appended = appendWindow((*out)[index], list->width, *list);
        if (!appended) {
            m_failure = appended.failure();
            return false;
        }
    }
    m_next += pitch::kHopSamples;
    // Samples before the next window are heard.
    const int64_t keepFrom = std::max<int64_t>(0, m_next - pitch::kLeadingZeros);
    // m_heldFrom advances by exactly what is erased, which keeps that subtraction right. The drop
    // is limited to what is held, since the next window may start beyond the last sample received.
    if (keepFrom > m_heldFrom) {
        const int64_t drop = std::min<int64_t>(keepFrom - m_heldFrom, int64_t(m_held.size()));
        m_held.erase(m_held.begin(), m_held.begin() + std::ptrdiff_t(drop));
        m_heldFrom += drop;
    }
    return true;
}

} // namespace vellory
