/*
 * Turns the 4 GB bound on RIFF sizes into a refusal: PutRiffSize checks first, and the check
 * raises the text built here.
 */
#include "audiofile/riff_limit.h"

#include "audiofile/wave_format.h"
#include "base/number_text.h"

std::string WaveTooLargeText(const std::string& subject, int64_t fileBytes) {
    return subject + " would be " + FormatThousands(fileBytes) +
           " bytes long, and a WAV file holds at most 4 GB (" + FormatThousands(kMaxRiffFileBytes) +
           " bytes).";
}

void CheckRiffFits(int64_t fileBytes, const std::string& subject, const std::string& prefix,
                   const std::string& suffix) {
    if (!RiffFits(fileBytes))
        throw EWaveTooLarge(prefix + WaveTooLargeText(subject, fileBytes) + suffix);
}

void PutRiffSize(uint8_t* field, int64_t fileBytes) {
    CheckRiffFits(fileBytes, "The WAV file");
    // The check bounds this from above, so the cast cuts nothing: 4,294,967,303 - 8 =
    // 4,294,967,295.
    PutLE32(field, uint32_t(fileBytes - 8));
}
