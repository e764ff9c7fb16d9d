/*
 * Puts the AAC file writer behind the StemWriter interface, turning its write errors into the
 * Failure values that splits work with.
 */
#include "analysis/stems/stem_writer.h"

#include "platform/audio/aac_writer.h"

namespace vellory {

namespace {

Failure fromWriteError(const audio::AudioWriteError &error)
{
    // A system error code is kept, so the failure can carry the kind that belongs to it. Without a
    // code it becomes the general kind `failed`, which isDiskTrouble() does not list as a storage
    // problem.
    if (error.posixCode != 0)
        return Failure::fromErrno(error.posixCode, error.description);
    return Failure::of(ErrorKind::failed, error.description);
}

class AACStemWriter : public StemWriter
{
public:
    explicit AACStemWriter(std::unique_ptr<audio::AACWriter> writer) : m_writer(std::move(writer)) {}

    std::optional<Failure> write(std::span<const float> samples) override
    {
        if (auto error = m_writer->write(samples))
            return fromWriteError(*error);
        return std::nullopt;
    }

    std::optional<Failure> finish() override
    {
        if (auto error = m_writer->finish())
            return fromWriteError(*error);
        return std::nullopt;
    }

private:
    std::unique_ptr<audio::AACWriter> m_writer;
};

} // namespace

Result<std::unique_ptr<StemWriter>> openAACStemWriter(const QString &path, int sampleRate)
{
    audio::AudioWriteError error;
    auto writer = audio::AACWriter::create(path, sampleRate, &error);
    // The writer comes back null on failure, and only then is `error` read.
    if (!writer)
        return fromWriteError(error);
    return std::unique_ptr<StemWriter>(std::make_unique<AACStemWriter>(std::move(writer)));
}

} // namespace vellory
