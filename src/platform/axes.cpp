#include "platform/axes.h"

#include <qcustomplot.h>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QHelpEvent>
#include <QPicture>
#include <QRegularExpression>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <ostream>
#include <utility>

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

// The points of a line whose horizontal values rise, handed to the graph in one piece: no
// copies of the two columns on the way, no sorting.
QSharedPointer<QCPGraphDataContainer> risingGraphData(const Vector& x, const Vector& y) {
    QVector<QCPGraphData> points(qsizetype(x.size()));
    QCPGraphData* point = points.data();
    for (std::size_t i = 0; i < x.size(); ++i) {
        point[i].key = x[i];
        point[i].value = y[i];
    }
    auto data = QSharedPointer<QCPGraphDataContainer>::create();
    data->set(points, true);
    return data;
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

// Room outside the box of visible axes, in pixels, for 8 pt tick labels and 10 pt labels and
// title: on the left the tick labels and the rotated force label, below the tick labels and
// the velocity label, above the title. Without a label below or a title only the tick labels
// need room there: the top tick label reaches half its height over the box. The room on the
// left stays as for a label, so that the box of axes without one keeps its width.
constexpr int roomLeftWithLabel = 58;
constexpr int roomLeftForTicks = 58;
constexpr int roomBelowWithLabel = 42;
constexpr int roomBelowForTicks = 20;
constexpr int roomAboveWithTitle = 26;
constexpr int roomAboveForTicks = 8;
constexpr int roomRight = 14;
// A title too wide for its plot is drawn smaller, down to this many pixels of the screen per
// em, before it is shortened: the smallest size of a legend's text.
constexpr double smallestTitlePixels = 8;

// What a legend text was given, kept on its item: the layout of the legend moves, shrinks and
// shortens what is drawn, never what reads back.
constexpr const char* givenX = "kavGivenX";
constexpr const char* givenY = "kavGivenY";
constexpr const char* givenText = "kavGivenText";
constexpr const char* givenFont = "kavGivenFont";
// The vertical values a line of a legend was given.
constexpr const char* givenValues = "kavGivenValues";

// The text of an item as drawn now: its rectangle in the plot's pixels.
QRectF drawnBox(const QCPItemText* item) {
    return QRectF(item->topLeft->pixelPosition(), item->bottomRight->pixelPosition()).normalized();
}

// Where the vertical anchor of a text lies within its height: 0 top, 0.5 middle, 1 bottom.
double verticalAnchor(Qt::Alignment anchor) {
    if (anchor & Qt::AlignTop) {
        return 0;
    }
    if (anchor & Qt::AlignBottom) {
        return 1;
    }
    return 0.5;
}

double horizontalAnchor(Qt::Alignment anchor) {
    if (anchor & Qt::AlignRight) {
        return 1;
    }
    if (anchor & Qt::AlignHCenter) {
        return 0.5;
    }
    return 0;
}

// The sizes of the texts measured so far, by font and text.
QHash<std::pair<QFont, QString>, QSize>& measuredTexts() {
    static QHash<std::pair<QFont, QString>, QSize> measured;
    return measured;
}

// The fonts kept with the sizes go while the application still has its fonts.
void forgetMeasuredTexts() {
    measuredTexts().clear();
}

// The size of a text item's text as the plot measures it to draw it. A legend is laid out on
// every redraw, its texts tried at several sizes, and measuring means shaping the text: each
// font and text is measured once and its size kept, as long as the screen's resolution (which
// turns points into pixels) stays the same.
QSize textBoundingSize(const QFont& font, const QString& text) {
    static const bool forgottenAtExit = (qAddPostRoutine(forgetMeasuredTexts), true);
    (void)forgottenAtExit;
    QHash<std::pair<QFont, QString>, QSize>& measured = measuredTexts();
    static double measuredAt = 0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen != nullptr ? screen->logicalDotsPerInchY() : 0;
    constexpr qsizetype kept = 20000;
    if (dpi != measuredAt || measured.size() > kept) {
        measured.clear();
        measuredAt = dpi;
    }
    const std::pair<QFont, QString> key(font, text);
    const auto found = measured.constFind(key);
    if (found != measured.constEnd()) {
        return *found;
    }
    const QSize size =
        QFontMetrics(font)
            .boundingRect(0, 0, 0, 0, Qt::TextDontClip | Qt::AlignTop | Qt::AlignLeft, text)
            .size();
    measured.insert(key, size);
    return size;
}

// A text laid out once for drawing: its lines shaped in the font of the device it is drawn
// on, placed as the painter places the lines of a text it draws into a rectangle (each line
// on a whole pixel, one font leading apart), and the size of the rectangle that holds them.
struct LaidOutText {
    QTextLayout layout;
    QSizeF size;
};

struct LaidOutKey {
    QFont font;
    QString text;
    int dpi = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;

    friend bool operator==(const LaidOutKey&, const LaidOutKey&) = default;
};

size_t qHash(const LaidOutKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.font, key.text, key.dpi, int(key.direction));
}

