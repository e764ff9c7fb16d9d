#pragma once
// The user guide: its document (resource "guide.json", read once), the shared search state,
// the search over sections and the fixed shortcut table, the bold markup and the pictures.
#include "platform/observable.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace vellory {

struct GuideBlock
{
    enum class Kind { heading, text, bullet, image, shortcuts };
    Kind kind = Kind::text;
    QString text;
    std::optional<QString> image;
    bool operator==(const GuideBlock &) const = default;
};

struct GuideSection
{
    QString id;
    QString title;
    QList<GuideBlock> blocks;
    bool operator==(const GuideSection &) const = default;
};

struct GuideDoc
{
    QString title;
    QList<GuideSection> sections;
    bool operator==(const GuideDoc &) const = default;

    // The shipped document, read at first use from the resources (top, "Guide/",
    // "Resources/Guide/"); an unreadable one gives "Vellory Guide" with no sections.
    static const GuideDoc &loaded();
    // Decodes a document; none when a key is missing, a type is wrong or a kind unknown.
    static std::optional<GuideDoc> decode(const QByteArray &json);
};

struct AppShortcut
{
    QString keys;
    QString does;
    QString place;
    static const QList<AppShortcut> &all();
    static const QStringList &places();
};
// Whether a shortcut's keys hold an arrow, which the app's faces lack.
bool guideKeysHaveArrows(const QString &keys);

class GuideState : public QObject
{
    Q_OBJECT
public:
    static GuideState &shared();
    VELLORY_OBSERVED(std::optional<QString>, chosen, setChosen)
    VELLORY_OBSERVED(QString, typed, setTyped)

private:
    GuideState() = default;
};

struct GuideRun
{
    QString text;
    bool bold = false;
    bool operator==(const GuideRun &) const = default;
};

QString guidePlain(const QString &text);
QList<GuideRun> guideRuns(const QString &text);
QStringList guideWords(const QString &typed);
bool guideMatches(const QString &text, const QStringList &words);
QHash<QString, int> guideHitCounts(const QList<GuideSection> &sections, const QString &typed,
                                   const QList<AppShortcut> &shortcuts);
QList<GuideSection> guideShownSections(const QList<GuideSection> &sections, const QString &typed);
std::optional<GuideSection> guideShownSection(const QList<GuideSection> &sections, const QString &typed,
                                              const std::optional<QString> &chosen);
// The picture "guide-" + name + ".png" from the same places as the document; null when none.
QImage guideImage(const QString &name);
bool guideExamplesHold();

} // namespace vellory
