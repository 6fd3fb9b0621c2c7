#pragma once

#include <QString>

namespace vorna {

// Cuts the purchase token out of a vrndl://TOKEN/ URL: the first eight characters and the last
// one are dropped (a URL of eight characters or fewer stands for "tokenrep"), and the rest is
// percent-encoded as a URI component.
QString getTokenFromUrl(const QString& url);

}  // namespace vorna
