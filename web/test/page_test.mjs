// The page in Debian's chromium, served on 127.0.0.1 and opened from a file:// URL: for both
// revisions it loads a synthetic ROM, takes edits from the keyboard, patches, exports and imports
// every kind of file, and compares with a clean ROM; every file it hands out must be byte for
// byte the command-line tool's for the same edits, and it may ask for nothing but its own files.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdir, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { pathToFileURL } from 'node:url';

import { chromiumPath, startBrowser } from './browser.mjs';
import { serveFolder } from './static_server.mjs';

const [webBuild, tool, work] = process.argv.slice(2);
const fixtures = path.join(work, 'fixtures');
const site = path.join(webBuild, 'site');
const filePage = path.join(webBuild, 'file', 'vexilon-stats-editor.html');

// Edits typed into fields: a plain number, a text that holds no number, one in hexadecimal, and
// values beyond the field's bounds, which the patch bounds.
const kTypedEdits = [
    [58, '99'],
    [59, 'abc'],
    [60, '$1F'],
    [148, '300'],
    [208, '70000'],
    [271, '12'],
    [278, '1234'],
];
// Arrow keys on a field: Up twice, then Page Down.
const kSteppedField = 150;
const kStepKeys = ['ArrowUp', 'ArrowUp', 'PageDown'];

// The edits as a stats document the tool applies.
function statsDocument(edits) {
    return JSON.stringify({ fields: edits.map(([id, value]) => ({ id, value })) });
}

function vexilonStats(...args) {
    try {
        execFileSync(tool, args, { stdio: ['ignore', 'ignore', 'pipe'] });
    } catch (error) {
        // diff says "different" with 1, as it should here.
        if (!(args[0] === 'diff' && error.status === 1)) {
            throw error;
        }
    }
}

let browser;
let server;
let downloads;
let cdp;

// Every download the browser makes goes into a folder of the test's under a name of its own;
// each is read back with the name the page gave it.
async function allowDownloads() {
    downloads = path.join(work, 'downloads');
    await mkdir(downloads, { recursive: true });
    cdp = await browser.browser.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {
        behavior: 'allowAndName',
        downloadPath: downloads,
        eventsEnabled: true,
    });
}

function nextDownload() {
    return new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error('no download within 10 s')), 10000);
        let name;
        const began = (event) => {
            name = event.suggestedFilename;
        };
        const progressed = async (event) => {
            if (event.state === 'completed') {
                clearTimeout(timer);
                cdp.off('Browser.downloadWillBegin', began);
                cdp.off('Browser.downloadProgress', progressed);
                try {
                    const file = path.join(downloads, event.guid);
                    const bytes = await readFile(file);
                    await rm(file);
                    resolve({ name, bytes });
                } catch (error) {
                    reject(error);
                }
            }
        };
        cdp.on('Browser.downloadWillBegin', began);
        cdp.on('Browser.downloadProgress', progressed);
    });
}

async function download(page, action) {
    const coming = nextDownload();
    await action();
    return coming;
}

// A fresh page at the URL, with every URL it asks for kept.
async function openPage(url, viewport = { width: 1280, height: 900 }) {
    const page = await browser.browser.newPage();
    const asked = [];
    const errors = [];
    page.on('request', (request) => asked.push(request.url()));
    page.on('pageerror', (error) => errors.push(error.message));
    await page.setViewport(viewport);
    await page.goto(url);
    await page.waitForSelector('body[data-ready]', { timeout: 10000 });
    return { page, asked, errors };
}

async function status(page) {
    return page.$eval('#status', (element) => element.textContent);
}

async function message(page) {
    return page.$eval('#message', (element) => (element.hidden ? '' : element.textContent));
}

async function loadRom(page, file) {
    const input = await page.$('#rom-file');
    await input.uploadFile(file);
    await page.waitForFunction(
        (name) => document.getElementById('status').textContent.startsWith(name) ||
            !document.getElementById('message').hidden,
        {},
        path.basename(file),
    );
}

async function chooseFile(page, inputId, file) {
    const input = await page.$(`#${inputId}`);
    await input.uploadFile(file);
}

async function fieldValue(page, id) {
    return page.$eval(`input[name="field-${id}"]`, (input) => input.value);
}

