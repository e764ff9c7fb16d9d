#pragma once
// Typed mapping between records and JSON, shared by every state file.
//
// A record lists its members once, in a static jsonMembers():
//
//     struct Song {
//         QUuid id;
//         QString name;
//         QStringList memoIDs;
//         std::optional<bool> keepEmpty;
//         static auto jsonMembers() {
//             return std::tuple(json::member("id", &Song::id), json::member("name", &Song::name),
//                               json::member("memoIDs", &Song::memoIDs),
//                               json::member("keepEmpty", &Song::keepEmpty));
//         }
//     };
//
// The member's type decides the rule: a std::optional member is left out when absent and
// read as absent when missing (or null); every other member is required, and a missing one
// makes the whole value undecodable. json::memberOr(name, field, fallback) is for the few
// members that older files lack: read as `fallback` when missing, always written.
// Members a record does not list are ignored on reading.
//
// Built-in mappings: QString, bool, integers (whole numbers only, range-checked), double and
// float (finite only), QUuid (upper-case 8-4-4-4-12 text), QByteArray (Base64 text),
// QDateTime (seconds since 2001-01-01 00:00:00 UTC), std::optional, QList/std::vector
// (arrays), QSet (arrays in ascending order), QMap/QHash/std::map keyed by QString or QUuid
// (objects). Anything else (an enum stored as text, say) specialises JsonCodec<T> with
// write() and read() as below.
#include "platform/result.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace vellory {

// Why a value did not map, and where it sits: `songs."4F…".vibe: missing member`.
class JsonError
{
public:
    void set(QString what)
    {
        m_what = std::move(what);
        m_path.clear();
    }
    // Called while unwinding, innermost step first.
    void within(const QString &step) { m_path.prepend(step); }
    void withinIndex(qsizetype index) { m_path.prepend(QLatin1Char('[') + QString::number(index) + QLatin1Char(']')); }
    QString description() const;

private:
    QString m_what;
    QStringList m_path;
};

// write(value, out, error) and read(in, out, error) give false after setting `error`.
template <class T, class Enable = void>
struct JsonCodec
{
    static_assert(sizeof(T) == 0,
                  "no JSON mapping for this type: give the record a static jsonMembers(), or specialise JsonCodec");
};

template <class T>
bool writeJson(const T &value, QJsonValue &out, JsonError &error)
{
    return JsonCodec<T>::write(value, out, error);
}

template <class T>
bool readJson(const QJsonValue &in, T &out, JsonError &error)
{
    return JsonCodec<T>::read(in, out, error);
}

namespace json {

template <class R, class M>
struct Member
{
    const char *name;
    M R::*field;
};

template <class R, class M>
struct MemberOr
{
    const char *name;
    M R::*field;
    M whenMissing;
};

// A member of a record: required, or optional when the field is a std::optional.
template <class R, class M>
Member<R, M> member(const char *name, M R::*field)
{
    return {name, field};
}

// A member that reads as `whenMissing` when the file lacks it (or holds null); always written.
template <class R, class M>
MemberOr<R, M> memberOr(const char *name, M R::*field, std::type_identity_t<M> whenMissing)
{
    return {name, field, std::move(whenMissing)};
}

template <class T>
struct IsOptional : std::false_type
{
};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type
{
};

bool namesAreUnique(const std::vector<const char *> &names);

} // namespace json

template <class T>
concept JsonRecord = requires { T::jsonMembers(); };

// ---- records ---------------------------------------------------------------------------

template <JsonRecord T>
struct JsonCodec<T>
{
    static constexpr bool isRecord = true; // written member by member in a document

    static const auto &members()
    {
        static const auto list = [] {
            auto tuple = T::jsonMembers();
            std::vector<const char *> names;
            std::apply([&](const auto &...m) { (names.push_back(m.name), ...); }, tuple);
            if (!json::namesAreUnique(names))
                qFatal("a record lists one JSON member name twice");
            return tuple;
        }();
        return list;
    }

    static bool write(const T &value, QJsonValue &out, JsonError &error)
    {
        QJsonObject object;
        const bool ok = std::apply([&](const auto &...m) { return (writeMember(m, value, object, error) && ...); },
                                   members());
        if (ok)
            out = object;
        return ok;
    }

