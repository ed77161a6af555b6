#pragma once

#include <QImage>

// A picture compiled into the program (a PNG or a GIF registered as an embedded resource), or a
// null image when there is no resource of that name or it does not decode.
QImage EmbeddedPicture(const char* name);
