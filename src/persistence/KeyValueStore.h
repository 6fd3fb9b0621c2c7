#pragma once

#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>

namespace vorna {

// The local store: one JSON object kept in memory and persisted as "<name>.gs" with a copy
// "<name>.bak" beside it. Reads are served from memory. Writes update the map at once and share
// one file write per turn of the event loop.
//
// Each file is replaced whole through a temporary file that is synced and renamed over it, so
// that a crash or a kill at any moment leaves the previous or the new content, never a cut one.
// Writers of other processes are kept out by an exclusive lock on "<name>.gs.lock", which the
// operating system drops by itself when a writer dies.
class KeyValueStore : public QObject {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;

    // Opens (creating when absent) and reads the store at once.
    KeyValueStore(const QString& directory, const QString& name, QObject* parent = nullptr);
    // Writes what is still pending.
    ~KeyValueStore() override;

    // The store of that directory and name, shared by everybody in this process: opened at the
    // first call, the same object afterwards.
    static std::shared_ptr<KeyValueStore> open(const QString& directory, const QString& name);
    // Starts reading the store file of that directory and name on a thread of its own, so that
    // a long queue is parsed while the caller goes on (the window being built); the first open()
    // of that store takes what was read, waiting for it if need be, and does everything else
    // (recovery, its records, its writes) itself as before. Nothing happens when the store is
    // open already.
    //
    // `derive`, when given, also runs on that thread on the value of `key`, once the file has
    // been parsed to an object holding it; takeDerived() hands out what it gave.
    using Derive = std::function<std::shared_ptr<void>(const Json& value)>;
    static void readAhead(const QString& directory, const QString& name, const QString& key = {},
                          Derive derive = {});
    // Forgets the shared instances (tests, process end); pending writes are flushed.
    static void closeAll();

    std::optional<Json> read(const QString& key) const;
    // The stored value itself, without a copy, or nullptr; valid until the next write or removal.
    const Json* peek(const QString& key) const;
    bool contains(const QString& key) const;
    // The map takes the value now; the files follow after the current piece of work.
    void write(const QString& key, Json value);
    void remove(const QString& key);
    Json contents() const { return map_; }
    // What readAhead()'s `derive` gave for `key`, once: nullptr when nothing was derived, when
    // the file was not taken as it was read (a recovery), or when the key was written or
    // removed since.
    std::shared_ptr<void> takeDerived(const QString& key);

    // The JSON value a store file's bytes hold, or nothing when they are not JSON at all (a file
    // cut short, damaged or edited by hand) or nested deeper than anything we write, which the
    // next save could not write back. Only an object is a store; the caller decides what else
    // means.
    static std::optional<Json> parseFile(const QByteArray& bytes);

    // Writes a pending change now instead of waiting for the event loop.
    void flushNow();
    bool hasPendingWrite() const { return flushScheduled_ || unsaved_; }

    QString filePath() const { return path_; }
    QString backupPath() const { return backupPath_; }
    // Completed writes of the store file since opening, the recovery write included.
    int fileWriteCount() const { return fileWrites_; }

signals:
    // Both files hold the map as it was when the write began.
    void flushed();

private:
    // `key` names the store for readAhead().
    void load(const QString& key);
    void scheduleFlush();
    void flush();
    bool writeBoth(const QByteArray& bytes);

    QString path_;
    QString backupPath_;
    QString lockPath_;
    Json map_ = Json::object();
    QString derivedKey_;
    std::shared_ptr<void> derived_;
    bool flushScheduled_ = false;
    bool unsaved_ = false;  // the last file write failed; the map is newer than the files
    int fileWrites_ = 0;
};

}  // namespace vorna
