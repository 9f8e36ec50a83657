#include "platform/figure.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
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
    if (canvas_ != nullptr) {
        canvas_->setPalette(p);
    }
}

void Figure::toFront() {
    show();
    raise();
    activateWindow();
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
    placeOnScreen(ScreenBox{x, y, w, h});
}

void Figure::setScreenSizeAtTopLeft(QSize size, int margin) {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect screenArea = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    placeOnScreen(ScreenBox{screenArea.left() + margin, screenArea.top() + margin, size.width(),
                            size.height()});
}

void Figure::placeOnScreen(ScreenBox box) {
    wanted_ = box;
    // The contents are laid out at the window's own size; showing fits it to the screen.
    setGeometry(box.left, box.top, box.width, box.height);
    if (isVisible()) {
        fitToScreen();
    }
}

namespace {

// The frame of the last window that the window manager framed: the best guess for a window
// not yet framed.
FrameSize lastKnownFrame;

bool framed(const FrameSize& f) {
    return f.left != 0 || f.top != 0 || f.right != 0 || f.bottom != 0;
}

}  // namespace

FrameSize Figure::frame() const {
    // Asked of the window system each time: the widget's own copy of its frame is taken when
    // the window moves or is resized, and a window manager that finishes its frame while the
    // window stays put (the title bar added above a window left where it was) leaves that
    // copy as it was halfway through, such as no title bar at all.
    const QWindow* w = windowHandle();
    if (w == nullptr) {
        return {};
    }
    const QMargins m = w->frameMargins();
    // While the window manager puts its frame around the window, the frame can be reported
    // smaller than the window inside it (negative margins): no frame is known yet.
    if (m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0) {
        return {};
    }
    return {m.left(), m.top(), m.right(), m.bottom()};
}

void Figure::fitToScreen() {
    if (!wanted_ || fitting_) {
        return;
    }
    fitting_ = true;
    fittedFrame_ = frame();
    if (framed(fittedFrame_)) {
        lastKnownFrame = fittedFrame_;
    }
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect a = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    const FrameSize frameNow = framed(fittedFrame_) ? fittedFrame_ : lastKnownFrame;
    const ScreenBox available{a.left(), a.top(), a.width(), a.height()};
    ScreenBox target = placer_ ? placer_(*wanted_, frameNow, available) : *wanted_;
    // Never narrower than the window's layout allows: the window system would not make it so.
    if (const QSize least = minimumSizeHint(); least.isValid()) {
        target.width = std::max(target.width, least.width());
        target.height = std::max(target.height, least.height());
    }
    // One pixel more than the scroll bar: at a fractional display scale the bar rounds up.
    const WindowPlacement placement =
        fitWindow(target, frameNow, available, resizable_,
                  style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1);
    if (placement.scroll && scroll_ == nullptr) {
        startScrolling();
    }
    if (scroll_ != nullptr) {
        // A bar only across what does not fit: at a fractional display scale the client area
        // can come out a fraction of a pixel narrower than the contents it was made to hold.
        const int roomWidth = available.width - frameNow.left - frameNow.right;
        const int roomHeight = available.height - frameNow.top - frameNow.bottom;
        scroll_->setHorizontalScrollBarPolicy(target.width > roomWidth ? Qt::ScrollBarAsNeeded
                                                                       : Qt::ScrollBarAlwaysOff);
        scroll_->setVerticalScrollBarPolicy(target.height > roomHeight ? Qt::ScrollBarAsNeeded
                                                                       : Qt::ScrollBarAlwaysOff);
    }
    const ScreenBox& c = placement.client;
    if (!resizable_) {
        setFixedSize(c.width, c.height);
    }
    setGeometry(c.left, c.top, c.width, c.height);
    fitting_ = false;
}

void Figure::refit() {
    if (isVisible()) {
        fitToScreen();
    }
}

ScreenBox Figure::clientBox() const {
    const QRect g = geometry();
    return {g.x(), g.y(), g.width(), g.height()};
}

ScreenBox Figure::frameBox() const {
    return withFrame(clientBox(), frame());
}

