#pragma once

#include <QImage>

// A picture compiled into the program (a PNG registered as an embedded resource), or a null
// image when there is no resource of that name.
QImage EmbeddedPicture(const char* name);
