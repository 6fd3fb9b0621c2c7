/*
 * Registers one factory-built AwaitingController for the route and returns it to QML by looking up
 * the same registry name.
 */
#include "ui/awaiting/AwaitingBinding.h"

#include "ui/awaiting/AwaitingController.h"

namespace vorna::ui {

void AwaitingBinding::dependencies()
{
    lazyPut(QStringLiteral("AwaitingController"), [] { return new AwaitingController; });
}

AwaitingController* AwaitingBinding::controller()
{
    return qobject_cast<AwaitingController*>(find(QStringLiteral("AwaitingController")));
}

}  // namespace vorna::ui