void Figure::startScrolling() {
    canvas_ = new QWidget;
    canvas_->setFixedSize(size());
    canvas_->setAutoFillBackground(true);
    // A style sheet on the window stops the palette at the scroll area: the canvas takes the
    // window's own.
    canvas_->setPalette(palette());
    for (const Placed& p : placed_) {
        if (p.widget) {
            const bool hidden = p.widget->isHidden();
            p.widget->setParent(canvas_);
            p.widget->setVisible(!hidden);
        }
    }
    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidget(canvas_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    scroll_->show();
}

QWidget* Figure::client() const {
    return canvas_ != nullptr ? canvas_ : const_cast<Figure*>(this);
}

void Figure::scrollTo(QWidget* child) {
    if (scroll_ != nullptr) {
        // With room around it, so that it is not left at the very edge of the view.
        scroll_->ensureWidgetVisible(child, child->width() / 2, child->height());
    }
}

bool Figure::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    switch (event->type()) {
        case QEvent::Show:
            if (!shownOnce_) {
                shownOnce_ = true;
                fitToScreen();
            }
            watchFrame();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Paint:
        case QEvent::WindowActivate:
            // The window manager frames a window after it is shown, often without moving it:
            // fit again for that frame once the window is on the screen.
            if (shownOnce_ && !fitting_ && frame() != fittedFrame_) {
                QTimer::singleShot(0, this, [this] {
                    if (frame() != fittedFrame_) {
                        fitToScreen();
                    }
                });
            }
            break;
        default:
            break;
    }
    return handled;
}

namespace {

// True when the window's frame lies wholly inside its screen's available area.
bool insideTheScreen(const Figure& window) {
    const QScreen* s = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (s == nullptr) {
        return true;
    }
    const QRect a = s->availableGeometry();
    return contains({a.left(), a.top(), a.width(), a.height()}, window.frameBox());
}

}  // namespace

void Figure::watchFrame() {
    // A window manager frames a window some time after it is shown, and may change the frame
    // again (a title bar added after the borders) without moving the window, which then gets
    // no event at all; on a busy machine it may also put the window back where it was asked
    // for before it was fitted: for a while after showing, the frame is looked at again and
    // again, and the window fitted again when its frame changed or left the screen.
    constexpr int interval = 50;  // ms
    constexpr int looks = 60;     // three seconds
    if (frameWatch_ == nullptr) {
        frameWatch_ = new QTimer(this);
        frameWatch_->setInterval(interval);
        connect(frameWatch_, &QTimer::timeout, this, [this] {
            if (--frameLooksLeft_ <= 0 || !isVisible()) {
                frameWatch_->stop();
            }
            if (isVisible() && !fitting_ && (frame() != fittedFrame_ || !insideTheScreen(*this))) {
                fitToScreen();
            }
        });
    }
    frameLooksLeft_ = looks;
    frameWatch_->start();
}

void Figure::setResizable(bool resizable) {
    resizable_ = resizable;
    if (resizable) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setFixedSize(size());
    }
}

void Figure::widenTo(int width) {
    if (width <= this->width()) {
        return;
    }
    if (wanted_) {
        wanted_->width = width;
    }
    if (resizable_) {
        resize(width, height());
    } else {
        setFixedSize(width, height());
    }
}

QRect Figure::pixelGeometry(const Rect& r, Units units) const {
    double sx = 1.0;
    double sy = 1.0;
    if (units == Units::Points) {
        sx = sy = pointsToPixels(1.0);
    } else if (units == Units::Normalized) {
        sx = client()->width();
        sy = client()->height();
    }
    const int left = int(std::lround(r.left * sx));
    const int w = int(std::lround(r.width * sx));
    const int h = int(std::lround(r.height * sy));
    const int top = client()->height() - int(std::lround(r.bottom * sy)) - h;
    return QRect(left, top, w, h);
}

