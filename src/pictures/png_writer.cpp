// SPDX-License-Identifier: GPL-3.0-or-later
// The PNG encoder of the screen. A screen is mostly black, drawn in 16
// colours with thin lines and text: its rows are long runs of one colour,
// and much of a row is what the row above has at the same place. So the
// compressed stream holds only three kinds of pieces: a colour number as it
// is, a run of copies of the byte before (distance 1) and a stretch equal
// to the row above (distance one row). The Huffman codes are built for each
// block from what it holds. An enlarged picture is made row by row: a row
// that repeats the one before is written with the PNG filter "Up", which
// makes it all zeros, one run; its bytes are never made at all. Pictures
// of the paper (white, black dots, a grey line) are mostly white and have
// the same kinds of runs; they are grey pictures written row by row, a row
// equal to the one above as "Up".

#include "pictures/png_writer.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "system/files.h"
#include "screen/palette.h"

namespace png_writer {
namespace {

constexpr int kColourCount = 16;
constexpr int kMostScale = 16;
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

uint64_t LoadWord(const uint8_t* bytes) {
  uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Where two words first differ, in bytes; the words differ.
size_t FirstDifferentByte(uint64_t difference) {
  return static_cast<size_t>(std::countr_zero(difference)) / 8;
}

// ---- Checksums -------------------------------------------------------------

// CRC-32 of the PNG chunks, eight bytes a step.
struct CrcTables {
  uint32_t table[8][256]{};
  constexpr CrcTables() {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[0][n] = c;
    }
    for (uint32_t n = 0; n < 256; ++n) {
      for (int t = 1; t < 8; ++t) table[t][n] = (table[t - 1][n] >> 8) ^ table[0][table[t - 1][n] & 0xFF];
    }
  }
};
constexpr CrcTables kCrc;

uint32_t Crc32(const uint8_t* bytes, size_t count) {
  uint32_t c = 0xFFFFFFFFu;
  if constexpr (kLittleEndian) {
    for (; count >= 8; bytes += 8, count -= 8) {
      const uint64_t word = LoadWord(bytes) ^ c;
      const auto low = static_cast<uint32_t>(word);
      const auto high = static_cast<uint32_t>(word >> 32);
      c = kCrc.table[7][low & 0xFF] ^ kCrc.table[6][(low >> 8) & 0xFF] ^ kCrc.table[5][(low >> 16) & 0xFF] ^
          kCrc.table[4][low >> 24] ^ kCrc.table[3][high & 0xFF] ^ kCrc.table[2][(high >> 8) & 0xFF] ^
          kCrc.table[1][(high >> 16) & 0xFF] ^ kCrc.table[0][high >> 24];
    }
  }
  for (; count > 0; ++bytes, --count) c = kCrc.table[0][(c ^ *bytes) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Adler-32 of the zlib stream. `count` bytes of one value add count *
// value to a, and count * a plus value * count * (count + 1) / 2 to b; a
// row as it is goes sixteen bytes a step where the processor has vectors.
// The sums are reduced only when they grow large.
class Adler32 {
 public:
  void AddRun(uint8_t value, uint64_t count) {
    if (count >= kShortCount) {
      Reduce();
      const uint64_t n = count % kBase;
      const uint64_t triangle = count % 2 == 0 ? (count / 2) % kBase * ((count + 1) % kBase) % kBase
                                               : n * (((count + 1) / 2) % kBase) % kBase;
      b_ = (b_ + n * a_ + value * triangle) % kBase;
      a_ = (a_ + n * value) % kBase;
      return;
    }
    // a < 2^32 and count < 2^20: no sum here reaches 2^54.
    b_ += count * a_ + value * (count * (count + 1) / 2);
    a_ += count * value;
    if ((a_ >> 32 | b_ >> 44) != 0) Reduce();
  }

  void AddBytes(const uint8_t* bytes, size_t count) {
    Reduce();
    uint64_t a = a_;
    uint64_t b = b_;
#if defined(__SSE2__)
    // Each block of sixteen adds its sum to a, and to b sixteen times a as
    // it was before the block plus the bytes weighted 16, 15 ... 1.
    const __m128i zero = _mm_setzero_si128();
    const __m128i firstWeights = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i secondWeights = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    for (size_t blocks = count / 16; blocks > 0;) {
      // Few enough that no lane overflows.
      const size_t n = std::min<size_t>(blocks, 4096);
      __m128i sums = zero;
      __m128i sumsBefore = zero;
      __m128i weighted = zero;
      for (size_t k = 0; k < n; ++k, bytes += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        sumsBefore = _mm_add_epi64(sumsBefore, sums);
        sums = _mm_add_epi64(sums, _mm_sad_epu8(v, zero));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), firstWeights));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), secondWeights));
      }
      uint64_t lanes[2];
      _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), sums);
      const uint64_t sum = lanes[0] + lanes[1];
      _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), sumsBefore);
      const uint64_t before = lanes[0] + lanes[1];
      uint32_t weights[4];
      _mm_storeu_si128(reinterpret_cast<__m128i*>(weights), weighted);
      b = (b + 16 * n * a + 16 * before + weights[0] + weights[1] + weights[2] + weights[3]) % kBase;
      a = (a + sum) % kBase;
      blocks -= n;
    }
    count %= 16;