// The tooltip, which the page makes once the field is pointed at.
async function tipOf(page, id) {
    await page.hover(`input[name="field-${id}"]`);
    return page.$eval(`input[name="field-${id}"]`, (input) => input.title);
}

async function typeInto(page, id, text) {
    await page.click(`input[name="field-${id}"]`);
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyA');
    await page.keyboard.up('Control');
    await page.keyboard.type(text);
}

async function withControl(page, key, shift = false) {
    await page.keyboard.down('Control');
    if (shift) {
        await page.keyboard.down('Shift');
    }
    await page.keyboard.press(key);
    if (shift) {
        await page.keyboard.up('Shift');
    }
    await page.keyboard.up('Control');
}

// The typed edits, an undone and redone edit and the arrow steps; returns every field the user
// set with its text.
async function editThroughKeyboard(page) {
    for (const [id, text] of kTypedEdits) {
        await typeInto(page, id, text);
        assert.equal(await fieldValue(page, id), text);
    }
    const before = await fieldValue(page, 61);
    await typeInto(page, 61, '5');
    await withControl(page, 'KeyZ');
    assert.equal(await fieldValue(page, 61), before, 'Ctrl+Z undoes the typing');
    await withControl(page, 'KeyZ', true);
    assert.equal(await fieldValue(page, 61), '5', 'Ctrl+Shift+Z redoes it');
    // Alt and an arrow key reach the neighbouring field.
    await page.click('input[name="field-149"]');
    await page.keyboard.down('Alt');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.up('Alt');
    assert.equal(await page.evaluate(() => document.activeElement.name), `field-${kSteppedField - 2}`);
    await page.click(`input[name="field-${kSteppedField}"]`);
    for (const key of kStepKeys) {
        await page.keyboard.press(key);
    }
    return [...kTypedEdits, [61, '5'], [kSteppedField, await fieldValue(page, kSteppedField)]];
}

async function exportPatch(page, kind) {
    await page.select('select[name="patch-kind"]', kind);
    return download(page, () => page.click('button[name="export-patch"]'));
}

async function exportStats(page, format) {
    await page.select('select[name="stats-format"]', format);
    return download(page, () => page.click('button[name="export-stats"]'));
}

function assertOnlyOwnFiles(asked, allowed) {
    for (const url of asked) {
        assert.ok(allowed(url), `the page asked for ${url}`);
    }
}

before(async () => {
    browser = await startBrowser(chromiumPath());
    server = await serveFolder(site);
    await allowDownloads();
});

after(async () => {
    await browser?.close();
    await server?.close();
});

const ownFile = (url) => {
    const parsed = new URL(url);
    return parsed.origin === server.origin &&
        ['/', '/index.html', '/page.css', '/page.js', '/core_bridge.js', '/save_file.js',
            '/core.js', '/core.wasm', '/icon.svg'].includes(parsed.pathname);
};

// What the page made of each revision's ROM, for the tests that take it across.
const madeFor = { a: {}, b: {} };

