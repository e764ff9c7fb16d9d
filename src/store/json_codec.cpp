/*
 * Holds the non-template half of the JSON mapping: the codecs of plain values, number checks, and
 * the text pieces from which documents are built. Readers test the JSON type first, then convert,
 * and assign their output only once everything has passed; a failure sets the error and returns
 * false, and callers add path steps as they unwind. The append, open and close helpers must yield
 * the same bytes as prettyDocument, since a document may be written either way.
 */
#include "store/json_codec.h"

#include "platform/clock.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <cctype>
#include <set>

namespace vellory {

QString JsonError::description() const
{
    // No step was added when the top value itself failed, so the message stands without a leading
    // colon.
    if (m_path.isEmpty())
        return m_what;
    QString where;
    for (const QString &step : m_path) {
        // Index steps attach without a dot: the steps songs, [3], name give "songs[3].name: "
        // before the message.
        if (!where.isEmpty() && !step.startsWith(QLatin1Char('[')))
            where += QLatin1Char('.');
        where += step;
    }
    return where + QStringLiteral(": ") + m_what;
}

namespace {

QString kindOf(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("a boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a text");
    case QJsonValue::Array: return QStringLiteral("an array");
    case QJsonValue::Object: return QStringLiteral("an object");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("nothing");
}

// Returns false in every case, so a reader can return it directly. It goes through set(), which
// clears the path, so it has to run before any within().
bool mismatch(const QJsonValue &in, const char *expected, JsonError &error)
{
    error.set(QStringLiteral("expected %1, found %2").arg(QLatin1String(expected), kindOf(in)));
    return false;
}

QString uuidText(const QUuid &uuid) { return uuid.toString(QUuid::WithoutBraces).toUpper(); }

// Only the canonical 8-4-4-4-12 form, in either case.
bool parseUuid(const QString &text, QUuid &out)
{
    // Turns away the braced and undashed spellings before the per-character test.
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != QLatin1Char('-') : !std::isxdigit(c.toLatin1()) || c.unicode() > 0x7f)
            return false;
    }
    // The text of the null UUID also gets here and counts as a success, so isNull() on the result
    // could not serve as the failure test.
    out = QUuid::fromString(text);
    return true;
}

} // namespace

bool JsonCodec<QString>::read(const QJsonValue &in, QString &out, JsonError &error)
{
    // Without this test toString() would turn a number or null into an empty text and the mistake
    // would pass unnoticed.
    if (!in.isString())
        return mismatch(in, "a text", error);
    out = in.toString();
    return true;
}

bool JsonCodec<bool>::read(const QJsonValue &in, bool &out, JsonError &error)
{
    if (!in.isBool())
        return mismatch(in, "a boolean", error);
    out = in.toBool();
    return true;
}

bool JsonCodec<QUuid>::write(const QUuid &value, QJsonValue &out, JsonError &)
{
    out = uuidText(value);
    return true;
}

bool JsonCodec<QUuid>::read(const QJsonValue &in, QUuid &out, JsonError &error)
{
    if (!in.isString())
        return mismatch(in, "a UUID text", error);
    if (!parseUuid(in.toString(), out)) {
        // A well-formed UUID has 36 characters, so 40 shows a near miss whole while keeping a long
        // text out of the message.
        error.set(QStringLiteral("not a UUID: \"%1\"").arg(in.toString().left(40)));
        return false;
    }
    return true;
}

bool JsonCodec<QByteArray>::write(const QByteArray &value, QJsonValue &out, JsonError &)
{
    out = QString::fromLatin1(value.toBase64());
    return true;
}

bool JsonCodec<QByteArray>::read(const QJsonValue &in, QByteArray &out, JsonError &error)
{
    if (!in.isString())
        return mismatch(in, "a Base64 text", error);
    // By default the decoder skips characters outside the alphabet and returns wrong bytes; this
    // option makes them a failure. An empty text decodes to an empty array.
    auto decoded = QByteArray::fromBase64Encoding(in.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        error.set(QStringLiteral("not Base64 text"));
        return false;
    }
    out = std::move(*decoded);
    return true;
}

bool JsonCodec<QDateTime>::write(const QDateTime &value, QJsonValue &out, JsonError &error)
{
    if (!value.isValid()) {
        error.set(QStringLiteral("the date is not valid"));
        return false;
    }
    return json::writeDouble(toReferenceSeconds(value), out, error);
}

bool JsonCodec<QDateTime>::read(const QJsonValue &in, QDateTime &out, JsonError &error)
{
    double seconds = 0;
    if (!json::readDouble(in, seconds, error))
        return false;
    const QDateTime date = fromReferenceSeconds(seconds);
    // A finite number can still lie beyond what a date can hold.
    if (!date.isValid()) {
        error.set(QStringLiteral("the date is out of range"));
        return false;
    }
    out = date;
    return true;
}

