/*
 * Counts the live library windows through one shared counter, raised and lowered by each
 * LibraryWindowCount member.
 */
#include "usertools/forms/librarywindows.h"

namespace wren {

namespace {
int g_liveWindows = 0;
}

int LiveLibraryWindows()
{
    return g_liveWindows;
}

LibraryWindowCount::LibraryWindowCount()
{
    ++g_liveWindows;
}

LibraryWindowCount::~LibraryWindowCount()
{
    --g_liveWindows;
}

}  // namespace wren
