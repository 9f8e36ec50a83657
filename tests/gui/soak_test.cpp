// A long session as a hostile user would run it: a seeded random sequence of clicks on every
// push button and radio button, choices in every popup and check box, and texts in every edit
// field (numbers, blanks, words, huge and tiny values, NaN and Inf, HTML, control characters,
// negative diameters, a piston smaller than the shaft), with file dialogs answered by good
// files, damaged files and cancels. After every action the program must still be sound: at
// most 14 curves, every stored curve finite and listed in the legend, every failure reported
// once, export.txt and the set-up files either as before or whole.
//
// KAV_SOAK_SEED and KAV_SOAK_ACTIONS set the seed and the number of actions for longer runs;
// a failure prints both and the sequence that led to it.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/file_bytes.h"
#include "core/formats/setup_file.h"
#include "core/text/shown_text.h"
#include "make-workdir/sample_data.h"
#include "program.h"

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
        remember();
    }

    // One random action; its description goes into the log.
    void step() {
        const int kind = pick(10);
        if (kind < 4) {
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
                    check(false, "a drawn line holds a value that is not finite");
                }
            }
        }
        const std::size_t legend = p.state.IDhandle->texts().size();
        check(legend == 0 || legend == 2 * static_cast<std::size_t>(counter - 1),
              "the legend has " + std::to_string(legend) + " lines for " +
                  std::to_string(counter - 1) + " curves");
        check(p.ui.errors.size() <= errorsBefore_ + 1,
              std::to_string(p.ui.errors.size() - errorsBefore_) + " errors for one action");
        checkExport();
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

private:
    std::size_t pick(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }

    void log(const std::string& what) { log_.push_back(what); }

    void check(bool ok, const std::string& what) {
        if (!ok && !broken_) {
            broken_ = true;
            problem_ = what;
        }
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
              << " refusals reported\n";
}

}  // namespace
}  // namespace kav::test
