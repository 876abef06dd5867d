// The key-value store: round trips, damaged files, a refusing disk, and flushes that survive a
// writer killed at random instants.
#include "engine/io/KeyValueStore.h"

// GoogleTest
#include <gtest/gtest.h>

// SQLite (to build files of another layout, and to hold a lock)
#include <sqlite3.h>

// POSIX
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// standard library
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using kiln::KeyValueStore;
using namespace std::string_literals;

namespace {

std::vector<std::uint8_t> bytesOf(std::string_view s) {
    return {s.begin(), s.end()};
}

// A file that cannot be opened reads as "", so a comparison with real content fails instead of
// throwing.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The parent folder must exist already, since none is created here.
void writeFile(const fs::path& path, std::string_view data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// Counts newline characters, so one report ending in a newline gives 1 and a last line without one
// is not counted.
int countLines(const std::string& s) {
    return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

// An unset or empty variable gives the fallback; text that is no number gives 0 through atoi.
int envInt(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

// Draws from rng once per byte, so a given seed yields the same bytes and leaves the generator at
// the same point for the draws that follow.
std::string randomBytes(std::mt19937& rng, std::size_t n) {
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xff);
    return s;
}

// Runs one or more statements separated by semicolons. A failed ASSERT returns from this helper
// only, and the calling test goes on.
void execSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Runs body in a child process and returns its exit status (or 128 + signal). body must not
// return into GoogleTest: whatever it returns becomes the child's exit code through _exit.
int runInChild(const std::function<int()>& body) {
    // fork copies unwritten stdio buffers; emptying them first keeps the child from printing the
    // parent's text a second time.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        try {
            // _exit skips exit handlers and static destructors, which belong to the parent's test
            // run.
            _exit(body());
        } catch (...) {
            // Lies apart from the codes 20 to 24 that the bodies in this file return, so an
            // exception can be told from a failed step.
            _exit(99);
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by SIGKILL, signal 9, gives 128 + 9 = 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class KeyValueStoreTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kiln-store-test-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so pattern holds the real folder name
        // only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // Errors go to ec and are ignored: a folder that cannot be cleaned up does not fail or
        // abort the test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A real store with values spread over several pages.
    void makeStore(const fs::path& file) {
        // Value i is 700 + 300 * i copies of one letter: key0 is 700 times 'a', key11 is 4000
        // times 'l', 28,200 bytes in all. Other tests compare key0 with exactly that. The store is
        // closed on return, so callers find a file at rest.
        KeyValueStore store(file);
        for (int i = 0; i < 12; ++i) {
            store.setText("key" + std::to_string(i),
                          std::string(700 + 300 * i, static_cast<char>('a' + i)));
        }
        ASSERT_TRUE(store.flush());
    }

    fs::path dir_;
};

TEST_F(KeyValueStoreTest, KeepsValuesExactlyAndOnlyWhatWasFlushed) {
    // The folders "made" and "on" do not exist yet; the store has to create them.
    const fs::path file = dir_ / "made" / "on" / "demand.db";
    // The s suffix keeps the zero bytes: the string has six characters, where a plain C string
    // would end after "a".
    const std::string withZeros = "a\0b\0\0c"s;
    std::vector<std::uint8_t> large(1020);
    // 7 is odd, so i * 7 cut to eight bits runs through all 256 byte values before it repeats.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 7);
    const std::string oddKey = "key\0with zero and \xc3\xa9"s;

    testing::internal::CaptureStderr();
    {
        // Each block below opens a new store on the same file, so what it reads comes from disk
        // and not from the memory of the store before it.
        KeyValueStore store(file);
        EXPECT_EQ(store.file(), file);
        EXPECT_EQ(store.text("name"), std::nullopt);
        store.setText("name", "Ada");
        store.setText("name", "Grace");  // overwrite
        store.setText("zeros", withZeros);
        store.setText("empty", "");
        store.setBytes("large", large);
        store.setBytes("emptyBytes", {});
        store.setText(oddKey, "odd");
        store.setText("gone", "soon");
        // Set and removed before any flush, so the key must be missing both now and after
        // reopening.
        store.remove("gone");
        store.remove("never there");
        store.setText("shared", "as text");  // one key space: a text read back as bytes
        // Reads see values that are not flushed yet.
        EXPECT_EQ(store.text("name"), "Grace");
        EXPECT_EQ(store.bytes("large"), large);
        EXPECT_EQ(store.bytes("shared"), bytesOf("as text"));
        EXPECT_EQ(store.text("gone"), std::nullopt);
        ASSERT_TRUE(store.flush());
        EXPECT_TRUE(store.flush());  // nothing pending
    }
    {
        KeyValueStore store(file);
        EXPECT_EQ(store.text("name"), "Grace");
        EXPECT_EQ(store.text("zeros"), withZeros);
        EXPECT_EQ(store.bytes("zeros"), bytesOf(withZeros));
        EXPECT_EQ(store.text("empty"), "");
        EXPECT_EQ(store.bytes("large"), large);
        EXPECT_EQ(store.bytes("emptyBytes"), std::vector<std::uint8_t>{});
        EXPECT_EQ(store.text(oddKey), "odd");
        EXPECT_EQ(store.text("key"), std::nullopt);  // the odd key is not cut at its zero byte
        EXPECT_EQ(store.text("gone"), std::nullopt);
        EXPECT_EQ(store.text("shared"), "as text");

        // Changes that are not flushed are lost, as after a crash.
        store.setText("name", "Unsaved");
        store.remove("large");
        store.setText("new", "unsaved");
        EXPECT_EQ(store.bytes("large"), std::nullopt);
    }
    {
        KeyValueStore store(file);
        EXPECT_EQ(store.text("name"), "Grace");
        EXPECT_EQ(store.bytes("large"), large);
        EXPECT_EQ(store.text("new"), std::nullopt);
        store.remove("large");
        store.setBytes("shared", large);  // a text key now holds bytes
        ASSERT_TRUE(store.flush());
    }
    {
        KeyValueStore store(file);
        EXPECT_EQ(store.bytes("large"), std::nullopt);
        EXPECT_EQ(store.bytes("shared"), large);
        EXPECT_EQ(store.text("name"), "Grace");
    }
    // The capture spans all four openings: a healthy store prints nothing when it is opened,
    // flushed or closed with unsaved changes.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Nothing but the store and its (empty) journal is left beside it.
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "demand.db" || name == "demand.db-journal") << name;
    }
}

// What another reader of the file sees under key right now: the last committed value.
std::optional<std::string> committedValue(const fs::path& file, const std::string& key) {
    // Uses a read-only connection of its own, so it sees neither the store's pending changes nor
    // an open transaction. A file that cannot be opened and a missing key both give nullopt.
    sqlite3* db = nullptr;
    std::optional<std::string> value;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM entries WHERE key = ?1", -1, &stmt, nullptr);
        // The key is bound with its length, so zero bytes in it count. SQLITE_STATIC tells SQLite
        // not to copy the bytes; key outlives the statement.
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            // The value is copied here because finalizing the statement invalidates the column's
            // pointer.
            value.emplace(static_cast<const char*>(sqlite3_column_blob(stmt, 0)),
                          static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        }
        sqlite3_finalize(stmt);
    }
    // Needed after a failed open too, since SQLite normally hands back a handle even then.
    sqlite3_close(db);
    return value;
}

