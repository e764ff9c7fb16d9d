// The marks file written straight as text: the generic path builds a JSON tree of every
// record first, which is several times slower on a large file. The bytes are the same as
// the generic pretty, key-sorted document (a test holds them to it).
#include "study/marks_file.h"

#include "platform/clock.h"

#include <cmath>

namespace vellory {

namespace {

class Writer
{
public:
    QByteArray out;

    void indent(int level) { out.append(4 * level, ' '); }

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
                out.append(char(0xc0 | (u >> 6))).append(char(0x80 | (u & 0x3f)));
            } else if (QChar::isHighSurrogate(u) && p != end && QChar::isLowSurrogate(*p)) {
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
        if (!std::isfinite(d))
            return false;
        if (d == std::floor(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            out.append(QByteArray::number(qint64(d)));
        else
            out.append(QByteArray::number(d, 'g', QLocale::FloatingPointShortest));
        return true;
    }

    void uuid(const QUuid &id) { text(id.toString(QUuid::WithoutBraces).toUpper()); }

private:
    static char hex(unsigned d) { return char(d < 10 ? '0' + d : 'a' + d - 10); }
};

// One object or array at a level: "{", members each on a line, "}" at the level's indent.
class Block
{
public:
    Block(Writer &w, int level, char open, char close) : m_w(w), m_level(level), m_close(close)
    {
        m_w.out.append(open).append('\n');
    }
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
        if (!m_first)
            m_w.out.append('\n');
        m_w.indent(m_level);
        m_w.out.append(m_close);
    }
    int inner() const { return m_level + 1; }

private:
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

struct Encoder
{
    Writer w;
    bool ok = true;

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
    e.w.out.reserve(1 << 20);
    Block top(e.w, 0, '{', '}');
    top.key("chapters"), e.map(file.chapters, 1, &Encoder::chapter);
    top.key("demos"), e.list(file.demos, 1, &Encoder::demo);
    top.key("notes"), e.map(file.notes, 1, &Encoder::note);
    top.key("order"), e.map(file.order, 1, &Encoder::id);
    top.key("snippets"), e.list(file.snippets, 1, &Encoder::snippet);
    top.key("version"), e.w.out.append(QByteArray::number(file.version));
    top.end();
    e.w.out.append('\n');
    if (!e.ok)
        return std::nullopt;
    return std::move(e.w.out);
}

} // namespace vellory
