#pragma once
// The runs of text a widget draws, read by painting it onto a device that draws nothing: each
// run's text, where it landed, its colour, size and weight, and whether a later opaque fill hid it.
// Texts under a fade are drawn into a picture first and are not read.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QRectF>
#include <QTextItem>
#include <QTransform>
#include <QWidget>
#include <climits>
#include <cmath>

namespace vellory::test {

// One run of text as it was drawn: where it landed in the picture and in what colour.
struct TextRun
{
    QString text;
    QRectF rect;
    QColor colour;
    double pixels = 0;
    int weight = QFont::Normal;
    bool covered = false; // an opaque fill drawn later hides it wholly
};

// A paint engine that draws nothing and keeps every run of text handed to it, placed by the
// painter's transform and coloured by its pen and opacity.
class TextRunEngine : public QPaintEngine
{
public:
    TextRunEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override
    {
        ++m_painting;
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
        if (state.state() & DirtyPen)
            m_pen = state.pen();
        if (state.state() & DirtyOpacity)
            m_opacity = state.opacity();
        if (state.state() & DirtyBrush)
            m_brush = state.brush();
    }
    void drawPixmap(const QRectF &r, const QPixmap &pixmap, const QRectF &) override
    {
        if (!pixmap.hasAlphaChannel())
            cover(r);
    }
    void drawImage(const QRectF &r, const QImage &image, const QRectF &, Qt::ImageConversionFlags) override
    {
        if (!image.hasAlphaChannel())
            cover(r);
    }
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            if (opaqueBrush())
                cover(rects[i]);
    }
    void drawRects(const QRect *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            if (opaqueBrush())
                cover(QRectF(rects[i]));
    }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath &path) override
    {
        if (!opaqueBrush())
            return;
        const QPainterPath placed = m_transform.map(path);
        for (TextRun &run : runs)
            if (!run.covered && placed.contains(run.rect))
                run.covered = true;
    }
    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        const QString text = item.text().trimmed();
        if (text.isEmpty() || m_pen.style() == Qt::NoPen)
            return;
        TextRun run;
        run.text = text;
        run.rect = m_transform.mapRect(QRectF(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
        run.colour = m_pen.color();
        run.colour.setAlphaF(run.colour.alphaF() * m_opacity);
        const QFont font = item.font();
        run.pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
        run.pixels *= std::sqrt(std::abs(m_transform.determinant()));
        run.weight = font.weight();
        // One text drawn in pieces (digits of one width are drawn one by one in their cells) is
        // read as the one text it is: pieces that follow each other in one painting, on one line,
        // in one face, size and colour, less than 0.35 of their size apart.
        if (!runs.isEmpty() && m_lastPainting == m_painting) {
            TextRun &last = runs.last();
            const double gap = run.rect.left() - last.rect.right();
            if (last.pixels == run.pixels && last.weight == run.weight && last.colour == run.colour &&
                std::abs(last.rect.top() - run.rect.top()) < 0.5 && std::abs(last.rect.bottom() - run.rect.bottom()) < 0.5 &&
                gap > -0.5 && gap < 0.35 * run.pixels && !last.covered) {
                m_lastRaw += item.text();
                last.text = m_lastRaw.trimmed();
                last.rect = last.rect.united(run.rect);
                return;
            }
        }
        m_lastRaw = item.text();
        m_lastPainting = m_painting;
        runs.append(run);
    }

    QList<TextRun> runs;

private:
    bool opaqueBrush() const
    {
        return m_brush.style() == Qt::SolidPattern && m_brush.color().alpha() == 255 && m_opacity >= 1;
    }
    void cover(const QRectF &r)
    {
        const QRectF placed = m_transform.mapRect(r);
        for (TextRun &run : runs)
            if (!run.covered && placed.contains(run.rect))
                run.covered = true;
    }

    QTransform m_transform;
    int m_painting = 0;     // one count per painter begun on the device
    int m_lastPainting = -1; // the painting the last run was drawn in
    QString m_lastRaw;       // the last run's text as drawn, spaces included
    QPen m_pen;
    QBrush m_brush;
    double m_opacity = 1;
};

// A device of the widget's size whose painters record text runs.
class TextRunDevice : public QPaintDevice
{
public:
    explicit TextRunDevice(QSize size) : m_size(size) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    const QList<TextRun> &runs() const { return m_engine.runs; }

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
        case PdmPhysicalDpiY: return m_dpi;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    int m_dpi = QImage(1, 1, QImage::Format_ARGB32).logicalDpiX();
    mutable TextRunEngine m_engine;
};

inline QList<TextRun> textRunsOf(QWidget *widget)
{
    TextRunDevice device(widget->size());
    widget->render(&device, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return device.runs();
}

} // namespace vellory::test
