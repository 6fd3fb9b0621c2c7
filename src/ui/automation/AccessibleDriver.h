#pragma once

#include <QByteArray>
#include <QObject>

class QAccessibleInterface;
class QSocketNotifier;

namespace vorna::ui {

// Drives the window the way a screen reader or a UI-automation tool does, for platforms that
// offer no accessibility bus (the offscreen platform has none, so AT-SPI never sees the window).
// Commands arrive as lines on standard input; controls are found only by their accessible role
// and name and are acted on only through their accessible actions, so whatever it can do, a
// user with assistive technology can do too. Replies go to standard output, each line prefixed
// "uidriver: " and each reply closed by "uidriver: end".
//
//   tree                      every visible control: depth, role, states, name (tab-separated)
//   press ROLE[#N] NAME       the press action of the N-th (from 0) visible control with that
//                             role (a QAccessible::Role key such as Button) and exact name
//
// Started only when VORNA_UI_DRIVER is "stdin".
class AccessibleDriver : public QObject {
    Q_OBJECT
public:
    // The driver when the environment asks for one (it also turns accessibility on), else null.
    static AccessibleDriver* startFromEnvironment(QObject* parent);

private:
    explicit AccessibleDriver(QObject* parent);
    void onReadable();
    void run(const QString& line);
    void reply(const QString& line);

    QSocketNotifier* notifier_ = nullptr;
    QByteArray pending_;
};

}  // namespace vorna::ui
