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
#include <optional>
#include <type_traits>

namespace vellory {

namespace {

bool isJsonSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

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
        if (c >= 0xc2 && c <= 0xdf)
            more = 1, scalar = c & 0x1f;
        else if (c >= 0xe0 && c <= 0xef)
            more = 2, scalar = c & 0x0f;
        else if (c >= 0xf0 && c <= 0xf4)
            more = 3, scalar = c & 0x07;
        else
            return false;
        if (end - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xc0) != 0x80)
                return false;
            scalar = (scalar << 6) | (p[i] & 0x3f);
        }
        const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (scalar < least[more] || scalar > 0x10ffff || (scalar >= 0xd800 && scalar <= 0xdfff))
            return false;
        if ((scalar >= 0xfdd0 && scalar <= 0xfdef) || (scalar & 0xfffe) == 0xfffe)
            return false;
        p += more + 1;
    }
    return true;
}

// The record and value types of a pointer to a record's member.
template <class>
struct MarksMemberOf;
template <class Record, class Value>
struct MarksMemberOf<Value Record::*>
{
    using RecordType = Record;
    using ValueType = Value;
};

template <class>
struct MarksIsOptional : std::false_type
{
};
template <class T>
struct MarksIsOptional<std::optional<T>> : std::true_type
{
};

class MarksTextReader
{
public:
    explicit MarksTextReader(const QByteArray &bytes) : m_p(bytes.constData()), m_end(bytes.constData() + bytes.size()) {}

