#pragma once

#include "core/rom/field_id.h"
#include "core/rom/rom_revision.h"
#include "tests/support/rom_fixture.h"

#include <cstdint>

#include <vector>

class QWidget;

namespace vexilon::testing {

// The number in the objectName "control<N>" of the widget or of the control it is part of;
// -1 when there is none.
[[nodiscard]] FieldId controlNumberOf(const QWidget* widget);

// Shows the window and waits until it is the active one, so it can take the keyboard focus.
[[nodiscard]] bool showActive(QWidget& window);

// Every control number in the order the window creates them, written out the way the layout is
// described: headings, the weapon rows with their labels, "patch rom", the right-hand rows, the
// bottom rows, the fire-limit grid row by row, the three single fields, and then the three
// buttons that share a mod.
[[nodiscard]] std::vector<FieldId> expectedCreationOrder();

// A ROM of the revision whose bytes differ everywhere but in the header and the signature, so
// that every field gets a value of its own.
[[nodiscard]] RomFixture scrambledRom(RomRevision revision, std::uint32_t seed);

} // namespace vexilon::testing
