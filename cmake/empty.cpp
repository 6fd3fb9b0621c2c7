// Keeps a subsystem library buildable while it has no source file of its own.