// The texts laid out so far, by font, text and the device's resolution.
QHash<LaidOutKey, std::shared_ptr<LaidOutText>>& laidOutTexts() {
    static QHash<LaidOutKey, std::shared_ptr<LaidOutText>> laidOut;
    return laidOut;
}

void forgetLaidOutTexts() {
    laidOutTexts().clear();
}

// `text` in `font` (resolved for the device drawn on) laid out as the painter lays out a text
// drawn into a rectangle without clipping: a new line at each line break, a carriage return or
// tab a space. Shaping a text is most of the cost of drawing it, and a legend draws the same
// texts on every redraw: each is shaped once and kept.
std::shared_ptr<LaidOutText> laidOutText(const QFont& font, const QString& text, int dpi,
                                         Qt::LayoutDirection direction) {
    static const bool forgottenAtExit = (qAddPostRoutine(forgetLaidOutTexts), true);
    (void)forgottenAtExit;
    QHash<LaidOutKey, std::shared_ptr<LaidOutText>>& laidOut = laidOutTexts();
    LaidOutKey key{font, text, dpi, direction};
    const auto found = laidOut.constFind(key);
    if (found != laidOut.constEnd()) {
        return *found;
    }
    constexpr qsizetype kept = 1000;
    if (laidOut.size() >= kept) {
        laidOut.clear();
    }
    QString lines = text;
    for (QChar& c : lines) {
        if (c == u'\n') {
            c = QChar::LineSeparator;
        } else if (c == u'\r' || c == u'\t') {
            c = u' ';
        }
    }
    auto laid = std::make_shared<LaidOutText>();
    laid->layout.setText(lines);
    laid->layout.setFont(font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft);  // each line is aligned where it is drawn
    laid->layout.setTextOption(option);
    laid->layout.setCacheEnabled(true);
    const qreal leading = QFontMetricsF(font).leading();
    qreal height = -leading;
    qreal width = 0;
    laid->layout.beginLayout();
    for (QTextLine line = laid->layout.createLine(); line.isValid();
         line = laid->layout.createLine()) {
        line.setLineWidth(0x01000000);
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        width = std::max(width, line.naturalTextWidth());
    }
    laid->layout.endLayout();
    laid->size = QSizeF(width, height);
    laidOut.insert(std::move(key), laid);
    return laid;
}

// A text item of the axes that draws its text from a layout kept for its font and text,
// the same pixels as the plain text item draws but without shaping the text anew on every
// redraw (twice: once to measure it, once to draw it). Texts the kept layout does not cover
// (drawn for a picture or a print, empty, decorated, right to left, rotated, or with
// variants of their length) are drawn by the plain item.
class KeptTextItem : public QCPItemText {
public:
    using QCPItemText::QCPItemText;

protected:
    void draw(QCPPainter* painter) override {
        const QFont itemFont = mainFont();
        if (text().isEmpty() || text().contains(QChar(0x9c)) || !qFuzzyIsNull(rotation()) ||
            painter->paintEngine() == nullptr ||
            painter->paintEngine()->type() != QPaintEngine::Raster ||
            painter->layoutDirection() == Qt::RightToLeft || text().isRightToLeft() ||
            itemFont.underline() || itemFont.overline() || itemFont.strikeOut()) {
            QCPItemText::draw(painter);
            return;
        }
        const QPointF pos(position->pixelPosition());
        QTransform transform = painter->transform();
        transform.translate(pos.x(), pos.y());
        painter->setFont(itemFont);
        const std::shared_ptr<LaidOutText> laid = laidOutText(
            painter->font(), text(), painter->device()->logicalDpiY(), painter->layoutDirection());
        QRect textRect = QRectF(QPointF(0, 0), laid->size).toAlignedRect();
        QRect textBoxRect = textRect.adjusted(-padding().left(), -padding().top(),
                                              padding().right(), padding().bottom());
        const QPointF textPos = getTextDrawPoint(QPointF(0, 0), textBoxRect, positionAlignment());
        textRect.moveTopLeft(textPos.toPoint() + QPoint(padding().left(), padding().top()));
        textBoxRect.moveTopLeft(textPos.toPoint());
        const int clipPad = int(std::ceil(mainPen().widthF()));
        const QRect bounds = textBoxRect.adjusted(-clipPad, -clipPad, clipPad, clipPad);
        if (!transform.mapRect(bounds).intersects(painter->transform().mapRect(clipRect()))) {
            return;
        }
        painter->setTransform(transform);
        if ((mainBrush().style() != Qt::NoBrush && mainBrush().color().alpha() != 0) ||
            (mainPen().style() != Qt::NoPen && mainPen().color().alpha() != 0)) {
            painter->setPen(mainPen());
            painter->setBrush(mainBrush());
            painter->drawRect(textBoxRect);
        }
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(mainColor()));
        // Each line where the painter puts it in the rectangle, by the text's alignment.
        const Qt::Alignment align = textAlignment();
        const QRectF r(textRect);
        double yoff = 0;
        if (align & Qt::AlignBottom) {
            yoff = r.height() - laid->size.height();
        } else if (align & Qt::AlignVCenter) {
            yoff = (r.height() - laid->size.height()) / 2;
        }
        for (int i = 0; i < laid->layout.lineCount(); ++i) {
            const QTextLine line = laid->layout.lineAt(i);
            double xoff = 0;
            if (align & Qt::AlignRight) {
                xoff = r.width() - line.horizontalAdvance();
            } else if (align & Qt::AlignHCenter) {
                xoff = (r.width() - line.horizontalAdvance()) / 2;
            }
            line.draw(painter, QPointF(r.x() + xoff, r.y() + yoff));
        }
    }
};

