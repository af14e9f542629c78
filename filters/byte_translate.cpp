#include "filters/byte_translate.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SIEVEWORKS_X86 1
#endif

namespace sieveworks {

namespace {

void translateScalar(const std::uint8_t* in, std::uint8_t* out, std::size_t n,
                     const ByteTable& table) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        out[i] = table[in[i]];
        out[i + 1] = table[in[i + 1]];
        out[i + 2] = table[in[i + 2]];
        out[i + 3] = table[in[i + 3]];
    }
    for (; i < n; ++i) out[i] = table[in[i]];
}

#if SIEVEWORKS_X86
// Sixteen 16-entry shuffles by the low nibble, one per table row, then a
// binary choice between rows on each bit of the high nibble. A blend looks
// only at the top bit of each mask byte, so the high nibble's bits are
// shifted up there in turn; the bits a 16-bit shift moves across a byte
// boundary land below bit 7 and are never looked at.
__attribute__((target("avx2"))) void translateAvx2(const std::uint8_t* in, std::uint8_t* out,
                                                   std::size_t n, const ByteTable& table) {
    __m256i rows[16];
    for (int h = 0; h < 16; ++h) {
        const __m128i row =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data() + 16 * h));
        rows[h] = _mm256_broadcastsi128_si256(row);
    }
    const __m256i lowMask = _mm256_set1_epi8(0x0F);
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i low = _mm256_and_si256(bytes, lowMask);
        __m256i level[16];
        for (int h = 0; h < 16; ++h) level[h] = _mm256_shuffle_epi8(rows[h], low);
        const __m256i bit4 = _mm256_slli_epi16(bytes, 3);
        for (int h = 0; h < 8; ++h)
            level[h] = _mm256_blendv_epi8(level[2 * h], level[2 * h + 1], bit4);
        const __m256i bit5 = _mm256_slli_epi16(bytes, 2);
        for (int h = 0; h < 4; ++h)
            level[h] = _mm256_blendv_epi8(level[2 * h], level[2 * h + 1], bit5);
        const __m256i bit6 = _mm256_slli_epi16(bytes, 1);
        for (int h = 0; h < 2; ++h)
            level[h] = _mm256_blendv_epi8(level[2 * h], level[2 * h + 1], bit6);
        const __m256i result = _mm256_blendv_epi8(level[0], level[1], bytes);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), result);
    }
    translateScalar(in + i, out + i, n - i, table);
}

// For a table that leaves bytes below 0x80 as they are, as the code page
// tables do: the upper eight rows alone, half the work. Flipping bit 7 of
// the index makes the shuffles see an upper byte as a valid position.
__attribute__((target("avx2"))) void translateUpperAvx2(const std::uint8_t* in, std::uint8_t* out,
                                                        std::size_t n, const ByteTable& table) {
    __m256i rows[8];
    for (int h = 0; h < 8; ++h) {
        const __m128i row =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data() + 128 + 16 * h));
        rows[h] = _mm256_broadcastsi128_si256(row);
    }
    const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80));
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i index = _mm256_xor_si256(bytes, flip);
        __m256i level[8];
        for (int h = 0; h < 8; ++h) level[h] = _mm256_shuffle_epi8(rows[h], index);
        const __m256i bit4 = _mm256_slli_epi16(bytes, 3);
        for (int h = 0; h < 4; ++h)
            level[h] = _mm256_blendv_epi8(level[2 * h], level[2 * h + 1], bit4);
        const __m256i bit5 = _mm256_slli_epi16(bytes, 2);
        for (int h = 0; h < 2; ++h)
            level[h] = _mm256_blendv_epi8(level[2 * h], level[2 * h + 1], bit5);
        const __m256i bit6 = _mm256_slli_epi16(bytes, 1);
        const __m256i upper = _mm256_blendv_epi8(level[0], level[1], bit6);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_blendv_epi8(bytes, upper, bytes));
    }
    translateScalar(in + i, out + i, n - i, table);
}

// The same for a table that leaves bytes from 0x80 on as they are, as
// tables that change only ASCII do: the lower eight rows alone.
__attribute__((target("avx2"))) void translateLowerAvx2(const std::uint8_t* in, std::uint8_t* out,
                                                        std::size_t n, const ByteTable& table) {
    __m256i rows[8];
    for (int h = 0; h < 8; ++h) {
        const __m128i row =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data() + 16 * h));
        rows[h] = _mm256_broadcastsi128_si256(row);
    }
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        __m256i level[8];
        for (int h = 0; h < 8; ++h) level[h] = _mm256_shuffle_epi8(rows[h], bytes);
        const __m256i bit4 = _mm256_slli_epi16(bytes, 3);
        for (int h = 0; h < 4; ++h)
            level[h] = _mm256_blendv_epi8(level[2 * h], level[2 * h + 1], bit4);
        const __m256i bit5 = _mm256_slli_epi16(bytes, 2);
        for (int h = 0; h < 2; ++h)
            level[h] = _mm256_blendv_epi8(level[2 * h], level[2 * h + 1], bit5);
        const __m256i bit6 = _mm256_slli_epi16(bytes, 1);
        const __m256i lower = _mm256_blendv_epi8(level[0], level[1], bit6);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_blendv_epi8(lower, bytes, bytes));
    }
    translateScalar(in + i, out + i, n - i, table);
}

// Whether the table maps each byte of [from, from + 128) to itself.
bool halfUnchanged(const ByteTable& table, std::size_t from) {
    for (std::size_t b = from; b < from + 128; ++b) {
        if (table[b] != b) return false;
    }
    return true;
}

bool haveAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#endif

}  // namespace

void translateBytes(const std::uint8_t* in, std::uint8_t* out, std::size_t n,
                    const ByteTable& table) {
#if SIEVEWORKS_X86
    if (n >= 64 && haveAvx2()) {
        if (halfUnchanged(table, 0)) return translateUpperAvx2(in, out, n, table);
        if (halfUnchanged(table, 128)) return translateLowerAvx2(in, out, n, table);
        return translateAvx2(in, out, n, table);
    }
#endif
    translateScalar(in, out, n, table);
}

}  // namespace sieveworks
