/*
 * Mirrors one memo's star and tick, plus the page tab, into process-wide values at the moment the
 * window paints. Signals from the model, the listener's kept takes and the probed memo's id do no
 * copying themselves: they ask for a repaint, and paintEvent reads the state then. Changes that
 * come before one paint therefore leave just the last state in responseProbeValues().
 */
#include "app/response_probe.h"

#include "model/app_model.h"
#include "model/relations/relations_model.h"
#include "model/owned_listener.h"
#include "app/response_probe_state.h"
#include "model/takes/takes_model.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace vellory {
namespace {

// Screen readers never see the probe.
class HiddenProbeAccessible : public QAccessibleWidget
{
public:
    explicit HiddenProbeAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}
    QAccessible::State state() const override
    {
        QAccessible::State hidden = QAccessibleWidget::state();
        hidden.invisible = true;
        return hidden;
    }
};

// Qt offers the class names of an object in turn; null lets it go on to other factories. The text
// must match the class name with its namespace, or the probe gets the usual accessible interface.
QAccessibleInterface *probeAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("vellory::ResponseProbe") && object && object->isWidgetType())
        return new HiddenProbeAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

ResponseProbe::ResponseProbe(AppModel *model, QWidget *parent) : QWidget(parent), m_model(model)
{
    // The static's initializer runs with the first probe, so later ones install nothing more.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(probeAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setObjectName(QStringLiteral("ResponseProbe"));
    setFixedSize(1, 1);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    if (model) {
        connect(model, &AppModel::changed, this, qOverload<>(&QWidget::update));
        // Stars change in the listener's kept takes.
        if (auto *owned = dynamic_cast<OwnedListener *>(&model->listener()))
            connect(&owned->real(), &Listener::keptChanged, this, qOverload<>(&QWidget::update));
    }
    connect(&ResponseProbeState::shared(), &ResponseProbeState::memoChanged, this, qOverload<>(&QWidget::update));
}

void ResponseProbe::paintEvent(QPaintEvent *)
{
    // With the test off or the model gone, the values keep what the last copying paint left.
    if (!m_model || !responseTestIsOn())
        return;
    ResponseProbeValues &values = responseProbeValues();
    const std::optional<QString> &memoID = ResponseProbeState::shared().memoID();
    // No probed memo gives nullopt, which a reader can tell from false, a memo without a star; the
    // tab is still copied.
    values.starShown = memoID ? std::optional<bool>(m_model->relations().takesModel().hasBestTakeStar(*memoID)) : std::nullopt;
    values.ticked = memoID ? std::optional<bool>(m_model->songs().selectedMemoIDs().contains(*memoID)) : std::nullopt;
    values.tab = m_model->tab();
}

} // namespace vellory
