// The library's windows that are alive: the plugin may be unloaded only when
// none is left.
#pragma once

namespace wren {

int LiveLibraryWindows();

// A member of each library window: counts it while it lives.
class LibraryWindowCount {
public:
    LibraryWindowCount();
    ~LibraryWindowCount();
    LibraryWindowCount(const LibraryWindowCount&) = delete;
    LibraryWindowCount& operator=(const LibraryWindowCount&) = delete;
};

}  // namespace wren
