/*
 * Copies an embedded resource into a new memory stream that the caller owns.
 */
#include "base/resource_stream.h"

#include "platform/embedded_resources.h"

std::unique_ptr<TMemoryStream> LoadRCDataStream(const std::string& Name) {
    const auto bytes = FindEmbeddedResource(Name);
    if (bytes.empty())
        return nullptr;
    auto stream = std::make_unique<TMemoryStream>();
    stream->WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    // Writing left the position behind the last byte.
    stream->SetPosition(0);
    return stream;
}
