/*
 * Passes the stream's whole memory to the atomic writer as a view, without copying, and turns a
 * false result into an exception.
 */
#include "plugin/file_saving.h"

#include "platform/atomic_file.h"

#include <string_view>

void SaveAtomically(const std::string& FileName, TMemoryStream& Data) {
    const std::string_view bytes(static_cast<const char*>(Data.Memory()),
                                 static_cast<std::size_t>(Data.Size()));
    if (!WriteFileAtomically(FileName, bytes)) {
        throw EFCreateError("Cannot create file " + FileName);
    }
}
