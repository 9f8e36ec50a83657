/*
 * Paints through a clip by repeating each drawing call on a second painter with the geometry
 * already cut. A QPainter opened on the device draws into the engine. Each draw method copies the
 * painter's state to the target, asks for the clip rectangle, and then passes on the geometry
 * whole, cut or not at all. Lines are cut by the free functions at the top, areas by Qt's own
 * intersection, and pictures by shrinking their source and target rectangles together. Device and
 * engine refer to the same target painter, so it must outlive both.
 */
#include "platform/geometry_clip.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace kav::platform {

namespace {

bool finite(const QPointF& p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// The part of the segment from a to b inside `box`, as the fractions of the way from a
// where it enters and leaves (Liang and Barsky); none when the segment misses the box.
struct Span {
    // Starts as the whole segment; each edge of the box can only narrow it.
    double enter = 0;
    double leave = 1;
};

// For a = (0, 5), b = (10, 5) and a box from x = 2 to 6 and y = 0 to 10, the left edge gives enter
// = -2 / -10 = 0.2 and the right edge leave = 6 / 10 = 0.6; top and bottom are parallel and change
// nothing.
std::optional<Span> spanInside(QPointF a, QPointF b, const QRectF& box) {
    Span s;
    // One edge: the segment moves by `towards` across it and starts `room` inside it.
    const auto edge = [&s](double towards, double room) {
        // Parallel to this edge there is no crossing to divide for: the segment lies wholly on one
        // side, and a start exactly on the edge counts as inside.
        if (towards == 0) {
            return room >= 0;
        }
        const double t = room / towards;
        // A negative `towards` means the segment comes in across this edge, so the latest such
        // crossing is the entry. Otherwise it goes out, and the earliest exit counts.
        if (towards < 0) {
            s.enter = std::max(s.enter, t);
        } else {
            s.leave = std::min(s.leave, t);
        }
        // Entering after leaving means the segment passes a corner outside the box. Equality is
        // kept, so a mere touch gives a span of no length.
        return s.enter <= s.leave;
    };
    const QPointF d = b - a;
    if (edge(-d.x(), a.x() - box.left()) && edge(d.x(), box.right() - a.x()) &&
        edge(-d.y(), a.y() - box.top()) && edge(d.y(), box.bottom() - a.y())) {
        return s;
    }
    return std::nullopt;
}

// The pieces of the open line through `points` that lie inside `box`, each unbroken. A
// point without a value breaks the line.
std::vector<QPolygonF> clippedPolyline(const QPointF* points, int count, const QRectF& box) {
    std::vector<QPolygonF> pieces;
    QPolygonF piece;
    const auto endPiece = [&] {
        // This is also called when nothing has been collected, and the size test keeps empty
        // pieces out of the result.
        if (piece.size() > 1) {
            pieces.push_back(piece);
        }
        piece.clear();
    };
    // Written as i + 1 < count so that zero or one point gives no segment and an empty result.
    for (int i = 0; i + 1 < count; ++i) {
        const QPointF a = points[i];
        const QPointF b = points[i + 1];
        const std::optional<Span> s = finite(a) && finite(b) ? spanInside(a, b, box) : std::nullopt;
        if (!s) {
            endPiece();
            continue;
        }
        // A segment that enters part-way starts outside the box, so it cannot continue the piece
        // before it.
        if (s->enter > 0) {
            endPiece();
        }
        // Only the first segment of a piece adds its start; later ones begin where the last one
        // ended. With x limited to 1..6, the points x = 0, 4, 10 give one piece 1, 4, 6.
        if (piece.isEmpty()) {
            piece << a + (b - a) * s->enter;
        }
        piece << a + (b - a) * s->leave;
        if (s->leave < 1) {
            endPiece();
        }
    }
    // A line that ends inside the box still has its last piece open here.
    endPiece();
    return pieces;
}

// The part of `source` that shows the part `shown` of the picture drawn over `drawn`.
QRectF sourcePart(const QRectF& drawn, const QRectF& source, const QRectF& shown) {
    // With a picture 50 wide drawn 100 wide, sx is 0.5: showing 40 units from 20 on takes 20
    // source units from 10 on. `drawn` must have a size, which the callers ensure by skipping
    // empty results.
    const double sx = source.width() / drawn.width();
    const double sy = source.height() / drawn.height();
    return {source.left() + (shown.left() - drawn.left()) * sx,
            source.top() + (shown.top() - drawn.top()) * sy, shown.width() * sx,
            shown.height() * sy};
}

}  // namespace

// Every drawing call arrives here with the painter's state as it is then; the state is
// copied to the target painter, the geometry cut by the clip, and the call handed on.
class GeometryClipEngine : public QPaintEngine {
public:
    // Claiming all features makes QPainter leave transforms, pens and brushes to this engine. The
    // target's transform at this moment is kept as the base on which the painter's own transforms
    // are placed.
    explicit GeometryClipEngine(QPainter& target)
        : QPaintEngine(AllFeatures), target_(target), base_(target.transform()) {}

