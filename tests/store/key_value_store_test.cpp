/*
 * Checks the key-value store mostly by writing through one instance, ending its scope, and reading
 * through a new instance on the same directory. The temporary directory is declared first so that
 * it outlives the stores, whose destructors still write pending changes. Other tests put damaged
 * text in prefs.json directly, or make writing fail, and then look at the values in memory, the
 * files left behind and the log lines. The file holds a version and an entries object, in which
 * each value is wrapped as "f" for a float or "s" for a string.
 */
#include "platform/store/key_value_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>

#include "store_test_util.h"

namespace ah {
namespace {

using test::listDir;
using test::LogCapture;
using test::readFile;
using test::TempDir;
using test::writeFile;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::SizeIs;
using ::testing::StartsWith;

// The fixed values are ones that a short decimal form or a careless parser would lose: signed
// zero, the smallest subnormal, the largest finite values, infinities, NaN, and the direct
// neighbour of 0.55. 16777217 cannot be held by a float and is already 16777216 in the list.
TEST(KeyValueStore, FloatsReadBackBitExactAfterReopen) {
    std::vector<float> values = {0.55f,
                                 0.1f,
                                 1.0f / 3.0f,
                                 -0.0f,
                                 0.0f,
                                 12.0f,
                                 16777217.0f,
                                 std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::max(),
                                 -std::numeric_limits<float>::max(),
                                 std::nextafter(0.55f, 1.0f),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN()};
    // The fixed seed gives the same 2000 bit patterns on every run, so a failing index can be
    // reproduced.
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(rng())));

    TempDir dir;
    {
        KeyValueStore store(dir.path());
        for (size_t i = 0; i < values.size(); ++i) store.setFloat("k" + std::to_string(i), values[i]);
        ASSERT_TRUE(store.flush());
    }
    KeyValueStore store(dir.path());
    for (size_t i = 0; i < values.size(); ++i) {
        const float got = store.getFloat("k" + std::to_string(i), 99.0f);
        // A NaN only has to come back as some NaN. Everything else is compared by bits, because ==
        // would accept 0.0 where -0.0 was written.
        if (std::isnan(values[i]))
            EXPECT_TRUE(std::isnan(got)) << i;
        else
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(values[i]))
                << i << ": wrote " << values[i] << ", read " << got;
    }
}

TEST(KeyValueStore, StringsAndKeysReadBackUnchangedAfterReopen) {
    // The "nul" case passes its length, 6 + 1 + 5 = 12, because construction from a plain literal
    // would stop at the embedded zero byte. An empty key is valid, and so is an empty value.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"ScriptableSave", R"({"StandartSkin":true,"KloynSkin":false,"Kloyn":0,"English":true})"},
        {"quotes", "He said \"run\" \\ then \\\" and '"},
        {"newlines", "line 1\nline 2\r\n\ttabbed\n"},
        {"nul", std::string("before\0after", 12)},
        {"scripts", "English 你好 繁體中文 पीली कुंजी Español ñ Français é Português ã Русский Deutsch ß"},
        {"emoji", "\xF0\x9F\x98\x80 four-byte"},
        {"key with \"quotes\"\nand 键", "value"},
        {"", "empty key"},
        {"long", std::string(1 << 20, 'x')},
    };
    TempDir dir;
    {
        KeyValueStore store(dir.path());
        for (const auto& [k, v] : cases) store.setString(k, v);
        ASSERT_TRUE(store.flush());
    }
    KeyValueStore store(dir.path());
    for (const auto& [k, v] : cases) {
        EXPECT_TRUE(store.hasKey(k)) << k;
        EXPECT_EQ(store.getString(k, "default"), v) << k;
    }
}

