#pragma once

#include <string>

// One built-in effect as the document's Effects menu names it and the effect loader knows it.
// The module file names are identifiers only: no such files exist or are opened.
struct TEffectModule {
    const char* EffectName;     // as the Effects menu shows it
    const char* ModuleFileName; // as the loader is asked for it, and the title it remembers under
};

// The 38 built-in effects in menu order.
inline constexpr int kEffectModuleCount = 38;
extern const TEffectModule kEffectModules[kEffectModuleCount];

// The module file name of an effect name, compared case-sensitively; "" for any other name.
std::string CardModuleFileName(const std::string& EffectName);
// The row whose module file name equals the file-name part of ModuleFileName without regard to
// case (a folder in front is ignored); null when there is none.
const TEffectModule* FindEffectModule(const std::string& ModuleFileName);
