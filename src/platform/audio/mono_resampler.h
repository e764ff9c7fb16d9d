#pragma once
#include <memory>
#include <span>
#include <vector>

namespace vellory::audio {

// Mono float samples from one rate to another, a piece at a time, for sound that arrives
// already decoded (a stream of buffers rather than a file). One resampler serves one
// stream on one thread.
class MonoResampler
{
public:
    MonoResampler(int fromRate, int toRate);
    ~MonoResampler();
    MonoResampler(const MonoResampler &) = delete;
    MonoResampler &operator=(const MonoResampler &) = delete;

    // False when the rates cannot be converted; convert() then gives nothing.
    bool ok() const;

    // Appends the converted samples to `out`; an empty input flushes what is held back.
    void convert(std::span<const float> in, std::vector<float> &out);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace vellory::audio