QFont scaledFont(QFont font, double scale) {
    font.setPointSizeF(font.pointSizeF() * scale);
    return font;
}

// One text of a legend as it was given.
struct LegendText {
    QCPItemText* item = nullptr;
    double x = 0;
    double y = 0;
    QString text;
    QFont font;
    Qt::Alignment anchor;
};

// Where a legend line may break when it is too long for its panel, in the order they are
// tried: after the "/" that parts the compression settings from the rebound ones, then
// between any two settings (parted by two or more spaces). Never inside a setting
// ("LSC30 - HSC10" stays whole).
const QRegularExpression& lineBreaks(int level) {
    static const QRegularExpression afterSlash("(?<=/)\\s+");
    static const QRegularExpression betweenSettings("(?<=\\S)\\s{2,}");
    return level == 0 ? afterSlash : betweenSettings;
}
constexpr int lineBreakLevels = 2;

// `text` broken into lines of at most `room` pixels in `font`, each break taking the place of
// the spaces at a break between settings (see lineBreaks); none when a setting alone is wider.
std::optional<QStringList> brokenLines(const QString& text, const QFont& font, double room,
                                       int level = 0) {
    const auto fits = [&](const QString& line) {
        return textBoundingSize(font, line).width() <= room;
    };
    if (fits(text)) {
        return QStringList{text};
    }
    if (level >= lineBreakLevels) {
        return std::nullopt;
    }
    // The settings between breaks, and the spaces before each one after the first.
    QStringList pieces;
    QStringList spaces{QString()};
    qsizetype start = 0;
    for (const QRegularExpressionMatch& m : lineBreaks(level).globalMatch(text)) {
        pieces.push_back(text.mid(start, m.capturedStart() - start));
        spaces.push_back(m.captured());
        start = m.capturedEnd();
    }
    pieces.push_back(text.mid(start));
    // As many settings on each line as it holds.
    QStringList lines;
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        if (k > 0 && fits(lines.back() + spaces[k] + pieces[k])) {
            lines.back() += spaces[k] + pieces[k];
        } else {
            lines.push_back(pieces[k]);
        }
    }
    QStringList out;
    for (const QString& line : lines) {
        const std::optional<QStringList> finer = brokenLines(line, font, room, level + 1);
        if (!finer) {
            return std::nullopt;
        }
        out += *finer;
    }
    return out;
}

// The rows of a legend: the texts at one height, from the top.
struct LegendRow {
    double y = 0;  // data coordinate
    std::vector<std::size_t> texts;
    bool newEntry = false;  // further from the row above than an entry's lines are apart
};

// Where the rows of a legend go in a plot of `width` x `height` pixels showing `xRange` and
// `yRange`: the font scale and the pixel height of each row's middle.
struct LegendPlan {
    double scale = 1;
    std::vector<double> middles;
    bool fits = false;
    std::vector<QString> drawn;  // each text as drawn: as given, or broken onto more lines
};

