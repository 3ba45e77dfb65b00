// The print settings file: "OrvaneX.ini" in the folder of the host program's
// executable (not the library's), section "PRINT", keys "PrintMarginTop",
// "PrintMarginBottom" (centimetres) and "PrintScale" (logical units per
// screen pixel; larger values print smaller). Every viewer reads it when it
// is created; the file is only read, never written or created.
//
// A missing file, section or key, and a value that is no number, give the
// default. So do values that cannot make a page: a scale that is not a
// finite positive number, a margin that is not a finite number of zero or
// more, and top and bottom margins that together leave no content on the
// shorter of the built-in printer's papers (then both margins take their
// defaults). A valid scale is kept as it is, also outside the 0.25 to 4.0
// that the viewer's PrintScale property keeps.
#pragma once

#include <string>

namespace orvane {

constexpr double DefaultPrintMarginTop = 0.5;
constexpr double DefaultPrintMarginBottom = 0.3;
constexpr double DefaultPrintScale = 1.0;

// Letter, the shorter of the two papers the built-in printer offers, in
// centimetres: margins must leave content on it.
constexpr double ShortestBuiltInPaperCm = 27.94;

struct TPrintSettings {
    double MarginTop = DefaultPrintMarginTop;
    double MarginBottom = DefaultPrintMarginBottom;
    double Scale = DefaultPrintScale;
};

// The file every viewer reads: SetPrintSettingsFileName's name when one is
// set (tests), else the executable's folder followed by "/OrvaneX.ini".
std::string PrintSettingsFileName();
// Names another file for the viewers created from now on; "" goes back to
// the executable's folder.
void SetPrintSettingsFileName(const std::string& fileName);

// The settings of that file, with the defaults for whatever is missing or
// unusable (see above).
TPrintSettings ReadPrintSettings(const std::string& fileName);

// Top and bottom margins (centimetres) that are finite, not negative and
// leave some height of a paper of paperHeightCm.
bool PrintMarginsLeaveContent(double top, double bottom, double paperHeightCm);

} // namespace orvane
