#include "core/flows/patch_flow.h"

#include "core/flows/messages.h"
#include "core/rom/byte_writer.h"
#include "core/rom/rom_revision.h"
#include "core/tables/armor_damage.h"
#include "core/tables/enemy_stats.h"
#include "core/tables/energy_and_sw_time.h"
#include "core/tables/fire_limits.h"
#include "core/tables/hit_table.h"
#include "core/tables/lightning_energy.h"
#include "core/tables/tick_speeds.h"
#include "core/tables/weapon_damage.h"

#include <array>
#include <exception>
#include <utility>

namespace vexilon {
namespace {

using Encoder = void (*)(FieldStore&, const AnchorSet&, ByteWriter&);

// The lightning energy use first and the tick speeds last.
constexpr std::array<Encoder, 8> kEncodeOrder{
    encodeLightningEnergy, encodeWeaponDamage, encodeArmorDamage, encodeEnergyAndSwTime,
    encodeHitTable,        encodeFireLimits,   encodeEnemyStats,  encodeTickSpeeds,
};

// The bytes just read are still the ROM the selection came from: same revision, long enough.
bool stillTheLoadedRom(const std::vector<std::uint8_t>& bytes, const AnchorSet& selected) {
    const RomImage image(bytes);
    return detectRevision(image) == selected.revision &&
           image.size() >= revisionExtent(selected.revision);
}

// Reads the file whole, runs every encoder over that copy and commits it as one; the message is
// what the user is told, and the file is closed before this returns.
const FlowMessage& writeFields(FieldStore& store, const AnchorSet& selected, FileService& files,
                               const std::string& path) {
    const std::unique_ptr<RomFile> file = files.openForReadWrite(path);
    if (!file) {
        return messages::kCantOpenRom;
    }
    try {
        // A file of that size cannot be the one a load accepted; it is not read.
        if (file->size() > kMaxRomFileSize) {
            return messages::kRomChanged;
        }
        std::optional<std::vector<std::uint8_t>> bytes = file->readWhole();
        if (!bytes) {
            return messages::kCantWriteRom;
        }
        if (!stillTheLoadedRom(*bytes, selected)) {
            return messages::kRomChanged;
        }
        MemoryByteWriter writer(std::move(*bytes));
        for (const Encoder encode : kEncodeOrder) {
            encode(store, selected, writer);
        }
        if (!file->commit(writer.bytes())) {
            return messages::kCantWriteRom;
        }
    } catch (const std::exception&) {
        // Nothing reached the file: every write so far went into the copy.
        return messages::kCantWriteRom;
    }
    return messages::kRomPatched;
}

} // namespace

void patchRom(FlowHost& host, FieldStore& store, RomState& state, FileService& files) {
    const std::string path = host.pathText();
    if (path.empty() || files.sizeByName(path) <= 0) {
        showFlowMessage(host, messages::kNoPath);
        return;
    }
    host.setPatchEnabled(false);
    if (state.selected == nullptr || state.selectedPath != path) {
        showFlowMessage(host, messages::kNoRomLoaded);
    } else {
        showFlowMessage(host, writeFields(store, *state.selected, files, path));
    }
    host.setPatchEnabled(true);
}

} // namespace vexilon
