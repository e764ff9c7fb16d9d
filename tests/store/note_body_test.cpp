#include "store/note_body.h"

#include <gtest/gtest.h>

using namespace vellory;

namespace {

QByteArray noteLengthField(quint64 field, const QByteArray &body)
{
    return protobufVarint(field << 3 | 2) + protobufVarint(quint64(body.size())) + body;
}

// A note body in the stored layout: the text in field 2 of field `noteField` of field 2.
QByteArray noteRootOf(const QByteArray &text, quint64 noteField = 3, const QByteArray &before = {})
{
    const QByteArray note = protobufVarint(1 << 3) + protobufVarint(300) + noteLengthField(2, text);
    return noteLengthField(2, before + protobufVarint(2 << 3) + protobufVarint(0) + noteLengthField(noteField, note));
}

QByteArray noteGzipOf(const QByteArray &root, quint8 flags = 0, const QByteArray &extras = {}, const QByteArray &trailer = QByteArray(8, '\0'))
{
    QByteArray out("\x1F\x8B\x08", 3);
    out.append(char(flags));
    out.append(QByteArray(5, '\0'));
    out.append('\x03');
    return out + extras + deflateRaw(root).value() + trailer;
}

} // namespace

TEST(NotesParser, ItsOwnExamplesHold) { EXPECT_TRUE(notesParserExamplesHold()); }

TEST(NotesParser, VarintsAreSevenBitsLowestFirst)
{
    EXPECT_EQ(protobufVarint(300), QByteArray("\xAC\x02", 2));
    EXPECT_EQ(protobufVarint(0), QByteArray("\x00", 1));
    EXPECT_EQ(protobufVarint(127), QByteArray("\x7F", 1));
}

TEST(NotesParser, GzipMembersAndTheirHeaders)
{
    const QByteArray text = "Second verse\nslower";
    struct Case
    {
        const char *name;
        QByteArray gzip;
        std::optional<QString> expected;
    };
    const QByteArray plain = noteGzipOf(noteRootOf(text));
    const Case cases[] = {
        {"plain member", plain, QString::fromUtf8(text)},
        {"FNAME and FCOMMENT are skipped", noteGzipOf(noteRootOf(text), 8 | 16, QByteArray("note.pb\0a comment\0", 18)), QString::fromUtf8(text)},
        {"FEXTRA is skipped by its length", noteGzipOf(noteRootOf(text), 4, QByteArray("\x03\x00xyz", 5)), QString::fromUtf8(text)},
        {"FHCRC is skipped", noteGzipOf(noteRootOf(text), 2, QByteArray("\x12\x34", 2)), QString::fromUtf8(text)},
        {"a wrong CRC and length do not matter", noteGzipOf(noteRootOf(text), 0, {}, QByteArray("\xDE\xAD\xBE\xEF\x01\x02\x03\x04", 8)),
         QString::fromUtf8(text)},
        {"the note under field 4 instead of 3", noteGzipOf(noteRootOf(text, 4)), std::nullopt},
        {"a group before the wanted field", noteGzipOf(noteRootOf(text, 3, protobufVarint(7 << 3 | 3))), std::nullopt},
        {"text that is not UTF-8", noteGzipOf(noteRootOf(QByteArray("ok \xC3\x28 no", 8))), std::nullopt},
        {"not gzip", QByteArray(plain).replace(0, 1, "\x1E"), std::nullopt},
        {"truncated deflate data", plain.left(plain.size() - 12) + QByteArray(8, '\0'), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(noteText(c.gzip), c.expected);
    }
}

TEST(NotesParser, SizesAtTheEdges)
{
    // 18 bytes are never tried; 19 (header, one byte, trailer) are tried, and one byte is no
    // whole DEFLATE stream; the two bytes of an empty final block inflate to nothing at all.
    QByteArray header("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    EXPECT_FALSE(gunzipNoteData(header + QByteArray(8, '\0')));
    EXPECT_FALSE(gunzipNoteData(header + QByteArray("\x03", 1) + QByteArray(8, '\0')));
    const std::optional<QByteArray> empty = gunzipNoteData(header + QByteArray("\x03\x00", 2) + QByteArray(8, '\0'));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
    // A name without its closing zero runs into the trailer: nothing is left to inflate.
    EXPECT_FALSE(gunzipNoteData(QByteArray("\x1F\x8B\x08\x08\x00\x00\x00\x00\x00\x03", 10) + "name-without-end" + QByteArray(8, 'x')));
    EXPECT_FALSE(protobufField(2, QByteArray("\x12\x05" "abc", 5))); // a length past the end
    EXPECT_FALSE(protobufField(2, QByteArray(11, '\xFF')));          // a key over 10 bytes
    EXPECT_EQ(protobufField(2, QByteArray("\x08\x01\x12\x02hi", 6)), QByteArray("hi"));
}

TEST(NotesParser, AnInflateBombStopsAtTheCap)
{
    // 20 MiB of zeros deflate to about 20 KiB; inflating stops at 16 MiB with nothing.
    const QByteArray zeros(20 * 1024 * 1024, '\0');
    const std::optional<QByteArray> bomb = deflateRaw(zeros);
    ASSERT_TRUE(bomb);
    ASSERT_LT(bomb->size(), 200 * 1024);
    EXPECT_FALSE(inflateRaw(*bomb));
    QByteArray gzip = QByteArray("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10) + *bomb + QByteArray(8, '\0');
    EXPECT_FALSE(gunzipNoteData(gzip));
    EXPECT_TRUE(inflateRaw(*bomb, zeros.size()));
}
