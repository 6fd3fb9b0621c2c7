#pragma once

#include <QString>

#include <memory>

namespace vorna {

// Short notices that go away on their own ("3 products added"). The window slides them in; tests
// and the headless mode log them.
class Toasts {
public:
    virtual ~Toasts() = default;
    // Texts already localised.
    virtual void show(const QString& title, const QString& text) = 0;
};

class LoggingToasts : public Toasts {
public:
    void show(const QString& title, const QString& text) override;
};

// The toasts in force (LoggingToasts until the window installs its own).
Toasts& toasts();
void setToasts(std::shared_ptr<Toasts> toasts);

}  // namespace vorna
