// Compiles nothing of its own: its target builds the precompiled header the others reuse.
