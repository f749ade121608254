/*
 * Returns the desktop a test installed with setDesktop, otherwise a single QtDesktop built on
 * first use.
 */
#include "platform/Desktop.h"

#include "platform/QtDesktop.h"

namespace {
Desktop* current = nullptr;
}

Desktop& desktop()
{
    if (current)
        return *current;
    static QtDesktop qtDesktop;
    return qtDesktop;
}

void setDesktop(Desktop* replacement) { current = replacement; }

QString programName() { return QStringLiteral("Velmora"); }
