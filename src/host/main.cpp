// The host program: prints or previews an HTML file through liborvane.
#include <iostream>
#include <string>
#include <vector>

#include <orvane.h>

#include "host/host_command.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return orvane::RunHost(args, orvane::THostEntryPoints{&PrintIt, &ViewIt}, std::cout, std::cerr);
}