TEST(KeyValueStore, InvalidUtf8IsStoredAsReplacementCharacter) {
    TempDir dir;
    LogCapture log;
    {
        KeyValueStore store(dir.path());
        // The literal is split because a hex escape takes in every hex digit that follows, so
        // "\xffb" would be read as one escape.
        store.setString("bad",
                        "a\xff"
                        "b");
        EXPECT_EQ(store.getString("bad"),
                  "a\xff"
                  "b");  // memory holds it as given
        ASSERT_TRUE(store.flush());
    }
    // EF BF BD is U+FFFD in UTF-8. The file and the live store therefore differ for such a string
    // until it is reopened.
    EXPECT_EQ(KeyValueStore(dir.path()).getString("bad"),
              "a\xEF\xBF\xBD"
              "b");
    // The replacement happens on writing, so the reopened file is valid and nothing is logged.
    EXPECT_THAT(log.lines, SizeIs(0));
}

TEST(KeyValueStore, OneTypePerKeyAndDefaultsForMissingOrWrongType) {
    TempDir dir;
    {
        KeyValueStore store(dir.path());
        EXPECT_FALSE(store.hasKey("volume"));
        EXPECT_EQ(store.getFloat("volume", 0.7f), 0.7f);
        EXPECT_EQ(store.getString("volume", "none"), "none");

        store.setFloat("volume", 0.25f);
        EXPECT_TRUE(store.hasKey("volume"));
        EXPECT_EQ(store.getFloat("volume", 0.7f), 0.25f);
        // Asking for the wrong type returns the caller's default; the float is neither converted
        // to text nor removed.
        EXPECT_EQ(store.getString("volume", "none"), "none");

        // A set of the other type replaces the value.
        store.setString("volume", "loud");
        EXPECT_EQ(store.getFloat("volume", 0.7f), 0.7f);
        EXPECT_EQ(store.getString("volume", "none"), "loud");

        store.setFloat("sensitivity", 1.5f);
        store.setFloat("deathAnalyticCount", 3.0f);
        store.deleteKey("sensitivity");
        // Deleting a key that does not exist is harmless.
        store.deleteKey("never-there");
        EXPECT_FALSE(store.hasKey("sensitivity"));
        ASSERT_TRUE(store.flush());
    }
    {
        KeyValueStore store(dir.path());
        // Reopening shows that both the change of type and the deletion reached the file, while
        // the other float survived.
        EXPECT_EQ(store.getString("volume"), "loud");
        EXPECT_FALSE(store.hasKey("sensitivity"));
        EXPECT_EQ(store.getFloat("deathAnalyticCount"), 3.0f);
        store.deleteAll();
        EXPECT_FALSE(store.hasKey("volume"));
        ASSERT_TRUE(store.flush());
    }
    KeyValueStore store(dir.path());
    // deleteAll followed by a flush must also empty the file, not just the memory of the instance
    // that called it.
    EXPECT_FALSE(store.hasKey("volume"));
    EXPECT_FALSE(store.hasKey("deathAnalyticCount"));
}

TEST(KeyValueStore, WritesReachTheFileOnFlushAndOnDestruction) {
    TempDir dir;
    {
        KeyValueStore store(dir.path());
        store.setFloat("volume", 0.5f);
        EXPECT_FALSE(std::filesystem::exists(store.filePath()));
        // The temporary store reads the file as it is on disk and is destroyed at once. Having no
        // changes of its own, it must not write anything.
        EXPECT_FALSE(KeyValueStore(dir.path()).hasKey("volume"));
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(KeyValueStore(dir.path()).getFloat("volume"), 0.5f);

        store.setFloat("volumeSound", 0.8f);
        // This value is left unflushed on purpose, so that only the destructor at the end of the
        // scope can write it.
        EXPECT_FALSE(KeyValueStore(dir.path()).hasKey("volumeSound"));
    }
    EXPECT_EQ(KeyValueStore(dir.path()).getFloat("volumeSound"), 0.8f);
    EXPECT_THAT(listDir(dir.path()), ElementsAre("prefs.json"));
}

