// A long session as a hostile user would run it: a seeded random sequence of clicks on every
// push button and radio button, choices in every popup and check box, and texts in every edit
// field (numbers, blanks, words, huge and tiny values, NaN and Inf, HTML, control characters,
// negative diameters, a piston smaller than the shaft), with file dialogs answered by good
// files, damaged files and cancels. Between them it works the windows the plots lead to: the
// set-up finder (targets chosen and typed, searches run to their end or cancelled, Use and
// Plot), the force table (baseline, damping ratios, Copy, Save CSV...), the car (New,
// Open...), and every entry of the plot windows' menu, a zoom, a click of the data cursor and
// a window moved away. After every action the program must still be sound: at most 14 curves,
// every stored curve finite and listed in the legend and in an open force table, every failure
// reported once, no window left busy, every popup at a position it has, export.txt and the
// set-up files either as before or whole; and each of those actions keeps what it promises
// (a picture file that reads back, copied text with a header over every column, limits back
// where the program set them, one curve more from the finder's Plot or one message).
//
// KAV_SOAK_SEED and KAV_SOAK_ACTIONS set the seed and the number of actions for longer runs;
// a failure prints both and the sequence that led to it.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../tab_separated.h"
#include "core/analysis/force_table.h"
#include "core/file_bytes.h"
#include "core/formats/setup_file.h"
#include "core/text/shown_text.h"
#include "make-workdir/sample_data.h"
#include "mouse.h"
#include "program.h"
#include "windows/car_window.h"
#include "windows/damping_ratio_window.h"
#include "windows/force_table_window.h"
#include "windows/setup_finder_window.h"

namespace kav::test {
namespace {

namespace fs = std::filesystem;

std::uint64_t fromEnvironment(const char* name, std::uint64_t otherwise) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : otherwise;
}

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a hostile user types.
const std::vector<std::string> typedTexts{"36",
                                          "12",
                                          "1",
                                          "0",
                                          "10",
                                          "1.15",
                                          "46",
                                          "14",
                                          "2",
                                          "3",
                                          "7",
                                          "13",
                                          "0.5",
                                          "100",
                                          "-5",
                                          "",
                                          " ",
                                          "abc",
                                          "1 2",
                                          "36mm",
                                          "1e300",
                                          "1e-300",
                                          "1e-307",
                                          "1e308",
                                          "-36",
                                          "-12",
                                          "nan",
                                          "NaN",
                                          "inf",
                                          "-Inf",
                                          "<h1>Done</h1><img src=\"logo_plot.bmp\">",
                                          "1\r\n\r\n\r\n",
                                          "\x1b[2J36",
                                          std::string("12\0", 3),
                                          "\xef\xbb\xbf"
                                          "36",
                                          "\xce\xa9",
                                          "40",
                                          "11.99999",
                                          "0.0001",
                                          "99999",
                                          "1e9",
                                          "+3",
                                          ".5",
                                          "5.",
                                          "0x10"};

// What is typed into the finder's table of target forces: a few rows of a curve at the wheel
// (rebound below zero), and now and then what a hostile user types.
const std::vector<std::string> targetVelocities{"0.5", "1", "2", "3", "5", "8", "10"};
const std::vector<std::string> compressionForces{"40", "120", "250", "400", ""};
const std::vector<std::string> reboundForces{"-60", "-150", "-300", "-450", ""};
const std::vector<std::string> hostileCells{"abc",      "-2",  "300", "1e300", "0,5",
                                            "<b>1</b>", "nan", " ",   "1 2"};

// The plots that have the plot menu: the window and the axes' tag.
struct PlotAxes {
    int window;
    const char* tag;
};
const PlotAxes menuPlots[] = {{2, "plotwindow"},
                              {3, "plotwindow_lht"},
                              {3, "balance_lht"},
                              {4, "plotwindow_rht"},
                              {4, "balance_rht"}};

// The entries of window 2's menu that run window commands, and the window each opens (none:
// "Show Car Target" switches the target lines of window 2 instead).
struct CommandEntry {
    const char* text;
    const char* window;
};
const CommandEntry commandEntries[] = {{"Force Table...", forceTableTitle},
                                       {"Find Set-up...", setupFinderTitle},
                                       {"Car...", carTitle},
                                       {"Show Car Target", nullptr},
                                       {"Damping Ratio...", dampingRatioTitle}};

// The main window's popups of a found combination's positions, in its order: valve, spring,
// high-speed and low-speed adjuster.
using PositionPopups = std::array<const char*, 4>;
constexpr PositionPopups compressionPopups{"CompressionValve", "CompressionSpring", "HSC", "LSC"};
constexpr PositionPopups reboundPopups{"ReboundValve", "ReboundSpring", "HSR", "LSR"};

// The title of the overlay-limit warning, a window of its own on every refusal.
const QString overlayWarningTitle = "Varnell Racing";

// The limits of a set of axes.
struct Limits {
    platform::Range x;
    platform::Range y;
    friend bool operator==(const Limits&, const Limits&) = default;
};

Limits limitsOf(const platform::Axes& axes) {
    return {axes.xLimits(), axes.yLimits()};
}

std::string limitsText(const Limits& l) {
    std::ostringstream out;
    out << "x " << l.x.lower << " to " << l.x.upper << ", y " << l.y.lower << " to " << l.y.upper;
    return out.str();
}

// The lines a user sees in `axes`: a white line on the white box is not seen.
std::vector<platform::Axes::Line> seenLines(const platform::Axes& axes) {
    std::vector<platform::Axes::Line> lines = axes.lines();
    std::erase_if(lines, [](const auto& line) { return line.color == QColor(Qt::white); });
    return lines;
}

// A CSV text read back as a spreadsheet reads it: quoted fields may hold commas, doubled
// quotes and line breaks.
Rows csvRows(const std::string& text) {
    Rows rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(std::move(field));
            field.clear();
        } else if (c == '\n') {
            row.push_back(std::move(field));
            field.clear();
            rows.push_back(std::move(row));
            row.clear();
        } else {
            field += c;
        }
    }
    if (!field.empty() || !row.empty()) {
        row.push_back(std::move(field));
        rows.push_back(std::move(row));
    }
    return rows;
}

// A text as one line of tab-separated text shows it: tabs and line breaks become blanks.
std::string onOneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
}

