#pragma once

// One set of axes in a window: lines, square markers, texts and images in data coordinates.
//
// Axes are either replacing (as created) or adding. Drawing a line or a marker into replacing
// axes first clears them entirely: lines, markers, texts, images, title, axis labels, grid
// lines, and fixed limits (which become automatic). Drawing into adding axes keeps what is
// there. Only hold() switches between the two; setting a title, labels, grid or limits does
// not. Emptying deletes lines, markers, texts and images but keeps title, labels, grid and
// limits.
//
// The drawing is done by a QCustomPlot that the axes own and fill themselves with; it stays
// inside axes.cpp, so that its large header reaches no other file and callers speak only of
// ranges, colours, line styles and text styles.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMargins>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <iosfwd>
#include <optional>
#include <vector>

#include "core/numeric.h"
#include "platform/graphics.h"

class QCPAxis;
class QPainter;
class QCPItemPixmap;
class QCPItemText;
class QCPItemTracer;

namespace kav::platform {

// A span of one axis, from `lower` to `upper`, in data units.
struct Range {
    double lower = 0;
    double upper = 0;

    friend bool operator==(const Range&, const Range&) = default;
};
std::ostream& operator<<(std::ostream& out, const Range& range);

class AxesPlot;

class Axes : public QWidget {
    Q_OBJECT

public:
    Axes(const QString& tag, QWidget* parent);
    ~Axes() override;

    // Replacing or adding.
    void hold(bool adding) { adding_ = adding; }
    bool isAdding() const { return adding_; }

    // A line through (x[i], y[i]) in stored order, with the name (core/text/line_names.h)
    // that the data cursor and copied curve data give it.
    void plot(const Vector& x, const Vector& y, const LineSpec& line, const QString& name = {});
    // A filled square marker, face and edge in `color`.
    void squareMarker(double x, double y, Rgb color);
    // A text at data coordinates; it is not clipped to the axes' box.
    void text(double x, double y, const QString& text, const TextStyle& style);
    // A picture stretched to fill the axes' whole area, replacing an earlier picture.
    void showImage(const QImage& image);
    // Lines, markers and texts drawn while this is on show on the screen only: pictures and
    // prints of the axes leave them out (a legend entry kept on the screen so that the curve
    // it stands for can be shown again). Off as created.
    void setScreenOnly(bool on) { screenOnly_ = on; }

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
    // What the horizontal values are, with their unit, for axes that show no horizontal label
    // (the turn windows' force axes share the velocity label of the balance axes below them):
    // the data cursor and copied curve data name the values by it. Cleared as labels are.
    void setXQuantity(const QString& quantity) { xQuantity_ = quantity; }
    // The horizontal label, or the quantity where there is no label.
    QString xQuantity() const;
    // Hidden axes draw no box, ticks, labels, grid or background; their contents stay visible.
    void setAxesVisible(bool visible);
    bool axesVisible() const { return axesVisible_; }
    // Room around the box for tick labels, axis labels and title, as far as the axes have
    // them. A window places the box of visible axes where their position says and this room
    // outside it; placementChanged() tells it when the room changes.
    QMargins outerMargins() const;

    // Hidden axes that hold a legend: markers and texts in rows from the top, each row at its
    // height in data coordinates. Where the axes are too small for that, the rows are drawn
    // one below the other, as close as their text allows (an entry's lines one text line
    // apart, a third of a line more between entries), and the texts shrink together, never
    // below the largest whole font size of at most `smallestPixels` pixels of the device per
    // em, until every row is whole inside the axes and apart from the next. A text still too
    // long at the smallest size breaks onto lines under itself between its settings (after
    // the "/" first); one that cannot is shortened in its middle and shows whole in its
    // tooltip. What is drawn reads back as it was drawn:
    // texts() and lines() give the data coordinates, texts and fonts given, and where each
    // text lies now.
    void setLegendLayout(double smallestPixels);
    bool legendLayout() const { return legendSmallest_ > 0; }
    // The width these legend axes need for every text at its own size, or at the largest
    // size at which its rows fit `height` pixels; 0 for axes that are not a legend or hold no
    // text. A window widens the legend to it where the axes beside it can give the room.
    int widthWanted(int height) const;

    // Interactive zoom: drag a rectangle to zoom in, the wheel zooms about the cursor, a
    // double click returns to the limits the program set. The right button does none of this:
    // it asks for the context menu of the axes as of any widget.
    void setZoomEnabled(bool on);
    bool zoomEnabled() const { return zoomEnabled_; }
    // Back to the limits the program set, as the double click does.
    void resetZoom();

