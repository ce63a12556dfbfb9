// Any text typed into a field: it parses to a number without fault, formats back to itself, and
// every encoding bounds it, leaves the text as typed, and writes bytes that read back as the
// bounded value.
#include "core/rom/byte_writer.h"
#include "core/rom/encoding.h"
#include "core/rom/field_store.h"
#include "core/rom/field_value.h"
#include "core/rom/rom_image.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/support/written_bytes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace vexilon;
using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::int32_t value = parseFieldValue(text);
    require(parseFieldValue(formatFieldValue(value)) == value, "a formatted value parses back");

    constexpr FieldId kField = kFirstFieldId;
    for (int e = 0; e <= static_cast<int>(Encoding::DigitTriple); ++e) {
        const auto encoding = static_cast<Encoding>(e);
        const Bound bound = boundOf(encoding);
        FieldStore store;
        store.setText(kField, text);
        testing::RecordingByteWriter writer(std::vector<std::uint8_t>(byteCount(encoding), 0xEE));

        const std::int32_t bounded = encodeValue(encoding, store, kField, writer);

        require(bounded == std::clamp(value, bound.low, bound.high), "the value is bounded");
        require(store.text(kField) == text, "the text stays as typed");
        require(vexilon::testing::writtenCount(writer) == byteCount(encoding),
                "every byte is written once");
        require(decodeValue(encoding, RomImage(writer.bytes()), 0) == bounded,
                "the bytes read back as the bounded value");
    }
    return 0;
}
