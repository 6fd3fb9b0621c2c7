#pragma once

#include <QtGlobal>

namespace vorna::test {

// How many times longer this build's tests may wait: 1 in the normal build; the sanitizer build
// sets VORNA_TEST_TIME_SCALE (see vorna_scale_test_times), because there every program runs
// several times slower and takes seconds to load. Only how long a test waits scales, never what
// it checks.
inline int timeScale()
{
    static const int scale = [] {
        bool ok = false;
        const int value = qEnvironmentVariableIntValue("VORNA_TEST_TIME_SCALE", &ok);
        return ok && value > 0 ? value : 1;
    }();
    return scale;
}

// A wait of `ms` milliseconds in the normal build, stretched for this one.
inline int scaled(int ms)
{
    return ms * timeScale();
}

}  // namespace vorna::test
