#pragma once

#include <functional>
#include <string>
#include <vector>

// A shared library loaded by its file name (a Linux soname such as "libmp3lame.so.0"), with the
// entry points the caller needs checked when it is loaded. When the library or one of the entry
// points is missing, nothing stays loaded and MissingName() names what was not found, so that the
// caller can give the program's missing-library message.
class LoadedLibrary {
public:
    LoadedLibrary() = default;
    ~LoadedLibrary();
    LoadedLibrary(LoadedLibrary&& other) noexcept;
    LoadedLibrary& operator=(LoadedLibrary&& other) noexcept;
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    // Unloads what was loaded before, then loads FileName and looks up every name of
    // RequiredSymbols. True when the library and all of them were found.
    bool Load(const std::string& fileName, const std::vector<std::string>& requiredSymbols = {});
    void Unload();

    bool Loaded() const { return handle_ != nullptr; }
    const std::string& FileName() const { return fileName_; }

    // The entry point Name, or nullptr when the library is not loaded or lacks it.
    void* Symbol(const std::string& name) const;
    template <class Function> Function Entry(const std::string& name) const {
        return reinterpret_cast<Function>(Symbol(name));
    }

    // After a failed Load: the library file or entry point that was not found, and the system's
    // explanation.
    const std::string& MissingName() const { return missingName_; }
    const std::string& Error() const { return error_; }

    // Decides, by file name, whether a library may be loaded at all; a refused one counts as
    // missing. Tests use it to run the program as if a library were not installed. Answers the
    // hook installed before; an empty hook lets every library load.
    using LoadHook = std::function<bool(const std::string& fileName)>;
    static LoadHook SetLoadHook(LoadHook hook);

private:
    void* handle_ = nullptr;
    std::string fileName_;
    std::string missingName_;
    std::string error_;
};
