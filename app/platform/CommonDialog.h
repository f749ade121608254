#pragma once
// The main window's file dialog: title, filter, flags and file name keep their values
// between uses, as the commands that share it expect.
#include <QString>

class QWidget;

struct CommonDialog {
    // Flag values the commands use.
    static constexpr int OFN_HIDEREADONLY = 0x4;
    static constexpr int OFN_PATHMUSTEXIST = 0x800;
    static constexpr int OFN_FILEMUSTEXIST = 0x1000;
    static constexpr int OFN_OVERWRITEPROMPT = 0x2;
    static constexpr int OFN_NOREADONLYRETURN = 0x8000;

    QString DialogTitle;
    QString Filter;     // "description | pattern"
    QString FileName;   // preset before showing, the chosen path afterwards ("" = cancelled)
    QString InitDir;    // the folder the dialog opens in; empty for the current folder
    QString DefaultExt; // added by the save form to a name typed without an extension
    int Flags = 0;

    // The open form; without OFN_FILEMUSTEXIST a new name may be typed. The dialog asks
    // before replacing a file only with OFN_OVERWRITEPROMPT: callers that ask themselves
    // leave it out, so the user is not asked twice.
    QString ShowOpen(QWidget* parent);
    // The save form; the same rule for the replace question.
    QString ShowSave(QWidget* parent);

    // "Text (*.txt) | *.txt" in the form the desktop's dialog understands; further pairs
    // ("Text | *.txt | All files | *") are further choices, the first one chosen.
    static QString desktopFilter(const QString& filter);
};