TEST(KeyValueStore, MissingFileIsAnEmptyStoreAndDirectoryIsCreatedOnFirstWrite) {
    TempDir tmp;
    const auto dir = tmp.path() / "a" / "b" / "afterhours";
    LogCapture log;
    {
        KeyValueStore store(dir);
        EXPECT_FALSE(store.hasKey("volume"));
        // With no changes pending, flush succeeds without touching the disk, so even the parent
        // directories are not created.
        EXPECT_TRUE(store.flush());  // nothing to write
        EXPECT_FALSE(std::filesystem::exists(tmp.path() / "a"));
        store.setFloat("volume", 0.5f);
        ASSERT_TRUE(store.flush());
    }
    // All three levels were created by the store, and each must be open to its owner alone. The
    // 0777 mask drops the file type bits from st_mode.
    for (const auto& level : {tmp.path() / "a", tmp.path() / "a" / "b", dir}) {
        struct stat st {};
        ASSERT_EQ(::stat(level.c_str(), &st), 0) << level;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << level;
    }
    EXPECT_EQ(KeyValueStore(dir).getFloat("volume"), 0.5f);
    EXPECT_THAT(log.lines, SizeIs(0));
}

// Files that must be set aside whole. Cases share one directory so the
// broken names from the same second must not overwrite each other.
TEST(KeyValueStore, UnreadableFileIsSetAsideAndStoreStartsEmpty) {
    const std::string good = R"({"version":1,"entries":{"volume":{"f":0.5},"ScriptableSave":{"s":"{}"}}})";
    // The garbage case gives an explicit length because it begins with a zero byte. A newer
    // version is set aside like damaged text rather than read in part.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"garbage", std::string("\x00\xff\xfe garbage \x01", 14)},
        {"empty", ""},
        {"array", "[1,2,3]"},
        {"no version", R"({"entries":{}})"},
        {"newer version", R"({"version":2,"entries":{"volume":{"f":0.5}}})"},
        {"entries not an object", R"({"version":1,"entries":[]})"},
        {"trailing garbage", good + "}"},
    };
    TempDir dir;
    const auto file = dir.path() / "prefs.json";
    // The directory is not emptied between cases, so after case i there must be i + 1 broken
    // files. Fewer would mean that one name had been reused and its content overwritten.
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].first);
        writeFile(file, cases[i].second);
        LogCapture log;
        KeyValueStore store(dir.path());
        EXPECT_FALSE(store.hasKey("volume"));
        EXPECT_FALSE(std::filesystem::exists(file));

        std::vector<std::string> broken;
        for (const auto& name : listDir(dir.path()))
            if (name.starts_with("prefs.json.broken-")) broken.push_back(name);
        ASSERT_THAT(broken, SizeIs(i + 1));
        bool found = false;
        // The names do not tell which case they belong to, so the file is found by its content.
        for (const auto& name : broken) found |= readFile(dir.path() / name) == cases[i].second;
        EXPECT_TRUE(found) << "original bytes are kept in a broken file";

        // A single line has to name both the original path and the place it was moved to.
        ASSERT_THAT(log.lines, SizeIs(1));
        EXPECT_THAT(log.lines[0],
                    AllOf(HasSubstr(file.string()), HasSubstr((dir.path() / "prefs.json.broken-").string())));
    }
    // The store is usable after setting a file aside.
    {
        KeyValueStore store(dir.path());
        store.setFloat("volume", 0.25f);
        ASSERT_TRUE(store.flush());
    }
    EXPECT_EQ(KeyValueStore(dir.path()).getFloat("volume"), 0.25f);
}