TEST_F(KeyValueStoreTest, CommitWitnessSeesEveryWrittenValueBeforeItIsCommitted) {
    const fs::path file = dir_ / "witnessed.db";
    KeyValueStore store(file);
    // Each value witnessed, with what a reader of the file held under its key at that instant.
    std::vector<std::pair<std::string, std::string>> witnessed;
    std::vector<std::optional<std::string>> committedThen;
    // Looks into the file from inside the flush, so committedThen records the state just before
    // the commit. The file must therefore stay readable to others while the store writes.
    store.setCommitWitness([&](std::string_view key, std::string_view value) {
        witnessed.emplace_back(key, value);
        committedThen.push_back(committedValue(file, std::string(key)));
    });

    store.setText("a", "1");
    store.setBytes("b", bytesOf("2"));
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(witnessed,
              (std::vector<std::pair<std::string, std::string>>{{"a", "1"}, {"b", "2"}}));
    // On the first flush a reader finds neither key, even when "b" is witnessed: both values
    // arrive with one commit.
    EXPECT_EQ(committedThen, (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt}));

    witnessed.clear();
    committedThen.clear();
    store.setText("a", "3");
    store.remove("b");  // removals are not witnessed
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(witnessed, (std::vector<std::pair<std::string, std::string>>{{"a", "3"}}));
    // While "3" is being witnessed, a reader still gets the "1" of the flush before.
    EXPECT_EQ(committedThen, (std::vector<std::optional<std::string>>{"1"}));
    EXPECT_EQ(committedValue(file, "a"), "3");

    witnessed.clear();
    ASSERT_TRUE(store.flush());  // nothing pending: nothing written, nothing witnessed
    EXPECT_TRUE(witnessed.empty());
}

// The journal mode SQLite records in a file's header: 1 rollback journal, 2 write-ahead log.
int headerJournalMode(const fs::path& file) {
    // The mode is the byte at offset 18. A missing or shorter file gives -1, which matches no
    // mode, instead of an access past the end.
    const std::string header = readFile(file).substr(0, 20);
    return header.size() == 20 ? header[18] : -1;
}

