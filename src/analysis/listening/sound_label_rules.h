#pragma once
#include "analysis/listening/style_sound.h"
#include "analysis/listening/sound_window.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace vellory {

// The app label a classifier identifier counts as, or none for sounds the app ignores.
std::optional<QString> soundLabel(const QString &identifier);

namespace SoundLabeler {

// "Vocals", "Humming", "Whistling", "Talking", "Guitar", "Bass", "Keys", "Beat", "Perc":
// the fixed order that breaks every tie between labels.
const QStringList &labelOrder();
// Place of a label in that order; every other label ranks after all nine.
int labelRank(const QString &label);

inline const QString notSure() { return QStringLiteral("Not sure"); }

// A memo's one to three labels (heard at 0.4 or more in at least a fifth of the
// windows), most windows first; exactly ["Not sure"] when none qualifies.
QStringList topLabels(const QList<Window> &windows);

// The label heard at 0.25 or more in at least a fifth of the windows, most windows
// first; none without windows or when nothing qualifies.
std::optional<QString> faintLabel(const QList<Window> &windows);

} // namespace SoundLabeler

// The label with the highest count; equal counts go to the label earlier in the label
// order (labels outside it last, then by name). None for no counts.
std::optional<QString> dominantStyle(const QMap<QString, int> &counts);

// Off only in a self-check build with the switch `evalWithoutGuitarRule` set.
bool guitarRuleIsOn();

// The largest mean the profile holds for any of the identifiers, 0 when it holds none.
double highestMean(const QStringList &identifiers, const StyleSound &profile);

// Drops "Guitar" and "Bass" from labels that hold "Keys" when the profile hears the
// keyboard clearly more than the guitar or bass. Applied wherever labels are read for
// use, never where they are stored.
QStringList applyGuitarRule(const QStringList &labels, const std::optional<StyleSound> &style);

// The guitar rule on fixed examples.
bool soundLabelRulesSelfCheck();

} // namespace vellory
