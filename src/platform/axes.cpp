#include "platform/axes.h"

#include <qcustomplot.h>
#include <QApplication>
#include <QContextMenuEvent>
#include <QPicture>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ostream>

#include "core/display/data_cursor.h"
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

Range toRange(const QCPRange& r) {
    return {r.lower, r.upper};
}

QCPRange toQCPRange(const Range& r) {
    return QCPRange(r.lower, r.upper);
}

// The points of a line as drawn, whether a graph or a parametric curve.
template <typename DataContainer>
void readPoints(DataContainer& data, Axes::Line& line) {
    for (const auto& d : data) {
        line.x.push_back(d.key);
        line.y.push_back(d.value);
    }
}

constexpr int markerSize = 6;

// How far from a line, in pixels, a click still picks it for the data cursor.
constexpr double cursorReach = 8;

// Room outside the box of visible axes: tick labels and the rotated force label on the
// left, tick labels and the velocity label below, the title above.
const QMargins decorationMargins(58, 26, 14, 42);

// The right button belongs to the context menu: it neither zooms, nor places the cursor,
// nor returns to the program's limits.
bool takenByMenu(QMouseEvent* event) {
    if (event->button() != Qt::RightButton) {
        return false;
    }
    event->accept();
    return true;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Range& range) {
    return out << "[" << range.lower << ", " << range.upper << "]";
}

// The plot that draws the axes and takes the mouse. Zooming starts from the limits as drawn,
// a double click returns to the limits the program set, and a click (the pointer moved by no
// more than a drag's threshold) places the data cursor.
class AxesPlot : public QCustomPlot {
public:
    explicit AxesPlot(Axes& owner) : QCustomPlot(&owner), owner_(owner) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (takenByMenu(event)) {
            return;
        }
        pressedAt_ = event->pos();
        owner_.beforeMouseZoom();
        QCustomPlot::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (takenByMenu(event)) {
            return;
        }
        QCustomPlot::mouseReleaseEvent(event);
        const bool click = event->button() == Qt::LeftButton && !afterDoubleClick_ &&
                           (event->pos() - pressedAt_).manhattanLength() <= 3;
        afterDoubleClick_ = false;
        if (click) {
            owner_.mouseClicked(event->position());
        }
    }
    // The plot keeps mouse events from its parent; a request for a context menu goes on to
    // the axes, where the window's menu takes it.
    void contextMenuEvent(QContextMenuEvent* event) override {
        QContextMenuEvent forwarded(event->reason(), mapToParent(event->pos()), event->globalPos(),
                                    event->modifiers());
        QApplication::sendEvent(&owner_, &forwarded);
        event->setAccepted(forwarded.isAccepted());
    }
    void wheelEvent(QWheelEvent* event) override {
        owner_.beforeMouseZoom();
        QCustomPlot::wheelEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (takenByMenu(event)) {
            return;
        }
        afterDoubleClick_ = true;  // its release is not a click of its own
        QCustomPlot::mouseDoubleClickEvent(event);
        owner_.mouseDoubleClicked();
    }

private:
    Axes& owner_;
    QPoint pressedAt_;
    bool afterDoubleClick_ = false;
};

Axes::Axes(const QString& tag, QWidget* parent) : QWidget(parent), plot_(new AxesPlot(*this)) {
    setObjectName(tag);
    plot_->setGeometry(rect());
    // Outside the box the window's own colour shows; inside it the axes are white.
    plot_->setBackground(Qt::NoBrush);
    plot_->setAttribute(Qt::WA_OpaquePaintEvent, false);
    plot_->axisRect()->setBackground(Qt::white);
    plot_->setPlottingHint(QCP::phCacheLabels, true);
    for (QCPAxis* axis : {plot_->xAxis, plot_->yAxis, plot_->xAxis2, plot_->yAxis2}) {
        axis->grid()->setVisible(false);
        // The line at zero is a grid line like the others.
        axis->grid()->setZeroLinePen(axis->grid()->pen());
        axis->setBasePen(QPen(Qt::black));
        axis->setTickPen(QPen(Qt::black));
        axis->setSubTickPen(QPen(Qt::black));
    }
    plot_->xAxis2->setTickLabels(false);
    plot_->yAxis2->setTickLabels(false);
    connect(plot_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), plot_->xAxis2,
            qOverload<const QCPRange&>(&QCPAxis::setRange));
    connect(plot_->yAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), plot_->yAxis2,
            qOverload<const QCPRange&>(&QCPAxis::setRange));
    connect(plot_, &QCustomPlot::beforeReplot, this, &Axes::applyAutomaticLimits);
    plot_->axisRect()->setAutoMargins(QCP::msNone);
    plot_->axisRect()->setMargins(decorationMargins);
    setBox(true);
    plot_->xAxis->setRange(0, 1);
    plot_->yAxis->setRange(0, 1);
}

