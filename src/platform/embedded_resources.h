#pragma once

#include <cstddef>
#include <span>
#include <string_view>

// Binary resources compiled into the program (tables and pictures generated at build time).
// A CMake call `sw_embed_resources(<library> RESOURCES <name> <file>...)` turns the files into a
// source that registers their bytes under their names before main runs, in every program that
// links the library.

// The bytes of the named resource; an empty span when there is no such resource.
std::span<const std::byte> FindEmbeddedResource(std::string_view name);

// Called by the generated sources; the bytes must live for the whole run.
void RegisterEmbeddedResource(std::string_view name, std::span<const std::byte> bytes);