TEST(KeyValueStore, MalformedEntriesAreDroppedAndGoodOnesKept) {
    // Only three entries are usable. The integer 2 is accepted as 2.0, but 1e300 is dropped
    // because a float ends near 3.4e38, and "both" is dropped because its type is ambiguous.
    const std::string original = R"({"version":1,"entries":{
        "volume":{"f":0.5},
        "hand-edited int":{"f":2},
        "ScriptableSave":{"s":"{\"blood\":true}"},
        "not an object":5,
        "float as text":{"f":"loud"},
        "both":{"f":1,"s":"x"},
        "neither":{},
        "string as number":{"s":3},
        "out of range":{"f":1e300}
    }})";
    TempDir dir;
    const auto file = dir.path() / "prefs.json";
    writeFile(file, original);
    LogCapture log;
    {
        KeyValueStore store(dir.path());
        EXPECT_EQ(store.getFloat("volume"), 0.5f);
        EXPECT_EQ(store.getFloat("hand-edited int"), 2.0f);
        EXPECT_EQ(store.getString("ScriptableSave"), R"({"blood":true})");
        for (const char* bad :
             {"not an object", "float as text", "both", "neither", "string as number", "out of range"})
            EXPECT_FALSE(store.hasKey(bad)) << bad;
    }
    // All dropped entries are reported together in one line instead of one line each.
    ASSERT_THAT(log.lines, SizeIs(1));
    EXPECT_THAT(log.lines[0], AllOf(HasSubstr(file.string()), HasSubstr("broken-"), HasSubstr("\"neither\""),
                                    HasSubstr("\"out of range\"")));

    // The original is kept aside; the main file was rewritten with the good part.
    const auto names = listDir(dir.path());
    // This must be an ASSERT, since names[1] is read next.
    ASSERT_THAT(names, ElementsAre("prefs.json", StartsWith("prefs.json.broken-")));
    EXPECT_EQ(readFile(dir.path() / names[1]), original);
    log.lines.clear();
    // A second open that logs nothing shows that the rewritten file no longer holds the bad
    // entries.
    KeyValueStore reopened(dir.path());
    EXPECT_EQ(reopened.getFloat("volume"), 0.5f);
    EXPECT_FALSE(reopened.hasKey("both"));
    EXPECT_THAT(log.lines, SizeIs(0));
}

TEST(KeyValueStore, StaleTemporaryIsRemovedAtOpen) {
    TempDir dir;
    { KeyValueStore(dir.path()).setFloat("volume", 0.5f); }
    // Imitates a writer that stopped halfway through its temporary file. The half-written text
    // must neither replace prefs.json nor be left lying about.
    writeFile(dir.path() / "prefs.json.tmp", R"({"version":1,"entr)");
    KeyValueStore store(dir.path());
    EXPECT_EQ(store.getFloat("volume"), 0.5f);
    EXPECT_THAT(listDir(dir.path()), ElementsAre("prefs.json"));
}

TEST(KeyValueStore, UnwritableDirectoryKeepsValuesInMemoryAndLogs) {
    TempDir tmp;
    // A regular file stands where a parent directory is needed, so creating the directory below it
    // cannot succeed.
    writeFile(tmp.path() / "file", "x");
    const auto dir = tmp.path() / "file" / "afterhours";  // fails even for root
    LogCapture log;
    KeyValueStore store(dir);
    store.setFloat("volume", 0.5f);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.getFloat("volume"), 0.5f);
    // Opening the store adds no line of its own; the single line comes from the failed flush.
    ASSERT_THAT(log.lines, SizeIs(1));
    EXPECT_THAT(log.lines[0], HasSubstr((dir / "prefs.json").string()));
}

TEST(KeyValueStore, ReadOnlyDirectoryKeepsLastGoodFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores directory permissions";
    TempDir dir;
    { KeyValueStore(dir.path()).setFloat("volume", 0.5f); }
    const std::string before = readFile(dir.path() / "prefs.json");
    // Mode 0500 still allows reading and entering the directory but not creating files in it, so
    // the store opens normally and only the write fails.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0500), 0);
    LogCapture log;
    {
        KeyValueStore store(dir.path());
        store.setFloat("volume", 0.9f);
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(store.getFloat("volume"), 0.9f);
        EXPECT_THAT(log.lines, SizeIs(1));
        EXPECT_EQ(readFile(dir.path() / "prefs.json"), before);
        // Permissions come back before the scope ends, so that the retry can succeed.
        ASSERT_EQ(::chmod(dir.path().c_str(), 0700), 0);
        // Nothing is set between the two flushes, so the failed one must have left the change
        // pending.
        EXPECT_TRUE(store.flush()) << "a later flush retries";
    }
    EXPECT_EQ(KeyValueStore(dir.path()).getFloat("volume"), 0.9f);
}