    std::optional<MarksFile> read()
    {
        MarksFile file;
        QList<QByteArrayView> seen;
        const bool whole = object([&](QByteArrayView key) {
            if (seen.contains(key))
                return false; // a key given twice: the generic parser decides which counts
            seen.append(key);
            if (key == "version") {
                double v = 0;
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
        bool ascii = true;
        while (m_p < m_end && *m_p != '"' && *m_p != '\\') {
            const unsigned char c = static_cast<unsigned char>(*m_p);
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
        const char *piece = start;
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
            if (!flush(m_p) || m_end - m_p < 2)
                return false;
            const char kind = m_p[1];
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
            piece = m_p;
        }
    }

    bool hexUnit(char16_t &unit)
    {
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
        const char *q = m_p;
        if (q < m_end && *q == '-')
            ++q;
        if (q == m_end)
            return false;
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
        if (got.ec != std::errc() || got.ptr != q || !std::isfinite(out))
            return false;
        m_p = q;
        return true;
    }

    // Calls `member` with each key; false from it, or a key seen twice, ends the read.
    template <class Member>
    bool object(Member member)
    {
        if (!take('{'))
            return false;
        if (take('}'))
            return true;
        do {
            QByteArrayView key;
            if (!rawKey(key) || !take(':') || !member(key))
                return false;
        } while (take(','));
        return take('}');
    }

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

    // One member of a record: its key and its reader. A member that is not optional must be
    // there.
    template <class Record>
    struct Field
    {
        const char *key;
        bool (MarksTextReader::*read)(Record &);
        bool required;
    };

    template <auto Member>
    static constexpr auto field(const char *key)
    {
        using Of = MarksMemberOf<decltype(Member)>;
        return Field<typename Of::RecordType>{key, &MarksTextReader::member<Member>,
                                              !MarksIsOptional<typename Of::ValueType>::value};
    }

    template <auto Member>
    bool member(typename MarksMemberOf<decltype(Member)>::RecordType &record)
    {
        return value(record.*Member);
    }

    // The members of one record, each once, from its table; every required one must be seen.
    template <class Record, size_t N>
    bool fields(Record &out, const Field<Record> (&table)[N])
    {
        static_assert(N <= 32);
        unsigned seen = 0;
        const bool read = object([&](QByteArrayView key) {
            for (size_t i = 0; i < N; ++i) {
                if (key != table[i].key)
                    continue;
                if (!(this->*table[i].read)(out) || (seen & (1u << i)))
                    return false;
                seen |= 1u << i;
                return true;
            }
            return false;
        });
        if (!read)
            return false;
        for (size_t i = 0; i < N; ++i)
            if (table[i].required && !(seen & (1u << i)))
                return false;
        return true;
    }

    bool value(double &out) { return number(out); }
    bool value(QString &out) { return text(out); }
    bool value(bool &out)
    {
        if (literal("true"))
            return out = true, true;
        if (literal("false"))
            return out = false, true;
        return false;
    }

    bool value(QUuid &out)
    {
        QByteArrayView raw;
        if (!rawKey(raw) || raw.size() != 36)
            return false;
        for (qsizetype i = 0; i < 36; ++i) {
            const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            if (dash ? raw[i] != '-' : hexDigitValue(raw[i]) < 0)
                return false;
        }
        out = QUuid::fromString(QLatin1StringView(raw.data(), raw.size()));
        return true;
    }

    bool value(QDateTime &out)
    {
        double seconds = 0;
        if (!number(seconds))
            return false;
        out = fromReferenceSeconds(seconds);
        return out.isValid();
    }

    bool value(QList<DemoBlock> &out) { return list(out, &MarksTextReader::block); }
    bool value(SongColour &out)
    {
        QString stored;
        if (!text(stored))
            return false;
        const std::optional<SongColour> colour = songColourFromStoredText(stored);
        if (!colour)
            return false;
        out = *colour;
        return true;
    }
    // An optional member: null leaves it empty, as an absent one.
    template <class T>
    bool value(std::optional<T> &out)
    {
        if (literal("null")) {
            out.reset();
            return true;
        }
        T read{};
        if (!value(read))
            return false;
        out = std::move(read);
        return true;
    }

    bool uuidElement(QUuid &out) { return value(out); }

    bool note(TimeNote &n)
    {
        static constexpr Field<TimeNote> table[] = {
            field<&TimeNote::id>("id"),   field<&TimeNote::start>("start"),   field<&TimeNote::text>("text"),
            field<&TimeNote::end>("end"), field<&TimeNote::colour>("colour"),
        };
        if (!fields(n, table))
            return false;
        n.start = std::max(0.0, n.start);
        if (n.end && *n.end < n.start + 0.1)
            n.end.reset();
        return true;
    }

    bool snippet(Snippet &s)
    {
        static constexpr Field<Snippet> table[] = {
            field<&Snippet::id>("id"),         field<&Snippet::memoID>("memoID"),
            field<&Snippet::start>("start"),   field<&Snippet::end>("end"),
            field<&Snippet::name>("name"),     field<&Snippet::made>("made"),
            field<&Snippet::colour>("colour"), field<&Snippet::note>("note"),
            field<&Snippet::part>("part"),     field<&Snippet::shelf>("shelf"),
            field<&Snippet::byBuilder>("byBuilder"),
        };
        if (!fields(s, table))
            return false;
        s.start = std::max(0.0, s.start);
        return s.end > s.start; // one that ends before it starts is a drop: the generic path says so
    }

    bool chapter(Chapter &c)
    {
        static constexpr Field<Chapter> table[] = {
            field<&Chapter::start>("start"),
            field<&Chapter::label>("label"),
            field<&Chapter::soft>("soft"),
        };
        if (!fields(c, table))
            return false;
        c.start = std::max(0.0, c.start);
        return true;
    }

    bool block(DemoBlock &b)
    {
        static constexpr Field<DemoBlock> table[] = {
            field<&DemoBlock::id>("id"),     field<&DemoBlock::memoID>("memoID"), field<&DemoBlock::start>("start"),
            field<&DemoBlock::end>("end"),   field<&DemoBlock::part>("part"),     field<&DemoBlock::snippetID>("snippetID"),
        };
        if (!fields(b, table))
            return false;
        b.start = std::max(0.0, b.start);
        return b.end > b.start;
    }

    bool demo(Demo &d)
    {
        static constexpr Field<Demo> table[] = {
            field<&Demo::id>("id"),         field<&Demo::songID>("songID"), field<&Demo::name>("name"),
            field<&Demo::blocks>("blocks"), field<&Demo::made>("made"),
        };
        return fields(d, table) && !d.blocks.isEmpty(); // a demo left with no block is a drop
    }

    const char *m_p;
    const char *m_end;
};

} // namespace

std::optional<MarksFile> readMarksText(const QByteArray &bytes)
{
    return MarksTextReader(bytes).read();
}

} // namespace vellory