class LegendLayout {
public:
    LegendLayout(std::vector<LegendText> texts, QCPRange xRange, QCPRange yRange)
        : texts_(std::move(texts)), x_(xRange), y_(yRange) {
        for (const LegendText& t : texts_) {
            drawn_.push_back(t.text);
        }
        std::vector<std::size_t> order(texts_.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
            return texts_[a].y > texts_[b].y;
        });
        for (std::size_t i : order) {
            if (rows_.empty() || std::abs(rows_.back().y - texts_[i].y) > 1e-9) {
                rows_.push_back({texts_[i].y, {}, false});
            }
            rows_.back().texts.push_back(i);
        }
        // An entry's lines are the closest rows; a wider step starts the next entry.
        double closest = 0;
        for (std::size_t r = 1; r < rows_.size(); ++r) {
            const double step = rows_[r - 1].y - rows_[r].y;
            closest = closest == 0 ? step : std::min(closest, step);
        }
        for (std::size_t r = 1; r < rows_.size(); ++r) {
            rows_[r].newEntry = rows_[r - 1].y - rows_[r].y > 1.5 * closest;
        }
    }

    const std::vector<LegendRow>& rows() const { return rows_; }
    const std::vector<LegendText>& texts() const { return texts_; }

    // As the plot maps values to pixels: from its first pixel row or column to the last one.
    double xPixel(double x, double width) const { return (x - x_.lower) / x_.size() * width; }
    double yPixel(double y, double height) const {
        return height - 1 - (y - y_.lower) / y_.size() * height;
    }
    double yValue(double pixel, double height) const {
        return y_.lower + (height - 1 - pixel) / height * y_.size();
    }

    // Measured as the plot measures a text to draw it, in whole pixels, as it is drawn (on
    // more than one line where it is broken).
    QSize textSize(std::size_t i, double scale) const {
        return textBoundingSize(scaledFont(texts_[i].font, scale), drawn_[i]);
    }
    double rowHeight(const LegendRow& row, double scale) const {
        int h = 0;
        for (std::size_t i : row.texts) {
            h = std::max(h, textSize(i, scale).height());
        }
        return h;
    }
    double textWidth(std::size_t i, double scale) const { return textSize(i, scale).width(); }

    // The rows at their own heights, when each lies inside the plot and apart from the next.
    std::optional<std::vector<double>> atTheirHeights(double scale, double height) const {
        std::vector<double> middles;
        double lastBottom = 0;
        for (const LegendRow& row : rows_) {
            const double h = rowHeight(row, scale);
            const double middle = yPixel(row.y, height);
            // A pixel clear of the edges: the plot rounds where it draws a text.
            if (middle - h / 2 < lastBottom + 1 || middle + h / 2 > height - 1) {
                return std::nullopt;
            }
            lastBottom = middle + h / 2;
            middles.push_back(middle);
        }
        return middles;
    }

    // The rows one below the other, from the height of the first row where they fit.
    std::vector<double> stacked(double scale, double height) const {
        std::vector<double> heights;
        double total = 0;
        for (const LegendRow& row : rows_) {
            const double h = rowHeight(row, scale);
            const double gap = row.newEntry ? h / 3 : 0;
            heights.push_back(h + gap);
            total += h + gap;
        }
        double top = rows_.empty() ? 0 : yPixel(rows_.front().y, height) - heights.front() / 2;
        top = std::clamp(top, 1.0, std::max(1.0, height - 1 - total));
        // Too many rows for the plot even so: they share its height.
        const double squeeze = total > height ? height / total : 1;
        std::vector<double> middles;
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            const double h = rowHeight(rows_[r], scale);
            const double gap = heights[r] - h;
            top += gap * squeeze;
            middles.push_back(top + h / 2 * squeeze);
            top += h * squeeze;
        }
        return middles;
    }

    double stackedHeight(double scale) const {
        double total = 0;
        for (const LegendRow& row : rows_) {
            const double h = rowHeight(row, scale);
            total += row.newEntry ? h * 4 / 3 : h;
        }
        return total + 2;
    }

    bool widthFits(double scale, double width) const {
        for (std::size_t i = 0; i < texts_.size(); ++i) {
            const double w = textWidth(i, scale);
            const double left = xPixel(texts_[i].x, width) - w * horizontalAnchor(texts_[i].anchor);
            if (left < 0 || left + w > width - 1) {
                return false;
            }
        }
        return true;
    }

    // Breaks every text too long for `width` at `scale` onto lines under itself (see
    // brokenLines); false when one cannot be broken so that it fits. A text not starting at
    // its anchor (centred, or ending there) stays on one line.
    bool breakLines(double scale, double width) {
        for (std::size_t i = 0; i < texts_.size(); ++i) {
            drawn_[i] = texts_[i].text;
            if (horizontalAnchor(texts_[i].anchor) != 0) {
                continue;
            }
            const double room = width - 1 - xPixel(texts_[i].x, width);
            const std::optional<QStringList> lines =
                brokenLines(texts_[i].text, scaledFont(texts_[i].font, scale), room);
            if (!lines) {
                return false;
            }
            drawn_[i] = lines->join('\n');
        }
        return true;
    }

    // The largest scale from 1 down to `smallest` at which the rows fit the height, laid out
    // at their own heights where they can be, else stacked. Where the width matters, a size
    // at which every line fits whole comes first; then the largest size at which the lines
    // too long for the width, broken between their settings, fit the height.
    LegendPlan plan(double smallest, double width, double height, bool needWidth) {
        constexpr double step = 0.03;
        const auto rowsFit = [&](double scale) {
            std::optional<std::vector<double>> middles = atTheirHeights(scale, height);
            if (!middles && stackedHeight(scale) <= height) {
                middles = stacked(scale, height);
            }
            return middles;
        };
        for (double s = 1;; s -= step) {
            const double scale = std::max(s, smallest);
            const std::optional<std::vector<double>> middles = rowsFit(scale);
            if (middles && (!needWidth || widthFits(scale, width))) {
                return {scale, *middles, true, drawn_};
            }
            if (scale <= smallest) {
                break;
            }
        }
        if (needWidth) {
            for (double s = 1;; s -= step) {
                const double scale = std::max(s, smallest);
                if (breakLines(scale, width)) {
                    const std::optional<std::vector<double>> middles = rowsFit(scale);
                    if (middles && widthFits(scale, width)) {
                        return {scale, *middles, true, drawn_};
                    }
                }
                if (scale <= smallest) {
                    break;
                }
            }
            for (std::size_t i = 0; i < texts_.size(); ++i) {
                drawn_[i] = texts_[i].text;
            }
        }
        // Too long even at the smallest size: the smallest, so that as little as can be is cut.
        std::optional<std::vector<double>> middles = atTheirHeights(smallest, height);
        return {smallest, middles ? *middles : stacked(smallest, height), false, drawn_};
    }

