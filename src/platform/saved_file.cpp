#include "platform/saved_file.h"

#include <QSaveFile>

#include "core/error.h"

namespace kav::platform {

namespace {

[[noreturn]] void failed(const std::filesystem::path& file, const QString& reason,
                         const std::string& what) {
    throw Error(what + " could not be saved to \"" + file.string() + "\": " + reason.toStdString() +
                ". A file already there is left as it was.");
}

}  // namespace

void saveWhole(const std::filesystem::path& file, std::string_view bytes, const std::string& what) {
    QSaveFile out(QString::fromStdString(file.string()));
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
