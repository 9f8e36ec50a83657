#pragma once

#include <filesystem>

#include "platform/figure.h"
#include "platform/user_interface.h"

namespace kav {

// The valving sheet: a new window on every call listing the sixteen valve
// settings with their setting and part codes as tan cells on white, and a PRINT button that
// prints this sheet through the print dialog of `ui`. The sheet cannot be resized. Its layout
// file "stacks" in `folder` gives the colour map; a missing file or `mat0` throws kav::Error.
platform::Figure* stacks(const std::filesystem::path& folder, platform::UserInterface& ui);

// Where the printed sheet sits on its landscape page, as fractions of the page.
platform::PagePlacement sheetPagePlacement(const platform::PageSetup& setup);

}  // namespace kav
