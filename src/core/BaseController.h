#pragma once

#include "core/Logger.h"

#include <QObject>
#include <QString>

namespace vorna {

// The base of every screen controller: its logger, named after the controller, and the texts of
// the interface language in force.
class BaseController : public QObject {
    Q_OBJECT
public:
    BaseController(const QString& loggerName, QObject* parent = nullptr)
        : QObject(parent), log_(getLogger(loggerName))
    {
    }

    const Logger& logger() const { return log_; }

    // The text of `key` in the interface language in force (English until a language is set).
    static QString appLocalization(const char* key) { return qtTrId(key); }

protected:
    Logger log_;
};

}  // namespace vorna