for (const revision of ['a', 'b']) {
    describe(`revision ${revision.toUpperCase()}`, () => {
        const rom = path.join(fixtures, `rom-${revision}.nes`);
        const expected = path.join(work, `expected-${revision}`);
        const made = madeFor[revision];
        let edits;

        it('loads, takes keyboard edits, exports both patches and patches as the tool does', async () => {
            const { page, asked, errors } = await openPage(`${server.origin}/`);
            await loadRom(page, rom);
            assert.equal(await status(page), `rom-${revision}.nes, revision ${revision.toUpperCase()}\n` +
                `no edits that are not patched\n223 values loaded from rom-${revision}.nes`);
            assert.equal((await page.$$('input[name^="field-"]')).length, 223);
            edits = await editThroughKeyboard(page);
            assert.match(await status(page), /9 fields edited, not patched/);
            assert.match(await tipOf(page, 59), new RegExp('^Weapon damage, normal, L2\n' +
                `Bytes in revision ${revision.toUpperCase()}: 0x[0-9A-F]+\nKept as [^\n]+\n` +
                'Accepts 0 to 255\nLoaded value: \\d+\nwill be written as 0$'));

            await mkdir(expected, { recursive: true });
            const stats = path.join(expected, 'edits.json');
            await writeFile(stats, statsDocument(edits));
            for (const kind of ['ips', 'bps']) {
                vexilonStats('apply', rom, stats, `--${kind}`, path.join(expected, `rom-${revision}.${kind}`));
                made[kind] = await exportPatch(page, kind);
                assert.equal(made[kind].name, `rom-${revision}.${kind}`);
                assert.ok(made[kind].bytes.equals(await readFile(path.join(expected, made[kind].name))),
                    `the ${kind} patch is the tool's`);
                // The export writes the fields as the patch does, and says which it rewrote.
                assert.match(await status(page), kind === 'ips'
                    ? /\npatch exported, \d+ values bounded: .*, 2 texts written as numbers: Weapon damage, normal, L2 as 0; Weapon damage, normal, L3 as 31$/
                    : /\npatch exported$/);
            }
            vexilonStats('apply', rom, stats, '-o', path.join(expected, 'patched.nes'));
            made.rom = await download(page, () => page.click('button[name="patch-rom"]'));
            assert.equal(made.rom.name, `rom-${revision}.nes`);
            assert.ok(made.rom.bytes.equals(await readFile(path.join(expected, 'patched.nes'))),
                'the patched ROM is the tool\'s');
            assert.match(await message(page), /rom patched/);
            assert.match(await status(page), /no edits that are not patched\nrom patched$/);
            assert.equal(await fieldValue(page, 59), '0');

            for (const format of ['json', 'csv']) {
                vexilonStats('export', path.join(expected, 'patched.nes'), '-o', path.join(expected, `rom-${revision}.${format}`));
                made[format] = await exportStats(page, format);
                assert.ok(made[format].bytes.equals(await readFile(path.join(expected, made[format].name))),
                    `the ${format} document is the tool's`);
            }
            assertOnlyOwnFiles(asked, ownFile);
            assert.deepEqual(errors, []);
            await page.close();
        });

        for (const kind of ['json', 'csv', 'ips', 'bps']) {
            it(`imports the ${kind.toUpperCase()} file into a clean ROM and patches the same ROM`, async () => {
                const { page, asked } = await openPage(`${server.origin}/`);
                await loadRom(page, rom);
                const file = path.join(work, `import-${revision}`, `mod.${kind}`);
                await mkdir(path.dirname(file), { recursive: true });
                await writeFile(file, made[kind].bytes);
                await chooseFile(page, 'import-file', file);
                await page.waitForFunction(() => /imported from mod\./.test(document.getElementById('status').textContent));
                const patched = await download(page, () => page.click('button[name="patch-rom"]'));
                assert.ok(patched.bytes.equals(made.rom.bytes), 'the import patches the same ROM');
                assertOnlyOwnFiles(asked, ownFile);
                await page.close();
            });
        }

        it('compares with a clean ROM and exports the whole mod against it as the tool\'s diff does', async () => {
            const { page, asked } = await openPage(`${server.origin}/`);
            const modded = path.join(work, `modded-${revision}.nes`);
            await writeFile(modded, made.rom.bytes);
            await loadRom(page, modded);
            await chooseFile(page, 'clean-file', rom);
            await page.waitForFunction(() => /fields? differs? from rom-/.test(document.getElementById('status').textContent));
            const differing = await page.$$('input.differs');
            assert.match(await status(page), new RegExp(`\\n${differing.length} fields differ from rom-${revision}\\.nes\\n`));
            assert.ok(differing.length > 0);
            assert.match(await tipOf(page, 58),
                new RegExp(`clean ROM \\(rom-${revision}\\.nes\\): `));
            for (const kind of ['ips', 'bps']) {
                const whole = path.join(expected, `whole.${kind}`);
                vexilonStats('diff', rom, modded, `--${kind}`, whole);
                const exported = await exportPatch(page, kind);
                assert.ok(exported.bytes.equals(await readFile(whole)), `the whole mod's ${kind} is the tool's`);
            }
            assertOnlyOwnFiles(asked, ownFile);
            await page.close();
        });
    });
}

