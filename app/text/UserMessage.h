#pragma once
// A message for the user as the logic words it and a window shows it. The layers below
// the windows return one instead of showing it; the windows show it through the desktop.
#include <QString>

enum class MsgIcon { None, Information, Exclamation, Critical };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct UserMessage {
    QString text; // empty: there is nothing to show
    MsgIcon icon = MsgIcon::None;
    QString title; // empty: the program's name
};
