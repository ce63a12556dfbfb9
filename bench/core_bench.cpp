/*
 * Times the conversions between field texts, values and ROM bytes in memory, without touching a
 * file. The revision, decode and encode benchmarks build their buffers before the timed loop, so
 * only the conversions count. Results go through DoNotOptimize, which keeps the compiler from
 * dropping calls whose results nobody reads.
 */
#include "core/rom/encoding.h"
#include "core/rom/field_store.h"
#include "core/rom/field_value.h"
#include "core/rom/little_endian.h"
#include "core/rom/rom_revision.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace vexilon;

// One text of each kind a field can hold: decimal, hex, binary, padded, wrapping and junk.
constexpr std::array<std::string_view, 8> kTexts{
    "42", "  $1F", "%10110", "\t-13x", "4294967295", "99999999999", "", "abc",
};

void BM_ParseFieldValue(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string_view text : kTexts) {
            benchmark::DoNotOptimize(parseFieldValue(text));
        }
    }
    // One iteration parses all eight texts, so the item rate is per text, not per pass.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kTexts.size()));
}
BENCHMARK(BM_ParseFieldValue);

void BM_FormatFieldValue(benchmark::State& state) {
    std::int32_t value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatFieldValue(value));
        // 97 shares no factor with 25600, so the values run through all of 0 to 25599 before one
        // repeats, mixing short and long numbers.
        value = (value + 97) % 25600;
    }
}
BENCHMARK(BM_FormatFieldValue);

// Argument: 0 revision A, 1 revision B, 2 neither signature.
void BM_DetectRevision(benchmark::State& state) {
    std::vector<std::uint8_t> bytes(revisionExtent(RomRevision::RevisionB), 0);
    // Argument 2 skips this block and leaves the buffer as filled, as kRevisionSignatures is
    // indexed only with 0 or 1.
    if (state.range(0) < 2) {
        const RevisionSignature& signature =
            kRevisionSignatures[static_cast<std::size_t>(state.range(0))];
        const auto word = littleEndian32(signature.word);
        std::copy(word.begin(), word.end(),
                  bytes.begin() + static_cast<std::ptrdiff_t>(signature.offset));
    }
    const RomImage image(bytes);
    for (auto _ : state) {
        benchmark::DoNotOptimize(detectRevision(image));
    }
}
BENCHMARK(BM_DetectRevision)->Arg(0)->Arg(1)->Arg(2);

constexpr std::array<Encoding, 6> kEncodings{
    Encoding::PlainByte, Encoding::PackedBcd,          Encoding::PackedBcd100,
    Encoding::DigitPair, Encoding::DigitPairTensFirst, Encoding::DigitTriple,
};

// Argument: the index into kEncodings. Decodes a run of values over every byte pattern.
void BM_DecodeValue(benchmark::State& state) {
    const Encoding encoding = kEncodings[static_cast<std::size_t>(state.range(0))];
    std::vector<std::uint8_t> bytes(3 * 256);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // 7 is odd, so each block of 256 bytes holds every byte value once: 0, 7, 14 and so on,
        // wrapping from 252 to 3.
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    }
    const RomImage image(bytes);
    const std::size_t step = byteCount(encoding);
    // The division rounds down, so the last decode ends inside the image: 768 bytes give 256
    // values at three bytes each.
    const std::size_t count = bytes.size() / step;
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i) {
            benchmark::DoNotOptimize(decodeValue(encoding, image, i * step));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
// DenseRange includes both ends, so 0 to 5 must match the six entries of kEncodings.
BENCHMARK(BM_DecodeValue)->DenseRange(0, 5);

// Argument: the index into kEncodings. Encodes a run of 64 fields one after another; the first
// pass bounds the texts beyond the encoding's limits, later passes find them inside.
void BM_EncodeValue(benchmark::State& state) {
    const Encoding encoding = kEncodings[static_cast<std::size_t>(state.range(0))];
    constexpr FieldId kFirst = kFirstFieldId;
    constexpr int kRun = 64;
    FieldStore store;
    for (int i = 0; i < kRun; ++i) {
        // The texts run from "-200" through "323" to "32749", so they include a negative number
        // and large ones.
        store.setText(kFirst + i, std::to_string(i * 523 - 200));
    }
    MemoryByteWriter writer(std::vector<std::uint8_t>(kRun * byteCount(encoding), 0));
    for (auto _ : state) {
        // The buffer has room for exactly one run of 64 fields, so each pass starts again at its
        // beginning.
        writer.setPosition(0);
        for (int i = 0; i < kRun; ++i) {
            benchmark::DoNotOptimize(encodeValue(encoding, store, kFirst + i, writer));
        }
    }
    state.SetItemsProcessed(state.iterations() * kRun);
}
BENCHMARK(BM_EncodeValue)->DenseRange(0, 5);

} // namespace
