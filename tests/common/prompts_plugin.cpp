// A stand-in for a plugin that links the prompts library: the host hands it
// its prompts, and its boxes then reach the host's.
#include "common/ui/prompts.h"

extern "C" Q_DECL_EXPORT void wren_plugin_use_prompts(wren::Prompts* host)
{
    wren::setPrompts(host);
}

extern "C" Q_DECL_EXPORT void wren_plugin_info_box(const char* text)
{
    wren::InfoBox(QString::fromUtf8(text), QStringLiteral("Plugin"));
}
