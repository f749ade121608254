#pragma once
// Window measures are given in twips (1/1440 inch): 15 twips are one pixel at 96 dpi.
// They scale with the screen's logical dpi.
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

inline double pixelsPerTwip()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return (dpi > 0 ? dpi : 96.0) / 1440.0;
}

inline int twipsToPixels(int twips)
{
    return static_cast<int>(std::lround(twips * pixelsPerTwip()));
}

inline int pixelsToTwips(int pixels)
{
    return static_cast<int>(std::lround(pixels / pixelsPerTwip()));
}
