#pragma once
#include "store/json_codec.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <tuple>

namespace vellory {

// How well one take was sung and played, measured after its split.
struct TakeMeasure
{
    std::optional<double> tuningCents; // 0 in tune … 100
    std::optional<double> timing;      // 0 … 1, steadiness against an eighth-note grid
    double clipped = 0;                // share of samples at full scale
    double noiseFloor = -60;           // dB
    bool cutOff = false;               // stops while still loud
    double seconds = 0;

    bool operator==(const TakeMeasure &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("tuningCents", &TakeMeasure::tuningCents),
                          json::member("timing", &TakeMeasure::timing), json::member("clipped", &TakeMeasure::clipped),
                          json::member("noiseFloor", &TakeMeasure::noiseFloor),
                          json::member("cutOff", &TakeMeasure::cutOff), json::member("seconds", &TakeMeasure::seconds));
    }
};

// besttakes.json: the take measures and the user's best-take picks and stars.
struct BestTakeFile
{
    static constexpr int kVersion = 1;
    static constexpr char kFileName[] = "besttakes.json";

    int version = kVersion;
    QMap<QString, TakeMeasure> measures;
    QMap<QString, QString> picks;       // "song|group" to memo id ("" for no pick)
    std::optional<QStringList> starred; // memos the user starred
    std::optional<QStringList> removed; // memos whose automatic star the user took away

    bool operator==(const BestTakeFile &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("version", &BestTakeFile::version),
                          json::member("measures", &BestTakeFile::measures), json::member("picks", &BestTakeFile::picks),
                          json::member("starred", &BestTakeFile::starred),
                          json::member("removed", &BestTakeFile::removed));
    }

    // What the store holds after reading `read`: a file of this version whole; from another
    // version the user's picks and stars, with no measures, so every take is measured again,
    // carried as this version from then on.
    static BestTakeFile fromRead(const BestTakeFile &read);
    // besttakes.json by the rule above; missing gives an empty file, undecodable is set aside.
    static BestTakeFile load();
};

} // namespace vellory
