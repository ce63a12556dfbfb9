/* The least a careful program does to replace a file with new contents: read it, write a whole
 * new copy beside it, sync the copy, rename it over the file, sync the folder. The floor that a
 * whole run of "apply" is measured against. Usage: safe_write FOLDER NAME */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

static int fail(const char* what) {
    perror(what);
    return 1;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fputs("usage: safe_write FOLDER NAME\n", stderr);
        return 2;
    }
    const int folder = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return fail("open folder");
    }
    const int in = openat(folder, argv[2], O_RDONLY | O_CLOEXEC);
    struct stat status;
    if (in < 0 || fstat(in, &status) != 0) {
        return fail("open");
    }
    const size_t size = (size_t)status.st_size;
    unsigned char* bytes = malloc(size);
    if (bytes == NULL || pread(in, bytes, size, 0) != (ssize_t)size || close(in) != 0) {
        return fail("read");
    }
    /* The same contents again: what the bytes say costs nothing next to writing them. */
    const char* copy = "safe_write.new";
    const int out =
        openat(folder, copy, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, status.st_mode & 07777);
    if (out < 0) {
        return fail("create copy");
    }
    if (write(out, bytes, size) != (ssize_t)size || fsync(out) != 0 || close(out) != 0) {
        unlinkat(folder, copy, 0);
        return fail("write copy");
    }
    if (renameat(folder, copy, folder, argv[2]) != 0) {
        unlinkat(folder, copy, 0);
        return fail("rename");
    }
    if (fsync(folder) != 0 || close(folder) != 0) {
        return fail("sync folder");
    }
    free(bytes);
    return 0;
}
