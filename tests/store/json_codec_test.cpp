/*
 * Checks how C++ records are written to JSON state files and read back. Each record lists its
 * members once, in jsonMembers, and the encoder and the decoder both follow that list. Sample
 * gathers the kinds of members under test and sample() fills it; tests encode it, or change one
 * member of its JSON, and look at the bytes, the decoded record or the error. Encoding has to give
 * sorted keys and refuse values that JSON cannot hold. Decoding is strict about types and names
 * the path to the member that failed.
 */
#include "store/json_codec.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace vellory {
namespace {

struct Take
{
    QString label;
    double seconds = 0;
    bool operator==(const Take &) const = default;
    // The texts are the keys in the file. Changing one makes files written before fail with a
    // missing member, while the C++ field can be renamed freely.
    static auto jsonMembers()
    {
        return std::tuple(json::member("label", &Take::label), json::member("seconds", &Take::seconds));
    }
};

// Every kind of member a state record uses.
struct Sample
{
    QUuid id;
    QString name;
    int count = 0;
    QDateTime made;
    QByteArray bookmark;
    QStringList keys;
    QSet<QString> tags;
    QMap<QString, Take> takes;
    QHash<QUuid, int> plays;
    std::optional<bool> keepEmpty;
    std::optional<QDateTime> heard;
    QList<Take> extras;
    bool operator==(const Sample &) const = default;
    // A plain member is required when decoding, unless its type is an optional. memberOr uses the
    // given value when the key is missing; the fallback here is not an empty list, so a test can
    // tell that it was really used.
    static auto jsonMembers()
    {
        return std::tuple(json::member("id", &Sample::id), json::member("name", &Sample::name),
                          json::member("count", &Sample::count), json::member("made", &Sample::made),
                          json::member("bookmark", &Sample::bookmark), json::member("keys", &Sample::keys),
                          json::member("tags", &Sample::tags), json::member("takes", &Sample::takes),
                          json::member("plays", &Sample::plays), json::member("keepEmpty", &Sample::keepEmpty),
                          json::member("heard", &Sample::heard),
                          json::memberOr("extras", &Sample::extras, QList<Take>{Take{"none", 0}}));
    }
};

const QDateTime kMarch7 = QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9), Qt::UTC);
const QUuid kSongId = QUuid::fromString(QStringLiteral("{4f1c2a3b-5d6e-4f70-8a9b-0c1d2e3f4a5b}"));

Sample sample()
{
    Sample s;
    s.id = kSongId;
    s.name = QStringLiteral("Verse / chorus");
    s.count = 3;
    s.made = kMarch7;
    // The length is passed because the data starts with a zero byte, where the constructor would
    // otherwise stop.
    s.bookmark = QByteArray("\x00\x01\xfe", 3);
    s.keys = {QStringLiteral("verse"), QStringLiteral("chorus")};
    s.tags = {QStringLiteral("b"), QStringLiteral("a")};
    s.takes.insert(QStringLiteral("z"), Take{QStringLiteral("last"), 1.5});
    s.takes.insert(QStringLiteral("a"), Take{QStringLiteral("first"), 2});
    s.plays.insert(kSongId, 7);
    s.extras = {Take{QStringLiteral("x"), 0.25}};
    return s;
}

TEST(JsonCodec, WritesEachKindOfMemberAsStateFilesDo)
{
    const auto bytes = encodeStateJson(sample());
    ASSERT_TRUE(bytes) << bytes.error().toStdString();
    const QJsonObject o = QJsonDocument::fromJson(*bytes).object();

    // UUIDs are written in upper case without braces, both as values and as map keys.
    EXPECT_EQ(o["id"].toString(), "4F1C2A3B-5D6E-4F70-8A9B-0C1D2E3F4A5B");
    // Dates are seconds since the start of 2001 in UTC: 8831 days of 86400 seconds make 762998400,
    // and 14:05:09 adds 50709.
    EXPECT_EQ(o["made"].toDouble(), 763049109.0);
    EXPECT_EQ(o["bookmark"].toString(), "AAH+");
    // A QSet has no fixed order, so its values are sorted to keep the bytes the same from one save
    // to the next.
    EXPECT_EQ(o["tags"].toArray(), QJsonArray({"a", "b"}));
    EXPECT_EQ(o["plays"].toObject().keys(), QStringList{"4F1C2A3B-5D6E-4F70-8A9B-0C1D2E3F4A5B"});
    // Absent optional members are left out, never written as null.
    EXPECT_FALSE(o.contains("keepEmpty"));
    EXPECT_FALSE(o.contains("heard"));
    // A date is a bare number, pretty printing puts one member per line.
    EXPECT_TRUE(bytes->contains("\"made\": 763049109,\n")) << bytes->toStdString();
}

