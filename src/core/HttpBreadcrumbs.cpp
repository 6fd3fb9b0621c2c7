/*
 * Keeps one process-wide hook; each recorded request is passed to it, or dropped while none is
 * set.
 */
#include "core/HttpBreadcrumbs.h"

namespace vorna {

namespace {
HttpBreadcrumbHook& hook()
{
    static HttpBreadcrumbHook h;
    return h;
}
}  // namespace

void setHttpBreadcrumbHook(HttpBreadcrumbHook h)
{
    hook() = std::move(h);
}

void recordHttpBreadcrumb(const QString& method, const QUrl& url, int status)
{
    if (hook())
        hook()(method, url, status);
}

}  // namespace vorna
