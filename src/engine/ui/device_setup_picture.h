#pragma once

#include <QImage>

// The picture of the driver dialogs' About page, drawn here: a loudspeaker sending out waves.
QImage DeviceSetupPicture(int size);