#endif
    for (; count > 0; --count, ++bytes) {
      a += *bytes;
      b += a;
    }
    a_ = a % kBase;
    b_ = b % kBase;
  }

  uint32_t Value() {
    Reduce();
    return static_cast<uint32_t>(b_ << 16 | a_);
  }

 private:
  static constexpr uint64_t kBase = 65521;
  static constexpr uint64_t kShortCount = uint64_t{1} << 20;

  void Reduce() {
    a_ %= kBase;
    b_ %= kBase;
  }

  uint64_t a_{1};
  uint64_t b_{0};
};

// ---- The file ----------------------------------------------------------------

// Bytes that grow without being cleared first.
class ByteBuffer {
 public:
  size_t size() const { return size_; }
  uint8_t* data() { return data_.get(); }
  uint8_t& operator[](size_t i) { return data_[i]; }

  // Room for `count` more bytes after the last; where they go.
  uint8_t* Room(size_t count) {
    if (size_ + count > capacity_) {
      const size_t capacity = std::max(capacity_ * 2, size_ + count);
      std::unique_ptr<uint8_t[]> larger(new uint8_t[capacity]);
      if (size_ > 0) std::memcpy(larger.get(), data_.get(), size_);
      data_ = std::move(larger);
      capacity_ = capacity;
    }
    return data_.get() + size_;
  }

  void Append(const void* bytes, size_t count) {
    std::memcpy(Room(count), bytes, count);
    size_ += count;
  }

  void Push(uint8_t byte) { Append(&byte, 1); }

  // The bytes end at `end`, within the room made.
  void EndAt(const uint8_t* end) { size_ = static_cast<size_t>(end - data_.get()); }

  void Clear() { size_ = 0; }

 private:
  std::unique_ptr<uint8_t[]> data_;
  size_t size_{0};
  size_t capacity_{0};
};