    // The data cursor, while zoom is on: a click on or near a line marks its sample nearest
    // the click and shows the sample's values in the units of the axes' labels (the
    // horizontal quantity where there is no label), headed by the line's name. A click on empty
    // space, or anything drawn next, removes it.
    struct Cursor {
        double x = 0;
        double y = 0;
        QString text;
    };
    std::optional<Cursor> cursor() const;

    // Reading back what is drawn.
    struct Line {
        Vector x;
        Vector y;
        QColor color;
        LineStyle style = LineStyle::Solid;
        bool marker = false;  // a square marker rather than a line
        QString name;
        double width = 0;  // the pen's width in pixels, 0 for the thinnest
        bool screenOnly = false;
    };
    struct Text {
        double x = 0;
        double y = 0;
        QString text;
        QFont font;
        Qt::Alignment anchor;
        QColor color;
        bool screenOnly = false;
        // As drawn now: the text shown (shortened in a legend where it must be), its font and
        // its rectangle in this widget's pixels.
        QString shown;
        QFont shownFont;
        QRectF box;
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
    Range xLimits() const;
    Range yLimits() const;

    // Where the texts around the box of visible axes lie as last drawn, in this widget's
    // pixels: the title, each tick label and the two axis labels (rotated on the left). An
    // empty text has no rectangle.
    std::vector<QRectF> decorationBoxes() const;
    // The box as last drawn, in this widget's pixels.
    QRect boxRect() const;

    // The point of this widget where data coordinates (x, y) were last drawn, and the data
    // coordinates drawn at a point of this widget.
    QPointF pixelAt(double x, double y) const;
    QPointF dataAt(QPointF pixel) const;
    // The axes drawn now into a picture of the widget's size.
    QImage toImage() const;

    // Draws now what has changed (normally done by the event loop).
    void redrawNow();
    // Paints the axes as they stand into `target` of `painter` as vector graphics, through
    // the plotting library's own painter: lines as paths, texts as text. Where nothing is
    // drawn (around the box, hidden axes) the page stays as it is.
    void paintVector(QPainter& painter, const QRectF& target);

Q_SIGNALS:
    // The room the axes need around their box changed (a title or label came or went), or a
    // legend's texts changed: the window places its contents anew.
    void placementChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class AxesPlot;

    // The rows of a legend, laid out for the axes' size now (setLegendLayout).
    void layoutLegend();
    // The title placed and sized for the axes' size now, whole inside the plot.
    void placeTitle();
    // The full text of a shortened legend text at `pos` of the plot, or an empty text.
    QString fullTextAt(QPointF pos) const;
    void notifyPlacement(const QMargins& before);

    struct Limits {
        Range x;
        Range y;
    };

    // What the mouse does to the limits, called by the plot inside.
    void beforeMouseZoom();
    void mouseDoubleClicked();
    void mouseClicked(QPointF at);

    void showCursor(double x, double y, const QString& text);
    void removeCursor();

    void clearForNewPlot();
    void removeDrawnObjects();
    // Keeps `drawn` off pictures and prints while screenOnly_ is on.
    void noteScreenOnly(QObject* drawn);
    bool isScreenOnly(const QObject* drawn) const;
    // Automatic limits follow what is drawn. Fitting them means a pass over every point of
    // every line, so a change only marks them; they are fitted once, before the axes are
    // drawn or their limits are read or changed.
    void fitAutomaticLimits();
    void applyAutomaticLimits();
    Range dataRange(const QCPAxis* axis) const;
    void applyLimits();
    void requestRedraw();
    QCPItemText* titleItem();

    AxesPlot* plot_;  // a child widget covering the whole of these axes
    bool adding_ = false;
    bool axesVisible_ = true;
    bool gridVisible_ = false;
    bool boxVisible_ = true;
    bool zoomEnabled_ = false;
    std::optional<Limits> fixedLimits_;
    bool fitPending_ = false;
    QString xQuantity_;
    QCPItemText* title_ = nullptr;
    QString titleText_;  // the title as given: placeTitle draws it smaller or shortened
    QFont titleFont_;
    QCPItemPixmap* image_ = nullptr;
    QImage imageSource_;
    QCPItemTracer* cursorMarker_ = nullptr;
    QCPItemText* cursorText_ = nullptr;
    std::optional<Cursor> cursor_;
    bool screenOnly_ = false;
    std::vector<QObject*> screenOnlyDrawn_;  // deleted with the plot's other drawn objects
    double legendSmallest_ = 0;
    bool placementQueued_ = false;
};

}  // namespace kav::platform