    static bool read(const QJsonValue &in, T &out, JsonError &error)
    {
        if (!in.isObject()) {
            error.set(QStringLiteral("expected an object"));
            return false;
        }
        const QJsonObject object = in.toObject();
        T value{};
        const bool ok = std::apply([&](const auto &...m) { return (readMember(m, object, value, error) && ...); },
                                   members());
        if (ok)
            out = std::move(value);
        return ok;
    }

private:
    template <class M>
    static bool writeMember(const json::Member<T, M> &m, const T &value, QJsonObject &object, JsonError &error)
    {
        const M &field = value.*(m.field);
        QJsonValue json;
        if constexpr (json::IsOptional<M>::value) {
            if (!field)
                return true;
            if (!writeJson(*field, json, error)) {
                error.within(QLatin1String(m.name));
                return false;
            }
        } else if (!writeJson(field, json, error)) {
            error.within(QLatin1String(m.name));
            return false;
        }
        object.insert(QLatin1String(m.name), json);
        return true;
    }

    template <class M>
    static bool writeMember(const json::MemberOr<T, M> &m, const T &value, QJsonObject &object, JsonError &error)
    {
        return writeMember(json::Member<T, M>{m.name, m.field}, value, object, error);
    }

    template <class M>
    static bool readMember(const json::Member<T, M> &m, const QJsonObject &object, T &value, JsonError &error)
    {
        const auto it = object.constFind(QLatin1String(m.name));
        if constexpr (json::IsOptional<M>::value) {
            if (it == object.constEnd() || it->isNull()) {
                value.*(m.field) = std::nullopt;
                return true;
            }
            typename M::value_type inner{};
            if (!readJson(*it, inner, error)) {
                error.within(QLatin1String(m.name));
                return false;
            }
            value.*(m.field) = std::move(inner);
            return true;
        } else {
            if (it == object.constEnd()) {
                error.set(QStringLiteral("missing member"));
                error.within(QLatin1String(m.name));
                return false;
            }
            if (!readJson(*it, value.*(m.field), error)) {
                error.within(QLatin1String(m.name));
                return false;
            }
            return true;
        }
    }

    template <class M>
    static bool readMember(const json::MemberOr<T, M> &m, const QJsonObject &object, T &value, JsonError &error)
    {
        const auto it = object.constFind(QLatin1String(m.name));
        if (it == object.constEnd() || it->isNull()) {
            value.*(m.field) = m.whenMissing;
            return true;
        }
        if (!readJson(*it, value.*(m.field), error)) {
            error.within(QLatin1String(m.name));
            return false;
        }
        return true;
    }
};

// ---- plain values ----------------------------------------------------------------------

template <>
struct JsonCodec<QString>
{
    static bool write(const QString &value, QJsonValue &out, JsonError &) { return out = value, true; }
    static bool read(const QJsonValue &in, QString &out, JsonError &error);
};

template <>
struct JsonCodec<bool>
{
    static bool write(bool value, QJsonValue &out, JsonError &) { return out = value, true; }
    static bool read(const QJsonValue &in, bool &out, JsonError &error);
};

namespace json {
// A whole number within [min, max]; fractions, texts and out-of-range numbers fail.
bool readInteger(const QJsonValue &in, qint64 min, qint64 max, qint64 &out, JsonError &error);
bool writeDouble(double value, QJsonValue &out, JsonError &error);
bool readDouble(const QJsonValue &in, double &out, JsonError &error);
} // namespace json

template <class T>
struct JsonCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
{
    static_assert(sizeof(T) < 8 || std::is_signed_v<T>, "64-bit unsigned numbers do not map to JSON");

    static bool write(T value, QJsonValue &out, JsonError &) { return out = QJsonValue(qint64(value)), true; }
    static bool read(const QJsonValue &in, T &out, JsonError &error)
    {
        qint64 v = 0;
        if (!json::readInteger(in, qint64(std::numeric_limits<T>::min()), qint64(std::numeric_limits<T>::max()), v,
                               error))
            return false;
        out = T(v);
        return true;
    }
};

template <class T>
struct JsonCodec<T, std::enable_if_t<std::is_floating_point_v<T>>>
{
    static bool write(T value, QJsonValue &out, JsonError &error) { return json::writeDouble(double(value), out, error); }
    static bool read(const QJsonValue &in, T &out, JsonError &error)
    {
        double v = 0;
        if (!json::readDouble(in, v, error))
            return false;
        // A number past the member's range would become infinite here and never save again.
        if (std::abs(v) > double(std::numeric_limits<T>::max())) {
            error.set(QStringLiteral("the number %1 is out of range").arg(v));
            return false;
        }
        out = T(v);
        return true;
    }
};

