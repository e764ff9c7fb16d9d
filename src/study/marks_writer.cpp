// The marks file written straight as text: the generic path builds a JSON tree of every
// record first, which is several times slower on a large file. The bytes are the same as
// the generic pretty, key-sorted document (a test holds them to it).
#include "study/marks_file.h"

#include "platform/clock.h"

#include <charconv>
#include <cmath>
#include <string>

namespace vellory {

namespace {

// Grows in place with inline appends; the file's text is built here and handed over once.
class MarksTextBuffer
{
public:
    MarksTextBuffer &append(char c)
    {
        m_text.push_back(c);
        return *this;
    }
    MarksTextBuffer &append(const char *text)
    {
        m_text.append(text);
        return *this;
    }
    // Takes an explicit length because the digit and id arrays passed here have no terminating
    // zero.
    MarksTextBuffer &append(const char *text, size_t n)
    {
        m_text.append(text, n);
        return *this;
    }
    MarksTextBuffer &append(qsizetype count, char c)
    {
        m_text.append(size_t(count), c);
        return *this;
    }
    void reserve(size_t n) { m_text.reserve(n); }
    // Copies the text into a QByteArray of exactly its size, so the spare capacity from reserve()
    // does not travel with the result.
    QByteArray take() const { return QByteArray(m_text.data(), qsizetype(m_text.size())); }

private:
    std::string m_text;
};

// Writes single JSON values at the end of `out`. It knows nothing of commas or nesting; Block adds
// those around the values.
class Writer
{
public:
    MarksTextBuffer out;

    void indent(int level) { out.append(4 * level, ' '); }

    // Encodes UTF-16 as quoted UTF-8 in one pass, without an intermediate converted string.
    // Non-ASCII characters are written as their own bytes, not as escapes.
    void text(const QString &s)
    {
        out.append('"');
        const char16_t *p = reinterpret_cast<const char16_t *>(s.constData());
        const char16_t *end = p + s.size();
        while (p != end) {
            const char16_t u = *p++;
            if (u < 0x80) {
                if (u >= 0x20 && u != '"' && u != '\\') {
                    out.append(char(u));
                    continue;
                }
                out.append('\\');
                switch (u) {
                case '"': out.append('"'); break;
                case '\\': out.append('\\'); break;
                case 0x8: out.append('b'); break;
                case 0xc: out.append('f'); break;
                case 0xa: out.append('n'); break;
                case 0xd: out.append('r'); break;
                case 0x9: out.append('t'); break;
                default: out.append("u00").append(hex(u >> 4)).append(hex(u & 0xf));
                }
            } else if (u < 0x800) {
                // Two bytes hold up to 0x7ff: U+00E9 becomes C3 A9.
                out.append(char(0xc0 | (u >> 6))).append(char(0x80 | (u & 0x3f)));
            } else if (QChar::isHighSurrogate(u) && p != end && QChar::isLowSurrogate(*p)) {
                // Both halves must be present before they are joined, and the p++ here consumes
                // the low one so that the loop does not meet it again. D83D DE00 is U+1F600 and
                // becomes F0 9F 98 80.
                const char32_t c = QChar::surrogateToUcs4(u, *p++);
                out.append(char(0xf0 | (c >> 18))).append(char(0x80 | ((c >> 12) & 0x3f)));
                out.append(char(0x80 | ((c >> 6) & 0x3f))).append(char(0x80 | (c & 0x3f)));
            } else if (QChar::isSurrogate(u)) {
                out.append("\\u").append(hex(u >> 12)).append(hex((u >> 8) & 0xf)).append(hex((u >> 4) & 0xf)).append(hex(u & 0xf));
            } else {
                out.append(char(0xe0 | (u >> 12))).append(char(0x80 | ((u >> 6) & 0x3f))).append(char(0x80 | (u & 0x3f)));
            }
        }
        out.append('"');
    }

