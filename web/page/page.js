// The page: lays out the core's blocks of fields, hands every edit and action to the core, and
// shows what the core answers. It holds no rule of its own about fields, bounds or words.
import { startCore } from './core_bridge.js';
import { canWriteBack, download, rememberRomHandle, writeBack } from './save_file.js';

const byId = (id) => document.getElementById(id);

function button(text, name, action) {
    const element = document.createElement('button');
    element.type = 'button';
    element.textContent = text;
    element.name = name;
    element.addEventListener('click', action);
    return element;
}

function choice(name, options) {
    const select = document.createElement('select');
    select.name = name;
    for (const [value, text] of options) {
        select.append(new Option(text, value));
    }
    return select;
}

function fieldTable(section, inputs) {
    const table = document.createElement('table');
    const head = table.createTHead().insertRow();
    const title = document.createElement('th');
    title.textContent = section.heading;
    title.scope = 'col';
    head.append(title);
    for (const text of section.heads) {
        const cell = document.createElement('th');
        cell.textContent = text;
        cell.scope = 'col';
        head.append(cell);
    }
    const body = table.createTBody();
    for (const row of section.rows) {
        const line = body.insertRow();
        const label = document.createElement('th');
        label.textContent = row.label;
        label.scope = 'row';
        line.append(label);
        for (const id of row.cells) {
            const cell = line.insertCell();
            if (id === null) {
                continue;
            }
            const input = document.createElement('input');
            input.name = `field-${id}`;
            input.dataset.id = id;
            input.autocomplete = 'off';
            input.spellcheck = false;
            input.inputMode = 'numeric';
            input.setAttribute('aria-label', `${section.heading} ${row.label} ${section.heads[row.cells.indexOf(id)] ?? ''}`.trim());
            cell.append(input);
            inputs.set(id, input);
        }
    }
    return table;
}

// The question before a load replaces edits that are not patched, with the window's words and
// answers: Patch, Discard or Cancel, each a button; Cancel is the default, as Escape is. Alt and
// the underlined first letter of Patch or Discard answer as in the window.
function askBeforeReplacing(words) {
    const dialog = byId('replace');
    byId('replace-title').textContent = words.title;
    byId('replace-text').textContent = words.text;
    byId('replace-question').textContent = words.question;
    const keys = new Map();
    for (const answer of dialog.querySelectorAll('button')) {
        const text = words[answer.value];
        answer.onclick = () => dialog.close(answer.value);
        if (!answer.hasAttribute('aria-keyshortcuts')) {
            answer.textContent = text;
            continue;
        }
        const key = document.createElement('u');
        key.textContent = text[0];
        answer.replaceChildren(key, text.slice(1));
        keys.set(text[0].toLowerCase(), answer.value);
    }
    dialog.onkeydown = (event) => {
        const answer = event.altKey ? keys.get(event.key.toLowerCase()) : undefined;
        if (answer) {
            event.preventDefault();
            dialog.close(answer);
        }
    };
    return new Promise((resolve) => {
        dialog.returnValue = '';
        dialog.addEventListener('close', () => resolve(dialog.returnValue || 'cancel'), { once: true });
        dialog.showModal();
    });
}

function showMessage(message) {
    const box = byId('message');
    box.hidden = !message;
    box.dataset.title = message?.title ?? '';
    byId('message-title').textContent = message?.title ?? '';
    byId('message-text').textContent = message?.text ?? '';
}