template <>
struct JsonCodec<QUuid>
{
    static bool write(const QUuid &value, QJsonValue &out, JsonError &);
    static bool read(const QJsonValue &in, QUuid &out, JsonError &error);
};

template <>
struct JsonCodec<QByteArray>
{
    static bool write(const QByteArray &value, QJsonValue &out, JsonError &);
    static bool read(const QJsonValue &in, QByteArray &out, JsonError &error);
};

template <>
struct JsonCodec<QDateTime>
{
    static bool write(const QDateTime &value, QJsonValue &out, JsonError &error);
    static bool read(const QJsonValue &in, QDateTime &out, JsonError &error);
};

// Outside a record an absent value is null.
template <class T>
struct JsonCodec<std::optional<T>>
{
    static bool write(const std::optional<T> &value, QJsonValue &out, JsonError &error)
    {
        if (!value) {
            out = QJsonValue(QJsonValue::Null);
            return true;
        }
        return writeJson(*value, out, error);
    }
    static bool read(const QJsonValue &in, std::optional<T> &out, JsonError &error)
    {
        if (in.isNull()) {
            out.reset();
            return true;
        }
        T value{};
        if (!readJson(in, value, error))
            return false;
        out = std::move(value);
        return true;
    }
};

// ---- lists -----------------------------------------------------------------------------

namespace json {

template <class List>
bool writeArray(const List &list, QJsonValue &out, JsonError &error)
{
    QJsonArray array;
    qsizetype index = 0;
    for (const auto &element : list) {
        QJsonValue json;
        if (!writeJson(element, json, error)) {
            error.withinIndex(index);
            return false;
        }
        array.append(json);
        ++index;
    }
    out = array;
    return true;
}

template <class E, class Add>
bool readArray(const QJsonValue &in, JsonError &error, Add add)
{
    if (!in.isArray()) {
        error.set(QStringLiteral("expected an array"));
        return false;
    }
    const QJsonArray array = in.toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        E element{};
        if (!readJson(array.at(i), element, error)) {
            error.withinIndex(i);
            return false;
        }
        add(std::move(element));
    }
    return true;
}

} // namespace json

template <class E>
struct JsonCodec<QList<E>>
{
    static bool write(const QList<E> &value, QJsonValue &out, JsonError &error) { return json::writeArray(value, out, error); }
    static bool read(const QJsonValue &in, QList<E> &out, JsonError &error)
    {
        QList<E> list;
        if (!json::readArray<E>(in, error, [&](E &&e) { list.append(std::move(e)); }))
            return false;
        out = std::move(list);
        return true;
    }
};

template <class E>
struct JsonCodec<std::vector<E>>
{
    static bool write(const std::vector<E> &value, QJsonValue &out, JsonError &error) { return json::writeArray(value, out, error); }
    static bool read(const QJsonValue &in, std::vector<E> &out, JsonError &error)
    {
        std::vector<E> list;
        if (!json::readArray<E>(in, error, [&](E &&e) { list.push_back(std::move(e)); }))
            return false;
        out = std::move(list);
        return true;
    }
};

// Written in ascending order, so an unchanged set writes the same bytes.
template <class E>
struct JsonCodec<QSet<E>>
{
    static bool write(const QSet<E> &value, QJsonValue &out, JsonError &error)
    {
        QList<E> sorted(value.cbegin(), value.cend());
        std::sort(sorted.begin(), sorted.end());
        return json::writeArray(sorted, out, error);
    }
    static bool read(const QJsonValue &in, QSet<E> &out, JsonError &error)
    {
        QSet<E> set;
        if (!json::readArray<E>(in, error, [&](E &&e) { set.insert(std::move(e)); }))
            return false;
        out = std::move(set);
        return true;
    }
};

// ---- maps keyed by text ----------------------------------------------------------------

