#pragma once
// A song's hook: the line its memos keep singing, offered on the song page as its name, and
// the user's "Not that", over the Listener's kept lyrics. Main thread only; changed() tells
// that a hook was turned down.
#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>

namespace vellory {

class ListenerSeam;
class SongsModel;

// What the area reads of the rest of the app; the app model answers.
class SongHookLinks
{
public:
    virtual ~SongHookLinks() = default;
    // The app's listener: the real one in the app, an in-memory one in tests.
    virtual ListenerSeam &listener() = 0;
    // Stems can be made on this machine; words are heard only through them.
    virtual bool stemsAvailable() const = 0;
};

class SongHookModel : public QObject
{
    Q_OBJECT

public:
    // Every argument must outlive the model.
    SongHookModel(SongsModel &songs, SongHookLinks &links, QObject *parent = nullptr);

    // Lyrics are no observed field: the views that offer hooks look again on this.
    Q_SIGNAL void changed();

    // The line a song's memos keep singing, offered as its name; none for Loose ideas, the
    // special pages, a line sung in fewer than two memos, the song's own name and a line
    // turned down under that name.
    std::optional<QString> songHook(const QUuid &songID) const;
    // The user's "Not that": the hook is kept as turned down under the song's current name.
    void rejectHook(const QString &hook, const QUuid &songID);

private:
    SongsModel &m_songs;
    SongHookLinks &m_links;
};

} // namespace vellory
