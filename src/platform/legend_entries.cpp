/*
 * Makes the entries of a legend panel answer clicks, context menus and tooltips. A helper object,
 * a child of the panel, filters the mouse events of the panel and its child widgets, finds the
 * entry under the pointer and calls the handler with that entry's curve number. The first
 * `setLegendEntries` creates the helper; later calls find it again by its object name and replace
 * its contents.
 */
#include "platform/legend_entries.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QRectF>
#include <QToolTip>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include "platform/axes.h"

namespace kav::platform {

namespace {

// The key by which `entriesOf` finds the helper among the panel's children.
const char* const entriesObjectName = "legendEntries";

// How far the pointer may move between press and release for a click, in pixels.
constexpr int clickReach = 3;

// The entries of one panel: it watches the panel and the plot inside it for the mouse.
class LegendEntries : public QObject {
public:
    // The panel is the parent and deletes this object, so the reference to it stays good for the
    // object's lifetime.
    LegendEntries(Axes& legend, UserInterface& ui) : QObject(&legend), legend_(legend), ui_(&ui) {
        setObjectName(entriesObjectName);
        legend.installEventFilter(this);
        // Mouse events go to the widget under the pointer, so the children need the filter too.
        // Only children that exist at this moment are watched.
        for (QWidget* inside : legend.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            inside->installEventFilter(this);
        }
    }

    // Pointers returned by `entryAt` point into `entries_` and are invalid after this.
    void set(UserInterface& ui, std::vector<LegendEntry> entries, LegendHandlers handlers) {
        ui_ = &ui;
        entries_ = std::move(entries);
        handlers_ = std::move(handlers);
    }

    // Where a legend too low for its rows stacks them, the lines are not drawn at the heights
    // they were given: an entry then covers the pixel rows its label lines are drawn in.
    const LegendEntry* entryAt(QPointF pixel) const {
        const double y = legend_.dataAt(pixel).y();
        const std::vector<Axes::Text> texts = legend_.texts();
        for (const LegendEntry& entry : entries_) {
            QRectF drawn;
            for (const Axes::Text& text : texts) {
                // Joins the boxes of all label lines whose given height falls in the entry's band.
                // For a band of 2 to 4 with lines at 2.5 and 3.5 drawn in rows 40-52 and 52-64,
                // the entry answers to rows 40-64.
                if (text.y >= entry.bottom && text.y <= entry.top && !text.box.isEmpty()) {
                    drawn = drawn.united(text.box);
                }
            }
            // Without drawn text the band itself decides, in data heights. Only the height is
            // tested, so the full width counts, and the first match wins where entries overlap.
            const bool inside = drawn.isEmpty()
                                    ? y >= entry.bottom && y <= entry.top
                                    : pixel.y() >= drawn.top() && pixel.y() <= drawn.bottom();
            if (inside) {
                return &entry;
            }
        }
        return nullptr;
    }

protected:
    // Returning true stops the event here; false lets it go on to the widget.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr) {
            return false;
        }
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                return pressed(*widget, static_cast<QMouseEvent&>(*event));
            case QEvent::MouseButtonRelease:
                return released(*widget, static_cast<QMouseEvent&>(*event));
            case QEvent::ContextMenu:
                return menuAsked(*widget, static_cast<QContextMenuEvent&>(*event));
            case QEvent::ToolTip:
                return toolTipAsked(*widget, static_cast<QHelpEvent&>(*event));
            default:
                return false;
        }
    }

