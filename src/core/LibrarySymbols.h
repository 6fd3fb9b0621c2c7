#pragma once

#include <QLibrary>

namespace vorna {

// The functions the program takes from a library it opens at first use (libcurl, libarchive,
// libsodium), each looked up by name. One missing function makes the library unusable as a
// whole: complete() says whether every lookup succeeded.
class LibrarySymbols {
public:
    explicit LibrarySymbols(QLibrary& library) : library_(library) {}

    template <typename Function>
    void resolve(Function*& function, const char* name)
    {
        function = reinterpret_cast<Function*>(library_.resolve(name));
        complete_ = complete_ && function;
    }

    bool complete() const { return complete_; }

private:
    QLibrary& library_;
    bool complete_ = true;
};

}  // namespace vorna