TEST(JsonCodec, SortsMembersAtEveryLevel)
{
    const QByteArray bytes = *encodeStateJson(sample());
    const QList<QByteArray> order = {"\"bookmark\"", "\"count\"", "\"extras\"", "\"id\"", "\"keys\"", "\"made\"",
                                     "\"name\"", "\"plays\"", "\"tags\"", "\"takes\""};
    qsizetype last = -1;
    // The quotes are part of each search text, so id cannot match inside another word. The first
    // hit of each key must lie after that of the key before it.
    for (const QByteArray &key : order) {
        const qsizetype at = bytes.indexOf(key);
        EXPECT_GT(at, last) << key.toStdString();
        last = at;
    }
    EXPECT_LT(bytes.indexOf("\"a\": {"), bytes.indexOf("\"z\": {"));
    EXPECT_LT(bytes.indexOf("\"label\": \"first\""), bytes.indexOf("\"seconds\": 2"));
}

// Records and maps are written member by member and entry by entry: the bytes must be the
// whole document's, at every depth, with keys that need escaping, empty maps and lists, and
// keys past the Basic Multilingual Plane.
TEST(JsonCodec, WritingPieceByPieceGivesTheWholeDocumentsBytes)
{
    struct Shelf
    {
        QMap<QString, QMap<QString, Take>> rooms;
        std::optional<QMap<QString, int>> counts;
        QHash<QString, QStringList> lists;
        static auto jsonMembers()
        {
            return std::tuple(json::member("rooms", &Shelf::rooms), json::member("counts", &Shelf::counts),
                              json::member("lists", &Shelf::lists));
        }
    };
    // The reference way: build the whole value first, then print it in one go. encodeStateJson
    // must give the same bytes.
    const auto whole = [](const auto &value) {
        const Result<QJsonValue> json = toJson(value);
        return json ? json::prettyDocument(*json) : Result<QByteArray>(json.failure());
    };
    Sample full = sample();
    full.keepEmpty = true;
    full.heard = kMarch7;
    Sample empty = sample();
    empty.takes.clear();
    empty.plays.clear();
    empty.keys.clear();
    Shelf shelf;
    shelf.rooms[QStringLiteral("a\"b\\c\n")] = {{QStringLiteral("\u00e9t\u00e9"), Take{QStringLiteral("tab\there"), -0.5}}};
    shelf.rooms[QStringLiteral("Z")] = {};
    // The two inner keys sort differently by UTF-16 unit and by code point: U+1F3B8 is stored as a
    // pair that starts with D83C, below FFFD, though its code point is above it. Both ways of
    // writing must agree on one order.
    shelf.rooms[QStringLiteral("\U0001F600 past the plane")] = {{QStringLiteral("\U0001F3B8"), Take{}}, {QStringLiteral("\uFFFD"), Take{}}};
    shelf.counts = QMap<QString, int>{{QStringLiteral("b"), 2}, {QStringLiteral("aa"), 1}};
    shelf.lists[QStringLiteral("one")] = {QStringLiteral("x")};
    shelf.lists[QStringLiteral("none")] = {};
    // counts comes first in sorted order and is absent here, so the writer must not leave a comma
    // for it before the next member.
    Shelf bare;
    const QMap<QString, Take> top{{QStringLiteral("k"), Take{QStringLiteral("v"), 1e-7}}, {QStringLiteral("j"), Take{}}};

    EXPECT_EQ(encodeStateJson(sample()).value(), whole(sample()).value());
    EXPECT_EQ(encodeStateJson(full).value(), whole(full).value());
    EXPECT_EQ(encodeStateJson(empty).value(), whole(empty).value());
    EXPECT_EQ(encodeStateJson(shelf).value(), whole(shelf).value());
    EXPECT_EQ(encodeStateJson(bare).value(), whole(bare).value());
    EXPECT_EQ(encodeStateJson(top).value(), whole(top).value());
    EXPECT_EQ(encodeStateJson(QMap<QString, int>()).value(), whole(QMap<QString, int>()).value());
}

