// Replaced by the cipher library's sources.
