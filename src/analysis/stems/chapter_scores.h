#pragma once
#include "analysis/stems/scored_window.h"
#include "store/json_codec.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace vellory {

// The classifier window scores of memos, kept so chapters can be made again without
// listening (the content of chapterscores.json).
struct ChapterScores
{
    // "Vocals", "Humming", "Whistling", "Talking", "Guitar", "Bass", "Keys", "Beat", "Perc":
    // the order of each window's scores (the labeler's fixed label order).
    static const QStringList &labelOrder();

    // One memo's windows as parallel arrays, in rising start order.
    struct Memo
    {
        QList<double> starts;          // seconds, to hundredths
        QList<double> lengths;         // seconds, to hundredths
        QList<QList<double>> scores;   // nine confidences per window, in the label order
        QList<bool> silent;            // the window lies in quiet sound
        std::optional<QStringList> voice; // per window, the voice label heard on the voice stem

        bool operator==(const Memo &) const = default;

        // Packs classifier windows; `quiet` holds one flag per block of 0.05 s (true =
        // quiet) when the memo's quiet blocks were read. Without them every window counts
        // as silent.
        static Memo fromWindows(const QList<ScoredWindow> &windows,
                                const std::optional<QList<bool>> &quiet = std::nullopt);

        static auto jsonMembers()
        {
            return std::tuple(json::member("starts", &Memo::starts), json::member("lengths", &Memo::lengths),
                              json::member("scores", &Memo::scores), json::member("silent", &Memo::silent),
                              json::member("voice", &Memo::voice));
        }
    };

    int version = 1;
    QMap<QString, Memo> memos;

    static auto jsonMembers()
    {
        return std::tuple(json::member("memos", &ChapterScores::memos), json::member("version", &ChapterScores::version));
    }
};

inline constexpr char kChapterScoresFileName[] = "chapterscores.json";

} // namespace vellory
