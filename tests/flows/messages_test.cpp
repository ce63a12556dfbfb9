#include "core/flows/messages.h"

#include <gtest/gtest.h>

#include <string_view>

namespace vexilon::testing {
namespace {

// The user reads these words exactly as written here, spelling included; a slip in the table of
// messages shows nowhere else, since every other test compares against the same table.
TEST(FlowMessages, SayExactlyTheirWordsUnderTheirTitles) {
    const struct {
        const FlowMessage& message;
        std::string_view title;
        std::string_view text;
    } cases[] = {
        {messages::kCantReadFile, "Error!", "Cant read file"},
        {messages::kRomFileEmpty, "Error!", "Rom file is empty (0 bytes)"},
        {messages::kCantAllocate, "Error!", "Programm cant allocate free memory"},
        {messages::kUnknownRom, "Error!", "Unknown ROM"},
        {messages::kRomTruncated, "Error!", "Rom file is truncated"},
        {messages::kRomTooLarge, "Error!", "Rom file is too large"},
        {messages::kNoPath, "error",
         "you didnt set path to rom file, or file size of rom is 0bytes"},
        {messages::kNoRomLoaded, "error", "no rom loaded from this file, press view first"},
        {messages::kCantOpenRom, "error", "cant open rom file. file is bussy or not exists"},
        {messages::kRomChanged, "error", "rom file has changed since view, press view again"},
        {messages::kCantWriteRom, "error", "cant write rom file, it was left unchanged"},
        {messages::kRomPatched, "attention", "rom patched"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.message.title, c.title) << c.text;
        EXPECT_EQ(c.message.text, c.text);
    }
}

} // namespace
} // namespace vexilon::testing
