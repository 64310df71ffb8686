// engterm: downloads S-record images into a radio in 128-byte blocks.
#include "apps/app-main.h"

int main(int argc, char** argv) {
    return vtr::apps::RunEngtermMain(argc, argv);
}