namespace json {

template <class K>
struct Key;

template <>
struct Key<QString>
{
    static QString write(const QString &key) { return key; }
    static bool read(const QString &text, QString &key, JsonError &) { return key = text, true; }
};

template <>
struct Key<QUuid>
{
    static QString write(const QUuid &key);
    static bool read(const QString &text, QUuid &key, JsonError &error);
};

QString quotedKey(const QString &key);

template <class K, class Map>
bool writeObject(const Map &map, QJsonValue &out, JsonError &error)
{
    // Keys go in ascending order so each insert lands at the end: a large map stays linear.
    std::vector<std::pair<QString, const typename Map::mapped_type *>> entries;
    entries.reserve(size_t(map.size()));
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if constexpr (requires { it.key(); })
            entries.emplace_back(Key<K>::write(it.key()), &it.value());
        else
            entries.emplace_back(Key<K>::write(it->first), &it->second);
    }
    std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QJsonObject object;
    for (const auto &[key, value] : entries) {
        QJsonValue json;
        if (!writeJson(*value, json, error)) {
            error.within(quotedKey(key));
            return false;
        }
        object.insert(key, json);
    }
    out = object;
    return true;
}

template <class K, class V, class Add>
bool readObject(const QJsonValue &in, JsonError &error, Add add)
{
    if (!in.isObject()) {
        error.set(QStringLiteral("expected an object"));
        return false;
    }
    const QJsonObject object = in.toObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        K key{};
        V value{};
        if (!Key<K>::read(it.key(), key, error) || !readJson(it.value(), value, error)) {
            error.within(quotedKey(it.key()));
            return false;
        }
        add(std::move(key), std::move(value));
    }
    return true;
}

} // namespace json

template <class K, class V>
struct JsonCodec<QMap<K, V>>
{
    using StreamedKey = K; // written entry by entry in a document
    static bool write(const QMap<K, V> &value, QJsonValue &out, JsonError &error) { return json::writeObject<K>(value, out, error); }
    static bool read(const QJsonValue &in, QMap<K, V> &out, JsonError &error)
    {
        QMap<K, V> map;
        if (!json::readObject<K, V>(in, error, [&](K &&k, V &&v) { map.insert(std::move(k), std::move(v)); }))
            return false;
        out = std::move(map);
        return true;
    }
};

template <class K, class V>
struct JsonCodec<QHash<K, V>>
{
    using StreamedKey = K; // written entry by entry in a document
    static bool write(const QHash<K, V> &value, QJsonValue &out, JsonError &error) { return json::writeObject<K>(value, out, error); }
    static bool read(const QJsonValue &in, QHash<K, V> &out, JsonError &error)
    {
        QHash<K, V> map;
        if (!json::readObject<K, V>(in, error, [&](K &&k, V &&v) { map.insert(std::move(k), std::move(v)); }))
            return false;
        out = std::move(map);
        return true;
    }
};

template <class K, class V>
struct JsonCodec<std::map<K, V>>
{
    using StreamedKey = K; // written entry by entry in a document
    static bool write(const std::map<K, V> &value, QJsonValue &out, JsonError &error) { return json::writeObject<K>(value, out, error); }
    static bool read(const QJsonValue &in, std::map<K, V> &out, JsonError &error)
    {
        std::map<K, V> map;
        if (!json::readObject<K, V>(in, error, [&](K &&k, V &&v) { map.insert_or_assign(std::move(k), std::move(v)); }))
            return false;
        out = std::move(map);
        return true;
    }
};

// ---- whole values and documents --------------------------------------------------------

template <class T>
Result<QJsonValue> toJson(const T &value)
{
    QJsonValue json;
    JsonError error;
    if (!writeJson(value, json, error))
        return Result<QJsonValue>::fail(error.description());
    return json;
}

template <class T>
Result<T> fromJson(const QJsonValue &json)
{
    T value{};
    JsonError error;
    if (!readJson(json, value, error))
        return Result<T>::fail(ErrorKind::undecodable, error.description());
    return value;
}

namespace json {
// UTF-8, indented, members of every object in ascending key order.
Result<QByteArray> prettyDocument(const QJsonValue &top);
// The top-level object or array of a document; fails on anything that is not JSON.
Result<QJsonValue> parseDocument(const QByteArray &bytes);
} // namespace json

// ---- documents written piece by piece -------------------------------------------------
// A document's records and maps are written member by member and entry by entry, each small
// value through its JSON value, in the same bytes as the whole document's text: a large map
// never stands whole as JSON values beside its text.

