#pragma once

// Top-level windows ("figures") and where things sit in them.
//
// Positions are given as [left bottom width height] measured from the bottom-left corner, in
// pixels, in points (1/72 inch at the screen's logical resolution), or as fractions of the
// window (normalized), which follow the window when it is resized.

#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/display/window_fit.h"
#include "platform/graphics.h"

class QScrollArea;
class QTimer;

namespace kav::platform {

class Axes;

enum class Units { Pixels, Points, Normalized };

struct Rect {
    double left = 0;
    double bottom = 0;
    double width = 0;
    double height = 0;
};

// How a window goes onto paper when printed.
struct PageSetup {
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    QPageSize::PageSizeId paper = QPageSize::A4;
};

class Figure : public QWidget {
    Q_OBJECT

public:
    // A top-level window with `title` and the panel colour as background.
    explicit Figure(const QString& title, Rgb background = panelColour);

    // 0 for windows without a number (the warning window and the valving sheet).
    int number() const { return number_; }
    void setNumber(int number) { number_ = number; }

    void setBackground(Rgb colour);
    Rgb background() const { return background_; }
    void setColormap(Colormap map) { colormap_ = std::move(map); }
    const Colormap& colormap() const { return colormap_; }
    void setPageSetup(PageSetup setup) { pageSetup_ = setup; }
    const PageSetup& pageSetup() const { return pageSetup_; }

    // The window's own place on the screen, from the screen's bottom-left corner. When it is
    // shown, the window is kept inside the screen's available area with its frame: it moves
    // in, a resizable window shrinks, a fixed-size one shows its contents scrolled.
    void setScreenPosition(Rect rect, Units units);
    // The window's own size, `margin` pixels in from the top-left corner of the screen's
    // available area; showing fits it to the screen in the same way.
    void setScreenSizeAtTopLeft(QSize size, int margin);
    void setResizable(bool resizable);
    // Widens the window's own size to `width` pixels when it is narrower.
    void widenTo(int width);
    // The size the window was given, before it was fitted to the screen.
    QSize ownSize() const { return wanted_ ? QSize(wanted_->width, wanted_->height) : size(); }
    bool resizable() const { return resizable_; }
    // The place the window was given, before it was fitted to the screen; none when it was
    // given none.
    std::optional<ScreenBox> describedPlace() const { return wanted_; }
    // Where the window goes, asked each time it is fitted to the screen (shown, framed by the
    // window manager, arranged again): from its described place, its frame and the screen's
    // available area. Without one it goes to its described place.
    using Placer =
        std::function<ScreenBox(ScreenBox described, FrameSize frame, ScreenBox available)>;
    void setPlacer(Placer placer) { placer_ = std::move(placer); }
    // Fits the window to the screen again where its placer puts it now; a window not yet
    // shown is fitted when it is shown.
    void refit();
    // The client area and the whole window with its frame, on the screen.
    ScreenBox clientBox() const;
    ScreenBox frameBox() const;
    // True when the contents are larger than the screen allows and scroll in the window.
    bool scrolls() const { return scroll_ != nullptr; }
    // Scrolls the contents so that `child` is in view; nothing to do when they do not scroll.
    void scrollTo(QWidget* child);

    // Places `child` in this window. Later children lie over earlier ones. For axes the
    // rectangle is their box; ticks, labels and title lie outside it.
    //
    // Every text stays whole however small the window: the box of visible axes gives way
    // where its place would leave its tick labels, labels or title outside the window or on
    // the box of axes below it; a legend (Axes::setLegendLayout) takes width from the axes on
    // its left, down to half their width, where its texts need it; and a child placed
    // inside the box of visible axes (a label in its corner) keeps its distance from that
    // corner of the box and is at least as large as its text.
    void place(QWidget* child, Rect rect, Units units);
    // Visible axes show box, ticks, labels and a white background; hidden axes show only
    // what is drawn in them.
    Axes* addAxes(const QString& tag, Rect rect, Units units, bool axesVisible = true);
    // The placed children in the order they were placed: later ones lie over earlier ones.
    std::vector<QWidget*> contents() const;
    // The axes with this tag, or nullptr.
    Axes* axes(const QString& tag) const;
    std::vector<Axes*> allAxes() const;
    // Interactive zoom for every visible set of axes of the window.
    void setZoom(bool on);

    double pointsToPixels(double points) const;

    // Shows the window, raises it above the others and gives it the keyboard.
    void toFront();

