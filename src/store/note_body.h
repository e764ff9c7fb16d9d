#pragma once
// The plain text of a stored note body: gzip-compressed protocol-buffer data whose text sits
// in field 2 of field 3 of field 2. No notes app exists here, so the app holds no notes; the
// parser runs only in its examples check. Every input is untrusted: sizes are bounded, the
// inflate stops at kNoteInflateCap, and every failure is an absent result. Pure; any thread.
#include <QByteArray>
#include <QString>
#include <optional>

namespace vellory {

// Inflated bodies larger than this are refused (a small file can claim gigabytes).
inline constexpr qint64 kNoteInflateCap = 16 * 1024 * 1024;

// The note's text, or nothing.
std::optional<QString> noteText(const QByteArray &gzip);
// The inflated bytes of a single gzip member (header per RFC 1952, trailer not checked).
std::optional<QByteArray> gunzipNoteData(const QByteArray &data);
// The contents of the first length-delimited field `number` at the top level of `message`.
std::optional<QByteArray> protobufField(quint64 number, const QByteArray &message);
// Base-128 varint bytes, lowest group first.
QByteArray protobufVarint(quint64 value);
// The built-in examples; true when they all hold.
bool notesParserExamplesHold();

// Raw DEFLATE both ways (no zlib or gzip wrapper); nothing on failure or past `cap`.
std::optional<QByteArray> inflateRaw(const QByteArray &deflated, qint64 cap = kNoteInflateCap);
std::optional<QByteArray> deflateRaw(const QByteArray &plain);

} // namespace vellory
