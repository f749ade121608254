#pragma once
// The user's message in both modes (text, file slots with names, sizes, received data and
// "Saved" marks, and the mode shown), taken out of the main window while the self-test
// uses it and put back afterwards.
#include <QByteArray>
#include <QString>

#include <array>

class frmMain;

struct ComposedMessage {
    bool encrypt = true;
    std::array<QString, 2> text;                     // [mode]
    std::array<std::array<QString, 2>, 3> fileNames; // [slot][mode]
    std::array<std::array<QString, 2>, 3> sizeCaptions;
    std::array<bool, 3> saved{};
    std::array<QByteArray, 4> receivedFiles;
};

// What the main window holds now, in both modes.
ComposedMessage SetAsideMessage(const frmMain& w);
// Shows the message again, in the mode it was set aside in.
void PutBackMessage(frmMain& w, const ComposedMessage& message);
