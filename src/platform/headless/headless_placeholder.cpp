// Placeholder until the headless platform lands.
