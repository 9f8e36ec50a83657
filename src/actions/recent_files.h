#pragma once

// The files of window 2's "Recent" menu opened again: a set-up as Load reads it, a comparison
// file as Open Comparison reads it. The list itself is kept by platform/file_places.h
// (rememberRecent, recentFiles).

#include <filesystem>
#include <functional>

#include "actions/action_context.h"
#include "platform/file_places.h"

namespace kav {

// Reads a comparison file into the shared state and redraws it, as "Open Comparison..." does.
using ComparisonOpener = std::function<void(ActionContext&, const std::filesystem::path&)>;

// Gives the Recent menu the reader of comparison files. Until one is given, choosing a
// comparison file there is refused with a message.
void setComparisonOpener(ComparisonOpener opener);

// Opens `file` by its kind. A file that cannot be read is refused with the reader's message,
// and the controls and curves stay as they were.
void openRecentFile(ActionContext& context, const platform::RecentFile& file);

}  // namespace kav
