// portprog: programs portable radios.
#include "apps/app-main.h"
#include "apps/profiles.h"

int main(int argc, char** argv) {
    return vtr::apps::RunMain(vtr::apps::PortprogProfile(), argc, argv);
}
