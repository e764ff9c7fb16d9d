#pragma once
// The corner card of the main pages: the done card or the connections card of the model's
// `cornerCard`, shown while nothing hides it (another screen, a covered page, the drag shelf,
// the tour, a toast with an action). It fades in (and slides in from the trailing edge
// unless motion is reduced) whenever the card changes; hidden, the card stays set.
#include <QVariantAnimation>
#include <QWidget>
#include <optional>

#include "model/app_enums.h"

namespace vellory {

class AppModel;

class CornerCardHost : public QWidget
{
    Q_OBJECT
public:
    // What the host asks of the window around it; the corner stack that holds it answers.
    class Neighbours
    {
    public:
        virtual ~Neighbours() = default;
        virtual bool dragShelfUp() const = 0;
        virtual bool tourRunning() const = 0;
        // The connections card for a count.
        virtual QWidget *connectionsCard(int count, QWidget *parent) = 0;
    };

    // `neighbours` outlives the host.
    CornerCardHost(AppModel &model, Neighbours &neighbours, QWidget *parent = nullptr);

    // Whether a card shows now by the rules (it may still be fading in).
    bool cardShows() const;
    QWidget *card() const { return m_card; }
    // 0 to 1: how far the card has come in (its opacity).
    double shown() const { return m_shown; }
    // How far right of its place the card stands now, in pixels.
    int slideOffset() const;
    // Jumps a running fade to its end (pictures, tests).
    void finishMotion();
    // The way in or out now running (or last run).
    const QVariantAnimation &motion() const { return m_motion; }
    // Looks at the model again.
    void follow();

private:
    void setShown(double value);
    void layOut();

    AppModel &m_model;
    Neighbours &m_neighbours;
    QWidget *m_card = nullptr;
    std::optional<CornerCard> m_for;
    bool m_wanted = false;
    double m_shown = 0;
    bool m_sliding = true;
    QVariantAnimation m_motion;
};

} // namespace vellory
