#pragma once
// debug -- the fatal error exit of start-up and the asset loaders.

// Prints "message: detail" on standard error and ends the process with status 1.
[[noreturn]] void error(const char* message, const char* detail);