private:
    QPointF inPanel(const QWidget& widget, QPointF at) const {
        // Event positions are relative to the watched widget, while entries are looked up in the
        // panel's coordinates.
        return &widget == &legend_ ? at : widget.mapTo(&legend_, at);
    }

    bool pressed(const QWidget& widget, const QMouseEvent& event) {
        if (event.button() == Qt::LeftButton) {
            // The press is only remembered and still reaches the plot; whether it was a click is
            // known at the release.
            pressedAt_ = inPanel(widget, event.position());
        }
        return false;
    }

    // A click on an entry is the entry's: the plot underneath does not see its release.
    bool released(const QWidget& widget, const QMouseEvent& event) {
        if (event.button() != Qt::LeftButton || !pressedAt_) {
            return false;
        }
        const QPointF at = inPanel(widget, event.position());
        const QPointF from = *pressedAt_;
        // Cleared before the tests, so that one press counts for one release at most, whatever
        // comes of it.
        pressedAt_.reset();
        const LegendEntry* entry = entryAt(at);
        // The distance is the sum of both directions: 2 across and 1 down is still a click, 2 and
        // 2 is not. Press and release must also hit the same entry.
        if (entry == nullptr || (at - from).manhattanLength() > clickReach ||
            entry != entryAt(from) || !handlers_.clicked) {
            return false;
        }
        const int curve = entry->curve;
        guarded([&] { handlers_.clicked(curve); });
        return true;
    }

    bool menuAsked(const QWidget& widget, QContextMenuEvent& event) {
        const LegendEntry* entry = entryAt(inPanel(widget, event.pos()));
        if (entry == nullptr || !handlers_.menu) {
            return false;
        }
        std::vector<LegendMenuEntry> entries;
        const int curve = entry->curve;
        // If the handler throws, the error is shown, the list stays empty and no menu opens.
        guarded([&] { entries = handlers_.menu(curve); });
        if (entries.empty()) {
            return false;
        }
        auto* menu = new QMenu(&legend_);
        // `popup` returns at once, so the menu must outlive this function; it deletes itself when
        // closed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (LegendMenuEntry& e : entries) {
            QAction* action = menu->addAction(e.text);
            // Only a ticked entry is made checkable; the others look like plain commands.
            action->setCheckable(e.checked);
            action->setChecked(e.checked);
            // With this object as the context, the connection ends when the object is deleted.
            connect(action, &QAction::triggered, this,
                    [this, run = std::move(e.action)] { guarded(run); });
        }
        menu->popup(event.globalPos());
        event.accept();
        return true;
    }

    // An entry's note; without one, the legend's own tooltip (the whole text of a line
    // shortened to fit).
    bool toolTipAsked(const QWidget& widget, const QHelpEvent& event) {
        const LegendEntry* entry = entryAt(inPanel(widget, event.pos()));
        if (entry == nullptr || entry->toolTip.isEmpty()) {
            return false;
        }
        QToolTip::showText(event.globalPos(), entry->toolTip, &legend_);
        return true;
    }

    // A failure reaches the user rather than the event loop.
    void guarded(const std::function<void()>& work) {
        // A menu entry may come without an action; choosing it then does nothing.
        if (!work) {
            return;
        }
        try {
            work();
        } catch (const std::exception& e) {
            ui_->showError(e.what());
        }
    }

    Axes& legend_;
    // A pointer and not a reference, because `set` may exchange it.
    UserInterface* ui_;
    std::vector<LegendEntry> entries_;
    LegendHandlers handlers_;
    // Where the left button went down, in panel coordinates; empty when no press is waiting for
    // its release.
    std::optional<QPointF> pressedAt_;
};

LegendEntries* entriesOf(const Axes& legend) {
    // The class has no Q_OBJECT macro, so `findChild` searches for a plain QObject by name and
    // `dynamic_cast` checks the type. The result is null before the first `setLegendEntries`.
    return dynamic_cast<LegendEntries*>(
        legend.findChild<QObject*>(entriesObjectName, Qt::FindDirectChildrenOnly));
}

}  // namespace

void setLegendEntries(Axes& legend, UserInterface& ui, std::vector<LegendEntry> entries,
                      LegendHandlers handlers) {
    LegendEntries* panel = entriesOf(legend);
    if (panel == nullptr) {
        // Not leaked: the constructor makes the panel its parent.
        panel = new LegendEntries(legend, ui);
    }
    panel->set(ui, std::move(entries), std::move(handlers));
}

int legendEntryAt(const Axes& legend, QPointF pixel) {
    const LegendEntries* panel = entriesOf(legend);
    const LegendEntry* entry = panel ? panel->entryAt(pixel) : nullptr;
    // Since 0 means no entry, a curve numbered 0 could not be told from a miss.
    return entry ? entry->curve : 0;
}

}  // namespace kav::platform