TEST(JsonCodec, RoundTripsEveryKindOfMember)
{
    Sample s = sample();
    // false must come back as a value that is set, not as an absent one, and the 250 ms must
    // survive as a fraction of a second (.25, which a double holds exactly).
    s.keepEmpty = false;
    s.heard = kMarch7.addMSecs(250);
    const auto decoded = decodeStateJson<Sample>(*encodeStateJson(s));
    ASSERT_TRUE(decoded) << decoded.error().toStdString();
    EXPECT_EQ(*decoded, s);
}

TEST(JsonCodec, EncodingFailsOnValuesJsonCannotHold)
{
    Sample notFinite = sample();
    notFinite.takes[QStringLiteral("a")].seconds = std::numeric_limits<double>::infinity();
    const auto bytes = encodeStateJson(notFinite);
    ASSERT_FALSE(bytes);
    // The error gives the path to the bad value, with map keys in quotes, so it can be found in a
    // large record.
    EXPECT_EQ(bytes.error(), "takes.\"a\".seconds: the number is not finite");

    Sample noDate = sample();
    noDate.made = QDateTime();
    EXPECT_FALSE(encodeStateJson(noDate));
}

// A valid document to change one member of.
QJsonObject validObject() { return QJsonDocument::fromJson(*encodeStateJson(sample())).object(); }

TEST(JsonCodec, DecodesStrictlyByTheRecordsMapping)
{
    struct Case
    {
        const char *name;
        std::function<void(QJsonObject &)> change;
        const char *error; // nullptr: decodes
    };
    const Case cases[] = {
        {"unknown members are ignored", [](QJsonObject &o) { o["later"] = 1; }, nullptr},
        {"optional member as null", [](QJsonObject &o) { o["keepEmpty"] = QJsonValue::Null; }, nullptr},
        {"lower-case UUID", [](QJsonObject &o) { o["id"] = o["id"].toString().toLower(); }, nullptr},
        {"whole number written with a fraction of zero", [](QJsonObject &o) { o["count"] = 3.0; }, nullptr},
        {"member with a fallback missing", [](QJsonObject &o) { o.remove("extras"); }, nullptr},
        {"required member missing", [](QJsonObject &o) { o.remove("name"); }, "name: missing member"},
        {"required member null", [](QJsonObject &o) { o["name"] = QJsonValue::Null; }, "name: expected a text, found null"},
        {"text for a number", [](QJsonObject &o) { o["count"] = "3"; }, "count: expected a whole number, found a text"},
        {"fraction for a whole number", [](QJsonObject &o) { o["count"] = 2.5; }, "count: expected a whole number, found 2.5"},
        {"number out of range", [](QJsonObject &o) { o["count"] = 1e12; }, "count: the number 1000000000000 is out of range"},
        {"number for a boolean", [](QJsonObject &o) { o["keepEmpty"] = 1; }, "keepEmpty: expected a boolean, found a number"},
        {"text for a date", [](QJsonObject &o) { o["made"] = "2025-03-07"; }, "made: expected a number, found a text"},
        {"text that is no UUID", [](QJsonObject &o) { o["id"] = "song-1"; }, "id: not a UUID: \"song-1\""},
        {"broken Base64", [](QJsonObject &o) { o["bookmark"] = "A*"; }, "bookmark: not Base64 text"},
        {"nested member missing",
         [](QJsonObject &o) {
             // QJsonObject hands out copies of nested objects, so the changed inner ones must be
             // put back, innermost first.
             QJsonObject takes = o["takes"].toObject(), a = takes["a"].toObject();
             a.remove("seconds");
             takes["a"] = a;
             o["takes"] = takes;
         },
         "takes.\"a\".seconds: missing member"},
        {"bad list element", [](QJsonObject &o) { o["keys"] = QJsonArray({"a", 2}); }, "keys[1]: expected a text, found a number"},
        {"map key that is no UUID", [](QJsonObject &o) { o["plays"] = QJsonObject({{"song", 1}}); }, "plays.\"song\": the key is not a UUID"},
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh valid document, so an error can come only from its own
        // change.
        QJsonObject o = validObject();
        c.change(o);
        const auto decoded = decodeStateJson<Sample>(QJsonDocument(o).toJson());
        if (!c.error) {
            EXPECT_TRUE(decoded) << c.name << ": " << decoded.error().toStdString();
        } else {
            ASSERT_FALSE(decoded) << c.name;
            EXPECT_EQ(decoded.error().toStdString(), c.error) << c.name;
        }
    }
}

