// Placeholder until the shared platform code lands.
