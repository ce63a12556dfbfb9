#include "core/flows/failure.h"

#include "core/flows/flow_host.h"

#include <utility>

namespace vexilon {
namespace {

// The title of a fault whose detail is its whole text.
constexpr FlowMessage kUnworded{messages::kPatchTitle, ""};

} // namespace

const FlowMessage& messageOf(Fault fault) noexcept {
    switch (fault) {
    case Fault::CantReadFile:
        return messages::kCantReadFile;
    case Fault::RomFileEmpty:
        return messages::kRomFileEmpty;
    case Fault::CantAllocate:
        return messages::kCantAllocate;
    case Fault::UnknownRom:
        return messages::kUnknownRom;
    case Fault::RomTruncated:
        return messages::kRomTruncated;
    case Fault::RomTooLarge:
        return messages::kRomTooLarge;
    case Fault::NoPath:
        return messages::kNoPath;
    case Fault::NoRomLoaded:
        return messages::kNoRomLoaded;
    case Fault::CantOpenRom:
        return messages::kCantOpenRom;
    case Fault::RomChanged:
        return messages::kRomChanged;
    case Fault::CantWriteRom:
        return messages::kCantWriteRom;
    case Fault::OriginalKeptIn:
        return messages::kOriginalKeptIn;
    case Fault::WouldOverwriteRom:
        return messages::kWouldOverwriteRom;
    case Fault::CantWritePatch:
        return messages::kCantWritePatch;
    case Fault::NothingToExport:
        return messages::kNothingToExport;
    case Fault::CantWriteStats:
        return messages::kCantWriteStats;
    case Fault::CantReadStats:
        return messages::kCantReadStats;
    case Fault::StatsNameUnknown:
        return messages::kStatsNameUnknown;
    case Fault::StatsTooLarge:
        return messages::kStatsTooLarge;
    case Fault::CompareWithItself:
        return messages::kCompareWithItself;
    case Fault::PatchNotMade:
    case Fault::StatsMalformed:
    case Fault::PatchNotApplied:
    case Fault::OtherRevision:
    case Fault::PatchTurnsRevision:
    case Fault::PatchOfOtherRevision:
        break;
    }
    return kUnworded;
}

Unexpected<Failure> failed(PatchError error) {
    return Unexpected(Failure{Fault::PatchNotMade, std::string(describePatchError(error))});
}

Unexpected<Failure> failed(PatchRefusal refusal) {
    return Unexpected(Failure{Fault::PatchNotApplied, std::move(refusal.text)});
}

Unexpected<Failure> failed(StatsFault fault) {
    return Unexpected(Failure{Fault::StatsMalformed, std::move(fault.text)});
}

std::string textOf(const Failure& failure) {
    return std::string(messageOf(failure.fault).text) + failure.detail;
}

std::string reasonSuffix(const std::string& reason) {
    return reason.empty() ? std::string() : " (" + reason + ")";
}

std::string textWithReason(const Failure& failure) {
    return textOf(failure) + reasonSuffix(failure.reason);
}

bool toldWithReason(Fault fault) noexcept {
    return fault == Fault::CantWritePatch || fault == Fault::CantWriteStats ||
           fault == Fault::CantReadStats;
}

void FlowHost::showFailureMessage(const Failure& failure) {
    showMessage(std::string(messageOf(failure.fault).title),
                toldWithReason(failure.fault) ? textWithReason(failure) : textOf(failure));
}

void showFailure(FlowHost& host, const Failure& failure) {
    host.showFailureMessage(failure);
}

} // namespace vexilon
