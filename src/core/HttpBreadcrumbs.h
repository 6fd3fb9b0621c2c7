#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace vorna {

// HTTP clients report each request here; the crash-report client, when it runs, installs the
// hook and keeps a breadcrumb of it (it strips query strings, which may carry tokens).
using HttpBreadcrumbHook = std::function<void(const QString& method, const QUrl& url, int status)>;

void setHttpBreadcrumbHook(HttpBreadcrumbHook hook);
void recordHttpBreadcrumb(const QString& method, const QUrl& url, int status);

}  // namespace vorna
