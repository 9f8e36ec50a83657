#pragma once

// Painting through a clip that the target device cannot keep. Qt's SVG generator (Qt 6.4)
// writes no clip paths: a plot painted into it would show its lines running beyond the axes'
// box over the title and the labels, where the screen, PNG and PDF cut them off. This device
// takes the painting instead and hands it on to the target painter with the clip already
// applied to the geometry: lines and outlines cut where they leave the clip rectangle, fills
// intersected with it, pictures cropped to it, texts kept whole or left out.
//
// The clip is taken as its bounding rectangle (the plots clip to rectangles only), and the
// transforms are expected to keep rectangles rectangles (scaling and moving; a rotated text
// is fine, it is never cut).

#include <QPaintDevice>
#include <QPainter>
#include <memory>

namespace kav::platform {

class GeometryClipEngine;

class GeometryClipDevice : public QPaintDevice {
public:
    // Paints go to `target`, which must stay active while this device is painted on; the
    // device has the target device's size and resolution.
    explicit GeometryClipDevice(QPainter& target);
    ~GeometryClipDevice() override;

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QPainter& target_;
    std::unique_ptr<GeometryClipEngine> engine_;
};

}  // namespace kav::platform
