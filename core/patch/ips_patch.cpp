#include "core/patch/ips_patch.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

namespace vexilon {

namespace {

// The records are chosen to make the patch as short as this record model allows: a record costs
// its header and its bytes, a run of one byte value costs its header and three bytes whatever its
// length, and unchanged bytes may stand inside a record where that is cheaper than a new header.
constexpr std::uint32_t kRunRecordSize = kIpsRecordHeaderSize + 3;
constexpr std::uint32_t kUnreached = std::numeric_limits<std::uint32_t>::max();

struct IpsRecordPlan {
    std::size_t offset;
    std::size_t size;
    bool run;
};

// How the cheapest way to a position was reached.
enum class Step : std::uint8_t { None, Skip, CloseRecord, Run, ExtendRecord, OpenRecord };

// The cheapest cover of every changed byte in [first, end) by records, found position by
// position: at each position either no record is open, or a record of target bytes is open and
// may take the next byte.
class IpsPlanner {
public:
    IpsPlanner(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target,
               std::size_t first, std::size_t end)
        : m_source(source), m_target(target), m_first(first), m_end(end), m_closed(end - first + 1),
          m_open(end - first + 1) {}

    [[nodiscard]] std::vector<IpsRecordPlan> plan() {
        closed(m_first) = {0, 0, Step::None};
        std::size_t runEnd = m_first;
        for (std::size_t p = m_first; p < m_end; ++p) {
            closeAt(p);
            const Cell from = closed(p);
            if (!changed(p)) {
                offer(closed(p + 1), from.cost, Step::Skip, p);
            }
            // The offset that reads "EOF" cannot start a record.
            if (p != kIpsEofOffset) {
                offer(open(p + 1), from.cost + kIpsRecordHeaderSize + 1, Step::OpenRecord, p);
                if (runEnd <= p) {
                    runEnd = p + 1;
                    while (runEnd < m_end && m_target[runEnd] == m_target[p]) {
                        ++runEnd;
                    }
                }
                const std::size_t to = std::min(runEnd, p + kIpsMaxRecordSize);
                offer(closed(to), from.cost + kRunRecordSize, Step::Run, p);
            }
            const Cell inRecord = open(p);
            // On a tie a new record is opened: that keeps records apart where joining saves
            // nothing.
            if (inRecord.cost != kUnreached && inRecord.cost + 1 < open(p + 1).cost) {
                open(p + 1) = {inRecord.cost + 1, static_cast<std::uint32_t>(p),
                               Step::ExtendRecord};
            }
        }
        closeAt(m_end);
        return walkBack();
    }

private:
    // Offsets fit in 32 bits: the target is at most 16 MiB.
    struct Cell {
        std::uint32_t cost = kUnreached;
        std::uint32_t from = 0;
        Step step = Step::None;
    };

    [[nodiscard]] bool changed(std::size_t offset) const noexcept {
        return offset >= m_source.size() || m_source[offset] != m_target[offset];
    }
    Cell& closed(std::size_t p) { return m_closed[p - m_first]; }
    Cell& open(std::size_t p) { return m_open[p - m_first]; }

    static void offer(Cell& cell, std::uint32_t cost, Step step, std::size_t from) {
        if (cost < cell.cost) {
            cell = {cost, static_cast<std::uint32_t>(from), step};
        }
    }
    // A record of the bytes themselves wins a tie with a run: a run is used only where it is
    // shorter.
    void closeAt(std::size_t p) {
        const Cell& reached = closed(p);
        if (open(p).cost < reached.cost ||
            (open(p).cost == reached.cost && reached.step == Step::Run)) {
            closed(p) = {open(p).cost, static_cast<std::uint32_t>(p), Step::CloseRecord};
        }
    }

