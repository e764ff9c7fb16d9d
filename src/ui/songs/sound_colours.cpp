/*
 * Gives a label its colours by trying three sources in order: the table of own colours, the table
 * of fixed palette slots, then a hash that picks a slot. Nothing is stored per label, so the same
 * text gives the same pair in every run. A self-check at the end tests the tables and the contrast
 * of text on the tinted fill.
 */
#include "ui/songs/sound_colours.h"

#include "ui/design/tokens/readable_colour.h"

#include <QHash>
#include <QSet>
#include <array>

namespace vellory {

namespace {

const QHash<QString, SoundColourPair> &fixedSoundColours()
{
    static const QHash<QString, SoundColourPair> table{
        {QStringLiteral("Keys"), {0x2340FF, 0x6B80FF}},   {QStringLiteral("Guitar"), {0xF76B15, 0xFF8B3E}},
        {QStringLiteral("Vocals"), {0xD6409F, 0xF272C0}}, {QStringLiteral("Humming"), {0x8E4EC6, 0xB57CEB}},
        {QStringLiteral("Beat"), {0x30A46C, 0x4CC38A}},   {QStringLiteral("Talking"), {0x8B8D98, 0xA9ABB6}},
    };
    return table;
}

// The order matters: fixedSlots and the hash both refer to pairs by position. Reordering recolours
// labels, and a different length also moves hashed labels to other slots.
constexpr std::array<SoundColourPair, 6> kPalette{{
    {0x12A594, 0x2FC7B4},
    {0xE5484D, 0xFF7B80},
    {0xC79A00, 0xFFC53D},
    {0x0090FF, 0x52B4FF},
    {0xAD7F58, 0xCFA27E},
    {0x5B5BD6, 0x9E9EF5},
}};

const QHash<QString, int> &fixedSlots()
{
    static const QHash<QString, int> fixedSlotTable{{QStringLiteral("Whistling"), 0},
                                           {QStringLiteral("Bass"), 1},
                                           {QStringLiteral("Perc"), 2},
                                           {QStringLiteral("Not sure"), 3}};
    return fixedSlotTable;
}

quint32 fnv1a(const QByteArray &bytes)
{
    quint32 hash = 2166136261u;
    for (const char byte : bytes) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed, which
        // would change the hash of non-ASCII labels. The multiplication wraps at 32 bits, as
        // FNV-1a needs.
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    return hash;
}

bool readableOn(unsigned text, unsigned page, unsigned label)
{
    const QColor fill = mixColours(srgb(page), srgb(label), 0.18);
    return contrastRatio(srgb(text), fill) >= 4.5;
}

} // namespace

SoundColourPair soundColour(const QString &label)
{
    if (const auto fixed = fixedSoundColours().constFind(label); fixed != fixedSoundColours().constEnd())
        return *fixed;
    if (const auto slot = fixedSlots().constFind(label); slot != fixedSlots().constEnd())
        return kPalette.at(size_t(*slot));
    // An empty label would leave the hash at its starting value, and 2166136261 % 6 is also 1;
    // stating the slot holds it there if the palette grows.
    if (label.isEmpty())
        return kPalette.at(1);
    return kPalette.at(fnv1a(label.toUtf8()) % kPalette.size());
}

DynamicColour soundDynamicColour(const QString &label)
{
    const SoundColourPair pair = soundColour(label);
    return dynamicColour(pair.light, pair.dark);
}

bool soundColourExamplesHold()
{
    const QList<std::pair<QString, unsigned>> own{
        {QStringLiteral("Keys"), 0x2340FF},   {QStringLiteral("Guitar"), 0xF76B15}, {QStringLiteral("Vocals"), 0xD6409F},
        {QStringLiteral("Humming"), 0x8E4EC6}, {QStringLiteral("Beat"), 0x30A46C},  {QStringLiteral("Talking"), 0x8B8D98},
    };
    for (const auto &[label, light] : own)
        if (soundColour(label).light != light)
            return false;
    if (!(soundColour(QStringLiteral("Theremin")) == soundColour(QStringLiteral("Theremin")))
        || soundColour(QStringLiteral("Whistling")).light != 0x12A594
        || soundColour(QStringLiteral("Bass")).light != 0xE5484D)
        return false;
    const QStringList ten{QStringLiteral("Vocals"), QStringLiteral("Humming"), QStringLiteral("Whistling"),
                          QStringLiteral("Talking"), QStringLiteral("Guitar"), QStringLiteral("Bass"),
                          QStringLiteral("Keys"), QStringLiteral("Beat"), QStringLiteral("Perc"),
                          QStringLiteral("Not sure")};
    // Theremin stands for the hashed labels here. The second call swaps text and page for the dark
    // appearance.
    for (const QString &label : ten + QStringList{QStringLiteral("Theremin")}) {
        const SoundColourPair pair = soundColour(label);
        if (!readableOn(0x0E1430, 0xF5EEDD, pair.light) || !readableOn(0xF5EEDD, 0x0E1430, pair.dark))
            return false;
    }
    // The set drops duplicates, so it reaches ten only if no two named labels share a light
    // colour. Hashed labels are left out, since six slots must repeat.
    QSet<unsigned> lights;
    for (const QString &label : ten)
        lights.insert(soundColour(label).light);
    return lights.size() == ten.size();
}

} // namespace vellory