struct Gain
{
    // JSON numbers are read as doubles, so a number can be fine there and still not fit this
    // float.
    float level = 0;
    static auto jsonMembers() { return std::tuple(json::member("level", &Gain::level)); }
};

TEST(JsonCodec, AFloatMemberLoadsOnlyWhatItCanSaveAgain)
{
    // The largest float is about 3.4e38, so 3e38 fits. -3.5e38 and 1e300 would turn into infinity,
    // which the encoder refuses, so they are refused on loading already. 1e-300 merely shrinks to
    // 0, which can be saved.
    const struct
    {
        const char *json;
        const char *error; // nullptr: decodes, and saves again
    } cases[] = {
        {R"({"level":3e38})", nullptr},
        {R"({"level":-3e38})", nullptr},
        {R"({"level":1e-300})", nullptr},
        {R"({"level":1e300})", "level: the number 1e+300 is out of range"},
        {R"({"level":-3.5e38})", "level: the number -3.5e+38 is out of range"},
    };
    for (const auto &c : cases) {
        const auto decoded = decodeStateJson<Gain>(c.json);
        if (c.error) {
            ASSERT_FALSE(decoded) << c.json;
            EXPECT_EQ(decoded.error().toStdString(), c.error);
            continue;
        }
        ASSERT_TRUE(decoded) << c.json << ": " << decoded.error().toStdString();
        EXPECT_TRUE(encodeStateJson(*decoded)) << c.json;
    }
}

TEST(JsonCodec, ReadsAMissingFallbackMemberAsItsFallback)
{
    QJsonObject o = validObject();
    o.remove("extras");
    const auto decoded = decodeStateJson<Sample>(QJsonDocument(o).toJson());
    ASSERT_TRUE(decoded);
    // This is the fallback given in jsonMembers, not an empty list. keepEmpty has no fallback and
    // stays absent without an error.
    EXPECT_EQ(decoded->extras, (QList<Take>{Take{"none", 0}}));
    EXPECT_FALSE(decoded->keepEmpty.has_value());
}

TEST(JsonCodec, RejectsBytesThatAreNoDocument)
{
    // Besides broken text, sound JSON of the wrong shape must fail: a record needs an object, so a
    // bare text, 42 and a list are refused.
    const QByteArray cases[] = {"", "   ", "{\"name\": ", "\"just text\"", "42", "\xff\xfe{}", "[1, 2]"};
    for (const QByteArray &bytes : cases)
        EXPECT_FALSE(decodeStateJson<Sample>(bytes)) << bytes.toStdString();
}

TEST(JsonCodec, TopLevelListsAndMapsKeepTheirKeysAndOrder)
{
    const QMap<QString, double> lengths = {{"b|1|2.0", 3.5}, {"a|1|2.0", 0}};
    const auto bytes = encodeStateJson(lengths);
    ASSERT_TRUE(bytes);
    EXPECT_LT(bytes->indexOf("a|1|2.0"), bytes->indexOf("b|1|2.0"));
    EXPECT_EQ((*decodeStateJson<QMap<QString, double>>(*bytes)), lengths);

    // A list keeps its own order, unlike a set: z stays before a. An object is no list, even when
    // it has no members.
    const QStringList ids = {"z", "a"};
    EXPECT_EQ(*decodeStateJson<QStringList>(*encodeStateJson(ids)), ids);
    EXPECT_FALSE(decodeStateJson<QStringList>("{}"));
}

} // namespace
} // namespace vellory
