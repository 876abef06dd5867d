// The version string comes from the CMake project version.
#include "app/BuildInfo.h"

namespace quorvex {

const char* projectVersion() {
    return QX_VERSION;
}

}  // namespace quorvex