describe('a patch made for the other revision', () => {
    it('is refused, or its fields taken by id when the user agrees, as the tool takes them', async () => {
        const { page } = await openPage(`${server.origin}/`);
        const rom = path.join(fixtures, 'rom-b.nes');
        await loadRom(page, rom);
        const mod = path.join(work, 'across', 'mod-a.ips');
        await mkdir(path.dirname(mod), { recursive: true });
        await writeFile(mod, madeFor.a.ips.bytes);
        const answers = [false, true];
        const asked = [];
        page.on('dialog', async (dialog) => {
            asked.push(dialog.message());
            await (answers.shift() ? dialog.accept() : dialog.dismiss());
        });
        await chooseFile(page, 'import-file', mod);
        await page.waitForFunction(() => !document.getElementById('message').hidden);
        assert.match(await message(page), /^error mod-a\.ips: /);
        assert.match(await status(page), /\nno edits that are not patched\nmod-a\.ips: /);
        await chooseFile(page, 'import-file', mod);
        await page.waitForFunction(() => /taken by id from revision A/.test(document.getElementById('status').textContent));
        assert.equal(asked.length, 2);
        assert.match(asked[0], /^mod-a\.ips: .*\nTake its fields by id into revision B\? /s);
        const patched = await download(page, () => page.click('button[name="patch-rom"]'));
        const expected = path.join(work, 'across', 'expected.nes');
        vexilonStats('apply', rom, mod, '--across-revisions', '-o', expected);
        assert.ok(patched.bytes.equals(await readFile(expected)), 'the fields taken are the tool\'s');
        await page.close();
    });
});

describe('refusals', () => {
    it('says "Unknown ROM" of a file that is no ROM of the game, and "no rom loaded" before a load; F1 shows the help', async () => {
        const { page } = await openPage(`${server.origin}/`);
        await page.keyboard.press('F1');
        assert.ok(await page.$eval('#help', (help) => help.open));
        assert.match(await page.$eval('#help', (help) => help.textContent), /^Tints of a field:yellow: edited/);
        await page.click('button[name="export-stats"]');
        assert.match(await message(page), /no rom loaded from this file, press view first/);
        const other = path.join(work, 'other.nes');
        await writeFile(other, Buffer.alloc(4096, 7));
        await loadRom(page, other);
        assert.match(await message(page), /Unknown ROM/);
        assert.match(await status(page), /^no rom loaded\n.*\nUnknown ROM: other\.nes$/s);
        await page.close();
    });
});

describe('the Content-Security-Policy', () => {
    for (const [where, url] of [['from 127.0.0.1', () => `${server.origin}/`], ['from a file:// URL', () => pathToFileURL(filePage).href]]) {
        it(`lets the page ${where} reach nothing but its own files`, async () => {
            const { page } = await openPage(url());
            // Another port of the same machine: nothing listens there, and nothing may be asked.
            const refused = await page.evaluate(async () => {
                const violation = new Promise((resolve) => {
                    document.addEventListener('securitypolicyviolation', (event) => resolve(event.violatedDirective));
                });
                const fetched = await fetch('http://127.0.0.1:9/rom').then(() => 'fetched', () => 'refused');
                return [fetched, await violation];
            });
            assert.deepEqual(refused, ['refused', 'connect-src']);
            await page.close();
        });
    }
});

