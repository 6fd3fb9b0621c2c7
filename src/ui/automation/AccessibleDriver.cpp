#include "ui/automation/AccessibleDriver.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QSocketNotifier>

#include <cstdio>
#include <functional>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace vorna::ui {

namespace {

// Deep enough for the window's nesting; a guard against a tree that loops back on itself.
constexpr int kMaxDepth = 80;

QMetaEnum roles()
{
    return QMetaEnum::fromType<QAccessible::Role>();
}

QString roleName(QAccessible::Role role)
{
    const char* key = roles().valueToKey(role);
    return key ? QString::fromLatin1(key) : QString::number(role, 16);
}

QString oneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

// Qt 6.4's Qt Quick items leave the disabled state out of what they publish (later versions
// publish it from the item's enabled flag); the driver reads that flag itself, as they do.
bool disabled(QAccessibleInterface* iface)
{
    if (iface->state().disabled)
        return true;
    const QObject* object = iface->object();
    const QVariant enabled = object ? object->property("enabled") : QVariant();
    return enabled.isValid() && !enabled.toBool();
}

QString states(QAccessibleInterface* iface)
{
    const QAccessible::State s = iface->state();
    QStringList out;
    if (disabled(iface))
        out << QStringLiteral("disabled");
    if (s.checked)
        out << QStringLiteral("checked");
    if (s.focused)
        out << QStringLiteral("focused");
    if (s.expanded)
        out << QStringLiteral("expanded");
    return out.isEmpty() ? QStringLiteral("-") : out.join(QLatin1Char(','));
}

// Visits every visible control below the application, depth first, in the order assistive
// technology reads them. An invisible control hides its whole subtree.
void walk(QAccessibleInterface* iface, int depth, const std::function<void(QAccessibleInterface*, int)>& visit)
{
    if (!iface || !iface->isValid() || depth > kMaxDepth || iface->state().invisible)
        return;
    visit(iface, depth);
    const int n = iface->childCount();
    for (int i = 0; i < n; ++i)
        walk(iface->child(i), depth + 1, visit);
}

}  // namespace

AccessibleDriver* AccessibleDriver::startFromEnvironment(QObject* parent)
{
#if defined(Q_OS_UNIX)
    if (qEnvironmentVariable("VORNA_UI_DRIVER") != QLatin1String("stdin"))
        return nullptr;
    // Without an accessibility bus nothing turns the accessible tree on; the controls publish
    // their names and actions only while it is on.
    QAccessible::setActive(true);
    return new AccessibleDriver(parent);
#else
    Q_UNUSED(parent);
    return nullptr;
#endif
}

AccessibleDriver::AccessibleDriver(QObject* parent) : QObject(parent)
{
#if defined(Q_OS_UNIX)
    notifier_ = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &AccessibleDriver::onReadable);
#endif
}

void AccessibleDriver::onReadable()
{
#if defined(Q_OS_UNIX)
    char buffer[4096];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
        // The other end has gone: nobody is left to drive the window.
        notifier_->setEnabled(false);
        return;
    }
    pending_.append(buffer, qsizetype(got));
    qsizetype end;
    while ((end = pending_.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(pending_.left(end)).trimmed();
        pending_.remove(0, end + 1);
        if (!line.isEmpty())
            run(line);
        reply(QStringLiteral("end"));
    }
#endif
}

void AccessibleDriver::reply(const QString& line)
{
    const QByteArray out = "uidriver: " + line.toUtf8() + '\n';
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fflush(stdout);
}

void AccessibleDriver::run(const QString& line)
{
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(qApp);
    const QString command = line.section(QLatin1Char(' '), 0, 0);

    if (command == QLatin1String("tree")) {
        walk(root, 0, [this](QAccessibleInterface* iface, int depth) {
            reply(QStringLiteral("%1\t%2\t%3\t%4\t%5")
                      .arg(depth)
                      .arg(roleName(iface->role()), states(iface), oneLine(iface->text(QAccessible::Name)),
                           oneLine(iface->text(QAccessible::Description))));
        });
        return;
    }

    if (command == QLatin1String("press")) {
        QString role = line.section(QLatin1Char(' '), 1, 1);
        const QString name = line.section(QLatin1Char(' '), 2);
        int wanted = 0;
        if (const qsizetype hash = role.indexOf(QLatin1Char('#')); hash >= 0) {
            wanted = role.mid(hash + 1).toInt();
            role.truncate(hash);
        }
        bool known = false;
        const int roleValue = roles().keyToValue(role.toLatin1().constData(), &known);
        if (!known || name.isEmpty()) {
            reply(QStringLiteral("error usage: press ROLE[#N] NAME"));
            return;
        }
        QAccessibleInterface* found = nullptr;
        int seen = 0;
        walk(root, 0, [&](QAccessibleInterface* iface, int) {
            if (!found && iface->role() == roleValue && iface->text(QAccessible::Name) == name && seen++ == wanted)
                found = iface;
        });
        if (!found) {
            reply(QStringLiteral("error not found: %1 \"%2\"").arg(role, name));
            return;
        }
        if (disabled(found)) {
            reply(QStringLiteral("error disabled: %1 \"%2\"").arg(role, name));
            return;
        }
        QAccessibleActionInterface* actions = found->actionInterface();
        if (!actions) {
            reply(QStringLiteral("error no actions: %1 \"%2\"").arg(role, name));
            return;
        }
        actions->doAction(QAccessibleActionInterface::pressAction());
        reply(QStringLiteral("ok"));
        return;
    }

    reply(QStringLiteral("error unknown command: %1").arg(command));
}

}  // namespace vorna::ui