namespace json {

// `"key": value` as an indented document writes it among the members at `depth` (1: the top
// object's), without a comma or line end after it.
void appendMember(QByteArray &out, const QString &key, const QJsonValue &value, int depth);
// `"key": {` and its line end, of an object member at `depth`; and its closing brace.
void openMember(QByteArray &out, const QString &key, int depth);
void closeMember(QByteArray &out, int depth);
// Whether keys sorted as text are in the order a JSON object keeps them (false only past the
// Basic Multilingual Plane, where the two orders may part).
bool inObjectOrder(const QString &key);

template <class T>
concept WrittenByMembers = requires { JsonCodec<T>::isRecord; } || requires { typename JsonCodec<T>::StreamedKey; };

template <class T>
bool writeMemberText(QByteArray &out, const QString &key, const T &value, int depth);

// Writes the pieces (name, writer) in key order: each followed by ",\n", the last by "\n".
template <class Piece>
bool writePieces(QByteArray &out, std::vector<Piece> &pieces)
{
    std::sort(pieces.begin(), pieces.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!inObjectOrder(pieces[i].first) || !pieces[i].second(pieces[i].first))
            return false;
        out += i + 1 < pieces.size() ? ",\n" : "\n";
    }
    return true;
}

// The members of a record or the entries of a map, at `depth`; false on any failure (the
// whole document's writing then tells it).
template <class T>
bool writeContentText(QByteArray &out, const T &value, int depth)
{
    if constexpr (requires { JsonCodec<T>::isRecord; }) {
        std::vector<std::pair<QString, std::function<bool(const QString &)>>> pieces;
        const auto add = [&](const char *name, const auto &field) {
            using M = std::decay_t<decltype(field)>;
            if constexpr (IsOptional<M>::value) {
                if (!field)
                    return;
                pieces.emplace_back(QLatin1String(name), [&out, &field, depth](const QString &key) {
                    return writeMemberText(out, key, *field, depth);
                });
            } else {
                pieces.emplace_back(QLatin1String(name), [&out, &field, depth](const QString &key) {
                    return writeMemberText(out, key, field, depth);
                });
            }
        };
        std::apply([&](const auto &...m) { (add(m.name, value.*(m.field)), ...); }, JsonCodec<T>::members());
        return writePieces(out, pieces);
    } else {
        using K = typename JsonCodec<T>::StreamedKey;
        using V = typename T::mapped_type;
        std::vector<std::pair<QString, std::function<bool(const QString &)>>> pieces;
        pieces.reserve(size_t(value.size()));
        for (auto it = value.cbegin(); it != value.cend(); ++it) {
            const V *entry = nullptr;
            QString key;
            if constexpr (requires { it.key(); }) {
                key = Key<K>::write(it.key());
                entry = &it.value();
            } else {
                key = Key<K>::write(it->first);
                entry = &it->second;
            }
            pieces.emplace_back(std::move(key), [&out, entry, depth](const QString &name) {
                return writeMemberText(out, name, *entry, depth);
            });
        }
        return writePieces(out, pieces);
    }
}

template <class T>
bool writeMemberText(QByteArray &out, const QString &key, const T &value, int depth)
{
    if constexpr (WrittenByMembers<T>) {
        openMember(out, key, depth);
        if (!writeContentText(out, value, depth + 1))
            return false;
        closeMember(out, depth);
        return true;
    } else if constexpr (IsOptional<T>::value) {
        // Outside a record an absent value is null.
        if (!value) {
            appendMember(out, key, QJsonValue(QJsonValue::Null), depth);
            return true;
        }
        return writeMemberText(out, key, *value, depth);
    } else {
        QJsonValue json;
        JsonError error;
        if (!writeJson(value, json, error))
            return false;
        appendMember(out, key, json, depth);
        return true;
    }
}

} // namespace json

// The bytes of a state file holding `value`.
template <class T>
Result<QByteArray> encodeStateJson(const T &value)
{
    if constexpr (json::WrittenByMembers<T>) {
        QByteArray text("{\n");
        if (json::writeContentText(text, value, 1)) {
            text += "}\n";
            return text;
        }
        // A value that cannot be written: the whole document's writing tells why.
    }
    auto json = toJson(value);
    if (!json)
        return Result<QByteArray>(json.failure());
    return json::prettyDocument(*json);
}

// The value a state file's bytes hold, strictly by the record's mapping.
template <class T>
Result<T> decodeStateJson(const QByteArray &bytes)
{
    auto json = json::parseDocument(bytes);
    if (!json)
        return Result<T>(json.failure());
    return fromJson<T>(*json);
}

} // namespace vellory
