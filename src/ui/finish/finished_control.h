#pragma once
// A song's finish control: "Mark finished" until the song counts as finished, then
// "Finished." in the accent colour, whose right click offers "Mark not finished".
// The owner calls refresh() when the progress changes.
#include <QWidget>
#include <functional>
#include <utility>

namespace vellory {

class BrandButton;
class PixelHeading;

class FinishedControl : public QWidget
{
    Q_OBJECT
public:
    struct Actions
    {
        std::function<bool()> isFinished;
        std::function<void()> markFinished;
        std::function<void()> markNotFinished;
    };
    explicit FinishedControl(Actions actions, QWidget *parent = nullptr);

    void refresh();
    // "Finished." comes in from this size (about its centre) and from clear, unless the
    // desktop asks for reduced motion.
    static constexpr double kEntranceScale = 0.96;
    // How "Finished." is drawn now: its scale and its opacity (1 and 1 once it has come in).
    std::pair<double, double> entranceScaleAndFade() const;
    BrandButton *markButton() const { return m_mark; }
    PixelHeading *finishedHeading() const { return m_finished; }

private:
    void showEntrance(double progress);

    Actions m_actions;
    BrandButton *m_mark;
    PixelHeading *m_finished;
    bool m_shownFinished = false;
};

} // namespace vellory
