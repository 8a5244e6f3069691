// Kills a writer process at random moments while it flushes and checks that
// the store it leaves behind always holds one whole generation.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include "kill_payload.h"
#include "platform/store/key_value_store.h"
#include "store_test_util.h"

extern char** environ;

namespace ah {
namespace {

using test::listDir;
using test::TempDir;

// A running store_writer with its stdout on a pipe.
class Writer {
  public:
    explicit Writer(const std::filesystem::path& dir) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe2 failed";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        const std::string exe = AH_STORE_WRITER, arg = dir.string();
        char* argv[] = {const_cast<char*>(exe.c_str()), const_cast<char*>(arg.c_str()), nullptr};
        const int rc = ::posix_spawn(&m_pid, exe.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        m_out = fds[0];
        if (rc != 0) {
            ADD_FAILURE() << "posix_spawn " << exe << " failed: " << rc;
            m_pid = -1;
        }
    }
    ~Writer() {
        kill();
        if (m_out >= 0) ::close(m_out);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Next line from the writer, or empty at end of output or after timeout.
    std::string readLine(int timeoutMs) {
        for (;;) {
            if (auto nl = m_buffer.find('\n'); nl != std::string::npos) {
                std::string line = m_buffer.substr(0, nl);
                m_buffer.erase(0, nl + 1);
                return line;
            }
            pollfd p{m_out, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0) return {};
            char buf[4096];
            const ssize_t n = ::read(m_out, buf, sizeof buf);
            if (n <= 0) return {};
            m_buffer.append(buf, static_cast<size_t>(n));
        }
    }

    void kill() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        // The writer must die from the kill, not exit on a failed flush.
        EXPECT_TRUE(WIFSIGNALED(status)) << "writer exited with " << WEXITSTATUS(status);
    }

  private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_buffer;
};

TEST(KeyValueStoreKill, KilledWriterAlwaysLeavesAWholeGeneration) {
    TempDir dir;
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> delayUs(0, 6000);
    long flushed = 0;  // highest generation a writer reported as flushed
    int staleTemps = 0;

    for (int run = 0; run < 200; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        Writer writer(dir.path());
        const std::string ready = writer.readLine(10000);
        // Each writer continues from what the previous run left on disk.
        long seen = 0;
        ASSERT_EQ(std::sscanf(ready.c_str(), "ready %ld", &seen), 1) << "writer said: " << ready;
        // Every other run waits for a completed flush first, so that a slow or
        // loaded machine (a sanitizer build, a busy CI) still kills writers
        // both before and in the middle of later writes.
        if (run % 2 == 1)
            if (std::string line = writer.readLine(10000); !line.empty()) flushed = std::stol(line);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        writer.kill();
        for (std::string line; !(line = writer.readLine(0)).empty();) flushed = std::stol(line);

        const auto before = listDir(dir.path());
        staleTemps += std::count(before.begin(), before.end(), "prefs.json.tmp");

        KeyValueStore store(dir.path());
        if (!store.hasKey("generation")) {
            ASSERT_EQ(flushed, 0) << "store empty after a successful flush";
            ASSERT_FALSE(store.hasKey("payload"));
            continue;
        }
        const long generation = static_cast<long>(store.getFloat("generation"));
        // The kill may land after a rename but before its report.
        ASSERT_GE(generation, flushed);
        ASSERT_LE(generation, flushed + 1);
        ASSERT_GE(generation, seen);
        ASSERT_TRUE(store.getString("payload") == test::payloadFor(generation))
            << "payload does not belong to generation " << generation;
        flushed = generation;
        // Nothing piles up: no broken files, and the stale temporary is gone.
        ASSERT_THAT(listDir(dir.path()), ::testing::ElementsAre("prefs.json"));
    }
    RecordProperty("generations", std::to_string(flushed));
    RecordProperty("stale_temporaries", std::to_string(staleTemps));
    EXPECT_GT(flushed, 0) << "no writer ever completed a flush";
    // Otherwise the kills never landed mid-write and the test proved little.
    EXPECT_GT(staleTemps, 0);
}

}  // namespace
}  // namespace ah
