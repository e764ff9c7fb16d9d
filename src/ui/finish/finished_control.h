#pragma once
// A song's finish control: "Mark finished" until the song counts as finished, then
// "Finished." in the accent colour, whose right click offers "Mark not finished".
// The owner calls refresh() when the progress changes.
#include <QWidget>
#include <functional>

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
    BrandButton *markButton() const { return m_mark; }
    PixelHeading *finishedHeading() const { return m_finished; }

private:
    Actions m_actions;
    BrandButton *m_mark;
    PixelHeading *m_finished;
    bool m_shownFinished = false;
};

} // namespace vellory
