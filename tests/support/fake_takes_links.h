#pragma once
// What the takes read of the rest of the app, answered from plain values.
#include "analysis/listening/part_names.h"
#include "model/takes/takes_model.h"

#include <QHash>

namespace vellory::test {

class FakeTakesLinks final : public TakesLinks
{
public:
    // A memo's parts: the one chosen for it by hand, else those its title names.
    QStringList parts(const Memo &memo) const override
    {
        if (chosen.contains(memo.id))
            return chosen.value(memo.id) == otherTakesName() ? QStringList() : QStringList{chosen.value(memo.id)};
        return findPartNamesCached(memo.title);
    }
    int namingRevision() const override { return naming; }
    const PairScores *pairScores() const override { return scores; }
    const BestTakeFile &bestTakes() const override { return file; }
    int takesRevision() const override { return revision; }
    // Written straight into the kept file, which raises the takes revision as the Listener's does.
    void setBestTakeStars(const std::optional<QStringList> &starred, const std::optional<QStringList> &removed) override
    {
        file.starred = starred;
        file.removed = removed;
        ++revision;
        ++writes;
    }
    bool stemsAvailable() const override { return stems; }

    QHash<QString, QString> chosen; // memo id -> the part chosen by hand ("Other takes": none)
    int naming = 0;
    const PairScores *scores = nullptr;
    BestTakeFile file;
    int revision = 0;
    int writes = 0; // star writes
    bool stems = true;
};

} // namespace vellory::test
