#pragma once

#include "cli/cli_context.h"
#include "core/flows/load_flow.h"

#include <optional>
#include <string>

namespace vexilon {

// The loaded ROM, or nothing once the load's message, with the system's reason, has been reported.
template <typename Loaded>
[[nodiscard]] std::optional<Loaded> reportedLoad(const CliContext& context,
                                                 Outcome<Loaded> outcome) {
    if (!outcome) {
        context.report(textWithReason(outcome.error()));
        return std::nullopt;
    }
    return std::move(*outcome);
}

// The ROM at path, loaded from the context's files and reported as above.
[[nodiscard]] std::optional<LoadedRom> loadReported(const CliContext& context,
                                                    const std::string& path);

} // namespace vexilon
