#pragma once
// Keys, master keys and plaintext live in this process's memory: a crash must never
// write them to disk, nor may another process of the user read them out.

// No core file, and the process is not dumpable (no ptrace attach by the user's other
// processes, /proc/self/mem closed to them). True when both took effect.
bool ForbidCoreDumps();
