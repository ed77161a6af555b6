#pragma once

#include <string>

class TExportEncoder;
class TWaveFileObject;

// Writes a document into FileName through an encoder. The whole document is rendered at the
// encoder's rate by the resampling reader into a raw float file, exactly Round(length x target
// rate / document rate) frames; then the raw file is encoded (scaled to full scale when
// Normalize is set, mixed to mono for a one-channel target) into a new temporary file beside
// FileName, which replaces FileName only when the run completed. A failing or throwing encoder,
// a document whose audio cannot be read, a full disk or a cancel leave FileName as it was and no
// file behind; the encoder is finished and the progress hidden in every case, and a failure is
// told once.
// True when FileName was written.
bool ExportDocument(TWaveFileObject& document, TExportEncoder& encoder, const std::string& fileName,
                    bool normalize);
