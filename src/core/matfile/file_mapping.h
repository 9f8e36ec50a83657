#pragma once

// How mat::File::read takes a file's bytes. By default it reads them into memory of its own,
// so that nothing another program does to the file meanwhile can harm the reader. A
// short-lived program may map the files instead (the system's cached pages shared, nothing
// copied or cleared), at the price that a file cut short by another program while it is
// parsed raises SIGBUS: such a program handles that signal itself.

namespace kav::mat {

void mapFilesWhenReading(bool map);

}  // namespace kav::mat
