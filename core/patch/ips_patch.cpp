#include "core/patch/ips_patch.h"

#include <algorithm>
#include <string_view>

namespace vexilon {

namespace {

class IpsBuilder {
public:
    IpsBuilder(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target)
        : m_source(source), m_target(target) {
        append("PATCH");
    }

    [[nodiscard]] bool changed(std::size_t offset) const noexcept {
        return offset >= m_source.size() || m_source[offset] != m_target[offset];
    }

    // Writes [begin, end) of the target as records of at most the largest record size.
    void addRun(std::size_t begin, std::size_t end) {
        if (begin == kIpsEofOffset) {
            --begin;
        }
        while (begin < end) {
            std::size_t size = std::min(end - begin, kIpsMaxRecordSize);
            // The next piece must not start at the offset that reads as "EOF" either.
            if (begin + size == kIpsEofOffset && begin + size < end) {
                --size;
            }
            addRecord(begin, size);
            begin += size;
        }
    }

    [[nodiscard]] std::vector<std::uint8_t> finish() {
        append("EOF");
        return std::move(m_out);
    }

private:
    void addRecord(std::size_t offset, std::size_t size) {
        m_out.push_back(static_cast<std::uint8_t>(offset >> 16));
        m_out.push_back(static_cast<std::uint8_t>(offset >> 8));
        m_out.push_back(static_cast<std::uint8_t>(offset));
        m_out.push_back(static_cast<std::uint8_t>(size >> 8));
        m_out.push_back(static_cast<std::uint8_t>(size));
        const auto bytes = m_target.subspan(offset, size);
        m_out.insert(m_out.end(), bytes.begin(), bytes.end());
    }

    void append(std::string_view text) { m_out.insert(m_out.end(), text.begin(), text.end()); }

    std::span<const std::uint8_t> m_source;
    std::span<const std::uint8_t> m_target;
    std::vector<std::uint8_t> m_out;
};

} // namespace

PatchResult makeIpsPatch(std::span<const std::uint8_t> source,
                         std::span<const std::uint8_t> target) {
    if (target.size() < source.size()) {
        return {{}, PatchError::TargetShorter};
    }
    if (target.size() > kIpsMaxTargetSize) {
        return {{}, PatchError::TargetTooLarge};
    }
    IpsBuilder builder(source, target);
    const std::size_t size = target.size();
    std::size_t offset = 0;
    while (offset < size) {
        if (!builder.changed(offset)) {
            ++offset;
            continue;
        }
        const std::size_t begin = offset;
        std::size_t end = offset + 1;
        for (;;) {
            while (end < size && builder.changed(end)) {
                ++end;
            }
            // Unchanged bytes cost less inside a record than a new record header does.
            std::size_t next = end;
            while (next < size && next - end < kIpsRecordHeaderSize && !builder.changed(next)) {
                ++next;
            }
            if (next < size && next - end < kIpsRecordHeaderSize) {
                end = next;
                continue;
            }
            break;
        }
        builder.addRun(begin, end);
        offset = end;
    }
    return {builder.finish(), std::nullopt};
}

} // namespace vexilon
