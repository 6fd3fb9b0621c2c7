#pragma once

namespace vorna {

// Registers the six long-lived services under their interface names, lazily: nothing is built
// here; the first lookup (the splash sequence asks for StartupService) builds what it needs.
struct ServicesBindings {
    static void dependencies();
};

}  // namespace vorna
