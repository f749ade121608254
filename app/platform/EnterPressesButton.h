#pragma once
// Enter (Return or the keypad's Enter) on a push button that has the focus presses it, as
// Space does, in every window of the program: a plain Qt button only answers Enter inside
// a dialog, and there presses the dialog's default button instead of the focused one.
class QObject;

// Installs the rule once for the whole application; later calls do nothing.
void InstallEnterPressesButton();
