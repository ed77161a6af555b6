#pragma once

#include <cstdint>
#include <string>

// Below this many free bytes on the audio work folder's filesystem the editor warns once.
inline constexpr uint64_t kEditorLowSpaceBytes = 20000000;

// Whether the filesystem of the folder has less room than the editor needs, or cannot tell.
bool EditorSpaceLow(const std::string& folder);

// The first call of the process warns with an error box when the audio work folder's filesystem
// is low; later calls do nothing.
void CheckEditorSpaceOnce();
