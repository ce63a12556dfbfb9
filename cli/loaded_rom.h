#pragma once

#include "cli/cli_context.h"
#include "cli/tool_messages.h"
#include "core/flows/load_flow.h"

#include <optional>
#include <string>

namespace vexilon {

// The loaded ROM, or nothing once the load's message, after the file's path and with the system's
// reason, has been reported.
template <typename Loaded>
[[nodiscard]] std::optional<Loaded> reportedLoad(const CliContext& context, const std::string& path,
                                                 Outcome<Loaded> outcome) {
    if (!outcome) {
        // An empty name names no file, and the words of a stopped rewrite name it already.
        const bool named = path.empty() || outcome.error().fault == Fault::RewriteStopped;
        context.report(
            named ? textWithReason(outcome.error())
                  : tool::aboutFile(path, textOf(outcome.error()), outcome.error().reason));
        return std::nullopt;
    }
    return std::move(*outcome);
}

// The ROM at path, loaded from the context's files and reported as above.
[[nodiscard]] std::optional<LoadedRom> loadReported(const CliContext& context,
                                                    const std::string& path);

} // namespace vexilon
