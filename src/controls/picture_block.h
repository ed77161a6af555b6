#pragma once

#include "base/stream.h"
#include "controls/picture.h"

#include <string>

// A picture block: the tag "VyqPICTX", the picture's source file name as Str16 and, when the name
// is not empty, a signed 32-bit size and the picture file's bytes in their own format. The name's
// extension tells the reader which decoder the bytes need.

// Writes the block for Picture under FileName (trimmed, at most 255 bytes). The whole block is
// written or, when it cannot be (an empty picture under a name, a name whose extension does not
// select the picture's kind, a failed write), EInvalidGraphic or EWriteError is thrown and the
// stream is left as it was.
void WritePictureToStream(TStream& Stream, const TPicture& Picture, const std::string& FileName);

// Reads a block. Without the tag the stream is put back and nothing changes. A block with an
// empty name leaves Picture and FileName as they were. Otherwise the bytes are decoded by the
// name's extension and Picture and FileName are replaced. A damaged block (bad lengths) throws
// EReadError; bytes that do not decode, or an extension other than .bmp, .jpg, .jpeg or .gif,
// throw EInvalidGraphic; Picture and FileName then keep their values.
void ReadPictureFromStream(TStream& Stream, TPicture& Picture, std::string& FileName);