async function main() {
    performance.mark('page-started');
    const core = await startCore();
    performance.mark('core-ready');
    const layout = core.layout();
    const inputs = new Map();
    const fields = byId('fields');
    for (const section of layout.sections) {
        fields.append(fieldTable(section, inputs));
    }

    let view = null;
    let pointed = null;
    let tipped = null;
    const showTip = (input) => {
        if (tipped !== input) {
            input.title = core.tip(Number(input.dataset.id));
            tipped = input;
        }
    };
    const point = (event) => {
        if (event.target instanceof HTMLInputElement) {
            pointed = event.target;
            showTip(pointed);
        }
    };
    const render = (next) => {
        view = next;
        for (const field of view.fields) {
            const input = inputs.get(field.id);
            if (input.value !== field.text) {
                input.value = field.text;
            }
            input.className = `mark-${field.mark}${field.differs ? ' differs' : ''}`;
        }
        // A field's tooltip is made when it is pointed at or focused; the one in view is made anew.
        tipped = null;
        if (pointed !== null) {
            showTip(pointed);
        }
        byId('status').textContent = view.status;
        patchButton.disabled = !view.loaded;
    };
    // An action's answer: the fields and the status line, its message, and the file it wrote.
    const answered = (answer) => {
        render(answer.view);
        showMessage(answer.message);
        return answer;
    };
    const fileBytes = async (file) => new Uint8Array(await file.arrayBuffer());
    const load = async (file, handle) => {
        if (view.unpatched > 0) {
            const answer = await askBeforeReplacing(layout.replaceQuestion);
            if (answer === 'cancel' || (answer === 'patch' && !(await patchRom()))) {
                return;
            }
        }
        const answer = answered(core.load(file.name, await fileBytes(file)));
        if (!answer.message) {
            rememberRomHandle(handle);
        }
    };
    const romFile = byId('rom-file');
    const chooseRom = async () => {
        if (typeof window.showOpenFilePicker !== 'function') {
            romFile.click();
            return;
        }
        let handle;
        try {
            [handle] = await window.showOpenFilePicker({
                types: [{ description: 'rom file', accept: { 'application/octet-stream': ['.nes'] } }],
            });
        } catch (error) {
            if (error.name === 'AbortError') {
                return;
            }
            romFile.click();
            return;
        }
        await load(await handle.getFile(), handle);
    };
    romFile.addEventListener('change', async () => {
        if (romFile.files.length > 0) {
            await load(romFile.files[0], null);
            romFile.value = '';
        }
    });

    const offer = (answer) => {
        if (answer.output) {
            download(answer.outputName, answer.output);
        }
    };
    // Written back into the opened file, the patch is told once the file holds it. True once the
    // patched ROM is in the file or offered as a download.
    const patchRom = async () => {
        const answer = core.patch();
        if (!answer.output || !canWriteBack()) {
            offer(answered(answer));
            return Boolean(answer.output);
        }
        let written = false;
        try {
            written = await writeBack(answer.output);
        } catch {
            // The file stays as it was; the patched ROM is offered as a download instead.
        }
        answered(answer);
        if (!written) {
            showMessage(layout.messages.cantWriteRom);
            download(answer.outputName, answer.output);
        }
        return written;
    };
    const patchKind = choice('patch-kind', [['ips', 'IPS'], ['bps', 'BPS']]);
    const statsFormat = choice('stats-format', [['json', 'JSON'], ['csv', 'CSV']]);
    const exportPatch = () => offer(answered(core.exportPatch(patchKind.value)));
    const readInto = (inputId, use) => {
        const input = byId(inputId);
        input.addEventListener('change', async () => {
            if (input.files.length > 0) {
                const file = input.files[0];
                answered(use(file.name, await fileBytes(file)));
                input.value = '';
            }
        });
        return () => input.click();
    };
    const importStats = readInto('import-file', (name, bytes) => {
        const answer = core.importStats(name, bytes);
        return answer.question && window.confirm(answer.question)
            ? core.importStats(name, bytes, true)
            : answer;
    });
    const chooseClean = readInto('clean-file', core.compareWith);
    const compare = () => {
        if (!view.comparing) {
            chooseClean();
        } else if (window.confirm(view.stopQuestion)) {
            render(core.stopComparing());
        }
    };

    const { actions } = layout;
    const patchButton = button(actions.patchRom, 'patch-rom', patchRom);
    byId('actions').append(
        button(actions.view, 'view', chooseRom),
        patchButton,
        button(actions.exportPatch, 'export-patch', exportPatch),
        patchKind,
        button(actions.exportStats, 'export-stats', () => offer(answered(core.exportStats(statsFormat.value)))),
        statsFormat,
        button(actions.importStats, 'import-stats', importStats),
        button(actions.compareWith, 'compare-with', compare),
    );

    // Typing within one stay in a field is one step of the history, as in the window.
    let stay = 0;
    let typedIn = -1;
    fields.addEventListener('focusin', (event) => {
        stay += 1;
        point(event);
    });
    fields.addEventListener('mouseover', point);
    fields.addEventListener('input', (event) => {
        const id = Number(event.target.dataset.id);
        render(core.edit(id, event.target.value, typedIn === stay));
        typedIn = stay;
    });
    const steps = { ArrowUp: 1, ArrowDown: -1, PageUp: 10, PageDown: -10 };
    // Alt and an arrow key: the neighbouring field of the block, as in the window.
    const moves = { ArrowUp: [-1, 0], ArrowDown: [1, 0], ArrowLeft: [0, -1], ArrowRight: [0, 1] };
    const neighbour = (input, [down, right]) => {
        const cell = input.closest('td');
        const rows = [...cell.closest('tbody').rows];
        let row = rows.indexOf(cell.parentElement);
        let column = cell.cellIndex;
        for (;;) {
            row += down;
            column += right;
            const next = rows[row]?.cells[column];
            if (!next || column < 1) {
                return null;
            }
            const target = next.querySelector('input');
            if (target) {
                return target;
            }
        }
    };
    fields.addEventListener('keydown', (event) => {
        if (event.altKey && event.key in moves) {
            event.preventDefault();
            neighbour(event.target, moves[event.key])?.focus();
            return;
        }
        if (event.key in steps && !event.ctrlKey && !event.altKey && !event.metaKey) {
            event.preventDefault();
            render(core.step(Number(event.target.dataset.id), steps[event.key]));
            typedIn = -1;
        }
    });
    const keys = {
        z: () => render(core.undo()),
        Z: () => render(core.redo()),
        y: () => render(core.redo()),
        R: () => render(core.revertAll()),
        s: patchRom,
        o: chooseRom,
        e: exportPatch,
    };
    document.addEventListener('keydown', (event) => {
        // While the question is asked, only its answers are taken.
        if (byId('replace').open) {
            return;
        }
        const action = (event.ctrlKey || event.metaKey) && !event.altKey ? keys[event.key] : undefined;
        if (action) {
            event.preventDefault();
            typedIn = -1;
            action();
        }
    });

    document.addEventListener('dragover', (event) => event.preventDefault());
    document.addEventListener('drop', async (event) => {
        event.preventDefault();
        const item = [...event.dataTransfer.items].find((entry) => entry.kind === 'file');
        if (!item) {
            return;
        }
        // The handle must be asked for while the drop is under way, before any wait.
        const handlePromise = item.getAsFileSystemHandle?.();
        const file = item.getAsFile();
        const handle = await handlePromise?.catch(() => null);
        await load(file, handle?.kind === 'file' ? handle : null);
    });
    window.addEventListener('beforeunload', (event) => {
        if (view?.unpatched) {
            event.preventDefault();
            event.returnValue = '';
        }
    });

    // The help's first line is its heading; F1 opens and closes it, as the window's F1 shows it.
    const [helpHeading, ...helpLines] = layout.tintsHelp.trimEnd().split('\n');
    document.querySelector('#help summary').textContent = helpHeading;
    byId('help-text').textContent = helpLines.join('\n');
    document.addEventListener('keydown', (event) => {
        if (event.key === 'F1') {
            event.preventDefault();
            byId('help').open = !byId('help').open;
        }
    });

    render(core.view());
    document.title = layout.title;
    document.body.dataset.ready = 'true';
    performance.mark('fields-shown');
}

main();
