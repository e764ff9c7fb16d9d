/*
 * Works out what can be pressed on the main window's top bar and where its empty space lies.
 * barCensusInput gathers the state of the real window and model; barControls turns it into a
 * filtered list of frames, and barPlaces measures the gaps between those frames to name points
 * inside them. Because both take only the input struct, they can also be run on made-up marks.
 * framesMatch and noteFrameChange help callers judge whether a press moved the window.
 */
#include "selfcheck/session22/bar_census.h"

#include "model/app_model.h"
#include "selfcheck/session22/window_place.h"
#include "ui/design/environment/film_director.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vellory {

const QStringList &barCensusMarks()
{
    static const QStringList marks{QStringLiteral("logo"),
                                   QStringLiteral("home"),
                                   QStringLiteral("tabs"),
                                   QStringLiteral("tab:Songs"),
                                   QStringLiteral("tab:Connections"),
                                   QStringLiteral("tab:Sounds"),
                                   QStringLiteral("tab:All"),
                                   QStringLiteral("listening"),
                                   QStringLiteral("import"),
                                   QStringLiteral("cog")};
    return marks;
}

QList<BarControl> barControls(const BarCensusInput &input)
{
    QList<BarControl> out;
    for (const QString &name : barCensusMarks()) {
        // Until the main screen is up the logo is the one mark counted; the window's buttons are
        // added below whatever the state.
        if (name != QLatin1String("logo") && !input.mainScreenUp)
            continue;
        if (name == QLatin1String("listening") && !input.listening)
            continue;
        const std::optional<QRectF> frame = input.mark ? input.mark(name) : std::nullopt;
        // In a 980 point window a mark may end at 981 but not beyond, and one starting at 56
        // already lies under the bar.
        if (!frame || frame->width() <= 2 || frame->top() >= 56 || frame->right() > input.windowWidth + 1)
            continue;
        QRectF taken = *frame;
        if (name == QLatin1String("cog"))
            taken.adjust(-2, 0, 2, 0);
        out << BarControl{name, taken};
    }
    out += input.windowButtons;
    return out;
}

QList<BarPlace> barPlaces(const BarCensusInput &input)
{
    QList<BarPlace> out;
    const std::optional<QRectF> logo = input.mark ? input.mark(QStringLiteral("logo")) : std::nullopt;
    if (!logo)
        return out;
    const double width = input.windowWidth;
    QList<BarControl> controls;
    // What is left can end a gap. The logo is where the first gap starts, and the names ending in
    // "button" are those barCensusInput gives the window's own buttons, so these don't bound a
    // gap.
    for (const BarControl &control : barControls(input))
        if (!control.name.endsWith(QLatin1String("button")) && control.name != QLatin1String("logo") &&
            control.name != QLatin1String("tabs"))
            controls << control;
    const auto firstRightOf = [&](double from) {
        double first = width;
        for (const BarControl &control : controls)
            if (control.frame.left() > from)
                first = std::min(first, control.frame.left());
        return first;
    };
    const double firstRight = firstRightOf(logo->right());
    // With the logo ending at 120 and the next control at 200, the gap is 80 and all three places
    // sit at x 160; a gap under 16 gives none.
    if (firstRight - logo->right() >= 16) {
        const double x = (firstRight + logo->right()) / 2;
        out << BarPlace{QStringLiteral("right of the logo"), x, 28}
            << BarPlace{QStringLiteral("right of the logo, at the top edge"), x, 5}
            << BarPlace{QStringLiteral("right of the logo, low"), x, 50};
    }
    const std::optional<QRectF> all = input.mark(QStringLiteral("tab:All"));
    const std::optional<QRectF> home = input.mark(QStringLiteral("home"));
    if (!all || !home) {
        out << BarPlace{QStringLiteral("the middle of the bar"), width / 2, 28}
            << BarPlace{QStringLiteral("the middle of the bar, low"), width / 2, 50};
    } else {
        // Controls starting within 6 points of the last tab's right edge are passed over, so they
        // can't close this gap.
        const double rightStart = firstRightOf(all->right() + 6);
        if (rightStart - all->right() >= 24) {
            // The middle is pushed 4 points right, away from the tabs: with the tab ending at 700
            // and the next control at 800, x is 754.
            const double x = (rightStart + all->right() + 8) / 2;
            out << BarPlace{QStringLiteral("between the tabs and the right hand controls"), x, 28}
                << BarPlace{QStringLiteral("between the tabs and the right hand controls, low"), x, 50};
        }
        out << BarPlace{QStringLiteral("above the tabs"), (home->left() + all->right()) / 2, 4};
    }
    out << BarPlace{QStringLiteral("the bar's right end"), width - 6, 28};
    return out;
}

BarCensusInput barCensusInput(QWidget *window, const AppModel &model)
{
    BarCensusInput input;
    // Marks are looked up when the input is used, whereas the width and the buttons are fixed when
    // it is built. Build a new input after a resize, or the two won't agree.
    input.mark = [](const QString &name) { return FrameMarks::shared().frame(name); };
    input.mainScreenUp = model.screen() == Screen::songs && !model.isLoadingSongs();
    input.listening = model.listener().progress().phase != ListenProgress::Phase::Idle;
    if (!window)
        return input;
    input.windowWidth = window->frameGeometry().width();
    const struct
    {
        const char *object;
        const char *name;
    } buttons[] = {{"Close", "close button"}, {"Minimise", "minimise button"}, {"Maximise", "maximise button"}};
    for (const auto &b : buttons)
        if (auto *button = window->findChild<QWidget *>(QString::fromLatin1(b.object)))
            input.windowButtons << BarControl{QString::fromLatin1(b.name),
                                              QRectF(button->mapTo(window, QPoint(0, 0)), QSizeF(button->size()))};
    return input;
}

// Position and size are compared, not the right and bottom edges: x and width each 1.4 too large
// still match, though the right edge is then 2.8 out. A difference of exactly 1.5 fails.
bool framesMatch(const QRectF &a, const QRectF &b)
{
    return std::abs(a.x() - b.x()) < 1.5 && std::abs(a.y() - b.y()) < 1.5 && std::abs(a.width() - b.width()) < 1.5 &&
           std::abs(a.height() - b.height()) < 1.5;
}

void noteFrameChange(const QString &label, const QRectF &frame, const QRectF &expected, QStringList &into)
{
    // The size is tested before adding, so a list that starts empty can grow to six lines.
    if (frame != expected && into.size() <= 5)
        into << QStringLiteral("after ") + label + QStringLiteral(": ") + rectText(frame);
}

} // namespace vellory
