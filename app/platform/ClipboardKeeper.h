#pragma once
// The armoured message velmora put on the clipboard outlives velmora. On X11 the
// clipboard's text belongs to the program that set it and is gone when it ends, so at the
// end velmora leaves it to the desktop's clipboard manager when one runs (Qt hands it over
// as the application closes), and otherwise to a small holding process: velmora itself
// started as "velmora --hold-clipboard", which gets only the armour through a pipe and
// serves it until another program sets the clipboard.
#include <QString>

#include <sys/types.h>

// The argument that starts velmora as the holding process.
inline constexpr char HoldClipboardArgument[] = "--hold-clipboard";

// Called while the application still runs, after its event loop has ended. Starts
// program as the holding process when velmora still owns the clipboard and it still holds
// armour, and no clipboard manager will take it; waits until the holder has taken it.
// The holder's process id, or 0 when none was started.
pid_t KeepArmourOnClipboard(const QString& armour, const QString& program);

// True when the clipboard holds text this process put there, as the desktop sees it now.
bool OwnsClipboardNow();

// True when a clipboard manager runs on the desktop (X11 only).
bool ClipboardManagerRuns();

// The holding process: reads the armour from standard input, puts it on the clipboard and
// ends once another program has taken the clipboard. Its exit code.
int HoldClipboard(int argc, char** argv);
