#include "controls/embedded_picture.h"

#include "platform/embedded_resources.h"

QImage EmbeddedPicture(const char* name) {
    const auto bytes = FindEmbeddedResource(name);
    QImage picture;
    picture.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    return picture;
}