void PutBigEndian(ByteBuffer& bytes, uint32_t value) {
  const uint8_t four[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                           static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  bytes.Append(four, 4);
}

// The bytes of the file as they are made; whole chunks go to the file
// when enough of them have gathered, the rest at the end, so a screen is
// one write.
class PngFile {
 public:
  explicit PngFile(std::FILE* file) : file_(file) { bytes.Room(kFirstRoom); }

  ByteBuffer bytes;

  void BeginChunk(const char* type) {
    chunkStart_ = bytes.size();
    PutBigEndian(bytes, 0);
    bytes.Append(type, 4);
  }

  void EndChunk() {
    const size_t length = bytes.size() - chunkStart_ - 8;
    for (int k = 0; k < 4; ++k) bytes[chunkStart_ + k] = static_cast<uint8_t>(length >> (24 - 8 * k));
    PutBigEndian(bytes, Crc32(bytes.data() + chunkStart_ + 4, length + 4));
  }

  // Between two rows: sends the image data gathered so far as a chunk of
  // its own when it is large.
  bool CutImageData() {
    if (bytes.size() - chunkStart_ < kFlushBytes) return true;
    EndChunk();
    if (!Flush()) return false;
    BeginChunk("IDAT");
    return true;
  }

  bool Flush() {
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
    bytes.Clear();
    chunkStart_ = 0;
    return written;
  }

 private:
  static constexpr size_t kFlushBytes = 256 * 1024;
  // A screen's file, and the room a block of image data asks for before it
  // is written (3 bytes a piece at most): a screen is made without moving
  // its bytes to a larger room, yet in memory taken as it is written.
  static constexpr size_t kFirstRoom = 112 * 1024;
  std::FILE* file_;
  size_t chunkStart_{0};
};

// Bits of the deflate stream, least significant first, into the file's
// bytes. Room is made for a whole block before it is written, so that a
// bit goes out with no check of the buffer; between blocks the file's
// bytes end with the last whole byte written.
class BitWriter {
  static void StoreWord(uint8_t* at, uint32_t word) {
    if constexpr (kLittleEndian) {
      std::memcpy(at, &word, 4);
    } else {
      for (int k = 0; k < 4; ++k) at[k] = static_cast<uint8_t>(word >> (8 * k));
    }
  }

 public:
  explicit BitWriter(ByteBuffer& bytes) : bytes_(bytes) {}

  // Room for `count` more bytes, until EndRoom.
  void MakeRoom(size_t count) { end_ = bytes_.Room(count + 8); }

  void EndRoom() { bytes_.EndAt(end_); }

  // At most 32 bits.
  void Put(uint32_t bits, int count) {
    pending_ |= static_cast<uint64_t>(bits) << filled_;
    filled_ += count;
    if (filled_ >= 32) {
      StoreWord(end_, static_cast<uint32_t>(pending_));
      end_ += 4;
      pending_ >>= 32;
      filled_ -= 32;
    }
  }

  // The pieces, each as its entry of `codes`: the bits, their count in
  // the top byte (24 bits at most).
  void PutCodes(const uint16_t* pieces, size_t count, const uint32_t* codes) {
    uint64_t pending = pending_;
    int filled = filled_;
    uint8_t* end = end_;
    for (size_t t = 0; t < count; ++t) {
      const uint32_t code = codes[pieces[t]];
      pending |= static_cast<uint64_t>(code & 0xFFFFFF) << filled;
      filled += static_cast<int>(code >> 24);
      if (filled >= 32) {
        StoreWord(end, static_cast<uint32_t>(pending));
        end += 4;
        pending >>= 32;
        filled -= 32;
      }
    }
    pending_ = pending;
    filled_ = filled;
    end_ = end;
  }

  // After the last block: its last bits, the rest of their byte zero.
  void EndAtByte() {
    for (; filled_ > 0; filled_ -= std::min(filled_, 8)) {
      bytes_.Push(static_cast<uint8_t>(pending_));
      pending_ >>= 8;
    }
    filled_ = 0;
    pending_ = 0;
  }

 private:
  ByteBuffer& bytes_;
  uint8_t* end_{nullptr};
  uint64_t pending_{0};
  int filled_{0};
};

// ---- Huffman codes ----------------------------------------------------------

constexpr int kLiteralLengthSymbols = 286;
constexpr int kEndOfBlock = 256;
constexpr int kDistanceSymbols = 30;
constexpr int kCodeLengthSymbols = 19;
constexpr int kLongestCode = 15;
constexpr int kLongestCodeLengthCode = 7;

// Code lengths for the frequencies: a Huffman code, made no longer than
// `limit` where it would be (the longest codes are shortened, and as many
// short ones lengthened as the code then needs). Unused symbols get none.
void BuildLengths(const uint32_t* frequencies, int symbolCount, int limit, uint8_t* lengths) {
  struct Leaf {
    uint32_t frequency;
    int symbol;
  };
  Leaf leaves[kLiteralLengthSymbols];
  int count = 0;
  for (int s = 0; s < symbolCount; ++s) {
    lengths[s] = 0;
    if (frequencies[s] > 0) leaves[count++] = Leaf{frequencies[s], s};
  }
  if (count == 0) return;
  if (count == 1) {
    lengths[leaves[0].symbol] = 1;
    return;
  }
  std::sort(leaves, leaves + count, [](const Leaf& a, const Leaf& b) {
    return a.frequency != b.frequency ? a.frequency < b.frequency : a.symbol < b.symbol;
  });
  // The tree: leaves 0..count-1 in order, inner nodes after them in the
  // order they are made, which is also by weight; two queues suffice.
  uint64_t weight[2 * kLiteralLengthSymbols];
  int parent[2 * kLiteralLengthSymbols];
  for (int i = 0; i < count; ++i) weight[i] = leaves[i].frequency;
  int nextLeaf = 0;
  int nextInner = count;
  int made = count;
  auto takeLightest = [&] {
    if (nextLeaf < count && (nextInner >= made || weight[nextLeaf] <= weight[nextInner])) return nextLeaf++;
    return nextInner++;
  };
  while (made < 2 * count - 1) {
    const int a = takeLightest();
    const int b = takeLightest();
    weight[made] = weight[a] + weight[b];
    parent[a] = made;
    parent[b] = made;
    ++made;
  }
  int depth[2 * kLiteralLengthSymbols];
  const int root = made - 1;
  depth[root] = 0;
  for (int node = root - 1; node >= 0; --node) depth[node] = depth[parent[node]] + 1;

  int perLength[kLiteralLengthSymbols + 1] = {};
  for (int i = 0; i < count; ++i) ++perLength[std::min(depth[i], limit)];
  // Codes cut to the limit overfill it: lengthen others until they fit.
  uint32_t total = 0;
  for (int length = 1; length <= limit; ++length) total += static_cast<uint32_t>(perLength[length]) << (limit - length);
  while (total > (uint32_t{1} << limit)) {
    --perLength[limit];
    for (int length = limit - 1; length > 0; --length) {
      if (perLength[length] > 0) {
        --perLength[length];
        perLength[length + 1] += 2;
        break;
      }
    }
    --total;
  }
  // The most frequent symbols get the shortest codes.
  int leaf = count - 1;
  for (int length = 1; length <= limit; ++length) {
    for (int k = 0; k < perLength[length]; ++k) lengths[leaves[leaf--].symbol] = static_cast<uint8_t>(length);
  }
}

// Canonical codes for the lengths, bit-reversed as the stream sends them.
void BuildCodes(const uint8_t* lengths, int symbolCount, uint16_t* codes) {
  int perLength[kLongestCode + 1] = {};
  for (int s = 0; s < symbolCount; ++s) ++perLength[lengths[s]];
  perLength[0] = 0;
  uint32_t next[kLongestCode + 2] = {};
  uint32_t code = 0;
  for (int length = 1; length <= kLongestCode; ++length) {
    code = (code + static_cast<uint32_t>(perLength[length - 1])) << 1;
    next[length] = code;
  }
  for (int s = 0; s < symbolCount; ++s) {
    const int length = lengths[s];
    if (length == 0) continue;
    const uint32_t value = next[length]++;
    uint32_t reversed = 0;
    for (int bit = 0; bit < length; ++bit) reversed |= ((value >> bit) & 1u) << (length - 1 - bit);
    codes[s] = static_cast<uint16_t>(reversed);
  }
}

// ---- Deflate -----------------------------------------------------------------

constexpr uint32_t kShortestCopy = 3;
constexpr uint32_t kLongestCopy = 258;

struct LengthCode {
  uint16_t symbol;
  uint8_t extraBits;
  uint16_t extra;
};

struct LengthCodes {
  LengthCode of[kLongestCopy + 1]{};
  constexpr LengthCodes() {
    constexpr int kBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                               31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    constexpr int kExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    for (int code = 0; code < 29; ++code) {
      const int end = code == 28 ? 259 : kBase[code + 1];
      for (int length = kBase[code]; length < end; ++length) {
        of[length] = LengthCode{static_cast<uint16_t>(257 + code), static_cast<uint8_t>(kExtra[code]),
                                static_cast<uint16_t>(length - kBase[code])};
      }
    }
  }
};
constexpr LengthCodes kLengthCodes;

// Where the run of the byte at `bytes[i]` ends, at `count` at the latest.
size_t RunEnd(const uint8_t* bytes, size_t i, size_t count) {
  const uint8_t value = bytes[i];
  ++i;
  if constexpr (kLittleEndian) {
    const uint64_t pattern = 0x0101010101010101ull * value;
    for (; i + 8 <= count; i += 8) {
      const uint64_t difference = LoadWord(bytes + i) ^ pattern;
      if (difference != 0) return i + FirstDifferentByte(difference);
    }
  }
  while (i < count && bytes[i] == value) ++i;
  return i;
}

// The zlib stream of the picture's bytes, given as runs of one value. A run
// is its first byte as it is and copies of the byte before (distance 1);
// runs of one value that follow each other are one run. The pieces are
// gathered per block and a full block is written with codes made for what
// it holds.
class RunDeflater {
 public:
  explicit RunDeflater(PngFile& file) : bits_(file.bytes) {
    const uint8_t header[2] = {0x78, 0x01};  // deflate, 32 KiB window, fastest
    file.bytes.Append(header, 2);
  }

  // `count` bytes of `value`, count > 0.
  void Bytes(uint8_t value, uint64_t count) {
    adler_.AddRun(value, count);
    Run(value, count);
  }

  // A row of the picture: the bytes of a source row, each `scale` times.
  void Row(const uint8_t* bytes, size_t count, uint64_t scale) {
    if (scale > 1 || count + 3 > kBlockTokens / 2) {
      for (size_t i = 0; i < count;) {
        const size_t end = RunEnd(bytes, i, count);
        Bytes(bytes[i], (end - i) * scale);
        i = end;
      }
      return;
    }
    adler_.AddBytes(bytes, count);
    // The first run may go on from the row before, the last one into the
    // next row; those between go straight into the block, which is given
    // room for a piece per byte.
    size_t start = RunEnd(bytes, 0, count);
    Run(bytes[0], start);
    if (start == count) return;
    FlushRun();
    if (tokenCount_ + count + 3 > kBlockTokens) WriteBlock(false);
    uint16_t* pieces = tokens_.get() + tokenCount_;
    uint8_t seen = 0;
    // Where a byte differs from the one before it a run starts.
    size_t i = start + 1;
#if defined(__SSE2__)
    for (; i + 16 <= count; i += 16) {
      const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
      const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i - 1));
      for (auto starts = static_cast<uint32_t>(~_mm_movemask_epi8(_mm_cmpeq_epi8(here, before)) & 0xFFFF);
           starts != 0; starts &= starts - 1) {
        const size_t next = i + static_cast<size_t>(std::countr_zero(starts));
        seen |= bytes[start];
        pieces = PutRun(pieces, bytes[start], next - start);
        start = next;
      }
    }
#endif
    for (; i < count; ++i) {
      if (bytes[i] == bytes[i - 1]) continue;
      seen |= bytes[start];
      pieces = PutRun(pieces, bytes[start], i - start);
      start = i;
    }
    tokenCount_ = static_cast<size_t>(pieces - tokens_.get());
    seen_ |= seen;
    Run(bytes[start], count - start);
  }

  // Whether every byte given was below `limit`.
  bool AllBelow(uint8_t limit) const { return seen_ < limit; }

  // Ends the stream with its checksum.
  void Finish(ByteBuffer& bytes) {
    FlushRun();
    WriteBlock(true);
    bits_.EndAtByte();
    PutBigEndian(bytes, adler_.Value());
  }

 private:
  static constexpr size_t kBlockTokens = size_t{1} << 15;
  // Pieces: a byte as it is (its value), or a copy of the byte before
  // (kCopy + its length).
  static constexpr uint16_t kCopy = 256;
  static constexpr int kPieceKinds = kCopy + kLongestCopy + 1;

  // A run of `count` bytes (at most 259, or as many pieces as bytes fit)
  // as pieces: the first byte as it is and a copy, or bytes alone when
  // too short for a copy.
  static uint16_t* PutRun(uint16_t* pieces, uint8_t value, uint64_t count) {
    if (count <= kShortestCopy) {
      pieces[0] = value;
      pieces[1] = value;
      pieces[2] = value;
      return pieces + count;
    }
    if (count <= kLongestCopy + 1) {
      pieces[0] = value;
      pieces[1] = static_cast<uint16_t>(kCopy + count - 1);
      return pieces + 2;
    }
    *pieces++ = value;
    for (uint64_t rest = count - 1; rest > 0;) {
      uint64_t piece = std::min<uint64_t>(rest, kLongestCopy);
      if (rest - piece > 0 && rest - piece < kShortestCopy) piece = rest - kShortestCopy;
      *pieces++ = static_cast<uint16_t>(kCopy + piece);
      rest -= piece;
    }
    return pieces;
  }

  // `count` more bytes of `value`: the run goes on, or a new one starts.
  void Run(uint8_t value, uint64_t count) {
    seen_ |= value;
    if (value == pendingValue_ && pendingCount_ > 0) {
      pendingCount_ += count;
      return;
    }
    FlushRun();
    pendingValue_ = value;
    pendingCount_ = count;
  }

  // The pending run into the block, in parts where it is long.
  void FlushRun() {
    uint64_t count = pendingCount_;
    pendingCount_ = 0;
    while (count > 0) {
      // A part ends with a whole copy: the rest starts with a byte as it
      // is, which is the same byte.
      constexpr uint64_t kPart = 64 * (kLongestCopy + 1);
      const uint64_t part = count <= kPart + kShortestCopy + 1 ? count : kPart;
      if (tokenCount_ + part / kLongestCopy + 4 > kBlockTokens) WriteBlock(false);
      tokenCount_ = static_cast<size_t>(PutRun(tokens_.get() + tokenCount_, pendingValue_, part) - tokens_.get());
      count -= part;
    }
  }

  void WriteBlock(bool last) {
    uint32_t pieceCounts[kPieceKinds] = {};
    const uint16_t* const pieces = tokens_.get();
    for (size_t t = 0; t < tokenCount_; ++t) ++pieceCounts[pieces[t]];
    uint32_t literalCounts[kLiteralLengthSymbols] = {};
    std::copy(pieceCounts, pieceCounts + kCopy, literalCounts);
    for (uint32_t length = kShortestCopy; length <= kLongestCopy; ++length) {
      literalCounts[kLengthCodes.of[length].symbol] += pieceCounts[kCopy + length];
    }
    literalCounts[kEndOfBlock] = 1;
    uint8_t literalLengths[kLiteralLengthSymbols];
    BuildLengths(literalCounts, kLiteralLengthSymbols, kLongestCode, literalLengths);
    // A code needs two symbols at least: the end of the block alone gets
    // a second.
    if (std::count_if(literalLengths, literalLengths + kLiteralLengthSymbols, [](uint8_t l) { return l > 0; }) < 2) {
      literalLengths[0] = 1;
      literalLengths[kEndOfBlock] = 1;
    }
    // Distance 1 and one more, so that the distance code is complete.
    uint8_t distanceLengths[kDistanceSymbols] = {1, 1};
    uint16_t literalCodes[kLiteralLengthSymbols] = {};
    uint16_t distanceCodes[kDistanceSymbols] = {};
    BuildCodes(literalLengths, kLiteralLengthSymbols, literalCodes);
    BuildCodes(distanceLengths, kDistanceSymbols, distanceCodes);

    // Every kind of piece as its bits, their count in the top byte: a copy
    // is its length's code, the length's extra bits and the code of
    // distance 1, 21 bits at most.
    uint32_t pieceCodes[kPieceKinds] = {};
    for (int value = 0; value < kCopy; ++value) {
      pieceCodes[value] = literalCodes[value] | static_cast<uint32_t>(literalLengths[value]) << 24;
    }
    for (uint32_t length = kShortestCopy; length <= kLongestCopy; ++length) {
      const LengthCode& code = kLengthCodes.of[length];
      const int codeLength = literalLengths[code.symbol];
      pieceCodes[kCopy + length] =
          (literalCodes[code.symbol] | static_cast<uint32_t>(code.extra) << codeLength |
           static_cast<uint32_t>(distanceCodes[0]) << (codeLength + code.extraBits)) |
          static_cast<uint32_t>(codeLength + code.extraBits + distanceLengths[0]) << 24;
    }

    // A piece takes at most 21 bits, the codes' lengths at most 300 bytes.
    bits_.MakeRoom(tokenCount_ * 3 + 512);
    bits_.Put(last ? 1 : 0, 1);
    bits_.Put(2, 2);  // dynamic Huffman codes
    WriteCodeLengths(literalLengths, distanceLengths);
    bits_.PutCodes(pieces, tokenCount_, pieceCodes);
    bits_.Put(literalCodes[kEndOfBlock], literalLengths[kEndOfBlock]);
    bits_.EndRoom();
    tokenCount_ = 0;
  }

  // The block's two codes, as lengths run-length coded with a code of
  // their own.
  void WriteCodeLengths(const uint8_t* literalLengths, const uint8_t* distanceLengths) {
    int literalCount = kLiteralLengthSymbols;
    while (literalCount > 257 && literalLengths[literalCount - 1] == 0) --literalCount;
    int distanceCount = kDistanceSymbols;
    while (distanceCount > 1 && distanceLengths[distanceCount - 1] == 0) --distanceCount;
    uint8_t all[kLiteralLengthSymbols + kDistanceSymbols];
    std::copy(literalLengths, literalLengths + literalCount, all);
    std::copy(distanceLengths, distanceLengths + distanceCount, all + literalCount);
    const int total = literalCount + distanceCount;

    // Symbols 0..15 a length, 16 the length before 3..6 times, 17 zero
    // 3..10 times, 18 zero 11..138 times.
    struct Piece {
      uint8_t symbol;
      uint8_t extra;
    };
    Piece pieces[kLiteralLengthSymbols + kDistanceSymbols];
    int pieceCount = 0;
    uint32_t counts[kCodeLengthSymbols] = {};
    auto add = [&](int symbol, int extra) {
      pieces[pieceCount++] = Piece{static_cast<uint8_t>(symbol), static_cast<uint8_t>(extra)};
      ++counts[symbol];
    };
    for (int i = 0; i < total;) {
      const uint8_t length = all[i];
      int run = 1;
      while (i + run < total && all[i + run] == length) ++run;
      i += run;
      if (length == 0) {
        while (run >= 11) {
          const int piece = std::min(run, 138);
          add(18, piece - 11);
          run -= piece;
        }
        if (run >= 3) {
          add(17, run - 3);
          run = 0;
        }
      } else {
        add(length, 0);
        --run;
        while (run >= 3) {
          const int piece = std::min(run, 6);
          add(16, piece - 3);
          run -= piece;
        }
      }
      for (; run > 0; --run) add(length, 0);
    }
    uint8_t lengths[kCodeLengthSymbols];
    BuildLengths(counts, kCodeLengthSymbols, kLongestCodeLengthCode, lengths);
    if (std::count_if(lengths, lengths + kCodeLengthSymbols, [](uint8_t l) { return l > 0; }) < 2) {
      // One symbol alone: a second one makes the code complete.
      lengths[pieces[0].symbol == 0 ? 1 : 0] = 1;
      lengths[pieces[0].symbol] = 1;
    }
    uint16_t codes[kCodeLengthSymbols] = {};
    BuildCodes(lengths, kCodeLengthSymbols, codes);
    constexpr uint8_t kOrder[kCodeLengthSymbols] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    int sent = kCodeLengthSymbols;
    while (sent > 4 && lengths[kOrder[sent - 1]] == 0) --sent;

    bits_.Put(static_cast<uint32_t>(literalCount - 257), 5);
    bits_.Put(static_cast<uint32_t>(distanceCount - 1), 5);
    bits_.Put(static_cast<uint32_t>(sent - 4), 4);
    for (int k = 0; k < sent; ++k) bits_.Put(lengths[kOrder[k]], 3);
    constexpr int kExtraBits[kCodeLengthSymbols] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 7};
    for (int p = 0; p < pieceCount; ++p) {
      const Piece& piece = pieces[p];
      bits_.Put(codes[piece.symbol], lengths[piece.symbol]);
      if (kExtraBits[piece.symbol] > 0) bits_.Put(piece.extra, kExtraBits[piece.symbol]);
    }
  }

  BitWriter bits_;
  Adler32 adler_;
  std::unique_ptr<uint16_t[]> tokens_{new uint16_t[kBlockTokens]};
  size_t tokenCount_{0};
  uint8_t pendingValue_{0};
  uint64_t pendingCount_{0};  // 0: no run pending
  uint8_t seen_{0};           // every byte value given, or-ed
};

