// Song colours as stored, and the song style record of songstyle.json.
#include "songs/song_colour.h"
#include "songs/song_style.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace vellory {
namespace {

// Checks the eight song colours as an ordered list with titles, sRGB numbers and stored text, then
// the JSON form of a song style that holds one of them. A style is written, compared as text and
// read back, and broken records must fail to read.
TEST(SongColour, EightColoursInOrderWithTheirTitlesAndValues)
{
    QStringList titles;
    for (SongColour colour : allSongColours())
        titles << title(colour);
    EXPECT_EQ(titles, QStringList({"Blue", "Red", "Orange", "Yellow", "Green", "Teal", "Pink", "Purple"}));
    EXPECT_EQ(srgbValue(SongColour::orange), 0xE0701Au);
    EXPECT_EQ(srgbValue(SongColour::teal), 0x0F7C86u);
    for (SongColour colour : allSongColours())
        EXPECT_EQ(songColourFromStoredText(storedText(colour)), colour);
    // Stored text is matched by case: the title form "Teal" names no colour, while "teal" does in
    // the style record below.
    EXPECT_EQ(songColourFromStoredText(QStringLiteral("Teal")), std::nullopt);
}

TEST(SongStyle, RoundTripsAndRequiresBothKeys)
{
    const SongStyle style{QStringLiteral("Harbour Lights"), SongColour::teal};
    const Result<QJsonValue> json = toJson(style);
    ASSERT_TRUE(json);
    // QJsonObject keeps its keys sorted, so colour stands before name whatever order the writer
    // filled them in.
    EXPECT_EQ(QJsonDocument(json->toObject()).toJson(QJsonDocument::Compact),
              R"({"colour":"teal","name":"Harbour Lights"})");
    const Result<SongStyle> read = fromJson<SongStyle>(*json);
    ASSERT_TRUE(read) << read.error().toStdString();
    EXPECT_EQ(*read, style);

    struct Case
    {
        const char *name;
        const char *json;
    };
    // Each record has one fault, so a failure points at one rule.
    const Case broken[] = {{"no colour", R"({"name":"A"})"},
                           {"no name", R"({"colour":"red"})"},
                           {"a colour that names none", R"({"colour":"mauve","name":"A"})"},
                           {"a colour that is not text", R"({"colour":3,"name":"A"})"}};
    for (const Case &c : broken) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(fromJson<SongStyle>(QJsonDocument::fromJson(c.json).object()));
    }
    // Valid colour text alone is still refused, as the record must be an object.
    EXPECT_FALSE(fromJson<SongStyle>(QJsonValue(QStringLiteral("teal"))));
}

} // namespace
} // namespace vellory
