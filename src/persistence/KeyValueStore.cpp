#include "persistence/KeyValueStore.h"

#include "core/Logger.h"
#include "wire/JsonFields.h"
#include "wire/StringJson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <filesystem>
#include <future>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace vorna {

namespace {

Logger log()
{
    return getLogger(QStringLiteral("DatabaseService"));
}

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdU16String());
}

// Holds the writers' lock file for one write. Other processes block here until it is released;
// the operating system releases it when the holder dies, so a killed writer never leaves it taken.
class WriterLock {
public:
    explicit WriterLock(const QString& path)
    {
#ifdef _WIN32
        handle_ = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()),
                              GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ != INVALID_HANDLE_VALUE) {
            OVERLAPPED at{};
            locked_ = LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at);
        }
#else
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            int rc;
            do {
                rc = ::flock(fd_, LOCK_EX);
            } while (rc != 0 && errno == EINTR);
            locked_ = rc == 0;
        }
#endif
    }
    ~WriterLock()
    {
#ifdef _WIN32
        if (handle_ != INVALID_HANDLE_VALUE) {
            if (locked_) {
                OVERLAPPED at{};
                UnlockFileEx(handle_, 0, 1, 0, &at);
            }
            CloseHandle(handle_);
        }
#else
        if (fd_ >= 0) {
            if (locked_)
                ::flock(fd_, LOCK_UN);
            ::close(fd_);
        }
#endif
    }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    bool locked() const { return locked_; }

private:
#ifdef _WIN32
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    int fd_ = -1;
#endif
    bool locked_ = false;
};

bool syncToDisk(QFile& file)
{
    if (!file.flush())
        return false;
#ifdef _WIN32
    return ::_commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// Makes the rename itself durable; without it a power cut could bring back the old name.
void syncDirectory(const QString& directory)
{
#ifndef _WIN32
    const int fd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(directory);
#endif
}

// Replaces `path` whole: the bytes go to "<path>.tmp", are synced, and the temporary file is
// renamed over the target. Readers see the old or the new content, never a mix.
bool replaceFile(const QString& path, const QByteArray& bytes, QString& error)
{
    const QString temporary = path + QStringLiteral(".tmp");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = temporary + QStringLiteral(": ") + file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size() || !syncToDisk(file)) {
        error = temporary + QStringLiteral(": ") + file.errorString();
        file.close();
        QFile::remove(temporary);
        return false;
    }
    file.close();
    std::error_code ec;
    std::filesystem::rename(fsPath(temporary), fsPath(path), ec);
    if (ec) {
        error = path + QStringLiteral(": ") + QString::fromStdString(ec.message());
        QFile::remove(temporary);
        return false;
    }
    syncDirectory(QFileInfo(path).absolutePath());
    return true;
}

QByteArray readAll(const QString& path, bool& ok)
{
    QFile file(path);
    if (!file.exists()) {
        ok = true;
        return {};
    }
    ok = file.open(QIODevice::ReadOnly);
    return ok ? file.readAll() : QByteArray();
}

QHash<QString, std::shared_ptr<KeyValueStore>>& sharedStores()
{
    static QHash<QString, std::shared_ptr<KeyValueStore>> stores;
    return stores;
}

QString storeKey(const QString& directory, const QString& name)
{
    return QDir::cleanPath(QDir(directory).absolutePath()) + QLatin1Char('/') + name;
}

// The store file as read from the disk, before anything is decided about it.
struct FileRead {
    bool ok = false;     // the file is absent or could be read
    bool empty = true;
    std::optional<KeyValueStore::Json> parsed;
    QString derivedKey;
    std::shared_ptr<void> derived;
};

FileRead readStoreFile(const QString& path, const QString& key = {}, const KeyValueStore::Derive& derive = {})
{
    // The file is read through a mapping of it: with a long queue it is tens of megabytes, and
    // copying them into fresh memory first, page by page, cost more than parsing them. Writes
    // replace the file by a rename, never in place, so what is mapped does not change under the
    // parser; the mapping ends here, before anything writes.
    FileRead read;
    QFile file(path);
    const uchar* view = nullptr;
    if (file.open(QIODevice::ReadOnly) && file.size() > 0)
        view = file.map(0, file.size());
    const QByteArray bytes = view ? QByteArray::fromRawData(reinterpret_cast<const char*>(view), file.size())
                                  : readAll(path, read.ok);
    read.ok = read.ok || view;
    read.empty = bytes.isEmpty();
    if (read.ok && !read.empty)
        read.parsed = KeyValueStore::parseFile(bytes);
    if (derive && read.parsed && read.parsed->is_object()) {
        const auto it = read.parsed->find(key.toStdString());
        if (it != read.parsed->end()) {
            read.derivedKey = key;
            read.derived = derive(*it);
        }
    }
    return read;
}

// Reads started by readAhead() and not yet taken, by store key. Touched on the thread that
// opens the stores only; the reading threads have nothing but their own result.
QHash<QString, std::shared_ptr<std::future<FileRead>>>& readsAhead()
{
    static QHash<QString, std::shared_ptr<std::future<FileRead>>> reads;
    return reads;
}

}  // namespace

KeyValueStore::KeyValueStore(const QString& directory, const QString& name, QObject* parent)
    : QObject(parent)
{
    const QString dir = QDir::cleanPath(QDir(directory).absolutePath());
    path_ = dir + QLatin1Char('/') + name + QStringLiteral(".gs");
    backupPath_ = dir + QLatin1Char('/') + name + QStringLiteral(".bak");
    lockPath_ = path_ + QStringLiteral(".lock");
    QDir().mkpath(dir);
    load(storeKey(directory, name));
}

KeyValueStore::~KeyValueStore()
{
    flushNow();
}

