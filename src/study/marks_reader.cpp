// The marks file read straight from its text: the generic path parses a whole JSON tree and
// then looks every member up in it, which is several times slower on a large file. This
// reader takes only the plain shape (known keys, every record whole); anything else, from a
// bad record to an unknown key or an odd byte, gives nothing and the generic path decodes
// the file and says what it left out.
#include "study/marks_file.h"

#include "platform/clock.h"

#include <charconv>
#include <cstring>
#include <cmath>

namespace vellory {

namespace {

// Just the four characters JSON allows between tokens; the C library's isspace would also accept
// vertical tab and form feed.
bool isJsonSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Gives 0 to 15, or -1 for any other character, which callers detect as a negative value.
int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Well-formed UTF-8 of scalar values that are not noncharacters; anything else is left to
// the generic parser, which decides.
bool plainUtf8(const unsigned char *p, const unsigned char *end)
{
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        char32_t scalar = 0;
        // The lead byte tells how many bytes follow and holds the top bits. 0xc0 and 0xc1 could
        // only start overlong forms, and bytes above 0xf4 would pass 0x10ffff, so they fall
        // through to the refusal. For e2 82 ac, more is 2 and the scalar grows from 0x2 to 0x82 to
        // 0x20ac.
        if (c >= 0xc2 && c <= 0xdf)
            more = 1, scalar = c & 0x1f;
        else if (c >= 0xe0 && c <= 0xef)
            more = 2, scalar = c & 0x0f;
        else if (c >= 0xf0 && c <= 0xf4)
            more = 3, scalar = c & 0x07;
        else
            return false;
        // The sequence needs more + 1 bytes, so this stops the loop below from reading past the
        // end when the text is cut off.
        if (end - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xc0) != 0x80)
                return false;
            scalar = (scalar << 6) | (p[i] & 0x3f);
        }
        // Smallest scalar for each count of following bytes, indexed by more. A smaller result is
        // an overlong form: e0 80 80 decodes to 0, below 0x800, and is refused.
        const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (scalar < least[more] || scalar > 0x10ffff || (scalar >= 0xd800 && scalar <= 0xdfff))
            return false;
        // The mask catches the last two code points of every plane: 0x1ffff & 0xfffe is 0xfffe.
        if ((scalar >= 0xfdd0 && scalar <= 0xfdef) || (scalar & 0xfffe) == 0xfffe)
            return false;
        p += more + 1;
    }
    return true;
}

// A recursive reader with one cursor, m_p, that moves forward through the bytes. Each method reads
// its value at the cursor and returns false when the text is not in the plain form. A false
// normally travels up to read(), which gives up the whole file, so most methods do not restore the
// cursor or their output. take, literal and number are the exceptions: on a mismatch they have
// skipped white space at most, which lets a caller try another form.
class MarksTextReader
{
public:
    // Stores pointers into the array, not a copy, so the bytes must outlive the reader and stay
    // unchanged while it works.
    explicit MarksTextReader(const QByteArray &bytes) : m_p(bytes.constData()), m_end(bytes.constData() + bytes.size()) {}

    std::optional<MarksFile> read()
    {
        MarksFile file;
        // The views point into the input itself, which costs no copy and holds for the length of
        // this call.
        QList<QByteArrayView> seen;
        const bool whole = object([&](QByteArrayView key) {
            if (seen.contains(key))
                return false; // a key given twice: the generic parser decides which counts
            seen.append(key);
            if (key == "version") {
                double v = 0;
                // The version is read as a double, so it must be whole and within 2^53, up to
                // which a double holds every integer exactly. 1e2 passes as 100, while 1.5 is
                // refused.
                if (!number(v) || v != std::floor(v) || std::fabs(v) > 9007199254740992.0)
                    return false;
                file.version = qint64(v);
                return true;
            }
            if (key == "notes")
                return memoLists(file.notes, &MarksTextReader::note);
            if (key == "chapters")
                return memoLists(file.chapters, &MarksTextReader::chapter);
            if (key == "order")
                return memoLists(file.order, &MarksTextReader::uuidElement);
            if (key == "snippets")
                return list(file.snippets, &MarksTextReader::snippet);
            if (key == "demos")
                return list(file.demos, &MarksTextReader::demo);
            return false; // a key of a later version: the generic path keeps it
        });
        // White space may follow the closing brace, but any other byte after it refuses the file.
        skipSpace();
        if (!whole || m_p != m_end)
            return std::nullopt;
        return file;
    }

private:
    void skipSpace()
    {
        while (m_p < m_end && isJsonSpace(*m_p))
            ++m_p;
    }

