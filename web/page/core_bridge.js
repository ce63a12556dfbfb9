// The page's one way into the core compiled to WebAssembly: each call hands texts and bytes to
// the core's C API and gives back what it answered, parsed.
import createCore from './core.js';

export async function startCore() {
    const core = await createCore();
    const text = (pointer) => JSON.parse(core.UTF8ToString(pointer));
    const withText = (value, use) => {
        const size = core.lengthBytesUTF8(value) + 1;
        const pointer = core._malloc(size);
        try {
            core.stringToUTF8(value, pointer, size);
            return use(pointer);
        } finally {
            core._free(pointer);
        }
    };
    const withBytes = (bytes, use) => {
        const pointer = core._malloc(Math.max(bytes.length, 1));
        try {
            core.HEAPU8.set(bytes, pointer);
            return use(pointer, bytes.length);
        } finally {
            core._free(pointer);
        }
    };
    // An action's answer, with the file it wrote copied out of the core's memory.
    const outcome = (pointer) => {
        const answer = text(pointer);
        if (answer.outputSize > 0) {
            const at = core._vx_output_data();
            answer.output = core.HEAPU8.slice(at, at + answer.outputSize);
        }
        return answer;
    };
    const withFile = (call) => (name, bytes, ...more) =>
        withText(name, (namePointer) =>
            withBytes(bytes, (bytesPointer, size) => outcome(call(namePointer, bytesPointer, size, ...more))));
    return {
        layout: () => text(core._vx_layout()),
        view: () => text(core._vx_view()),
        tip: (id) => text(core._vx_tip(id)),
        load: withFile(core._vx_load),
        edit: (id, value, joinTyping) =>
            withText(value, (pointer) => text(core._vx_edit(id, pointer, joinTyping ? 1 : 0))),
        step: (id, steps) => text(core._vx_step(id, steps)),
        undo: () => text(core._vx_undo()),
        redo: () => text(core._vx_redo()),
        revertAll: () => text(core._vx_revert_all()),
        patch: () => outcome(core._vx_patch()),
        exportPatch: (kind) => outcome(core._vx_export_patch(kind === 'bps' ? 1 : 0)),
        exportStats: (format) => outcome(core._vx_export_stats(format === 'csv' ? 1 : 0)),
        // across: take a patch made for the other revision by id, as the user agreed.
        importStats: (name, bytes, across = false) => withFile(core._vx_import)(name, bytes, across ? 1 : 0),
        compareWith: withFile(core._vx_compare),
        stopComparing: () => text(core._vx_stop_comparing()),
    };
}
