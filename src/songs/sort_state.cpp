/*
 * Writes a SortState as JSON text by appending to one byte array, without building a JSON tree
 * first. encodeSortFile writes the top-level members, and the helpers below it write songs, arrays
 * and strings, each given the indent level of the line it starts on. Nothing here sorts keys: the
 * members are written in key order by hand, so a new field of SortState or Song needs its own line
 * at the right place here as well as in its JSON member list.
 */
#include "songs/sort_state.h"

#include <algorithm>

namespace vellory {

namespace {

// Takes 0 to 15 and gives lower-case digits.
char hexDigit(uint v) { return char(v < 10 ? '0' + v : 'a' + v - 10); }

void appendUnicodeEscape(QByteArray &out, char16_t u)
{
    out += "\\u";
    out += hexDigit((u >> 12) & 0xF);
    out += hexDigit((u >> 8) & 0xF);
    out += hexDigit((u >> 4) & 0xF);
    out += hexDigit(u & 0xF);
}

// A JSON string as Qt's writer escapes it: quote, backslash and control characters escaped,
// everything else as UTF-8, a lone surrogate as \uXXXX.
void appendString(QByteArray &out, const QString &text)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *end = p + text.size();
    // Memo ids and names are mostly plain ASCII: copy those units straight in.
    const qsizetype start = out.size();
    // Room for both quotes and one byte per unit, as the loop below writes through a raw pointer
    // that cannot grow the array.
    out.resize(start + text.size() + 2);
    char *d = out.data() + start;
    *d++ = '"';
    while (p != end && *p >= 0x20 && *p < 0x80 && *p != u'"' && *p != u'\\')
        *d++ = char(*p++);
    // Cuts off what the fast loop did not fill. For "Café" 6 bytes were added and 4 used (the
    // quote and "Caf"); the é then goes through the loop below.
    out.truncate(d - out.constData());
    while (p != end) {
        const char16_t u = *p++;
        if (u < 0x80) {
            if (u < 0x20 || u == u'"' || u == u'\\') {
                switch (u) {
                case u'"': out += "\\\""; break;
                case u'\\': out += "\\\\"; break;
                case 0x8: out += "\\b"; break;
                case 0xC: out += "\\f"; break;
                case 0xA: out += "\\n"; break;
                case 0xD: out += "\\r"; break;
                case 0x9: out += "\\t"; break;
                default:
                    out += "\\u00";
                    out += hexDigit(u >> 4);
                    out += hexDigit(u & 0xF);
                }
            } else {
                out += char(u);
            }
        } else if (u < 0x800) {
            // Two bytes, five bits then six: é (U+00E9) gives C3 A9.
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && p != end && QChar::isLowSurrogate(*p)) {
            // Takes the second unit of the pair as well, so the loop does not meet it again as a
            // lone surrogate. D83C DFB5 is U+1F3B5 and gives F0 9F 8E B5.
            const char32_t c = QChar::surrogateToUcs4(u, *p++);
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else if (QChar::isSurrogate(u)) {
            // A surrogate without its partner has no UTF-8 form, so it is kept as an escape.
            appendUnicodeEscape(out, u);
        } else {
            // The rest of the 16-bit range takes three bytes: € (U+20AC) gives E2 82 AC.
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    out += '"';
}

void indent(QByteArray &out, int level) { out.append(4 * level, ' '); }

void appendUuid(QByteArray &out, const QUuid &id) { appendString(out, id.toString(QUuid::WithoutBraces).toUpper()); }

// `level` is that of the line holding the opening bracket; elements go one deeper and the closing
// bracket returns to it. An empty list still takes two lines, with the brackets on separate ones.
template <class List, class Append>
void appendArray(QByteArray &out, const List &list, int level, Append appendElement)
{
    out += "[\n";
    for (qsizetype i = 0; i < list.size(); ++i) {
        indent(out, level + 1);
        appendElement(list[i], level + 1);
        out += i + 1 < list.size() ? ",\n" : "\n";
    }
    indent(out, level);
    out += ']';
}

void appendStrings(QByteArray &out, const QStringList &list, int level)
{
    appendArray(out, list, level, [&](const QString &s, int) { appendString(out, s); });
}

// Members of one object, already in key order (the order Qt's objects keep: UTF-16).
void appendMember(QByteArray &out, const char *key, int level, bool last, const std::function<void()> &value)
{
    // The key is written as it stands, so it must need no escaping. The caller says which member
    // is last, as JSON allows no comma after it.
    indent(out, level);
    out += '"';
    out += key;
    out += "\": ";
    value();
    out += last ? "\n" : ",\n";
}

void appendSong(QByteArray &out, const Song &song, int level)
{
    out += "{\n";
    const int in = level + 1;
    appendMember(out, "id", in, false, [&] { appendUuid(out, song.id); });
    // Tests whether the value is present, not whether it is true: a stored false is written too.
    if (song.keepEmpty)
        appendMember(out, "keepEmpty", in, false, [&] { out += *song.keepEmpty ? "true" : "false"; });
    appendMember(out, "keys", in, false, [&] { appendStrings(out, song.keys, in); });
    appendMember(out, "memoIDs", in, false, [&] { appendStrings(out, song.memoIDs, in); });
    appendMember(out, "name", in, true, [&] { appendString(out, song.name); });
    indent(out, level);
    out += '}';
}

void appendNotThis(QByteArray &out, const QMap<QString, QList<QUuid>> &notThis, int level)
{
    if (notThis.isEmpty()) {
        out += "{\n";
        indent(out, level);
        out += '}';
        return;
    }
    out += "{\n";
    qsizetype i = 0;
    // The counter runs beside the iterator only to tell the last entry, which gets no comma.
    for (auto it = notThis.cbegin(); it != notThis.cend(); ++it, ++i) { // QMap keeps UTF-16 order, as JSON objects do
        indent(out, level + 1);
        appendString(out, it.key());
        out += ": ";
        appendArray(out, it.value(), level + 1, [&](const QUuid &id, int) { appendUuid(out, id); });
        out += i + 1 < notThis.size() ? ",\n" : "\n";
    }
    indent(out, level);
    out += '}';
}

} // namespace

QByteArray encodeSortFile(const SortState &state)
{
    QByteArray out;
    qsizetype ids = state.looseIDs.size();
    for (const Song &song : state.songs)
        ids += song.memoIDs.size() + 4;
    // Only a size guess to spare regrowth; a longer text still fits. Ten loose memos and one song
    // of six count as 10 + 6 + 4 = 20, so 1536 bytes are reserved.
    out.reserve(256 + ids * 64);
    out += "{\n";
    const bool hasVersion = state.rulesVersion.has_value();
    appendMember(out, "looseIDs", 1, false, [&] { appendStrings(out, state.looseIDs, 1); });
    if (state.notThis)
        appendMember(out, "notThis", 1, false, [&] { appendNotThis(out, *state.notThis, 1); });
    if (hasVersion)
        appendMember(out, "rulesVersion", 1, false, [&] { out += QByteArray::number(*state.rulesVersion); });
    // "songs" is always written and sorts last, so the optional members before it can always end
    // in a comma.
    appendMember(out, "songs", 1, true, [&] {
        appendArray(out, state.songs, 1, [&](const Song &song, int level) { appendSong(out, song, level); });
    });
    out += "}\n";
    return out;
}

} // namespace vellory