namespace {

// One placed child while the window lays its contents out.
struct Laid {
    QWidget* widget = nullptr;
    Axes* axes = nullptr;  // visible axes or a legend, else nullptr
    QRect described;       // where its place puts it (for axes: the box)
    QRect box;             // where it goes
    QMargins room;         // around the box of axes
};

bool visibleAxes(const Laid& l) {
    return l.axes != nullptr && l.axes->axesVisible();
}

bool sideBySide(const QRect& a, const QRect& b) {
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

bool aboveOneAnother(const QRect& a, const QRect& b) {
    return a.left() <= b.right() && b.left() <= a.right();
}

// Visible axes keep their decorations inside the window, and the decorations of axes above
// others off the lower box.
void keepDecorationsWhole(std::vector<Laid>& laid, QSize client) {
    for (Laid& l : laid) {
        if (!visibleAxes(l)) {
            continue;
        }
        l.box.setLeft(std::max(l.box.left(), l.room.left()));
        l.box.setTop(std::max(l.box.top(), l.room.top()));
        l.box.setRight(std::min(l.box.right(), client.width() - 1 - l.room.right()));
        l.box.setBottom(std::min(l.box.bottom(), client.height() - 1 - l.room.bottom()));
    }
    for (Laid& upper : laid) {
        for (const Laid& lower : laid) {
            if (&upper == &lower || !visibleAxes(upper) || !visibleAxes(lower) ||
                !aboveOneAnother(upper.described, lower.described) ||
                upper.described.center().y() >= lower.described.top()) {
                continue;
            }
            const int lowest = lower.box.top() - 1 - lower.room.top() - upper.room.bottom();
            upper.box.setBottom(std::min(upper.box.bottom(), lowest));
        }
    }
}

// A legend too narrow for its texts takes width from the visible axes on its left, the same
// from each of them (the turn windows' force and balance plots keep one right edge), each
// keeping at least half its width.
void widenLegends(std::vector<Laid>& laid) {
    for (Laid& legend : laid) {
        if (legend.axes == nullptr || !legend.axes->legendLayout()) {
            continue;
        }
        const int wanted = legend.axes->widthWanted(legend.box.height());
        if (wanted <= legend.box.width()) {
            continue;
        }
        std::vector<Laid*> beside;
        int taken = wanted - legend.box.width();
        for (Laid& plot : laid) {
            if (visibleAxes(plot) && sideBySide(plot.box, legend.box) &&
                plot.described.right() <= legend.described.left() + plot.room.right()) {
                beside.push_back(&plot);
                const int least = plot.box.left() + plot.described.width() / 2;
                taken = std::min(taken, std::max(0, plot.box.right() - least));
            }
        }
        if (beside.empty()) {
            continue;
        }
        for (Laid* plot : beside) {
            plot->box.setRight(plot->box.right() - taken);
        }
        legend.box.setLeft(legend.box.left() - taken);
    }
}

// A child placed inside the box of visible axes follows the nearer corner of the box, at
// least as large as its text, and inside the box.
void followBoxes(std::vector<Laid>& laid) {
    for (Laid& child : laid) {
        if (child.axes != nullptr) {
            continue;
        }
        const Laid* inside = nullptr;
        for (const Laid& l : laid) {
            if (visibleAxes(l) && l.described.contains(child.described.center())) {
                inside = &l;
            }
        }
        if (inside == nullptr) {
            continue;
        }
        const QRect& was = inside->described;
        const QRect& now = inside->box;
        QSize size = child.described.size();
        if (const QSize text = child.widget->sizeHint(); text.isValid()) {
            size = size.expandedTo(text);
        }
        size = size.boundedTo(now.size());
        const bool upper = child.described.center().y() < was.center().y();
        const int top =
            upper ? now.top() + (child.described.top() - was.top())
                  : now.bottom() - (was.bottom() - child.described.bottom()) - size.height() + 1;
        const int left = now.left() + (child.described.left() - was.left());
        QRect box(QPoint(left, top), size);
        box.moveRight(std::min(box.right(), now.right()));
        box.moveBottom(std::min(box.bottom(), now.bottom()));
        box.moveLeft(std::max(box.left(), now.left()));
        box.moveTop(std::max(box.top(), now.top()));
        child.box = box;
    }
}

}  // namespace

void Figure::layoutContents() {
    std::vector<Laid> laid;
    for (const Placed& p : placed_) {
        if (!p.widget) {
            continue;
        }
        Laid l;
        l.widget = p.widget;
        auto* axes = qobject_cast<Axes*>(p.widget.data());
        if (axes != nullptr && (axes->axesVisible() || axes->legendLayout())) {
            l.axes = axes;
            l.room = axes->outerMargins();
        }
        l.described = pixelGeometry(p.rect, p.units);
        l.box = l.described;
        laid.push_back(l);
    }
    const QSize clientSize = client()->size();
    keepDecorationsWhole(laid, clientSize);
    widenLegends(laid);
    followBoxes(laid);
    for (const Laid& l : laid) {
        QRect box = l.box;
        box.setSize(box.size().expandedTo(QSize(1, 1)));
        l.widget->setGeometry(qobject_cast<Axes*>(l.widget) ? box.marginsAdded(l.room) : box);
    }
}

void Figure::place(QWidget* child, Rect rect, Units units) {
    child->setParent(client());
    placed_.push_back({child, rect, units});
    if (auto* axes = qobject_cast<Axes*>(child)) {
        connect(axes, &Axes::placementChanged, this, &Figure::layoutContents);
    }
    layoutContents();
    child->raise();
    child->show();
}

Axes* Figure::addAxes(const QString& tag, Rect rect, Units units, bool axesVisible) {
    auto* axes = new Axes(tag, this);
    axes->setAxesVisible(axesVisible);
    place(axes, rect, units);
    return axes;
}

std::vector<QWidget*> Figure::contents() const {
    std::vector<QWidget*> widgets;
    for (const Placed& p : placed_) {
        if (p.widget) {
            widgets.push_back(p.widget);
        }
    }
    return widgets;
}

Axes* Figure::axes(const QString& tag) const {
    return client()->findChild<Axes*>(tag, Qt::FindDirectChildrenOnly);
}

std::vector<Axes*> Figure::allAxes() const {
    const QList<Axes*> list = client()->findChildren<Axes*>(QString(), Qt::FindDirectChildrenOnly);
    return {list.begin(), list.end()};
}

void Figure::setZoom(bool on) {
    for (Axes* a : allAxes()) {
        a->setZoomEnabled(on && a->axesVisible());
    }
}

void Figure::closeEvent(QCloseEvent* event) {
    Q_EMIT closing();
    // Taken before it runs: the action may close this window itself.
    if (const std::function<void()> action = std::exchange(closeAction_, nullptr)) {
        action();
    }
    QWidget::closeEvent(event);
}

void Figure::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Everything is placed from the bottom edge, so every child moves with the height.
    layoutContents();
}