describe('edits that are not patched', () => {
    // Another ROM chosen while edits are not patched: the page asks before it loads.
    async function chooseRomAndWait(page, file) {
        await (await page.$('#rom-file')).uploadFile(file);
        await page.waitForSelector('#replace[open]');
    }
    async function answerAndWait(page, press) {
        await press();
        await page.waitForSelector('#replace:not([open])');
    }

    it('are patched, discarded or kept before another view as the user answers the window\'s question', async () => {
        const { page } = await openPage(`${server.origin}/`);
        const romA = path.join(fixtures, 'rom-a.nes');
        const romB = path.join(fixtures, 'rom-b.nes');
        await loadRom(page, romA);
        await typeInto(page, 58, '99');

        await chooseRomAndWait(page, romB);
        assert.deepEqual(await page.$eval('#replace', (dialog) =>
            [...dialog.querySelectorAll('h2, p, button')].map((element) => element.textContent)), [
            'Vexilon stats editor',
            'Some fields hold edits that are not patched into the rom file.',
            'Patch them into the file before loading a rom?',
            'Patch', 'Discard', 'Cancel',
        ]);
        // Cancel is the default: Enter keeps the ROM and its edits, and so does Escape.
        assert.equal(await page.evaluate(() => document.activeElement.name), 'cancel');
        await answerAndWait(page, () => page.keyboard.press('Enter'));
        assert.match(await status(page), /^rom-a\.nes, revision A\n1 field edited/);
        await chooseRomAndWait(page, romB);
        await answerAndWait(page, () => page.keyboard.press('Escape'));
        assert.match(await status(page), /^rom-a\.nes, revision A\n1 field edited/);
        assert.equal(await fieldValue(page, 58), '99');

        // Discard, a Shift+Tab away from Cancel, loads the other ROM.
        await chooseRomAndWait(page, romB);
        await answerAndWait(page, async () => {
            await page.keyboard.down('Shift');
            await page.keyboard.press('Tab');
            await page.keyboard.up('Shift');
            assert.equal(await page.evaluate(() => document.activeElement.name), 'discard');
            await page.keyboard.press('Enter');
        });
        await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('rom-b.nes'));

        // Patch, by Alt and its underlined letter as in the window, patches first, then loads.
        await typeInto(page, 58, '99');
        await chooseRomAndWait(page, romA);
        const patched = await download(page, () => answerAndWait(page, async () => {
            await page.keyboard.down('Alt');
            await page.keyboard.press('KeyP');
            await page.keyboard.up('Alt');
        }));
        await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('rom-a.nes'));
        const stats = path.join(work, 'replaced.json');
        await writeFile(stats, statsDocument([[58, '99']]));
        const expected = path.join(work, 'replaced.nes');
        vexilonStats('apply', romB, stats, '-o', expected);
        assert.equal(patched.name, 'rom-b.nes');
        assert.ok(patched.bytes.equals(await readFile(expected)), 'the edits were patched before the load');
        assert.match(await status(page), /\nno edits that are not patched\n/);

        // Ctrl+Shift+R reverts every edit in one step, which Ctrl+Z undoes.
        const loaded = [await fieldValue(page, 58), await fieldValue(page, 59)];
        await typeInto(page, 58, '1');
        await typeInto(page, 59, '2');
        await withControl(page, 'KeyR', true);
        assert.deepEqual([await fieldValue(page, 58), await fieldValue(page, 59)], loaded);
        assert.match(await status(page), /\nno edits that are not patched/);
        await withControl(page, 'KeyZ');
        assert.deepEqual([await fieldValue(page, 58), await fieldValue(page, 59)], ['1', '2']);
        await page.close();
    });
});

describe('writing back into the opened file', () => {
    // Chromium's file picker cannot be driven headless, and a real file's write permission
    // cannot be granted through the protocol; a picker that hands out a file of the page's
    // private file system (OPFS) runs the same write code.
    it('writes the patched ROM into the file the picker opened', async () => {
        const { page } = await openPage(`${server.origin}/`);
        const bytes = [...(await readFile(path.join(fixtures, 'rom-a.nes')))];
        await page.evaluate(async (content) => {
            const folder = await navigator.storage.getDirectory();
            const handle = await folder.getFileHandle('rom-a.nes', { create: true });
            const writable = await handle.createWritable();
            await writable.write(new Uint8Array(content));
            await writable.close();
            window.showOpenFilePicker = async () => [handle];
        }, bytes);
        await page.click('button[name="view"]');
        await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('rom-a.nes'));
        for (const [id, text] of kTypedEdits) {
            await typeInto(page, id, text);
        }
        await page.click('button[name="patch-rom"]');
        await page.waitForFunction(() => /rom patched/.test(document.getElementById('message').textContent));
        const written = await page.evaluate(async () => {
            const folder = await navigator.storage.getDirectory();
            const file = await (await folder.getFileHandle('rom-a.nes')).getFile();
            return [...new Uint8Array(await file.arrayBuffer())];
        });
        const stats = path.join(work, 'typed.json');
        await writeFile(stats, statsDocument(kTypedEdits));
        const patched = path.join(work, 'typed.nes');
        vexilonStats('apply', path.join(fixtures, 'rom-a.nes'), stats, '-o', patched);
        assert.ok(Buffer.from(written).equals(await readFile(patched)), 'the file holds the patched ROM');
        assert.deepEqual(await readdir(downloads), [], 'and nothing was downloaded');
        await page.close();
    });
});

