#include "core/flows/export_patch_flow.h"

#include "core/flows/document_files.h"
#include "core/flows/messages.h"
#include "core/flows/patch_flow.h"
#include "core/patch/bps_patch.h"
#include "core/patch/ips_patch.h"

#include <utility>
#include <vector>

namespace vexilon {
namespace {

// The ROM opened for reading, shared with other readers; what the patch flow commits to it is
// kept in memory instead.
class CommitToMemoryFile final : public RomFile {
public:
    CommitToMemoryFile(std::unique_ptr<RomFile> file, std::vector<std::uint8_t>& committed)
        : m_file(std::move(file)), m_committed(committed) {}

    [[nodiscard]] std::int64_t size() override { return m_file->size(); }
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> readWhole() override {
        return m_file->readWhole();
    }
    [[nodiscard]] bool commit(std::span<const std::uint8_t> content) override {
        m_committed.assign(content.begin(), content.end());
        return true;
    }

private:
    std::unique_ptr<RomFile> m_file;
    std::vector<std::uint8_t>& m_committed;
};

// The real files for every question the patch flow asks; only its commit lands in memory.
class CommitToMemory final : public FileService {
public:
    explicit CommitToMemory(FileService& files) : m_files(files) {}

    [[nodiscard]] std::int64_t sizeByName(const std::string& path) override {
        return m_files.sizeByName(path);
    }
    [[nodiscard]] std::unique_ptr<RomFile> openForReading(const std::string& path) override {
        return m_files.openForReading(path);
    }
    [[nodiscard]] std::unique_ptr<RomFile> openForReadWrite(const std::string& path) override {
        std::unique_ptr<RomFile> file = m_files.openForReading(path);
        if (!file) {
            return nullptr;
        }
        return std::make_unique<CommitToMemoryFile>(std::move(file), m_committed);
    }
    [[nodiscard]] bool writeNewFile(const std::string& /*path*/,
                                    std::span<const std::uint8_t> /*content*/) override {
        return false; // the patch flow never makes a new file
    }
    [[nodiscard]] std::string systemReason() const override { return m_files.systemReason(); }

    [[nodiscard]] const std::vector<std::uint8_t>& committed() const { return m_committed; }

private:
    FileService& m_files;
    std::vector<std::uint8_t> m_committed;
};

// Passes the patch flow's failures on to the user but keeps its success to itself, and leaves
// the "patch rom" button alone, since nothing is patched.
class ExportHost final : public FlowHost {
public:
    explicit ExportHost(FlowHost& host) : m_host(host) {}

    [[nodiscard]] std::string pathText() const override { return m_host.pathText(); }
    void setPathText(const std::string& text) override { m_host.setPathText(text); }
    [[nodiscard]] std::string chooseRomFile(const std::string& title,
                                            const std::string& defaultPath,
                                            const std::string& filter, int firstFilter) override {
        return m_host.chooseRomFile(title, defaultPath, filter, firstFilter);
    }
    void showMessage(const std::string& title, const std::string& text) override {
        if (title == messages::kRomPatched.title && text == messages::kRomPatched.text) {
            m_patched = true;
        } else {
            m_host.showMessage(title, text);
        }
    }
    void setPatchEnabled(bool /*enabled*/) override {}
    // The ROM file is not patched, so the fields' edits stay edits.
    void fieldsPatched() override {}
    [[nodiscard]] std::string programFolder() const override { return m_host.programFolder(); }

    [[nodiscard]] bool patched() const noexcept { return m_patched; }

private:
    FlowHost& m_host;
    bool m_patched = false;
};

} // namespace

void exportPatch(FlowHost& host, FieldStore& store, const RomState& state, FileService& files,
                 const std::string& output, PatchKind kind) {
    const std::string rom = host.pathText();
    if (!rom.empty() && (output == rom || isSameFile(output, rom))) {
        showFlowMessage(host, messages::kWouldOverwriteRom);
        return;
    }
    // A success leaves the loaded image as the patch flow found it on disk: the patch's source.
    RomState scratch = state;
    CommitToMemory copy(files);
    ExportHost patchHost(host);
    patchRom(patchHost, store, scratch, copy);
    if (!patchHost.patched()) {
        return;
    }
    const std::span<const std::uint8_t> source = state.image->bytes();
    const PatchResult patch = kind == PatchKind::Ips ? makeIpsPatch(source, copy.committed())
                                                     : makeBpsPatch(source, copy.committed());
    if (!patch.ok()) {
        host.showMessage(std::string(messages::kPatchTitle),
                         std::string(describePatchError(*patch.error)));
        return;
    }
    if (!files.writeNewFile(output, patch.bytes)) {
        host.showMessage(std::string(messages::kCantWritePatch.title),
                         std::string(messages::kCantWritePatch.text) + reasonSuffix(files));
        return;
    }
    showFlowMessage(host, messages::kPatchExported);
}

} // namespace vexilon