// The plot goes first, while the axes it reports to are still whole.
Axes::~Axes() {
    delete plot_;
}

void Axes::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    plot_->setGeometry(rect());
}

void Axes::plot(const Vector& x, const Vector& y, const LineSpec& line, const QString& name) {
    if (x.size() != y.size()) {
        throw Error("A line needs as many horizontal as vertical coordinates (" +
                    std::to_string(x.size()) + " and " + std::to_string(y.size()) + ").");
    }
    removeCursor();
    if (!adding_) {
        clearForNewPlot();
    }
    const QPen pen(line.color.toQColor(), line.width, penStyle(line.style));
    // A line whose velocities only rise draws the same as a graph, which QCustomPlot draws
    // much faster; other lines keep their stored order as a parametric curve.
    if (ascending(x)) {
        auto* graph = plot_->addGraph(plot_->xAxis, plot_->yAxis);
        graph->setData(toQVector(x), toQVector(y), true);
        graph->setPen(pen);
        graph->setName(name);
        noteScreenOnly(graph);
    } else {
        auto* curve = new QCPCurve(plot_->xAxis, plot_->yAxis);
        curve->setData(toQVector(x), toQVector(y));
        curve->setPen(pen);
        curve->setName(name);
        noteScreenOnly(curve);
    }
    fitAutomaticLimits();
    requestRedraw();
}

void Axes::squareMarker(double x, double y, Rgb color) {
    removeCursor();
    if (!adding_) {
        clearForNewPlot();
    }
    auto* graph = plot_->addGraph(plot_->xAxis, plot_->yAxis);
    graph->setData(QVector<double>{x}, QVector<double>{y}, true);
    graph->setLineStyle(QCPGraph::lsNone);
    const QColor c = color.toQColor();
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, c, c, markerSize));
    noteScreenOnly(graph);
    fitAutomaticLimits();
    requestRedraw();
}

void Axes::text(double x, double y, const QString& text, const TextStyle& style) {
    removeCursor();
    auto* item = new QCPItemText(plot_);
    item->setClipToAxisRect(false);
    item->position->setType(QCPItemPosition::ptPlotCoords);
    item->position->setCoords(x, y);
    item->setPositionAlignment(style.anchor);
    item->setFont(style.font());
    item->setColor(style.color.toQColor());
    item->setText(text);
    noteScreenOnly(item);
    requestRedraw();
}

void Axes::noteScreenOnly(QObject* drawn) {
    if (screenOnly_) {
        screenOnlyDrawn_.push_back(drawn);
    }
}

bool Axes::isScreenOnly(const QObject* drawn) const {
    return std::find(screenOnlyDrawn_.begin(), screenOnlyDrawn_.end(), drawn) !=
           screenOnlyDrawn_.end();
}

void Axes::showImage(const QImage& image) {
    if (image_ != nullptr) {
        plot_->removeItem(image_);
    }
    imageSource_ = image;
    image_ = new QCPItemPixmap(plot_);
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
    plot_->clearPlottables();
    for (int i = plot_->itemCount() - 1; i >= 0; --i) {
        if (plot_->item(i) != title_) {
            plot_->removeItem(i);
        }
    }
    image_ = nullptr;
    imageSource_ = QImage();
    screenOnlyDrawn_.clear();
    cursorMarker_ = nullptr;
    cursorText_ = nullptr;
    cursor_.reset();
}