private:
    std::vector<LegendText> texts_;
    std::vector<QString> drawn_;
    std::vector<LegendRow> rows_;
    QCPRange x_;
    QCPRange y_;
};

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

    // A legend text shortened to fit shows whole in its tooltip.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            const QString full = owner_.fullTextAt(help->pos());
            if (full.isEmpty()) {
                QToolTip::hideText();
                event->ignore();
            } else {
                QToolTip::showText(help->globalPos(), full, this);
            }
            return true;
        }
        return QCustomPlot::event(event);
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
    // The plot's own legend is never shown (windows draw theirs as texts in axes of their
    // own), yet every line entered in it would have its name measured on each redraw.
    plot_->setAutoAddPlottableToLegend(false);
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
    connect(plot_, &QCustomPlot::beforeReplot, this, &Axes::layoutLegend);
    connect(plot_, &QCustomPlot::beforeReplot, this, &Axes::placeTitle);
    plot_->axisRect()->setAutoMargins(QCP::msNone);
    plot_->axisRect()->setMargins(outerMargins());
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
        graph->setData(risingGraphData(x, y));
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
    auto* item = new KeptTextItem(plot_);
    item->setClipToAxisRect(false);
    item->position->setType(QCPItemPosition::ptPlotCoords);
    item->position->setCoords(x, y);
    item->setPositionAlignment(style.anchor);
    item->setFont(style.font());
    item->setColor(style.color.toQColor());
    item->setText(text);
    noteScreenOnly(item);
    item->setProperty(givenX, x);
    item->setProperty(givenY, y);
    item->setProperty(givenText, text);
    item->setProperty(givenFont, QVariant::fromValue(style.font()));
    if (legendLayout() && !placementQueued_) {
        // Once for all the texts of one drawing: the window may widen the legend for them.
        placementQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            placementQueued_ = false;
            Q_EMIT placementChanged();
        });
    }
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
    const QMargins before = outerMargins();
    removeDrawnObjects();
    setTitle(QString(), TextStyle());
    plot_->xAxis->setLabel(QString());
    plot_->yAxis->setLabel(QString());
    xQuantity_.clear();
    setGrid(false);
    fixedLimits_.reset();
    notifyPlacement(before);
}

void Axes::notifyPlacement(const QMargins& before) {
    const QMargins now = outerMargins();
    if (now != before) {
        plot_->axisRect()->setMargins(now);
        Q_EMIT placementChanged();
    }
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
        // Across in the plot's pixels (placeTitle), up and down at the top of the box.
        title_->position->setTypeX(QCPItemPosition::ptAbsolute);
        title_->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
        title_->position->setCoords(0.0, 0.0);
        title_->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        title_->setPadding(QMargins(0, 0, 0, 4));
    }
    return title_;
}

void Axes::setTitle(const QString& title, const TextStyle& style) {
    const QMargins before = outerMargins();
    QCPItemText* item = titleItem();
    titleText_ = title;
    titleFont_ = style.font();
    item->setText(title);
    item->setFont(titleFont_);
    item->setVisible(axesVisible_ && !title.isEmpty());
    notifyPlacement(before);
    requestRedraw();
}

// The title is centred above the box. Where a panel beside the axes takes their width (a
// legend), the box lies off the middle of a narrow plot and a centred title would reach past
// the plot's edge: it moves sideways to lie whole inside the plot. Where the plot is narrower
// than the title, the title is drawn smaller, and shortened in its middle only at the smallest
// size.
void Axes::placeTitle() {
    if (title_ == nullptr || !title_->visible()) {
        return;
    }
    const double width = plot_->width();
    const QMargins around = plot_->axisRect()->margins();
    const double boxMiddle =
        around.left() + std::max(0, int(width) - around.left() - around.right()) / 2.0;
    const int room = int(width) - 2;  // a pixel clear of either edge
    QFont font = titleFont_;
    QString shown = titleText_;
    const int given = QFontInfo(font).pixelSize();
    const int smallest = std::min(
        given, int(std::max(1.0, std::floor(smallestTitlePixels / devicePixelRatioF() + 1e-9))));
    for (int pixels = given; textBoundingSize(font, shown).width() > room && pixels > smallest;) {
        font.setPixelSize(--pixels);
    }
    if (textBoundingSize(font, shown).width() > room) {
        shown = QFontMetrics(font).elidedText(titleText_, Qt::ElideMiddle, std::max(0, room));
    }
    const double half = textBoundingSize(font, shown).width() / 2.0;
    title_->setFont(font);
    title_->setText(shown);
    title_->position->setCoords(std::max(1 + half, std::min(boxMiddle, width - 1 - half)), 0.0);
}

