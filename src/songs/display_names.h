#pragma once
// The display names of memos (names.json: memo id -> name) and the ids whose name the user
// typed by hand (handnames.json). Holds and saves the values; the songs model decides when
// they change and tells observers.
#include <QHash>
#include <QSet>
#include <QString>

namespace vellory {

class DisplayNames
{
public:
    // Reads both files; hand names are guessed from the names when their list cannot be read.
    static DisplayNames load();

    const QHash<QString, QString> &names() const { return m_names; }
    const QSet<QString> &handNamed() const { return m_handNamed; }

    // Each gives whether the value differed.
    bool setNames(const QHash<QString, QString> &names);
    bool setHandNamed(const QSet<QString> &ids);

    // A failure is logged, never retried; the previous file stays.
    void saveNames() const;
    void saveHandNamed() const;

    // A name with a space that does not start with eight digits.
    static bool looksTypedByHand(const QString &name);
    static QSet<QString> guessHandNamed(const QHash<QString, QString> &names);
    static QHash<QString, QString> namesWithout(const QHash<QString, QString> &names, const QSet<QString> &ids);

private:
    QHash<QString, QString> m_names;
    QSet<QString> m_handNamed;
};

} // namespace vellory
