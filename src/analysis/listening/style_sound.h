#pragma once
#include "store/json_codec.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace vellory {

// A memo's style profile: how strongly (mean confidence) and how much of the time
// (share of windows at 0.3 or more) the sound classifier heard each style identifier.
// An empty profile stands for a memo whose audio could not be classified.
struct StyleSound
{
    QMap<QString, double> mean;
    QMap<QString, double> share;
    // Set only when the memo's labels came out as just "Not sure": the label heard
    // faintly, or the empty text when none was.
    std::optional<QString> faint;

    bool operator==(const StyleSound &) const = default;
    bool isEmpty() const { return mean.isEmpty() && share.isEmpty() && !faint; }

    // Per-identifier sums of confidences (0.02 or more) and hit counts (0.3 or more)
    // over `windows` classifier windows. Means and shares are kept to thousandths
    // and left out below 0.01.
    static StyleSound make(const QMap<QString, double> &sums, const QMap<QString, int> &hits, int windows);

    // The identifiers whose confidences a profile sums (the style identifiers).
    static const QSet<QString> &trackedIdentifiers();

    static auto jsonMembers()
    {
        return std::tuple(json::member("mean", &StyleSound::mean), json::member("share", &StyleSound::share),
                          json::member("faint", &StyleSound::faint));
    }
};

// The 71 style identifiers of the classifier, in their fixed order.
const QStringList &styleLabelList();
// The same identifiers as a set, made once.
const QSet<QString> &styleLabels();

// The largest value the map holds for any of the identifiers (a missing one counts 0).
double strongestValue(const QStringList &identifiers, const QMap<QString, double> &values);

// The one label shown for a memo without sound labels. `mean` is absent when the
// memo has no profile at all.
QString styleFallbackLabel(const std::optional<QMap<QString, double>> &mean, const QMap<QString, double> &share,
                           const std::optional<QString> &faint, bool quiet);

// The fallback label on fixed profiles.
bool styleLabelSelfCheck();

} // namespace vellory