    bool begin(QPaintDevice*) override { return true; }
    // Only the transform is put back; the pen, brush, font and other state stay as the last
    // drawing call set them.
    bool end() override {
        target_.setTransform(base_);
        return true;
    }
    // The state is read from the painter at each drawing call.
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return User; }

    void drawPath(const QPainterPath& path) override;
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override;
    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& sr) override;
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                   Qt::ImageConversionFlags flags) override;
    void drawTextItem(const QPointF& p, const QTextItem& item) override;

private:
    // The clip rectangle in the painter's coordinates; none when nothing is clipped.
    std::optional<QRectF> clip() const {
        const QPainter* p = painter();
        if (p == nullptr || !p->hasClipping()) {
            return std::nullopt;
        }
        // This rectangle is in logical coordinates, the same as the geometry the draw methods
        // receive, so the two can be compared without a transform.
        return p->clipBoundingRect();
    }
    void takeState();
    void strokeInside(const QPolygonF& line, const QRectF& box);

    QPainter& target_;
    QTransform base_;
};

// Must run first in every draw method, because the later steps read pen and brush from the target
// and not from the painter. The clip is not copied, since the geometry is cut instead.
void GeometryClipEngine::takeState() {
    const QPainter& p = *painter();
    // Qt applies the left factor first: the painter's transform leads to this device, then `base_`
    // places the device on the target.
    const QTransform t = p.combinedTransform() * base_;
    if (target_.transform() != t) {
        target_.setTransform(t);
    }
    if (target_.pen() != p.pen()) {
        target_.setPen(p.pen());
    }
    if (target_.brush() != p.brush()) {
        target_.setBrush(p.brush());
    }
    if (target_.font() != p.font()) {
        target_.setFont(p.font());
    }
    if (target_.opacity() != p.opacity()) {
        target_.setOpacity(p.opacity());
    }
    target_.setRenderHints(p.renderHints());
    target_.setBrushOrigin(p.brushOrigin());
    target_.setBackground(p.background());
    target_.setBackgroundMode(p.backgroundMode());
}

// Reads the target's pen, so `takeState` must have run. Without a pen there is nothing to draw and
// the cutting is spared.
void GeometryClipEngine::strokeInside(const QPolygonF& line, const QRectF& box) {
    if (target_.pen().style() == Qt::NoPen) {
        return;
    }
    for (const QPolygonF& piece : clippedPolyline(line.constData(), int(line.size()), box)) {
        target_.drawPolyline(piece);
    }
}

void GeometryClipEngine::drawPath(const QPainterPath& path) {
    takeState();
    const std::optional<QRectF> box = clip();
    // The rectangle of the control points is cheap and never smaller than the curve. A curve that
    // fits while its control points do not is merely cut without need.
    if (!box || box->contains(path.controlPointRect())) {
        target_.drawPath(path);
        return;
    }
    // Fill and outline are cut separately: stroking the intersected area would draw a line along
    // the clip's edge. `fillPath` uses the brush alone.
    if (target_.brush().style() != Qt::NoBrush) {
        QPainterPath inside;
        inside.addRect(*box);
        target_.fillPath(path.intersected(inside), target_.brush());
    }
    // Curves become short straight lines here, because only straight segments can be cut.
    for (const QPolygonF& line : path.toSubpathPolygons()) {
        strokeInside(line, *box);
    }
}

