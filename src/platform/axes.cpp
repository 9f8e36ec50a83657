#include "platform/axes.h"

#include <algorithm>
#include <cstddef>

#include "core/error.h"

namespace kav::platform {

namespace {

Qt::PenStyle penStyle(LineStyle style) {
    switch (style) {
        case LineStyle::Dashed:
            return Qt::DashLine;
        case LineStyle::DashDot:
            return Qt::DashDotLine;
        case LineStyle::Solid:
            break;
    }
    return Qt::SolidLine;
}

LineStyle lineStyle(Qt::PenStyle style) {
    switch (style) {
        case Qt::DashLine:
            return LineStyle::Dashed;
        case Qt::DashDotLine:
            return LineStyle::DashDot;
        default:
            return LineStyle::Solid;
    }
}

bool ascending(const Vector& x) {
    return std::is_sorted(x.begin(), x.end());
}

QVector<double> toQVector(const Vector& v) {
    return QVector<double>(v.begin(), v.end());
}

constexpr int markerSize = 6;

// Room outside the box of visible axes: tick labels and the rotated force label on the
// left, tick labels and the velocity label below, the title above.
const QMargins decorationMargins(58, 26, 14, 42);

}  // namespace

Axes::Axes(const QString& tag, QWidget* parent) : QCustomPlot(parent) {
    setObjectName(tag);
    // Outside the box the window's own colour shows; inside it the axes are white.
    setBackground(Qt::NoBrush);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    axisRect()->setBackground(Qt::white);
    setPlottingHint(QCP::phCacheLabels, true);
    for (QCPAxis* axis : {xAxis, yAxis, xAxis2, yAxis2}) {
        axis->grid()->setVisible(false);
        // The line at zero is a grid line like the others.
        axis->grid()->setZeroLinePen(axis->grid()->pen());
        axis->setBasePen(QPen(Qt::black));
        axis->setTickPen(QPen(Qt::black));
        axis->setSubTickPen(QPen(Qt::black));
    }
    xAxis2->setTickLabels(false);
    yAxis2->setTickLabels(false);
    connect(xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), xAxis2,
            qOverload<const QCPRange&>(&QCPAxis::setRange));
    connect(yAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), yAxis2,
            qOverload<const QCPRange&>(&QCPAxis::setRange));
    connect(this, &QCustomPlot::beforeReplot, this, &Axes::applyAutomaticLimits);
    axisRect()->setAutoMargins(QCP::msNone);
    axisRect()->setMargins(decorationMargins);
    setBox(true);
    xAxis->setRange(0, 1);
    yAxis->setRange(0, 1);
}

void Axes::plot(const Vector& x, const Vector& y, const LineSpec& line) {
    if (x.size() != y.size()) {
        throw Error("A line needs as many horizontal as vertical coordinates (" +
                    std::to_string(x.size()) + " and " + std::to_string(y.size()) + ").");
    }
    if (!adding_) {
        clearForNewPlot();
    }
    const QPen pen(line.color.toQColor(), 0, penStyle(line.style));
    // A line whose velocities only rise draws the same as a graph, which QCustomPlot draws
    // much faster; other lines keep their stored order as a parametric curve.
    if (ascending(x)) {
        auto* graph = addGraph(xAxis, yAxis);
        graph->setData(toQVector(x), toQVector(y), true);
        graph->setPen(pen);
    } else {
        auto* curve = new QCPCurve(xAxis, yAxis);
        curve->setData(toQVector(x), toQVector(y));
        curve->setPen(pen);
    }
    fitAutomaticLimits();
    requestRedraw();
}

void Axes::squareMarker(double x, double y, Rgb color) {
    if (!adding_) {
        clearForNewPlot();
    }
    auto* graph = addGraph(xAxis, yAxis);
    graph->setData(QVector<double>{x}, QVector<double>{y}, true);
    graph->setLineStyle(QCPGraph::lsNone);
    const QColor c = color.toQColor();
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, c, c, markerSize));
    fitAutomaticLimits();
    requestRedraw();
}

void Axes::text(double x, double y, const QString& text, const TextStyle& style) {
    auto* item = new QCPItemText(this);
    item->setClipToAxisRect(false);
    item->position->setType(QCPItemPosition::ptPlotCoords);
    item->position->setCoords(x, y);
    item->setPositionAlignment(style.anchor);
    item->setFont(style.font());
    item->setText(text);
    requestRedraw();
}

