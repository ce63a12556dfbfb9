/*
 * Makes the real file service fail on demand by arming faults in the system-call library
 * underneath it. File operations go unchanged to the inner service, so an armed fault surfaces
 * through that service's own error handling. The armed faults and call counters belong to the
 * whole process, not to one object, which is why construction and destruction both disarm.
 */
#include "tests/support/faulty_file_service.h"

#include "tests/faults/syscall_faults.h"

#include <cerrno>

namespace vexilon::testing {
namespace {

struct PointCall {
    const char* call;
    int error;
    const char* mode;
};

// What each point is made of in the system-call fault library linked into the test.
constexpr std::array<PointCall, kFaultPointCount> kPointCalls{{
    {"read", EIO, "once"},
    {"read", 0, "short"},
    {"write", ENOSPC, "once"},
    {"write", ENOSPC, "short"},
    {"flush", EIO, "once"},
    {"fsync", EIO, "once"},
    {"rename", EIO, "once"},
    {"create", EACCES, "once"},
}};

// The enum value is the row index, so the table's rows must keep the order of FaultPoint.
const PointCall& callOf(FaultPoint point) {
    return kPointCalls[static_cast<std::size_t>(point)];
}

} // namespace

FaultyFileService::FaultyFileService() : m_inner(makePlatformFileService()) {
    vexilon_fault_disarm();
    for (std::size_t i = 0; i < kFaultPointCount; ++i) {
        // Points made of the same call, such as Read and EarlyEnd, start from the same count.
        m_start[i] = vexilon_fault_count(kPointCalls[i].call);
    }
}

FaultyFileService::~FaultyFileService() {
    // An armed fault would otherwise outlive this object and could hit a later test.
    vexilon_fault_disarm();
}

void FaultyFileService::failAt(FaultPoint point, int occurrence) {
    const PointCall& call = callOf(point);
    // Counted from now on, as the library counts from its load.
    const int nth = occurrence == 0 ? 0 : vexilon_fault_count(call.call) + occurrence;
    if (occurrence == 0) {
        vexilon_fault_disarm();
        return;
    }
    // The library takes an absolute call number: with 5 calls counted so far, occurrence 2 arms
    // the 7th.
    vexilon_fault_arm(call.call, nth, call.error, call.mode);
}

// Points that share a call share its count too, so Write and ShortWrite report the same number.
int FaultyFileService::callCount(FaultPoint point) const {
    const auto i = static_cast<std::size_t>(point);
    return vexilon_fault_count(callOf(point).call) - m_start[i];
}

FileResult<std::int64_t> FaultyFileService::sizeByName(const std::string& path) {
    return m_inner->sizeByName(path);
}

FileResult<std::unique_ptr<HeldFile>> FaultyFileService::openForReading(const std::string& path) {
    return m_inner->openForReading(path);
}

FileResult<std::unique_ptr<HeldFile>> FaultyFileService::openForReadWrite(const std::string& path) {
    return m_inner->openForReadWrite(path);
}

FileResult<std::unique_ptr<HeldFile>> FaultyFileService::openDocument(const std::string& path) {
    return m_inner->openDocument(path);
}

FileResult<void> FaultyFileService::writeNewFile(const std::string& path,
                                                 std::span<const std::uint8_t> content) {
    return m_inner->writeNewFile(path, content);
}

} // namespace vexilon::testing
