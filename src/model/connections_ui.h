#pragma once
// The shared view state of the Connections page and the app-wide action toast. The app
// model owns the one instance; views watch its signals. Setting an equal value notifies
// nobody.
#include "model/toast_action.h"
#include "platform/observable.h"

#include <QObject>
#include <optional>

namespace vellory {

class ConnectionsUI : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    VELLORY_OBSERVED(std::optional<ToastAction>, toastAction, setToastAction)
};

} // namespace vellory
