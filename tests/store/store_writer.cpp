// Helper for the kill test: opens the store in argv[1] and, forever, stores
// the next generation number with its payload and flushes. Reports on stdout
// "ready <generation found>" once opened, then each generation it flushed.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "kill_payload.h"
#include "platform/core/log.h"
#include "platform/store/key_value_store.h"

namespace {
void report(const std::string& line) {
    // One write per line: pipe writes this small are atomic, so a kill never
    // leaves half a line for the reader.
    const std::string out = line + "\n";
    if (::write(STDOUT_FILENO, out.data(), out.size()) < 0) _exit(3);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: store_writer DIR\n");
        return 2;
    }
    ah::KeyValueStore store(argv[1]);
    long generation = static_cast<long>(store.getFloat("generation", 0.0f));
    report("ready " + std::to_string(generation));
    for (;;) {
        ++generation;
        store.setFloat("generation", static_cast<float>(generation));
        store.setString("payload", ah::test::payloadFor(generation));
        if (!store.flush()) return 1;
        report(std::to_string(generation));
    }
}
