#pragma once
// The good-bit stage and the nothing check of the Listener's heavy pass: each reads one memo
// off the main thread and hands its result to a keep step that runs on the main thread.
#include "analysis/listening/junk_profile.h"
#include "analysis/listening/good_bit_finder.h"
#include "analysis/listening/listening_stage.h"

#include <functional>
#include <memory>

namespace vellory {

// Reads the memo's seconds, finds its good bits and keeps them. A memo whose audio cannot be
// read (or a stopped job) keeps nothing, so no empty record stands in for a failed read and
// the memo is tried again on a later run.
class GoodBitsStage final : public ListeningStage
{
public:
    using Keep = std::function<void(const QString &memoID, const std::vector<GoodBit> &bits)>;
    GoodBitsStage(Keep keep, SecondFeaturesLoader load = {}, std::shared_ptr<GoodBitFinder> finder = {});
    KeepStep run(const ListenerJob &job, const std::atomic<bool> &stop) override;

private:
    Keep m_keep;
    SecondFeaturesLoader m_load;
    std::shared_ptr<GoodBitFinder> m_finder;
};

// Decodes the first 120 s and measures the junk profile. A file that cannot be decoded gets
// the unreadable-file profile; a measured profile also carries the file's size, date and
// fingerprint, so the memo is heard again when its bytes change.
class NothingCheckStage final : public ListeningStage
{
public:
    using Keep = std::function<void(const QString &memoID, const JunkProfile &profile)>;
    using Decode = std::function<Result<std::vector<float>>(const QString &path, const std::atomic<bool> &stop)>;
    explicit NothingCheckStage(Keep keep, Decode decode = {});
    KeepStep run(const ListenerJob &job, const std::atomic<bool> &stop) override;

    // The profile of a memo file: unreadable, or measured; each with the file's size, date
    // and fingerprint.
    static JunkProfile profileOf(const QString &path, const Result<std::vector<float>> &decoded);
    // The first 120 s of every audio track mixed to mono at 11025 Hz.
    static Result<std::vector<float>> decodeStart(const QString &path, const std::atomic<bool> &stop);
    // Whether this check would hear the file at `path` now, rather than find it unreadable;
    // false once `stop` is set.
    bool readsNow(const QString &path, const std::atomic<bool> &stop) const;

private:
    Keep m_keep;
    Decode m_decode;
};

} // namespace vellory