// A file size limit makes writes fail with EFBIG, which stands in for a full disk.
TEST(KeyValueStore, FailedWriteKeepsLastGoodFileAndRetries) {
    TempDir dir;
    {
        KeyValueStore store(dir.path());
        store.setFloat("volume", 0.5f);
        ASSERT_TRUE(store.flush());
    }
    const std::string before = readFile(dir.path() / "prefs.json");

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process. While it is ignored, the oversized write returns an
    // error that the store can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    LogCapture log;
    KeyValueStore store(dir.path());
    store.setString("ScriptableSave", std::string(64 * 1024, 'r'));
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be
    // restored without privileges.
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, because the limit applies to the whole process and has
    // to be lifted before an assertion can leave the test. The 64 KiB value cannot fit under 4096
    // bytes.
    const bool flushed = store.flush();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(flushed);
    EXPECT_EQ(readFile(dir.path() / "prefs.json"), before);
    EXPECT_THAT(listDir(dir.path()), ElementsAre("prefs.json")) << "no temporary left behind";
    // The failed flush must not cost the new value in memory, which the retry below writes without
    // another set.
    EXPECT_EQ(store.getString("ScriptableSave").size(), 64u * 1024);
    ASSERT_THAT(log.lines, SizeIs(1));
    EXPECT_THAT(log.lines[0], HasSubstr((dir.path() / "prefs.json").string()));

    ASSERT_TRUE(store.flush());
    EXPECT_EQ(KeyValueStore(dir.path()).getString("ScriptableSave").size(), 64u * 1024);
}

// Puts one environment variable back on destruction, whether it had a value or was unset. It keeps
// only the name pointer, so the name must outlive the object; the callers pass literals.
class ScopedEnv {
  public:
    explicit ScopedEnv(const char* name) : m_name(name) {
        // The value is copied because the pointer from getenv may stop being valid once the
        // variable is changed.
        if (const char* v = std::getenv(name)) m_old = v;
    }
    ~ScopedEnv() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    // A null value unsets the variable, which is a different case from setting it to an empty
    // string.
    void set(const char* value) {
        if (value)
            ::setenv(m_name, value, 1);
        else
            ::unsetenv(m_name);
    }

  private:
    const char* m_name;
    // Empty when the variable was not set at all, so the destructor can tell that from an empty
    // value.
    std::optional<std::string> m_old;
};

TEST(KeyValueStore, DefaultDataDirFollowsXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // Only an absolute XDG_DATA_HOME counts. Unset, empty and relative values all fall back to
    // .local/share under HOME.
    const Case cases[] = {
        {"/xdg/data", "/home/p", "/xdg/data/afterhours"},
        {nullptr, "/home/p", "/home/p/.local/share/afterhours"},
        {"", "/home/p", "/home/p/.local/share/afterhours"},
        {"relative/data", "/home/p", "/home/p/.local/share/afterhours"},
    };
    ScopedEnv xdg("XDG_DATA_HOME"), home("HOME");
    for (const auto& c : cases) {
        xdg.set(c.xdg);
        home.set(c.home);
        // The expected path changes between the first two cases, so the environment has to be read
        // on every call; a result remembered from the first would fail the second.
        EXPECT_EQ(KeyValueStore::defaultDataDir(), std::filesystem::path(c.expected))
            << (c.xdg ? c.xdg : "(unset)");
    }
}

}  // namespace
}  // namespace ah
