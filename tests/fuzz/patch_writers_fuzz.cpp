// Any pair of buffers, the target made from the source by edits: the IPS patch, applied to the
// source by the tests' plain applier and by the reader, gives the target (or is refused for a
// target shorter than the source), and so does the BPS patch, always. The offset that reads "EOF"
// lies megabytes in, too far to scan for each input; the writers' tests place runs around it.
//
// Input, as FuzzedDataProvider takes it: the choices from the end, the bytes from the front.
#include "core/patch/bps_patch.h"
#include "core/patch/ips_patch.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/patch/patch_appliers.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

using namespace vexilon;
using fuzz::require;

namespace {

struct BufferPair {
    std::vector<std::uint8_t> source;
    std::vector<std::uint8_t> target;
};

// Runs longer than one IPS record, so that record splitting is reached too.
constexpr std::size_t kLongestRun = kIpsMaxRecordSize + 5000;

BufferPair pairFrom(FuzzedDataProvider& in) {
    BufferPair pair;
    pair.source = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 8192));
    // Half the sources grow by zeros, far enough for a run longer than one IPS record.
    if (in.ConsumeBool()) {
        pair.source.resize(pair.source.size() +
                           in.ConsumeIntegralInRange<std::size_t>(0, kLongestRun));
    }
    pair.target = pair.source;
    std::vector<std::uint8_t>& target = pair.target;
    while (in.remaining_bytes() > 0) {
        switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0: { // a run of one byte value over the target, as far as it reaches
            if (target.empty()) {
                break;
            }
            const std::size_t at = in.ConsumeIntegralInRange<std::size_t>(0, target.size() - 1);
            const std::size_t count = in.ConsumeIntegralInRange<std::size_t>(1, kLongestRun);
            std::fill_n(target.begin() + static_cast<std::ptrdiff_t>(at),
                        std::min(count, target.size() - at), in.ConsumeIntegral<std::uint8_t>());
            break;
        }
        case 1: { // one byte changed to any other value
            if (target.empty()) {
                break;
            }
            const std::size_t at = in.ConsumeIntegralInRange<std::size_t>(0, target.size() - 1);
            target[at] = static_cast<std::uint8_t>(target[at] + in.ConsumeIntegralInRange(1, 255));
            break;
        }
        case 2: { // bytes appended
            const std::vector<std::uint8_t> tail =
                in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(1, 512));
            target.insert(target.end(), tail.begin(), tail.end());
            break;
        }
        default: // bytes cut off the end
            target.resize(target.size() -
                          std::min(target.size(), in.ConsumeIntegralInRange<std::size_t>(1, 512)));
            break;
        }
    }
    return pair;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const BufferPair pair = pairFrom(in);
    try {
        const MadePatch ips = makeIpsPatch(pair.source, pair.target);
        if (pair.target.size() < pair.source.size()) {
            require(!ips && ips.error() == PatchError::TargetShorter,
                    "IPS refuses a shorter target");
        } else {
            require(ips.has_value(), "IPS expresses every target at least as long as its source");
            std::vector<std::uint8_t> file = pair.source;
            (void)testing::applyIps(ips.value(), file);
            require(file == pair.target, "the IPS patch gives the target");
            const AppliedPatch read = vexilon::applyIps(pair.source, ips.value());
            require(read.has_value() && read.value() == pair.target,
                    "the IPS reader gives the target");
        }

        const MadePatch bps = makeBpsPatch(pair.source, pair.target);
        require(bps.has_value(), "BPS expresses every target");
        require(testing::applyBps(bps.value(), pair.source) == pair.target,
                "the BPS patch gives the target");
        const AppliedPatch read = vexilon::applyBps(pair.source, bps.value());
        require(read.has_value() && read.value() == pair.target, "the BPS reader gives the target");
    } catch (const std::exception& e) {
        require(false, e.what());
    }
    return 0;
}
