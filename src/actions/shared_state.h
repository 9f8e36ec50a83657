#pragma once

// The one set of named values that start-up and the actions share for a run.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/formats/car_file.h"
#include "core/formats/setup_file.h"
#include "core/formats/text_table.h"
#include "core/numeric.h"
#include "core/synthesis/curve_record.h"
#include "core/synthesis/setup_controls.h"
#include "core/synthesis/valving_data.h"
#include "platform/axes_handle.h"
#include "platform/figure.h"

namespace kav {

// A shared value that may still be empty. Reading an empty one ends the action with an
// error that names it and says what fills it.
template <class T>
class Shared {
public:
    Shared(const char* name, const char* why) : name_(name), why_(why) {}
    Shared(const char* name, const char* why, T initial)
        : name_(name), why_(why), value_(std::move(initial)) {}

    bool empty() const { return !value_.has_value(); }
    const T& get() const {
        if (!value_) {
            throw Error(std::string(why_) + " (" + name_ + " is empty).");
        }
        return *value_;
    }
    const T& operator*() const { return get(); }
    const std::optional<T>& optional() const { return value_; }
    void set(T value) { value_ = std::move(value); }
    void set(std::optional<T> value) { value_ = std::move(value); }
    void reset() { value_.reset(); }
    const char* name() const { return name_; }

private:
    const char* name_;
    const char* why_;  // why it would be empty, in the engineer's words
    std::optional<T> value_;
};

// See SharedState::lastplotratios.
struct ScanRatios {
    double compscale = 1.0;
    double rebscale = 1.0;
    double gasforce = 0.0;
    double motionratio = 1.0;
};

// What a stored curve carries besides its data: the set-up it was made from (none for a curve
// that did not come from the set-up controls) and what the engineer said of it from the legend.
// A curve that is stored again starts with fresh marks: shown, unnamed, without a note.
struct CurveMarks {
    std::optional<DamperSetup> setup;
    std::string userName;  // empty: the label lines name the curve
    std::string note;
    bool hidden = false;
    bool removed = false;  // the slot stays empty until Clear, so curve numbers keep their meaning
};

struct SharedState {
    // Axis limits and units, refreshed from the main window before every action.
    Shared<double> xmin{"xmin", "The field vmin does not hold a number"};
    Shared<double> xmax{"xmax", "The field vmax does not hold a number"};
    Shared<double> ymin{"ymin", "The field fmin does not hold a number"};
    Shared<double> ymax{"ymax", "The field fmax does not hold a number"};
    Shared<double> siunits{"siunits", "The unit buttons have not been read yet"};
    Shared<double> usunits{"usunits", "The unit buttons have not been read yet"};
    // Unit factors of the last Plot: display velocity per m/s, N per display force unit.
    Shared<double> sitous_vel{"sitous_vel", "No curve has been plotted yet"};
    Shared<double> sitous_force{"sitous_force", "No curve has been plotted yet"};

    // The damper of the last Plot. Valve and spring: popup positions; adjusters: the data
    // index, click number + 1.
    Shared<int> CompressionValve{"CompressionValve", "No curve has been plotted yet"};
    Shared<int> CompressionSpring{"CompressionSpring", "No curve has been plotted yet"};
    Shared<int> ReboundValve{"ReboundValve", "No curve has been plotted yet"};
    Shared<int> ReboundSpring{"ReboundSpring", "No curve has been plotted yet"};
    Shared<std::string> cvalve{"cvalve", "No curve has been plotted yet"};
    Shared<std::string> rvalve{"rvalve", "No curve has been plotted yet"};
    Shared<int> LSC{"LSC", "No curve has been plotted yet"};
    Shared<int> HSC{"HSC", "No curve has been plotted yet"};
    Shared<int> LSR{"LSR", "No curve has been plotted yet"};
    Shared<int> HSR{"HSR", "No curve has been plotted yet"};
    Shared<std::string> cbleed{"cbleed", "No curve has been plotted yet"};
    Shared<std::string> chigh{"chigh", "No curve has been plotted yet"};
    Shared<std::string> rbleed{"rbleed", "No curve has been plotted yet"};
    Shared<std::string> rhigh{"rhigh", "No curve has been plotted yet"};
    // How the curve of the last Plot goes to the wheel: its area ratios, gas force and motion
    // ratio. The scans vary that Plot's set-up with these, whatever curve "Update #" or
    // "clear" changed since.
    Shared<ScanRatios> lastplotratios{"lastplotratios", "No curve has been plotted yet"};
    Shared<double> cbleedvalue{"cbleedvalue", "No set-up has been plotted, saved or loaded yet"};
    Shared<std::string> mrstr{"mrstr", "No set-up has been plotted, saved or loaded yet"};

    // Measured data: the valving matrix (read at start-up) and the bleed data (read by
    // every Plot).
    ValvingMatrix matrix;
    Shared<BleedData> bleedData{"bleedvel", "No curve has been plotted yet"};

    // The overlay list: plotdata[k - 1] is curve k; `counter` is the number the next curve
    // gets. Records at and beyond `counter` are no longer plotted.
    std::vector<CurveRecord> plotdata;
    int counter = 1;
    int counter2 = 1;
    std::vector<CurveMarks> curveMarks;  // curveMarks[k - 1] belongs to curve k
    std::optional<int> highlighted;      // the curve drawn thicker while the others fade
    Shared<std::string> curveID1{"curveID1", "No curve has been plotted yet"};
    Shared<std::string> curveID2{"curveID2", "No curve has been plotted yet"};

    // Comparison curves from outside: the imported table (velocity, compression force,
    // rebound force), the curves of the last Roehrig file (empty until one is read) and the
    // dynamometer run of the last loaded set-up.
    TextTable import{1, 3, {0.0, 0.0, 0.0}};
    Vector Cvel;
    Vector Cforce;
    Vector Rvel;
    Vector Rforce;
    kav::ShockData ShockData{{0.0}, {0.0}};

    // Plot areas of windows 2, 3 and 4.
    platform::AxesHandle plothandle{"plothandle"};
    platform::AxesHandle IDhandle{"IDhandle"};
    platform::AxesHandle plothandle_lht{"plothandle_lht"};
    platform::AxesHandle balance_lht{"balance_lht"};
    platform::AxesHandle ID_lht{"ID_lht"};
    platform::AxesHandle plothandle_rht{"plothandle_rht"};
    platform::AxesHandle balance_rht{"balance_rht"};
    platform::AxesHandle ID_rht{"ID_rht"};

    // Folders: the working folder, its data folder, where file dialogs open, and the file
    // chosen last.
    std::filesystem::path path;
    Shared<std::filesystem::path> directory{"directory", "No action has run yet"};
    std::filesystem::path pn;
    Shared<std::string> fn{"fn", "No file has been chosen yet"};

    // The car of the window "Car": none until New or Open...; its text keeps the keys of the
    // file it was read from for a save. `carFile`: where it was read or saved last (empty for a
    // new car). `carCorner`: the corner whose damping the target lines and the damping-ratio
    // view show. `showCarTarget`: window 2 draws that corner's target forces.
    std::optional<CarFile> car;
    std::filesystem::path carFile;
    // The comparison file last saved or opened, which a report names; empty while the
    // comparison has not been saved.
    std::filesystem::path comparisonFile;
    Corner carCorner = Corner::LF;
    bool showCarTarget = false;

    // The curve record `number` (from 1). Throws when it is not stored.
    const CurveRecord& curve(int number) const;
    // Stores `record` as curve `number`, growing the list when needed; the curve's marks start
    // afresh.
    void store(int number, CurveRecord record);
};

}  // namespace kav
