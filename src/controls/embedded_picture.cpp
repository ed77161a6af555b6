#include "controls/embedded_picture.h"

#include <cstring>

#include "controls/picture.h"
#include "controls/picture_decoders.h"
#include "platform/embedded_resources.h"

QImage EmbeddedPicture(const char* name) {
    const auto bytes = FindEmbeddedResource(name);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // GIF files go to the program's own decoder, the one the themes read their pictures with.
    if (bytes.size() >= 4 && std::memcmp(data, "GIF8", 4) == 0) {
        try {
            return DecodeGif(data, bytes.size());
        } catch (const EInvalidGraphic&) {
            return QImage();
        }
    }
    QImage picture;
    picture.loadFromData(data, static_cast<int>(bytes.size()));
    return picture;
}
