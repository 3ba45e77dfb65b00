/*
 * Finds the INI file with the print margins and scale and turns its contents into values a page
 * can be laid out with. Each value is first checked by itself, then the two margins as a pair. The
 * file name override is shared by the whole process and has no lock.
 */
#include "viewer/print_settings.h"

#include <cmath>

#include "platform/base/ini_file.h"
#include "platform/base/paths.h"
#include "platform/ui/application.h"

namespace orvane {

namespace {

std::string& SettingsFileOverride() {
    static std::string name;
    return name;
}

// The finite test is there for infinity, which would pass the comparison; NaN fails both.
bool UsableMargin(double cm) { return std::isfinite(cm) && cm >= 0; }

} // namespace

std::string PrintSettingsFileName() {
    if (!SettingsFileOverride().empty()) return SettingsFileOverride();
    const std::string exe = Application() ? Application()->ExeName() : ExeName();
    return ExcludeTrailingPathDelimiter(ExtractFileDir(exe)) + "/OrvaneX.ini";
}

void SetPrintSettingsFileName(const std::string& fileName) { SettingsFileOverride() = fileName; }

bool PrintMarginsLeaveContent(double top, double bottom, double paperHeightCm) {
    return UsableMargin(top) && UsableMargin(bottom) && top + bottom < paperHeightCm;
}

TPrintSettings ReadPrintSettings(const std::string& fileName) {
    const TIniFile ini(fileName);
    TPrintSettings settings;
    settings.MarginTop = ini.ReadFloat("PRINT", "PrintMarginTop", DefaultPrintMarginTop);
    settings.MarginBottom = ini.ReadFloat("PRINT", "PrintMarginBottom", DefaultPrintMarginBottom);
    settings.Scale = ini.ReadFloat("PRINT", "PrintScale", DefaultPrintScale);

    if (!UsableMargin(settings.MarginTop)) settings.MarginTop = DefaultPrintMarginTop;
    if (!UsableMargin(settings.MarginBottom)) settings.MarginBottom = DefaultPrintMarginBottom;
    // Runs after the single repairs, since a repaired margin can still clash with the other: top
    // -1 becomes 0.5, which with bottom 27.5 makes 28.0, not below 27.94, so both take their
    // defaults.
    if (!PrintMarginsLeaveContent(settings.MarginTop, settings.MarginBottom, ShortestBuiltInPaperCm)) {
        settings.MarginTop = DefaultPrintMarginTop;
        settings.MarginBottom = DefaultPrintMarginBottom;
    }
    if (!std::isfinite(settings.Scale) || settings.Scale <= 0) settings.Scale = DefaultPrintScale;
    return settings;
}

} // namespace orvane
