// The key-value store's file: whatever bytes lie in it, the store opens, keeps what it is given
// and gives it back after a reopen (a damaged file is moved aside, never used).
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// engine
#include "engine/io/KeyValueStore.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path dir =
        fs::temp_directory_path() / ("quorvex-fuzz-store-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "store.sqlite";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const std::vector<std::uint8_t> value = {1, 2, 3, 0, 5};
    {
        kiln::KeyValueStore store(file);
        (void)store.bytes("nonvol_whole");
        store.setBytes("nonvol_whole", value);
        if (!store.flush()) std::abort();  // the file could not be made usable again
    }
    kiln::KeyValueStore reopened(file);
    if (reopened.bytes("nonvol_whole") != value) std::abort();  // what was flushed is lost
    return 0;
}
