/*
 * Converts mono float blocks between two rates through one libswresample context, built once in
 * the constructor and fed by each convert() call. The context holds back some input between calls,
 * so blocks must arrive in stream order.
 */
#include "platform/audio/mono_resampler.h"

#include "platform/audio/media_input.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <algorithm>

namespace vellory::audio {

struct MonoResampler::State
{
    detail::SwrPtr swr;
};

MonoResampler::MonoResampler(int fromRate, int toRate) : m_state(std::make_unique<State>())
{
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    SwrContext *raw = nullptr;
    // The test stops at the first step that fails, and m_state takes the context only after
    // swr_init succeeds.
    if (fromRate > 0 && toRate > 0 &&
        swr_alloc_set_opts2(&raw, &mono, AV_SAMPLE_FMT_FLT, toRate, &mono, AV_SAMPLE_FMT_FLT, fromRate, 0, nullptr) == 0 &&
        swr_init(raw) >= 0)
        m_state->swr.reset(raw);
    else
        swr_free(&raw);
}

MonoResampler::~MonoResampler() = default;

bool MonoResampler::ok() const { return m_state->swr != nullptr; }

void MonoResampler::convert(std::span<const float> in, std::vector<float> &out)
{
    SwrContext *swr = m_state->swr.get();
    if (!swr)
        return;
    const int count = int(in.size());
    const int room = std::max(swr_get_out_samples(swr, count), 0) + 64;
    const size_t before = out.size();
    // Grown to an upper bound first, then cut to what was made; an error adds nothing.
    out.resize(before + size_t(room));
    uint8_t *target = reinterpret_cast<uint8_t *>(out.data() + before);
    const uint8_t *source = reinterpret_cast<const uint8_t *>(in.data());
    const int made = swr_convert(swr, &target, room, count ? &source : nullptr, count);
    out.resize(before + size_t(std::max(made, 0)));
}

} // namespace vellory::audio