Figures::~Figures() {
    for (auto& [name, window] : named_) {
        delete window.open.data();
    }
    for (auto it = figures_.rbegin(); it != figures_.rend(); ++it) {
        delete *it;
    }
}

Figure* Figures::create(const QString& title) {
    auto* figure = new Figure(title);
    figures_.push_back(figure);
    figure->setNumber(int(figures_.size()));
    figure->setPlacer([this, figure, key = std::to_string(figure->number())](
                          ScreenBox described, FrameSize frame, ScreenBox available) {
        return placeOf(key, *figure, described, frame, available);
    });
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
    f->toFront();
    current_ = number;
    return *f;
}

Figure* Figures::named(std::string_view name) const {
    const auto it = named_.find(name);
    return it == named_.end() ? nullptr : it->second.open.data();
}

Figure& Figures::keep(std::string_view name, Figure* window) {
    NamedWindow& kept = named_[std::string(name)];
    if (kept.open && kept.open != window) {
        kept.open->close();
    }
    kept.open = window;
    window->setPlacer([this, window, key = std::string(name)](ScreenBox described, FrameSize frame,
                                                              ScreenBox available) {
        return placeOf(key, *window, described, frame, available);
    });
    QObject::connect(window, &Figure::closing, window, [this, window, key = std::string(name)] {
        named_[key].lastPlace = window->clientBox();
    });
    window->refit();
    return *window;
}