void GeometryClipEngine::drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) {
    takeState();
    const QPolygonF polygon(QList<QPointF>(points, points + count));
    const std::optional<QRectF> box = clip();
    const bool open = mode == PolylineMode;
    // Every mode other than winding fills by the odd-even rule; for a convex polygon both rules
    // give the same area.
    const Qt::FillRule rule = mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill;
    if (!box || box->contains(polygon.boundingRect())) {
        if (open) {
            target_.drawPolyline(polygon);
        } else {
            target_.drawPolygon(polygon, rule);
        }
        return;
    }
    if (open) {
        strokeInside(polygon, *box);
        return;
    }
    if (target_.brush().style() != Qt::NoBrush) {
        // The pen is off while the cut area is filled, or its sides along the clip would be
        // outlined. It has to be back before `strokeInside`, which draws with it.
        const QPen pen = target_.pen();
        target_.setPen(Qt::NoPen);
        target_.drawPolygon(polygon.intersected(QPolygonF(*box)), rule);
        target_.setPen(pen);
    }
    // A polyline does not close itself, so the first point is repeated to get the side from the
    // last point back to the first.
    QPolygonF outline = polygon;
    outline << polygon.first();
    strokeInside(outline, *box);
}

void GeometryClipEngine::drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& sr) {
    takeState();
    const std::optional<QRectF> box = clip();
    // Target and source are cropped by the same share, so the visible part keeps its scale and
    // place.
    const QRectF shown = box ? r.intersected(*box) : r;
    if (!shown.isEmpty()) {
        target_.drawPixmap(shown, pixmap, sourcePart(r, sr, shown));
    }
}

void GeometryClipEngine::drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                                   Qt::ImageConversionFlags flags) {
    takeState();
    const std::optional<QRectF> box = clip();
    const QRectF shown = box ? r.intersected(*box) : r;
    // Empty when the image lies outside the clip or has no size; skipping it also keeps
    // `sourcePart` from dividing by zero.
    if (!shown.isEmpty()) {
        target_.drawImage(shown, image, sourcePart(r, sr, shown), flags);
    }
}

// A text stays text: it is drawn whole when any of it lies inside the clip.
void GeometryClipEngine::drawTextItem(const QPointF& p, const QTextItem& item) {
    takeState();
    const std::optional<QRectF> box = clip();
    // `p` is the start of the baseline: with p = (10, 50), ascent 8 and descent 2, the text covers
    // y from 42 to 52.
    const QRectF extent(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
    if (!box || box->intersects(extent)) {
        target_.drawTextItem(p, item);
    }
}

GeometryClipDevice::GeometryClipDevice(QPainter& target)
    : target_(target), engine_(std::make_unique<GeometryClipEngine>(target)) {}

// Defined here because the header only declares the engine, and `unique_ptr` needs the complete
// type to delete it.
GeometryClipDevice::~GeometryClipDevice() = default;

// The device keeps ownership, so a painter on it must end before the device goes.
QPaintEngine* GeometryClipDevice::paintEngine() const {
    return engine_.get();
}

// Size and resolution come from the target's device, so that layouts and point sizes work out as
// if painted there directly.
int GeometryClipDevice::metric(PaintDeviceMetric metric) const {
    const QPaintDevice& d = *target_.device();
    switch (metric) {
        case PdmWidth:
            return d.width();
        case PdmHeight:
            return d.height();
        case PdmWidthMM:
            return d.widthMM();
        case PdmHeightMM:
            return d.heightMM();
        case PdmNumColors:
            return d.colorCount();
        case PdmDepth:
            return d.depth();
        case PdmDpiX:
            return d.logicalDpiX();
        case PdmDpiY:
            return d.logicalDpiY();
        case PdmPhysicalDpiX:
            return d.physicalDpiX();
        case PdmPhysicalDpiY:
            return d.physicalDpiY();
        default:
            return QPaintDevice::metric(metric);
    }
}

}  // namespace kav::platform
