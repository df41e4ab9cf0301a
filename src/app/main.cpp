// Entry point of the game; start-up and the message loop follow.
int main() { return 0; }