TEST_F(KeyValueStoreTest, WhileOpenCommitsGoThroughTheLogAndAtRestTheFileIsWhole) {
    const fs::path file = dir_ / "logged.db";
    const fs::path log = dir_ / "logged.db-wal";
    {
        KeyValueStore store(file);
        store.setText("a", "1");
        ASSERT_TRUE(store.flush());
        // Checked while the store is open, because closing it removes the log. The value must
        // already be visible to a second connection at this point, not only after the close.
        EXPECT_GT(fs::file_size(log), 0u) << "the commit went to the log";
        EXPECT_EQ(headerJournalMode(file), 2);
        EXPECT_EQ(committedValue(file, "a"), "1") << "another reader sees it meanwhile";
        store.setText("a", "2");
        ASSERT_TRUE(store.flush());
    }
    // The block's end closed the store, which moved the log's content into the file. The file can
    // then be copied or read alone, with no companion needed.
    EXPECT_FALSE(fs::exists(log));
    EXPECT_FALSE(fs::exists(dir_ / "logged.db-shm"));
    EXPECT_EQ(headerJournalMode(file), 1) << "at rest a plain rollback-journal file";
    EXPECT_EQ(committedValue(file, "a"), "2");

    // As every store committed before: a rollback journal alone, never a log.
    {
        // The file written through a log is reopened without one: the mode is chosen per opening,
        // and the data carries over.
        KeyValueStore store(file, {.writeAheadLog = false, .mergeFlushes = true});
        store.setText("a", "3");
        ASSERT_TRUE(store.flush());
        EXPECT_FALSE(fs::exists(log));
    }
    EXPECT_EQ(committedValue(file, "a"), "3");
}

// With merging, flushSoon only notes the wish, and the two saves reach the file as one commit of
// "2". Without it, each flushSoon commits by itself, so the witness sees "1" and then "2".
TEST_F(KeyValueStoreTest, AskedFlushesMergeIntoOneCommitAtTheNextCommitPoint) {
    for (const bool merge : {true, false}) {
        SCOPED_TRACE(merge ? "merged" : "at once");
        const fs::path file = dir_ / (merge ? "merged.db" : "at-once.db");
        KeyValueStore store(file, {.writeAheadLog = true, .mergeFlushes = merge});
        std::vector<std::string> committed;  // each value witnessed under "a"
        store.setCommitWitness([&](std::string_view key, std::string_view value) {
            if (key == "a") committed.emplace_back(value);
        });
        store.setText("a", "1");
        store.flushSoon();
        store.setText("a", "2");
        store.flushSoon();
        EXPECT_EQ(store.text("a"), "2") << "reads see an asked-for flush at once";
        const std::vector<std::string> none, both{"1", "2"}, last{"2"};
        EXPECT_EQ(committed, merge ? none : both);
        // At this point a reader of the file finds nothing under "a" when merging, but already "2"
        // when each flush is done at once.
        EXPECT_EQ(committedValue(file, "a"), merge ? std::nullopt : std::optional("2"s));
        EXPECT_EQ(store.isFlushAsked(), merge);

        // Also returns true when nothing was asked for, as in the second call and in both calls
        // without merging.
        EXPECT_TRUE(store.flushIfAsked());
        EXPECT_TRUE(store.flushIfAsked());  // asked once, committed once
        EXPECT_EQ(committed, merge ? last : both);
        EXPECT_EQ(committedValue(file, "a"), "2");

        store.setText("a", "3");
        store.flushSoon();
        ASSERT_TRUE(store.flush());  // a direct flush answers one asked for
        EXPECT_FALSE(store.isFlushAsked());
        EXPECT_EQ(committed.back(), "3");
    }
}