void Axes::setXLabel(const QString& label, const TextStyle& style) {
    const QMargins before = outerMargins();
    plot_->xAxis->setLabel(label);
    plot_->xAxis->setLabelFont(style.font());
    notifyPlacement(before);
    requestRedraw();
}

void Axes::setYLabel(const QString& label, const TextStyle& style) {
    const QMargins before = outerMargins();
    plot_->yAxis->setLabel(label);
    plot_->yAxis->setLabelFont(style.font());
    notifyPlacement(before);
    requestRedraw();
}

void Axes::setTickFont(const QFont& font) {
    for (QCPAxis* axis : {plot_->xAxis, plot_->yAxis}) {
        axis->setTickLabelFont(font);
    }
    requestRedraw();
}

void Axes::setAxesVisible(bool visible) {
    const QMargins before = outerMargins();
    axesVisible_ = visible;
    plot_->xAxis->setVisible(visible);
    plot_->yAxis->setVisible(visible);
    plot_->axisRect()->setBackground(visible ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
    plot_->axisRect()->setMargins(outerMargins());
    if (title_ != nullptr) {
        title_->setVisible(visible && !titleText_.isEmpty());
    }
    setGrid(gridVisible_);
    setBox(boxVisible_);
    notifyPlacement(before);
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
        // A legend's line reads back where it was drawn, not where the layout moved it.
        if (p->property(givenValues).isValid()) {
            const QVariantList given = p->property(givenValues).toList();
            if (std::size_t(given.size()) == line.y.size()) {
                for (std::size_t k = 0; k < line.y.size(); ++k) {
                    line.y[k] = given[qsizetype(k)].toDouble();
                }
            }
        }
        out.push_back(std::move(line));
    }
    return out;
}

QMargins Axes::outerMargins() const {
    if (!axesVisible_) {
        return {};
    }
    const bool titled = title_ != nullptr && !titleText_.isEmpty();
    return QMargins(yLabel().isEmpty() ? roomLeftForTicks : roomLeftWithLabel,
                    titled ? roomAboveWithTitle : roomAboveForTicks, roomRight,
                    xLabel().isEmpty() ? roomBelowForTicks : roomBelowWithLabel);
}

std::vector<Axes::Text> Axes::texts() const {
    const_cast<Axes*>(this)->layoutLegend();
    std::vector<Text> out;
    for (int i = 0; i < plot_->itemCount(); ++i) {
        auto* t = qobject_cast<QCPItemText*>(plot_->item(i));
        if (t != nullptr && t != title_ && t != cursorText_) {
            const QPointF p = t->position->coords();
            Text text{p.x(),      p.y(),           t->text(), t->font(), t->positionAlignment(),
                      t->color(), isScreenOnly(t), t->text(), t->font(), drawnBox(t)};
            if (t->property(givenText).isValid()) {
                text.x = t->property(givenX).toDouble();
                text.y = t->property(givenY).toDouble();
                text.text = t->property(givenText).toString();
                text.font = t->property(givenFont).value<QFont>();
            }
            out.push_back(std::move(text));
        }
    }
    return out;
}

void Axes::setLegendLayout(double smallestPixels) {
    legendSmallest_ = smallestPixels;
    requestRedraw();
}

