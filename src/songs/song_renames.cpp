/*
 * Keeps each song's former names in a map that is read from disk on first use and saved after each
 * change, plus one open offer that lives in memory only. The two free tests compare names as
 * lower-cased words; the search for a duplicate in a song's list compares whole case-folded names.
 */
#include "songs/song_renames.h"

#include "platform/observable.h"
#include "songs/name_words.h"
#include "songs/text_order.h"
#include "store/state_file.h"

#include <memory>

namespace vellory {

namespace {

const QString kFileName = QStringLiteral("songrenames.json");

std::unique_ptr<SongRenames> &sharedInstance()
{
    static std::unique_ptr<SongRenames> instance;
    return instance;
}

QStringList loweredWords(const QString &name)
{
    QStringList out;
    for (const QString &w : NameWords::words(name))
        out.append(w.toLower());
    return out;
}

QString uuidText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

} // namespace

bool isWorthRemembering(const QString &name)
{
    const QStringList words = loweredWords(name);
    // Blanks do not count: "A B" becomes "ab", two characters, and is refused.
    if (characters(words.join(QString())).size() < 3)
        return false;
    return words != QStringList{QStringLiteral("new"), QStringLiteral("song")};
}

bool containsWordRun(const QString &run, const QString &name)
{
    const QStringList needle = loweredWords(run);
    const QStringList hay = loweredWords(name);
    // Without this test an empty run would match at the first position of any name.
    if (needle.isEmpty() || hay.size() < needle.size())
        return false;
    // The bound leaves room for the whole run: for [blue, sky] in [my, blue, sky], i = 0 fails on
    // "my", i = 1 matches, and i = 2 would be past the bound.
    for (qsizetype i = 0; i + needle.size() <= hay.size(); ++i) {
        bool all = true;
        for (qsizetype j = 0; j < needle.size() && all; ++j)
            all = sameText(hay[i + j], needle[j]);
        if (all)
            return true;
    }
    return false;
}

SongRenames::SongRenames()
{
    if (auto loaded = loadStateFile<QMap<QString, QStringList>>(kFileName))
        m_former = std::move(*loaded);
}

SongRenames &SongRenames::shared()
{
    auto &instance = sharedInstance();
    if (!instance)
        instance.reset(new SongRenames());
    return *instance;
}

void SongRenames::resetSharedForTesting() { sharedInstance().reset(); }

QStringList SongRenames::formerNames(const QUuid &songID) const { return m_former.value(uuidText(songID)); }

void SongRenames::remember(const QUuid &songID, const QString &formerName)
{
    if (!isWorthRemembering(formerName))
        return;
    QStringList list = m_former.value(uuidText(songID));
    const QString folded = formerName.toCaseFolded();
    // The older spelling goes before the new one is appended: [Rain, Sun] with "rain" becomes
    // [Sun, rain].
    list.removeIf([&](const QString &name) { return sameText(name.toCaseFolded(), folded); });
    list.append(formerName);
    m_former.insert(uuidText(songID), list);
    Q_EMIT formerChanged();
    saveStateFile(m_former, kFileName);
}

// Stores the list as given, without the worth and duplicate checks that remember() makes.
void SongRenames::setFormerNames(const QUuid &songID, const QStringList &names)
{
    const QString key = uuidText(songID);
    // An unknown song reads as an empty list, so clearing it tells nobody and writes nothing.
    if (m_former.value(key) == names && (m_former.contains(key) || names.isEmpty()))
        return;
    if (names.isEmpty())
        m_former.remove(key);
    else
        m_former.insert(key, names);
    Q_EMIT formerChanged();
    saveStateFile(m_former, kFileName);
}

void SongRenames::setAsking(const std::optional<Ask> &ask) { setIfChanged(this, m_asking, ask, &SongRenames::askingChanged); }

} // namespace vellory