    [[nodiscard]] std::vector<IpsRecordPlan> walkBack() {
        std::vector<IpsRecordPlan> records;
        std::size_t p = m_end;
        std::size_t recordEnd = 0;
        bool inRecord = false;
        while (p > m_first) {
            const Cell cell = inRecord ? open(p) : closed(p);
            switch (cell.step) {
            case Step::Skip:
                p = cell.from;
                break;
            case Step::CloseRecord:
                inRecord = true;
                recordEnd = p;
                break;
            case Step::Run:
                records.push_back({cell.from, p - cell.from, true});
                p = cell.from;
                break;
            case Step::ExtendRecord:
                p = cell.from;
                break;
            case Step::OpenRecord:
                records.push_back({cell.from, recordEnd - cell.from, false});
                inRecord = false;
                p = cell.from;
                break;
            case Step::None:
                return {};
            }
        }
        std::reverse(records.begin(), records.end());
        return records;
    }

    std::span<const std::uint8_t> m_source;
    std::span<const std::uint8_t> m_target;
    std::size_t m_first;
    std::size_t m_end;
    std::vector<Cell> m_closed;
    std::vector<Cell> m_open;
};

class IpsBuilder {
public:
    explicit IpsBuilder(std::span<const std::uint8_t> target) : m_target(target) {
        append(kIpsHeader);
    }

    // Writes [begin, end) of the target as records of at most the largest record size.
    void addRecords(std::size_t begin, std::size_t end) {
        while (begin < end) {
            std::size_t size = std::min(end - begin, kIpsMaxRecordSize);
            // The next piece must not start at the offset that reads as "EOF" either.
            if (begin + size == kIpsEofOffset && begin + size < end) {
                --size;
            }
            addHeader(begin, size);
            const auto bytes = m_target.subspan(begin, size);
            m_out.insert(m_out.end(), bytes.begin(), bytes.end());
            begin += size;
        }
    }

    // A record of size 0, then the count and the one byte value.
    void addRun(std::size_t offset, std::size_t count) {
        addHeader(offset, 0);
        m_out.push_back(static_cast<std::uint8_t>(count >> 8));
        m_out.push_back(static_cast<std::uint8_t>(count));
        m_out.push_back(m_target[offset]);
    }

    [[nodiscard]] std::vector<std::uint8_t> finish() {
        append(kIpsEnd);
        return std::move(m_out);
    }

private:
    void addHeader(std::size_t offset, std::size_t size) {
        m_out.push_back(static_cast<std::uint8_t>(offset >> 16));
        m_out.push_back(static_cast<std::uint8_t>(offset >> 8));
        m_out.push_back(static_cast<std::uint8_t>(offset));
        m_out.push_back(static_cast<std::uint8_t>(size >> 8));
        m_out.push_back(static_cast<std::uint8_t>(size));
    }

    void append(std::string_view text) { m_out.insert(m_out.end(), text.begin(), text.end()); }

    std::span<const std::uint8_t> m_target;
    std::vector<std::uint8_t> m_out;
};

} // namespace

MadePatch makeIpsPatch(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target) {
    if (target.size() < source.size()) {
        return Unexpected(PatchError::TargetShorter);
    }
    if (target.size() > kIpsMaxTargetSize) {
        return Unexpected(PatchError::TargetTooLarge);
    }
    const auto changed = [&](std::size_t offset) {
        return offset >= source.size() || source[offset] != target[offset];
    };
    std::size_t first = 0;
    while (first < target.size() && !changed(first)) {
        ++first;
    }
    std::size_t end = target.size();
    while (end > first && !changed(end - 1)) {
        --end;
    }
    IpsBuilder builder(target);
    if (first < end) {
        // A change at the offset that reads "EOF" is taken in from the byte before it.
        for (const IpsRecordPlan& record :
             IpsPlanner(source, target, first == kIpsEofOffset ? first - 1 : first, end).plan()) {
            if (record.run) {
                builder.addRun(record.offset, record.size);
            } else {
                builder.addRecords(record.offset, record.offset + record.size);
            }
        }
    }
    return builder.finish();
}

} // namespace vexilon
