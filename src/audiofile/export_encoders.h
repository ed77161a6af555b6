#pragma once

#include <memory>

#include "audiofile/export_encoder.h"
#include "audiofile/export_options.h"
#include "audiofile/vorbis_lib.h"

// The encoder of the options' format style. DocumentRate sizes the chunks of a codec WAV; Tags
// go into an Ogg Vorbis file. Null, after telling the user, when the format cannot be written.
std::unique_ptr<TExportEncoder> MakeExportEncoder(const RExportOptions& options, int documentRate,
                                                  const TVorbisComment& tags);
