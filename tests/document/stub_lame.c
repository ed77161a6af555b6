/* A stand-in for the LAME library, loaded under its soname by the export tests: every entry point
 * the program binds, an encoder that fails from its eleventh chunk on, and counters of the calls
 * that must happen exactly once. */

#include <string.h>

/* Its address alone matters: lame_init hands it out as a non-null handle, and the calls below
   ignore the handle they get. */
static int gFlags;
int stub_lame_chunks = 0;
int stub_lame_flushes = 0;
int stub_lame_closes = 0;
/* lame_init leaves this limit as it is, so a value set by a test holds for later encoders too. */
int stub_lame_fail_after = 10;

/* Zeroing the counters here makes them describe the latest encoder, so they must be read before
   another one is opened. */
void* lame_init(void) {
    stub_lame_chunks = stub_lame_flushes = stub_lame_closes = 0;
    return &gFlags;
}

/* Accepts whatever value it is given and answers 0, so a setting cannot make an export fail. */
#define SETTER(name)                                                                                         \
    int name(void* flags, int value) {                                                                       \
        (void)flags;                                                                                         \
        (void)value;                                                                                         \
        return 0;                                                                                            \
    }
SETTER(lame_set_in_samplerate)
SETTER(lame_set_out_samplerate)
SETTER(lame_set_num_channels)
SETTER(lame_set_mode)
SETTER(lame_set_brate)
SETTER(lame_set_quality)
SETTER(lame_set_VBR)
SETTER(lame_set_VBR_q)
SETTER(lame_set_VBR_max_bitrate_kbps)
SETTER(lame_set_VBR_mean_bitrate_kbps)
SETTER(lame_set_bWriteVbrTag)
SETTER(lame_set_error_protection)
SETTER(lame_set_copyright)
SETTER(lame_set_original)
SETTER(lame_set_extension)

int lame_init_params(void* flags) {
    (void)flags;
    return 0;
}

static int Chunk(unsigned char* out, int size) {
    /* The count goes up before the comparison, so a refused chunk is counted too: with a limit of
       10, the tenth call passes (10 > 10 is false) and the eleventh returns -1 with the counter at
       11. */
    if (++stub_lame_chunks > stub_lame_fail_after)
        return -1;
    /* The caller's room caps the output: a size of 40 gives 40 bytes, 4096 gives 100. */
    const int n = size < 100 ? size : 100;
    memset(out, 0xA5, (size_t)n);
    return n;
}

int lame_encode_buffer(void* flags, const short* left, const short* right, int frames, unsigned char* out,
                       int size) {
    (void)flags;
    (void)left;
    (void)right;
    (void)frames;
    return Chunk(out, size);
}

int lame_encode_buffer_interleaved(void* flags, short* samples, int frames, unsigned char* out, int size) {
    (void)flags;
    (void)samples;
    (void)frames;
    return Chunk(out, size);
}

int lame_encode_flush(void* flags, unsigned char* out, int size) {
    (void)flags;
    (void)out;
    (void)size;
    /* Counted, but with 0 bytes reported, so a flush adds nothing to the output. */
    ++stub_lame_flushes;
    return 0;
}

size_t lame_get_lametag_frame(const void* flags, unsigned char* buffer, size_t size) {
    (void)flags;
    (void)buffer;
    (void)size;
    /* A length of 0 means there is no tag frame to write; the buffer stays untouched. */
    return 0;
}

int lame_close(void* flags) {
    (void)flags;
    ++stub_lame_closes;
    return 0;
}
