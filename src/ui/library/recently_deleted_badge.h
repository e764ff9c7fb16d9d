#pragma once
// The badge on a memo card for a memo in Voice Memos' Recently Deleted: the "Recently
// deleted" chip and "Rescue", which copies that memo alone (again when it was copied before)
// into a folder the user picks. It never raises the warning.
#include "library/memo.h"

#include <QWidget>

namespace vellory {

class RecentlyDeletedModel;
class BrandButton;
class Chip;

class RecentlyDeletedBadge : public QWidget
{
    Q_OBJECT
public:
    RecentlyDeletedBadge(RecentlyDeletedModel &model, const Memo &memo, QWidget *parent = nullptr);

    // A reused card hands its new memo over.
    void setMemo(const Memo &memo) { m_memo = memo; }
    const Memo &memo() const { return m_memo; }
    Chip *chip() const { return m_chip; }
    BrandButton *rescueButton() const { return m_rescue; }

private:
    RecentlyDeletedModel &m_model;
    Memo m_memo;
    Chip *m_chip = nullptr;
    BrandButton *m_rescue = nullptr;
};

} // namespace vellory
