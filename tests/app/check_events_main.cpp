// ah_check_events FILE...: checks analytics event files (JSON lines, as
// `afterhours --events` writes them) against the game's event catalogue.
// Exit 0 when every event of every file is in it.
#include <iostream>

#include "../support/event_catalogue_check.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: ah_check_events FILE...\n";
        return 2;
    }
    int faults = 0, files = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path f = argv[i];
        if (!std::filesystem::exists(f)) continue;  // a run that logged nothing writes no file
        ++files;
        for (auto& line : ah::test::catalogueFaultsInFile(f)) {
            std::cerr << line << "\n";
            ++faults;
        }
    }
    std::cout << files << " event file(s), " << faults << " event(s) not in the catalogue\n";
    return faults == 0 ? 0 : 1;
}
