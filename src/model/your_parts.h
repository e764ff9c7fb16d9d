#pragma once
#include "store/json_codec.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>

namespace vellory {

class SongsModel;

// yourparts.json: the user's own part names in the order they were added, and the names
// taken out of every menu (as given when taken out).
struct YourPartsFile
{
    int version = 1;
    QStringList parts;
    QStringList removed;
    static auto jsonMembers()
    {
        return std::tuple(json::member("version", &YourPartsFile::version), json::member("parts", &YourPartsFile::parts),
                          json::member("removed", &YourPartsFile::removed));
    }
    friend bool operator==(const YourPartsFile &, const YourPartsFile &) = default;
};

// The store of "Your parts": part names the user typed under "Custom…", offered in every
// part menu until taken out. Main thread. Names count as the same ignoring case.
class YourParts : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *fileName = "yourparts.json";

    // The one store, read from the data folder on first use.
    static YourParts &shared();
    // Reads the file (missing: empty; undecodable: set aside, empty).
    explicit YourParts(QObject *parent = nullptr);

    const YourPartsFile &file() const { return m_file; }
    // Observers are told only of a real change.
    void setFile(const YourPartsFile &file);

    // A typed name, cleaned; built-in names, blanks and names already there add nothing.
    void add(const QString &typed);
    void takeOut(const QString &name);
    // The undo of a take-out: the whole noted file back, saved.
    void restore(const YourPartsFile &file);
    // The own names a part menu shows, with the part names set on memos as extras.
    QStringList shownParts(const QStringList &extra) const;

    static QStringList yourPartsList(const QStringList &own, QStringList extra, const QStringList &removed);

signals:
    void fileChanged();

private:
    void save();
    YourPartsFile m_file;
};

// Takes a part out of every menu as one undoable step on `songs`, and when anything
// changed shows ""X" is out of your parts." through `showToast` (text, undo token).
// Gives the token, or nothing when nothing changed.
std::optional<QUuid> takePartOut(YourParts &parts, SongsModel &songs, const QString &name,
                                 const std::function<void(const QString &, const QUuid &)> &showToast);

// The launch examples' check of the list: own parts are offered less fixed, repeated and
// taken-out names. True when its three cases hold.
bool yourPartsListExamplesHold();

} // namespace vellory
