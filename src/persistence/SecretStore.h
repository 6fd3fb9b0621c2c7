#pragma once

#include <QString>

#include <qcorotask.h>

#include <chrono>
#include <optional>

namespace vorna {

// One entry of the operating system's protected credential storage for the current user
// (Secret Service on Linux, Credential Manager on Windows).
class SecretStore {
public:
    enum class Status { Ok, NotFound, Unavailable };
    struct Result {
        Status status = Status::Unavailable;
        QString value;   // the secret when Ok
        QString error;   // why, when Unavailable
    };

    SecretStore(QString service, QString key, std::chrono::milliseconds timeout = std::chrono::seconds(10));

    QCoro::Task<Result> read() const;
    // Unavailable with a reason when the storage did not take it.
    QCoro::Task<Result> write(const QString& value) const;
    // Removing an absent entry counts as success.
    QCoro::Task<Result> remove() const;

    QString service() const { return service_; }
    QString key() const { return key_; }

private:
    QString service_;
    QString key_;
    std::chrono::milliseconds timeout_;
};

}  // namespace vorna