std::shared_ptr<KeyValueStore> KeyValueStore::open(const QString& directory, const QString& name)
{
    const QString key = storeKey(directory, name);
    auto& stores = sharedStores();
    auto it = stores.constFind(key);
    if (it != stores.cend())
        return *it;
    auto store = std::make_shared<KeyValueStore>(directory, name);
    stores.insert(key, store);
    return store;
}

void KeyValueStore::readAhead(const QString& directory, const QString& name, const QString& key, Derive derive)
{
    const QString store = storeKey(directory, name);
    if (sharedStores().contains(store) || readsAhead().contains(store))
        return;
    // The path the constructor gives the store file.
    const QString path = store + QStringLiteral(".gs");
    readsAhead().insert(store, std::make_shared<std::future<FileRead>>(
                                   std::async(std::launch::async, readStoreFile, path, key, std::move(derive))));
}

void KeyValueStore::closeAll()
{
    sharedStores().clear();
    readsAhead().clear();  // waits for a read nobody took
}

void KeyValueStore::load(const QString& key)
{
    FileRead file;
    if (const auto ahead = readsAhead().take(key))
        file = ahead->get();
    else
        file = readStoreFile(path_);
    const bool ok = file.ok;
    const bool empty = file.empty;
    std::optional<Json>& parsed = file.parsed;
    bool corrupted = !ok;
    if (ok && empty) {
        // An empty store with a copy that holds something means the store lost its content (a
        // write of an older version cut short, a full disk): take the copy rather than nothing.
        bool backupOk = false;
        if (readAll(backupPath_, backupOk).trimmed().isEmpty()) {
            map_ = Json::object();
            const QByteArray emptyMap = QByteArray::fromStdString(map_.dump());
            if (writeBoth(emptyMap))
                ++fileWrites_;
            return;
        }
        corrupted = true;
    }
    if (!corrupted && parsed && parsed->is_object()) {
        map_ = std::move(*parsed);
        derivedKey_ = file.derivedKey;
        derived_ = std::move(file.derived);
        return;
    }

    log()->warn("Corrupted box, recovering backup file");
    map_ = Json::object();
    bool backupOk = false;
    const QByteArray backup = readAll(backupPath_, backupOk);
    if (backupOk && !backup.trimmed().isEmpty()) {
        bool recovered = false;
        if (auto fromBackup = parseFile(backup)) {
            if (fromBackup->is_object()) {
                map_ = std::move(*fromBackup);
                recovered = true;
            } else if (fromBackup->is_null()) {
                recovered = true;
            }
        }
        if (!recovered)
            log()->error("Can not recover Corrupted box");
    } else if (!backupOk) {
        log()->error("Can not recover Corrupted box");
    }
    if (writeBoth(QByteArray::fromStdString(map_.dump(-1, ' ', false, Json::error_handler_t::replace))))
        ++fileWrites_;
}

std::optional<KeyValueStore::Json> KeyValueStore::parseFile(const QByteArray& bytes)
{
    // The usual file, keys with texts, takes the fast way; anything else goes to nlohmann.
    if (auto texts = json::parseStringContainer(std::string_view(bytes.constData(), size_t(bytes.size()))))
        return texts;
    try {
        return json::parseBounded(bytes.constBegin(), bytes.constEnd());
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

std::optional<KeyValueStore::Json> KeyValueStore::read(const QString& key) const
{
    auto it = map_.find(key.toStdString());
    if (it == map_.end())
        return std::nullopt;
    return *it;
}

const KeyValueStore::Json* KeyValueStore::peek(const QString& key) const
{
    auto it = map_.find(key.toStdString());
    return it == map_.end() ? nullptr : &*it;
}

bool KeyValueStore::contains(const QString& key) const
{
    return map_.contains(key.toStdString());
}

std::shared_ptr<void> KeyValueStore::takeDerived(const QString& key)
{
    if (key != derivedKey_)
        return nullptr;
    return std::exchange(derived_, nullptr);
}

void KeyValueStore::write(const QString& key, Json value)
{
    if (key == derivedKey_)
        derived_.reset();
    map_[key.toStdString()] = std::move(value);
    scheduleFlush();
}

void KeyValueStore::remove(const QString& key)
{
    if (key == derivedKey_)
        derived_.reset();
    map_.erase(key.toStdString());
    scheduleFlush();
}

void KeyValueStore::scheduleFlush()
{
    if (flushScheduled_)
        return;
    flushScheduled_ = true;
    // Runs once control is back in the event loop: every write of this turn shares it.
    QMetaObject::invokeMethod(this, [this] { flush(); }, Qt::QueuedConnection);
}

void KeyValueStore::flushNow()
{
    // A write that failed earlier is tried again, so that closing does not drop it.
    if (flushScheduled_ || unsaved_) {
        flushScheduled_ = true;
        flush();
    }
}

void KeyValueStore::flush()
{
    if (!flushScheduled_)
        return;
    flushScheduled_ = false;
    const QByteArray bytes = QByteArray::fromStdString(map_.dump(-1, ' ', false, Json::error_handler_t::replace));
    unsaved_ = !writeBoth(bytes);
    if (!unsaved_) {
        ++fileWrites_;
        emit flushed();
    }
}

bool KeyValueStore::writeBoth(const QByteArray& bytes)
{
    WriterLock lock(lockPath_);
    if (!lock.locked())
        log()->warn("Store written without its lock: {}", lockPath_);
    QString error;
    // The copy follows the store, so at any moment it is the same state or the one before.
    if (!replaceFile(path_, bytes, error) || !replaceFile(backupPath_, bytes, error)) {
        log()->error("Store not written: {}", error);
        return false;
    }
    return true;
}

}  // namespace vorna
