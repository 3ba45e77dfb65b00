// The host program's command line, "orvane print FILE [--dialog]
// [--printer N]" and "orvane view FILE", and running it through the
// library's two C functions.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include <orvane.h>

namespace orvane {

struct THostCommand {
    enum class TKind { Print, View, Help };
    TKind Kind = TKind::Help;
    std::string FileName;
    bool ShowDialog = false;
    // -1: the default printer.
    int32_t PrinterIndex = -1;
};

// Reads the arguments that follow the program's name. False, with the reason
// in error, when they make no command.
bool ParseHostArguments(const std::vector<std::string>& args, THostCommand& command, std::string& error);

// The library's functions the program calls (tests put their own in place).
struct THostEntryPoints {
    decltype(&::PrintIt) PrintIt = nullptr;
    decltype(&::ViewIt) ViewIt = nullptr;
};

// Exit statuses of the program.
constexpr int HostDone = 0;
constexpr int HostCancelled = 1;
constexpr int HostUsage = 2;

// The usage text.
std::string HostUsageText();

// Runs the command the arguments name. The library shows its failures to
// the user itself; the program answers HostCancelled when it knows the
// print was cancelled (with the dialog, or on a printer given by index: the
// default printer answers -1 either way), HostUsage for arguments that make
// no command (the reason and the usage go to err), else HostDone.
int RunHost(const std::vector<std::string>& args, const THostEntryPoints& library, std::ostream& out,
            std::ostream& err);

} // namespace orvane
