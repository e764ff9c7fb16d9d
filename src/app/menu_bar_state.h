#pragma once
#include "model/app_model.h"

#include <QObject>
#include <QPointer>

namespace vellory {

// The facts the app's commands are enabled from, recomputed at most once per
// main-thread turn after the followed model changes (and when focus moves, since
// typing in a text field is one of them). Published only when they differ.
class MenuBarState : public QObject
{
    Q_OBJECT
public:
    struct Values
    {
        bool onSongs = false;
        bool blocked = false;
        bool hasMemos = false;
        bool canUndo = false;
        bool onSongPage = false;
        bool hasDoneMoment = false;
        bool helpTiles = false;
        bool typing = false;
        bool canRename = false;
        friend bool operator==(const Values &, const Values &) = default;
    };

    static MenuBarState &shared();
    explicit MenuBarState(QObject *parent = nullptr);

    static Values compute(const AppModel &model);
    // Starts following; a later call with another model follows that one instead.
    void follow(AppModel *model);
    bool following() const { return m_following; }
    // Recomputes now; does nothing once the model has gone.
    void update();

    const Values &values() const { return m_values; }

signals:
    void valuesChanged();

private:
    void updateSoon();

    Values m_values;
    bool m_following = false;
    bool m_pending = false;
    QPointer<AppModel> m_model;
};

// The user is typing in an editable text field that has the focus.
bool isTypingInTextField();

} // namespace vellory
