#pragma once

// The control of the system-call fault library, for a test that links it into its own process.
// A process started with the library in LD_PRELOAD reads the same settings from its environment:
//   VEXILON_FAULTS="CALL:N:ERRNO[:MODE],..."  e.g. "write:2:ENOSPC:onward,rename:1:EIO"
//   VEXILON_FAULT_SCOPE=/folder   count only calls on files under the folder
//   VEXILON_FAULT_COUNTS=/file    write "CALL COUNT" lines there when the process exits
//   VEXILON_FAULT_TRACE=/file     write a line there for every call counted: its number under
//                                 "any", the kinds it counts as, and "ro" or "rw" for an open,
//                                 "NAME OFFSET+COUNT" for a read or a write (the file's name,
//                                 where the call reads or writes, and the bytes it asks for)
//   VEXILON_FAULT_SWAP=FOLDER:MOVED:TARGET   what the swap mode does
// CALL is one of openat (every open), create (an open that makes a file), tmpfile (an open of an
// unnamed file, O_TMPFILE), read (read, pread),
// write (write, pwrite), fsync (fsync, fdatasync), rename, linkat, fchown, fsetxattr, close,
// flush (the close of a file written since its open) and any (every call counted above). MODE is
// once (the default: the Nth call fails), onward (the Nth and every later one), short (a read
// reports the end of the file; a write stores half its bytes and every later write fails),
// signal (the Nth call raises the signal numbered ERRNO in its own thread, then goes on) or
// elsewhere (the same signal goes to a second thread of the process that blocks none, as a
// window toolkit's threads do, and the call goes on once that thread has handled it) or swap
// (before the Nth call, FOLDER is renamed to MOVED and a link to TARGET takes its name, as a
// user who owns the folder around the file could do; the call then goes on) or replace (the same,
// but TARGET itself is renamed to FOLDER's name, as a file put in another's place). A call that
// names a file relative to a folder's descriptor is in the scope when that folder is.
extern "C" {
void vexilon_fault_arm(const char* call, int nth, int error, const char* mode);
// Disarms every fault and counts every file again.
void vexilon_fault_disarm(void);
// Counts only calls on files under the folder from now on; the empty text counts every file.
void vexilon_fault_scope(const char* folder);
// Calls of the kind counted since the library was loaded.
int vexilon_fault_count(const char* call);
}
