#pragma once

#include "audiofile/vorbis_lib.h"

// The texts the Vorbis tag dialog starts with: no title, today's date in the short form of the
// user's locale, and the rest as stored by the last export (Encoded By names the Vorbis library
// until a text was stored).
TVorbisComment LoadVorbisTags();
// Keeps Artist, Album, Comment, Genre and Encoded By for the next export; title and date are
// not kept.
void StoreVorbisTags(const TVorbisComment& tags);
