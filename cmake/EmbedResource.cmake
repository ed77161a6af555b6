# Writes OUTPUT, a C++ source holding the bytes of each file of INPUTS (a list) that registers
# them under the name at the same place in NAMES.
set(text "// Generated from the resources of one target; do not edit.
#include \"platform/embedded_resources.h\"

namespace {
")
set(registrations "")
set(index 0)
foreach(input name IN ZIP_LISTS INPUTS NAMES)
  file(READ ${input} hex HEX)
  get_filename_component(input_name ${input} NAME)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # One byte more than the file, so that an empty file still makes a valid array.
  string(APPEND text "
// ${input_name}
const unsigned char kBytes${index}[${size} + 1] = {
${bytes}
};
")
  string(APPEND registrations "    RegisterEmbeddedResource(
        \"${name}\", std::as_bytes(std::span<const unsigned char>(kBytes${index}, ${size}))),
")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND text "
const bool kRegistered = (
${registrations}    true);

} // namespace
")
file(WRITE ${OUTPUT}.tmp "${text}")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