// ---- The picture -------------------------------------------------------------

constexpr uint8_t kFilterNone = 0;
constexpr uint8_t kFilterUp = 2;

enum class Encoded { Written, NotWritten, OutsidePalette };

constexpr uint8_t kGrey = 0;
constexpr uint8_t kIndexed = 3;

// The signature, the header, the palette of an indexed picture and, when
// `dotsPerMetre` is known (not 0), the picture's density.
void WriteHead(PngFile& png, uint64_t width, uint64_t height, uint8_t colourType, const uint32_t* palette,
               int colourCount, uint32_t dotsPerMetre) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  png.bytes.Append(kSignature, 8);
  png.BeginChunk("IHDR");
  PutBigEndian(png.bytes, static_cast<uint32_t>(width));
  PutBigEndian(png.bytes, static_cast<uint32_t>(height));
  // 8 bits per pixel, deflate, adaptive filters, not interlaced.
  const uint8_t kind[5] = {8, colourType, 0, 0, 0};
  png.bytes.Append(kind, 5);
  png.EndChunk();
  if (colourType == kIndexed) {
    png.BeginChunk("PLTE");
    for (int c = 0; c < colourCount; ++c) {
      const uint32_t colour = palette[c];
      const uint8_t rgb[3] = {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                              static_cast<uint8_t>(colour)};
      png.bytes.Append(rgb, 3);
    }
    png.EndChunk();
  }
  if (dotsPerMetre != 0) {
    png.BeginChunk("pHYs");
    PutBigEndian(png.bytes, dotsPerMetre);
    PutBigEndian(png.bytes, dotsPerMetre);
    png.bytes.Push(1);  // the unit is the metre
    png.EndChunk();
  }
}

