/*
 * Maps song colours to their stored text and sRGB value through one table, which also gives the
 * list order and the way back from text to colour.
 */
#include "songs/song_colour.h"

namespace vellory {

namespace {

struct Row
{
    SongColour colour;
    const char *text;
    unsigned rgb;
};

const Row kRows[] = {
    {SongColour::blue, "blue", 0x2340FF},   {SongColour::red, "red", 0xD7263D},
    {SongColour::orange, "orange", 0xE0701A}, {SongColour::yellow, "yellow", 0xE0A100},
    {SongColour::green, "green", 0x17824A}, {SongColour::teal, "teal", 0x0F7C86},
    {SongColour::pink, "pink", 0xC2185B},   {SongColour::purple, "purple", 0x6A2CE0},
};

// The enum value is the row index, so the rows must stand in enum order: teal is 5 and reads the
// sixth row.
const Row &row(SongColour colour) { return kRows[static_cast<int>(colour)]; }

} // namespace

const QList<SongColour> &allSongColours()
{
    static const QList<SongColour> all = [] {
        QList<SongColour> list;
        for (const Row &r : kRows)
            list.append(r.colour);
        return list;
    }();
    return all;
}

QString storedText(SongColour colour) { return QString::fromLatin1(row(colour).text); }

// Matches exactly: "teal" is found, "Teal" as title() gives it is not.
std::optional<SongColour> songColourFromStoredText(const QString &text)
{
    for (const Row &r : kRows) {
        if (text == QLatin1String(r.text))
            return r.colour;
    }
    return std::nullopt;
}

QString title(SongColour colour)
{
    QString text = storedText(colour);
    text[0] = text[0].toUpper();
    return text;
}

unsigned srgbValue(SongColour colour) { return row(colour).rgb; }

} // namespace vellory
