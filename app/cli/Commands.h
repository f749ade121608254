#pragma once
// The four commands of velmora-cli. Each returns the exit status: 0 success, 1 failure
// (its message is on standard error). On failure no file has been created or replaced,
// and standard output holds nothing, or what was written of it before it failed.
#include "cli/CliOptions.h"

#include <QString>

int RunEncrypt(const CliOptions& options, const QString& keyfilePath);
int RunDecrypt(const CliOptions& options, const QString& keyfilePath);
int RunKeys(const CliOptions& options, const QString& keyfilePath);
int RunSelfTest(const CliOptions& options);
