#pragma once

// One set of axes in a window: lines, square markers, texts and images in data coordinates,
// over QCustomPlot.
//
// Axes are either replacing (as created) or adding. Drawing a line or a marker into replacing
// axes first clears them entirely: lines, markers, texts, images, title, axis labels, grid
// lines, and fixed limits (which become automatic). Drawing into adding axes keeps what is
// there. Only hold() switches between the two; setting a title, labels, grid or limits does
// not. Emptying deletes lines, markers, texts and images but keeps title, labels, grid and
// limits.

#include <qcustomplot.h>
#include <QImage>
#include <QString>
#include <optional>
#include <vector>

#include "platform/graphics.h"
#include "core/numeric.h"

namespace kav::platform {

class Axes : public QCustomPlot {
    Q_OBJECT

public:
    Axes(const QString& tag, QWidget* parent);

    // Replacing or adding.
    void hold(bool adding) { adding_ = adding; }
    bool isAdding() const { return adding_; }

    // A line through (x[i], y[i]) in stored order.
    void plot(const Vector& x, const Vector& y, const LineSpec& line);
    // A filled square marker, face and edge in `color`.
    void squareMarker(double x, double y, Rgb color);
    // A text at data coordinates; it is not clipped to the axes' box.
    void text(double x, double y, const QString& text, const TextStyle& style);
    // A picture stretched to fill the axes' whole area, replacing an earlier picture.
    void showImage(const QImage& image);

    void empty();

    void setGrid(bool on);
    void setBox(bool on);
    void setLimits(double xmin, double xmax, double ymin, double ymax);
    void setXLimits(double xmin, double xmax);
    void setYLimits(double ymin, double ymax);
    void setAutoLimits();
    void setYReversed(bool reversed);
    void setTitle(const QString& title, const TextStyle& style);
    void setXLabel(const QString& label, const TextStyle& style);
    void setYLabel(const QString& label, const TextStyle& style);
    void setTickFont(const QFont& font);
    // Hidden axes draw no box, ticks, labels, grid or background; their contents stay visible.
    void setAxesVisible(bool visible);
    bool axesVisible() const { return axesVisible_; }
    // Room around the box for tick labels, axis labels and title. A window places the box of
    // visible axes where their position says and this room outside it.
    QMargins outerMargins() const;

    // Interactive zoom: drag a rectangle to zoom in, the wheel zooms about the cursor, a
    // double click returns to the limits the program set.
    void setZoomEnabled(bool on);
    bool zoomEnabled() const { return zoomEnabled_; }

    // Reading back what is drawn.
    struct Line {
        Vector x;
        Vector y;
        QColor color;
        LineStyle style = LineStyle::Solid;
        bool marker = false;  // a square marker rather than a line
    };
    struct Text {
        double x = 0;
        double y = 0;
        QString text;
        QFont font;
        Qt::Alignment anchor;
    };
    std::vector<Line> lines() const;
    std::vector<Text> texts() const;
    bool hasImage() const;
    QImage image() const;
    QString title() const;
    QString xLabel() const;
    QString yLabel() const;
    bool gridVisible() const { return gridVisible_; }
    bool limitsAutomatic() const { return !fixedLimits_.has_value(); }
    QCPRange xLimits() const;
    QCPRange yLimits() const;

    // Draws now what has changed (normally done by the event loop).
    void redrawNow();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Zooming starts from the limits as drawn.
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Limits {
        QCPRange x;
        QCPRange y;
    };

    void clearForNewPlot();
    void removeDrawnObjects();
    // Automatic limits follow what is drawn. Fitting them means a pass over every point of
    // every line, so a change only marks them; they are fitted once, before the axes are
    // drawn or their limits are read or changed.
    void fitAutomaticLimits();
    void applyAutomaticLimits();
    QCPRange dataRange(const QCPAxis* axis);
    void applyLimits();
    void requestRedraw();
    QCPItemText* titleItem();

    bool adding_ = false;
    bool axesVisible_ = true;
    bool gridVisible_ = false;
    bool boxVisible_ = true;
    bool zoomEnabled_ = false;
    std::optional<Limits> fixedLimits_;
    bool fitPending_ = false;
    QCPItemText* title_ = nullptr;
    QCPItemPixmap* image_ = nullptr;
    QImage imageSource_;
};

}  // namespace kav::platform
