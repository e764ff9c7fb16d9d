#pragma once
#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

namespace vellory {

// The five faces every text of the app is set in.
enum class Face { instrumentSansRegular, instrumentSansMedium, instrumentSansSemiBold, instrumentSansBold, dotoExtraBold };

// "InstrumentSans-Regular", …, "Doto-ExtraBold".
QString faceName(Face face);
std::optional<Face> faceFromName(const QString &name);

// The weights body text comes in, each one Instrument Sans face.
enum class BodyWeight { regular, medium, semibold, bold };
Face faceFor(BodyWeight weight);

// Registers the faces stored among the resources for this process and logs
// "Fonts registered: N of M". Call once at start-up, before any window is built.
void registerFonts();
// The resource folders the faces are looked for in (tests point these elsewhere).
void setFontFolders(const QStringList &folders);

// The face at a fixed size in points (the same as the interface's logical pixels;
// the caller multiplies design sizes by the interface scale). A face that is not
// registered falls back to the system sans at the same weight.
QFont appFont(Face face, double points);
// Whether registerFonts() found and registered this face.
bool faceRegistered(Face face);

} // namespace vellory
