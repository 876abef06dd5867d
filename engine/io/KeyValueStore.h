// Persistent key-value store with byte-array and text values, kept in one SQLite file.
#pragma once

// standard library
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace kiln {

// Keys and values are arbitrary bytes (embedded zero bytes included). Texts and byte arrays
// share one key space: a key holds one value, and text() and bytes() both return its bytes.
//
// Every value lives in memory; the file is read once when the store opens and written only by
// flush(), which commits the changes made since the previous flush in one SQLite transaction.
// Reads always see every change, flushed or not.
//
// Crash guarantee: after a crash at any instant (the process killed, the power lost), the file
// holds the last flushed state or the one before it, whole; a flush that returned true is on the
// disk. A flush costs one sync: while the store is open its commits are appended to SQLite's
// write-ahead log "<file>-wal", which is folded into the file every hundred pages or so. Closing
// the store folds the log in and turns the file back into a plain rollback-journal file, so that
// a store at rest is that one file, whole, for copies, backups and read-only opens. After a crash
// the log left beside the file is part of the store: the next open folds it in, and a damaged
// store is moved aside together with it.
//
// Merged flushes: flushSoon() only asks for a flush, and whoever drives the store (the engine,
// at its commit points: the end of a frame and before the next input, see Engine) calls
// flushIfAsked(), which then flushes once. Any number of saves between two commit points cost one
// commit, which holds the last value each key was given, exactly what the last save alone would
// have stored; a crash between a save and its commit point keeps the state before the save,
// within the guarantee above. flush() is the one place where anything is committed: a flush asked
// for and a direct one are the same commit, witnessed the same way.
//
// The file is opened defensively, as outside bytes: its schema must be the store's one plain
// table exactly (a view, trigger, index or changed table is not a store).
//
// A file that is damaged or is not a store is reported once on standard error, moved aside to
// "<file>.damaged" (never overwritten, never deleted) and replaced by an empty store. When no
// file can be used at all, the store works in memory only, says so once, and flush() returns
// false. No exception leaves this class.
class KeyValueStore {
  public:
    // How a store commits; the defaults are the game's. The others reproduce how every save was
    // committed before merged flushes and the write-ahead log, to measure what those save.
    struct Options {
        bool writeAheadLog = true;  // false: every commit through a rollback journal (5 syncs)
        bool mergeFlushes = true;   // false: flushSoon() flushes at once
    };

    // Opens, creating folders and file.
    explicit KeyValueStore(std::filesystem::path file);
    KeyValueStore(std::filesystem::path file, Options options);
    // A store with no file at all, on purpose (benchmarks, tools): silent, and flush() is false.
    static std::unique_ptr<KeyValueStore> inMemory();
    // Does NOT flush: unflushed changes are lost, as after a crash. Folds the log into the file.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    std::optional<std::vector<std::uint8_t>> bytes(std::string_view key) const;
    void setBytes(std::string_view key, std::span<const std::uint8_t> value);
    std::optional<std::string> text(std::string_view key) const;
    void setText(std::string_view key, std::string_view value);
    void remove(std::string_view key);

    // Makes every change so far durable, atomically. Returns false if the disk refused; the
    // changes stay pending and the next flush tries again. The first failure of the store's life
    // is said on standard error, the later ones only to the failure handler. Always false for a
    // store that works in memory only (reported once, when it opened).
    bool flush();
    // Told of every failed flush of a store with a file; diskFull when the disk had no room.
    using FlushFailureHandler = std::function<void(bool diskFull)>;
    void setFlushFailureHandler(FlushFailureHandler handler) { flushFailed_ = std::move(handler); }
    // Asks for a flush of every change so far at the next commit point.
    void flushSoon();
    bool isFlushAsked() const { return flushAsked_; }
    // A commit point: flushes if a flush was asked for since the last one (a refused flush is
    // not asked again: the next save asks). True when nothing was asked or the flush succeeded.
    bool flushIfAsked();

    const std::filesystem::path& file() const { return file_; }
    // True when the store could not use its file and works in memory only: nothing of it will be
    // kept. A store made inMemory() on purpose is not one.
    bool lostItsFile() const { return !file_.empty() && db_ == nullptr; }

    // Called with every value a flush writes, after it is written and just before the flush
    // commits: a journal kept this way tells a crash test that the file holds the last value
    // witnessed or the one before it. Removals are not witnessed.
    using CommitWitness = std::function<void(std::string_view key, std::string_view value)>;
    void setCommitWitness(CommitWitness witness) { witness_ = std::move(witness); }
    // Called after every flush that committed changes: a host that keeps the file elsewhere as
    // well (a page copies its data folder into the browser's storage) copies it then.
    void setFlushListener(std::function<void()> flushed) { flushed_ = std::move(flushed); }

  private:
    KeyValueStore() = default;
    void startWriteAheadLog();
    void endWriteAheadLog();

    struct Value {
        std::string data;
        bool isText = false;  // stored as SQLite TEXT (readable with the sqlite3 tool) or BLOB
    };

    // unusable: not known to be damaged (locked, unreadable, ...); readOnly: values loaded.
    enum class Opened { ok, damaged, unusable, readOnly };
    Opened openExisting(std::string& problem);
    bool createFresh(std::string& problem);
    void set(std::string_view key, std::string data, bool isText);
    void closeDatabase();

    std::filesystem::path file_;
    Options options_;
    sqlite3* db_ = nullptr;                             // null: working in memory only
    std::map<std::string, Value, std::less<>> values_;  // the flushed state plus pending changes
    std::set<std::string, std::less<>> dirty_;          // keys changed since the last flush
    CommitWitness witness_;
    FlushFailureHandler flushFailed_;
    bool flushFailureSaid_ = false;
    bool flushAsked_ = false;
    // Whether commits go through the write-ahead log: started by the first flush of an open, or
    // refused by SQLite (the rollback journal serves, as durably); ended when the file closes.
    enum class Log { notYet, on, refused } log_ = Log::notYet;
    std::function<void()> flushed_;
};

}  // namespace kiln
