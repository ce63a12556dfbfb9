// A static server for the page's own folder on 127.0.0.1, for the tests and the bench: it serves
// the folder's files and nothing else, and keeps a list of every path asked for.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';

const kTypes = {
    '.html': 'text/html; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.svg': 'image/svg+xml',
};

export async function serveFolder(folder) {
    const asked = [];
    const server = createServer(async (request, response) => {
        const url = new URL(request.url, 'http://127.0.0.1');
        asked.push(url.pathname);
        const name = url.pathname === '/' ? 'index.html' : url.pathname.slice(1);
        const type = kTypes[path.extname(name)];
        if (name.includes('/') || name.startsWith('.') || type === undefined) {
            response.writeHead(404).end();
            return;
        }
        try {
            const body = await readFile(path.join(folder, name));
            response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-store' });
            response.end(body);
        } catch {
            response.writeHead(404).end();
        }
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return {
        origin: `http://127.0.0.1:${server.address().port}`,
        asked,
        close: () => new Promise((resolve) => server.close(resolve)),
    };
}
