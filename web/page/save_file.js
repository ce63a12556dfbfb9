// Where the page puts a file it made: back into the file the user opened, where the browser lets
// the page write to it (the File System Access API), or else as a download of that name.

// How the ROM was opened: a handle the page may write to, or none.
let romHandle = null;

export function rememberRomHandle(handle) {
    romHandle = handle ?? null;
}

export function canWriteBack() {
    return romHandle !== null && typeof romHandle.createWritable === 'function';
}

// Writes the bytes into the ROM's own file; the browser replaces the file whole once the
// writable stream closes, and leaves it as it was when the write fails. False when the user
// does not allow the write.
export async function writeBack(bytes) {
    if ((await romHandle.requestPermission?.({ mode: 'readwrite' })) === 'denied') {
        return false;
    }
    const writable = await romHandle.createWritable();
    try {
        await writable.write(bytes);
        await writable.close();
    } catch (error) {
        await writable.abort();
        throw error;
    }
    return true;
}

export function download(name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 0);
}
