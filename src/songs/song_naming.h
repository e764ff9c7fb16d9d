#pragma once
// Naming styles of single songs (songnaming.json): a song's own style wins over the
// app-wide one for its memos. One shared store on the main thread.
#include "songs/naming_scheme.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>

namespace vellory {

class SongNaming : public QObject
{
    Q_OBJECT
public:
    static SongNaming &shared();
    // Tests: forget the shared store; the next use reads songnaming.json again.
    static void resetSharedForTesting();

    // Song UUID (upper-case text) -> raw style text; other texts read as no style.
    const QMap<QString, QString> &styles() const { return m_styles; }
    qint64 revision() const { return m_revision; }

    // The song's own style, or nothing when it has none.
    std::optional<NamingScheme> style(const QUuid &songID) const;
    // Nothing: the song follows the app-wide style again. Saves on every change.
    void setStyle(const std::optional<NamingScheme> &style, const QUuid &songID);

    // The song whose settings panel is open; none when no panel shows. Tells only a change.
    const std::optional<QUuid> &panelSong() const { return m_panelSong; }
    void setPanelSong(const std::optional<QUuid> &songID);

Q_SIGNALS:
    void stylesChanged();
    void revisionChanged();
    void panelSongChanged();

private:
    SongNaming();

    QMap<QString, QString> m_styles;
    qint64 m_revision = 0;
    std::optional<QUuid> m_panelSong;
};

} // namespace vellory
