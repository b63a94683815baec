// The texture loader on a PNG file's bytes: a broken file loads as no texture, a good one as a
// texture of its own size with every pixel. Inputs without the PNG signature are left out: the
// loader refuses every format but PNG and JPEG at once, and the JPEG decoder is not ours to fix.
#include "platform/render/Texture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// The decoder itself, compiled here from the same header as the system's stb library, so that
// the fuzzer sees its branches (the program's own definitions take the place of the library's).
// Its undefined behaviour that cannot hurt (memcpy of nothing from a null pointer) is not ours to
// fix either, so only the memory checks watch it.
#pragma clang attribute push(__attribute__((no_sanitize("undefined"))), apply_to = function)
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma clang attribute pop

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static constexpr uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < sizeof signature || std::memcmp(data, signature, sizeof signature) != 0) return -1;
    const auto texture = Texture::LoadImage({data, size});
    if (!texture) return 0;
    if (texture->Width() < 1 || texture->Height() < 1) std::abort();
    if (texture->Pixels32().size() != static_cast<size_t>(texture->Width()) * static_cast<size_t>(texture->Height())) std::abort();
    return 0;
}