TEST_F(KeyValueStoreTest, DamagedFileIsReportedOnceMovedAsideAndReplaced) {
    // make puts a file, or a folder, at the path it is given. name labels the trace and is also
    // the case's folder, so the ".damaged" copies of different cases never meet.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"random bytes",
         [](const fs::path& f) {
             // A fixed seed gives the same 5000 bytes in each run.
             std::mt19937 rng(7);
             writeFile(f, randomBytes(rng, 5000));
         }},
        {"truncated store",
         [this](const fs::path& f) {
             makeStore(f);
             std::string whole = readFile(f);
             // Half of more than 12,288 bytes is cut off, so whole pages of 4096 bytes are lost
             // and not just a tail. The header at the start stays intact.
             ASSERT_GT(whole.size(), 3 * 4096u);
             writeFile(f, whole.substr(0, whole.size() / 2));
         }},
        {"store cut inside its header",
         [this](const fs::path& f) {
             makeStore(f);
             // SQLite's header takes the first 100 bytes, so 60 leave it incomplete.
             writeFile(f, readFile(f).substr(0, 60));
         }},
        {"empty file", [](const fs::path& f) { writeFile(f, ""); }},
        {"text file", [](const fs::path& f) { writeFile(f, "name=Ada\nscore=120\n"); }},
        {"another program's SQLite file",
         [](const fs::path& f) {
             // A healthy database, yet without the store's table. It is moved aside like a damaged
             // one, so nothing is written into another program's data.
             execSql(f,
                     "CREATE TABLE scores(player TEXT, points INTEGER);"
                     "INSERT INTO scores VALUES('Ada', 120);");
         }},
        {"store of another layout",
         [](const fs::path& f) {
             // Table name and header fields match, but the key column is called name: the check
             // has to reach the columns.
             execSql(f,
                     "CREATE TABLE entries(name TEXT, data BLOB);"
                     "PRAGMA application_id=1364740950; PRAGMA user_version=1;");
         }},
        // Crafted files with the right header fields: their schema is not the store's.
        {"a view in place of the table",
         [](const fs::path& f) {
             // The view yields five rows, key1 to key5, with nine zero bytes each, so a plain
             // SELECT on it would succeed. Only the schema shows that it cannot take writes.
             execSql(f,
                     "CREATE VIEW entries(key, value) AS WITH RECURSIVE n(i) AS (SELECT 1 UNION "
                     "ALL SELECT i + 1 FROM n LIMIT 5) SELECT 'key' || i, zeroblob(9) FROM n;"
                     "PRAGMA application_id=1364740950; PRAGMA user_version=1;");
         }},
        {"a trigger that drops every write",
         [this](const fs::path& f) {
             // RAISE(IGNORE) skips the insert without an error, so a flush into this file would
             // look successful and save nothing.
             makeStore(f);
             execSql(f,
                     "CREATE TRIGGER keep BEFORE INSERT ON entries BEGIN SELECT RAISE(IGNORE); "
                     "END;");
         }},
        {"a table that refuses every value",
         [](const fs::path& f) {
             // No length is below zero, so the CHECK refuses each insert. Columns and key are as
             // expected; only the constraint gives the table away.
             execSql(f,
                     "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL "
                     "CHECK(length(value) < 0)) WITHOUT ROWID;"
                     "PRAGMA application_id=1364740950; PRAGMA user_version=1;");
         }},
        {"store of a later version",
         [this](const fs::path& f) {
             makeStore(f);
             // Intact data under a higher version is not read; the file is kept aside whole for
             // the program that understands it.
             execSql(f, "PRAGMA user_version=2;");
         }},
        {"folder in the way",
         [](const fs::path& f) {
             // The thing in the way need not be a file: a folder is moved aside with its content.
             fs::create_directory(f);
             writeFile(f / "keep.txt", "precious");
         }},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir_ / c.name;
        fs::create_directory(folder);
        const fs::path file = folder / "store.db";
        c.make(file);
        // Taken before the store is opened, since opening moves the thing away and puts a new file
        // at this path.
        const bool isFolder = fs::is_directory(file);
        const std::string damaged = isFolder ? "" : readFile(file);

        testing::internal::CaptureStderr();
        {
            KeyValueStore store(file);
            // Ends the capture, so exactly one line is expected from the opening itself. It must
            // name both the original path and the place the damaged file went to.
            std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(countLines(err), 1) << err;
            EXPECT_NE(err.find(file.string()), std::string::npos) << err;
            EXPECT_NE(err.find(file.string() + ".damaged"), std::string::npos) << err;
            // The replacement starts empty: nothing is salvaged, not even key0 from the cases that
            // began as a real store.
            EXPECT_EQ(store.text("key0"), std::nullopt);
            EXPECT_EQ(store.text("name"), std::nullopt);
            store.setText("name", "fresh");
            EXPECT_TRUE(store.flush());
        }
        const fs::path aside = folder / "store.db.damaged";
        if (isFolder) {
            EXPECT_EQ(readFile(aside / "keep.txt"), "precious");
        } else {
            EXPECT_EQ(readFile(aside), damaged);
        }

        testing::internal::CaptureStderr();
        {
            // The second opening finds the replacement in order and stays silent, so one damage is
            // reported once.
            KeyValueStore store(file);
            EXPECT_EQ(store.text("name"), "fresh");
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }

    // A second damage keeps the first copy and takes the next free name.
    const fs::path file = dir_ / "text file" / "store.db";
    // Overwrites the replacement store left by the "text file" case. ".damaged" is already taken
    // there, so this copy has to become ".damaged.2" and the first must keep its content.
    writeFile(file, "second damage");
    testing::internal::CaptureStderr();
    { KeyValueStore store(file); }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(file.string() + ".damaged.2"), std::string::npos) << err;
    EXPECT_EQ(readFile(dir_ / "text file" / "store.db.damaged"), "name=Ada\nscore=120\n");
    EXPECT_EQ(readFile(dir_ / "text file" / "store.db.damaged.2"), "second damage");
}

