/*
 * Gives the axes of a plot window a context menu and runs what the user picks from it.
 * installPlotMenu makes one PlotMenu object, owned by the window, and sets it as event filter on
 * the axes; a context-menu event on visible axes then builds a fresh QMenu. The owner's entries
 * gather in extra_ through addPlotMenuEntries, which finds the object by its name, so
 * installPlotMenu has to run first. Picked actions run inside the handler made by addEntry, which
 * turns their exceptions into error messages.
 */
#include "platform/plot_menu.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <exception>

#include "core/error.h"
#include "core/text/curve_data_text.h"
#include "platform/axes.h"
#include "platform/file_places.h"
#include "platform/window_image.h"

namespace kav::platform {

namespace {

// The constructor sets this name and addPlotMenuEntries searches for it, so both have to use the
// same constant.
const char* const menuObjectName = "plotMenu";
const char* const imageFilter = "PNG image (*.png);;SVG image (*.svg);;PDF document (*.pdf)";

// The lines a user sees in `axes` as tab-separated text; empty when there are none. A white
// line on the white box (the one an empty comparison plot starts with) is not seen, so not
// copied.
std::string curveData(const Axes& axes) {
    const std::vector<Axes::Line> lines = axes.lines();
    std::vector<NamedCurve> curves;
    for (const Axes::Line& line : lines) {
        if (line.color != QColor(Qt::white)) {
            curves.push_back({line.name.toStdString(), line.x, line.y});
        }
    }
    // The empty text is also the sign by which open greys out "Copy Curve Data".
    if (curves.empty()) {
        return {};
    }
    return curveDataText(curves, axes.xQuantity().toStdString(), axes.yLabel().toStdString());
}

// The menu of one window: it watches the window's axes for the right button.
class PlotMenu : public QObject {
public:
    PlotMenu(Figure& window, UserInterface& ui) : QObject(&window), window_(window), ui_(ui) {
        setObjectName(menuObjectName);
    }

    void add(std::vector<MenuEntry> entries) {
        for (MenuEntry& entry : entries) {
            extra_.push_back(std::move(entry));
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* axes = qobject_cast<Axes*>(watched);
        // Returning false lets the event go on to the watched object; the true further down ends
        // its handling here.
        if (event->type() != QEvent::ContextMenu || axes == nullptr || !axes->axesVisible()) {
            return false;
        }
        open(*axes, static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }

private:
    void open(Axes& axes, QPoint at) {
        auto* menu = new QMenu(&axes);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        addEntry(*menu, "Save Image As...", [this] { saveImage(); });
        addEntry(*menu, "Copy Image",
                 [this] { QGuiApplication::clipboard()->setImage(windowPicture(window_)); });
        // Taken once while the menu is built and copied into the action, so the greyed state and
        // the copied text come from the same data.
        const std::string data = curveData(axes);
        addEntry(*menu, "Copy Curve Data", [data] {
            QGuiApplication::clipboard()->setText(QString::fromStdString(data));
        })->setEnabled(!data.empty());
        // popup returns while the menu is still open, so the action holds a guarded pointer, which
        // becomes null if the axes are deleted first.
        QPointer<Axes> zoomed(&axes);
        addEntry(*menu, "Reset Zoom", [zoomed] {
            if (zoomed) {
                zoomed->resetZoom();
            }
        });
        if (!extra_.empty()) {
            menu->addSeparator();
        }
        for (const MenuEntry& entry : extra_) {
            if (entry.submenu) {
                addSubmenu(*menu, entry.text, entry.submenu());
            } else {
                addEntry(*menu, entry.text, entry.action)->setEnabled(bool(entry.action));
            }
        }
        menu->popup(at);
    }

    // One level deep: only the text and action of each entry are used, so an entry made by
    // submenuOf would appear here greyed out.
    void addSubmenu(QMenu& menu, const QString& text, const std::vector<MenuEntry>& entries) {
        QMenu* submenu = menu.addMenu(text);
        for (const MenuEntry& entry : entries) {
            addEntry(*submenu, entry.text, entry.action)->setEnabled(bool(entry.action));
        }
        submenu->setEnabled(!entries.empty());
    }

    // An entry whose failure is reported to the user rather than lost in the event loop.
    QAction* addEntry(QMenu& menu, const QString& text, std::function<void()> action) {
        QAction* entry = menu.addAction(text);
        // With this object as the connection's context, Qt drops the connection when it is
        // destroyed, so the handler cannot run on a dead window_ or ui_.
        connect(entry, &QAction::triggered, this, [this, action = std::move(action)] {
            try {
                action();
            } catch (const std::exception& e) {
                ui_.showError(e.what());
            }
        });
        return entry;
    }

    void saveImage() {
        const std::optional<FileChoice> choice =
            ui_.chooseFileToSave("Save Image As", dialogFolder(FileKind::Image), imageFilter);
        if (!choice) {
            return;
        }
        // Remembered before the image is written, so the folder is kept even when saving throws;
        // that exception reaches the handler in addEntry.
        rememberDialogFolder(FileKind::Image, choice->folder);
        saveWindowImage(window_, choice->folder / choice->name);
    }

    Figure& window_;
    UserInterface& ui_;
    std::vector<MenuEntry> extra_;
};

}  // namespace

void installPlotMenu(Figure& window, UserInterface& ui) {
    auto* menu = new PlotMenu(window, ui);
    // Covers the axes that exist at this moment; axes added to the window later get no menu from
    // this call.
    for (Axes* axes : window.allAxes()) {
        axes->installEventFilter(menu);
    }
}

void addPlotMenuEntries(Figure& window, std::vector<MenuEntry> entries) {
    // PlotMenu has no Q_OBJECT macro, which qobject_cast needs, hence dynamic_cast.
    auto* menu = dynamic_cast<PlotMenu*>(
        window.findChild<QObject*>(menuObjectName, Qt::FindDirectChildrenOnly));
    if (menu == nullptr) {
        throw Error("The window \"" + window.windowTitle().toStdString() + "\" has no plot menu.");
    }
    menu->add(std::move(entries));
}

}  // namespace kav::platform