// The force table's header and cells as the window shows them, each on one line.
Rows shownCells(const QTableWidget& grid) {
    Rows rows(1);
    for (int column = 0; column < grid.columnCount(); ++column) {
        const QTableWidgetItem* item = grid.horizontalHeaderItem(column);
        rows[0].push_back(onOneLine(item ? item->text().toStdString() : ""));
    }
    for (int row = 0; row < grid.rowCount(); ++row) {
        rows.emplace_back();
        for (int column = 0; column < grid.columnCount(); ++column) {
            // A label's two lines go out on one line, four blanks apart.
            const QTableWidgetItem* item = grid.item(row, column);
            rows.back().push_back(
                onOneLine(item ? item->text().replace('\n', "    ").toStdString() : ""));
        }
    }
    return rows;
}

Rows onOneLine(Rows rows) {
    for (auto& row : rows) {
        for (auto& cell : row) {
            cell = onOneLine(cell);
        }
    }
    return rows;
}

// Runs the events until the finder's search has ended; false when it never ends.
bool waitForSearch(const SetupFinderPanel& panel) {
    QElapsedTimer clock;
    clock.start();
    while (panel.searching() && clock.elapsed() < 600000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return !panel.searching();
}

void click(QWidget& window, const char* button) {
    window.findChild<QAbstractButton*>(button)->click();
}

class Soak {
public:
    Soak(std::uint64_t seed) : random_(seed) {
        writeFiles();
        for (QWidget* w : p.window(1).findChildren<QWidget*>()) {
            if (auto* b = qobject_cast<QPushButton*>(w); b && b->text() != "EXIT") {
                buttons_.push_back(b);
            } else if (auto* r = qobject_cast<QRadioButton*>(w)) {
                buttons_.push_back(r);
            } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
                checks_.push_back(c);
            } else if (auto* m = qobject_cast<QComboBox*>(w)) {
                popups_.push_back(m);
            } else if (auto* e = qobject_cast<QLineEdit*>(w); e && !e->objectName().isEmpty()) {
                fields_.push_back(e);
            }
        }
        exportFile_ = p.folder() / "data" / "export.txt";
        for (int number = 1; number <= 4; ++number) {
            ruledPlaces_[std::to_string(number)] = p.window(number).clientBox();
        }
        remember();
    }

    // One random action; its description goes into the log.
    void step() {
        const std::size_t kind = pick(12);
        if (kind != 11) {
            // Anything else may redraw a zoomed plot: where Reset Zoom then goes is the
            // program's to say.
            for (const auto& [axes, zoom] : zooms_) {
                redrawnWhileZoomed_.insert(axes);
            }
            zooms_.clear();
        }
        if (kind == 10) {
            windowStep();
        } else if (kind == 11) {
            plotStep();
        } else if (kind < 4) {
            QLineEdit* field = fields_[pick(fields_.size())];
            std::string typed = typedTexts[pick(typedTexts.size())];
            if (pick(4) == 0) {
                typed = std::to_string(pick(60));  // a plain number, now and then with decimals
                if (pick(2) == 0) {
                    typed += '.';
                    typed += std::to_string(pick(100));
                }
            }
            field->setText(QString::fromStdString(typed));
            std::string what = "type " + field->objectName().toStdString() + " = ";
            what += '\'';
            what += shownText(typed);
            what += '\'';
            log(what);
        } else if (kind < 5) {
            QComboBox* popup = popups_[pick(popups_.size())];
            popup->setCurrentIndex(static_cast<int>(pick(popup->count())));
            log("choose " + popup->objectName().toStdString() + " item " +
                std::to_string(popup->currentIndex() + 1));
        } else if (kind < 6) {
            QCheckBox* check = checks_[pick(checks_.size())];
            check->setChecked(!check->isChecked());
            log("check " + check->objectName().toStdString() + " " +
                std::to_string(check->isChecked()));
        } else {
            press(buttons_[pick(buttons_.size())]);
        }
    }

    // The invariants of a sound program; false (with a failure added) when one is broken.
    bool sound() {
        const int counter = p.state.counter;
        check(counter >= 1 && counter <= 15, "counter is " + std::to_string(counter));
        for (int i = 1; i < counter && i <= 14; ++i) {
            const CurveRecord& r = p.state.curve(i);
            for (const Vector* v :
                 {&r.cmpvelocity, &r.cmpforce, &r.rebvelocity, &r.rebforce, &r.compression_velocity,
                  &r.compression_force, &r.rebound_velocity, &r.rebound_force}) {
                if (!std::all_of(v->begin(), v->end(), [](double x) { return std::isfinite(x); })) {
                    check(false,
                          "curve " + std::to_string(i) + " holds a value that is not finite");
                }
            }
        }
        for (const auto& line : p.state.plothandle->lines()) {
            for (const auto* values : {&line.x, &line.y}) {
                if (!std::all_of(values->begin(), values->end(),
                                 [](double x) { return std::isfinite(x); })) {
                    check(false, "the drawn line \"" + line.name.toStdString() +
                                     "\" holds a value that is not finite");
                }
            }
        }
        // Two lines for each curve; the car's target lines are no curve and have one entry.
        const auto texts = p.state.IDhandle->texts();
        const auto legend =
            static_cast<std::size_t>(std::count_if(texts.begin(), texts.end(), [](const auto& t) {
                return !t.text.startsWith("Car target");
            }));
        check(legend == 0 || legend == 2 * static_cast<std::size_t>(counter - 1),
              "the legend has " + std::to_string(legend) + " lines for " +
                  std::to_string(counter - 1) + " curves");
        if (p.ui.errors.size() > errorsBefore_ + 1) {
            std::string reported;
            for (std::size_t i = errorsBefore_; i < p.ui.errors.size(); ++i) {
                reported += "\n  " + p.ui.errors[i];
            }
            check(false, std::to_string(p.ui.errors.size() - errorsBefore_) +
                             " errors for one action:" + reported);
        }
        checkExport();
        checkWindows();
        checkFinder();
        checkForceTable();
        for (const auto& [file, before] : setups_) {
            const std::string now = contentOf(file);
            if (now != before) {
                check(readable(file), file.filename().string() + " is neither as before nor whole");
            }
        }
        remember();
        return !broken_;
    }

    void fail(std::uint64_t seed, std::uint64_t actions) const {
        std::string steps;
        for (const std::string& s : log_) {
            steps += "  " + s + "\n";
        }
        ADD_FAILURE() << problem_ << "\nafter " << log_.size() << " actions; reproduce with "
                      << "KAV_SOAK_SEED=" << seed << " KAV_SOAK_ACTIONS=" << actions
                      << "\nthe sequence:\n"
                      << steps;
    }

    std::size_t errors() const { return p.ui.errors.size(); }
    int searches() const { return searches_; }

private:
    std::size_t pick(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }

    void log(const std::string& what) { log_.push_back(what); }

    bool check(bool ok, const std::string& what) {
        if (!ok && !broken_) {
            broken_ = true;
            problem_ = what;
        }
        return ok;
    }

    void writeFiles() {
        const fs::path f = p.folder();
        DamperSetup good = sample::defaultSetup();  // positions 3, 2, 31, 11, 3, 2, 31, 11
        good.motionRatio = "1.15";
        good.externalShaft = "14";
        good.piston = "46";
        writeSetupFile(f / "good.mat", good);
        std::ofstream(f / "damaged.mat") << "MATLAB 5.0 MAT-file, damaged" << std::string(200, 'x');
        std::ofstream(f / "table.txt") << "0 0 0\n1 100 -90\n2 210 -180\n3 330 -300\n";
        std::ofstream(f / "bad.txt") << "velocity force\n1 2\nabc\n";
        fs::create_directories(f / "pictures");
        fs::create_directories(f / "tables");
        std::ofstream(f / "roehrig.txt")
            << "Roehrig\n\n0, 0, 0, 0\n0.1, 100, 1, 2\n0.2, 150, 1, 2\n";
        answers_ = {"good.mat",    "damaged.mat", "table.txt", "bad.txt",
                    "roehrig.txt", "saved.mat",   "other.mat", "missing.mat"};
        setups_ = {{f / "good.mat", ""}, {f / "saved.mat", ""}, {f / "other.mat", ""}};
    }

    bool readable(const fs::path& file) {
        try {
            readSetupFile(file, PopupItemCounts{99, 99, 99, 99, 99, 99, 99, 99});
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    void press(QAbstractButton* button) {
        p.ui.answers.clear();
        const std::size_t answer = pick(answers_.size() + 2);
        if (answer < answers_.size()) {
            p.ui.answers.push_back(platform::FileChoice{p.folder(), answers_[answer]});
        } else {
            p.ui.answers.push_back(std::nullopt);  // cancelled
        }
        const std::string name =
            button->objectName().toStdString() + " \"" + button->text().toStdString() + "\"";
        log("press " + name +
            (answer < answers_.size() ? " answering " + answers_[answer]
                                      : " cancelling any dialog"));
        try {
            button->click();
        } catch (const std::exception& e) {
            check(false, "an exception escaped " + name + ": " + e.what());
        }
    }

    void checkExport() {
        const std::string now = contentOf(exportFile_);
        if (now == exportBefore_) {
            return;
        }
        const bool appended = now.size() > exportBefore_.size() &&
                              now.compare(0, exportBefore_.size(), exportBefore_) == 0;
        const std::string block = appended ? now.substr(exportBefore_.size()) : "";
        const auto lines = std::count(block.begin(), block.end(), '\n');
        check(appended && lines == 24 && block.find('\r') == std::string::npos,
              "export.txt changed by a block of " + std::to_string(lines) + " lines");
    }

    void remember() {
        errorsBefore_ = p.ui.errors.size();
        exportBefore_ = contentOf(exportFile_);
        for (auto& [file, before] : setups_) {
            before = contentOf(file);
        }
    }

    // Messages the user has been given so far: error reports, notices and overlay-limit
    // warnings.
    std::size_t messages() const {
        std::size_t warningWindows = 0;
        for (const QWidget* w : QApplication::topLevelWidgets()) {
            warningWindows += w->isVisible() && w->windowTitle() == overlayWarningTitle ? 1 : 0;
        }
        return p.ui.errors.size() + p.ui.warnings.size() + warningWindows;
    }

    std::map<std::string, int> popupPositions() {
        std::map<std::string, int> positions;
        for (const PositionPopups* branch : {&compressionPopups, &reboundPopups}) {
            for (const char* tag : *branch) {
                positions[tag] = p.controls.position(tag);
            }
        }
        return positions;
    }

    // A window command as its menu entry or keys run it: it opens its window, or it reports
    // one message and leaves the window as open or closed as it was.
    void windowCommand(const std::string& command, const char* title) {
        log("window command " + command);
        const bool wasOpen = p.figures.named(title) != nullptr;
        const std::size_t before = p.ui.errors.size();
        p.processor.windowCommand(command);
        const platform::Figure* window = p.figures.named(title);
        const std::size_t reported = p.ui.errors.size() - before;
        check((reported == 0 && window != nullptr && window->isVisible()) ||
                  (reported == 1 && (window != nullptr) == wasOpen),
              "\"" + command + "\" gave " + std::to_string(reported) + " messages and " +
                  (window != nullptr ? "left its window open" : "no window"));
    }

    // --- The windows without a number ---

    void windowStep() {
        const std::size_t what = pick(16);
        if (what < 9) {
            finderStep(what);
        } else if (what < 14) {
            forceTableStep(what - 9);
        } else {
            carStep();
        }
    }

    SetupFinderPanel* finder() {
        if (p.figures.named(setupFinderTitle) == nullptr) {
            windowCommand("setupfinder", setupFinderTitle);
        }
        platform::Figure* window = p.figures.named(setupFinderTitle);
        return window != nullptr ? finderPanel(*window) : nullptr;
    }

    void finderStep(std::size_t what) {
        SetupFinderPanel* panel = finder();
        if (panel == nullptr) {
            return;
        }
        switch (what) {
            case 0: {
                auto* target = panel->findChild<QComboBox*>("target");
                target->setCurrentIndex(int(pick(std::size_t(target->count()))));
                auto* curve = panel->findChild<QSpinBox*>("curvenumber");
                curve->setValue(1 + int(pick(16)));
                log("finder: target " + target->currentText().toStdString() + ", curve " +
                    std::to_string(curve->value()));
                break;
            }
            case 1:
                typeTarget(*panel);
                break;
            case 2:
                chooseFoundRow(*panel);
                break;
            case 3:
                if (pick(2) == 0) {
                    typeTargetThatCanBeFound(*panel);
                }
                search(*panel, false);
                break;
            case 4:
                search(*panel, true);
                break;
            case 5:
            case 6:
                useOrPlot(*panel, false);
                break;
            default:
                useOrPlot(*panel, true);
                break;
        }
    }

    // A target the sample data can answer: the velocity fields back at a new run's limits for
    // the units in force and the hardware at a new run's sizes (typed only: the next action
    // that reads them takes them), and three whole rows of forces inside them, as an engineer
    // types them.
    void typeTargetThatCanBeFound(SetupFinderPanel& panel) {
        const bool si = p.controls.value("SIUnits") == 1;
        p.controls.setText("xmin", "0");
        p.controls.setText("xmax", si ? "0.250" : "10.0");
        for (const auto& [tag, text] :
             {std::pair{"piston", "36"}, std::pair{"internalshaft", "12"},
              std::pair{"externalshaft", "12"}, std::pair{"motionratio", "1"}}) {
            p.controls.setText(tag, text);
        }
        panel.findChild<QComboBox*>("target")->setCurrentIndex(int(FinderTargetKind::typed));
        auto* typed = panel.findChild<QTableWidget*>("typedforces");
        const char* usRows[3][3] = {
            {"1", "120", "-150"}, {"2", "250", "-300"}, {"4", "400", "-450"}};
        const char* siRows[3][3] = {
            {"0.025", "530", "-670"}, {"0.05", "1100", "-1330"}, {"0.1", "1780", "-2000"}};
        typed->setRowCount(3);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                typed->setItem(row, column,
                               new QTableWidgetItem((si ? siRows : usRows)[row][column]));
            }
        }
        log(std::string("finder: limits 0 to ") + (si ? "0.250" : "10.0") +
            " and a target the data can answer");
    }

    // A small target typed into the table of forces, now and then with a hostile cell.
    void typeTarget(SetupFinderPanel& panel) {
        panel.findChild<QComboBox*>("target")->setCurrentIndex(int(FinderTargetKind::typed));
        auto* typed = panel.findChild<QTableWidget*>("typedforces");
        const int rows = 1 + int(pick(4));
        typed->setRowCount(rows);
        std::string what = "finder: type the target";
        for (int row = 0; row < rows; ++row) {
            std::string cells[] = {targetVelocities[pick(targetVelocities.size())],
                                   compressionForces[pick(compressionForces.size())],
                                   reboundForces[pick(reboundForces.size())]};
            if (pick(8) == 0) {
                cells[pick(3)] = hostileCells[pick(hostileCells.size())];
            }
            what += " |";
            for (int column = 0; column < 3; ++column) {
                typed->setItem(row, column,
                               new QTableWidgetItem(QString::fromStdString(cells[column])));
                what += " '" + cells[column] + "'";
            }
        }
        log(what);
    }

    void chooseFoundRow(SetupFinderPanel& panel) {
        const char* lists[] = {"compressionresults", "reboundresults", "completeresults"};
        const char* name = lists[pick(3)];
        auto* list = panel.findChild<QTableWidget*>(name);
        if (list->rowCount() == 0) {
            log(std::string("finder: nothing to choose in ") + name);
            return;
        }
        const int row = int(pick(std::size_t(list->rowCount())));
        list->setCurrentCell(row, 0);
        log(std::string("finder: choose row ") + std::to_string(row + 1) + " of " + name);
    }

    // Search, run to its end or cancelled at once. A search that cannot start says why.
    void search(SetupFinderPanel& panel, bool cancel) {
        log(cancel ? "finder: search, then cancel" : "finder: search");
        const bool shownBefore = panel.shownResult().has_value();
        const int rowsBefore = panel.findChild<QTableWidget*>("completeresults")->rowCount();
        click(panel, "search");
        if (!panel.searching()) {
            check(!panel.message().isEmpty(), "Search neither started nor said why");
            return;
        }
        if (cancel) {
            click(panel, "cancel");
        }
        if (!waitForSearch(panel)) {
            check(false, "the search has not ended after ten minutes");
            return;
        }
        if (cancel) {
            // A cancelled search keeps the results shown before, and says so.
            const QString said = shownBefore ? "The search was cancelled. The results of the "
                                               "search before are kept."
                                             : "The search was cancelled.";
            check(panel.message() == said && panel.shownResult().has_value() == shownBefore &&
                      panel.findChild<QTableWidget*>("completeresults")->rowCount() == rowsBefore,
                  "a cancelled search shows \"" + panel.message().toStdString() + "\"");
            return;
        }
        check(!panel.message().isEmpty(), "a search ended without a word");
        if (const auto& found = panel.shownResult()) {
            ++searches_;
            for (const auto& [finding, name] :
                 {std::pair{&found->compression, "compressionresults"},
                  std::pair{&found->rebound, "reboundresults"}}) {
                const int listed = panel.findChild<QTableWidget*>(name)->rowCount();
                check(listed == int(finding->best.size()),
                      std::string(name) + " lists " + std::to_string(listed) + " of " +
                          std::to_string(finding->best.size()) + " found combinations");
            }
        }
    }

    // Use or Plot: the chosen set-up goes into the eight popups (Plot then stores one curve
    // more, or the plot refuses with one message), or the finder refuses with one message
    // and changes nothing.
    void useOrPlot(SetupFinderPanel& panel, bool plot) {
        const ChosenSetup chosen = panel.chosenSetup();
        std::map<std::string, int> expected = popupPositions();
        const std::map<std::string, int> before = expected;
        for (const auto& [combination, popups] :
             {std::pair{&chosen.compression, &compressionPopups},
              std::pair{&chosen.rebound, &reboundPopups}}) {
            if (*combination) {
                const FoundCombination& c = **combination;
                const int positions[] = {c.valve, c.spring, c.highSpeed, c.lowSpeed};
                for (std::size_t i = 0; i < 4; ++i) {
                    expected[(*popups)[i]] = positions[i];
                }
            }
        }
        const int counter = p.state.counter;
        const std::size_t messagesBefore = messages();
        panel.showMessage("");  // so that a refusal's message shows as new
        log(plot ? "finder: Plot" : "finder: Use");
        auto* button = panel.findChild<QPushButton*>(plot ? "plot" : "use");
        if (!button->isEnabled()) {
            // Results found for other hardware, limits or data: the stale line says why.
            check(!panel.staleLine().isEmpty(),
                  std::string(plot ? "Plot" : "Use") + " is disabled with no reason shown");
            return;
        }
        click(panel, plot ? "plot" : "use");
        const std::map<std::string, int> after = popupPositions();
        const std::size_t given = messages() - messagesBefore;
        const std::size_t inPanel = panel.message().isEmpty() ? 0 : 1;
        const bool chosenSome = chosen.compression || chosen.rebound;
        const bool applied = chosenSome && after == expected;
        const bool refused = after == before && counter == p.state.counter && given + inPanel == 1;
        bool ok = false;
        if (plot) {
            ok = (applied && given == 0 && p.state.counter == counter + 1) ||
                 (applied && given == 1 && p.state.counter == counter) || refused;
        } else {
            ok = (applied && given == 0 && p.state.counter == counter) || refused;
        }
        check(ok, std::string(plot ? "Plot" : "Use") + " of the finder: " +
                      (applied ? "the set-up went into the popups" : "the popups are as before") +
                      ", curves " + std::to_string(counter - 1) + " -> " +
                      std::to_string(p.state.counter - 1) + ", " + std::to_string(given) +
                      " messages, finder says \"" + panel.message().toStdString() + "\"");
    }

    ForceTableView* forceTable() {
        if (p.figures.named(forceTableTitle) == nullptr) {
            windowCommand("forcetable", forceTableTitle);
        }
        platform::Figure* window = p.figures.named(forceTableTitle);
        return window != nullptr ? &forceTableViewOf(*window) : nullptr;
    }

    void forceTableStep(std::size_t what) {
        ForceTableView* view = forceTable();
        if (view == nullptr) {
            return;
        }
        const QTableWidget& grid = *view->findChild<QTableWidget*>("forceTable");
        switch (what) {
            case 0: {
                auto* chooser = view->findChild<QComboBox*>("baseline");
                if (chooser->count() == 0) {
                    log("force table: no curve to choose as baseline");
                    return;
                }
                const int index = int(pick(std::size_t(chooser->count())));
                chooser->setCurrentIndex(index);
                emit chooser->activated(index);
                log("force table: baseline " + chooser->currentText().toStdString());
                checkBaselineRow(*view, grid, chooser->itemData(index).toInt());
                break;
            }
            case 1: {
                auto* ratios = view->findChild<QCheckBox*>("ratios");
                log(std::string("force table: ") + (ratios->isChecked() ? "un" : "") +
                    "check Damping ratios");
                ratios->click();
                break;
            }
            case 2:
            case 3:
                copyForceTable(*view, grid);
                break;
            default:
                saveForceTable(*view, grid);
                break;
        }
    }

    // The baseline's own changes are none: 0.0 where it has a force, empty where not.
    void checkBaselineRow(const ForceTableView& view, const QTableWidget& grid, int number) {
        check(view.baseline() == number, "the baseline is curve " +
                                             std::to_string(view.baseline()) + ", not " +
                                             std::to_string(number));
        if (view.showsRatios() || number < 1 || number > grid.rowCount()) {
            return;
        }
        const int row = number - 1;
        const auto textAt = [&grid, row](int column) {
            const QTableWidgetItem* item = grid.item(row, column);
            return item != nullptr ? item->text() : QString("<no cell>");
        };
        const QStringList noChange{"0.0", "+0.0", "-0.0"};
        for (int column = 12; column < grid.columnCount(); ++column) {
            const QString force = textAt(column - 10);
            const QString change = textAt(column);
            // A force shown as 0.0 may be a zero, which no change is measured against.
            const bool ok = force.isEmpty() ? change.isEmpty()
                            : force.toDouble() == 0.0
                                ? change.isEmpty() || noChange.contains(change)
                                : noChange.contains(change);
            check(ok, "the baseline's own change in column " + std::to_string(column + 1) +
                          " is \"" + change.toStdString() + "\" beside the force \"" +
                          force.toStdString() + "\"");
        }
    }

    // Copy: the note, the header and the rows of the table on the clipboard, tab-separated;
    // while the window shows damping ratios, Copy keeps the forces.
    Rows copyForceTable(ForceTableView& view, const QTableWidget& grid) {
        log("force table: Copy");
        QGuiApplication::clipboard()->setText("nothing copied");
        click(view, "copy");
        const Rows copied = tabRows(QGuiApplication::clipboard()->text().toStdString());
        checkTableText(copied, view, grid, "copied text");
        return copied;
    }

    void checkTableText(const Rows& text, const ForceTableView& view, const QTableWidget& grid,
                        const std::string& what) {
        const Rows shown = shownCells(grid);
        if (!check(text.size() == shown.size() + 1,
                   what + " has " + std::to_string(text.size()) + " lines for " +
                       std::to_string(grid.rowCount()) + " curves")) {
            return;
        }
        if (!view.showsRatios()) {
            const Rows body(text.begin() + 1, text.end());
            check(onOneLine(body) == shown, what + " differs from the table shown");
            return;
        }
        for (int row = 0; row < grid.rowCount(); ++row) {
            const auto& line = text[std::size_t(row + 2)];
            check(!line.empty() && line[0] == std::to_string(row + 1),
                  what + ": line " + std::to_string(row + 3) + " is not curve " +
                      std::to_string(row + 1));
        }
    }

    // Save CSV... to a new file (or cancelled): the file holds the table, as Copy gives it.
    void saveForceTable(ForceTableView& view, const QTableWidget& grid) {
        const fs::path file =
            p.folder() / "tables" / ("forces" + std::to_string(++saved_) + ".csv");
        const bool cancel = pick(5) == 0;
        p.ui.answers.clear();
        if (cancel) {
            p.ui.answers.push_back(std::nullopt);
        } else {
            p.ui.answers.push_back(
                platform::FileChoice{file.parent_path(), file.filename().string()});
        }
        log("force table: Save CSV... " + (cancel ? std::string("cancelled") : file.string()));
        const std::size_t before = p.ui.errors.size();
        click(view, "saveCsv");
        if (cancel || p.ui.errors.size() != before) {
            check(!fs::exists(file), "a save that was cancelled or failed wrote the file");
            return;
        }
        const Rows saved = csvRows(contentOf(file));
        if (view.showsRatios()) {
            const Rows copied = copyForceTable(view, grid);
            check(onOneLine(saved) == copied, "the CSV file differs from the copied table");
        } else {
            checkTableText(saved, view, grid, "the CSV file");
        }
    }

    void carStep() {
        if (p.figures.named(carTitle) == nullptr) {
            windowCommand("car", carTitle);
        }
        platform::Figure* window = p.figures.named(carTitle);
        if (window == nullptr) {
            return;
        }
        const std::size_t before = p.ui.errors.size();
        if (pick(3) != 0) {
            log("car: New");
            click(*window, "new");
            check(p.ui.errors.size() != before || p.state.car.has_value(),
                  "New left no car and said nothing");
            return;
        }
        p.ui.answers.clear();
        const std::size_t answer = pick(answers_.size() + 1);
        if (answer < answers_.size()) {
            p.ui.answers.push_back(platform::FileChoice{p.folder(), answers_[answer]});
        } else {
            p.ui.answers.push_back(std::nullopt);
        }
        log("car: Open... " + (answer < answers_.size() ? answers_[answer] : "cancelled"));
        click(*window, "open");
    }

    // --- The plot windows ---

    void plotStep() {
        const PlotAxes& where = menuPlots[pick(std::size(menuPlots))];
        platform::Figure& window = p.window(where.window);
        platform::Axes& axes = *window.axes(where.tag);
        const std::size_t what = pick(where.window == 2 ? 14 : 9);
        const std::string on = std::string(" on ") + where.tag;
        switch (what) {
            case 0:
                saveImage(window, axes, on);
                break;
            case 1: {
                log("Copy Image" + on);
                QGuiApplication::clipboard()->setText("nothing copied");
                choose(axes, "Copy Image");
                const QImage copied = QGuiApplication::clipboard()->image();
                check(copied.size() == window.size() * 2, "the copied picture of window " +
                                                              std::to_string(where.window) +
                                                              " is not twice its size");
                break;
            }
            case 2:
                copyCurveData(axes, on);
                break;
            case 3:
                zoom(axes, on);
                break;
            case 4: {
                log("Reset Zoom" + on);
                const Limits before = limitsOf(axes);
                choose(axes, "Reset Zoom");
                const Limits after = limitsOf(axes);
                const auto zoomed = zooms_.find(&axes);
                if (redrawnWhileZoomed_.erase(&axes) != 0) {
                    const auto shown = [](platform::Range r) {
                        return std::isfinite(r.lower) && std::isfinite(r.upper) &&
                               r.lower < r.upper;
                    };
                    check(shown(after.x) && shown(after.y),
                          "Reset Zoom" + on + " gave " + limitsText(after));
                    break;
                }
                const Limits wanted = zoomed != zooms_.end() ? zoomed->second.program : before;
                check(after == wanted, "Reset Zoom" + on + " gave " + limitsText(after) + " for " +
                                           limitsText(wanted));
                if (zoomed != zooms_.end()) {
                    zooms_.erase(zoomed);
                }
                break;
            }
            case 5:
                dataCursor(axes, on);
                break;
            case 6: {
                platform::Figure& moved = p.window(2 + int(pick(3)));
                const QPoint by(int(pick(401)) - 200, int(pick(401)) - 200);
                log("move window " + std::to_string(moved.number()) + " by " +
                    std::to_string(by.x()) + ", " + std::to_string(by.y()));
                moved.move(moved.pos() + by);
                break;
            }
            case 7:
            case 8:
                resetWindowLayout(axes, on);
                break;
            default:
                commandEntry(axes, commandEntries[what - 9]);
                break;
        }
    }

    // Right click in the middle of the axes' box and choose `entry`; false when the entry
    // was greyed out.
    bool choose(platform::Axes& axes, const QString& entry) {
        axes.redrawNow();
        const Limits l = limitsOf(axes);
        rightClick(axes, axes.pixelAt((l.x.lower + l.x.upper) / 2, (l.y.lower + l.y.upper) / 2));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!check(menu != nullptr, "no menu on " + axes.objectName().toStdString())) {
            return false;
        }
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == entry) {
                chosen = action;
            }
        }
        check(chosen != nullptr, "the menu of " + axes.objectName().toStdString() +
                                     " has no entry \"" + entry.toStdString() + "\"");
        const bool enabled = chosen != nullptr && chosen->isEnabled();
        if (enabled) {
            chosen->trigger();
        }
        menu->close();
        return enabled;
    }

    // "Save Image As..." to a new file: a PNG picture at twice the window's pixels, an SVG
    // that reads as XML, a PDF file whole; another type is refused with one message; a
    // cancelled dialog writes nothing.
    void saveImage(const platform::Figure& window, platform::Axes& axes, const std::string& on) {
        const char* types[] = {".png", ".svg", ".pdf", ".jpg", nullptr};
        const char* type = types[pick(std::size(types))];
        const fs::path file =
            p.folder() / "pictures" /
            ("picture" + std::to_string(++saved_) + (type != nullptr ? type : ".png"));
        p.ui.answers.clear();
        if (type != nullptr) {
            p.ui.answers.push_back(
                platform::FileChoice{file.parent_path(), file.filename().string()});
        } else {
            p.ui.answers.push_back(std::nullopt);
        }
        log("Save Image As... " + (type != nullptr ? file.string() : "cancelled") + on);
        const std::size_t before = p.ui.errors.size();
        choose(axes, "Save Image As...");
        const std::size_t reported = p.ui.errors.size() - before;
        if (type == nullptr || std::string(type) == ".jpg") {
            check(!fs::exists(file) && reported == (type == nullptr ? 0u : 1u),
                  "a cancelled or refused picture: " + std::to_string(reported) + " messages");
            return;
        }
        if (!check(reported == 0 && fs::exists(file),
                   "the picture " + file.string() + " was not saved" +
                       (reported != 0 ? ": " + p.ui.errors.back() : ""))) {
            return;
        }
        const std::string bytes = contentOf(file);
        if (std::string(type) == ".png") {
            const QImage saved(QString::fromStdString(file.string()));
            check(saved.size() == window.size() * 2,
                  file.filename().string() + " is not a picture at twice the window's pixels");
        } else if (std::string(type) == ".svg") {
            QXmlStreamReader xml(QByteArray::fromStdString(bytes));
            bool svg = false;
            while (!xml.atEnd()) {
                if (xml.readNext() == QXmlStreamReader::StartElement && !svg) {
                    svg = xml.name() == u"svg";
                    if (!svg) {
                        break;
                    }
                }
            }
            check(svg && !xml.hasError(), file.filename().string() + " is no SVG picture: " +
                                              xml.errorString().toStdString());
        } else {
            const std::string tail =
                bytes.substr(bytes.size() - std::min<std::size_t>(32, bytes.size()));
            check(bytes.starts_with("%PDF-") && tail.find("%%EOF") != std::string::npos,
                  file.filename().string() + " is no whole PDF file");
        }
    }

    // "Copy Curve Data": a column of numbers under a named header for each value drawn, every
    // number the one drawn; greyed out where no line is seen.
    void copyCurveData(platform::Axes& axes, const std::string& on) {
        log("Copy Curve Data" + on);
        const QString nothing = "nothing copied";
        QGuiApplication::clipboard()->setText(nothing);
        const std::vector<platform::Axes::Line> lines = seenLines(axes);
        const bool enabled = choose(axes, "Copy Curve Data");
        if (lines.empty()) {
            check(!enabled && QGuiApplication::clipboard()->text() == nothing,
                  "Copy Curve Data copied something from axes without lines");
            return;
        }
        const Rows rows = tabRows(QGuiApplication::clipboard()->text().toStdString());
        const std::size_t columns = 2 * lines.size();
        if (!check(rows.size() >= 2 && rows[0].size() == columns && rows[1].size() == columns,
                   "the copied curve data has no two header lines over " + std::to_string(columns) +
                       " columns")) {
            return;
        }
        // Each column under its line's name and the axis label of what it holds (the plot
        // shows no labels after an overlay drawn alone: Rescale with no curve stored).
        const std::string quantities[] = {axes.xQuantity().toStdString(),
                                          axes.yLabel().toStdString()};
        for (std::size_t c = 0; c < columns; ++c) {
            if (rows[0][c].empty() || rows[1][c] != quantities[c % 2]) {
                check(false, "column " + std::to_string(c + 1) +
                                 " of the copied curve data is headed \"" + rows[0][c] +
                                 "\" over \"" + rows[1][c] + "\"");
            }
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const platform::Axes::Line& line = lines[i];
            check(rows[0][2 * i] == line.name.toStdString(), "column " + std::to_string(2 * i + 1) +
                                                                 " is headed \"" + rows[0][2 * i] +
                                                                 "\", not by its line's name");
            for (std::size_t s = 0; s < line.x.size(); ++s) {
                const bool same = 2 + s < rows.size() && rows[2 + s].size() == columns &&
                                  readsBack(rows[2 + s][2 * i], line.x[s]) &&
                                  readsBack(rows[2 + s][2 * i + 1], line.y[s]);
                if (!check(same, "copied sample " + std::to_string(s + 1) + " of " +
                                     line.name.toStdString() + " differs from the one drawn")) {
                    return;
                }
            }
        }
    }

    static bool readsBack(const std::string& cell, double drawn) {
        try {
            return cellNumber(cell) == drawn;
        } catch (const std::exception&) {
            return false;
        }
    }

    // A drag of the left button over part of the box: zoomable axes show that part, the others
    // stay as they are. The limits the program set are kept for Reset Zoom.
    void zoom(platform::Axes& axes, const std::string& on) {
        axes.redrawNow();
        const Limits before = limitsOf(axes);
        const auto at = [&](double fx, double fy) {
            return axes.pixelAt(before.x.lower + fx * (before.x.upper - before.x.lower),
                                before.y.lower + fy * (before.y.upper - before.y.lower));
        };
        const double fx = 0.05 + 0.4 * double(pick(100)) / 100;
        const double fy = 0.05 + 0.4 * double(pick(100)) / 100;
        log("zoom" + on + " from " + std::to_string(fx) + ", " + std::to_string(fy));
        drag(axes, at(fx, fy), at(fx + 0.4, fy + 0.4), Qt::LeftButton);
        const Limits now = limitsOf(axes);
        if (!axes.zoomEnabled()) {
            check(now == before, "a drag changed the limits of " + axes.objectName().toStdString() +
                                     ", which do not zoom");
            return;
        }
        const auto inside = [](platform::Range in, platform::Range of) {
            return in.lower >= std::min(of.lower, of.upper) &&
                   in.upper <= std::max(of.lower, of.upper) && in.lower < in.upper;
        };
        check(inside(now.x, before.x) && inside(now.y, before.y),
              "zoomed to " + limitsText(now) + " from " + limitsText(before));
        // A plot still zoomed since before the program last had its turn: the limits the
        // program set are not known here.
        if (redrawnWhileZoomed_.contains(&axes)) {
            return;
        }
        auto [zoomed, first] = zooms_.try_emplace(&axes, Zoom{before, now});
        if (!first) {
            zoomed->second.shown = now;
        }
    }

    // A click on a sample of a line seen: the data cursor marks a sample drawn there and names
    // its line, on axes that zoom; others show no cursor.
    void dataCursor(platform::Axes& axes, const std::string& on) {
        axes.redrawNow();
        const Limits l = limitsOf(axes);
        const auto within = [](double v, platform::Range r) {
            return v > std::min(r.lower, r.upper) && v < std::max(r.lower, r.upper);
        };
        std::vector<std::pair<double, double>> samples;
        for (const platform::Axes::Line& line : seenLines(axes)) {
            for (std::size_t s = 0; s < line.x.size(); ++s) {
                if (within(line.x[s], l.x) && within(line.y[s], l.y)) {
                    samples.emplace_back(line.x[s], line.y[s]);
                }
            }
        }
        if (samples.empty()) {
            log("data cursor" + on + ": no sample in sight");
            return;
        }
        const auto [x, y] = samples[pick(samples.size())];
        log("data cursor" + on + " at " + std::to_string(x) + ", " + std::to_string(y));
        clickAt(axes, x, y);
        const std::optional<platform::Axes::Cursor> cursor = axes.cursor();
        if (!axes.zoomEnabled()) {
            check(!cursor,
                  "a cursor on " + axes.objectName().toStdString() + ", which has no data cursor");
            return;
        }
        if (!check(cursor.has_value(), "a click on a drawn sample shows no data cursor")) {
            return;
        }
        bool named = false;
        for (const platform::Axes::Line& line : seenLines(axes)) {
            for (std::size_t s = 0; s < line.x.size() && !named; ++s) {
                named = line.x[s] == cursor->x && line.y[s] == cursor->y &&
                        cursor->text.contains(line.name);
            }
        }
        check(named, "the data cursor at " + std::to_string(cursor->x) + ", " +
                         std::to_string(cursor->y) + " (\"" + cursor->text.toStdString() +
                         "\") marks no sample of a line it names");
    }

    // "Reset Window Layout": every window back where the placement rules put it, where it
    // first opened.
    void resetWindowLayout(platform::Axes& axes, const std::string& on) {
        log("Reset Window Layout" + on);
        choose(axes, "Reset Window Layout");
        for (const auto& [name, ruled] : ruledPlaces_) {
            const platform::Figure* window =
                name.size() == 1 ? &p.window(std::stoi(name)) : p.figures.named(name);
            if (window != nullptr && window->isVisible()) {
                // Where it stands; its size may follow what it shows (the car's fields).
                const ScreenBox box = window->clientBox();
                check(box.left == ruled.left && box.top == ruled.top,
                      "after Reset Window Layout \"" + window->windowTitle().toStdString() +
                          "\" is at " + std::to_string(box.left) + ", " + std::to_string(box.top) +
                          ", not at " + std::to_string(ruled.left) + ", " +
                          std::to_string(ruled.top));
            }
        }
    }

    // One of window 2's entries that open a window (or switch the car's target lines): it does
    // so, or it reports one message and changes nothing.
    void commandEntry(platform::Axes& axes, const CommandEntry& entry) {
        log(std::string("choose \"") + entry.text + "\" in window 2's menu");
        const bool wasOpen = entry.window != nullptr && p.figures.named(entry.window) != nullptr;
        const bool target = p.state.showCarTarget;
        const std::size_t before = p.ui.errors.size();
        choose(axes, entry.text);
        const std::size_t reported = p.ui.errors.size() - before;
        if (entry.window == nullptr) {
            check((reported == 0 && p.state.showCarTarget != target) ||
                      (reported == 1 && p.state.showCarTarget == target),
                  std::string("Show Car Target gave ") + std::to_string(reported) +
                      " messages and " + (p.state.showCarTarget != target ? "switched" : "left") +
                      " the target lines" + (reported != 0 ? ": " + p.ui.errors.back() : ""));
            return;
        }
        const platform::Figure* window = p.figures.named(entry.window);
        check((reported == 0 && window != nullptr && window->isVisible()) ||
                  (reported == 1 && (window != nullptr) == wasOpen),
              std::string("\"") + entry.text + "\" gave " + std::to_string(reported) +
                  " messages and " + (window != nullptr ? "an open window" : "no window"));
    }

    // --- Invariants of the windows ---

    // No window keeps the busy pointer or an open menu, no popup of the main window stands at
    // a position it does not have, and zooms that the program has drawn over are forgotten.
    void checkWindows() {
        for (const QWidget* w : QApplication::topLevelWidgets()) {
            if (w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::WaitCursor) {
                std::string what = w->windowTitle().toStdString();
                what += " is left with the busy pointer";
                check(false, what);
            }
        }
        check(QApplication::overrideCursor() == nullptr, "the busy pointer is left on");
        check(QApplication::activePopupWidget() == nullptr, "a menu is left open");
        for (const QComboBox* popup : popups_) {
            if (popup->currentIndex() < 0 || popup->currentIndex() >= popup->count()) {
                check(false, popup->objectName().toStdString() + " stands at item " +
                                 std::to_string(popup->currentIndex() + 1) + " of " +
                                 std::to_string(popup->count()));
            }
        }
        std::erase_if(zooms_, [](const auto& z) { return limitsOf(*z.first) != z.second.shown; });
        for (const char* title : {forceTableTitle, setupFinderTitle, carTitle, dampingRatioTitle}) {
            if (const platform::Figure* window = p.figures.named(title)) {
                ruledPlaces_.try_emplace(title, window->clientBox());
            }
        }
    }

    // The finder is idle (each search is waited for), and what it found names positions the
    // popups have, best first, each score no more than its largest difference.
    void checkFinder() {
        platform::Figure* window = p.figures.named(setupFinderTitle);
        if (window == nullptr) {
            return;
        }
        const SetupFinderPanel& panel = *finderPanel(*window);
        check(!panel.searching() && panel.findChild<QPushButton*>("search")->isEnabled() &&
                  panel.findChild<QPushButton*>("cancel")->isHidden() &&
                  panel.findChild<QWidget*>("progress")->isHidden(),
              "the finder is left searching");
        if (!panel.shownResult()) {
            return;
        }
        for (const auto& [finding, popups] :
             {std::pair{&panel.shownResult()->compression, &compressionPopups},
              std::pair{&panel.shownResult()->rebound, &reboundPopups}}) {
            double previous = 0;
            for (const FoundCombination& c : finding->best) {
                const int positions[] = {c.valve, c.spring, c.highSpeed, c.lowSpeed};
                for (std::size_t i = 0; i < 4; ++i) {
                    check(positions[i] >= 1 && positions[i] <= p.controls.itemCount((*popups)[i]),
                          std::string("a found ") + (*popups)[i] + " position " +
                              std::to_string(positions[i]) + " that the popup lacks");
                }
                check(std::isfinite(c.rms) && c.rms >= previous &&
                          c.rms <= c.maxDifference * (1 + 1e-12) + 1e-12,
                      "a found combination scored " + std::to_string(c.rms) + " after " +
                          std::to_string(previous) + ", its largest difference " +
                          std::to_string(c.maxDifference));
                previous = c.rms;
            }
        }
    }

    // An open force table lists every stored curve, by number and first label line, and offers
    // each as the baseline.
    void checkForceTable() {
        const platform::Figure* window = p.figures.named(forceTableTitle);
        if (window == nullptr) {
            return;
        }
        const ForceTableView& view = forceTableViewOf(*window);
        const QTableWidget& grid = *view.findChild<QTableWidget*>("forceTable");
        const int curves = p.state.counter - 1;
        if (!check(grid.rowCount() == curves, "the force table lists " +
                                                  std::to_string(grid.rowCount()) + " curves of " +
                                                  std::to_string(curves))) {
            return;
        }
        for (int row = 0; row < curves; ++row) {
            const QTableWidgetItem* number = grid.item(row, 0);
            const QTableWidgetItem* label = grid.item(row, 1);
            ForceTableCurve named;
            named.label = p.state.curve(row + 1).curveID1;
            named.secondLabel = p.state.curve(row + 1).curveID2;
            check(number != nullptr && number->text() == QString::number(row + 1) &&
                      label != nullptr &&
                      label->text().toStdString() == forceTableLabel(named, "\n"),
                  "row " + std::to_string(row + 1) + " of the force table is not curve " +
                      std::to_string(row + 1));
        }
        check(view.findChild<QComboBox*>("baseline")->count() == curves,
              "the baseline chooser does not offer every curve");
    }

    Program p;
    std::mt19937_64 random_;
    std::vector<QAbstractButton*> buttons_;
    std::vector<QCheckBox*> checks_;
    std::vector<QComboBox*> popups_;
    std::vector<QLineEdit*> fields_;
    std::vector<std::string> answers_;
    std::vector<std::pair<fs::path, std::string>> setups_;
    fs::path exportFile_;
    std::string exportBefore_;
    std::size_t errorsBefore_ = 0;
    std::vector<std::string> log_;
    // A zoom of the user: the limits the program had set, and those shown after the zoom.
    struct Zoom {
        Limits program;
        Limits shown;
    };
    std::map<const platform::Axes*, Zoom> zooms_;
    // Zoomed plots that the program may have redrawn since.
    std::set<const platform::Axes*> redrawnWhileZoomed_;
    // Where each window first stood: the place the rules give it (by number or name).
    std::map<std::string, ScreenBox> ruledPlaces_;
    int saved_ = 0;     // files saved by the session, each under a name of its own
    int searches_ = 0;  // finder searches that ended with a finding
    bool broken_ = false;
    std::string problem_;
};

TEST(Soak, ALongRandomSessionKeepsTheProgramSound) {
    const std::uint64_t seed = fromEnvironment("KAV_SOAK_SEED", 20261216);
    const std::uint64_t actions = fromEnvironment("KAV_SOAK_ACTIONS", 5000);
    Soak soak(seed);
    for (std::uint64_t i = 0; i < actions; ++i) {
        soak.step();
        if (!soak.sound()) {
            soak.fail(seed, actions);
            return;
        }
    }
    std::cout << "soak: " << actions << " actions with seed " << seed << ", " << soak.errors()
              << " refusals reported, " << soak.searches() << " finder searches ended\n";
}

}  // namespace
}  // namespace kav::test