namespace {

std::vector<LegendText> givenTexts(QCustomPlot& plot, const QCPItemText* title,
                                   const QCPItemText* cursorText) {
    std::vector<LegendText> texts;
    for (int i = 0; i < plot.itemCount(); ++i) {
        auto* t = qobject_cast<QCPItemText*>(plot.item(i));
        if (t != nullptr && t != title && t != cursorText && t->property(givenText).isValid()) {
            texts.push_back({t, t->property(givenX).toDouble(), t->property(givenY).toDouble(),
                             t->property(givenText).toString(),
                             t->property(givenFont).value<QFont>(), t->positionAlignment()});
        }
    }
    return texts;
}

// The smallest scale of the legend's fonts: its smallest text at most `smallestPixels` pixels
// of the screen per em. A font takes whole pixels of the window's own measure, which at a
// display scale of 150 % are one and a half screen pixels each: 8 screen pixels would be
// rounded up to 6 of them (9 on the screen), larger than at 100 %, so the floor is the largest
// whole size not above it (5, 7.5 on the screen).
double smallestScale(const std::vector<LegendText>& texts, double smallestPixels,
                     double devicePixelRatio) {
    double em = 0;
    for (const LegendText& t : texts) {
        const double px = QFontInfo(t.font).pixelSize();
        em = em == 0 ? px : std::min(em, px);
    }
    if (em <= 0) {
        return 1;
    }
    const double wholePixels = std::max(1.0, std::floor(smallestPixels / devicePixelRatio + 1e-9));
    return std::min(1.0, wholePixels / em);
}

// The vertical values a line of a legend was given, kept on it the first time it is moved.
QVector<double> givenLineValues(QCPAbstractPlottable& line) {
    if (!line.property(givenValues).isValid()) {
        QVariantList values;
        if (auto* graph = qobject_cast<QCPGraph*>(&line)) {
            for (const auto& d : *graph->data()) {
                values.push_back(d.value);
            }
        } else if (auto* curve = qobject_cast<QCPCurve*>(&line)) {
            for (const auto& d : *curve->data()) {
                values.push_back(d.value);
            }
        }
        line.setProperty(givenValues, values);
    }
    QVector<double> out;
    for (const QVariant& v : line.property(givenValues).toList()) {
        out.push_back(v.toDouble());
    }
    return out;
}

}  // namespace

int Axes::widthWanted(int height) const {
    if (!legendLayout() || height <= 0) {
        return 0;
    }
    const std::vector<LegendText> texts = givenTexts(*plot_, title_, cursorText_);
    if (texts.empty()) {
        return 0;
    }
    LegendLayout layout(texts, plot_->xAxis->range(), plot_->yAxis->range());
    const double smallest = smallestScale(texts, legendSmallest_, devicePixelRatioF());
    const LegendPlan plan = layout.plan(smallest, 0, height, false);
    double wanted = 0;
    const QCPRange x = plot_->xAxis->range();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // A text starts at its share of the width: the rest holds it.
        const double share = std::clamp((texts[i].x - x.lower) / x.size(), 0.0, 0.9);
        wanted = std::max(wanted, (layout.textWidth(i, plan.scale) + 2) / (1 - share));
    }
    return int(std::ceil(wanted));
}

void Axes::layoutLegend() {
    if (!legendLayout() || plot_->width() <= 0 || plot_->height() <= 0) {
        return;
    }
    const std::vector<LegendText> texts = givenTexts(*plot_, title_, cursorText_);
    if (texts.empty()) {
        return;
    }
    const double width = plot_->width();
    const double height = plot_->height();
    LegendLayout layout(texts, plot_->xAxis->range(), plot_->yAxis->range());
    const LegendPlan plan = layout.plan(smallestScale(texts, legendSmallest_, devicePixelRatioF()),
                                        width, height, true);
    const std::vector<LegendRow>& rows = layout.rows();

    // Texts: each row's texts centred on the row's middle, broken onto lines under themselves
    // or shortened where they do not fit.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t i : rows[r].texts) {
            const LegendText& t = texts[i];
            const QFont font = scaledFont(t.font, plan.scale);
            QString shown = plan.drawn[i];
            const QSize size = textBoundingSize(font, shown);
            const double left =
                layout.xPixel(t.x, width) - size.width() * horizontalAnchor(t.anchor);
            if (!plan.fits && left + size.width() > width - 1) {
                shown = QFontMetrics(font).elidedText(t.text, Qt::ElideMiddle,
                                                      std::max(0, int(width - 4 - left)));
            }
            const double anchorPixel =
                plan.middles[r] + (verticalAnchor(t.anchor) - 0.5) * size.height();
            t.item->setFont(font);
            // The lines of a broken text start under one another, on the side of its anchor.
            t.item->setTextAlignment(Qt::AlignTop |
                                     (horizontalAnchor(t.anchor) == 0   ? Qt::AlignLeft
                                      : horizontalAnchor(t.anchor) == 1 ? Qt::AlignRight
                                                                        : Qt::AlignHCenter));
            t.item->setText(shown);
            t.item->position->setCoords(t.x, layout.yValue(anchorPixel, height));
        }
    }

    // Markers and short lines follow the rows they stand at; anything between rows is placed
    // between them in proportion.
    const auto moved = [&](double value) {
        if (rows.empty()) {
            return value;
        }
        std::size_t below = 0;
        while (below < rows.size() && rows[below].y > value + 1e-9) {
            ++below;
        }
        double pixel = 0;
        if (below < rows.size() && std::abs(rows[below].y - value) <= 1e-9) {
            pixel = plan.middles[below];
        } else if (below == 0) {
            pixel =
                plan.middles[0] + layout.yPixel(value, height) - layout.yPixel(rows[0].y, height);
        } else if (below == rows.size()) {
            pixel = plan.middles.back() + layout.yPixel(value, height) -
                    layout.yPixel(rows.back().y, height);
        } else {
            const double share = (rows[below - 1].y - value) / (rows[below - 1].y - rows[below].y);
            pixel =
                plan.middles[below - 1] + share * (plan.middles[below] - plan.middles[below - 1]);
        }
        return layout.yValue(pixel, height);
    };
    for (int i = 0; i < plot_->plottableCount(); ++i) {
        QCPAbstractPlottable* line = plot_->plottable(i);
        const QVector<double> given = givenLineValues(*line);
        QVector<double> keys;
        QVector<double> values;
        if (auto* graph = qobject_cast<QCPGraph*>(line)) {
            for (const auto& d : *graph->data()) {
                keys.push_back(d.key);
            }
            for (double v : given) {
                values.push_back(moved(v));
            }
            if (keys.size() == values.size()) {
                graph->setData(keys, values, true);
            }
            if (graph->lineStyle() == QCPGraph::lsNone) {
                QCPScatterStyle marker = graph->scatterStyle();
                marker.setSize(std::max(3.0, markerSize * plan.scale));
                graph->setScatterStyle(marker);
            }
        } else if (auto* curve = qobject_cast<QCPCurve*>(line)) {
            for (const auto& d : *curve->data()) {
                keys.push_back(d.key);
            }
            for (double v : given) {
                values.push_back(moved(v));
            }
            if (keys.size() == values.size()) {
                curve->setData(keys, values);
            }
        }
    }
}

