#pragma once
// The size every text of a window is drawn at, read by painting the window onto a device that
// keeps only its texts: labels, buttons and fields as well as texts a view paints itself. Texts
// under a fade are drawn into a picture first and are not read.
#include <QHash>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vellory::test {

// Text -> the sizes (in pixels, after the painter's transform) it is drawn at, smallest first.
using DrawnTextSizes = QHash<QString, QList<double>>;

namespace drawn_text_detail {

class TextOnlyEngine final : public QPaintEngine
{
public:
    TextOnlyEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath &) override {}
    void drawTextItem(const QPointF &, const QTextItem &item) override
    {
        const QString text = item.text().simplified();
        if (text.isEmpty())
            return;
        const QFont font = item.font();
        const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
        const QTransform t = painter()->transform();
        const double scaled = pixels * std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
        sizes[text].append(std::round(scaled * 100) / 100);
    }
    Type type() const override { return QPaintEngine::User; }

    DrawnTextSizes sizes;
};

class TextOnlyDevice final : public QPaintDevice
{
public:
    explicit TextOnlyDevice(QSize size) : m_size(size) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    TextOnlyEngine &engine() const { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    mutable TextOnlyEngine m_engine;
};

} // namespace drawn_text_detail

// Every text `widget` and what it holds draw as they stand on screen now.
inline DrawnTextSizes drawnTextSizes(QWidget *widget)
{
    drawn_text_detail::TextOnlyDevice device(widget->size());
    widget->render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    DrawnTextSizes sizes = device.engine().sizes;
    for (QList<double> &each : sizes)
        std::sort(each.begin(), each.end());
    return sizes;
}

// The texts drawn at both sizes that did not grow by at least `least` times from the first
// to the second, each with its two sizes: "text (12 -> 12)".
inline QStringList textsThatDidNotGrow(const DrawnTextSizes &before, const DrawnTextSizes &after, double least)
{
    QStringList stayed;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const auto found = after.constFind(it.key());
        if (found == after.cend())
            continue;
        // The same text drawn at several sizes: smallest to smallest, largest to largest.
        const bool grew = found->first() >= it->first() * least - 0.01 && found->last() >= it->last() * least - 0.01;
        if (!grew)
            stayed << QStringLiteral("\"%1\" (%2 -> %3)").arg(it.key()).arg(it->last()).arg(found->last());
    }
    stayed.sort();
    return stayed;
}

} // namespace vellory::test
