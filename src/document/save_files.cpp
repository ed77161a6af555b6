#include "document/save_files.h"

#include "base/message_boxes.h"

void ReportSaveError(const std::string& name) {
    ShowError("Error saving file \"" + name + "\". The file was not changed; the disk may be full.");
}