    bool take(char c)
    {
        skipSpace();
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }

    bool peek(char c)
    {
        skipSpace();
        return m_p < m_end && *m_p == c;
    }

    // Compares only the letters of the word. For nullx it succeeds and leaves x, on which the
    // caller's next take of a comma or bracket fails.
    bool literal(const char *word)
    {
        skipSpace();
        const qsizetype n = qsizetype(std::strlen(word));
        if (m_end - m_p < n || std::memcmp(m_p, word, size_t(n)) != 0)
            return false;
        m_p += n;
        return true;
    }

    // A key with no escapes (every key of the plain shape); its bytes as they stand.
    bool rawKey(QByteArrayView &out)
    {
        // The result is a view into the input. A backslash is refused because an escaped key would
        // need decoding before it could be compared with the known names.
        if (!take('"'))
            return false;
        const char *start = m_p;
        while (m_p < m_end && *m_p != '"') {
            if (*m_p == '\\' || static_cast<unsigned char>(*m_p) < 0x20)
                return false;
            ++m_p;
        }
        if (m_p == m_end)
            return false;
        out = QByteArrayView(start, m_p - start);
        ++m_p;
        return plainUtf8(reinterpret_cast<const unsigned char *>(out.data()),
                         reinterpret_cast<const unsigned char *>(out.data() + out.size()));
    }

