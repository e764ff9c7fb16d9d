#pragma once
// The views of a long scrolled list: only the rows near the visible part have one. A view
// whose row scrolled away waits hidden as a spare and is pointed at a row coming in, which
// costs far less than making a view. Main thread only.
#include "platform/assert_main_thread.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <limits>
#include <utility>

namespace vellory {

template <typename Key, typename View = QWidget>
class ViewPool
{
public:
    struct Rules
    {
        // Whether a view whose row left may show another row; the others are deleted.
        std::function<bool(View *)> reusable;
        // Told of each view whose row left, before it is hidden or deleted.
        std::function<void(View *)> left;
        // At most this many spares wait; the rest are deleted.
        qsizetype spareLimit = std::numeric_limits<qsizetype>::max();
    };

    ViewPool() = default;
    explicit ViewPool(Rules rules) : m_rules(std::move(rules)) {}
    ViewPool(const ViewPool &) = delete;
    ViewPool &operator=(const ViewPool &) = delete;

    // The views shown now, by row.
    const QHash<Key, QPointer<View>> &shown() const { return m_shown; }
    View *shownFor(const Key &key) const { return m_shown.value(key).data(); }
    qsizetype spareCount() const { return m_spare.size(); }

    // One pass over the rows in view: `keepOnly` the rows wanted, `viewFor` each of them, then
    // `settle`. A reusable view whose row left stays up until `settle`, so a view that shows
    // another row in the same pass is never hidden and shown again.

    // Every shown row not in `wanted` leaves. They are all taken out of the table before any
    // is told or deleted: deleting a focused view can come back into the list's code through
    // focus changes while it walks the table.
    void keepOnly(const QSet<Key> &wanted)
    {
        assertMainThread();
        QList<QPointer<View>> gone;
        for (auto it = m_shown.begin(); it != m_shown.end();) {
            if (wanted.contains(it.key())) {
                ++it;
                continue;
            }
            if (View *view = it.value().data())
                (!m_rules.reusable || m_rules.reusable(view) ? m_leaving : gone) << view;
            it = m_shown.erase(it);
        }
        for (const QPointer<View> &view : std::as_const(m_leaving))
            if (view && m_rules.left)
                m_rules.left(view);
        for (const QPointer<View> &view : std::as_const(gone)) {
            if (view && m_rules.left)
                m_rules.left(view);
            delete view.data();
        }
    }

    // The view of `key`: the one shown, else one whose row left pointed at it by `point` (when
    // one is given), else a new one from `make`. `entered` tells whether the row had no view
    // before (the caller shows it).
    View *viewFor(const Key &key, const std::function<void(View *)> &point, const std::function<View *()> &make,
                  bool *entered = nullptr)
    {
        assertMainThread();
        if (View *view = m_shown.value(key).data()) {
            if (entered)
                *entered = false;
            return view;
        }
        if (entered)
            *entered = true;
        View *view = point ? takeSpare() : nullptr;
        if (view)
            point(view);
        else
            view = make();
        if (view)
            m_shown.insert(key, view);
        return view;
    }

    // The views whose row left and that no row took are hidden as spares, or deleted past the
    // limit.
    void settle()
    {
        assertMainThread();
        const QList<QPointer<View>> leaving = std::exchange(m_leaving, {});
        for (const QPointer<View> &view : leaving) {
            if (!view)
                continue;
            if (m_spare.size() < m_rules.spareLimit) {
                view->hide();
                if (view)
                    m_spare << view;
            } else {
                delete view.data();
            }
        }
    }

    // Rows whose view was deleted elsewhere are forgotten.
    void forgetDeleted()
    {
        assertMainThread();
        for (auto it = m_shown.begin(); it != m_shown.end();)
            it = it.value() ? std::next(it) : m_shown.erase(it);
    }

    // Every view, shown and spare, is deleted (their look changed: the interface scale).
    void clear()
    {
        assertMainThread();
        const QHash<Key, QPointer<View>> shown = std::exchange(m_shown, {});
        QList<QPointer<View>> spare = std::exchange(m_spare, {});
        spare << std::exchange(m_leaving, {});
        for (const QPointer<View> &view : shown)
            delete view.data();
        for (const QPointer<View> &view : spare)
            delete view.data();
    }

private:
    View *takeSpare()
    {
        while (!m_leaving.isEmpty())
            if (View *view = m_leaving.takeLast().data())
                return view;
        while (!m_spare.isEmpty())
            if (View *view = m_spare.takeLast().data())
                return view;
        return nullptr;
    }

    Rules m_rules;
    QHash<Key, QPointer<View>> m_shown;
    QList<QPointer<View>> m_leaving; // rows left in this pass, still up
    QList<QPointer<View>> m_spare;   // hidden, waiting for a row
};

} // namespace vellory