// The pixels are checked on the way: a colour number outside the palette
// makes a file that is thrown away.
Encoded Encode(std::FILE* file, const uint8_t* pixels, int width, int height, int scale) {
  const auto sourceWidth = static_cast<size_t>(width);
  const uint64_t pictureWidth = sourceWidth * static_cast<uint64_t>(scale);
  const uint64_t pictureHeight = static_cast<uint64_t>(height) * static_cast<uint64_t>(scale);
  PngFile png(file);
  WriteHead(png, pictureWidth, pictureHeight, kIndexed, palette::kColours, kColourCount, 0);

  png.BeginChunk("IDAT");
  RunDeflater deflater(png);
  for (uint64_t r = 0; r < pictureHeight; ++r) {
    const uint64_t y = r / static_cast<uint64_t>(scale);
    const uint8_t* source = pixels + y * sourceWidth;
    // A row of an enlarged pixel that repeats the one above it is "Up":
    // all zeros. Any other row is as it is.
    const bool repeat = scale > 1 && r > 0 &&
                        (r % static_cast<uint64_t>(scale) != 0 || std::memcmp(source, source - sourceWidth, sourceWidth) == 0);
    if (repeat) {
      deflater.Bytes(kFilterUp, 1);
      deflater.Bytes(0, pictureWidth);
    } else {
      deflater.Bytes(kFilterNone, 1);
      deflater.Row(source, sourceWidth, static_cast<uint64_t>(scale));
    }
    if (!png.CutImageData()) return Encoded::NotWritten;
  }
  deflater.Finish(png.bytes);
  if (!deflater.AllBelow(kColourCount)) return Encoded::OutsidePalette;
  png.EndChunk();
  png.BeginChunk("IEND");
  png.EndChunk();
  return png.Flush() ? Encoded::Written : Encoded::NotWritten;
}

}  // namespace