void Figures::settle() {
    // A window manager maps new windows on top of those made current while it was still
    // mapping them; once every window is on the screen, the current one goes in front again.
    QDeadlineTimer deadline(2000);
    const auto onScreen = [](const Figure* f) {
        return !f->isVisible() || (f->windowHandle() != nullptr && f->windowHandle()->isExposed());
    };
    while (!deadline.hasExpired() && !std::all_of(figures_.begin(), figures_.end(), onScreen)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    arrange();
    QCoreApplication::processEvents();
    if (current_ != 0) {
        makeCurrent(current_);
    }
}

void Figures::close(int number) {
    if (Figure* f = figure(number); f != nullptr && f->isVisible()) {
        f->close();
    }
}

namespace {

// A window beside the main window narrower than this would show too little of a plot: such
// windows keep their described place.
constexpr int minimumWidthBeside = 240;

QString settingsKey(const std::string& key) {
    return QString::fromStdString(key).replace('/', '_');
}

// The group of the settings that holds the windows' places on the screens in use now.
QString layoutGroup() {
    std::vector<ScreenBox> screens;
    for (const QScreen* s : QGuiApplication::screens()) {
        screens.push_back({0, 0, s->geometry().width(), s->geometry().height()});
    }
    return "window-places/" + QString::fromStdString(screenSetupKey(screens));
}

// The program's settings: on Linux kavplm/kavplm.conf in the XDG config folder.
constexpr const char* settingsOrganisation = "kavplm";
constexpr const char* settingsApplication = "kavplm";

}  // namespace

const std::map<std::string, ScreenBox>& Figures::remembered() {
    if (!remembered_) {
        remembered_.emplace();
        QSettings settings(settingsOrganisation, settingsApplication);
        settings.beginGroup(layoutGroup());
        for (const QString& key : settings.childKeys()) {
            const QRect r = settings.value(key).toRect();
            if (r.isValid()) {
                (*remembered_)[key.toStdString()] = {r.x(), r.y(), r.width(), r.height()};
            }
        }
    }
    return *remembered_;
}

ScreenBox Figures::placeOf(const std::string& key, const Figure& window, ScreenBox described,
                           FrameSize frame, ScreenBox available) {
    std::optional<ScreenBox> placed;
    if (const auto it = named_.find(key); it != named_.end() && it->second.lastPlace) {
        placed = it->second.lastPlace;
    } else if (const auto r = remembered().find(settingsKey(key).toStdString());
               r != remembered().end()) {
        placed = r->second;
    }
    if (placed && contains(available, withFrame(*placed, frame))) {
        // A window of fixed size keeps its size; its place is the user's.
        return window.resizable()
                   ? *placed
                   : ScreenBox{placed->left, placed->top, described.width, described.height};
    }
    return ruledPlace(window, described, frame, available);
}

ScreenBox Figures::ruledPlace(const Figure& window, ScreenBox described, FrameSize frame,
                              ScreenBox available) const {
    const Figure* main = figure(1);
    if (main == nullptr || main == &window || !main->isVisible()) {
        return described;
    }
    int index = 0;
    int count = 1;
    if (window.number() != 0) {
        count = 0;
        for (const Figure* f : figures_) {
            if (f != main && f->describedPlace() == described) {
                index = f == &window ? count : index;
                ++count;
            }
        }
    }
    return placeBesideMain(described, index, count, frame,
                           {main->frameBox(), available, minimumWidthBeside});
}

void Figures::arrange() {
    for (Figure* f : figures_) {
        f->refit();
    }
    for (auto& [name, window] : named_) {
        if (window.open) {
            window.open->refit();
        }
    }
}

void Figures::resetLayout() {
    remembered_.emplace();
    for (auto& [name, window] : named_) {
        window.lastPlace.reset();
    }
    QSettings settings(settingsOrganisation, settingsApplication);
    settings.remove(layoutGroup());
    arrange();
}

void Figures::saveLayout() const {
    QSettings settings(settingsOrganisation, settingsApplication);
    settings.beginGroup(layoutGroup());
    const auto keep = [&settings](const std::string& key, ScreenBox b) {
        settings.setValue(settingsKey(key), QRect(b.left, b.top, b.width, b.height));
    };
    for (const Figure* f : figures_) {
        if (f->isVisible()) {
            keep(std::to_string(f->number()), f->clientBox());
        }
    }
    for (const auto& [name, window] : named_) {
        if (window.open && window.open->isVisible()) {
            keep(name, window.open->clientBox());
        } else if (window.lastPlace) {
            keep(name, *window.lastPlace);
        }
    }
    settings.endGroup();
    settings.sync();
}

}  // namespace kav::platform
