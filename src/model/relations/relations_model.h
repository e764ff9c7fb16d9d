#pragma once
// How memos relate: the connections found between them (kept in connections.json, with
// whether they are ready and the open "What fits this?" list), the links made by hand, the takes of
// one part with their picks and stars, and the moments found within a memo with the markers
// shown on its timeline. Each of the first three is a component of its own, made on first use
// over what the app model hands it; this area owns them. Main thread only.
#include "analysis/connections/connection.h"
#include "analysis/connections/link_records.h"
#include "analysis/listening/good_bit_finder.h"
#include "analysis/stems/chapter.h"
#include "library/memo.h"
#include "model/connections/connections_model.h"
#include "model/takes/takes_model.h"
#include "model/what_fits.h"
#include "platform/observable.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vellory {

class LinksModel;
class ListenerSeam;
class MomentStore;
class SongsModel;

// What the area reads of the rest of the app and asks it to do; the app model answers.
class RelationsLinks
{
public:
    virtual ~RelationsLinks() = default;
    // What the connections and takes components read of the app, asked once when each is made
    // and kept for the area's life.
    virtual ConnectionsLinks &connectionsLinks() = 0;
    virtual TakesLinks &takesLinks() = 0;
    // The links made by hand, over the app whose songs and connections a link changes.
    virtual std::unique_ptr<LinksModel> makeLinksModel() = 0;
    // "Not the same" keeps the card in its place on the Connections page while it leaves.
    virtual void keepLeavingCard(const QString &memoID, const Connection &connection, int index,
                                 const QString &message) = 0;
    virtual QList<Chapter> chapters(const Memo &memo) const = 0;
    virtual QStringList labels(const Memo &memo) const = 0;
    // The memo's good bits as shown (dismissed ones left out).
    virtual std::vector<GoodBit> goodBits(const Memo &memo) = 0;
    // The memo screen's "why" for a marker starting at `start` closes, when that one is open.
    virtual void closeWhyAt(double start) = 0;
    // The app's listener: the real one in the app, an in-memory one in tests.
    virtual ListenerSeam &listener() = 0;
    virtual void showActionToast(const QString &text, const QUuid &token) = 0;
    // What the new-memo bookkeeping knows of the memo: a song playing here or recorded near
    // it, then the song its name hints at.
    virtual std::optional<QUuid> arrivalSongHint(const Memo &memo) = 0;
};

class RelationsModel : public QObject
{
    Q_OBJECT

public:
    // Reads connections.json. Every argument must outlive the model.
    RelationsModel(SongsModel &songs, RelationsLinks &links, QObject *parent = nullptr);
    ~RelationsModel() override;

    // Any observed field below or the kept connections changed.
    VELLORY_TELLS_CHANGED
    Q_SIGNAL void changed();
    VELLORY_OBSERVED(bool, connectionsReady, setConnectionsReady, false)
    // The memo whose "What fits this?" list is open; at most one in the whole app.
    VELLORY_OBSERVED(std::optional<QString>, whatFitsFor, setWhatFitsFor)

public:
    // ---- the kept connections (connections.json) ----
    // Has no equality: every store notifies and raises connectionsRevision.
    const ConnectionsFile &connectionsFile() const { return m_connectionsFile; }
    void setConnectionsFile(const ConnectionsFile &file);
    Q_SIGNAL void connectionsFileChanged();
    int connectionsRevision() const { return m_connectionsRevision; }
    // Before the connections are ready, nothing; then the shown memo-to-song connections.
    QHash<QString, QUuid> connectedMemos();
    // The song a memo looks like it goes with (its "This could be" offer); none for a damaged one.
    std::optional<std::pair<QUuid, QString>> looksLikeSong(const QString &memoID);
    // The memos that sound closest to this one, from the cached pair scores (what_fits.h).
    QList<WhatFitsEntry> whatFits(const QString &memoID);

    // ---- connections: checks, the shown list, "Not the same", settled memos ----
    ConnectionsModel &connections();
    // ---- links made by hand: links.json, the link and its undo ----
    LinksModel &linksModel();
    const LinksFile &links();
    LinkButton linkPlanLabel(const QSet<QString> &memoIDs);
    void linkMemos(const QSet<QString> &memoIDs, const std::optional<Connection> &connection = std::nullopt);
    void answerMergeQuestion(bool agreed);
    bool linksHoldAny(const QSet<QString> &memoIDs);
    // ---- best takes: take groups, picks and stars, part guesses and closest memos ----
    TakesModel &takesModel();
    // ---- moments (relations_model_moments.cpp) ----
    // Kept per memo, searched when a memo is first opened, markers removed with undo.
    MomentStore &momentStore();
    // The search is a whole decode of the recording: with the memo screen coming up for the
    // memo, it is held until the screen stands whole, so it takes no processor from the fade.
    void searchIfNeeded(const Memo &memo, bool screenComing);
    // The memo screen stands whole (its fade ended, or it came without one): held searches start.
    void memoScreenWhole();
    // The searches held for the memo screen.
    int searchesWaitingForScreen() const { return int(m_waitingForScreen.size()); }
    // The memo's markers: its shown good bits, then its moments not within 8 s of one, by start.
    std::vector<GoodBit> momentsToShow(const Memo &memo);
    // Removes a marker (a good bit, or a moment) with an undo step and "Marker removed.".
    void removeMoment(const GoodBit &marker, const Memo &memo);
    // The memo's one instrument label in lower case; none with none or several.
    std::optional<QString> instrumentWord(const Memo &memo) const;

private:
    SongsModel &m_songs;
    RelationsLinks &m_links;
    ConnectionsFile m_connectionsFile;
    int m_connectionsRevision = 0;
    // The takes read the connections' pair scores: they go first.
    std::unique_ptr<ConnectionsModel> m_connections;
    std::unique_ptr<LinksModel> m_linksModel;
    std::unique_ptr<TakesModel> m_takes;
    std::unique_ptr<MomentStore> m_moments;
    std::vector<std::function<void()>> m_waitingForScreen;
};

} // namespace vellory
