// The quorvex program: the desktop host of the game.
#include <cstdio>
#include <cstring>

// game
#include "app/BuildInfo.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("quorvex %s\n", quorvex::projectVersion());
            return 0;
        }
    }
    std::fprintf(stderr, "quorvex: usage: quorvex [--version]\n");
    return 2;
}
