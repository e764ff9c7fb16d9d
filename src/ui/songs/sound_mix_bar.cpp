/*
 * Turns label and count pairs into a spoken sentence and into coloured stretches along a rounded
 * bar, both measured against the same total. setMix stores the pairs and asks for a repaint;
 * paintEvent draws through a picture keyed by appearance and mix.
 */
#include "ui/songs/sound_mix_bar.h"

#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/songs/sound_colours.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace vellory {

namespace {
int mixTotal(const SoundMix &mix)
{
    int total = 0;
    for (const auto &entry : mix)
        total += std::max(entry.second, 0);
    // At least 1, so an empty or all-zero mix never divides by zero.
    return std::max(total, 1);
}
} // namespace

SoundMixBar::SoundMixBar(const SoundMix &mix, double height, QWidget *parent) : QWidget(parent), m_height(height)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(std::max(1, int(std::ceil(m_height * interfaceScale()))));
    setMix(mix);
}

void SoundMixBar::setMix(const SoundMix &mix)
{
    // Set before the early return, because an empty first mix equals the initial m_mix and would
    // otherwise leave the bar without a name.
    setAccessibleName(accessibleText(mix));
    if (mix == m_mix)
        return;
    m_mix = mix;
    update();
}

QString SoundMixBar::accessibleText(const SoundMix &mix)
{
    if (mix.isEmpty())
        return QStringLiteral("No sounds heard yet");
    const int total = mixTotal(mix);
    QStringList parts;
    // Each share is rounded alone, so three equal counts read 33 percent each and add up to 99.
    for (const auto &[label, count] : mix)
        parts.append(label + QLatin1Char(' ') + QString::number(qint64(std::round(count * 100.0 / total)))
                     + QStringLiteral(" percent"));
    return QStringLiteral("Sounds: ") + parts.join(QStringLiteral(", "));
}

QList<std::pair<double, double>> SoundMixBar::stretches(const SoundMix &mix, double width)
{
    const int total = mixTotal(mix);
    QList<std::pair<double, double>> out;
    double x = 0;
    // Counts 3, 0 and 1 over a width of 100 give (0, 75), (75, 0) and (75, 25). Entries of zero
    // width are kept because paintEvent matches stretches to labels by index.
    for (const auto &entry : mix) {
        const double w = width * std::max(entry.second, 0) / total;
        out.append({x, w});
        x += w;
    }
    return out;
}

QSize SoundMixBar::sizeHint() const { return QSize(int(120 * interfaceScale()), height()); }

void SoundMixBar::paintEvent(QPaintEvent *)
{
    const bool dark = isDarkAppearance(this);
    QString key = dark ? QStringLiteral("d") : QStringLiteral("l");
    // The separators keep label and count apart; without them "A1" with 2 and "A" with 12 would
    // make the same key.
    for (const auto &[label, count] : m_mix)
        key += QChar(0) + label + QChar(1) + QString::number(count);
    QPainter painter(this);
    m_picture.paint(painter, this, key, [&](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF bar(0, 0, width(), height());
        // The clip rounds the bar's ends, so the stretches can be plain rectangles. With no
        // positive counts only the faint track shows.
        p.setClipPath(continuousRoundedRect(bar, bar.height() / 2));
        QColor track = Theme::ink.resolve(dark);
        track.setAlphaF(0.12);
        p.fillRect(bar, track);
        const QList<std::pair<double, double>> parts = stretches(m_mix, bar.width());
        for (qsizetype i = 0; i < parts.size(); ++i)
            p.fillRect(QRectF(parts[i].first, 0, parts[i].second, bar.height()),
                       soundDynamicColour(m_mix[i].first).resolve(dark));
    });
}

} // namespace vellory
