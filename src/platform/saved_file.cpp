#include "platform/saved_file.h"

#include <QSaveFile>

#include "core/error.h"
#include "core/file_bytes.h"
#include "core/message_text.h"

namespace kav::platform {

namespace {

[[noreturn]] void failed(const std::filesystem::path& file, const QString& reason,
                         const std::string& what) {
    throw Error(what + " could not be saved to \"" + shownPath(file) +
                "\": " + reason.toStdString() + ". A file already there is left as it was.");
}

}  // namespace

void saveWhole(const std::filesystem::path& file, std::string_view bytes, const std::string& what) {
    // Saved through a symbolic link to the file it leads to, as set-up files are; a link that
    // leads round in a circle is refused rather than replaced by a file.
    std::filesystem::path target;
    try {
        target = fileReplacedBySave(file);
    } catch (const Error& e) {
        failed(file, QString::fromStdString(e.what()), what);
    }
    QSaveFile out(QString::fromStdString(target.string()));
    // Unbuffered: a write that stops short (a full disk, a file size limit) shows as such here;
    // through the buffer it would be lost and a cut-off file committed.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        failed(file, out.errorString(), what);
    }
    while (!bytes.empty()) {
        const qint64 written = out.write(bytes.data(), qint64(bytes.size()));
        if (written <= 0) {
            const QString reason = out.errorString();
            out.cancelWriting();
            failed(file, reason, what);
        }
        bytes.remove_prefix(std::size_t(written));
    }
    if (!out.commit()) {
        failed(file, out.errorString(), what);
    }
}

}  // namespace kav::platform
