// Debian's chromium, started headless for the tests and the bench with a profile of its own and
// nothing that reaches the network by itself. It runs without its sandbox only as root, where it
// will not start otherwise.
import { existsSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

// $CHROMIUM, or the chromium on the PATH.
export function chromiumPath() {
    if (process.env.CHROMIUM) {
        return process.env.CHROMIUM;
    }
    for (const folder of (process.env.PATH ?? '').split(path.delimiter)) {
        const candidate = path.join(folder, 'chromium');
        if (folder && existsSync(candidate)) {
            return candidate;
        }
    }
    throw new Error('no chromium on the PATH, nor $CHROMIUM');
}

export async function startBrowser(executablePath) {
    const profile = await mkdtemp(path.join(os.tmpdir(), 'vexilon-web-profile-'));
    const args = [
        '--headless',
        '--disable-gpu',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        `--user-data-dir=${profile}`,
    ];
    if (process.getuid?.() === 0) {
        args.push('--no-sandbox');
    }
    const browser = await puppeteer.launch({
        executablePath,
        headless: true,
        args,
        ignoreDefaultArgs: ['--user-data-dir'],
    });
    return {
        browser,
        close: async () => {
            await browser.close();
            await rm(profile, { recursive: true, force: true });
        },
    };
}
