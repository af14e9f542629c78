// Fast scanning for the few bytes a stage reacts to. Most stages spend their
// time copying runs of ordinary bytes; finding where a run ends 16 bytes at a
// time is what keeps them near memory speed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

namespace sieveworks::scan {

using Byte = unsigned char;

// A set of byte values as a lookup table.
struct ByteSet {
    std::array<bool, 256> member{};
    constexpr bool contains(Byte b) const { return member[b]; }
    constexpr void insert(Byte b) { member[b] = true; }
};

inline const Byte* find1(const Byte* p, const Byte* end, Byte a) {
    if (p == end) return end;  // an empty view may hold no pointer at all
    const void* hit = std::memchr(p, a, static_cast<std::size_t>(end - p));
    return hit ? static_cast<const Byte*>(hit) : end;
}

// First byte in [p, end) equal to any of the N given bytes, or end.
template <std::size_t N>
const Byte* findAny(const Byte* p, const Byte* end, const std::array<Byte, N>& bytes) {
    static_assert(N >= 1 && N <= 4);
    if constexpr (N == 1) return find1(p, end, bytes[0]);
#if defined(__SSE2__)
    __m128i needles[N];
    for (std::size_t k = 0; k < N; ++k) needles[k] = _mm_set1_epi8(static_cast<char>(bytes[k]));
    while (end - p >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hits = _mm_cmpeq_epi8(block, needles[0]);
        for (std::size_t k = 1; k < N; ++k)
            hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, needles[k]));
        const int mask = _mm_movemask_epi8(hits);
        if (mask) return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        for (Byte b : bytes)
            if (*p == b) return p;
    }
    return end;
}

#if defined(__SSE2__)
// Bit i is set when p[i], for each i below 64, is one of the N given bytes.
template <std::size_t N>
std::uint64_t matches64(const Byte* p, const std::array<Byte, N>& bytes) {
    std::uint64_t mask = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        __m128i found = _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(bytes[0])));
        for (std::size_t j = 1; j < N; ++j)
            found = _mm_or_si128(found,
                                 _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(bytes[j]))));
        mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(found)))
                << (16 * k);
    }
    return mask;
}

// Calls f(from, to) for each run of set bits of mask, lowest first, with the
// bit positions offset by base.
template <typename F>
void forEachRun(std::uint64_t mask, const Byte* base, F&& f) {
    while (mask != 0) {
        const int first = __builtin_ctzll(mask);
        const std::uint64_t above = ~(mask >> first);
        const int length = above == 0 ? 64 - first : __builtin_ctzll(above);
        f(base + first, base + first + length);
        mask &= mask + (mask & (0 - mask));  // clears the lowest run
    }
}
#endif

// First position q in [p, end) where q[0] is one of the `firstCount` bytes
// at `first` and q[1] one of the `secondCount` at `second` (1 to 4 of
// each), or end. A q whose next byte is not before end counts as found.
inline const Byte* findPair(const Byte* p, const Byte* end, const Byte* first, int firstCount,
                            const Byte* second, int secondCount) {
    const auto in = [](Byte b, const Byte* set, int count) {
        for (int k = 0; k < count; ++k)
            if (set[k] == b) return true;
        return false;
    };
#if defined(__SSE2__)
    __m128i firsts[4];
    __m128i seconds[4];
    for (int k = 0; k < 4; ++k) {
        firsts[k] = _mm_set1_epi8(static_cast<char>(first[k < firstCount ? k : 0]));
        seconds[k] = _mm_set1_epi8(static_cast<char>(second[k < secondCount ? k : 0]));
    }
    while (end - p > 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        __m128i hitA = _mm_cmpeq_epi8(a, firsts[0]);
        __m128i hitB = _mm_cmpeq_epi8(b, seconds[0]);
        for (int k = 1; k < 4; ++k) {
            hitA = _mm_or_si128(hitA, _mm_cmpeq_epi8(a, firsts[k]));
            hitB = _mm_or_si128(hitB, _mm_cmpeq_epi8(b, seconds[k]));
        }
        const int mask = _mm_movemask_epi8(_mm_and_si128(hitA, hitB));
        if (mask) return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        if (in(*p, first, firstCount) && (p + 1 == end || in(p[1], second, secondCount))) return p;
    }
    return end;
}

inline const Byte* findLineEnd(const Byte* p, const Byte* end) {
    return findAny<2>(p, end, {'\r', '\n'});
}

// First byte in [p, end) that is in the set, or end.
inline const Byte* findIn(const Byte* p, const Byte* end, const ByteSet& set) {
    while (p < end && !set.contains(*p)) ++p;
    return p;
}

inline const Byte* bytes(const char* p) { return reinterpret_cast<const Byte*>(p); }

// Copies the bytes of src[0, count) whose bit is set in keep to dst without
// a branch per byte, and returns how many were copied. dst must have room
// for count bytes.
inline std::size_t compact(const Byte* src, char* dst, unsigned keep, std::size_t count) {
    std::size_t kept = 0;
    for (std::size_t j = 0; j < count; ++j) {
        dst[kept] = static_cast<char>(src[j]);
        kept += (keep >> j) & 1u;
    }
    return kept;
}

#if defined(__SSE2__)
// Compaction by byte shuffle, which needs SSSE3: a caller compiled for it
// checks hasShuffle() first. For each 8-bit keep mask, the positions of the
// kept bytes in order and how many there are.
struct CompactTable {
    std::uint8_t index[256][8];
    std::uint8_t count[256];
};

constexpr CompactTable makeCompactTable() {
    CompactTable table{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        std::uint8_t kept = 0;
        for (std::uint8_t j = 0; j < 8; ++j) {
            if (mask >> j & 1u) table.index[mask][kept++] = j;
        }
        table.count[mask] = kept;
    }
    return table;
}

inline constexpr CompactTable kCompactTable = makeCompactTable();

inline bool hasShuffle() {
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    return ssse3;
}

// Writes the bytes of `block` whose bit is set in the 16-bit `keep` to dst,
// in order, and returns how many; sixteen bytes at dst may be overwritten.
__attribute__((target("ssse3"))) inline std::size_t compactShuffle(__m128i block, unsigned keep,
                                                                   char* dst) {
    const unsigned low = keep & 0xFFu;
    const unsigned high = keep >> 8 & 0xFFu;
    std::uint64_t lowIndex;
    std::uint64_t highIndex;
    std::memcpy(&lowIndex, kCompactTable.index[low], 8);
    std::memcpy(&highIndex, kCompactTable.index[high], 8);
    // The high half's positions count from byte 8.
    const __m128i index = _mm_add_epi8(
        _mm_set_epi64x(static_cast<long long>(highIndex), static_cast<long long>(lowIndex)),
        _mm_set_epi64x(0x0808080808080808, 0));
    const __m128i packed = _mm_shuffle_epi8(block, index);
    const std::size_t lowCount = kCompactTable.count[low];
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), packed);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + lowCount),
                     _mm_unpackhi_epi64(packed, packed));
    return lowCount + kCompactTable.count[high];
}
#endif

}  // namespace sieveworks::scan