    bool text(QString &out)
    {
        if (!take('"'))
            return false;
        const char *start = m_p;
        // Pure ASCII is the same in Latin-1 and UTF-8, so such text can skip the UTF-8 check and
        // take the cheaper conversion.
        bool ascii = true;
        while (m_p < m_end && *m_p != '"' && *m_p != '\\') {
            const unsigned char c = static_cast<unsigned char>(*m_p);
            // JSON requires control characters inside a string to be written as escapes, so a raw
            // one is refused.
            if (c < 0x20)
                return false;
            ascii = ascii && c < 0x80;
            ++m_p;
        }
        if (m_p == m_end)
            return false;
        if (*m_p == '"') {
            const qsizetype n = m_p - start;
            ++m_p;
            if (ascii) {
                out = QString::fromLatin1(start, n);
                return true;
            }
            if (!plainUtf8(reinterpret_cast<const unsigned char *>(start), reinterpret_cast<const unsigned char *>(start + n)))
                return false;
            out = QString::fromUtf8(start, n);
            return true;
        }
        // Escapes: build it piece by piece.
        QString built;
        // Marks the first byte not yet copied. The cursor now stands on the first backslash, and
        // the text before it is copied together with that escape. In ab\ncd, ab is flushed, the
        // newline added, piece moved to c, and cd flushed at the closing quote.
        const char *piece = start;
        // Checking piece by piece is enough: every byte of a multi-byte UTF-8 character is 0x80 or
        // above, so a quote or backslash never lies inside a valid one.
        const auto flush = [&](const char *upTo) {
            if (!plainUtf8(reinterpret_cast<const unsigned char *>(piece), reinterpret_cast<const unsigned char *>(upTo)))
                return false;
            built += QString::fromUtf8(piece, upTo - piece);
            return true;
        };
        while (true) {
            if (m_p == m_end)
                return false;
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                if (!flush(m_p))
                    return false;
                ++m_p;
                out = std::move(built);
                return true;
            }
            if (c < 0x20)
                return false;
            if (c != '\\') {
                ++m_p;
                continue;
            }
            // Two bytes must be left, the backslash and the letter after it, before m_p[1] can be
            // read.
            if (!flush(m_p) || m_end - m_p < 2)
                return false;
            const char kind = m_p[1];
            // The cursor passes the escape letter first, because hexUnit reads its digits from the
            // cursor.
            m_p += 2;
            switch (kind) {
            case '"': built += QLatin1Char('"'); break;
            case '\\': built += QLatin1Char('\\'); break;
            case '/': built += QLatin1Char('/'); break;
            case 'b': built += QChar(0x8); break;
            case 'f': built += QChar(0xc); break;
            case 'n': built += QChar(0xa); break;
            case 'r': built += QChar(0xd); break;
            case 't': built += QChar(0x9); break;
            case 'u': {
                char16_t unit = 0;
                if (!hexUnit(unit))
                    return false;
                if (QChar::isHighSurrogate(unit)) {
                    char16_t low = 0;
                    if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u')
                        return false;
                    m_p += 2;
                    if (!hexUnit(low) || !QChar::isLowSurrogate(low))
                        return false;
                    built += QChar(unit);
                    built += QChar(low);
                } else if (QChar::isLowSurrogate(unit)) {
                    return false;
                } else {
                    built += QChar(unit);
                }
                break;
            }
            default: return false;
            }
            // The next run of ordinary text starts after the escape; without this the escape's own
            // bytes would be copied too.
            piece = m_p;
        }
    }

    bool hexUnit(char16_t &unit)
    {
        // Four digits are needed, so 00e9 gives 0xe9. The cursor moves only once all of them have
        // proved to be hex digits.
        if (m_end - m_p < 4)
            return false;
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = hexDigitValue(m_p[i]);
            if (d < 0)
                return false;
            value = value * 16 + unsigned(d);
        }
        m_p += 4;
        unit = char16_t(value);
        return true;
    }

    // A number in strict JSON form, converted exactly.
    bool number(double &out)
    {
        skipSpace();
        const char *start = m_p;
        // A second pointer scans ahead to check the form, and the cursor follows only after the
        // conversion succeeds. The check is needed because from_chars alone is looser than JSON:
        // it also takes inf, nan, .5 and 1. as numbers.
        const char *q = m_p;
        if (q < m_end && *q == '-')
            ++q;
        if (q == m_end)
            return false;
        // A leading zero ends the whole part. From 012 only the 0 is read, and the caller then
        // fails on the 1 where it expects a comma or bracket.
        if (*q == '0') {
            ++q;
        } else if (*q >= '1' && *q <= '9') {
            while (q < m_end && *q >= '0' && *q <= '9')
                ++q;
        } else {
            return false;
        }
        if (q < m_end && *q == '.') {
            ++q;
            const char *digits = q;
            while (q < m_end && *q >= '0' && *q <= '9')
                ++q;
            if (q == digits)
                return false;
        }
        if (q < m_end && (*q == 'e' || *q == 'E')) {
            ++q;
            if (q < m_end && (*q == '+' || *q == '-'))
                ++q;
            const char *digits = q;
            while (q < m_end && *q >= '0' && *q <= '9')
                ++q;
            if (q == digits)
                return false;
        }
        const std::from_chars_result got = std::from_chars(start, q, out);
        // The conversion must use every scanned character. A number too large for a double, such
        // as 1e999, reports an error and is refused.
        if (got.ec != std::errc() || got.ptr != q || !std::isfinite(out))
            return false;
        m_p = q;
        return true;
    }

    bool boolean(bool &out)
    {
        // The comma expression stores the value and then returns true, so the result tells whether
        // a boolean was found, not which one.
        if (literal("true"))
            return out = true, true;
        if (literal("false"))
            return out = false, true;
        return false;
    }

    bool uuid(QUuid &out)
    {
        QByteArrayView raw;
        // Uses the key reader for a value, since the text of an id needs no escapes either; one
        // written with escapes is left to the generic path.
        if (!rawKey(raw) || raw.size() != 36)
            return false;
        // The form is checked by hand, 36 characters with dashes at 8, 13, 18 and 23, because
        // fromString reports bad text only by returning a null id, which would otherwise pass as a
        // real one.
        for (qsizetype i = 0; i < 36; ++i) {
            const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            if (dash ? raw[i] != '-' : hexDigitValue(raw[i]) < 0)
                return false;
        }
        out = QUuid::fromString(QLatin1StringView(raw.data(), raw.size()));
        return true;
    }

    bool colour(std::optional<SongColour> &out)
    {
        QString stored;
        if (!text(stored))
            return false;
        // An unknown colour text gives an empty result, and that counts as a failure here, not as
        // a missing colour.
        out = songColourFromStoredText(stored);
        return out.has_value();
    }

    bool date(QDateTime &out)
    {
        double seconds = 0;
        if (!number(seconds))
            return false;
        out = fromReferenceSeconds(seconds);
        return out.isValid();
    }

    // An optional member: null leaves it empty, as an absent one.
    template <class T, class Read>
    bool optional(std::optional<T> &out, Read read)
    {
        // null is tried first; when it does not match, the cursor still stands at the value for
        // read to take.
        if (literal("null")) {
            out.reset();
            return true;
        }
        // Read into a local value, so out is not touched when the read fails.
        T value{};
        if (!read(value))
            return false;
        out = std::move(value);
        return true;
    }

    // Calls `member` with each key; false from it, or a key seen twice, ends the read.
    template <class Member>
    bool object(Member member)
    {
        if (!take('{'))
            return false;
        // The empty object is handled apart because the loop expects a key at once. For the same
        // reason a trailing comma is refused: after it rawKey finds a brace where a quote should
        // be.
        if (take('}'))
            return true;
        do {
            QByteArrayView key;
            // The callback must consume the whole value, since the comma or closing brace is
            // looked for right after it.
            if (!rawKey(key) || !take(':') || !member(key))
                return false;
        } while (take(','));
        return take('}');
    }

    // Reads an array by calling the given member function once per element. The first element that
    // fails refuses the list and with it the file. A null is refused as well, although the generic
    // path counts it as empty.
    template <class T>
    bool list(QList<T> &out, bool (MarksTextReader::*element)(T &))
    {
        if (!take('['))
            return false;
        if (take(']'))
            return true;
        do {
            T value{};
            if (!(this->*element)(value))
                return false;
            out.append(std::move(value));
        } while (take(','));
        return take(']');
    }

    // Reads an object that maps ids to arrays. Its keys go through text(), so unlike member names
    // they may contain escapes, and duplicates are compared in decoded form. An empty array still
    // gets its entry, as on the generic path.
    template <class T>
    bool memoLists(QMap<QString, QList<T>> &out, bool (MarksTextReader::*element)(T &))
    {
        if (!take('{'))
            return false;
        if (take('}'))
            return true;
        do {
            QString key;
            if (!text(key) || !take(':') || out.contains(key))
                return false;
            QList<T> values;
            if (!list(values, element))
                return false;
            out.insert(key, std::move(values));
        } while (take(','));
        return take('}');
    }

    // Every member once; `required` bits must all be seen.
    template <class Member>
    bool record(unsigned required, Member member)
    {
        // One bit per member. The callback reads the value and returns its bit number, or -1 for
        // an unknown key or a bad value; a bit already set means the key came twice. A note with
        // id, start and end sets 0b1011, and masked with 0b111 that leaves 0b011, so the missing
        // text refuses it.
        unsigned seen = 0;
        const bool read = object([&](QByteArrayView key) {
            const int bit = member(key);
            if (bit < 0 || (seen & (1u << bit)))
                return false;
            seen |= 1u << bit;
            return true;
        });
        return read && (seen & required) == required;
    }

    // Gives uuid the shape of an element reader for the order lists.
    bool uuidElement(QUuid &out) { return uuid(out); }

    bool note(TimeNote &n)
    {
        // Bits 0 to 2, for id, start and text, are required; end and colour may be absent.
        const bool read = record(0b111, [&](QByteArrayView key) -> int {
            if (key == "id")
                return uuid(n.id) ? 0 : -1;
            if (key == "start")
                return number(n.start) ? 1 : -1;
            if (key == "text")
                return text(n.text) ? 2 : -1;
            if (key == "end")
                return optional(n.end, [&](double &v) { return number(v); }) ? 3 : -1;
            // colour() fills an optional directly, so null is handled here instead of through
            // optional().
            if (key == "colour")
                return (literal("null") ? (n.colour.reset(), true) : colour(n.colour)) ? 4 : -1;
            return -1;
        });
        if (!read)
            return false;
        // The same adjustments as in decodeMarksFileGenerically, in the same order. The two must
        // change together, or a file would read differently depending on the path it takes. A note
        // from 2 to 2.05 loses its end here too.
        n.start = std::max(0.0, n.start);
        if (n.end && *n.end < n.start + 0.1)
            n.end.reset();
        return true;
    }

    bool snippet(Snippet &s)
    {
        // The six required members take the low bits, 0 to 5. A new optional member needs a bit of
        // its own above them; sharing one would make two different keys look like a repeat.
        const bool read = record(0b111111, [&](QByteArrayView key) -> int {
            if (key == "id")
                return uuid(s.id) ? 0 : -1;
            if (key == "memoID")
                return text(s.memoID) ? 1 : -1;
            if (key == "start")
                return number(s.start) ? 2 : -1;
            if (key == "end")
                return number(s.end) ? 3 : -1;
            if (key == "name")
                return text(s.name) ? 4 : -1;
            if (key == "made")
                return date(s.made) ? 5 : -1;
            if (key == "colour")
                return (literal("null") ? (s.colour.reset(), true) : colour(s.colour)) ? 6 : -1;
            if (key == "note")
                return optional(s.note, [&](QString &v) { return text(v); }) ? 7 : -1;
            if (key == "part")
                return optional(s.part, [&](QString &v) { return text(v); }) ? 8 : -1;
            if (key == "shelf")
                return optional(s.shelf, [&](QString &v) { return text(v); }) ? 9 : -1;
            if (key == "byBuilder")
                return optional(s.byBuilder, [&](bool &v) { return boolean(v); }) ? 10 : -1;
            return -1;
        });
        if (!read)
            return false;
        s.start = std::max(0.0, s.start);
        return s.end > s.start; // one that ends before it starts is a drop: the generic path says so
    }

    bool chapter(Chapter &c)
    {
        // start and label must be present; soft may be absent or null.
        const bool read = record(0b11, [&](QByteArrayView key) -> int {
            if (key == "start")
                return number(c.start) ? 0 : -1;
            if (key == "label")
                return text(c.label) ? 1 : -1;
            if (key == "soft")
                return optional(c.soft, [&](bool &v) { return boolean(v); }) ? 2 : -1;
            return -1;
        });
        if (!read)
            return false;
        c.start = std::max(0.0, c.start);
        return true;
    }

    bool block(DemoBlock &b)
    {
        // Every member except snippetID is required.
        const bool read = record(0b11111, [&](QByteArrayView key) -> int {
            if (key == "id")
                return uuid(b.id) ? 0 : -1;
            if (key == "memoID")
                return text(b.memoID) ? 1 : -1;
            if (key == "start")
                return number(b.start) ? 2 : -1;
            if (key == "end")
                return number(b.end) ? 3 : -1;
            if (key == "part")
                return text(b.part) ? 4 : -1;
            if (key == "snippetID")
                return optional(b.snippetID, [&](QUuid &v) { return uuid(v); }) ? 5 : -1;
            return -1;
        });
        if (!read)
            return false;
        // Raised to 0 before the comparison, so a block from -3 to 0 has no length and is refused.
        // The generic path then drops just that block.
        b.start = std::max(0.0, b.start);
        return b.end > b.start;
    }

    bool demo(Demo &d)
    {
        const bool read = record(0b11111, [&](QByteArrayView key) -> int {
            if (key == "id")
                return uuid(d.id) ? 0 : -1;
            if (key == "songID")
                return text(d.songID) ? 1 : -1;
            if (key == "name")
                return text(d.name) ? 2 : -1;
            // One bad block fails the demo and with it the whole direct read, whereas the generic
            // path keeps the good blocks.
            if (key == "blocks")
                return list(d.blocks, &MarksTextReader::block) ? 3 : -1;
            if (key == "made")
                return date(d.made) ? 4 : -1;
            return -1;
        });
        return read && !d.blocks.isEmpty(); // a demo left with no block is a drop
    }

    // The next byte to read. It never passes m_end, which points one past the last byte, so each
    // read compares the two before looking at a byte.
    const char *m_p;
    const char *m_end;
};

} // namespace

std::optional<MarksFile> readMarksText(const QByteArray &bytes)
{
    // The reader lives only for this call. The strings in the returned file are copies, so the
    // file does not depend on the bytes afterwards.
    return MarksTextReader(bytes).read();
}

} // namespace vellory