QRect Axes::boxRect() const {
    return plot_->axisRect()->rect();
}

std::vector<QRectF> Axes::decorationBoxes() const {
    std::vector<QRectF> boxes;
    if (!axesVisible_) {
        return boxes;
    }
    if (title_ != nullptr && title_->visible()) {
        boxes.push_back(drawnBox(title_));
    }
    const QRect box = boxRect();
    const auto textSize = [](const QFont& font, const QString& text) {
        return QFontMetricsF(font).boundingRect(QRectF(), Qt::TextDontClip, text).size();
    };
    // The tick labels as the plot draws them: a label's middle at its tick, at the tick
    // padding from the axis; the axis label past the widest of them, in the middle of the box.
    const QCPAxis* x = plot_->xAxis;
    double tallest = 0;
    const int below = std::max(x->tickLengthOut(), x->subTickLengthOut()) + x->tickLabelPadding();
    for (int i = 0; i < x->tickVector().size() && x->tickLabels(); ++i) {
        const double at = x->coordToPixel(x->tickVector()[i]);
        if (at < box.left() - 0.5 || at > box.right() + 1.5) {
            continue;
        }
        const QSizeF size = textSize(x->tickLabelFont(), x->tickVectorLabels()[i]);
        boxes.emplace_back(at - size.width() / 2, box.bottom() + 1 + below, size.width(),
                           size.height());
        tallest = std::max(tallest, size.height());
    }
    if (!x->label().isEmpty()) {
        const QSizeF size = textSize(x->labelFont(), x->label());
        boxes.emplace_back(box.center().x() + 0.5 - size.width() / 2,
                           box.bottom() + 1 + below + tallest + x->labelPadding(), size.width(),
                           size.height());
    }
    const QCPAxis* y = plot_->yAxis;
    double widest = 0;
    const int beside = std::max(y->tickLengthOut(), y->subTickLengthOut()) + y->tickLabelPadding();
    for (int i = 0; i < y->tickVector().size() && y->tickLabels(); ++i) {
        const double at = y->coordToPixel(y->tickVector()[i]);
        if (at < box.top() - 0.5 || at > box.bottom() + 1.5) {
            continue;
        }
        const QSizeF size = textSize(y->tickLabelFont(), y->tickVectorLabels()[i]);
        boxes.emplace_back(box.left() - beside - size.width(), at - size.height() / 2, size.width(),
                           size.height());
        widest = std::max(widest, size.width());
    }
    if (!y->label().isEmpty()) {
        const QSizeF size = textSize(y->labelFont(), y->label());
        boxes.emplace_back(box.left() - beside - widest - y->labelPadding() - size.height(),
                           box.center().y() + 0.5 - size.width() / 2, size.height(), size.width());
    }
    return boxes;
}

QString Axes::fullTextAt(QPointF pos) const {
    for (int i = 0; i < plot_->itemCount(); ++i) {
        const auto* t = qobject_cast<const QCPItemText*>(plot_->item(i));
        // A text only broken onto more lines is whole: it has no tooltip.
        if (t != nullptr && t->property(givenText).isValid() &&
            t->text().simplified() != t->property(givenText).toString().simplified() &&
            drawnBox(t).contains(pos)) {
            return t->property(givenText).toString();
        }
    }
    return {};
}

bool Axes::hasImage() const {
    return image_ != nullptr;
}

QImage Axes::image() const {
    return imageSource_;
}

QString Axes::title() const {
    return titleText_;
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
    const_cast<Axes*>(this)->placeTitle();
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
    placeTitle();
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
