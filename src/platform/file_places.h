#pragma once

// Where the file dialogs open and which files were used lately, kept across starts in the
// program's settings (on Linux kavplm/kavplm.conf in the XDG config folder). Each kind of
// file has a folder of its own: set-ups are kept in one place, pictures in another, and a
// dialog for one kind does not move the others.

#include <filesystem>
#include <string>
#include <vector>

namespace kav::platform {

enum class FileKind {
    Setup,       // damper set-up files (Save, Load)
    Comparison,  // comparison files
    Image,       // pictures of the plot windows
    Car,         // car files
    Table,       // text tables: imported curves, dynamometer exports, force tables
    Report,      // PDF reports
};

// The name a kind is kept under ("setups", "images", ...).
std::string fileKindName(FileKind kind);

// The folder a dialog for `kind` opens in: the one used last for that kind while it still
// exists; otherwise the user's documents folder (XDG documents) or, without one, the home
// folder. Never the program's own hidden folders: a file the engineer saves belongs where he
// keeps his files. The folder ends in a separator.
std::filesystem::path dialogFolder(FileKind kind);

// Keeps `folder` as where the next dialog for `kind` opens, in this run and the next.
void rememberDialogFolder(FileKind kind, const std::filesystem::path& folder);

// The user's documents folder, or the home folder when there is none (no separator at the
// end).
std::filesystem::path documentsFolder();

// The files opened or saved lately that the "Recent" menu offers again.
enum class RecentKind { Comparison, Setup };

struct RecentFile {
    RecentKind kind;
    std::filesystem::path path;
};

inline constexpr std::size_t recentFilesKept = 10;

// Most recent first, at most `recentFilesKept`, each path once. A file that has gone since is
// still listed (a drive may be plugged in again); the menu shows it greyed out.
std::vector<RecentFile> recentFiles();

// How the "Recent" menu names a file: its kind, its name and its folder ("Set-up: a.mat  in
// /home/me/Documents"), control characters escaped.
std::string recentFileText(const RecentFile& file);

// Puts `path` (made absolute) at the top of the recent files, removing its earlier entry and
// the oldest beyond `recentFilesKept`.
void rememberRecent(RecentKind kind, const std::filesystem::path& path);

}  // namespace kav::platform
