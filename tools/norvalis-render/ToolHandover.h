#pragma once

// Replaces this process by the companion program toolName from the same
// folder, with the same arguments. Returns only when it cannot be started:
// the exit status to end with, the reason told on stderr.
int handOverTo(const char *toolName, char *argv[]);
