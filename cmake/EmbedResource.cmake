# Writes OUTPUT, a C++ source holding the bytes of INPUT that registers them as resource NAME.
file(READ ${INPUT} hex HEX)
get_filename_component(input_name ${INPUT} NAME)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}.tmp
"// Generated from ${input_name}; do not edit.
#include \"platform/embedded_resources.h\"

namespace {

const unsigned char kBytes[${size} + 1] = {
${bytes}
};

const bool kRegistered = (RegisterEmbeddedResource(
    \"${NAME}\", std::as_bytes(std::span<const unsigned char>(kBytes, ${size}))), true);

} // namespace
")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
