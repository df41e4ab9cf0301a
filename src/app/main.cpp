// Entry point of the game.
#include "app/game_main.h"
#include "platform/file_places.h"

int main(int argc, char** argv) {
    findFilePlaces();
    return runGame(argc, argv);
}
