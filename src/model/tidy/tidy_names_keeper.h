#pragma once
// Keeps the current style's tidy names prepared once the library has had its first full
// listen: whenever its key (ready, the songs' revision, the naming and style revisions)
// changes and nothing is listening, it asks for a preparation, which costs nothing when the
// names are current or one already runs. It works nothing out itself. Main thread.
#include <QList>
#include <QObject>
#include <functional>

namespace vellory {

class TidyModel;

class NamesKeeper : public QObject
{
    Q_OBJECT
public:
    // What the keeper reads of the app; the app's tidy source answers.
    class Library
    {
    public:
        virtual ~Library() = default;
        virtual bool firstListenFinished() = 0;
        virtual bool listenerIdle() = 0;
        virtual qint64 songsRevision() = 0;
        virtual qint64 namingRevision() = 0;
    };

    // `library` outlives the keeper.
    NamesKeeper(TidyModel &tidy, Library &library, QObject *parent = nullptr);

    bool ready() const;
    // Reads the key again; asks for a preparation when it changed and the keeper is ready.
    void check();
    int asks() const { return m_asks; }

private:
    TidyModel &m_tidy;
    Library &m_library;
    QList<qint64> m_key;
    int m_asks = 0;
};

} // namespace vellory
