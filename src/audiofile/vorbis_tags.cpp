/*
 * Moves Vorbis tag texts between a TVorbisComment and one ini section.
 */
#include "audiofile/vorbis_tags.h"

#include <ctime>

#include "base/ini_helpers.h"

namespace {

constexpr char kSection[] = "AUDIOTAGS";

std::string TodayShortDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    // strftime returns 0 when the date does not fit and leaves the buffer unspecified, so the
    // result is then empty.
    return std::strftime(text, sizeof text, "%x", &local) > 0 ? text : "";
}

} // namespace

TVorbisComment LoadVorbisTags() {
    TVorbisComment tags;
    tags.Artist = IniReadString(kSection, "ARTIST", "");
    tags.Album = IniReadString(kSection, "ALBUM", "");
    tags.Comment = IniReadString(kSection, "COMMENT", "");
    tags.Genre = IniReadString(kSection, "GENRE", "");
    // The default is built on each load, even when a stored text wins; without a loaded library it
    // is just "Encoder DLL : ".
    tags.EncodedBy = IniReadString(kSection, "ENCODEDBY", "Encoder DLL : " + VorbisVersionText());
    tags.Date = TodayShortDate();
    return tags;
}

// The keys must match those in LoadVorbisTags, or a stored text is not found again.
void StoreVorbisTags(const TVorbisComment& tags) {
    IniWriteString(kSection, "ARTIST", tags.Artist);
    IniWriteString(kSection, "ALBUM", tags.Album);
    IniWriteString(kSection, "COMMENT", tags.Comment);
    IniWriteString(kSection, "GENRE", tags.Genre);
    IniWriteString(kSection, "ENCODEDBY", tags.EncodedBy);
}
