/*
 * Turns an accent choice into its stored text, its title and the colours drawn for it, all from
 * one table of rows indexed by the enum. Text and thin lines get a base colour passed through
 * readableColour against a reference surface, while washes are fixed for blue and mixed for the
 * others. The stored choice is read afresh on each call, so the colours here hold no state of
 * their own.
 */
#include "ui/design/tokens/accent_choice.h"

#include "platform/defaults.h"
#include "ui/design/tokens/readable_colour.h"

namespace vellory {

namespace {

// One accent: its enum value, the text it is saved as, and its light and dark bases as 0xRRGGBB.
struct Row
{
    AccentChoice choice;
    const char *text;
    unsigned light;
    unsigned dark;
};

// The two tables differ only in blue, which is lifted for dark surfaces.
const Row kRows[] = {
    {AccentChoice::blue, "blue", 0x2340FF, 0x6B80FF},  {AccentChoice::red, "red", 0xD7263D, 0xD7263D},
    {AccentChoice::orange, "orange", 0xC25E00, 0xC25E00}, {AccentChoice::green, "green", 0x17824A, 0x17824A},
    {AccentChoice::pink, "pink", 0xC2185B, 0xC2185B},  {AccentChoice::purple, "purple", 0x6A2CE0, 0x6A2CE0},
};

// Indexes by the enum's number, so the rows must stay in the enum's order: green is 3 and must be
// the fourth row. A new choice needs a row at the same place.
const Row &row(AccentChoice choice) { return kRows[static_cast<int>(choice)]; }

} // namespace

const QList<AccentChoice> &allAccentChoices()
{
    static const QList<AccentChoice> all = [] {
        QList<AccentChoice> list;
        for (const Row &r : kRows)
            list.append(r.choice);
        return list;
    }();
    return all;
}

QString storedText(AccentChoice choice) { return QString::fromLatin1(row(choice).text); }

// The match is exact and case-sensitive: "red" is found, while "Red", the title, gives nothing.
std::optional<AccentChoice> accentChoiceFromStoredText(const QString &text)
{
    for (const Row &r : kRows) {
        if (text == QLatin1String(r.text))
            return r.choice;
    }
    return std::nullopt;
}

QString title(AccentChoice choice)
{
    // Indexing the first letter relies on each row's text being non-empty.
    QString text = storedText(choice);
    text[0] = text[0].toUpper();
    return text;
}

QColor accentLightBase(AccentChoice choice) { return srgb(row(choice).light); }
QColor accentDarkBase(AccentChoice choice) { return srgb(row(choice).dark); }

QColor accentLightReference() { return srgb(0xF5EEDD); }
QColor accentDarkReference() { return srgb(0x1B265B); }

QColor accentColour(bool dark, AccentChoice choice)
{
    return dark ? readableColour(accentDarkBase(choice), 4.5, accentDarkReference())
                : readableColour(accentLightBase(choice), 4.5, accentLightReference());
}

QColor accentWash(bool dark, AccentChoice choice)
{
    // Blue's pale steps are fixed values, so a change to blue's base in the table does not reach
    // them.
    if (choice == AccentChoice::blue)
        return dark ? srgb(0x2A3566) : srgb(0xC9D3FF);
    // The dark wash starts from the accent already made readable, the light one from the raw base.
    if (dark)
        return mixColours(accentColour(true, choice), srgb(0x0E1430), 0.7);
    return mixColours(accentLightBase(choice), QColor(Qt::white), 0.76);
}

bool accentStepsExamplesHold()
{
    const QColor bluePale = accentWash(false, AccentChoice::blue).toRgb();
    if (bluePale != QColor(201, 211, 255) || accentWash(true, AccentChoice::blue).toRgb() != QColor(42, 53, 102))
        return false;
    const QColor blueDeep(26, 47, 196);
    // These bases are written out again here, so a light base changed in the table must be changed
    // here too for the deep step to be checked on it.
    const std::pair<AccentChoice, QRgb> bases[] = {{AccentChoice::red, 0xD7263D},   {AccentChoice::orange, 0xC25E00},
                                                   {AccentChoice::green, 0x17824A}, {AccentChoice::pink, 0xC2185B},
                                                   {AccentChoice::purple, 0x6A2CE0}};
    for (const auto &[choice, base] : bases) {
        if (accentWash(false, choice).toRgb() == bluePale)
            return false;
        // Keeps 76% of each channel: red's 215, 38, 61 become about 163, 29, 46.
        const QColor deep = QColor::fromRgbF(float(qRed(base) / 255.0 * 0.76), float(qGreen(base) / 255.0 * 0.76),
                                             float(qBlue(base) / 255.0 * 0.76));
        if (deep.toRgb() == blueDeep)
            return false;
    }
    return true;
}

AccentChoice storedAccentChoice()
{
    return accentChoiceFromStoredText(Defaults::shared().stringValue(QStringLiteral("accent"))).value_or(AccentChoice::blue);
}

} // namespace vellory
