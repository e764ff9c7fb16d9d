#include "analysis/features/pitch_model.h"

#include "platform/app_identity.h"
#include "platform/logger.h"

#include <QFileInfo>
#include <algorithm>
#include <mutex>

namespace vellory {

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

std::shared_ptr<const ml::GraphModel> PitchModelLoader::get()
{
    std::lock_guard lock(m_lock);
    if (m_loaded)
        return m_loaded;
    QString failure;
    if (!QFileInfo::exists(m_path)) {
        failure = QStringLiteral("%1 is missing").arg(m_path);
    } else {
        auto model = ml::GraphModel::load(m_path);
        if (model.ok()) {
            m_loaded = *model;
            m_lastFailure.clear();
            return m_loaded;
        }
        failure = model.error();
    }
    if (failure != m_lastFailure) {
        appLogger().error("Pitch model unavailable: %{public}s", failure);
        m_lastFailure = failure;
    }
    return nullptr;
}

std::shared_ptr<const ml::GraphModel> pitchModel()
{
    static PitchModelLoader loader(resourcePath(QStringLiteral("models/basic-pitch/model.json")));
    return loader.get();
}

namespace {

// Appends frames [kTrimFrames, frames − kTrimFrames) of one window's output.
Result<bool> appendWindow(const ml::Tensor &out, int width, FrameList &into)
{
    if (out.dtype != ml::DType::Float32 || out.rank() != 3 || out.shape[0] != 1 || out.shape[2] != width)
        return Result<bool>::fail(QStringLiteral("pitch model output has shape %1, expected [1,frames,%2]")
                                      .arg(ml::shapeText(out.shape))
                                      .arg(width));
    const int frames = static_cast<int>(out.shape[1]);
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
    PitchFrames result;
    result.notes.width = pitch::kKeys;
    result.onsets.width = pitch::kKeys;
    result.contour.width = pitch::kContourBins;
    const int64_t padded = static_cast<int64_t>(samples.size()) + pitch::kLeadingZeros;
    const QStringList outputs{QStringLiteral("Identity_1"), QStringLiteral("Identity_2"), QStringLiteral("Identity")};
    // Windows run one at a time through one buffer pool: the same outputs as one batch,
    // without holding every window's intermediates at once.
    const auto pool = ml::BufferPool::make();
    for (int64_t start = 0; start < padded; start += pitch::kHopSamples) {
        if (stop && stop->load())
            return Failure::of(ErrorKind::cancelled, QStringLiteral("stopped"));
        std::vector<float> window = pool->take(pitch::kWindowSamples);
        for (int64_t k = 0; k < pitch::kWindowSamples; ++k) {
            const int64_t at = start + k - pitch::kLeadingZeros;
            window[k] = at >= 0 && at < static_cast<int64_t>(samples.size()) ? samples[at] : 0.0f;
        }
        ml::Tensor input = pool->wrap({1, pitch::kWindowSamples, 1}, std::move(window));
        auto out = model.run({{QStringLiteral("input_2"), input}}, outputs, pool);
        if (!out)
            return out.failure();
        for (auto [index, list] : {std::pair{0, &result.notes}, std::pair{1, &result.onsets}, std::pair{2, &result.contour}}) {
            auto appended = appendWindow((*out)[index], list->width, *list);
            if (!appended)
                return appended.failure();
        }
    }
    const int frames = static_cast<int>(static_cast<int64_t>(samples.size()) * pitch::kFramesPerSecond / pitch::kSampleRate);
    cutTo(result.notes, frames);
    cutTo(result.onsets, frames);
    cutTo(result.contour, frames);
    return result;
}

} // namespace vellory
