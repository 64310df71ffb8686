// mobprog: programs mobile radios.
#include "apps/app-main.h"
#include "apps/profiles.h"

int main(int argc, char** argv) {
    return vtr::apps::RunMain(vtr::apps::MobprogProfile(), argc, argv);
}
