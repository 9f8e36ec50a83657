#include "windows/valving_sheet.h"

#include <QLabel>
#include <QPushButton>
#include <exception>

#include "core/error.h"
#include "core/text/setting_codes.h"
#include "platform/layout_file.h"

namespace kav {

using platform::Rect;
using platform::Units;

namespace {

constexpr platform::Rgb white{1, 1, 1};

Rect rectOf(const PointRect& r) {
    return {r.left, r.bottom, r.width, r.height};
}

// The font of controls for which the sheet names none.
QFont controlFont(bool demi) {
    QFont font("Arial");
    font.setPointSizeF(8);
    font.setWeight(demi ? QFont::DemiBold : QFont::Normal);
    return font;
}

// A tan cell: black centred text on the panel colour.
QLabel* cell(const SheetText& text) {
    auto* label = new QLabel(QString::fromUtf8(text.text.data(), qsizetype(text.text.size())));
    label->setObjectName("StaticText2");
    label->setFont(controlFont(text.demi));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, platform::panelColour.toQColor());
    p.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(p);
    label->setAutoFillBackground(true);
    return label;
}

// Prints the sheet the button belongs to. The button is not run by the action processor, so
// it reports its own errors (a printer that cannot be opened).
void printSheet(platform::Figure& sheet, platform::UserInterface& ui) {
    try {
        ui.print({{&sheet, sheetPagePlacement(sheet.pageSetup())}});
    } catch (const Error& e) {
        ui.showError(e.what());
    } catch (const std::exception& e) {
        ui.showError(std::string("The valving sheet could not be printed: ") + e.what());
    }
}

QPushButton* printButton(platform::Figure& sheet, platform::UserInterface& ui) {
    auto* button = new QPushButton("PRINT");
    button->setObjectName("Pushbutton1");
    QFont font("Arial");
    font.setPointSizeF(9);
    font.setWeight(QFont::DemiBold);
    button->setFont(font);
    QObject::connect(button, &QPushButton::clicked, &sheet,
                     [&sheet, &ui] { printSheet(sheet, ui); });
    return button;
}

}  // namespace

platform::PagePlacement sheetPagePlacement(const platform::PageSetup& setup) {
    // Millimetres give the exact paper size; Qt's point sizes are rounded to whole points.
    const QSizeF page = QPageSize(setup.paper).size(QPageSize::Millimeter) * (72 / 25.4);
    const bool landscape = setup.orientation == QPageLayout::Landscape;
    const double width = landscape ? page.height() : page.width();
    const double height = landscape ? page.width() : page.height();
    return {kSheetPaperRect.left / width, kSheetPaperRect.bottom / height,
            kSheetPaperRect.width / width, kSheetPaperRect.height / height};
}

platform::Figure* stacks(const std::filesystem::path& folder, platform::UserInterface& ui) {
    const platform::LayoutFile layout(folder, "stacks");
    const platform::Colormap colormap = layout.colours("mat0");

    platform::Figure* sheet = platform::Figures::createUnnumbered(QString(), white);
    sheet->setColormap(colormap);
    // The sheet's paper is "a4letter", landscape; A4 is the nearest page size printers know.
    sheet->setPageSetup({QPageLayout::Landscape, QPageSize::A4});
    sheet->setScreenPosition(rectOf(kSheetWindowRect), Units::Points);
    sheet->setResizable(false);

    for (const SheetText& text : sheetTexts()) {
        sheet->place(cell(text), rectOf(text.rect), Units::Points);
    }
    sheet->place(printButton(*sheet, ui), rectOf(kSheetPrintButtonRect), Units::Points);

    sheet->show();
    sheet->raise();
    sheet->activateWindow();
    return sheet;
}

}  // namespace kav
