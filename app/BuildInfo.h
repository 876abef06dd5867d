// The project's version, as the build stamps it.
#pragma once

namespace quorvex {

const char* projectVersion();

}  // namespace quorvex