// The file's bytes so far, and the row before to tell a repeated one.
struct GreyRows::Picture {
  explicit Picture(std::FILE* file) : png(file) {}
  PngFile png;
  std::optional<RunDeflater> deflater;
  std::unique_ptr<uint8_t[]> before;
  size_t width{0};
  int64_t height{0};
  int64_t rows{0};
};

GreyRows::GreyRows() = default;
GreyRows::~GreyRows() = default;

bool GreyRows::Begin(std::FILE* file, int width, int64_t height, double dotsPerInch, std::string& error) {
  picture_.reset();
  if (width <= 0 || height <= 0 || width > kMostPixelsPerSide || height > kMostPixelsPerSide) {
    error = "no picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels can be written";
    return false;
  }
  picture_ = std::make_unique<Picture>(file);
  Picture& picture = *picture_;
  picture.width = static_cast<size_t>(width);
  picture.height = height;
  picture.before.reset(new uint8_t[picture.width]);
  const auto dotsPerMetre = dotsPerInch > 0 ? static_cast<uint32_t>(dotsPerInch / 0.0254 + 0.5) : 0;
  WriteHead(picture.png, picture.width, static_cast<uint64_t>(height), kGrey, nullptr, 0, dotsPerMetre);
  picture.png.BeginChunk("IDAT");
  picture.deflater.emplace(picture.png);
  return true;
}

