#pragma once
// The marks of new memos: when each arrived and which are still shown as new. Kept in
// newmemos.json in the data folder, read on first use. Main thread only.
#include "store/json_codec.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <tuple>

namespace vellory {

struct NewMemosFile
{
    int version = 1;
    QMap<QString, QDateTime> arrived; // memo id -> arrival date
    QStringList unseen;               // memo ids still shown as new, in arrival order
    bool operator==(const NewMemosFile &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("version", &NewMemosFile::version),
                          json::member("arrived", &NewMemosFile::arrived),
                          json::member("unseen", &NewMemosFile::unseen));
    }
};

class NewMemos
{
public:
    const NewMemosFile &file();
    bool isUnseen(const QString &memoID);
    // Arrival dates (an earlier date stays) and unseen marks; saves the file.
    void markArrived(const QStringList &memoIDs, const QDateTime &at);
    // Removes the ids from the unseen marks; writes only when one of them was unseen.
    void markSeen(const QSet<QString> &memoIDs);
    // Forgets the marks of ids outside `present`; saves when something changed.
    void keepOnly(const QSet<QString> &present);

private:
    void load();
    void save() const;

    bool m_loaded = false;
    NewMemosFile m_file;
};

} // namespace vellory
