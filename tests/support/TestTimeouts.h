#pragma once

// Bounds of the waits in tests: long enough for a loaded two-core machine, so
// that only a real hang reaches them; a test that reaches one fails and says
// what it waited for.

// A folder read, or a change on disk, reaching a list or a tree.
constexpr int kDiskTimeoutMs = 10000;
// An extract rendered and shown in a view; the print browser's blank page on a
// slow start of the web engine.
constexpr int kDocumentTimeoutMs = 30000;