void Axes::clearForNewPlot() {
    removeDrawnObjects();
    setTitle(QString(), TextStyle());
    plot_->xAxis->setLabel(QString());
    plot_->yAxis->setLabel(QString());
    xQuantity_.clear();
    setGrid(false);
    fixedLimits_.reset();
}

void Axes::setGrid(bool on) {
    gridVisible_ = on;
    plot_->xAxis->grid()->setVisible(on && axesVisible_);
    plot_->yAxis->grid()->setVisible(on && axesVisible_);
    requestRedraw();
}

void Axes::setBox(bool on) {
    boxVisible_ = on;
    plot_->xAxis2->setVisible(on && axesVisible_);
    plot_->yAxis2->setVisible(on && axesVisible_);
    requestRedraw();
}

void Axes::setLimits(double xmin, double xmax, double ymin, double ymax) {
    fixedLimits_ = Limits{{xmin, xmax}, {ymin, ymax}};
    applyLimits();
}

void Axes::setXLimits(double xmin, double xmax) {
    applyAutomaticLimits();
    const QCPRange y = plot_->yAxis->range();
    setLimits(xmin, xmax, y.lower, y.upper);
}

void Axes::setYLimits(double ymin, double ymax) {
    applyAutomaticLimits();
    const QCPRange x = plot_->xAxis->range();
    setLimits(x.lower, x.upper, ymin, ymax);
}

void Axes::setAutoLimits() {
    fixedLimits_.reset();
    fitAutomaticLimits();
}

