#pragma once
// The marks of new memos: when each arrived and which are still shown as new. Kept in
// newmemos.json in the data folder, read on first use. Main thread only.
#include "store/json_codec.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <tuple>

namespace vellory {

struct NewMemosFile
{
    int version = 1; // a file's own version is kept and written back as read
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

class NewMemos : public QObject
{
    Q_OBJECT

public:
    const NewMemosFile &file();
    // Tells fileChanged only when the value differs.
    void setFile(const NewMemosFile &file);
    Q_SIGNAL void fileChanged();

    bool isUnseen(const QString &memoID);
    bool hasArrival(const QString &memoID);
    QSet<QString> unseenIDs();
    // Gives each id without an arrival date `at` and marks it unseen; an id that arrived once
    // never becomes unseen again. Writes only when something changed.
    void markArrived(const QStringList &memoIDs, const QDateTime &at);
    // Removes the ids from the unseen marks; writes only when one of them was unseen.
    void markSeen(const QSet<QString> &memoIDs);
    // Forgets the marks of memos outside `present`; nothing happens while every arrival is
    // still present.
    void keepOnly(const QSet<QString> &present);
    // Replaces the whole content and saves.
    void store(const NewMemosFile &file);

private:
    void load();
    void save() const;

    bool m_loaded = false;
    NewMemosFile m_file;
};

} // namespace vellory
