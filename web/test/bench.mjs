// What the page costs: the bytes a browser downloads, gzipped as a static host sends them, and
// how long after navigation its 223 fields are shown, in headless chromium on 127.0.0.1, over
// fresh pages. Run by `make bench` after `make web`.
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

import { chromiumPath, startBrowser } from './browser.mjs';
import { serveFolder } from './static_server.mjs';

const webBuild = process.argv[2] ?? 'build/web';
const site = path.join(webBuild, 'site');
const kRuns = 20;

const gzipped = async (file) => gzipSync(await readFile(file), { level: 9 }).length;
const kilobytes = (bytes) => `${(bytes / 1000).toFixed(1)} KB`;

const code = ['core.wasm', 'core.js', 'page.js', 'core_bridge.js', 'save_file.js'];
let total = 0;
for (const name of code) {
    const size = await gzipped(path.join(site, name));
    total += size;
    console.log(`web: ${name.padEnd(16)} ${kilobytes(size).padStart(9)} gzipped`);
}
console.log(`web: wasm and JavaScript ${kilobytes(total)} gzipped (at most 150 KB)`);
const single = path.join(webBuild, 'file', 'vexilon-stats-editor.html');
console.log(`web: the file:// page ${kilobytes(await gzipped(single))} gzipped`);

// Milliseconds from navigation to the fields on the page, each run in a page of its own.
async function fieldsShown(browser, url) {
    const times = [];
    for (let run = 0; run < kRuns; ++run) {
        const page = await browser.newPage();
        await page.goto(url);
        await page.waitForSelector('body[data-ready]');
        times.push(await page.evaluate(() => performance.getEntriesByName('fields-shown')[0].startTime));
        await page.close();
    }
    times.sort((a, b) => a - b);
    const at = (share) => times[Math.min(times.length - 1, Math.floor(share * times.length))];
    return `min ${times[0].toFixed(0)} ms, median ${at(0.5).toFixed(0)} ms, max ${times.at(-1).toFixed(0)} ms`;
}

const { browser, close } = await startBrowser(chromiumPath());
const server = await serveFolder(site);
try {
    console.log(`web: fields shown after navigation, ${kRuns} pages from 127.0.0.1: ${await fieldsShown(browser, `${server.origin}/`)} (at most 150 ms)`);
    console.log(`web: the same from the file:// page: ${await fieldsShown(browser, pathToFileURL(path.resolve(single)).href)}`);
} finally {
    await close();
    await server.close();
}
