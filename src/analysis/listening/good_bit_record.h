#pragma once
// One memo's kept good bits (goodbits.json maps memo ids to these), which of them the
// user still sees, the best one to play, and the short reason lines of a bit.
#include "analysis/listening/good_bit_finder.h"
#include "store/json_codec.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vellory {

struct GoodBitRecord
{
    static constexpr int kVersion = 1;
    // Of a recording whose bytes changed since its bits were found: none kept but the user's
    // dismissals, its bits to be found again.
    static constexpr int kToFindAgain = 0;
    int version = kVersion;
    std::vector<GoodBit> bits;     // as the finder gave them, best first
    std::vector<double> dismissed; // start times the user dismissed, in that order

    // Bits not within 0.5 s of a dismissed time, by start (equal starts keep stored order).
    std::vector<GoodBit> shownBits() const;
    // The first bit of the highest score among those not dismissed.
    std::optional<GoodBit> bestShownBit() const;
    bool isDismissed(const GoodBit &bit) const;

    bool operator==(const GoodBitRecord &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("version", &GoodBitRecord::version), json::member("bits", &GoodBitRecord::bits),
                          json::member("dismissed", &GoodBitRecord::dismissed));
    }
};

// goodbits.json: memo id to record.
using GoodBitFile = QMap<QString, GoodBitRecord>;
inline constexpr char kGoodBitFileName[] = "goodbits.json";
// The kept records; empty when the file is missing or set aside as undecodable.
GoodBitFile loadGoodBitFile();

// The stored bits in their order; a bit without reasons takes those of the first fresh bit
// whose start and end are each within 0.5 s of its own. Nothing else changes.
std::vector<GoodBit> withReasons(const std::vector<GoodBit> &stored, const std::vector<GoodBit> &fresh);
// At most two lines, the weightiest first; "Marked as a standout moment." when none applies.
QStringList reasonLines(const GoodBitWhy &why, const std::optional<QString> &instrument);
// The reason lines and reason filling examples.
bool goodBitExamplesHold();

template <>
struct JsonCodec<GoodBitWhy>
{
    static bool write(const GoodBitWhy &value, QJsonValue &out, JsonError &error);
    static bool read(const QJsonValue &in, GoodBitWhy &out, JsonError &error);
};
template <>
struct JsonCodec<GoodBit>
{
    static bool write(const GoodBit &value, QJsonValue &out, JsonError &error);
    static bool read(const QJsonValue &in, GoodBit &out, JsonError &error);
};

} // namespace vellory
