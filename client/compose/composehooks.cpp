/*
 * Holds the single shared set of compose hooks, created on first use.
 */
#include "client/compose/composehooks.h"

namespace wren {

ComposeHooks& composeHooks()
{
    static ComposeHooks hooks;
    return hooks;
}

}  // namespace wren