TEST_F(KeyValueStoreTest, FileThatCannotBeUsedLeavesTheStoreInMemory) {
    // Not even root can make a folder under a regular file.
    writeFile(dir_ / "blocker", "a file, not a folder");
    const fs::path file = dir_ / "blocker" / "save" / "store.db";
    testing::internal::CaptureStderr();
    {
        KeyValueStore store(file);
        store.setText("name", "Ada");
        EXPECT_EQ(store.text("name"), "Ada");
        // A store without a file keeps serving reads and writes from memory, but flush says each
        // time that nothing was saved.
        EXPECT_FALSE(store.flush());
        EXPECT_FALSE(store.flush());
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countLines(err), 1) << err;  // reported once, not at every flush
    EXPECT_NE(err.find(file.string()), std::string::npos) << err;
    EXPECT_NE(err.find("in memory"), std::string::npos) << err;
    EXPECT_EQ(readFile(dir_ / "blocker"), "a file, not a folder");

    // A good store that another connection holds locked is not mistaken for a damaged one.
    const fs::path good = dir_ / "good.db";
    makeStore(good);
    // Read before the lock is taken: on POSIX, closing a descriptor of a file drops the process's
    // own locks on it, so reading it in between could release the lock.
    const std::string before = readFile(good);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(good.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    testing::internal::CaptureStderr();
    {
        KeyValueStore store(good);
        // The locked file cannot be read, so the store starts empty. A value set now stays in
        // memory and must not reach the file later.
        EXPECT_EQ(store.text("key0"), std::nullopt);
        store.setText("key0", "lost");
        EXPECT_FALSE(store.flush());
    }
    err = testing::internal::GetCapturedStderr();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(countLines(err), 1) << err;
    EXPECT_NE(err.find(good.string()), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir_ / "good.db.damaged"));
    EXPECT_EQ(readFile(good), before);
    // With the lock gone the same file opens normally and still has its old value, which shows the
    // failed opening changed nothing.
    KeyValueStore store(good);
    EXPECT_EQ(store.text("key0"), std::string(700, 'a'));
}

