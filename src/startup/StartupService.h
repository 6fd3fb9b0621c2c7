#pragma once

#include "core/Registry.h"

#include <QString>

#include <qcorotask.h>

namespace vorna {

// Restores the queue, removes partial files and imports the pending token.
class StartupService : public Service {
    Q_OBJECT
public:
    using Service::Service;

    virtual QCoro::Task<bool> startupCheck() = 0;
};

}  // namespace vorna
