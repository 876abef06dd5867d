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
// After a crash at any instant the file holds the last flushed state or the one before it.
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
    explicit KeyValueStore(std::filesystem::path file);  // opens, creating folders and file
    // A store with no file at all, on purpose (benchmarks, tools): silent, and flush() is false.
    static std::unique_ptr<KeyValueStore> inMemory();
    ~KeyValueStore();  // does NOT flush: unflushed changes are lost, as after a crash
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    std::optional<std::vector<std::uint8_t>> bytes(std::string_view key) const;
    void setBytes(std::string_view key, std::span<const std::uint8_t> value);
    std::optional<std::string> text(std::string_view key) const;
    void setText(std::string_view key, std::string_view value);
    void remove(std::string_view key);

    // Makes every change so far durable, atomically. Returns false, with a message on standard
    // error, if the disk refused; the changes stay pending and the next flush tries again.
    // Always false for a store that works in memory only (reported once, when it opened).
    bool flush();

    const std::filesystem::path& file() const { return file_; }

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
    sqlite3* db_ = nullptr;                             // null: working in memory only
    std::map<std::string, Value, std::less<>> values_;  // the flushed state plus pending changes
    std::set<std::string, std::less<>> dirty_;          // keys changed since the last flush
    CommitWitness witness_;
    std::function<void()> flushed_;
};

}  // namespace kiln
