#pragma once
// The armoured message velmora put on the clipboard outlives velmora. On X11 the
// clipboard's text belongs to the program that set it and is gone when it ends, so at the
// end velmora leaves it to the desktop's clipboard manager when one runs (Qt hands it over
// as the application closes), and otherwise to a small holding process: velmora itself
// started as "velmora --hold-clipboard", which gets only the armour (and which window of
// velmora's owned the clipboard) through a pipe and serves it until another program sets
// the clipboard.
#include <QString>

#include <sys/types.h>

// The argument that starts velmora as the holding process.
inline constexpr char HoldClipboardArgument[] = "--hold-clipboard";

// Called while the application still runs, after its event loop has ended. Starts
// program as the holding process when velmora still owns the clipboard and it still holds
// armour, and no clipboard manager will take it; waits until the holder has taken it.
// The holder's process id, or 0 when none was started.
pid_t KeepArmourOnClipboard(const QString& armour, const QString& program);

// The window that owns the clipboard as the X server sees it now; 0 without X11.
unsigned long ClipboardOwnerWindow();

// True when the clipboard holds text this process put there, as the desktop sees it now.
bool OwnsClipboardNow();

// True when a clipboard manager runs on the desktop (X11 only).
bool ClipboardManagerRuns();

// The holding process: reads velmora's clipboard window (a line) and the armour from
// standard input, lets go of velmora's standard descriptors and working folder, puts the
// armour on the clipboard only while that window still owns it, and ends once another
// program has taken the clipboard. Its exit code.
int HoldClipboard(int argc, char** argv);
