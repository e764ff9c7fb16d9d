#pragma once
// What the user has selected and is renaming on the song pages. Its own object so that the
// app model can own it once it exists: the songs model holds one today, forwards its
// signals, and touches it only through this interface.
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>

namespace vellory {

class SongSelection : public QObject
{
    Q_OBJECT

public:
    explicit SongSelection(QObject *parent = nullptr) : QObject(parent) {}

    const std::optional<QUuid> &selectedSongID() const { return m_selectedSongID; }
    const QSet<QString> &selectedMemoIDs() const { return m_selectedMemoIDs; }
    const std::optional<QUuid> &renamingSongID() const { return m_renamingSongID; }
    const std::optional<QString> &renamingMemoID() const { return m_renamingMemoID; }

    // Each tells observers only when the value differs.
    void setSelectedSongID(const std::optional<QUuid> &id);
    void setSelectedMemoIDs(const QSet<QString> &ids);
    void setRenamingSongID(const std::optional<QUuid> &id);
    void setRenamingMemoID(const std::optional<QString> &id);

Q_SIGNALS:
    void selectedSongIDChanged();
    void selectedMemoIDsChanged();
    void renamingSongIDChanged();
    void renamingMemoIDChanged();

private:
    std::optional<QUuid> m_selectedSongID;
    QSet<QString> m_selectedMemoIDs;
    std::optional<QUuid> m_renamingSongID;
    std::optional<QString> m_renamingMemoID;
};

} // namespace vellory