namespace json {

bool namesAreUnique(const std::vector<const char *> &names)
{
    // Holds std::string so that names compare by content; a set of const char pointers would
    // compare addresses.
    std::set<std::string> seen;
    for (const char *name : names)
        if (!seen.insert(name).second)
            return false;
    return true;
}

bool readInteger(const QJsonValue &in, qint64 min, qint64 max, qint64 &out, JsonError &error)
{
    if (!in.isDouble())
        return mismatch(in, "a whole number", error);
    // toInteger gives its fallback for fractions and out-of-range values; two fallbacks tell.
    const qint64 a = in.toInteger(0), b = in.toInteger(1);
    // 2.5 gives 0 and 1 and is refused, while a stored 0 gives 0 twice and passes; a single call
    // could not tell these apart.
    if (a != b) {
        error.set(QStringLiteral("expected a whole number, found %1").arg(in.toDouble()));
        return false;
    }
    // The caller narrows the result to its own type, so 300 read for an 8-bit unsigned member has
    // to stop here.
    if (a < min || a > max) {
        error.set(QStringLiteral("the number %1 is out of range").arg(a));
        return false;
    }
    out = a;
    return true;
}

bool writeDouble(double value, QJsonValue &out, JsonError &error)
{
    // JSON has no form for infinity or NaN; Qt would write null, which readDouble then refuses.
    if (!std::isfinite(value)) {
        error.set(QStringLiteral("the number is not finite"));
        return false;
    }
    out = value;
    return true;
}

bool readDouble(const QJsonValue &in, double &out, JsonError &error)
{
    if (!in.isDouble())
        return mismatch(in, "a number", error);
    out = in.toDouble();
    return true;
}

QString Key<QUuid>::write(const QUuid &key) { return uuidText(key); }

bool Key<QUuid>::read(const QString &text, QUuid &key, JsonError &error)
{
    // Either case is accepted, so two keys differing only in case become one UUID, and the map
    // readers keep the later entry.
    if (!parseUuid(text, key)) {
        error.set(QStringLiteral("the key is not a UUID"));
        return false;
    }
    return true;
}

// The quotes set a map key apart from member names in an error path, even when the key contains
// dots.
QString quotedKey(const QString &key) { return QLatin1Char('"') + key + QLatin1Char('"'); }

Result<QByteArray> prettyDocument(const QJsonValue &top)
{
    // QJsonObject keeps its members sorted by key, so the document comes out sorted.
    if (top.isObject())
        return QJsonDocument(top.toObject()).toJson(QJsonDocument::Indented);
    if (top.isArray())
        return QJsonDocument(top.toArray()).toJson(QJsonDocument::Indented);
    return Result<QByteArray>::fail(QStringLiteral("a state file holds an object or an array"));
}

namespace {

// Four spaces a level, as the indented document has them.
void indent(QByteArray &out, int depth) { out.append(qsizetype(4 * depth), ' '); }

} // namespace

void appendMember(QByteArray &out, const QString &key, const QJsonValue &value, int depth)
{
    // The one-member document "{\n    \"key\": value\n}\n": its member line(s), moved to `depth`.
    QJsonObject one;
    one.insert(key, value);
    const QByteArray text = QJsonDocument(one).toJson(QJsonDocument::Indented);
    // Drops the leading "{\n" (2 bytes) and the trailing "\n}\n" (3), 5 in all. For key a and
    // value 1 the text has 15 bytes and the middle 10 remain. The view points into text, which
    // must outlive it.
    const QByteArrayView member = QByteArrayView(text).sliced(2, text.size() - 5);
    if (depth <= 1) {
        out += member;
        return;
    }
    // Strings never hold a raw line end: every line of the member moves alike.
    qsizetype from = 0;
    while (from < member.size()) {
        qsizetype end = member.indexOf('\n', from);
        end = end < 0 ? member.size() : end + 1;
        // The member already carries one level of indentation, so only the rest is added: 8 spaces
        // at depth 3.
        indent(out, depth - 1);
        out += member.sliced(from, end - from);
        from = end;
    }
}

void openMember(QByteArray &out, const QString &key, int depth)
{
    // The key as the document escapes it: from a one-member compact document {"key":0}.
    QJsonObject one;
    one.insert(key, 0);
    const QByteArray text = QJsonDocument(one).toJson(QJsonDocument::Compact);
    indent(out, depth);
    // Skips the opening brace and drops the final ":0}", 4 bytes together: {"a":0} has 7 bytes,
    // leaving the 3 of "a" with its quotes.
    out += QByteArrayView(text).sliced(1, text.size() - 4);
    out += ": {\n";
}

void closeMember(QByteArray &out, int depth)
{
    // Leaves out the line end because writePieces adds ",\n" or "\n" depending on whether another
    // member follows.
    indent(out, depth);
    out += '}';
}

bool inObjectOrder(const QString &key)
{
    // UTF-16 units and code points sort differently here: U+1F600 begins with unit D83D, below
    // U+FF01, yet its code point is higher. A false result makes writePieces give up, and
    // encodeStateJson then writes the document whole.
    return std::none_of(key.cbegin(), key.cend(), [](QChar c) { return c.isSurrogate(); });
}

Result<QJsonValue> parseDocument(const QByteArray &bytes)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return Result<QJsonValue>::fail(ErrorKind::undecodable,
            QStringLiteral("not JSON: %1 at offset %2").arg(parseError.errorString()).arg(parseError.offset));
    if (document.isObject())
        return QJsonValue(document.object());
    if (document.isArray())
        return QJsonValue(document.array());
    return Result<QJsonValue>::fail(ErrorKind::undecodable, QStringLiteral("not JSON: no object or array"));
}

} // namespace json

} // namespace vellory
