/*
 * Loads, compares and saves two related values, the names by memo id and the set of ids named by
 * hand. Setters only change memory and report a difference; writing is a separate call for each
 * file.
 */
#include "songs/display_names.h"

#include "songs/songs_model_support.h"
#include "store/state_file.h"

#include <QRegularExpression>
#include <QStringList>

namespace vellory {

namespace {

const QString kNamesFile = QStringLiteral("names.json");
const QString kHandNamesFile = QStringLiteral("handnames.json");

} // namespace

DisplayNames DisplayNames::load()
{
    DisplayNames loaded;
    if (auto names = loadStateFile<QHash<QString, QString>>(kNamesFile))
        loaded.m_names = std::move(*names);
    // A list that loads is taken as it is, even when empty; guessing happens only when nothing
    // loads.
    if (auto hand = loadStateFile<QStringList>(kHandNamesFile))
        loaded.m_handNamed = QSet<QString>(hand->cbegin(), hand->cend());
    else
        loaded.m_handNamed = guessHandNamed(loaded.m_names);
    return loaded;
}

bool DisplayNames::setNames(const QHash<QString, QString> &names)
{
    if (m_names == names)
        return false;
    m_names = names;
    return true;
}

bool DisplayNames::setHandNamed(const QSet<QString> &ids)
{
    if (m_handNamed == ids)
        return false;
    m_handNamed = ids;
    return true;
}

void DisplayNames::saveNames() const { saveStateFile(m_names, kNamesFile); }

// A set has no fixed order, so the ids are sorted to give the same file for the same set.
void DisplayNames::saveHandNamed() const { saveStateFile(songs_detail::sortedIDs(m_handNamed), kHandNamesFile); }

// "Slow song" passes, "Idea" fails for want of a space, and "20250101 Idea" fails for its eight
// leading digits.
bool DisplayNames::looksTypedByHand(const QString &name)
{
    static const QRegularExpression eightDigits(QStringLiteral("^\\d{8}"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    return name.contains(QLatin1Char(' ')) && !eightDigits.match(name).hasMatch();
}

QSet<QString> DisplayNames::guessHandNamed(const QHash<QString, QString> &names)
{
    QSet<QString> ids;
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        if (looksTypedByHand(it.value()))
            ids.insert(it.key());
    return ids;
}

// Works on a copy, so the caller's names stay as they were; ids without a name are ignored.
QHash<QString, QString> DisplayNames::namesWithout(const QHash<QString, QString> &names, const QSet<QString> &ids)
{
    if (ids.isEmpty())
        return names;
    QHash<QString, QString> out = names;
    for (const QString &id : ids)
        out.remove(id);
    return out;
}

} // namespace vellory