describe('the page for a file:// URL', () => {
    it('loads, patches and exports from the one file, asking for nothing else', async () => {
        const url = pathToFileURL(filePage).href;
        const { page, asked, errors } = await openPage(url);
        await loadRom(page, path.join(fixtures, 'rom-b.nes'));
        await typeInto(page, 58, '99');
        const stats = path.join(work, 'one.json');
        await writeFile(stats, statsDocument([[58, '99']]));
        const bps = await exportPatch(page, 'bps');
        assert.equal(bps.name, 'rom-b.bps');
        const expectedBps = path.join(work, 'one.bps');
        vexilonStats('apply', path.join(fixtures, 'rom-b.nes'), stats, '--bps', expectedBps);
        assert.ok(bps.bytes.equals(await readFile(expectedBps)));
        const patched = await download(page, () => page.click('button[name="patch-rom"]'));
        const expected = path.join(work, 'one.nes');
        vexilonStats('apply', path.join(fixtures, 'rom-b.nes'), stats, '-o', expected);
        assert.ok(patched.bytes.equals(await readFile(expected)));
        // Once patched, the file holds every field as it stands.
        await page.click('button[name="export-patch"]');
        assert.match(await message(page), /no field differs from the rom file, no patch written/);
        assertOnlyOwnFiles(asked, (asked) => asked === url || asked.startsWith('data:'));
        assert.deepEqual(errors, []);
        await page.close();
    });
});

describe('the page at a phone\'s width and a laptop\'s', () => {
    // Run in the page: what of it lies past the viewport's right edge outside a box that scrolls
    // sideways, which fields cut their own text, and which fields are out of sight or covered
    // once focused, going forward through them and back as Tab and Shift+Tab do.
    function layoutFaults() {
        const named = (element) => element.tagName.toLowerCase() +
            (element.id ? `#${element.id}` : '') + (element.name ? `[name=${element.name}]` : '');
        const scrollsSideways = (element) => ['auto', 'scroll'].includes(getComputedStyle(element).overflowX);
        const edge = document.documentElement.clientWidth;
        const outside = [];
        if (document.documentElement.scrollWidth > window.innerWidth) {
            outside.push(`the page, ${document.documentElement.scrollWidth} px wide`);
        }
        for (const element of document.body.querySelectorAll('*')) {
            const box = element.getBoundingClientRect();
            let parent = element.parentElement;
            while (parent !== document.body && !scrollsSideways(parent)) {
                parent = parent.parentElement;
            }
            if (box.width > 0 && box.right > edge + 0.5 && parent === document.body) {
                outside.push(`${named(element)} to ${Math.round(box.right)} px`);
            }
        }
        const inputs = [...document.querySelectorAll('#fields input')];
        const cut = inputs.filter((input) => input.scrollWidth > input.clientWidth)
            .map((input) => `${input.name} (${input.value})`);
        const covered = [];
        for (const order of [inputs, [...inputs].reverse()]) {
            for (const input of order) {
                input.focus();
                const box = input.getBoundingClientRect();
                const middle = box.top + box.height / 2;
                if (document.elementFromPoint(box.left + 1, middle) !== input ||
                    document.elementFromPoint(box.right - 1, middle) !== input) {
                    covered.push(input.name);
                }
            }
        }
        const widest = Math.max(...inputs.map((input) => input.value.length));
        return { outside, cut, covered: [...new Set(covered)], widest };
    }

    for (const width of [390, 1366]) {
        it(`at ${width} px lets only a block of fields scroll sideways, and shows every field whole and in sight`, async () => {
            const { page } = await openPage(`${server.origin}/`, { width, height: 844 });
            await loadRom(page, path.join(fixtures, 'rom-a.nes'));
            await page.click('button[name="export-patch"]');
            await page.keyboard.press('F1');
            // The ROM holds five-digit values, the longest text a field is loaded with.
            assert.deepEqual(await page.evaluate(layoutFaults), { outside: [], cut: [], covered: [], widest: 5 });
            await page.close();
        });
    }
});
