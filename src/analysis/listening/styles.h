#pragma once
#include "analysis/listening/style_sound.h"
#include "library/memo.h"
#include "platform/clock.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace vellory {

// The content of styles.json.
struct StyleFile
{
    int version = 1;
    QMap<QString, StyleSound> memos;

    static auto jsonMembers()
    {
        return std::tuple(json::member("version", &StyleFile::version), json::member("memos", &StyleFile::memos));
    }
};

inline constexpr char kStylesFileName[] = "styles.json";

// The style profiles of all memos, kept in styles.json, and the style pass that hears
// the memos that have none. The app has one, the listening area's. Lives on the main thread.
class Styles : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    Q_PROPERTY(bool filling READ filling NOTIFY fillingChanged)

public:
    // Hears one memo's file off the main thread; none when it cannot be classified.
    using Classifier = std::function<std::optional<StyleSound>(const QString &path)>;

    // Reads styles.json: a missing file or another version leaves the store empty (the
    // next save overwrites it); an undecodable one is set aside.
    explicit Styles(Clock &clock, Classifier classifier = {}, QObject *parent = nullptr);
    ~Styles() override;

    // Memo id to profile. Readers that draw from it read `revision` first.
    QMap<QString, StyleSound> kept;

    int revision() const { return m_revision; }
    bool filling() const { return m_filling; }

    // Writes styles.json now, cancelling a pending save.
    void saveNow();
    // Writes styles.json 3 seconds after the last call.
    void scheduleSave();
    // Raises `revision` about a second after the first of a burst of calls.
    void bumpSoon();
    // Stops the pending save and the style pass and empties the store (nothing is written
    // here; a pass that ends because of it saves as it ends).
    void forgetAll();

    // Starts the style pass over the memos that have no profile and are 1 second or
    // longer, one at a time in the given order, waiting while `busy` says listening is
    // busy. Does nothing while a pass runs.
    void fill(const QList<Memo> &memos, std::function<bool()> busy);

signals:
    void revisionChanged();
    void fillingChanged();

private:
    struct Pass;
    void step(const std::shared_ptr<Pass> &pass);
    void heard(const std::shared_ptr<Pass> &pass, const QString &memoID, const std::optional<StyleSound> &profile);
    void finish(const std::shared_ptr<Pass> &pass);
    void setFilling(bool filling);

    Clock &m_clock;
    Classifier m_classifier;
    int m_revision = 0;
    bool m_filling = false;
    Clock::TimerId m_bump = 0;
    Clock::TimerId m_saveTask = 0;
    std::shared_ptr<Pass> m_fillTask;
};

} // namespace vellory
