// Boutique's entry point. The window and headless runners grow here as the game does.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::puts("usage: boutique [--headless] [--data-dir DIR]");
            return 0;
        }
    }
    std::fprintf(stderr, "Boutique: the foundation is built; the game has no screen yet.\n");
    return 0;
}
