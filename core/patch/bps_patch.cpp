#include "core/patch/bps_patch.h"

#include "core/patch/crc32.h"
#include "core/rom/little_endian.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string_view>

namespace vexilon {

namespace {

// Seven bits a byte, low first, the last byte marked by its top bit; each continuation takes one
// off the rest so that every number has exactly one encoding.
void appendNumber(std::vector<std::uint8_t>& out, std::uint64_t value) {
    for (;;) {
        const auto low = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
        if (value == 0) {
            out.push_back(static_cast<std::uint8_t>(0x80 | low));
            return;
        }
        out.push_back(low);
        --value;
    }
}

[[nodiscard]] std::uint32_t numberSize(std::uint64_t value) noexcept {
    std::uint32_t size = 1;
    for (value >>= 7; value != 0; value >>= 7) {
        --value;
        ++size;
    }
    return size;
}

[[nodiscard]] std::uint64_t actionNumber(BpsAction action, std::size_t length) noexcept {
    return (std::uint64_t{length} - 1) << 2 | static_cast<std::uint64_t>(action);
}

// A copy's offset moves by a signed distance: its size, then the sign in the low bit.
[[nodiscard]] std::uint64_t distanceNumber(std::size_t from, std::size_t to) noexcept {
    return to >= from ? std::uint64_t{to - from} << 1 : std::uint64_t{from - to} << 1 | 1;
}

void appendCrc(std::vector<std::uint8_t>& out, std::uint32_t crc) {
    const auto bytes = littleEndian32(crc);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

constexpr std::uint32_t kUnreached = std::numeric_limits<std::uint32_t>::max();
// How far back and ahead copies are looked for: a distance this short takes one byte.
constexpr std::size_t kCopyWindow = 63;
// The longest TargetRead whose number takes one byte.
constexpr std::size_t kShortRead = 32;
// A match this long is followed rather than searched again at every byte it covers.
constexpr std::size_t kLongMatch = 8;

// Where each run of four bytes occurs in a buffer, latest first, so that copies are found far
// from where they land too. A buffer of up to kMaxPlaces bytes, which holds every ROM of the game,
// is indexed at every place; a larger one only at every step-th place, so that the index stays
// within about a megabyte whatever the size. A match at least a step and three bytes long still
// covers an indexed place, which is looked up from each of the step places that may start it.
class MatchIndex {
public:
    static constexpr std::size_t kGram = 4;
    // How many places of the same four bytes are tried.
    static constexpr int kTries = 32;
    static constexpr std::size_t kMaxPlaces = std::size_t{3} << 16;

    explicit MatchIndex(std::span<const std::uint8_t> bytes)
        : m_bytes(bytes),
          m_step(std::max<std::size_t>(1, (bytes.size() + kMaxPlaces - 1) / kMaxPlaces)),
          m_head(std::size_t{1} << kHashBits, kNone),
          m_previous((bytes.size() + m_step - 1) / m_step) {}

    // Makes the place findable; places are added in rising order.
    void add(std::size_t at) {
        if (at + kGram > m_bytes.size() || at % m_step != 0) {
            return;
        }
        std::uint32_t& head = m_head[hashAt(m_bytes, at)];
        m_previous[at / m_step] = head;
        head = static_cast<std::uint32_t>(at);
    }
    void addAll() {
        for (std::size_t at = 0; at < m_bytes.size(); at += m_step) {
            add(at);
        }
    }

    // Calls visit with places whose bytes may equal those of other at at, each place once.
    template <typename Visit>
    void forEachCandidate(std::span<const std::uint8_t> other, std::size_t at, Visit visit) const {
        for (std::size_t skip = 0; skip < m_step && at + skip + kGram <= other.size(); ++skip) {
            std::uint32_t place = m_head[hashAt(other, at + skip)];
            for (int tries = 0; place != kNone && tries < kTries; ++tries) {
                if (place >= skip) {
                    visit(std::size_t{place} - skip);
                }
                place = m_previous[place / m_step];
            }
        }
    }

private:
    static constexpr int kHashBits = 16;
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

    static std::size_t hashAt(std::span<const std::uint8_t> bytes, std::size_t at) noexcept {
        const std::uint32_t word = std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
                                   std::uint32_t{bytes[at + 2]} << 16 |
                                   std::uint32_t{bytes[at + 3]} << 24;
        return (word * 2654435761u) >> (32 - kHashBits);
    }

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_step;
    std::vector<std::uint32_t> m_head;
    std::vector<std::uint32_t> m_previous;
};

// One action of the chosen patch.
struct PlannedAction {
    BpsAction action;
    std::size_t length;
    // Where a copy reads, as an offset into the source or the target.
    std::size_t origin;
};

// The shortest string of actions for the target bytes [first, end), found position by position
// by the encoded size of every action, its number and a copy's distance included: the cheapest
// way to end the actions at each position, from the cheapest ways to the positions before it. A
// copy's distance counts from where the last copy of its kind ended, which the cheapest way to
// each position carries along.
class BpsPlanner {
public:
    BpsPlanner(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target,
               std::size_t first, std::size_t end)
        : m_source(source), m_target(target), m_first(first), m_end(end), m_ended(end - first + 1),
          m_sourceIndex(source), m_targetIndex(target) {
        m_sourceIndex.addAll();
        for (std::size_t at = 0; at < first; ++at) {
            m_targetIndex.add(at);
        }
    }

    [[nodiscard]] std::vector<PlannedAction> plan() {
        ended(m_first) = {0, 0, 0, 0, 0, BpsAction::SourceRead};
        std::size_t readEnd = m_first;
        std::size_t followedUntil = m_first;
        for (std::size_t p = m_first; p < m_end; ++p) {
            endTargetReadsAt(p);
            // The byte just written may now be copied.
            if (p > m_first) {
                m_targetIndex.add(p - 1);
            }
            const Ended from = ended(p);
            if (from.cost == kUnreached) {
                continue;
            }
            if (same(p)) {
                if (readEnd <= p) {
                    for (readEnd = p + 1; readEnd < m_end && same(readEnd); ++readEnd) {
                    }
                }
                offer(readEnd,
                      from.cost + numberSize(actionNumber(BpsAction::SourceRead, readEnd - p)),
                      BpsAction::SourceRead, p, 0, from.sourceOffset, from.targetOffset);
            } else if (p >= followedUntil) {
                followedUntil = std::max(followedUntil, offerCopies(p, from));
            }
        }
        endTargetReadsAt(m_end);
        return walkBack();
    }

private:
    // Offsets fit in 32 bits: the writer takes this way only for buffers below 4 GiB.
    struct Ended {
        std::uint32_t cost = kUnreached;
        std::uint32_t from = 0;
        std::uint32_t origin = 0;
        std::uint32_t sourceOffset = 0;
        std::uint32_t targetOffset = 0;
        BpsAction action = BpsAction::SourceRead;
    };
    // A TargetRead longer than its one-byte number can say, ending at the current position.
    struct LongRead {
        std::uint32_t cost = kUnreached;
        std::size_t from = 0;
    };

    [[nodiscard]] bool same(std::size_t p) const noexcept {
        return p < m_source.size() && m_source[p] == m_target[p];
    }
    Ended& ended(std::size_t p) { return m_ended[p - m_first]; }

    void offer(std::size_t to, std::uint32_t cost, BpsAction action, std::size_t from,
               std::size_t origin, std::size_t sourceOffset, std::size_t targetOffset) {
        Ended& cell = ended(to);
        if (cost < cell.cost) {
            cell = {cost,
                    static_cast<std::uint32_t>(from),
                    static_cast<std::uint32_t>(origin),
                    static_cast<std::uint32_t>(sourceOffset),
                    static_cast<std::uint32_t>(targetOffset),
                    action};
        }
    }

    // Every TargetRead that ends at p: each short one, whose number takes one byte, is tried from
    // its start; of the longer ones only the cheapest is carried along from position to position.
    void endTargetReadsAt(std::size_t p) {
        const auto offerRead = [&](std::size_t from, std::uint32_t cost) {
            const Ended& start = ended(from);
            offer(p, cost, BpsAction::TargetRead, from, 0, start.sourceOffset, start.targetOffset);
        };
        const std::size_t shortest = p - std::min(p - m_first, kShortRead);
        for (std::size_t from = shortest; from < p; ++from) {
            if (ended(from).cost != kUnreached) {
                offerRead(from, ended(from).cost + 1 + static_cast<std::uint32_t>(p - from));
            }
        }
        if (m_long.cost != kUnreached) {
            const std::size_t length = p - m_long.from;
            m_long.cost += 1 + numberSize(actionNumber(BpsAction::TargetRead, length)) -
                           numberSize(actionNumber(BpsAction::TargetRead, length - 1));
        }
        if (p - m_first > kShortRead) {
            const std::size_t from = p - kShortRead - 1;
            const std::uint32_t reached = ended(from).cost;
            const std::size_t length = kShortRead + 1;
            if (reached != kUnreached) {
                const std::uint32_t cost = reached +
                                           numberSize(actionNumber(BpsAction::TargetRead, length)) +
                                           static_cast<std::uint32_t>(length);
                if (cost <= m_long.cost) {
                    m_long = {cost, from};
                }
            }
        }
        if (m_long.cost != kUnreached) {
            offerRead(m_long.from, m_long.cost);
        }
    }

    // Offers a copy from every place near p and near where the last copies ended; returns the end
    // of the longest match, which later positions need not search again.
    std::size_t offerCopies(std::size_t p, const Ended& from) {
        std::size_t longest = p;
        const std::size_t room = m_end - p;
        const auto consider = [&](BpsAction action, std::size_t origin) {
            const auto bytes = action == BpsAction::SourceCopy ? m_source : m_target;
            const std::size_t limit =
                action == BpsAction::SourceCopy ? std::min(room, m_source.size() - origin) : room;
            std::size_t length = 0;
            // A TargetCopy may read the bytes it writes itself, so it compares with the target.
            while (length < limit && bytes[origin + length] == m_target[p + length]) {
                ++length;
            }
            if (length == 0) {
                return;
            }
            const bool fromSource = action == BpsAction::SourceCopy;
            const std::size_t last = fromSource ? from.sourceOffset : from.targetOffset;
            const std::uint32_t cost = from.cost + numberSize(actionNumber(action, length)) +
                                       numberSize(distanceNumber(last, origin));
            offer(p + length, cost, action, p, origin,
                  fromSource ? origin + length : from.sourceOffset,
                  fromSource ? from.targetOffset : origin + length);
            if (length >= kLongMatch) {
                longest = std::max(longest, p + length - kLongMatch);
            }
        };
        const auto around = [&](BpsAction action, std::size_t centre, std::size_t size) {
            const std::size_t low = centre > kCopyWindow ? centre - kCopyWindow : 0;
            const std::size_t high = std::min(centre + kCopyWindow + 1, size);
            for (std::size_t origin = low; origin < high; ++origin) {
                consider(action, origin);
            }
        };
        around(BpsAction::SourceCopy, p, m_source.size());
        if (from.sourceOffset + kCopyWindow < p || from.sourceOffset > p + kCopyWindow) {
            around(BpsAction::SourceCopy, from.sourceOffset, m_source.size());
        }
        // A TargetCopy reads only bytes already written, before p.
        around(BpsAction::TargetCopy, p, p);
        if (from.targetOffset + kCopyWindow < p) {
            around(BpsAction::TargetCopy, from.targetOffset, p);
        }
        m_sourceIndex.forEachCandidate(
            m_target, p, [&](std::size_t origin) { consider(BpsAction::SourceCopy, origin); });
        m_targetIndex.forEachCandidate(
            m_target, p, [&](std::size_t origin) { consider(BpsAction::TargetCopy, origin); });
        return longest;
    }

    [[nodiscard]] std::vector<PlannedAction> walkBack() {
        std::vector<PlannedAction> actions;
        for (std::size_t p = m_end; p > m_first;) {
            const Ended& cell = ended(p);
            actions.push_back({cell.action, p - cell.from, cell.origin});
            p = cell.from;
        }
        std::reverse(actions.begin(), actions.end());
        return actions;
    }

    std::span<const std::uint8_t> m_source;
    std::span<const std::uint8_t> m_target;
    std::size_t m_first;
    std::size_t m_end;
    std::vector<Ended> m_ended;
    LongRead m_long;
    MatchIndex m_sourceIndex;
    // Holds only the places before the current position, the bytes a TargetCopy may read.
    MatchIndex m_targetIndex;
};

// The actions for the whole target: the unchanged bytes at both ends are read from the source,
// the rest is planned.
std::vector<PlannedAction> planActions(std::span<const std::uint8_t> source,
                                       std::span<const std::uint8_t> target) {
    const auto same = [&](std::size_t p) { return p < source.size() && source[p] == target[p]; };
    std::size_t first = 0;
    while (first < target.size() && same(first)) {
        ++first;
    }
    std::size_t end = target.size();
    while (end > first && same(end - 1)) {
        --end;
    }
    std::vector<PlannedAction> actions;
    if (first > 0) {
        actions.push_back({BpsAction::SourceRead, first, 0});
    }
    if (first < end) {
        if (std::max(source.size(), target.size()) < std::numeric_limits<std::uint32_t>::max()) {
            // One by one: for a range insert here GCC 14 warns, wrongly, of a copy out of bounds.
            for (const PlannedAction& action : BpsPlanner(source, target, first, end).plan()) {
                actions.push_back(action);
            }
        } else {
            actions.push_back({BpsAction::TargetRead, end - first, 0});
        }
    }
    if (end < target.size()) {
        actions.push_back({BpsAction::SourceRead, target.size() - end, 0});
    }
    return actions;
}

} // namespace

MadePatch makeBpsPatch(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target) {
    std::vector<std::uint8_t> out;
    out.insert(out.end(), kBpsMagic.begin(), kBpsMagic.end());
    appendNumber(out, source.size());
    appendNumber(out, target.size());
    appendNumber(out, 0);

    std::size_t written = 0;
    std::size_t sourceOffset = 0;
    std::size_t targetOffset = 0;
    for (const PlannedAction& planned : planActions(source, target)) {
        appendNumber(out, actionNumber(planned.action, planned.length));
        switch (planned.action) {
        case BpsAction::SourceRead:
            break;
        case BpsAction::TargetRead:
            out.insert(out.end(), target.begin() + static_cast<std::ptrdiff_t>(written),
                       target.begin() + static_cast<std::ptrdiff_t>(written + planned.length));
            break;
        case BpsAction::SourceCopy:
            appendNumber(out, distanceNumber(sourceOffset, planned.origin));
            sourceOffset = planned.origin + planned.length;
            break;
        case BpsAction::TargetCopy:
            appendNumber(out, distanceNumber(targetOffset, planned.origin));
            targetOffset = planned.origin + planned.length;
            break;
        }
        written += planned.length;
    }

    appendCrc(out, crc32Of(source));
    appendCrc(out, crc32Of(target));
    appendCrc(out, crc32Of(out));
    return out;
}

} // namespace vexilon