void Axes::applyLimits() {
    if (fixedLimits_) {
        plot_->xAxis->setRange(toQCPRange(fixedLimits_->x));
        plot_->yAxis->setRange(toQCPRange(fixedLimits_->y));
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
    if (fixedLimits_ || plot_->plottableCount() == 0) {
        return;
    }
    plot_->rescaleAxes(true);
    // A single point or a flat line gets a tenth of its value as room on either side. A line
    // whose values differ only by rounding is flat too, not a sawtooth over the whole height.
    for (QCPAxis* axis : {plot_->xAxis, plot_->yAxis}) {
        const Range drawn = dataRange(axis);
        if (drawn.upper - drawn.lower <=
            1e-9 * std::max(std::abs(drawn.lower), std::abs(drawn.upper))) {
            const double middle = (drawn.lower + drawn.upper) * 0.5;
            const double pad = middle == 0 ? 1 : std::abs(middle) * 0.1;
            axis->setRange(middle - pad, middle + pad);
        }
    }
}

// The span of the visible lines along `axis`, the one that fitting covers.
Range Axes::dataRange(const QCPAxis* axis) const {
    QCPRange span;
    bool any = false;
    for (int i = 0; i < plot_->plottableCount(); ++i) {
        const QCPAbstractPlottable* line = plot_->plottable(i);
        bool found = false;
        const QCPRange r =
            line->keyAxis() == axis ? line->getKeyRange(found) : line->getValueRange(found);
        if (found && line->visible()) {
            span = any ? QCPRange(std::min(span.lower, r.lower), std::max(span.upper, r.upper)) : r;
            any = true;
        }
    }
    return toRange(span);
}

void Axes::setYReversed(bool reversed) {
    plot_->yAxis->setRangeReversed(reversed);
    plot_->yAxis2->setRangeReversed(reversed);
    requestRedraw();
}

QCPItemText* Axes::titleItem() {
    if (title_ == nullptr) {
        // The title sits centred just above the box, outside it, so that the box keeps its
        // place whether there is a title or not.
        title_ = new QCPItemText(plot_);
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
    plot_->xAxis->setLabel(label);
    plot_->xAxis->setLabelFont(style.font());
    requestRedraw();
}

void Axes::setYLabel(const QString& label, const TextStyle& style) {
    plot_->yAxis->setLabel(label);
    plot_->yAxis->setLabelFont(style.font());
    requestRedraw();
}

void Axes::setTickFont(const QFont& font) {
    for (QCPAxis* axis : {plot_->xAxis, plot_->yAxis}) {
        axis->setTickLabelFont(font);
    }
    requestRedraw();
}

void Axes::setAxesVisible(bool visible) {
    axesVisible_ = visible;
    plot_->xAxis->setVisible(visible);
    plot_->yAxis->setVisible(visible);
    plot_->axisRect()->setBackground(visible ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
    plot_->axisRect()->setMargins(visible ? decorationMargins : QMargins(0, 0, 0, 0));
    if (title_ != nullptr) {
        title_->setVisible(visible && !title_->text().isEmpty());
    }
    setGrid(gridVisible_);
    setBox(boxVisible_);
}

void Axes::setZoomEnabled(bool on) {
    zoomEnabled_ = on;
    plot_->setInteractions(on ? QCP::Interactions(QCP::iRangeZoom) : QCP::Interactions());
    plot_->setSelectionRectMode(on ? QCP::srmZoom : QCP::srmNone);
}

void Axes::beforeMouseZoom() {
    applyAutomaticLimits();
}

void Axes::mouseDoubleClicked() {
    if (zoomEnabled_) {
        resetZoom();
    }
}

void Axes::resetZoom() {
    if (fixedLimits_) {
        applyLimits();
    } else {
        fitAutomaticLimits();
        requestRedraw();
    }
}

void Axes::mouseClicked(QPointF at) {
    removeCursor();
    if (!zoomEnabled_) {
        return;
    }
    const std::vector<Line> drawn = lines();
    std::vector<LineSamples> samples;
    for (const Line& line : drawn) {
        samples.push_back({line.x, line.y});
    }
    const QCPAxis* x = plot_->xAxis;
    const QCPAxis* y = plot_->yAxis;
    const ClickOnAxes click{x->pixelToCoord(at.x()), y->pixelToCoord(at.y()),
                            plot_->axisRect()->width() / x->range().size(),
                            plot_->axisRect()->height() / y->range().size()};
    if (const std::optional<PickedSample> picked = pickSample(samples, click, cursorReach)) {
        const Line& line = drawn[picked->line];
        const double sx = line.x[picked->sample];
        const double sy = line.y[picked->sample];
        const std::string text = cursorText(sx, sy, xQuantity().toStdString(),
                                            yLabel().toStdString(), line.name.toStdString());
        showCursor(sx, sy, QString::fromStdString(text));
    }
    requestRedraw();
}

// A ring round the sample and its values in a box beside it, towards the middle of the axes.
void Axes::showCursor(double x, double y, const QString& text) {
    cursorMarker_ = new QCPItemTracer(plot_);
    cursorMarker_->position->setType(QCPItemPosition::ptPlotCoords);
    cursorMarker_->position->setCoords(x, y);
    cursorMarker_->setStyle(QCPItemTracer::tsCircle);
    cursorMarker_->setSize(9);
    cursorMarker_->setPen(QPen(Qt::black, 1.5));
    const QPointF at(plot_->xAxis->coordToPixel(x), plot_->yAxis->coordToPixel(y));
    const QPointF middle = plot_->axisRect()->center();
    const bool left = at.x() > middle.x();
    const bool below = at.y() < middle.y();
    cursorText_ = new QCPItemText(plot_);
    cursorText_->setClipToAxisRect(false);
    cursorText_->position->setType(QCPItemPosition::ptAbsolute);
    cursorText_->position->setCoords(at + QPointF(left ? -8 : 8, below ? 8 : -8));
    cursorText_->setPositionAlignment((left ? Qt::AlignRight : Qt::AlignLeft) |
                                      (below ? Qt::AlignTop : Qt::AlignBottom));
    cursorText_->setTextAlignment(Qt::AlignLeft);
    cursorText_->setFont(TextStyle{"Times", 8}.font());
    cursorText_->setPen(QPen(Qt::black));
    cursorText_->setBrush(QBrush(Qt::white));
    cursorText_->setPadding(QMargins(3, 2, 3, 2));
    cursorText_->setText(text);
    cursor_ = Cursor{x, y, text};
}

void Axes::removeCursor() {
    if (cursorMarker_ != nullptr) {
        plot_->removeItem(cursorMarker_);
        plot_->removeItem(cursorText_);
        cursorMarker_ = nullptr;
        cursorText_ = nullptr;
        cursor_.reset();
        requestRedraw();
    }
}

std::optional<Axes::Cursor> Axes::cursor() const {
    return cursor_;
}

std::vector<Axes::Line> Axes::lines() const {
    std::vector<Line> out;
    for (int i = 0; i < plot_->plottableCount(); ++i) {
        QCPAbstractPlottable* p = plot_->plottable(i);
        Line line;
        line.name = p->name();
        line.color = p->pen().color();
        line.style = lineStyle(p->pen().style());
        line.width = p->pen().widthF();
        line.screenOnly = isScreenOnly(p);
        if (auto* graph = qobject_cast<QCPGraph*>(p)) {
            readPoints(*graph->data(), line);
            line.marker = graph->lineStyle() == QCPGraph::lsNone;
            if (line.marker) {
                line.color = graph->scatterStyle().brush().color();
            }
        } else if (auto* curve = qobject_cast<QCPCurve*>(p)) {
            readPoints(*curve->data(), line);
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
    for (int i = 0; i < plot_->itemCount(); ++i) {
        auto* t = qobject_cast<QCPItemText*>(plot_->item(i));
        if (t != nullptr && t != title_ && t != cursorText_) {
            const QPointF p = t->position->coords();
            out.push_back({p.x(), p.y(), t->text(), t->font(), t->positionAlignment(), t->color(),
                           isScreenOnly(t)});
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
    return plot_->xAxis->label();
}

QString Axes::xQuantity() const {
    return xLabel().isEmpty() ? xQuantity_ : xLabel();
}

QString Axes::yLabel() const {
    return plot_->yAxis->label();
}

Range Axes::xLimits() const {
    const_cast<Axes*>(this)->applyAutomaticLimits();
    return toRange(plot_->xAxis->range());
}

Range Axes::yLimits() const {
    const_cast<Axes*>(this)->applyAutomaticLimits();
    return toRange(plot_->yAxis->range());
}

QPointF Axes::pixelAt(double x, double y) const {
    return plot_->mapTo(this,
                        QPointF(plot_->xAxis->coordToPixel(x), plot_->yAxis->coordToPixel(y)));
}

QPointF Axes::dataAt(QPointF pixel) const {
    const QPointF at = plot_->mapFrom(this, pixel);
    return {plot_->xAxis->pixelToCoord(at.x()), plot_->yAxis->pixelToCoord(at.y())};
}

QImage Axes::toImage() const {
    const_cast<Axes*>(this)->applyAutomaticLimits();
    return plot_->toPixmap(width(), height()).toImage();
}

void Axes::requestRedraw() {
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void Axes::redrawNow() {
    plot_->replot(QCustomPlot::rpRefreshHint);
}

void Axes::paintVector(QPainter& painter, const QRectF& target) {
    if (width() <= 0 || height() <= 0) {
        return;
    }
    fitAutomaticLimits();
    // The plot is recorded at its size on the screen and played back scaled onto the target,
    // so that lines, fonts and ticks keep their proportions on paper.
    // What is kept on the screen only is left out of the picture.
    for (QObject* drawn : screenOnlyDrawn_) {
        static_cast<QCPLayerable*>(drawn)->setVisible(false);
    }
    QPicture picture;
    QCPPainter recorder(&picture);
    plot_->toPainter(&recorder, width(), height());
    recorder.end();
    for (QObject* drawn : screenOnlyDrawn_) {
        static_cast<QCPLayerable*>(drawn)->setVisible(true);
    }
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / width(), target.height() / height());
    // A picture plays back scaled from its own resolution to the device's; the target is
    // already in the device's terms.
    const QPaintDevice* device = painter.device();
    painter.scale(double(picture.logicalDpiX()) / device->logicalDpiX(),
                  double(picture.logicalDpiY()) / device->logicalDpiY());
    painter.drawPicture(0, 0, picture);
    painter.restore();
}

}  // namespace kav::platform