    // Runs `action` when the window is closed, by its title bar or otherwise, once: the main
    // window ends the program this way as its EXIT button does. Empty: closing only closes.
    void setCloseAction(std::function<void()> action) { closeAction_ = std::move(action); }

Q_SIGNALS:
    // The window is being closed, by its title bar or otherwise; it is still where it was.
    void closing();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Placed {
        QPointer<QWidget> widget;
        Rect rect;
        Units units;
    };
    QRect pixelGeometry(const Rect& rect, Units units) const;
    // Places every child for the window's size now (see place()).
    void layoutContents();
    // The widget that holds the placed children: the window itself, or the scrolled canvas.
    QWidget* client() const;
    FrameSize frame() const;
    void placeOnScreen(ScreenBox box);
    // Places the window inside the screen's available area for the frame it has now.
    void fitToScreen();
    // Fits the window again whenever its frame changes in the next few seconds.
    void watchFrame();
    void startScrolling();

    int number_ = 0;
    std::function<void()> closeAction_;
    Placer placer_;
    Rgb background_;
    Colormap colormap_;
    PageSetup pageSetup_;
    std::vector<Placed> placed_;
    bool resizable_ = true;
    std::optional<ScreenBox> wanted_;  // the window's own place, before fitting
    bool fitting_ = false;
    bool shownOnce_ = false;
    FrameSize fittedFrame_;
    QTimer* frameWatch_ = nullptr;
    int frameLooksLeft_ = 0;
    QScrollArea* scroll_ = nullptr;
    QWidget* canvas_ = nullptr;
};

// The windows of a run, the one place that knows which are open: the numbered windows, whose
// numbers follow the order of creation from 1, and the windows without a number that the
// window commands open (force table, set-up finder), kept by name while they are open. Code
// that needs a window asks here, never by searching the widgets.
class Figures {
public:
    Figures() = default;
    Figures(const Figures&) = delete;
    Figures& operator=(const Figures&) = delete;
    ~Figures();

    // A new window with the next number. It lives for the run: closing it only hides it, and
    // making it current shows it again.
    Figure* create(const QString& title);
    // A window without a number; it deletes itself when closed.
    static Figure* createUnnumbered(const QString& title, Rgb background);

    // The window with this number, or nullptr when there is none.
    Figure* figure(int number) const;
    // Shows the window, raises it above the others and makes it current. Throws kav::Error
    // when there is no such window.
    Figure& makeCurrent(int number);
    int current() const { return current_; }
    // Handles events until the window system shows every open window (at most 2 s), then
    // brings the current window to the front again.
    void settle();
    // Closes the window if it is open; a window already closed is skipped.
    void close(int number);

    // The open window without a number called `name`, or nullptr: none was kept under that
    // name, or it has been closed (such a window deletes itself when closed).
    Figure* named(std::string_view name) const;
    // Keeps `window`, made by createUnnumbered, as the open window called `name` until it is
    // closed; a window still open under that name is closed first. Open windows without a
    // number are deleted with the registry, before the numbered ones that may own them.
    Figure& keep(std::string_view name, Figure* window);

    // Where the windows go. Window 1 is the main window. The other numbered windows, and
    // the windows without a number, go beside it where their described places would lie under
    // it; numbered windows described at the same place lie side by side when they fit, else
    // offset so that every title bar shows. A window the user placed on this screen set-up
    // before (see saveLayout) goes back there while that still lies inside the screen.
    //
    // Fits every window to the screen again where it goes now.
    void arrange();
    // Forgets where the user placed the windows, this run and in earlier ones, and puts every
    // window where the rules place it.
    void resetLayout();
    // Remembers where every window is, and where the closed windows without a number were
    // last, for this screen set-up: the next run restores them.
    void saveLayout() const;

private:
    // What is known of a window without a number by its name. The place for what outlives
    // the window, such as where the user left it, for when it opens again.
    struct NamedWindow {
        QPointer<Figure> open;
        std::optional<ScreenBox> lastPlace;  // its client area when it was last closed
    };

    ScreenBox placeOf(const std::string& key, const Figure& window, ScreenBox described,
                      FrameSize frame, ScreenBox available);
    ScreenBox ruledPlace(const Figure& window, ScreenBox described, FrameSize frame,
                         ScreenBox available) const;
    const std::map<std::string, ScreenBox>& remembered();

    std::vector<Figure*> figures_;
    int current_ = 0;
    std::map<std::string, NamedWindow, std::less<>> named_;
    // Where the windows were when an earlier run ended on this screen set-up, by key (the
    // window's number, or the name of a window without one); read when first needed.
    std::optional<std::map<std::string, ScreenBox>> remembered_;
};

}  // namespace kav::platform