    // Whole numbers as integers, others in the shortest form that reads back the same.
    bool number(double d)
    {
        // JSON has no NaN or infinity. Nothing is written then, which leaves a key without a
        // value, so the caller has to discard the text when this returns false.
        if (!std::isfinite(d))
            return false;
        char digits[40];
        // Up to 2^53 a whole number is written as an integer; beyond, the generic document
        // writes the double's shortest digits (padded with zeros or with an exponent).
        if (d == std::floor(d) && std::fabs(d) <= 9007199254740992.0) {
            // The bound above also keeps this cast within the range of qint64. 3.0 is written as
            // 3, and -0.0 as 0.
            integer(qint64(d));
        } else if (const double size = std::fabs(d); size >= 0.01 && size < 1e15) {
            // Here the shortest form is plain decimal digits, the same as the generic
            // document writes, made without going through a locale.
            const std::to_chars_result made = std::to_chars(digits, digits + sizeof digits, d, std::chars_format::fixed);
            out.append(digits, size_t(made.ptr - digits));
        } else {
            const QByteArray shortest = QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
            out.append(shortest.constData(), size_t(shortest.size()));
        }
        return true;
    }

    void integer(qint64 n)
    {
        // The longest value, the lowest qint64, takes 20 characters, so the conversion cannot run
        // out of room.
        char digits[24];
        const std::to_chars_result made = std::to_chars(digits, digits + sizeof digits, n);
        out.append(digits, size_t(made.ptr - digits));
    }

    // Upper-case, without braces, straight from the id's bytes.
    void uuid(const QUuid &id)
    {
        // toRfc4122 gives the 16 bytes in the order the text form shows them, so they can be
        // written from first to last.
        const QByteArray bytes = id.toRfc4122();
        // Exactly full at the end: 32 hex digits, 4 dashes and 2 quotes. There is no room for a
        // terminator, hence the append with a length.
        char text[38];
        size_t at = 0;
        text[at++] = '"';
        for (int i = 0; i < 16; ++i) {
            // Dashes before bytes 4, 6, 8 and 10 make the usual groups of 8, 4, 4, 4 and 12
            // digits.
            if (i == 4 || i == 6 || i == 8 || i == 10)
                text[at++] = '-';
            const unsigned char b = static_cast<unsigned char>(bytes[i]);
            text[at++] = upperHex(b >> 4);
            text[at++] = upperHex(b & 0xf);
        }
        text[at++] = '"';
        out.append(text, at);
    }

private:
    static char hex(unsigned d) { return char(d < 10 ? '0' + d : 'a' + d - 10); }
    static char upperHex(unsigned d) { return char(d < 10 ? '0' + d : 'A' + d - 10); }
};

// One object or array at a level: "{", members each on a line, "}" at the level's indent.
class Block
{
public:
    // The opening bracket goes out at once, right after whatever key the caller has just written.
    // There is no closing destructor: end() has to be called once, after the last member.
    Block(Writer &w, int level, char open, char close) : m_w(w), m_level(level), m_close(close)
    {
        m_w.out.append(open).append('\n');
    }
    // For fixed names in the code, which are written without escaping. Names that come from data
    // take the QString overload, which escapes them. After either one the caller writes exactly
    // one value before the next key.
    void key(const char *name)
    {
        next();
        m_w.out.append('"').append(name).append("\": ");
    }
    void key(const QString &name)
    {
        next();
        m_w.text(name);
        m_w.out.append(": ");
    }
    void element() { next(); }
    void end()
    {
        // An empty block has its line break from the opening already, so it comes out as the
        // opening bracket, a new line and the indented closing bracket.
        if (!m_first)
            m_w.out.append('\n');
        m_w.indent(m_level);
        m_w.out.append(m_close);
    }
    int inner() const { return m_level + 1; }

private:
    // The separator is written before a member rather than after it, so no comma trails the last
    // one and the caller need not know which is last.
    void next()
    {
        if (!m_first)
            m_w.out.append(",\n");
        m_first = false;
        m_w.indent(m_level + 1);
    }
    Writer &m_w;
    int m_level;
    char m_close;
    bool m_first = true;
};

// Puts the records together from Writer values and Block layout. Each record method writes its
// keys in alphabetical order by hand, since nothing sorts them later; a new field has to go in at
// its sorted place. Optional fields without a value are left out, not written as null.
struct Encoder
{
    Writer w;
    bool ok = true;

    // One failed number keeps `ok` false for the rest of the run. w.number comes first in the
    // expression, so later numbers are still written after a failure, and the result is judged
    // once at the end.
    void number(double d) { ok = w.number(d) && ok; }
    void date(const QDateTime &d) { number(toReferenceSeconds(d)); }

