// Placeholder until the headless-engine fixture lands.
