#include <QPointer>
#include <exception>
#include <functional>
#include <utility>

#include "actions/curve_plotting.h"
#include "actions/file_dialog.h"
#include "actions/processor.h"
#include "actions/units_in_force.h"
#include "actions/window_commands.h"
#include "core/error.h"
#include "core/formats/car_fields.h"
#include "core/formats/car_file.h"
#include "windows/car_window.h"
#include "windows/main_window_tags.h"

namespace kav::windowCommands {

namespace {

constexpr const char* carPattern = "*.json";

// The shared car in `view`, in the units the unit buttons show.
void showCar(ActionContext& context, CarView& view) {
    const SharedState& s = context.state;
    const UnitSystem units = unitSystemInForce(context.controls);
    view.setCorner(s.carCorner);
    if (!s.car) {
        view.showNoCar(units);
        return;
    }
    view.showCar(carShown(s.car->car, units, s.carCorner), s.carFile.string());
}

// After the car or its corner changed, everything that shows it follows: the run of Rescale
// redraws window 2 (with the target lines when they are shown) and every window that follows
// the actions (the damping-ratio view, the force table, this window).
void carChanged(ActionContext& context) {
    context.processor.kavplm_processor(actionNames::rescale);
}

void newCarIn(ActionContext& context) {
    context.state.car = CarFile{newCar(unitSystemInForce(context.controls)), ""};
    context.state.carFile.clear();
    carChanged(context);
}

void openCar(ActionContext& context) {
    const std::optional<std::filesystem::path> file = chooseFile(
        context, FileDialog::Open, platform::FileKind::Car, "Open a Car File...", carPattern);
    if (!file) {
        return;
    }
    CarFile read = readCarFile(*file);  // all or nothing: a bad file changes no car
    context.state.car = std::move(read);
    context.state.carFile = *file;
    carChanged(context);
}

const CarFile& openedCar(const SharedState& s) {
    if (!s.car) {
        throw Error("There is no car to save: press New or Open... first.");
    }
    return *s.car;
}

void saveCar(ActionContext& context, CarView& view) {
    const CarFile& car = openedCar(context.state);
    const std::optional<std::filesystem::path> file = chooseFile(
        context, FileDialog::Save, platform::FileKind::Car, "Save the Car As...", carPattern);
    if (!file) {
        return;
    }
    writeCarFile(*file, car.car, car.text);
    context.state.car->text = carFileText(car.car, car.text);
    context.state.carFile = *file;
    showCar(context, view);
}

void typedIntoCar(ActionContext& context, const CarView& view) {
    SharedState& s = context.state;
    if (!s.car) {
        return;
    }
    s.car->car = carOfTypedFields(s.car->car, unitSystemInForce(context.controls), s.carCorner,
                                  view.typed());
    carChanged(context);
}

void chooseCorner(ActionContext& context, Corner corner) {
    context.state.carCorner = corner;
    carChanged(context);
}

// A button or field of the window is not run by the dispatcher: its error reaches the user as
// one message here, and the window shows the car as it stands (a refused value is undone).
void reporting(Processor& processor, const QPointer<CarView>& view,
               const std::function<void(ActionContext&, CarView&)>& work) {
    if (!view) {
        return;
    }
    ActionContext context = processor.context();
    try {
        work(context, *view);
    } catch (const std::exception& e) {
        context.ui.showError(e.what());
    }
    if (view) {
        showCar(context, *view);
        // The redraw of window 2 has brought the main window to the front; the person is
        // working here.
        if (auto* window = qobject_cast<platform::Figure*>(view->window())) {
            window->toFront();
        }
    }
}

CarCallbacks callbacks(Processor& processor, std::shared_ptr<QPointer<CarView>> view) {
    CarCallbacks c;
    c.newCar = [&processor, view] {
        reporting(processor, *view, [](ActionContext& context, CarView&) { newCarIn(context); });
    };
    c.open = [&processor, view] {
        reporting(processor, *view, [](ActionContext& context, CarView&) { openCar(context); });
    };
    c.save = [&processor, view] { reporting(processor, *view, saveCar); };
    c.edited = [&processor, view] { reporting(processor, *view, typedIntoCar); };
    c.cornerChosen = [&processor, view](Corner corner) {
        reporting(processor, *view,
                  [corner](ActionContext& context, CarView&) { chooseCorner(context, corner); });
    };
    return c;
}

// A new window "Car", following the unit buttons after every action.
platform::Figure* newCarWindow(ActionContext& context) {
    auto view = std::make_shared<QPointer<CarView>>();
    platform::Figure* window = carWindow(callbacks(context.processor, view));
    *view = &carViewOf(*window);
    const QPointer<CarView> shown = *view;
    followActions(context.processor, *window, [shown](ActionContext& c) {
        if (shown) {
            showCar(c, *shown);
        }
    });
    return window;
}

}  // namespace

void car(ActionContext& context) {
    // Read first: units that cannot be read open no window.
    unitSystemInForce(context.controls);
    platform::Figure* window = context.figures.named(carTitle);
    if (window == nullptr) {
        window = &context.figures.keep(carTitle, newCarWindow(context));
    }
    showCar(context, carViewOf(*window));
    window->toFront();
}

void showCarTarget(ActionContext& context) {
    SharedState& s = context.state;
    if (!s.car && !s.showCarTarget) {
        throw Error(
            "No car is open: open a car file or start a new car in the window Car (Car... in "
            "this menu, or Ctrl+Shift+C) first.");
    }
    // A redraw that is refused (limits that are no numbers) leaves the lines as they were:
    // the next Plot or Rescale must not bring up target lines the user was told were refused.
    s.showCarTarget = !s.showCarTarget;
    try {
        redrawStoredCurves(context);
    } catch (...) {
        s.showCarTarget = !s.showCarTarget;
        throw;
    }
}

}  // namespace kav::windowCommands
