#pragma once

// The window "Force Table": the forces of the stored curves at the comparison velocities and
// their change against a baseline curve, to read exact numbers instead of reading them off the
// plot, copy them into a spreadsheet or save them as a CSV file.

#include <QStringList>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <string>

#include "core/analysis/force_table.h"
#include "platform/figure.h"
#include "platform/user_interface.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QTableView;
class QTableWidget;

namespace kav {

// The window's contents: a note saying what the numbers are, the baseline chooser ("baseline"),
// the buttons "Copy" and "Save CSV..." and the table ("forceTable"). It shows the table it is
// given; the baseline is its own choice, curve 1 until the user picks another. The columns
// Curve and Label stay at the left while the numbers scroll sideways under them: a second
// view of the same cells ("forceTableFixed") lies over the table's left edge.
class ForceTableView : public QWidget {
    Q_OBJECT

public:
    // Save CSV... asks `ui` for the file, starting in the folder of text tables
    // (platform/file_places.h), and reports a failed save through it.
    explicit ForceTableView(platform::UserInterface& ui);

    // Shows `table`. The baseline stays the curve of the same number while it is listed, and
    // goes back to the first curve when it is not.
    void setTable(ForceTable table);
    const ForceTable& table() const { return table_; }
    // The damping ratios of the table's forces on a corner of the car, with what they are,
    // or none when no car is open. The box "Damping ratios" ("ratios") shows them in place of
    // the forces; it is greyed out without a car. Copy and Save CSV... keep the forces. Shown
    // with the next setTable, which the ratios must be of.
    void setRatios(std::optional<ForceTableCells> cells, std::string note);
    bool showsRatios() const;
    int baseline() const { return baseline_; }

    // The table as tab-separated text on the clipboard.
    void copy() const;
    // The table as CSV, written whole to a file the user picks: a temporary file renamed over
    // it, so a failed save leaves a file already there as it was.
    void saveCsv();

private:
    void chooseBaseline(int number);
    void fillBaselineChooser();
    void fillTable();
    void setHeader(const std::vector<std::string>& titles);
    void setCell(int row, int column, const QString& text);
    void fitColumns(const ForceTableCells& cells);
    void placeFixedColumns();
    bool eventFilter(QObject* watched, QEvent* event) override;

    platform::UserInterface& ui_;
    ForceTable table_;
    QStringList header_;
    int baseline_ = 1;
    QLabel* note_ = nullptr;
    QComboBox* chooser_ = nullptr;
    QCheckBox* ratioBox_ = nullptr;
    std::optional<ForceTableCells> ratios_;
    std::string ratioNote_;
    QTableWidget* grid_ = nullptr;
    QTableView* fixed_ = nullptr;
};

// The window's title, and its name among the open windows.
inline constexpr const char* forceTableTitle = "Force Table";

// A new window "Force Table" without a number, holding a ForceTableView with no curves; it
// deletes itself when closed.
platform::Figure* forceTableWindow(platform::UserInterface& ui);

// The view in a window made by forceTableWindow.
ForceTableView& forceTableViewOf(const platform::Figure& window);

}  // namespace kav
