#include "platform/figure.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <utility>

#include "core/error.h"
#include "platform/axes.h"

namespace kav::platform {

Figure::Figure(const QString& title, Rgb background) : QWidget(nullptr) {
    setObjectName("Fig1");
    setWindowTitle(title);
    setBackground(background);
}

void Figure::setBackground(Rgb colour) {
    background_ = colour;
    QPalette p = palette();
    p.setColor(QPalette::Window, colour.toQColor());
    setPalette(p);
    setAutoFillBackground(true);
}

double Figure::pointsToPixels(double points) const {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const double dpi = s ? s->logicalDotsPerInchY() : 96.0;
    return points * dpi / 72.0;
}

void Figure::setScreenPosition(Rect rect, Units units) {
    const double scale = units == Units::Points ? pointsToPixels(1.0) : 1.0;
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect screenArea = s ? s->geometry() : QRect(0, 0, 1024, 768);
    const int w = int(std::lround(rect.width * scale));
    const int h = int(std::lround(rect.height * scale));
    const int x = screenArea.left() + int(std::lround(rect.left * scale));
    const int y =
        screenArea.top() + screenArea.height() - int(std::lround(rect.bottom * scale)) - h;
    setGeometry(x, y, w, h);
}

void Figure::setResizable(bool resizable) {
    if (resizable) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setFixedSize(size());
    }
}

QRect Figure::pixelGeometry(const Rect& r, Units units) const {
    double sx = 1.0;
    double sy = 1.0;
    if (units == Units::Points) {
        sx = sy = pointsToPixels(1.0);
    } else if (units == Units::Normalized) {
        sx = width();
        sy = height();
    }
    const int left = int(std::lround(r.left * sx));
    const int w = int(std::lround(r.width * sx));
    const int h = int(std::lround(r.height * sy));
    const int top = height() - int(std::lround(r.bottom * sy)) - h;
    return QRect(left, top, w, h);
}

QRect Figure::widgetGeometry(const Placed& placed) const {
    const QRect box = pixelGeometry(placed.rect, placed.units);
    if (const auto* axes = qobject_cast<const Axes*>(placed.widget.data())) {
        return box.marginsAdded(axes->outerMargins());
    }
    return box;
}

void Figure::place(QWidget* child, Rect rect, Units units) {
    child->setParent(this);
    placed_.push_back({child, rect, units});
    child->setGeometry(widgetGeometry(placed_.back()));
    child->raise();
    child->show();
}

Axes* Figure::addAxes(const QString& tag, Rect rect, Units units, bool axesVisible) {
    auto* axes = new Axes(tag, this);
    axes->setAxesVisible(axesVisible);
    place(axes, rect, units);
    return axes;
}

Axes* Figure::axes(const QString& tag) const {
    return findChild<Axes*>(tag, Qt::FindDirectChildrenOnly);
}

std::vector<Axes*> Figure::allAxes() const {
    const QList<Axes*> list = findChildren<Axes*>(QString(), Qt::FindDirectChildrenOnly);
    return {list.begin(), list.end()};
}

void Figure::setZoom(bool on) {
    for (Axes* a : allAxes()) {
        a->setZoomEnabled(on && a->axesVisible());
    }
}

void Figure::closeEvent(QCloseEvent* event) {
    // Taken before it runs: the action may close this window itself.
    if (const std::function<void()> action = std::exchange(closeAction_, nullptr)) {
        action();
    }
    QWidget::closeEvent(event);
}

void Figure::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Everything is placed from the bottom edge, so every child moves with the height.
    for (const Placed& p : placed_) {
        if (p.widget) {
            p.widget->setGeometry(widgetGeometry(p));
        }
    }
}

Figures::~Figures() {
    for (auto it = figures_.rbegin(); it != figures_.rend(); ++it) {
        delete *it;
    }
}

Figure* Figures::create(const QString& title) {
    auto* figure = new Figure(title);
    figures_.push_back(figure);
    figure->setNumber(int(figures_.size()));
    current_ = figure->number();
    return figure;
}

Figure* Figures::createUnnumbered(const QString& title, Rgb background) {
    auto* figure = new Figure(title, background);
    figure->setAttribute(Qt::WA_DeleteOnClose);
    return figure;
}

Figure* Figures::figure(int number) const {
    if (number < 1 || number > int(figures_.size())) {
        return nullptr;
    }
    return figures_[std::size_t(number - 1)];
}

Figure& Figures::makeCurrent(int number) {
    Figure* f = figure(number);
    if (f == nullptr) {
        throw Error("Window " + std::to_string(number) + " does not exist.");
    }
    f->show();
    f->raise();
    f->activateWindow();
    current_ = number;
    return *f;
}

void Figures::close(int number) {
    if (Figure* f = figure(number); f != nullptr && f->isVisible()) {
        f->close();
    }
}

}  // namespace kav::platform
