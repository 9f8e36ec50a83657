// "Save Report...": the comparison as one PDF file for the debrief: the comparison plot, the
// force table, the valving of one curve and, with a car open, the damping ratios.

#include <QDateTime>
#include <QLocale>
#include <memory>
#include <string>
#include <vector>

#include "actions/damping_ratio_view.h"
#include "actions/file_dialog.h"
#include "actions/units_in_force.h"
#include "actions/window_commands.h"
#include "core/analysis/car.h"
#include "core/analysis/force_table.h"
#include "core/error.h"
#include "core/synthesis/setup_controls.h"
#include "core/text/setting_codes.h"
#include "core/text/shown_text.h"
#include "platform/report_pdf.h"
#include "windows/damping_ratio_window.h"

namespace kav::windowCommands {

namespace {

// Text from labels, names and cells goes through here before it joins the markup; unescaped, a
// curve named A<B would be read as the start of a tag.
QString html(std::string_view text) {
    return QString::fromStdString(shownText(text)).toHtmlEscaped();
}

// The curves a report can show: those plotted and not removed.
std::vector<int> reportedCurves(const SharedState& s) {
    std::vector<int> numbers;
    // Curve numbers start at 1 and s.counter is the next free one, so with counter 4 the
    // candidates are 1, 2 and 3; if 2 is removed, the result is 1 and 3. The size test keeps later
    // indexing of plotdata in range.
    for (int k = 1; k < s.counter && std::size_t(k) <= s.plotdata.size(); ++k) {
        // The list of marks may be shorter than the list of curves; a curve without a mark counts
        // as not removed.
        const bool removed =
            std::size_t(k) <= s.curveMarks.size() && s.curveMarks[std::size_t(k - 1)].removed;
        if (!removed) {
            numbers.push_back(k);
        }
    }
    return numbers;
}

// How a curve is named in the report: the name the engineer gave it, else its first label
// line.
std::string curveName(const SharedState& s, int number) {
    // The number must come from reportedCurves(), because plotdata is indexed below without a
    // check.
    const std::size_t at = std::size_t(number - 1);
    if (at < s.curveMarks.size() && !s.curveMarks[at].userName.empty()) {
        return s.curveMarks[at].userName;
    }
    return s.plotdata[at].curveID1;
}

// Takes plain text and escapes each cell itself, so callers must not pass markup. Rows are not
// padded to the header's length.
QString tableHtml(const std::vector<std::string>& header,
                  const std::vector<std::vector<std::string>>& rows) {
    QString out = "<table border='1' cellspacing='0' cellpadding='2' width='100%'><tr>";
    for (const std::string& h : header) {
        out += "<th>" + html(h) + "</th>";
    }
    out += "</tr>";
    for (const std::vector<std::string>& row : rows) {
        out += "<tr>";
        for (const std::string& cell : row) {
            out += "<td>" + html(cell) + "</td>";
        }
        out += "</tr>";
    }
    return out + "</table>";
}

QString forceTableHtml(const ActionContext& context) {
    const SharedState& s = context.state;
    const ForceTable table = forceTable(s.plotdata, s.counter, unitSystemInForce(context.controls));
    const ForceTableCells cells = forceTableCells(table, 1);
    // The forces, then the changes, as two tables: all 22 columns side by side would break
    // their titles inside words. Columns: curve, label, five compression and five rebound
    // forces, then their ten changes.
    const auto columns = [&cells](std::size_t first, std::size_t end, bool withLabel) {
        // Builds a table from column 0, column 1 if asked for, and the columns from first up to
        // but not including end. The same pick runs on header and rows, which keeps titles above
        // their values; a row that is too short just yields fewer cells.
        ForceTableCells part;
        const auto pick = [&](const std::vector<std::string>& row) {
            std::vector<std::string> out{row.at(0)};
            if (withLabel) {
                out.push_back(row.at(1));
            }
            for (std::size_t c = first; c < end && c < row.size(); ++c) {
                out.push_back(row[c]);
            }
            return out;
        };
        part.header = pick(cells.header);
        for (const std::vector<std::string>& row : cells.rows) {
            part.rows.push_back(pick(row));
        }
        return part;
    };
    // Columns 2 to 11 are the ten forces and 12 to 21 their ten changes. With curve and label
    // repeated in front, each table has 12 columns. A change to the column layout of the force
    // table must be followed here.
    const ForceTableCells forces = columns(2, 12, true);
    const ForceTableCells changes = columns(12, 22, true);
    return "<p>" + html(forceTableNote(table, 1)) + "</p>" + tableHtml(forces.header, forces.rows) +
           "<p></p>" + tableHtml(changes.header, changes.rows);
}

// The valving of one branch as the valving sheet lists it.
QString branchValvingHtml(const std::string& firstLabelLine, bool rebound) {
    const std::string branch = rebound ? "Rebound" : "Compression";
    // Valve and spring are taken from the curve's label text, not from a stored set-up, so this
    // also works for a curve that has none.
    const std::string valveAndSpring = valveAndSpringOf(firstLabelLine, rebound);
    QString out = "<h3>" +
                  html(branch + " valve and spring: " +
                       (valveAndSpring.empty() ? "not named" : valveAndSpring)) +
                  "</h3>";
    const std::vector<SettingCell> cells = sheetCellsOf(valveAndSpring);
    if (cells.empty()) {
        return out + "<p>" + html("The valving sheet lists no stacks for it.") + "</p>";
    }
    std::vector<std::vector<std::string>> rows;
    for (const SettingCell& cell : cells) {
        // The setting code fills the first column and the part codes follow in their stored order,
        // which must match the headings below.
        std::vector<std::string> row{std::string(cell.settingCode)};
        for (std::string_view part : cell.partCodes) {
            row.emplace_back(part);
        }
        rows.push_back(std::move(row));
    }
    return out + tableHtml({"Setting", "Valve body", "Shim stack", "Clamp shim", "Spring"}, rows);
}

QString valvingHtml(const SharedState& s, int number) {
    const std::size_t at = std::size_t(number - 1);
    const CurveRecord& curve = s.plotdata[at];
    QString out = "<p><b>" + html(curveName(s, number)) + "</b></p><p>" + html(curve.curveID1) +
                  "<br>" + html(curve.curveID2) + "</p>";
    // A set-up is optional: without one the table of settings is left out, and the label lines and
    // valving still appear.
    if (at < s.curveMarks.size() && s.curveMarks[at].setup) {
        const DamperSetup& setup = *s.curveMarks[at].setup;
        std::vector<std::string> header;
        std::vector<std::string> values;
        // Each control names its member of DamperSetup through a member pointer, so a control
        // added to the lists shows up here by itself. Header and value are pushed in pairs to keep
        // the single row aligned.
        for (const SetupPopupControl& popup : setupPopups) {
            header.emplace_back(popup.tag);
            values.push_back((setup.*popup.choice).item);
        }
        for (const SetupFieldControl& field : setupFields) {
            header.emplace_back(field.tag);
            values.push_back(setup.*field.text);
        }
        out += tableHtml(header, {values});
    }
    return out + branchValvingHtml(curve.curveID1, false) +
           branchValvingHtml(curve.curveID1, true) + "<p>" +
           html("From the sheet \"" + std::string(kSheetHeading) + "\".") + "</p>";
}

std::filesystem::path withPdfExtension(std::filesystem::path file) {
    if (!file.has_extension()) {
        file += ".pdf";
    }
    return file;
}

// Only the file name of the comparison is shown, without its folder; the time is the local time of
// this call.
platform::ReportHeader reportHeader(const SharedState& s) {
    const QString comparison =
        s.comparisonFile.empty()
            ? QString("unsaved comparison")
            : "Comparison " +
                  QString::fromStdString(shownText(s.comparisonFile.filename().string()));
    return {comparison, QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm")};
}

}  // namespace

// Both questions are asked before any page is built, so cancelling either one returns with nothing
// drawn or written.
void saveReport(ActionContext& context) {
    SharedState& s = context.state;
    const std::vector<int> curves = reportedCurves(s);
    if (curves.empty()) {
        throw Error("There is no curve to report: plot a curve first.");
    }
    std::vector<std::string> names;
    for (int number : curves) {
        names.push_back("Curve " + std::to_string(number) + ": " + curveName(s, number));
    }
    // The last argument is the index of the newest listed curve; the check for an empty list above
    // keeps the subtraction from wrapping around.
    const std::optional<std::size_t> chosen = context.ui.chooseItem(
        "Save Report", "The valving sheet of curve:", names, names.size() - 1);
    if (!chosen || *chosen >= curves.size()) {
        return;
    }
    // The choice is a position in the list, not a curve number: with curves 1 and 3 listed,
    // position 1 means curve 3.
    const int sheetCurve = curves[*chosen];
    const std::optional<std::filesystem::path> file =
        chooseFile(context, FileDialog::Save, platform::FileKind::Report, "Save Report As",
                   "PDF document (*.pdf)");
    if (!file) {
        return;
    }

    // A page carries either a window to draw or HTML text. Windows are held as plain pointers and
    // must live until writeReport() returns.
    std::vector<platform::ReportPage> pages;
    pages.push_back({"Damper Curve Comparison", context.figures.figure(comparisonWindow), {}});
    pages.push_back({"Force Table", nullptr, forceTableHtml(context)});
    pages.push_back({"Valving Sheet, Curve " + QString::number(sheetCurve), nullptr,
                     valvingHtml(s, sheetCurve)});
    // The view is drawn on a window of its own that is never shown, whether or not the
    // window "Damping Ratio" is open.
    std::unique_ptr<platform::Figure> ratios;
    if (s.car) {
        ratios.reset(dampingRatioWindow(context.ui));
        // Must be set before show(), which then makes Qt treat the window as shown without it
        // appearing on the screen.
        ratios->setAttribute(Qt::WA_DontShowOnScreen);
        ratios->show();
        drawDampingRatioView(context, *ratios);
        pages.push_back(
            {QString("Damping Ratio, corner ") + cornerName(s.carCorner), ratios.get(), {}});
    }
    // Comes last, so an error while building a page ends the command before writing starts.
    platform::writeReport(withPdfExtension(*file), reportHeader(s), pages,
                          platform::reportPageSize(QLocale::system()));
}

}  // namespace kav::windowCommands
