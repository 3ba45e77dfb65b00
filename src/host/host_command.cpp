/*
 * Turns the program's arguments into a command and carries it out through two library function
 * pointers. RunHost parses first, so a faulty command line prints its reason and the usage text
 * without calling the library. Help and view end at once with HostDone, while a print goes on to
 * have its result turned into an exit status.
 */
#include "host/host_command.h"

#include <charconv>
#include <ostream>
#include <system_error>

namespace orvane {

namespace {

// An index of 32 bits, written in decimal with an optional minus sign.
bool ReadPrinterIndex(const std::string& text, int32_t& index) {
    const char* first = text.data();
    const char* last = first + text.size();
    int32_t value = 0;
    // from_chars accepts neither leading blanks nor a plus sign and reports overflow through ec.
    // The end test refuses trailing characters such as "2x", and index is written only on success.
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || text.empty()) return false;
    index = value;
    return true;
}

} // namespace

bool ParseHostArguments(const std::vector<std::string>& args, THostCommand& command, std::string& error) {
    // Starting from defaults keeps settings of an earlier parse out of this one. After a failure
    // the command may be partly filled, so only error is meaningful then.
    command = THostCommand{};
    if (args.empty()) {
        error = "no command given";
        return false;
    }
    const std::string& verb = args[0];
    if (verb == "-h" || verb == "--help" || verb == "help") {
        command.Kind = THostCommand::TKind::Help;
        return true;
    }
    if (verb == "print")
        command.Kind = THostCommand::TKind::Print;
    else if (verb == "view")
        command.Kind = THostCommand::TKind::View;
    else {
        error = "unknown command \"" + verb + "\"";
        return false;
    }
    const bool print = command.Kind == THostCommand::TKind::Print;
    bool haveFile = false;
    bool optionsEnded = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" is too short to be an option and counts as a file name. After "--" every
        // argument does, so a file whose name begins with a dash can still be given.
        if (!optionsEnded && a.size() > 1 && a[0] == '-') {
            if (a == "--") {
                optionsEnded = true;
            } else if (print && a == "--dialog") {
                command.ShowDialog = true;
            } else if (print && (a == "--printer" || a.rfind("--printer=", 0) == 0)) {
                std::string value;
                if (a == "--printer") {
                    if (i + 1 >= args.size()) {
                        error = "--printer needs a printer index";
                        return false;
                    }
                    // The next argument is taken whatever it looks like, so "--printer -1" reads
                    // -1 as the index and not as an option.
                    value = args[++i];
                } else {
                    // 10 is the length of "--printer=". With nothing after it the value is empty,
                    // which ReadPrinterIndex refuses.
                    value = a.substr(10);
                }
                if (!ReadPrinterIndex(value, command.PrinterIndex)) {
                    error = "\"" + value + "\" is no printer index";
                    return false;
                }
            } else {
                error = "unknown option \"" + a + "\" for " + verb;
                return false;
            }
            continue;
        }
        if (haveFile) {
            error = verb + " takes one file";
            return false;
        }
        command.FileName = a;
        haveFile = true;
    }
    if (!haveFile) {
        error = verb + " needs a file";
        return false;
    }
    return true;
}

std::string HostUsageText() {
    return "usage: orvane print FILE [--dialog] [--printer N]\n"
           "       orvane view FILE\n"
           "\n"
           "print  prints the HTML file on the default printer, on printer N of the\n"
           "       printer list (0 for the first), or on the one chosen in the print\n"
           "       dialog (--dialog)\n"
           "view   opens the print preview of the HTML file\n";
}

int RunHost(const std::vector<std::string>& args, const THostEntryPoints& library, std::ostream& out,
            std::ostream& err) {
    THostCommand command;
    std::string error;
    if (!ParseHostArguments(args, command, error)) {
        err << "orvane: " << error << "\n" << HostUsageText();
        return HostUsage;
    }
    switch (command.Kind) {
    case THostCommand::TKind::Help: out << HostUsageText(); return HostDone;
    case THostCommand::TKind::View: library.ViewIt(command.FileName.c_str()); return HostDone;
    // Print leaves the switch because its exit status depends on the library's result.
    case THostCommand::TKind::Print: break;
    }
    // Results other than -1 end as HostDone. "--printer -1" equals the default index, so without
    // the dialog a -1 result ends as HostDone there too, whereas with index 2 it means
    // HostCancelled.
    const int32_t result =
        library.PrintIt(command.FileName.c_str(), command.ShowDialog ? 1 : 0, command.PrinterIndex);
    // -1 is also the answer of a print on the default printer.
    const bool knownCancel = result == -1 && (command.ShowDialog || command.PrinterIndex != -1);
    return knownCancel ? HostCancelled : HostDone;
}

} // namespace orvane
