#include "browse/UnixCrypt.h"

#include <QTextStream>

#include <array>
#include <cstdint>
#include <utility>

namespace {

const char kAlphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The published DES tables; bit 1 is the most significant bit of the input.
const int kInitialPermutation[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4, 62, 54, 46, 38, 30, 22, 14, 6,
    64, 56, 48, 40, 32, 24, 16, 8, 57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
const int kFinalPermutation[64] = {
    40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31, 38, 6, 46, 14, 54, 22, 62, 30,
    37, 5, 45, 13, 53, 21, 61, 29, 36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
    34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};
const int kExpansion[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                            12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                            22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
const int kPermutation[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                              2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
const int kKeyPermutation1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                                  10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                                  63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                                  14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
const int kKeyPermutation2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                                  26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                                  51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
const int kKeyRotations[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
const int kSBoxes[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,  0, 15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5,  3,  8,  4,  1,  14, 8,  13, 6, 2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2,  4,  9,  1,  7,  5,  11, 3,  14, 10, 0, 6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4, 9,  7,  2,  13, 12, 0,  5,  10, 3,  13, 4,  7, 15, 2,
     8,  14, 12, 0,  1,  10, 6,  9, 11, 5,  0,  14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,
     9,  3,  2,  15, 13, 8,  10, 1, 3,  15, 4,  2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6,  3,  15, 5, 1,  13, 12, 7,  11, 4,  2,  8, 13, 7,  0, 9,  3,  4,
     6,  10, 2,  8,  5,  14, 12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0, 11, 1,  2,  12,
     5,  10, 14, 7,  1,  10, 13, 0, 6,  9,  8,  7,  4,  15, 14, 3,  11, 5, 2,  12},
    {7,  13, 14, 3, 0, 6,  9,  10, 1, 2,  8,  5,  11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
     0,  3,  4,  7, 2, 12, 1,  10, 14, 9, 10, 6,  9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
     5,  2,  8,  4, 3, 15, 0,  6,  10, 1,  13, 8,  9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0, 14, 9,  14, 11, 2,  12, 4, 7,
     13, 1,  5,  0,  15, 10, 3,  9,  8,  6,  4,  2,  1,  11, 10, 13, 7, 8,  15, 9,  12, 5,
     6,  3,  0,  14, 11, 8,  12, 7,  1,  14, 2,  13, 6, 15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9, 2,  6,  8,  0,  13, 3,  4, 14, 7,  5,  11, 10, 15, 4,  2,  7,  12,
     9,  5,  6,  1,  13, 14, 0,  11, 3,  8,  9,  14, 15, 5, 2,  8,  12, 3,  7,  0,  4,  10,
     1,  13, 11, 6,  4,  3,  2,  12, 9, 5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0,  8, 13, 3,  12, 9,  7,  5, 10, 6,  1,  13, 0, 11, 7, 4,  9,
     1,  10, 14, 3,  5,  12, 2, 15, 8,  6,  1,  4,  11, 13, 12, 3, 7,  14, 10, 15, 6, 8,
     0,  5,  9,  2,  6,  11, 13, 8, 1,  4,  10, 7,  9,  5,  0, 15, 14, 2,  3,  12},
    {13, 2,  8,  4, 6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,  1,  15, 13, 8,  10, 3,
     7,  4,  12, 5, 6,  11, 0,  14, 9,  2,  7,  11, 4,  1,  9,  12, 14, 2,  0,  6,  10, 13,
     15, 3,  5,  8, 2,  1,  14, 7,  4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11}};

// A bit permutation as lookup tables: the output is the OR of one word per
// 4-bit group of the input.
struct GroupPermutation
{
    std::array<std::array<uint64_t, 16>, 16> words{};
    int inputBits = 0;

    GroupPermutation() = default;
    GroupPermutation(const int *table, int outputBits, int inBits) : inputBits(inBits)
    {
        for (int out = 0; out < outputBits; ++out) {
            const int in = table[out] - 1;
            const int group = in / 4;
            const int bitInNibble = 3 - in % 4;
            for (int v = 0; v < 16; ++v)
                if (v & (1 << bitInNibble))
                    words[group][v] |= uint64_t(1) << (outputBits - 1 - out);
        }
    }

    uint64_t apply(uint64_t x) const
    {
        uint64_t out = 0;
        for (int g = 0; g < inputBits / 4; ++g)
            out |= words[g][(x >> (inputBits - 4 - 4 * g)) & 15];
        return out;
    }
};

struct DesTables
{
    GroupPermutation initial;
    GroupPermutation final;
    GroupPermutation expansion;
    GroupPermutation keyChoice1;
    GroupPermutation keyChoice2;
    // Each S-box merged with the P permutation, indexed by its 6 input bits.
    std::array<std::array<uint32_t, 64>, 8> substitution{};
    // Character code to alphabet value; codes outside the alphabet give 0.
    std::array<int, 128> alphabetValue{};

    DesTables()
        : initial(kInitialPermutation, 64, 64), final(kFinalPermutation, 64, 64), expansion(kExpansion, 48, 32),
          keyChoice1(kKeyPermutation1, 56, 64), keyChoice2(kKeyPermutation2, 48, 56)
    {
        const GroupPermutation p(kPermutation, 32, 32);
        for (int box = 0; box < 8; ++box) {
            for (int six = 0; six < 64; ++six) {
                const int row = ((six >> 4) & 2) | (six & 1);
                const int column = (six >> 1) & 15;
                const uint64_t s = uint64_t(kSBoxes[box][row * 16 + column]) << (28 - 4 * box);
                substitution[box][six] = uint32_t(p.apply(s));
            }
        }
        for (int i = 0; i < 64; ++i)
            alphabetValue[uint8_t(kAlphabet[i])] = i;
    }
};

const DesTables &tables()
{
    static const DesTables built; // thread-safe one-time initialisation
    return built;
}

uint32_t rotate28(uint32_t half, int by)
{
    return ((half << by) | (half >> (28 - by))) & 0x0FFFFFFF;
}

} // namespace

const char *UnixCrypt::alphabet()
{
    return kAlphabet;
}

QString UnixCrypt::crypt(const QString &password, const QString &salt)
{
    if (password.isNull() || salt.isNull())
        return QStringLiteral("*");
    const DesTables &t = tables();

    // Doubled codes above 8 bits spill into the previous byte, as the
    // classic key packing does; the key schedule drops each byte's low bit.
    uint64_t key = 0;
    for (int i = 0; i < 8; ++i) {
        key <<= 8;
        if (i < password.size())
            key |= uint64_t(password.at(i).unicode()) * 2;
    }

    unsigned char result[13];
    uint32_t saltBits = 0;
    for (int i = 1; i >= 0; --i) {
        const char16_t c = i < salt.size() ? salt.at(i).unicode() : u'.';
        result[i] = static_cast<unsigned char>(c & 0xFF);
        // Codes beyond the lookup table count as outside the alphabet.
        const int value = c < 128 ? t.alphabetValue[c] : 0;
        saltBits = (saltBits << 6) | uint32_t(value);
    }

    // The salt swaps expansion outputs k and k + 24 for each of its set bits k
    // (k = 0 is the most significant of the 48).
    uint64_t swapMask = 0;
    for (int k = 0; k < 12; ++k)
        if (saltBits & (1u << k))
            swapMask |= uint64_t(1) << (23 - k);

    uint64_t schedule[16];
    const uint64_t cd = t.keyChoice1.apply(key);
    uint32_t c = uint32_t(cd >> 28) & 0x0FFFFFFF;
    uint32_t d = uint32_t(cd) & 0x0FFFFFFF;
    for (int round = 0; round < 16; ++round) {
        c = rotate28(c, kKeyRotations[round]);
        d = rotate28(d, kKeyRotations[round]);
        schedule[round] = t.keyChoice2.apply((uint64_t(c) << 28) | d);
    }

    // The initial permutation of a zero block is zero, and each encryption's
    // final permutation undoes the next one's initial permutation, so only
    // the last final permutation is applied.
    uint32_t left = 0;
    uint32_t right = 0;
    for (int pass = 0; pass < 25; ++pass) {
        for (int round = 0; round < 16; ++round) {
            uint64_t e = t.expansion.apply(right);
            const uint64_t swapped = ((e >> 24) ^ e) & swapMask;
            e ^= swapped | (swapped << 24);
            e ^= schedule[round];
            uint32_t f = 0;
            for (int box = 0; box < 8; ++box)
                f |= t.substitution[box][(e >> (42 - 6 * box)) & 63];
            const uint32_t next = left ^ f;
            left = right;
            right = next;
        }
        std::swap(left, right);
    }
    uint64_t block = t.final.apply((uint64_t(left) << 32) | right);

    result[12] = uint8_t(kAlphabet[(block << 2) & 63]);
    block >>= 4;
    for (int i = 11; i >= 2; --i) {
        result[i] = uint8_t(kAlphabet[block & 63]);
        block >>= 6;
    }

    QString text;
    text.reserve(13);
    for (unsigned char b : result)
        text.append(QChar(char16_t(b)));
    return text;
}

int UnixCrypt::runFromCommandLine(const QStringList &arguments, QTextStream &err)
{
    if (arguments.size() != 2)
        return 1;
    err << "Crypt=" << crypt(arguments.at(0), arguments.at(1)) << Qt::endl;
    return 0;
}