bool GreyRows::Row(const uint8_t* grey, std::string& error) {
  if (!picture_ || picture_->rows == picture_->height) {
    error = "a row beyond the picture";
    return false;
  }
  Picture& picture = *picture_;
  // A row equal to the one above is "Up": all zeros, one run.
  if (picture.rows > 0 && std::memcmp(grey, picture.before.get(), picture.width) == 0) {
    picture.deflater->Bytes(kFilterUp, 1);
    picture.deflater->Bytes(0, picture.width);
  } else {
    picture.deflater->Bytes(kFilterNone, 1);
    picture.deflater->Row(grey, picture.width, 1);
    std::memcpy(picture.before.get(), grey, picture.width);
  }
  ++picture.rows;
  errno = 0;
  if (!picture.png.CutImageData()) return WriteFailed(error);
  return true;
}

bool GreyRows::End(std::string& error) {
  if (!picture_ || picture_->rows != picture_->height) {
    error = "the picture lacks rows";
    return false;
  }
  Picture& picture = *picture_;
  picture.deflater->Finish(picture.png.bytes);
  picture.png.EndChunk();
  picture.png.BeginChunk("IEND");
  picture.png.EndChunk();
  errno = 0;
  const bool written = picture.png.Flush();
  if (!written) return WriteFailed(error);
  picture_.reset();
  return true;
}

