#pragma once

#include "core/Logger.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace vorna::test {

// Collects every log record written while it lives, formatted as "LEVEL logger - message"
// (no time stamp), so tests can assert on exact records.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    // Records whose text equals `line` exactly.
    int count(const QString& line) const;
    // Records containing `part`.
    int countContaining(const QString& part) const;
    bool contains(const QString& part) const { return countContaining(part) > 0; }
    void clear();

private:
    struct Sink;
    std::shared_ptr<Sink> sink_;
};

}  // namespace vorna::test
