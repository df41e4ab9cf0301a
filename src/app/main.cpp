// Entry point of the game.
#include "app/game_main.h"

int main(int argc, char** argv) { return runGame(argc, argv); }
