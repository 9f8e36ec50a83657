/*
 * Keeps in QSettings one last-used folder for each kind of file and a single list of recent files.
 * Nothing is cached between calls: each function that needs the settings opens its own QSettings
 * on the same two names. Paths go through keptPath before they are stored, so later comparisons
 * work on one spelling. The recent list is changed by reading it whole, editing the vector and
 * writing it whole again.
 */
#include "platform/file_places.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <system_error>

#include "core/message_text.h"

namespace kav::platform {

namespace {

// The program's settings, where the windows' places are kept too.
constexpr const char* settingsOrganisation = "kavplm";
constexpr const char* settingsApplication = "kavplm";

constexpr const char* foldersGroup = "dialog-folders";
constexpr const char* recentArray = "recent-files";

QString toText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

std::filesystem::path fromText(const QString& text) {
    return std::filesystem::path(text.toStdString());
}

// The error_code overload makes a missing or unreachable path answer false instead of throwing.
bool isFolder(const std::filesystem::path& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

const char* recentKindName(RecentKind kind) {
    return kind == RecentKind::Comparison ? "comparison" : "setup";
}

// The path as the list keeps it: absolute and without "." or "..", so that one file is one
// entry however it was reached.
std::filesystem::path keptPath(const std::filesystem::path& path) {
    // A relative path is resolved against the current directory; if that fails, the path as given
    // is normalized instead. Normalizing is purely textual, so the file need not exist:
    // "/a/./b/../c.mat" becomes "/a/c.mat".
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return (error ? path : absolute).lexically_normal();
}

void writeRecent(QSettings& settings, const std::vector<RecentFile>& files) {
    // Clears the old array first; a shorter list would otherwise leave the old entries with higher
    // indexes in the settings.
    settings.remove(recentArray);
    settings.beginWriteArray(recentArray, int(files.size()));
    for (std::size_t i = 0; i < files.size(); ++i) {
        settings.setArrayIndex(int(i));
        // These words must stay the ones recentFiles accepts, or the entry is dropped when read
        // back.
        settings.setValue("kind", recentKindName(files[i].kind));
        settings.setValue("path", toText(files[i].path));
    }
    settings.endArray();
}

}  // namespace

// The names are part of the settings keys, so changing one loses the folder remembered under it.
std::string fileKindName(FileKind kind) {
    switch (kind) {
        case FileKind::Setup:
            return "setups";
        case FileKind::Comparison:
            return "comparisons";
        case FileKind::Image:
            return "images";
        case FileKind::Car:
            return "cars";
        case FileKind::Table:
            return "tables";
        case FileKind::Report:
            return "reports";
    }
    return "other";
}

std::filesystem::path documentsFolder() {
    const std::filesystem::path documents =
        fromText(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (isFolder(documents)) {
        return documents;
    }
    return fromText(QDir::homePath());
}

std::filesystem::path dialogFolder(FileKind kind) {
    QSettings settings(settingsOrganisation, settingsApplication);
    // A kind with no stored folder reads as an empty path, which isFolder rejects, so the
    // documents folder is used.
    const std::filesystem::path last = fromText(
        settings.value(QString(foldersGroup) + "/" + QString::fromStdString(fileKindName(kind)))
            .toString());
    // Ending in a separator, as the folder of the last dialog (`pn`) always has.
    return (isFolder(last) ? last : documentsFolder()) / "";
}

void rememberDialogFolder(FileKind kind, const std::filesystem::path& folder) {
    QSettings settings(settingsOrganisation, settingsApplication);
    // Kept without a separator at the end: "/a/b/" reads as "/a/b" with an empty last part.
    std::filesystem::path kept = keptPath(folder);
    // The root also has an empty last part but must stay as it is, hence the comparison with
    // root_path.
    if (!kept.has_filename() && kept.has_parent_path() && kept != kept.root_path()) {
        kept = kept.parent_path();
    }
    settings.setValue(QString(foldersGroup) + "/" + QString::fromStdString(fileKindName(kind)),
                      toText(kept));
}

std::string recentFileText(const RecentFile& file) {
    return std::string(file.kind == RecentKind::Comparison ? "Comparison: " : "Set-up: ") +
           shownPath(file.path.filename()) + "  in " + shownPath(file.path.parent_path());
}

std::vector<RecentFile> recentFiles() {
    QSettings settings(settingsOrganisation, settingsApplication);
    std::vector<RecentFile> files;
    const int size = settings.beginReadArray(recentArray);
    // The limit counts accepted entries, not indexes: of 12 stored with 2 spoilt, the other 10 are
    // all returned.
    for (int i = 0; i < size && files.size() < recentFilesKept; ++i) {
        settings.setArrayIndex(i);
        const QString kind = settings.value("kind").toString();
        const std::filesystem::path path = fromText(settings.value("path").toString());
        if (path.empty() || (kind != "comparison" && kind != "setup")) {
            continue;  // a line spoilt by hand is left out
        }
        files.push_back({kind == "comparison" ? RecentKind::Comparison : RecentKind::Setup, path});
    }
    settings.endArray();
    return files;
}

void rememberRecent(RecentKind kind, const std::filesystem::path& path) {
    const std::filesystem::path kept = keptPath(path);
    std::vector<RecentFile> files = recentFiles();
    // Matches on the path alone, so a file used again as the other kind replaces its earlier
    // entry. This must come before the insert, or the new entry would be erased too.
    std::erase_if(files, [&kept](const RecentFile& f) { return f.path == kept; });
    files.insert(files.begin(), RecentFile{kind, kept});
    if (files.size() > recentFilesKept) {
        files.resize(recentFilesKept);
    }
    QSettings settings(settingsOrganisation, settingsApplication);
    writeRecent(settings, files);
}

}  // namespace kav::platform
