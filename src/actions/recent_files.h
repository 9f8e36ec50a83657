#pragma once

// The files of window 2's "Recent" menu opened again: a set-up as Load reads it, a comparison
// file as Open Comparison reads it. The list itself is kept by platform/file_places.h
// (rememberRecent, recentFiles).

#include <filesystem>

#include "actions/action_context.h"
#include "platform/file_places.h"

namespace kav {

// Opens `file` by its kind. A file that cannot be read is refused with the reader's message,
// and the controls and curves stay as they were.
void openRecentFile(ActionContext& context, const platform::RecentFile& file);

}  // namespace kav
