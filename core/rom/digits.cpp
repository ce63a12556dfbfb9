// The digit arithmetic is constexpr and lives in digits.h; this unit checks it at compile time.
#include "core/rom/digits.h"

namespace vexilon {

static_assert(packBcd(0) == 0x00 && packBcd(42) == 0x42 && packBcd(99) == 0x99);
static_assert(packBcd(150) == 0x50 && packBcd(-1) == 0xFF && packBcd(-10) == 0xF0);
static_assert(packBcd(-15) == 0xFB && packBcd(-99) == 0xF7);
static_assert(lowByte(256) == 0x00 && lowByte(300) == 0x2C && lowByte(-1) == 0xFF);
static_assert(joinNibbles2(0x1F) == 25 && joinNibbles2(0xA0) == 100 && joinNibbles2(0xFF) == 165);
static_assert(joinNibbles3(5 | 16 * 16) == 105 && joinNibbles3(0x1F) == 25);

} // namespace vexilon
