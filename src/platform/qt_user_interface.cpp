/*
 * Implements the program's dialogs with Qt's ready-made ones. The methods that ask something block
 * until the user answers, and the choosing and text ones return an empty optional for a cancelled
 * dialog, so that callers can tell it from a real answer. Texts arrive as std::string and are
 * converted to QString on the way in and back on the way out. Dialogs take owner_ as parent, a
 * guarded pointer that turns null when the owner is deleted, after which they open without a
 * parent.
 */
#include "platform/qt_user_interface.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTimer>

#include "core/error.h"
#include "core/text/shown_text.h"
#include "platform/printing.h"

namespace kav::platform {

namespace {

// Splits "/data/run1.mat" into the folder "/data" and the name "run1.mat". Qt's file dialogs
// report a cancel as an empty string, which becomes no choice.
std::optional<FileChoice> toChoice(const QString& chosen) {
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    const QFileInfo info(chosen);
    return FileChoice{std::filesystem::path(info.absolutePath().toStdString()),
                      info.fileName().toStdString()};
}

// The extension of a name filter's first pattern ("PNG image (*.png)" -> "png"); empty when
// the filter has none ("*").
QString suffixOfFilter(const QString& filter) {
    // Takes the word characters after the first "*.", so "(*.jpg *.jpeg)" gives "jpg" and
    // "(*.tar.gz)" gives "tar". Without a match, captured(1) is empty and the dialog adds no
    // extension.
    static const QRegularExpression firstPattern(R"(\*\.(\w+))");
    return firstPattern.match(filter).captured(1);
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

std::optional<std::string> QtUserInterface::askText(const std::string& title,
                                                    const std::string& label,
                                                    const std::string& current, bool severalLines) {
    // Tells a cancel from an empty answer: OK on an empty field returns an empty string, a cancel
    // returns nullopt.
    bool accepted = false;
    const QString t = QString::fromStdString(title);
    const QString l = QString::fromStdString(label);
    const QString c = QString::fromStdString(current);
    const QString typed =
        severalLines ? QInputDialog::getMultiLineText(owner_, t, l, c, &accepted)
                     : QInputDialog::getText(owner_, t, l, QLineEdit::Normal, c, &accepted);
    if (!accepted) {
        return std::nullopt;
    }
    return typed.toStdString();
}

std::optional<FileChoice> QtUserInterface::chooseFileToSave(const std::string& title,
                                                            const std::filesystem::path& folder,
                                                            const std::string& pattern) {
    // Built as an object rather than through the static getSaveFileName, because the default
    // suffix has to be set and kept up to date while the dialog is open.
    QFileDialog dialog(owner_, QString::fromStdString(title), folderText(folder),
                       QString::fromStdString(pattern));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without extension gets the chosen filter's ("*.mat" -> ".mat", "PNG image
    // (*.png)" -> ".png") before the dialog asks about replacing an existing file, so it asks
    // about the file that will be written.
    dialog.setDefaultSuffix(suffixOfFilter(dialog.selectedNameFilter()));
    // Keeps the suffix in step with the filter: after a switch from PNG to SVG, a typed "plot"
    // becomes "plot.svg" instead of "plot.png".
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& f) { dialog.setDefaultSuffix(suffixOfFilter(f)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return toChoice(dialog.selectedFiles().front());
}

std::optional<std::size_t> QtUserInterface::chooseItem(const std::string& title,
                                                       const std::string& question,
                                                       const std::vector<std::string>& items,
                                                       std::size_t initial) {
    QStringList texts;
    for (const std::string& item : items) {
        // The list holds the texts as shown, not the raw items, so the answer has to be looked up
        // in texts and not in items.
        texts.push_back(QString::fromStdString(shownText(item)));
    }
    bool ok = false;
    const QString chosen =
        QInputDialog::getItem(owner_, QString::fromStdString(title),
                              QString::fromStdString(question), texts, int(initial), false, &ok);
    // getItem returns a text, so its place in the list gives the index. Both tests below are
    // needed: a cancelled dialog can still return an item, and an empty list yields a text that is
    // not found (-1).
    const qsizetype index = texts.indexOf(chosen);
    if (!ok || index < 0) {
        return std::nullopt;
    }
    return std::size_t(index);
}

bool QtUserInterface::print(const std::vector<PrintPage>& pages) {
    // Nothing to print counts as done; false is kept for a cancelled dialog, and a printer that
    // cannot be opened throws.
    if (pages.empty()) {
        return true;
    }
    // Without a printer installed the dialog still offers a PDF file, so no page is lost.
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog opens, so that it starts from the first window's paper, and before the
    // painter begins, since printPages leaves the first page's set-up to its caller.
    setPageOf(printer, *pages.front().window);
    QPrintDialog dialog(&printer, owner_);
    dialog.setWindowTitle("Print " + pages.front().window->windowTitle());
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw Error("The printer \"" + printer.printerName().toStdString() +
                    "\" could not be opened.");
    }
    printPages(painter, printer, pages);
    // Ends the print job; the painter has to let go of the printer before the printer is
    // destroyed.
    painter.end();
    return true;
}

std::unique_ptr<QMessageBox> errorMessageBox(QWidget* owner, const std::string& title,
                                             const std::string& message) {
    // Only the message goes through shownMessage; the title is used as given. The box is returned
    // without being shown, so the caller decides when to run it.
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, QString::fromStdString(title),
                                             QString::fromStdString(shownMessage(message)),
                                             QMessageBox::Ok, owner);
    // By default a message box guesses the format and would render text that looks like HTML.
    box->setTextFormat(Qt::PlainText);
    return box;
}

void QtUserInterface::showError(const std::string& message) {
    errorMessageBox(owner_, "Varnell Racing", message)->exec();
}

void QtUserInterface::showWarning(const std::string& message) {
    // Uses the same box as showError, with the same warning icon and title, so the user sees no
    // difference between the two.
    errorMessageBox(owner_, "Varnell Racing", message)->exec();
}

bool QtUserInterface::askYesNo(const std::string& question) {
    QMessageBox box(QMessageBox::Question, "Varnell Racing",
                    QString::fromStdString(shownMessage(question)),
                    QMessageBox::Yes | QMessageBox::No, owner_);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    // Escape or closing the box counts as No and returns false, while Enter, on the default
    // button, answers Yes.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// The windows keep painting while the time passes; the user's clicks and keys wait until it
// has passed.
void QtUserInterface::pause(int milliseconds) {
    QEventLoop loop;
    // Armed before exec, which returns only when the loop is told to quit. The loop is also the
    // timer's context object, so the call cannot reach a loop that is gone.
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    // Excluded input events are not thrown away; they stay queued and are delivered once normal
    // event handling resumes.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void QtUserInterface::quit() {
    // Only asks the application's event loop to end; the call returns, and the code after it still
    // runs.
    QCoreApplication::quit();
}

}  // namespace kav::platform
