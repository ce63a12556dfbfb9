/*
 * Gives each reason for a failed patch its fixed sentence; a value outside the enumeration leaves
 * the switch and gets the general one.
 */
#include "core/patch/patch_result.h"

namespace vexilon {

std::string_view describePatchError(PatchError error) noexcept {
    switch (error) {
    case PatchError::TargetShorter:
        return "the patched rom is shorter than the rom, which an IPS patch cannot express";
    case PatchError::TargetTooLarge:
        return "the rom is larger than 16 MiB, which an IPS patch cannot address";
    }
    return "the patch cannot be made";
}

} // namespace vexilon
