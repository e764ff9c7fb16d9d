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
    struct Hooks
    {
        std::function<bool()> firstListenFinished;
        std::function<bool()> listenerIdle;
        std::function<qint64()> songsRevision;
        std::function<qint64()> namingRevision;
    };

    NamesKeeper(TidyModel &tidy, Hooks hooks, QObject *parent = nullptr);

    bool ready() const;
    // Reads the key again; asks for a preparation when it changed and the keeper is ready.
    void check();
    int asks() const { return m_asks; }

private:
    TidyModel &m_tidy;
    Hooks m_hooks;
    QList<qint64> m_key;
    int m_asks = 0;
};

} // namespace vellory