// Two first launches at once build their stores side by side: neither is left in memory only.
TEST_F(KeyValueStoreTest, StoresCreatedAtOnceByProcessesOnOneFileAllUseIt) {
    // Every round uses a new folder, so the four processes race to create the folder, the file and
    // its table, not just to write.
    constexpr int kRounds = 20, kProcesses = 4;
    for (int round = 0; round < kRounds; ++round) {
        const fs::path file = dir_ / std::to_string(round) / "store.sqlite";
        // Serves as a starting gate: nothing is ever written to it, and a read returns once the
        // last write end is closed.
        int start[2];
        ASSERT_EQ(pipe(start), 0);
        std::vector<pid_t> children;
        for (int p = 0; p < kProcesses; ++p) {
            std::fflush(nullptr);
            const pid_t pid = fork();
            if (pid == 0) {
                // The child's own copy of the write end would keep the gate shut for good, since
                // its read would never reach the end of the pipe.
                close(start[1]);
                char go;
                (void)!read(start[0], &go, 1);  // all at once, when the parent closes the pipe
                freopen("/dev/null", "w", stderr);
                KeyValueStore store(file);
                // A different key per process, so a missing value means a lost write and not an
                // overwritten one.
                store.setText("key" + std::to_string(p), "value");
                // _exit skips the store's destructor, so the value has to last by virtue of the
                // flush alone. A store that went on in memory only counts as a failure.
                _exit(store.flush() && !store.lostItsFile() ? 0 : 1);
            }
            children.push_back(pid);
        }
        close(start[0]);
        // Closes the parent's write end, the last one once the children have closed theirs, and so
        // releases them together.
        close(start[1]);
        for (pid_t pid : children) {
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
        KeyValueStore store(file);
        for (int p = 0; p < kProcesses; ++p)
            EXPECT_EQ(store.text("key" + std::to_string(p)), "value") << "round " << round;
    }
}

TEST_F(KeyValueStoreTest, ReadOnlyStoreIsReadAndLeftAlone) {
    const fs::path folder = dir_ / "read-only";
    const fs::path file = folder / "store.db";
    fs::create_directory(folder);
    makeStore(file);
    const std::string before = readFile(file);
    const fs::path errors = dir_ / "child-stderr.txt";
    // Opened before permissions are given up, outside the read-only folder. The child writes
    // through the inherited descriptor and needs no right to open the file itself.
    int errorsFd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(errorsFd, 0);
    // Root may write anything: the child gives up root; anyone else loses the permissions.
    const bool root = geteuid() == 0;
    const auto perms = fs::perms::owner_read | fs::perms::owner_exec;
    if (root) {
        // mkdtemp makes a folder only its owner can enter; the child's new user must be able to
        // pass through it to reach the store.
        fs::permissions(dir_, fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::add);
    } else {
        fs::permissions(file, fs::perms::owner_read);
        fs::permissions(folder, perms);
    }
    // Each failing step returns its own code from 20 to 24, so the status printed by the assertion
    // below names the step.
    int status = runInChild([&]() -> int {
        if (dup2(errorsFd, STDERR_FILENO) < 0) return 20;
        // The group goes first: once the user is no longer root, the process may not change its
        // group.
        if (root && (setgid(65534) != 0 || setuid(65534) != 0)) return 21;
        KeyValueStore store(file);
        if (store.text("key0") != std::string(700, 'a')) return 22;
        store.setText("key0", "changed");
        if (store.text("key0") != "changed") return 23;
        if (store.flush() || store.flush()) return 24;
        return 0;
    });
    close(errorsFd);
    // Restored before the assertions that may end the test, so TearDown can delete the folder even
    // after a failure.
    if (!root) {
        fs::permissions(folder, fs::perms::owner_all);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    }
    ASSERT_EQ(status, 0);
    std::string err = readFile(errors);
    EXPECT_EQ(countLines(err), 1) << err;  // once, not at every flush
    EXPECT_NE(err.find(file.string()), std::string::npos) << err;
    EXPECT_NE(err.find("read-only"), std::string::npos) << err;
    // Compared inside EXPECT_TRUE so that a mismatch does not print the whole binary file.
    EXPECT_TRUE(readFile(file) == before);
    EXPECT_FALSE(fs::exists(folder / "store.db.damaged"));
}

TEST_F(KeyValueStoreTest, RefusedFlushReportsAndKeepsTheFlushedStateAndThePendingChanges) {
    const fs::path file = dir_ / "store.db";
    const fs::path errors = dir_ / "child-stderr.txt";
    {
        KeyValueStore store(file);
        store.setText("keep", "old");
        ASSERT_TRUE(store.flush());
    }
    // 262,144 bytes, far more than the small store holds, so saving them needs room that the limit
    // below denies.
    const std::string big(256 * 1024, 'x');
    // The child may not make any file larger than the store is now: the flush must fail.
    auto writeRefused = [&](bool retryWithRoom) {
        // Runs in a child because the file size limit covers the whole process and would hit the
        // test's own output too. The store is opened before the limit is set, so only the flush
        // can fail.
        return runInChild([&]() -> int {
            signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
            int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) return 20;
            KeyValueStore store(file);
            rlimit old{};
            getrlimit(RLIMIT_FSIZE, &old);
            rlimit tight = old;
            // Only the soft limit is lowered; the hard one stays, which lets the child raise the
            // limit again without special rights.
            tight.rlim_cur = static_cast<rlim_t>(fs::file_size(file));
            if (setrlimit(RLIMIT_FSIZE, &tight) != 0) return 21;
            store.setText("keep", "new");
            store.setText("big", big);
            if (store.flush()) return 22;
            // Reads still give the new values after the refusal, so the changes have stayed
            // pending.
            if (store.text("keep") != "new" || store.text("big") != big) return 23;
            if (retryWithRoom) {
                setrlimit(RLIMIT_FSIZE, &old);
                // Nothing is set again before this call: it must save what the failed flush left
                // pending.
                if (!store.flush()) return 24;
            }
            return 0;
        });
    };

    ASSERT_EQ(writeRefused(false), 0);
    std::string err = readFile(errors);
    EXPECT_EQ(countLines(err), 1) << err;
    EXPECT_NE(err.find(file.string()), std::string::npos) << err;
    EXPECT_NE(err.find("flush failed"), std::string::npos) << err;
    testing::internal::CaptureStderr();
    {
        KeyValueStore store(file);
        // Checked from the file: neither change of the refused flush got in, and the reopened
        // store reports no damage.
        EXPECT_EQ(store.text("keep"), "old");
        EXPECT_EQ(store.text("big"), std::nullopt);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    ASSERT_EQ(writeRefused(true), 0);  // the pending changes are saved by the next flush
    testing::internal::CaptureStderr();
    {
        KeyValueStore store(file);
        EXPECT_EQ(store.text("keep"), "new");
        EXPECT_TRUE(store.text("big") == big);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The state a writer flushes as step n: every part must agree on n.
struct CrashState {
    // Repeats the four bytes of n: step 4 gives 2048 words or 8192 bytes, step 5 gives 1024 words
    // or 4096 bytes. A page left over from another step shows as a different number.
    static std::string blob(std::uint32_t n) {
        std::string s;
        std::size_t words = 1024 + (n % 5) * 256;  // 4 to 8 KB, so the pages in use change
        for (std::size_t i = 0; i < words; ++i) s.append(reinterpret_cast<const char*>(&n), 4);
        return s;
    }
    // part(7, 3) is "7/3", so a value from the wrong step or under the wrong key is noticed.
    static std::string part(std::uint32_t n, int k) {
        return std::to_string(n) + "/" + std::to_string(k);
    }
    static constexpr int parts = 8;

    // Only sets the changes; the caller's flush has to make them one unit. "even" comes and goes
    // with every step, so removals are tested for atomicity as well as writes.
    static void write(KeyValueStore& store, std::uint32_t n) {
        store.setText("counter", std::to_string(n));
        store.setBytes("blob", bytesOf(blob(n)));
        for (int k = 0; k < parts; ++k) store.setText("part" + std::to_string(k), part(n, k));
        if (n % 2 == 0) {
            store.setText("even", std::to_string(n));
        } else {
            store.remove("even");
        }
    }

    // Returns the step found (0: nothing flushed yet) or fails the test.
    static std::uint32_t check(const KeyValueStore& store) {
        std::optional<std::string> counter = store.text("counter");
        // Without a counter no step was ever flushed, so other keys of a step must be missing too;
        // finding one would mean half a step on disk.
        if (!counter) {
            EXPECT_EQ(store.bytes("blob"), std::nullopt);
            EXPECT_EQ(store.text("part0"), std::nullopt);
            return 0;
        }
        std::uint32_t n = static_cast<std::uint32_t>(std::stoul(*counter));
        EXPECT_TRUE(store.text("blob") == blob(n)) << "step " << n;
        for (int k = 0; k < parts; ++k) {
            EXPECT_EQ(store.text("part" + std::to_string(k)), part(n, k)) << "step " << n;
        }
        EXPECT_EQ(store.text("even"), n % 2 == 0 ? std::optional(std::to_string(n)) : std::nullopt)
            << "step " << n;
        return n;
    }
};

// Writes and flushes steps forever, telling the parent each step that flushed.
[[noreturn]] void crashWriter(const fs::path& file, int ackFd) {
    KeyValueStore store(file);
    std::optional<std::string> counter = store.text("counter");
    // Goes on from the step on disk, so the numbers keep rising from one writer to the next and
    // the parent can compare them across rounds.
    std::uint32_t n = counter ? static_cast<std::uint32_t>(std::stoul(*counter)) : 0;
    for (;;) {
        CrashState::write(store, ++n);
        if (!store.flush()) _exit(3);
        // Sent only after the flush succeeded, so a step the parent reads must be on disk. Four
        // bytes go into a pipe in one piece, so a kill cannot leave half a number.
        if (write(ackFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(4);
    }
}

TEST_F(KeyValueStoreTest, FlushIsAtomicWhenTheWriterIsKilledAtRandomInstants) {
    const fs::path file = dir_ / "crash" / "store.db";
    const int rounds = envInt("QX_STORE_CRASH_ROUNDS", 200);
    // A new seed per run unless the variable gives one. It is recorded and traced so that the same
    // delays can be asked for again, though the exact instant of a kill still depends on
    // scheduling.
    const unsigned seed =
        static_cast<unsigned>(envInt("QX_STORE_CRASH_SEED", std::random_device{}()));
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 rng(seed);
    SCOPED_TRACE("QX_STORE_CRASH_SEED=" + std::to_string(seed));

    std::uint32_t acknowledged = 0;  // the last step the writer reported flushed
    int killedAhead = 0;             // rounds that found a step flushed but not yet reported
    int leftToRecover = 0;           // rounds that left a journal or log for the next open
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        std::fflush(nullptr);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(pipeFds[0]);
            try {
                crashWriter(file, pipeFds[1]);
            } catch (...) {
                _exit(5);
            }
        }
        // With the parent's write end closed, the reading loop below ends once the writer is dead
        // instead of waiting for more.
        close(pipeFds[1]);
        // A quarter of the kills land early (while the writer opens or creates the store).
        int maxMicros = round % 4 == 0 ? 2000 : 25000;
        // Up to 1,999 microseconds in rounds 0, 4, 8 and so on, up to 24,999 in the others.
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % maxMicros));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The writer loops until it is killed, so a normal exit is a failure: status code 3 is a
        // refused flush, 4 a failed report, 5 an exception.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself, status " << status;
        std::uint32_t step = 0;
        // Reports written before the kill remain in the pipe and are drained here, so acknowledged
        // ends at the last one sent.
        while (read(pipeFds[0], &step, sizeof step) == static_cast<ssize_t>(sizeof step)) {
            EXPECT_GT(step, acknowledged);
            acknowledged = step;
        }
        close(pipeFds[0]);
        for (const char* suffix : {"-journal", "-wal"}) {
            std::error_code ec;
            // For a missing file file_size sets ec and returns the largest value, which is above
            // 0, so ec has to be tested as well. The break counts a round once even if both files
            // are there.
            if (fs::file_size(dir_ / "crash" / ("store.db"s + suffix), ec) > 0 && !ec) {
                ++leftToRecover;
                break;
            }
        }

        testing::internal::CaptureStderr();
        std::uint32_t found = 0;
        {
            KeyValueStore store(file);
            // Opening the store recovers from the kill; check then demands that all parts belong
            // to one step.
            found = CrashState::check(store);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        // After report 41 the file may hold 41, or 42 if the kill fell between flush and report.
        // 40 would be a lost flush, and 43 cannot be, since it starts only after 42 is reported.
        ASSERT_TRUE(found == acknowledged || found == acknowledged + 1)
            << "found step " << found << ", last acknowledged " << acknowledged;
        if (found != acknowledged) ++killedAhead;
        acknowledged = found;  // the next writer goes on from what is on disk
        ASSERT_FALSE(fs::exists(dir_ / "crash" / "store.db.damaged"));
        // Later rounds go on with the same file, so going past a failure would only repeat it.
        if (HasFailure()) break;
    }
    std::printf(
        "[ crash    ] %d rounds reached step %u; %d left a journal or log to recover, %d came "
        "after a flush that was not yet acknowledged\n",
        rounds, acknowledged, leftToRecover, killedAhead);
    EXPECT_GT(acknowledged, 0u) << "the writer never flushed: the test proved nothing";
}

// Damaged copies of a real store, made by random flips, overwrites and cuts: opening never
// crashes, and either the file is used as it is or it is reported and kept byte for byte.
TEST_F(KeyValueStoreTest, MutatedStoreFilesAreUsedOrReportedAndKept) {
    const fs::path original = dir_ / "original.db";
    makeStore(original);
    const std::string good = readFile(original);
    const int rounds = envInt("QX_STORE_FUZZ_ROUNDS", 300);
    // A fixed default seed makes the same mutations in each run. All rounds share one generator,
    // so a single round can be repeated only by running those before it.
    std::mt19937 rng(static_cast<unsigned>(envInt("QX_STORE_FUZZ_SEED", 12345)));
    int reported = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string bytes = good;
        const unsigned kind = rng() % 4;
        switch (kind) {
            case 0:  // flip a few bytes anywhere
                // One to eight flips of a single bit; two may hit the same bit and cancel out, so
                // a file may stay unchanged and be used.
                for (int i = 1 + rng() % 8; i > 0; --i)
                    bytes[rng() % bytes.size()] ^= 1 << (rng() % 8);
                break;
            case 1:  // flip a byte in the header or the first page's b-tree
                // The mask is 1 to 255 and never 0, so the byte always changes. The first 200
                // bytes cover SQLite's 100-byte header and the start of the page behind it.
                bytes[rng() % 200] ^= static_cast<char>(1 + rng() % 255);
                break;
            case 2: {  // overwrite a range with noise
                std::size_t at = rng() % bytes.size();
                // Cut to what remains: starting 10 bytes before the end, at most 10 bytes are
                // overwritten and the file keeps its size.
                std::size_t n = std::min<std::size_t>(1 + rng() % 600, bytes.size() - at);
                bytes.replace(at, n, randomBytes(rng, n));
                break;
            }
            default:  // cut: never used as it is, since the lost bytes would read as zeros
                // The new size runs from 0 to one less than the old, so at least one byte is lost.
                bytes.resize(rng() % bytes.size());
        }
        const fs::path folder = dir_ / ("round" + std::to_string(round));
        fs::create_directory(folder);
        const fs::path file = folder / "store.db";
        writeFile(file, bytes);

        testing::internal::CaptureStderr();
        {
            KeyValueStore store(file);
            store.setText("after", "ok");
            // Must succeed either way, in the mutated file if it was accepted or else in its fresh
            // replacement.
            EXPECT_TRUE(store.flush());
        }
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_LE(countLines(err), 1) << err;
        // Kind 3 is the cut from the switch above, the one mutation that must be reported each
        // time.
        if (kind == 3) {
            EXPECT_NE(err, "") << "a file cut to " << bytes.size() << " bytes was used";
        }
        if (!err.empty()) {
            ++reported;
            EXPECT_TRUE(readFile(folder / "store.db.damaged") == bytes)
                << "not kept as it was: " << err;
        } else {
            // Moving a file aside without a word would hide lost data, so silence has to mean that
            // the file stayed in use.
            EXPECT_FALSE(fs::exists(folder / "store.db.damaged"));
        }
        testing::internal::CaptureStderr();
        {
            KeyValueStore store(file);
            // A second opening must find the value and print nothing, so a mutated file that was
            // accepted does not turn out damaged after the first write.
            EXPECT_EQ(store.text("after"), "ok");
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        std::error_code ec;
        // Removed after each round, so hundreds of copies do not pile up in the temporary folder.
        fs::remove_all(folder, ec);
        if (HasFailure()) break;
    }
    std::printf("[ fuzz     ] %d of %d mutated files were reported as damaged\n", reported, rounds);
}

}  // namespace