bool GreyRows::WriteFailed(std::string& error) {
  error = std::strerror(errno != 0 ? errno : EIO);
  picture_.reset();
  return false;
}

bool WriteIndexed(const std::string& path, const uint8_t* pixels, int width, int height, std::string& error,
                  int scale) {
  if (!pixels || width <= 0 || height <= 0 || scale < 1 || scale > kMostScale) {
    error = "cannot write " + path + ": no image to write";
    return false;
  }
  if (static_cast<int64_t>(width) * scale > kMostPixelsPerSide || static_cast<int64_t>(height) * scale > kMostPixelsPerSide) {
    error = "cannot write " + path + ": more than " + std::to_string(kMostPixelsPerSide) + " pixels on a side";
    return false;
  }
  // Written under a temporary name and renamed: a run that ends half-way
  // leaves the earlier picture, never a cut one.
  files::Replacement replacement;
  std::string reason;
  if (!files::BeginReplacement(path, replacement, reason)) {
    error = "cannot write " + path + ": " + reason;
    return false;
  }
  // The encoder gathers the bytes itself: each of its writes is one write
  // to the file.
  std::setvbuf(replacement.file, nullptr, _IONBF, 0);
  errno = 0;
  const Encoded encoded = Encode(replacement.file, pixels, width, height, scale);
  const std::string writeError = std::strerror(errno != 0 ? errno : EIO);
  // Closing flushes the last of the data, so its failure is a write failure.
  const bool closed = files::EndReplacement(replacement, encoded == Encoded::Written, reason);
  if (encoded == Encoded::OutsidePalette) {
    size_t first = 0;
    while (pixels[first] < kColourCount) ++first;
    error = "cannot write " + path + ": colour number " + std::to_string(pixels[first]) + " is outside the palette";
    return false;
  }
  if (encoded != Encoded::Written || !closed) {
    error = "cannot write " + path + ": " + (encoded != Encoded::Written ? writeError : reason);
    return false;
  }
  return true;
}

}  // namespace png_writer
