#pragma once

#include <QString>

namespace vorna {

// Receives the vrndl:// URLs opened while the program runs.
class VrnListener {
public:
    // Keeps the token as the pending one and starts its import at once, without waiting.
    static void onProtocolUrlReceived(const QString& url);
};

}  // namespace vorna