void Axes::showImage(const QImage& image) {
    if (image_ != nullptr) {
        removeItem(image_);
    }
    imageSource_ = image;
    image_ = new QCPItemPixmap(this);
    image_->setClipToAxisRect(true);
    image_->topLeft->setType(QCPItemPosition::ptAxisRectRatio);
    image_->topLeft->setCoords(0, 0);
    image_->bottomRight->setType(QCPItemPosition::ptAxisRectRatio);
    image_->bottomRight->setCoords(1, 1);
    image_->setScaled(true, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image_->setPixmap(QPixmap::fromImage(image));
    requestRedraw();
}

void Axes::empty() {
    removeDrawnObjects();
    requestRedraw();
}

void Axes::removeDrawnObjects() {
    applyAutomaticLimits();  // the limits stay fitted to what is removed
    clearPlottables();
    for (int i = itemCount() - 1; i >= 0; --i) {
        if (item(i) != title_) {
            removeItem(i);
        }
    }
    image_ = nullptr;
    imageSource_ = QImage();
}

void Axes::clearForNewPlot() {
    removeDrawnObjects();
    setTitle(QString(), TextStyle());
    xAxis->setLabel(QString());
    yAxis->setLabel(QString());
    setGrid(false);
    fixedLimits_.reset();
}

void Axes::setGrid(bool on) {
    gridVisible_ = on;
    xAxis->grid()->setVisible(on && axesVisible_);
    yAxis->grid()->setVisible(on && axesVisible_);
    requestRedraw();
}

void Axes::setBox(bool on) {
    boxVisible_ = on;
    xAxis2->setVisible(on && axesVisible_);
    yAxis2->setVisible(on && axesVisible_);
    requestRedraw();
}

void Axes::setLimits(double xmin, double xmax, double ymin, double ymax) {
    fixedLimits_ = Limits{QCPRange(xmin, xmax), QCPRange(ymin, ymax)};
    applyLimits();
}

void Axes::setXLimits(double xmin, double xmax) {
    applyAutomaticLimits();
    setLimits(xmin, xmax, yAxis->range().lower, yAxis->range().upper);
}

void Axes::setYLimits(double ymin, double ymax) {
    applyAutomaticLimits();
    setLimits(xAxis->range().lower, xAxis->range().upper, ymin, ymax);
}

void Axes::setAutoLimits() {
    fixedLimits_.reset();
    fitAutomaticLimits();
}

void Axes::applyLimits() {
    if (fixedLimits_) {
        xAxis->setRange(fixedLimits_->x);
        yAxis->setRange(fixedLimits_->y);
    }
    requestRedraw();
}

void Axes::fitAutomaticLimits() {
    fitPending_ = true;
}

void Axes::applyAutomaticLimits() {
    if (!fitPending_) {
        return;
    }
    fitPending_ = false;
    if (fixedLimits_ || plottableCount() == 0) {
        return;
    }
    rescaleAxes(true);
    // A single point or a flat line gets a tenth of its value as room on either side. A line
    // whose values differ only by rounding is flat too, not a sawtooth over the whole height.
    for (QCPAxis* axis : {xAxis, yAxis}) {
        const QCPRange drawn = dataRange(axis);
        if (drawn.size() <= 1e-9 * std::max(std::abs(drawn.lower), std::abs(drawn.upper))) {
            const double middle = drawn.center();
            const double pad = middle == 0 ? 1 : std::abs(middle) * 0.1;
            axis->setRange(middle - pad, middle + pad);
        }
    }
}

// The span of the visible lines along `axis`, the one that fitting covers.
QCPRange Axes::dataRange(const QCPAxis* axis) {
    QCPRange span;
    bool any = false;
    for (int i = 0; i < plottableCount(); ++i) {
        const QCPAbstractPlottable* line = plottable(i);
        bool found = false;
        const QCPRange r =
            line->keyAxis() == axis ? line->getKeyRange(found) : line->getValueRange(found);
        if (found && line->visible()) {
            span = any ? QCPRange(std::min(span.lower, r.lower), std::max(span.upper, r.upper)) : r;
            any = true;
        }
    }
    return span;
}

void Axes::setYReversed(bool reversed) {
    yAxis->setRangeReversed(reversed);
    yAxis2->setRangeReversed(reversed);
    requestRedraw();
}

QCPItemText* Axes::titleItem() {
    if (title_ == nullptr) {
        // The title sits centred just above the box, outside it, so that the box keeps its
        // place whether there is a title or not.
        title_ = new QCPItemText(this);
        title_->setClipToAxisRect(false);
        title_->position->setType(QCPItemPosition::ptAxisRectRatio);
        title_->position->setCoords(0.5, 0.0);
        title_->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        title_->setPadding(QMargins(0, 0, 0, 4));
    }
    return title_;
}

void Axes::setTitle(const QString& title, const TextStyle& style) {
    QCPItemText* item = titleItem();
    item->setText(title);
    item->setFont(style.font());
    item->setVisible(axesVisible_ && !title.isEmpty());
    requestRedraw();
}

void Axes::setXLabel(const QString& label, const TextStyle& style) {
    xAxis->setLabel(label);
    xAxis->setLabelFont(style.font());
    requestRedraw();
}

void Axes::setYLabel(const QString& label, const TextStyle& style) {
    yAxis->setLabel(label);
    yAxis->setLabelFont(style.font());
    requestRedraw();
}

void Axes::setTickFont(const QFont& font) {
    for (QCPAxis* axis : {xAxis, yAxis}) {
        axis->setTickLabelFont(font);
    }
    requestRedraw();
}

void Axes::setAxesVisible(bool visible) {
    axesVisible_ = visible;
    xAxis->setVisible(visible);
    yAxis->setVisible(visible);
    axisRect()->setBackground(visible ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
    axisRect()->setMargins(visible ? decorationMargins : QMargins(0, 0, 0, 0));
    if (title_ != nullptr) {
        title_->setVisible(visible && !title_->text().isEmpty());
    }
    setGrid(gridVisible_);
    setBox(boxVisible_);
}

void Axes::setZoomEnabled(bool on) {
    zoomEnabled_ = on;
    setInteractions(on ? QCP::Interactions(QCP::iRangeZoom) : QCP::Interactions());
    setSelectionRectMode(on ? QCP::srmZoom : QCP::srmNone);
}

void Axes::mousePressEvent(QMouseEvent* event) {
    applyAutomaticLimits();
    QCustomPlot::mousePressEvent(event);
}

void Axes::wheelEvent(QWheelEvent* event) {
    applyAutomaticLimits();
    QCustomPlot::wheelEvent(event);
}

void Axes::mouseDoubleClickEvent(QMouseEvent* event) {
    QCustomPlot::mouseDoubleClickEvent(event);
    if (!zoomEnabled_) {
        return;
    }
    if (fixedLimits_) {
        applyLimits();
    } else {
        fitAutomaticLimits();
        requestRedraw();
    }
}

std::vector<Axes::Line> Axes::lines() const {
    std::vector<Line> out;
    for (int i = 0; i < plottableCount(); ++i) {
        QCPAbstractPlottable* p = const_cast<Axes*>(this)->plottable(i);
        Line line;
        line.color = p->pen().color();
        line.style = lineStyle(p->pen().style());
        if (auto* graph = qobject_cast<QCPGraph*>(p)) {
            for (const QCPGraphData& d : *graph->data()) {
                line.x.push_back(d.key);
                line.y.push_back(d.value);
            }
            line.marker = graph->lineStyle() == QCPGraph::lsNone;
            if (line.marker) {
                line.color = graph->scatterStyle().brush().color();
            }
        } else if (auto* curve = qobject_cast<QCPCurve*>(p)) {
            for (const QCPCurveData& d : *curve->data()) {
                line.x.push_back(d.key);
                line.y.push_back(d.value);
            }
        }
        out.push_back(std::move(line));
    }
    return out;
}

QMargins Axes::outerMargins() const {
    return axesVisible_ ? decorationMargins : QMargins();
}

std::vector<Axes::Text> Axes::texts() const {
    std::vector<Text> out;
    for (int i = 0; i < itemCount(); ++i) {
        auto* t = qobject_cast<QCPItemText*>(item(i));
        if (t != nullptr && t != title_) {
            const QPointF p = t->position->coords();
            out.push_back({p.x(), p.y(), t->text(), t->font(), t->positionAlignment()});
        }
    }
    return out;
}

bool Axes::hasImage() const {
    return image_ != nullptr;
}

QImage Axes::image() const {
    return imageSource_;
}

QString Axes::title() const {
    return title_ ? title_->text() : QString();
}

QString Axes::xLabel() const {
    return xAxis->label();
}

QString Axes::yLabel() const {
    return yAxis->label();
}

QCPRange Axes::xLimits() const {
    const_cast<Axes*>(this)->applyAutomaticLimits();
    return xAxis->range();
}

QCPRange Axes::yLimits() const {
    const_cast<Axes*>(this)->applyAutomaticLimits();
    return yAxis->range();
}

void Axes::requestRedraw() {
    replot(rpQueuedReplot);
}

void Axes::redrawNow() {
    replot(rpRefreshHint);
}

}  // namespace kav::platform