    void note(const TimeNote &n, int level)
    {
        Block b(w, level, '{', '}');
        if (n.colour)
            b.key("colour"), w.text(storedText(*n.colour));
        if (n.end)
            b.key("end"), number(*n.end);
        b.key("id"), w.uuid(n.id);
        b.key("start"), number(n.start);
        b.key("text"), w.text(n.text);
        b.end();
    }

    void snippet(const Snippet &s, int level)
    {
        Block b(w, level, '{', '}');
        // Three states survive: absent writes no key, while a present false is written as false.
        if (s.byBuilder)
            b.key("byBuilder"), w.out.append(*s.byBuilder ? "true" : "false");
        if (s.colour)
            b.key("colour"), w.text(storedText(*s.colour));
        b.key("end"), number(s.end);
        b.key("id"), w.uuid(s.id);
        b.key("made"), date(s.made);
        b.key("memoID"), w.text(s.memoID);
        b.key("name"), w.text(s.name);
        if (s.note)
            b.key("note"), w.text(*s.note);
        if (s.part)
            b.key("part"), w.text(*s.part);
        if (s.shelf)
            b.key("shelf"), w.text(*s.shelf);
        b.key("start"), number(s.start);
        b.end();
    }

    void chapter(const Chapter &c, int level)
    {
        Block b(w, level, '{', '}');
        b.key("label"), w.text(c.label);
        if (c.soft)
            b.key("soft"), w.out.append(*c.soft ? "true" : "false");
        b.key("start"), number(c.start);
        b.end();
    }

    void block(const DemoBlock &d, int level)
    {
        Block b(w, level, '{', '}');
        b.key("end"), number(d.end);
        b.key("id"), w.uuid(d.id);
        b.key("memoID"), w.text(d.memoID);
        b.key("part"), w.text(d.part);
        if (d.snippetID)
            b.key("snippetID"), w.uuid(*d.snippetID);
        b.key("start"), number(d.start);
        b.end();
    }

    void demo(const Demo &d, int level)
    {
        Block b(w, level, '{', '}');
        b.key("blocks"), list(d.blocks, b.inner(), &Encoder::block);
        b.key("id"), w.uuid(d.id);
        b.key("made"), date(d.made);
        b.key("name"), w.text(d.name);
        b.key("songID"), w.text(d.songID);
        b.end();
    }

    // The unused level gives this the same signature as the record methods, so list() and map()
    // can take it for the plain ids under "order".
    void id(const QUuid &i, int) { w.uuid(i); }

    template <class T>
    void list(const QList<T> &items, int level, void (Encoder::*each)(const T &, int))
    {
        Block b(w, level, '[', ']');
        for (const T &item : items)
            b.element(), (this->*each)(item, b.inner());
        b.end();
    }

    template <class T>
    void map(const QMap<QString, QList<T>> &entries, int level, void (Encoder::*each)(const T &, int))
    {
        Block b(w, level, '{', '}');
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            b.key(it.key()), list(it.value(), b.inner(), each);
        b.end();
    }
};

} // namespace

std::optional<QByteArray> writeMarksText(const MarksFile &file)
{
    if (!file.otherKeys.isEmpty())
        return std::nullopt; // keys of a later version: the generic path writes them as they came
    Encoder e;
    // One mebibyte up front spares the buffer its repeated early regrowth; a larger file still
    // grows it as needed.
    e.w.out.reserve(size_t(1) << 20);
    Block top(e.w, 0, '{', '}');
    top.key("chapters"), e.map(file.chapters, 1, &Encoder::chapter);
    top.key("demos"), e.list(file.demos, 1, &Encoder::demo);
    top.key("notes"), e.map(file.notes, 1, &Encoder::note);
    top.key("order"), e.map(file.order, 1, &Encoder::id);
    top.key("snippets"), e.list(file.snippets, 1, &Encoder::snippet);
    top.key("version"), e.w.integer(file.version);
    top.end();
    e.w.out.append('\n');
    // Some number was NaN or infinite, so the text built so far is not valid JSON and is dropped
    // whole.
    if (!e.ok)
        return std::nullopt;
    return e.w.out.take();
}

} // namespace vellory
