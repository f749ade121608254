#pragma once
// The settings store below the user's settings folder. Each key path is one INI-style
// file: the key path with "\" as folder separator and ".ini" appended, below
// $XDG_CONFIG_HOME (by default ~/.config). Files are UTF-8.
#include <QString>

#include <cstdint>
#include <optional>

using RegistryRoot = uint32_t;
constexpr RegistryRoot HKEY_CURRENT_USER = 0x80000001u;

// Writes value as valueName of keyPath and reports, in English or (languageIndex 1)
// German: the outcome of creating or opening the key, two spaces, and the system's text
// for the outcome of writing the value. It starts with 0 when the key step worked, else
// with the system's error code.
QString RegistrySetString(RegistryRoot root, const QString& keyPath, const QString& valueName,
                          const QString& value, int languageIndex);

// The stored value, or nothing when the key or the value is missing.
std::optional<QString> RegistryGetString(RegistryRoot root, const QString& keyPath,
                                         const QString& valueName);

// The settings file that holds keyPath; empty for a root or key path that has none.
QString RegistryKeyFilePath(RegistryRoot root, const QString& keyPath);
