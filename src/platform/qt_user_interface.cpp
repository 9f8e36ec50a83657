#include "platform/qt_user_interface.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QThread>

#include "platform/error.h"
#include "platform/printing.h"

namespace kav::platform {

namespace {

std::optional<FileChoice> toChoice(const QString& chosen) {
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    const QFileInfo info(chosen);
    return FileChoice{std::filesystem::path(info.absolutePath().toStdString()),
                      info.fileName().toStdString()};
}

QString folderText(const std::filesystem::path& folder) {
    return QString::fromStdString(folder.string());
}

}  // namespace

std::optional<FileChoice> QtUserInterface::chooseFileToOpen(const std::string& title,
                                                            const std::filesystem::path& folder,
                                                            const std::string& pattern) {
    return toChoice(QFileDialog::getOpenFileName(owner_, QString::fromStdString(title),
                                                 folderText(folder),
                                                 QString::fromStdString(pattern)));
}

std::optional<FileChoice> QtUserInterface::chooseFileToSave(const std::string& title,
                                                            const std::filesystem::path& folder,
                                                            const std::string& pattern) {
    // The action adds the extension itself and replaces an existing file safely, so the
    // dialog asks about overwriting as usual.
    return toChoice(QFileDialog::getSaveFileName(owner_, QString::fromStdString(title),
                                                 folderText(folder),
                                                 QString::fromStdString(pattern)));
}

bool QtUserInterface::print(Figure& window, PagePlacement placement, PrintRoute route) {
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        throw Error("No printer is installed on this computer, so \"" +
                    window.windowTitle().toStdString() +
                    "\" cannot be printed. Install a printer and press Print again.");
    }
    QPrinter printer(route == PrintRoute::DefaultPrinter ? QPrinterInfo::defaultPrinter()
                                                         : QPrinterInfo());
    printer.setPageSize(QPageSize(window.pageSetup().paper));
    printer.setPageOrientation(window.pageSetup().orientation);
    if (route == PrintRoute::Dialog) {
        QPrintDialog dialog(&printer, owner_);
        dialog.setWindowTitle("Print " + window.windowTitle());
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw Error("The printer \"" + printer.printerName().toStdString() +
                    "\" could not be opened.");
    }
    renderOnPage(painter, printer, window, placement);
    painter.end();
    return true;
}

void QtUserInterface::showError(const std::string& message) {
    QMessageBox::warning(owner_, "Varnell Racing", QString::fromStdString(message));
}

void QtUserInterface::pause(int milliseconds) {
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

}  // namespace kav::platform
